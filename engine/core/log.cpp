/*
 * Routes log lines to a console logger, an optional file logger and a stack of captures, all held
 * in one state created on first use. A write goes to the newest capture, which may silence the
 * console, then to the console and to the file if OpenFile has set one up. The two spdlog loggers
 * filter by severity; a capture takes lines of any level.
 */
#include "engine/core/log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace ridge {
namespace {

struct LogState {
    std::shared_ptr<spdlog::logger> console;
    // Null until OpenFile succeeds and again after a failed reopen; Write skips the file then.
    std::shared_ptr<spdlog::logger> file;
    // Non-owning, in construction order, so the last entry is the innermost capture.
    std::vector<LogCapture*> captures;
};

LogState& State() {
    static LogState state = [] {
        LogState s;
        s.console = std::make_shared<spdlog::logger>(
            "ridgeblade", std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
        s.console->set_pattern("[%^%l%$] %v");
        s.console->set_level(spdlog::level::info);
        return s;
    }();
    return state;
}

spdlog::level::level_enum ToSpd(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return spdlog::level::debug;
        case LogLevel::Info: return spdlog::level::info;
        case LogLevel::Warn: return spdlog::level::warn;
        case LogLevel::Error: return spdlog::level::err;
    }
    return spdlog::level::info;
}

}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    bool quiet = false;
    if (!s.captures.empty()) {
        LogCapture* top = s.captures.back();
        top->lines_.push_back({level, std::string(text)});
        quiet = !top->echo;
    }
    // The text is passed as an argument, not as the format, so braces inside a message print as
    // they are.
    if (!quiet) s.console->log(ToSpd(level), "{}", text);
    if (s.file) s.file->log(ToSpd(level), "{}", text);
}

void Log::OpenFile(const std::string& directory) {
    LogState& s = State();
    try {
        std::filesystem::create_directories(directory);
        auto path = (std::filesystem::path(directory) / "ridgeblade.log").string();
        // The second argument truncates, so opening discards what an earlier run left in the file.
        auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, true);
        s.file = std::make_shared<spdlog::logger>("ridgeblade-file", sink);
        s.file->set_pattern("%Y-%m-%d %H:%M:%S.%e [%l] %v");
        s.file->set_level(spdlog::level::debug);
        s.file->flush_on(spdlog::level::warn);
    } catch (const std::exception& e) {
        s.file.reset();
        s.console->warn("log: cannot open the log file in '{}': {}; logging to the console only",
                        directory, e.what());
    }
}

void Log::SetConsoleLevel(LogLevel level) { State().console->set_level(ToSpd(level)); }

LogCapture::LogCapture() { State().captures.push_back(this); }

LogCapture::~LogCapture() {
    auto& c = State().captures;
    // Erases by value, so captures need not end in reverse order.
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

int LogCapture::Count(std::string_view needle, LogLevel level) const {
    // Relies on LogLevel being declared from least to most severe.
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) {
        return l.level >= level && l.text.find(needle) != std::string::npos;
    }));
}

}  // namespace ridge
