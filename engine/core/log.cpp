/*
 * Turns each message into lines on the console, in an in-memory ring and in the log file.
 * Log::Write gives the raw text to the innermost capture, escapes it, offers it to the repeat
 * filter, and passes whatever the filter returns to Emit. Console, file, filter and captures sit
 * in one LogState whose mutex the callers of Emit hold, while the ring is also read without it by
 * WriteRecentLines. OpenFile, CloseFile and Flush drain the filter first, so that pending counts
 * are not lost.
 */
#include "engine/core/log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace ridge {
namespace {

/// The log file: written line by line with write(2), so what was logged before a crash is in
/// the file, and never past its cap.
struct LogFile {
    // Negative means no file is open.
    int fd = -1;
    std::string path;
    // Bytes written since the file was opened. Opening truncates the file, so counting from 0
    // matches its size.
    std::uint64_t written = 0;
    std::uint64_t maxBytes = 0;
    // Set when the cap is reached or a write fails. Emit then skips the file until Close() resets
    // this.
    bool capped = false;

    bool IsOpen() const { return fd >= 0; }
    void Close() {
        if (fd >= 0) ::close(fd);
        fd = -1;
        capped = false;
        written = 0;
    }
    /// Writes all of `bytes`; false when the file refused them.
    bool WriteAll(std::string_view bytes) {
        while (!bytes.empty()) {
            // write(2) may take only part of the bytes, so the loop goes on with the rest. A
            // result of 0 counts as failure, since retrying it could loop forever.
            const ssize_t n = ::write(fd, bytes.data(), bytes.size());
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            bytes.remove_prefix(static_cast<std::size_t>(n));
            written += static_cast<std::uint64_t>(n);
        }
        return true;
    }
};

/// The last lines written, for a crash report: fixed buffers and atomics only, so that a signal
/// handler can read them without a lock. Written under the log's mutex.
struct RecentLines {
    // The slots are not null-terminated: `length` says how many bytes of each one count, and 0
    // marks an empty slot.
    char text[Log::kRecentLines][Log::kRecentLineBytes];
    std::atomic<std::size_t> length[Log::kRecentLines];
    /// Lines kept since the start; the newest is in slot (count - 1) % kRecentLines.
    std::atomic<std::uint64_t> count;

    /// Keeps `line` (ending in a newline), cut on a character boundary when too long.
    void Keep(std::string_view line) {
        constexpr std::string_view kCut = "…\n";
        const std::uint64_t n = count.load(std::memory_order_relaxed);
        const std::size_t slot = static_cast<std::size_t>(n % Log::kRecentLines);
        // The length drops to 0 before the bytes change and gets its new value after them, so that
        // a signal handler interrupting the copy skips this slot.
        length[slot].store(0, std::memory_order_release);
        std::size_t size = line.size();
        if (size > Log::kRecentLineBytes) {
            size = Log::kRecentLineBytes - kCut.size();
            // `line[size]` is the first byte dropped. While it is a UTF-8 continuation byte
            // (10xxxxxx) the cut would split a character, so it moves back to that character's
            // first byte.
            while (size > 0 && (static_cast<unsigned char>(line[size]) & 0xc0) == 0x80)
                --size;
            std::memcpy(text[slot], line.data(), size);
            std::memcpy(text[slot] + size, kCut.data(), kCut.size());
            size += kCut.size();
        } else {
            std::memcpy(text[slot], line.data(), size);
        }
        length[slot].store(size, std::memory_order_release);
        // Raised last: a reader that sees the new count also sees the slot's text and length.
        count.store(n + 1, std::memory_order_release);
    }
};

// Constant-initialised, so a signal handler can read it at any moment without running a
// constructor, unlike State().
constinit RecentLines gRecent{};

struct LogState {
    LogState()
        : console(std::make_shared<spdlog::logger>(
              "ridgeblade", std::make_shared<spdlog::sinks::stderr_color_sink_mt>())) {
        console->set_pattern("[%^%l%$] %v");
        // Debug lines stay off the console until SetConsoleLevel lowers this; the file still gets
        // them.
        console->set_level(spdlog::level::info);
    }

    std::mutex mutex;
    std::shared_ptr<spdlog::logger> console;
    LogFile file;
    LogRepeatFilter repeats;
    // Not owned: each LogCapture adds itself when built and removes itself when destroyed. The
    // last one is the innermost.
    std::vector<LogCapture*> captures;
};

// Built on first use, so logging also works from the initialisers of other static objects.
LogState& State() {
    static LogState state;
    return state;
}

// The return after the switch serves values that match no enumerator.
spdlog::level::level_enum ToSpd(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return spdlog::level::debug;
        case LogLevel::Info:
            return spdlog::level::info;
        case LogLevel::Warn:
            return spdlog::level::warn;
        case LogLevel::Error:
            return spdlog::level::err;
    }
    return spdlog::level::info;
}

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warn:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

