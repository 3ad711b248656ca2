/*
 * Locates the data and content folders, keeps content paths inside the content folder, and reads
 * or replaces whole files. Two process-wide overrides come before any lookup; without them each
 * call works the folder out afresh from the environment and the executable's place. ResolveContent
 * builds on ContentDirectory, while ReadWholeFile and ReplaceFile take any path and return false
 * with a message on failure. The overrides have no lock, so set them before other threads ask for
 * folders.
 */
#include "engine/core/paths.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ridge::paths {
namespace {

// An empty path means that no override is set.
std::filesystem::path& DataOverride() {
    static std::filesystem::path p;
    return p;
}
std::filesystem::path& ContentOverride() {
    static std::filesystem::path p;
    return p;
}

}  // namespace

// Linux's /proc/self/exe links to the running program. Empty when the link cannot be read, which
// callers must check.
std::filesystem::path ExecutableDirectory() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return exe.parent_path();
}

std::filesystem::path InstalledDataDirectory() {
    // RIDGE_SHARE_FROM_BIN is the install layout's path from bin/ to share/ridgeblade/.
    const std::filesystem::path exe = ExecutableDirectory();
    if (exe.empty()) return {};
    // Folds the `..` parts by text alone. The config.json test below then tells a real install
    // from a build folder.
    const std::filesystem::path share = (exe / RIDGE_SHARE_FROM_BIN).lexically_normal();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(share / "content" / "config.json", ec)) return {};
    return share;
}

// A variable that is set but empty counts as unset. With only HOME=/home/me this gives
// /home/me/.local/share/ridgeblade. The folder is not created here.
std::filesystem::path DataDirectory() {
    if (!DataOverride().empty()) return DataOverride();
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "ridgeblade";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "ridgeblade";
    return std::filesystem::current_path() / "ridgeblade-data";
}

// An empty path brings back the normal lookup.
void SetDataDirectory(const std::filesystem::path& dir) { DataOverride() = dir; }

std::filesystem::path ContentDirectory() {
    if (!ContentOverride().empty()) return ContentOverride();
    // An installed game uses its own content, whatever folders lie above its prefix.
    if (auto installed = InstalledDataDirectory(); !installed.empty()) return installed / "content";
    std::error_code ec;
    // Walk up from the executable: build/app/ridgeblade finds <repo>/content.
    for (auto dir = ExecutableDirectory(); !dir.empty() && dir != dir.parent_path();
         dir = dir.parent_path()) {
        if (std::filesystem::is_regular_file(dir / "content" / "config.json", ec))
            return dir / "content";
    }
    // Last resort, returned without checking that it exists.
    return std::filesystem::current_path() / "content";
}

void SetContentDirectory(const std::filesystem::path& dir) { ContentOverride() = dir; }

std::filesystem::path ResolveContent(const std::string& relative, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return std::filesystem::path{};
    };
    std::filesystem::path rel(relative);
    if (relative.empty()) return fail("empty content path");
    if (rel.is_absolute()) return fail("content path '" + relative + "' is absolute");
    // Compares whole path parts, so a name such as `a..b` is allowed.
    for (const auto& part : rel)
        if (part == "..") return fail("content path '" + relative + "' contains '..'");
    std::error_code ec;
    // Resolves symbolic links in the part of the path that exists and accepts a missing tail, so a
    // link inside the content folder that points elsewhere shows its real target to the comparison
    // below.
    auto root = std::filesystem::weakly_canonical(ContentDirectory(), ec);
    auto full = std::filesystem::weakly_canonical(root / rel, ec);
    if (ec) return fail("content path '" + relative + "': " + ec.message());
    // Compared part by part: for the root /g/content, the path /g/content2/x is refused although
    // its text starts the same way.
    auto [rootEnd, fullIt] = std::mismatch(root.begin(), root.end(), full.begin(), full.end());
    if (rootEnd != root.end())
        return fail("content path '" + relative + "' leads outside the content directory");
    return full;
}

