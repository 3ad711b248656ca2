#pragma once
/// Logging for the whole game: console and a log file in the data directory.
///
/// Messages are fmt format strings: `Log::Warn("scene {}: unknown type '{}'", file, type)`.
/// Tests can watch what is logged with a `LogCapture`.

#include <fmt/format.h>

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

namespace Log {

/// Writes a line at the given level to the console, the log file and every observer.
void Write(LogLevel level, std::string_view text);

/// Opens (or reopens) the log file `ridgeblade.log` in the given directory; the console keeps
/// logging when the file cannot be opened, and says so once.
void OpenFile(const std::string& directory);

/// Lowest level that reaches the console (the file and observers get everything).
void SetConsoleLevel(LogLevel level);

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
