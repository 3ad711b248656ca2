#pragma once
/// Moving a damaged settings file out of the way without losing it. Internal to engine/prefs.

#include <ctime>
#include <filesystem>
#include <string>

namespace ridge::prefs_detail {

/// Where a damaged `file` goes when damaged at local time `when`:
/// `<file>.corrupt-YYYYMMDD-HHMMSS`, with `-2`, `-3`, ... appended for `attempt` 2, 3, ...
std::filesystem::path AsideName(const std::filesystem::path& file, std::time_t when, int attempt);

/// Renames `file` (and its `-wal` and `-shm` companions, when present) to the first free
/// AsideName. Never replaces an existing file. Returns the new name of `file`, or an empty path
/// with `error` set when the file could not be moved (then nothing was renamed, or the file was
/// moved but a companion was not: the error says which).
std::filesystem::path MoveAside(const std::filesystem::path& file, std::string& error);

}  // namespace ridge::prefs_detail