// `text` is assigned only on success, so a failed read leaves the caller's string as it was.
bool ReadWholeFile(const std::filesystem::path& file, const FileKind& kind, std::string& text,
                   std::string& error) {
    const std::string name = file.string();
    auto fail = [&](const std::string& why) {
        error = fmt::format("the {} '{}' {}", kind.what, name, why);
        return false;
    };
    // Non-blocking, so that opening a FIFO with no writer returns at once instead of waiting.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return fail(fmt::format("cannot be opened: {}", std::strerror(errno)));
    // Closes the descriptor on every return below.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    // Asks the open descriptor, not the path, so the file checked is the file read. Opening a
    // directory for reading succeeds, which is why it is turned down here.
    if (::fstat(fd, &st) != 0) return fail(fmt::format("cannot be read: {}", std::strerror(errno)));
    if (!S_ISREG(st.st_mode))
        return fail(S_ISDIR(st.st_mode) ? "is a directory, not a file"
                                        : "is not a regular file (a device, FIFO or socket)");
    const auto limitText = [&] {
        return fmt::format("the limit for {}s is {} bytes", kind.what, kind.maxBytes);
    };
    const auto size = static_cast<std::uintmax_t>(st.st_size);
    // Checked before the buffer is allocated, so an oversized file costs no memory.
    if (size > kind.maxBytes) return fail(fmt::format("is {} bytes; {}", size, limitText()));
    // The file may grow while it is read: never take more than the limit.
    std::string bytes(static_cast<std::size_t>(size), '\0');
    std::size_t got = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (bytes.size() > kind.maxBytes)
                return fail(fmt::format("grew past the limit while read; {}", limitText()));
            // Grows even when the file seemed complete, because only a read returning 0 proves its
            // end. The one byte of room past the limit shows growth: a file of exactly the limit
            // reads 0 there and passes, while one more byte fills the buffer and fails above.
            bytes.resize(std::min<std::uintmax_t>(kind.maxBytes + 1, bytes.size() + 4096));
        }
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(fmt::format("cannot be read: {}", std::strerror(errno)));
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    text = std::move(bytes);
    return true;
}

// Writes a temporary file beside the target and renames it over the target. Both are in one
// folder, so the rename is atomic and a reader finds either the old content or the new, never a
// half-written file.
bool ReplaceFile(const std::filesystem::path& file, std::string_view bytes, std::string& error) {
    const std::filesystem::path temp = file.string() + ".tmp";
    std::error_code ec;
    // A bare file name has no parent folder to create.
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), ec);
        if (ec) {
            error = fmt::format("cannot create the folder '{}' for '{}': {}",
                                file.parent_path().string(), file.string(), ec.message());
            return false;
        }
    }
    // A file by that name is an earlier run's leftover; a link there must not be followed.
    std::filesystem::remove(temp, ec);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = fmt::format("cannot create '{}': {}", temp.string(), std::strerror(errno));
        return false;
    }
    int failure = 0;
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that returns 0 sets no errno, so a general I/O error stands in.
            failure = n < 0 ? errno : EIO;
            break;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    // The data must reach the disk before the rename, or a power cut could leave the final name on
    // an incomplete file.
    if (!failure && ::fsync(fd) != 0) failure = errno;
    // Closing can report a delayed write error. The first failure is the one kept.
    if (::close(fd) != 0 && !failure) failure = errno;
    if (failure) {
        std::filesystem::remove(temp, ec);
        error = fmt::format("cannot write '{}': {}", temp.string(), std::strerror(failure));
        return false;
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        // The message is built before the removal below, which overwrites `ec`.
        error = fmt::format("cannot move '{}' over '{}': {}", temp.string(), file.string(),
                            ec.message());
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

// Looks at the entry itself, so a symbolic link whose target is gone does not count as missing.
bool IsMissingFile(const std::filesystem::path& file) {
    std::error_code ec;
    return !std::filesystem::exists(std::filesystem::symlink_status(file, ec));
}

}  // namespace ridge::paths
