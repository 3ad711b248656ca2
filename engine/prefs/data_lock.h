#pragma once
/// One game instance at a time per data directory.
///
/// Two instances saving to one settings file would each overwrite the other's progress (both
/// earn 30 gold, the file ends at 30). The instance that starts first holds an exclusive lock
/// on `ridgeblade.lock` in the data directory for as long as it runs; the system releases it
/// when the process ends in any way, so a crash never leaves the directory held. A later
/// instance finds the lock taken and runs without saving.

#include <filesystem>
#include <string>

namespace ridge {

/// The lock on one data directory, held from Acquire() until Release() or destruction.
class DataDirectoryLock {
public:
    /// Name of the lock file inside the data directory.
    static constexpr const char* kFileName = "ridgeblade.lock";

    enum class Result {
        Held,           ///< this process holds the directory
        HeldElsewhere,  ///< another process holds it; `error` names that process
        Unavailable,    ///< no lock could be had (folder missing and not creatable, read-only)
    };

    DataDirectoryLock() = default;
    ~DataDirectoryLock();
    DataDirectoryLock(const DataDirectoryLock&) = delete;
    DataDirectoryLock& operator=(const DataDirectoryLock&) = delete;

    /// Takes the lock on `directory` (created when missing) without waiting. Unless Held, sets
    /// `error` to what stands in the way. The lock file records the holder's process id.
    Result Acquire(const std::filesystem::path& directory, std::string& error);
    /// Gives the lock up (the file stays). Safe to repeat.
    void Release();
    /// True between a successful Acquire() and Release().
    bool IsHeld() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace ridge
