#pragma once
/// Crash reports: when the game dies of a fatal signal (SIGSEGV, SIGABRT, SIGFPE, SIGILL,
/// SIGBUS) or of an exception nobody catches, a short text file in the data directory says what
/// happened: the game and its version, the crash, the time, the scene and frame it was in, the
/// last lines of the log and a backtrace. The process then dies of the same signal as it would
/// have without the report (an uncaught exception ends in SIGABRT), so its exit status still
/// says it crashed. The next start names the report once.
///
/// A report is written as `crash-<UTC time>-<process id>.new.txt`; TakeNewReports renames it to
/// `crash-<UTC time>-<process id>.txt` when it is announced, so each report is named once.

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace ridge::crash {

/// Installs the handlers for the rest of the run; reports go to `directory` (the data
/// directory). `product` names the game and its version ("Ridgeblade 0.1.0") at the top of a
/// report. When the report cannot be created there it is written to standard error instead.
/// Calling again changes the directory and the product.
void InstallHandlers(const std::filesystem::path& directory, std::string_view product);

/// Notes the frame being run (World time's frameCount), for the report.
void NoteFrame(std::int64_t frame);
/// Notes the active scene's name (cut to 127 bytes), for the report.
void NoteScene(std::string_view scene);

/// The reports earlier runs left in `directory` that were never announced, oldest first, each
/// renamed to its announced name (`crash-….txt`) and given by that path. A report that cannot
/// be renamed is given by its present path, and is given again by the next call.
std::vector<std::filesystem::path> TakeNewReports(const std::filesystem::path& directory);

}  // namespace ridge::crash
