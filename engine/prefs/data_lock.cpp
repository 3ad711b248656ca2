#include "engine/prefs/data_lock.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace ridge {
namespace {

/// The process id written in the lock file by its holder, or "" when none can be read.
std::string HolderOf(int fd) {
    char text[32] = {};
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    if (n <= 0) return {};
    std::string_view id(text, static_cast<std::size_t>(n));
    while (!id.empty() && (id.back() == '\n' || id.back() == ' '))
        id.remove_suffix(1);
    for (const char c : id)
        if (c < '0' || c > '9') return {};
    return std::string(id);
}

}  // namespace

DataDirectoryLock::~DataDirectoryLock() { Release(); }

DataDirectoryLock::Result DataDirectoryLock::Acquire(const std::filesystem::path& directory,
                                                     std::string& error) {
    Release();
    std::error_code ec;
    std::filesystem::create_directories(directory, ec);
    if (ec) {
        error = fmt::format("cannot create '{}': {}", directory.string(), ec.message());
        return Result::Unavailable;
    }
    const std::filesystem::path file = directory / kFileName;
    // Close-on-exec: a program the game starts must not keep the directory held after we exit.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        error = fmt::format("cannot open '{}': {}", file.string(), std::strerror(errno));
        return Result::Unavailable;
    }
    int rc;
    while ((rc = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (rc != 0) {
        const int err = errno;
        const std::string holder = err == EWOULDBLOCK ? HolderOf(fd) : std::string();
        ::close(fd);
        if (err != EWOULDBLOCK) {
            error = fmt::format("cannot lock '{}': {}", file.string(), std::strerror(err));
            return Result::Unavailable;
        }
        error = holder.empty()
                    ? fmt::format("another instance of the game holds '{}'", directory.string())
                    : fmt::format("another instance of the game (process {}) holds '{}'", holder,
                                  directory.string());
        return Result::HeldElsewhere;
    }
    fd_ = fd;
    // Best effort: without the id the lock holds all the same, and the next instance's message
    // only lacks the process number.
    const std::string id = fmt::format("{}\n", ::getpid());
    const bool recorded = ::ftruncate(fd_, 0) == 0 &&
                          ::pwrite(fd_, id.data(), id.size(), 0) == static_cast<ssize_t>(id.size());
    static_cast<void>(recorded);
    return Result::Held;
}

void DataDirectoryLock::Release() {
    if (fd_ < 0) return;
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}

}  // namespace ridge
