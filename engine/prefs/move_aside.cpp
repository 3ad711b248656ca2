#include "engine/prefs/move_aside.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include <fcntl.h>

namespace ridge::prefs_detail {
namespace {

enum class RenameResult { Done, TargetExists, Failed };

/// Renames without ever replacing `to`. Uses the kernel's no-replace rename; on file systems
/// that do not support it, falls back to a check followed by a plain rename (the game is the
/// only writer of its data directory, so the window between the two is harmless).
RenameResult RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to,
                             std::string& error) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return RenameResult::Done;
    const int err = errno;
    if (err == EEXIST) return RenameResult::TargetExists;
    if (err != EINVAL && err != ENOSYS) {
        error = std::strerror(err);
        return RenameResult::Failed;
    }
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(to, ec)))
        return RenameResult::TargetExists;
    std::filesystem::rename(from, to, ec);
    if (ec) {
        error = ec.message();
        return RenameResult::Failed;
    }
    return RenameResult::Done;
}

std::filesystem::path WithSuffix(const std::filesystem::path& p, const char* suffix) {
    return std::filesystem::path(p.string() + suffix);
}

}  // namespace

std::filesystem::path AsideName(const std::filesystem::path& file, std::time_t when, int attempt) {
    std::tm local{};
    localtime_r(&when, &local);
    std::string name = fmt::format("{}.corrupt-{:04}{:02}{:02}-{:02}{:02}{:02}", file.string(),
                                   local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                   local.tm_hour, local.tm_min, local.tm_sec);
    if (attempt > 1) name += fmt::format("-{}", attempt);
    return name;
}

std::filesystem::path MoveAside(const std::filesystem::path& file, std::string& error) {
    const std::time_t now = std::time(nullptr);
    constexpr int kMaxAttempts = 1000;
    for (int attempt = 1; attempt <= kMaxAttempts; ++attempt) {
        const std::filesystem::path target = AsideName(file, now, attempt);
        std::error_code ec;
        // A companion left by an earlier move under this name would be mixed up with ours.
        if (std::filesystem::exists(
                std::filesystem::symlink_status(WithSuffix(target, "-wal"), ec)) ||
            std::filesystem::exists(
                std::filesystem::symlink_status(WithSuffix(target, "-shm"), ec)))
            continue;
        const RenameResult moved = RenameNoReplace(file, target, error);
        if (moved == RenameResult::TargetExists) continue;
        if (moved == RenameResult::Failed) return {};
        // The journal belongs to the damaged file: left in place it would be replayed into the
        // fresh one.
        for (const char* suffix : {"-wal", "-shm"}) {
            const auto companion = WithSuffix(file, suffix);
            if (!std::filesystem::exists(std::filesystem::symlink_status(companion, ec))) continue;
            std::string companionError;
            if (RenameNoReplace(companion, WithSuffix(target, suffix), companionError) !=
                RenameResult::Done) {
                error = fmt::format("moved to '{}' but its journal '{}' could not follow: {}",
                                    target.string(), companion.string(),
                                    companionError.empty() ? "name taken" : companionError);
                return {};
            }
        }
        return target;
    }
    error = fmt::format("no free name after {} attempts", kMaxAttempts);
    return {};
}

}  // namespace ridge::prefs_detail
