#pragma once
/// Logging for the whole game: console and a log file in the data directory.
///
/// Messages are fmt format strings: `Log::Warn("scene {}: unknown type '{}'", file, type)`.
/// Tests can watch what is logged with a `LogCapture`.
///
/// What reaches the console and the file is made safe and kept small:
/// - control characters in a message (a newline or an escape code inside a scene or object name
///   read from a file) are written as `\n`, `\x1b`..., so every message is exactly one line;
/// - a message repeated within a few seconds (a per-frame error) is written once, and then
///   "… repeated N times" when it stops repeating, every half minute while it goes on, and at
///   Log::Flush();
/// - the file stops growing at a size cap: one line says so and later lines reach the console
///   only.
/// Observers (LogCapture) receive every message as it was written, unescaped and unfiltered.

#include <fmt/format.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ridge {

/// Severity of a log line, from chatty to fatal for the current step.
enum class LogLevel { Debug, Info, Warn, Error };

/// One logged line as handed to observers.
struct LogLine {
    LogLevel level;
    std::string text;
};

/// How the log file behaves.
struct LogFileOptions {
    /// Size in bytes past which the file takes no more lines (the console still does).
    std::uint64_t maxBytes = 4u << 20;
};

namespace Log {

/// Name of the log file inside its directory.
inline constexpr std::string_view kFileName = "ridgeblade.log";
/// Name the previous run's log file is kept under, beside the new one.
inline constexpr std::string_view kPreviousFileName = "ridgeblade.previous.log";

/// Writes a line at the given level to the console, the log file and every observer.
void Write(LogLevel level, std::string_view text);

/// Opens the log file `ridgeblade.log` in `directory` (created when missing), first renaming
/// the file left by the previous run to `ridgeblade.previous.log` (replacing the one before
/// it), so a crash's log survives the next start. Every line is written to the file as it is
/// logged. The console keeps logging when the file cannot be opened, and says so once. The
/// file's descriptor is closed in programs the game starts.
void OpenFile(const std::string& directory, const LogFileOptions& options = {});

/// Writes the pending "repeated" counts and closes the log file (the console keeps logging).
void CloseFile();

/// Writes the pending "repeated" counts (at exit, or before looking at the file).
void Flush();

/// Lowest level that reaches the console (the file and observers get everything).
void SetConsoleLevel(LogLevel level);

/// Lines kept in memory for a crash report: the most recent lines as they went to the file
/// (time, level, text), each cut to kRecentLineBytes.
inline constexpr int kRecentLines = 24;
inline constexpr std::size_t kRecentLineBytes = 240;

/// Writes the kept recent lines, oldest first, each ending in a newline, to the open file
/// descriptor `fd`. Only write(2) and fixed buffers are used: safe inside a signal handler,
/// where a line being logged at that moment may come out cut short.
void WriteRecentLines(int fd);

/// `text` with every control character (C0 but tab, DEL, C1) written as an escape: `\n`, `\r`,
/// `\\x1b`, `\\u0085`...; a backslash stays as it is. The result holds no line break.
std::string EscapeControls(std::string_view text);

template <typename... Args>
void Debug(fmt::format_string<Args...> f, Args&&... args) {
    Write(LogLevel::Debug, fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args>
void Info(fmt::format_string<Args...> f, Args&&... args) {
    Write(LogLevel::Info, fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args>
void Warn(fmt::format_string<Args...> f, Args&&... args) {
    Write(LogLevel::Warn, fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args>
void Error(fmt::format_string<Args...> f, Args&&... args) {
    Write(LogLevel::Error, fmt::format(f, std::forward<Args>(args)...));
}

}  // namespace Log

/// Decides which lines of a stream of messages are written and which are only counted as
/// repeats. Used by the log; separate so that its timing can be tested with made-up clocks.
class LogRepeatFilter {
public:
    using Clock = std::chrono::steady_clock;

    /// A message seen again within this time of its last showing counts as a repeat.
    static constexpr std::chrono::seconds kRepeatWindow{5};
    /// While a message keeps repeating, its count is written this often.
    static constexpr std::chrono::seconds kReportInterval{30};
    /// Distinct messages followed at once; the least recent one beyond this is reported and
    /// forgotten.
    static constexpr std::size_t kTracked = 16;

    /// Lines to write for one message offered at `now`: first the counts of repeats that have
    /// ended (or are due), then the message itself unless it is a repeat.
    std::vector<LogLine> Offer(LogLevel level, std::string_view text, Clock::time_point now);
    /// The counts of every message with repeats not yet reported; forgets them.
    std::vector<LogLine> Drain();

private:
    struct Tracked {
        LogLevel level;
        std::string text;
        Clock::time_point lastSeen;
        Clock::time_point lastReport;
        std::uint64_t repeats = 0;
    };
    static LogLine Report(const Tracked& t);

    std::vector<Tracked> tracked_;  // most recently seen last
};

/// Records every line logged while it is alive (innermost capture first); for tests and tools.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /// Every line logged since construction or the last Clear().
    const std::vector<LogLine>& Lines() const { return lines_; }
    /// Number of lines at `level` or above whose text contains `needle`.
    int Count(std::string_view needle, LogLevel level = LogLevel::Debug) const;
    /// True when some line contains `needle`.
    bool Contains(std::string_view needle) const { return Count(needle) > 0; }
    void Clear() { lines_.clear(); }

    /// Also send captured lines to the console (default: captured lines stay quiet).
    bool echo = false;

private:
    friend void Log::Write(LogLevel level, std::string_view text);
    std::vector<LogLine> lines_;
};

}  // namespace ridge
