/*
 * Picks the data and content directories, confines content paths to the content directory and
 * reads files whole. An override set by the caller wins over the environment or the search from
 * the executable, and both directories are worked out anew on each call, so a changed override
 * takes effect at once. ResolveContent builds on ContentDirectory and reports failure through an
 * empty path.
 */
#include "engine/core/paths.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <algorithm>
#include <system_error>

#include <unistd.h>

namespace ridge::paths {
namespace {

std::filesystem::path& DataOverride() {
    static std::filesystem::path p;
    return p;
}
std::filesystem::path& ContentOverride() {
    static std::filesystem::path p;
    return p;
}

std::filesystem::path ExecutableDirectory() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // An empty result makes the upward search in ContentDirectory end before its first step.
    if (ec) return {};
    return exe.parent_path();
}

}  // namespace

std::filesystem::path DataDirectory() {
    if (!DataOverride().empty()) return DataOverride();
    // A variable that is set but empty counts as unset.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "ridgeblade";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "ridgeblade";
    return std::filesystem::current_path() / "ridgeblade-data";
}

void SetDataDirectory(const std::filesystem::path& dir) { DataOverride() = dir; }

std::filesystem::path ContentDirectory() {
    if (!ContentOverride().empty()) return ContentOverride();
    std::error_code ec;
    // Walk up from the executable: build/app/ridgeblade finds <repo>/content.
    for (auto dir = ExecutableDirectory(); !dir.empty() && dir != dir.parent_path();
         dir = dir.parent_path()) {
        // The nearest ancestor holding content/config.json wins. The loop stops at the filesystem
        // root, whose parent is itself, without testing it.
        if (std::filesystem::is_regular_file(dir / "content" / "config.json", ec))
            return dir / "content";
    }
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
    // Compares whole segments, so a name such as "a..b" passes.
    for (const auto& part : rel)
        if (part == "..") return fail("content path '" + relative + "' contains '..'");
    std::error_code ec;
    auto root = std::filesystem::weakly_canonical(ContentDirectory(), ec);
    // Resolves symbolic links in the part that exists and accepts a missing tail, so success does
    // not mean the file is there.
    auto full = std::filesystem::weakly_canonical(root / rel, ec);
    if (ec) return fail("content path '" + relative + "': " + ec.message());
    // Compares component by component: with root /x/content, the path /x/content2/a fails although
    // its text begins with the root's text.
    auto [rootEnd, fullIt] = std::mismatch(root.begin(), root.end(), full.begin(), full.end());
    if (rootEnd != root.end())
        return fail("content path '" + relative + "' leads outside the content directory");
    return full;
}

bool ReadTextFile(const std::filesystem::path& file, std::string& text) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    // An empty file leaves the buffer empty and still counts as success.
    buffer << in.rdbuf();
    text = std::move(buffer).str();
    return true;
}

}  // namespace ridge::paths