/// "2027-01-03 15:40:12.345 [warning] text\n"
std::string FileLine(LogLevel level, std::string_view text) {
    // Seconds and milliseconds come from one reading of the clock, so they cannot fall on
    // different sides of a second.
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    // `tm_year` counts from 1900 and `tm_mon` from 0, so 127 and 0 print as 2027-01.
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}.{:03} [{}] {}\n", local.tm_year + 1900,
                       local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                       ms, LevelName(level), text);
}

/// Sends one filtered, escaped line to the console (unless `quiet`) and the file.
void Emit(LogState& s, LogLevel level, std::string_view text, bool quiet) {
    // The text goes in as an argument, not as the format, so braces inside a message are printed
    // as they are.
    if (!quiet) s.console->log(ToSpd(level), "{}", text);
    const std::string line = FileLine(level, text);
    // Kept before the file is looked at, so a crash report also has the lines that a missing or
    // full file did not take.
    gRecent.Keep(line);
    LogFile& f = s.file;
    if (!f.IsOpen() || f.capped) return;
    // With a cap of 1000 bytes and 950 written, a 50-byte line still fits and a 51-byte line does
    // not. The flag is set for good, so that shorter lines cannot slip in after the gap.
    if (f.written + line.size() > f.maxBytes) {
        f.capped = true;
        const std::string note = FileLine(
            LogLevel::Warn, fmt::format("log: this file reached its size cap of {} bytes; later "
                                        "lines go to the console only",
                                        f.maxBytes));
        f.WriteAll(note);
        // Goes straight to the console, because Log::Write would lock the mutex this thread
        // already holds.
        if (!quiet)
            s.console->warn(
                "log: '{}' reached its size cap of {} bytes; later lines go to the "
                "console only",
                f.path, f.maxBytes);
        return;
    }
    if (!f.WriteAll(line)) {
        // Saved at once, because later calls may change errno. Setting the flag next means a
        // failing disk is warned about once, not for each line.
        const int err = errno;
        f.capped = true;
        if (!quiet)
            s.console->warn("log: cannot write to '{}' ({}); later lines go to the console only",
                            f.path, std::strerror(err));
    }
}

// The caller holds the log's mutex, and the lines are already escaped.
void EmitAll(LogState& s, const std::vector<LogLine>& lines, bool quiet) {
    for (const LogLine& l : lines)
        Emit(s, l.level, l.text, quiet);
}

/// True while a capture that does not echo is listening: tests keep the console quiet.
bool Quiet(const LogState& s) { return !s.captures.empty() && !s.captures.back()->echo; }

void AppendEscape(std::string& out, unsigned code, bool unicode) {
    switch (code) {
        case '\n':
            out += "\\n";
            return;
        case '\r':
            out += "\\r";
            return;
        default:
            break;
    }
    out += unicode ? fmt::format("\\u{:04x}", code) : fmt::format("\\x{:02x}", code);
}

}  // namespace

std::string Log::EscapeControls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Unsigned, because where char is signed the bytes of multi-byte characters would be
        // negative and pass for controls below 0x20.
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c < 0x20 && c != '\t') || c == 0x7f) {
            AppendEscape(out, c, false);
        } else if (c == 0xc2 && i + 1 < text.size() &&
                   static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9f) {
            // A C1 control (U+0080..U+009F) in UTF-8; some terminals act on them.
            AppendEscape(out, static_cast<unsigned char>(text[i + 1]), true);
            // The second byte of the pair is already part of the escape.
            ++i;
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // Only the innermost capture gets the line, taken before escaping and filtering, so repeats
    // are recorded too.
    if (!s.captures.empty()) s.captures.back()->lines_.push_back({level, std::string(text)});
    const std::string safe = EscapeControls(text);
    EmitAll(s, s.repeats.Offer(level, safe, LogRepeatFilter::Clock::now()), Quiet(s));
}

void Log::OpenFile(const std::string& directory, const LogFileOptions& options) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // Counts still pending belong to the file open until now, so they are written before it is
    // closed.
    EmitAll(s, s.repeats.Drain(), Quiet(s));
    s.file.Close();
    const std::filesystem::path dir(directory);
    const std::filesystem::path path = dir / kFileName;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        s.console->warn("log: cannot create '{}' for the log file: {}; logging to the console only",
                        EscapeControls(directory), ec.message());
        return;
    }
    std::string keptNote;
    // The status is that of the entry itself, so a symbolic link is not renamed; O_NOFOLLOW below
    // then refuses to open it. A failed rename is only noted here, because the new file that
    // should hold the note is not open yet.
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ec))) {
        std::filesystem::rename(path, dir / kPreviousFileName, ec);
        if (ec)
            keptNote = fmt::format("log: the previous run's log could not be kept as '{}': {}",
                                   (dir / kPreviousFileName).string(), ec.message());
    }
    // Close-on-exec: programs the game starts (the URL opener) must not hold the log open.
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        const int err = errno;
        s.console->warn("log: cannot open the log file '{}': {}; logging to the console only",
                        EscapeControls(path.string()), std::strerror(err));
        return;
    }
    s.file.fd = fd;
    s.file.path = path.string();
    s.file.maxBytes = options.maxBytes;
    if (!keptNote.empty()) Emit(s, LogLevel::Warn, EscapeControls(keptNote), false);
}

void Log::CloseFile() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    EmitAll(s, s.repeats.Drain(), Quiet(s));
    s.file.Close();
}

// Draining also makes the filter forget its messages, so the next occurrence of each is written in
// full again.
void Log::Flush() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    EmitAll(s, s.repeats.Drain(), Quiet(s));
}

void Log::WriteRecentLines(int fd) {
    const std::uint64_t count = gRecent.count.load(std::memory_order_acquire);
    const std::uint64_t first = count > kRecentLines ? count - kRecentLines : 0;
    for (std::uint64_t i = first; i < count; ++i) {
        const std::size_t slot = static_cast<std::size_t>(i % kRecentLines);
        const std::size_t size =
            std::min(gRecent.length[slot].load(std::memory_order_acquire), kRecentLineBytes);
        const char* at = gRecent.text[slot];
        // Continues after partial writes and interruptions; any other failure ends the whole
        // report.
        for (std::size_t left = size; left > 0;) {
            const ssize_t n = ::write(fd, at, left);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;
            at += n;
            left -= static_cast<std::size_t>(n);
        }
    }
}

// Needs no lock, since spdlog keeps a logger's level in an atomic.
void Log::SetConsoleLevel(LogLevel level) { State().console->set_level(ToSpd(level)); }

// The count keeps the level of the message it stands for, and covers only the repeats since the
// last report.
LogLine LogRepeatFilter::Report(const Tracked& t) {
    constexpr std::size_t kShown = 160;
    std::string shown = t.text.size() <= kShown ? t.text : t.text.substr(0, kShown) + "…";
    return {t.level, fmt::format("… repeated {} more time{}: {}", t.repeats,
                                 t.repeats == 1 ? "" : "s", shown)};
}

// `tracked_` stays ordered from least to most recently seen. An error logged each frame from 0 s
// to 40 s is written at 0 s and its count at 30 s; the remaining count comes with the first
// message offered after 45 s, or with Drain(), because no timer runs here.
std::vector<LogLine> LogRepeatFilter::Offer(LogLevel level, std::string_view text,
                                            Clock::time_point now) {
    std::vector<LogLine> out;
    // Repeats that have ended are reported before anything newer.
    std::erase_if(tracked_, [&](const Tracked& t) {
        // A gap of exactly the window still counts as a repeat.
        if (now - t.lastSeen <= kRepeatWindow) return false;
        if (t.repeats > 0) out.push_back(Report(t));
        return true;
    });
    const auto it = std::find_if(tracked_.begin(), tracked_.end(), [&](const Tracked& t) {
        return t.level == level && t.text == text;
    });
    if (it != tracked_.end()) {
        // Taken out and put back at the end, which keeps the order that eviction relies on.
        Tracked t = std::move(*it);
        tracked_.erase(it);
        ++t.repeats;
        t.lastSeen = now;
        if (now - t.lastReport >= kReportInterval) {
            out.push_back(Report(t));
            t.repeats = 0;
            t.lastReport = now;
        }
        tracked_.push_back(std::move(t));
        return out;
    }
    // A 17th distinct message pushes out the one unseen for longest, whose pending count is
    // written first.
    if (tracked_.size() >= kTracked) {
        if (tracked_.front().repeats > 0) out.push_back(Report(tracked_.front()));
        tracked_.erase(tracked_.begin());
    }
    out.push_back({level, std::string(text)});
    // The report time starts at `now` because the message itself is being written, so its first
    // count is due a full interval later.
    tracked_.push_back({level, std::string(text), now, now, 0});
    return out;
}

std::vector<LogLine> LogRepeatFilter::Drain() {
    std::vector<LogLine> out;
    for (const Tracked& t : tracked_)
        if (t.repeats > 0) out.push_back(Report(t));
    tracked_.clear();
    return out;
}

LogCapture::LogCapture() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.captures.push_back(this);
}

// Removes itself by value, not from the end, so captures may be destroyed in any order.
LogCapture::~LogCapture() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    auto& c = s.captures;
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

// Relies on LogLevel being declared from least to most severe. The search runs over unescaped
// text, and an empty needle matches every line.
int LogCapture::Count(std::string_view needle, LogLevel level) const {
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) {
        return l.level >= level && l.text.find(needle) != std::string::npos;
    }));
}

}  // namespace ridge
