#include "engine/core/crash_report.h"

#include "engine/core/log.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <string>
#include <system_error>

#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

namespace ridge::crash {
namespace {

// Everything the handlers touch is here, in fixed buffers set up before any crash: a handler
// allocates nothing and calls only functions that are safe in a signal handler.

constexpr std::size_t kPathBytes = 4096;
constexpr std::size_t kSceneBytes = 128;
constexpr std::size_t kProductBytes = 64;
constexpr std::size_t kWhatBytes = 512;
constexpr int kBacktraceFrames = 64;
constexpr std::string_view kPrefix = "crash-";
constexpr std::string_view kNewSuffix = ".new.txt";
constexpr std::string_view kSuffix = ".txt";

struct FatalSignal {
    int number;
    const char* name;
    const char* meaning;
};
constexpr int kFatalSignalCount = 5;
constexpr FatalSignal kFatalSignals[kFatalSignalCount] = {
    {SIGSEGV, "SIGSEGV", "invalid memory access"},
    {SIGABRT, "SIGABRT", "aborted"},
    {SIGFPE, "SIGFPE", "arithmetic error"},
    {SIGILL, "SIGILL", "illegal instruction"},
    {SIGBUS, "SIGBUS", "bus error"},
};

struct CrashState {
    /// The data directory, with room left for the report's file name.
    char directory[kPathBytes];
    std::atomic<std::size_t> directoryLength;
    char product[kProductBytes];
    std::atomic<std::size_t> productLength;
    char scene[kSceneBytes];
    std::atomic<std::size_t> sceneLength;
    std::atomic<std::int64_t> frame;
    /// Set by the first handler that writes a report: a crash inside the report (or the abort
    /// after an uncaught exception) writes no second one.
    std::atomic<bool> reporting;
    bool installed;
    /// What each of kFatalSignals did before: the default action, or a sanitizer runtime's
    /// handler, which then still gives its own report after ours.
    struct sigaction previous[kFatalSignalCount];
    /// Stack the signal handlers run on, so that a stack overflow can still be reported.
    alignas(16) char altStack[64 * 1024];
};
constinit CrashState gState{};

/// A piece of text built in a fixed buffer; what does not fit is dropped.
template <std::size_t N>
class FixedText {
public:
    FixedText& operator<<(std::string_view s) {
        const std::size_t n = std::min(s.size(), N - size_);
        std::memcpy(text_ + size_, s.data(), n);
        size_ += n;
        return *this;
    }
    /// A whole number, left-padded with zeros to `width` digits.
    FixedText& Number(std::uint64_t v, int width = 1) {
        char digits[24];
        int n = 0;
        do {
            digits[n++] = static_cast<char>('0' + v % 10);
            v /= 10;
        } while (v > 0 && n < 24);
        while (n < width && n < 24)
            digits[n++] = '0';
        while (n > 0)
            *this << std::string_view(&digits[--n], 1);
        return *this;
    }
    FixedText& Signed(std::int64_t v) {
        if (v < 0) {
            *this << "-";
            return Number(static_cast<std::uint64_t>(-(v + 1)) + 1);
        }
        return Number(static_cast<std::uint64_t>(v));
    }
    FixedText& Hex(std::uintptr_t v) {
        char digits[2 * sizeof v];
        int n = 0;
        do {
            digits[n++] = "0123456789abcdef"[v & 0xf];
            v >>= 4;
        } while (v > 0);
        *this << "0x";
        while (n > 0)
            *this << std::string_view(&digits[--n], 1);
        return *this;
    }
    std::string_view View() const { return {text_, size_}; }
    /// The text with a terminating zero (for open(2)); false when it was cut short.
    bool Terminated(const char*& out) {
        if (size_ >= N) return false;
        text_[size_] = '\0';
        out = text_;
        return true;
    }

private:
    char text_[N];
    std::size_t size_ = 0;
};

void WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

std::string_view Stored(const char* text, const std::atomic<std::size_t>& length,
                        std::size_t capacity) {
    return {text, std::min(length.load(std::memory_order_acquire), capacity)};
}

/// Calendar date and time of `seconds` since 1970 in UTC (proleptic Gregorian), without the
/// time-zone machinery, which is not safe in a signal handler.
struct UtcTime {
    std::int64_t year;
    unsigned month, day, hour, minute, second;
};
UtcTime ToUtc(std::int64_t seconds) {
    std::int64_t days = seconds / 86400;
    std::int64_t rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
    const unsigned yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned mp = (5 * dayOfYear + 2) / 153;
    const unsigned day = dayOfYear - (153 * mp + 2) / 5 + 1;
    const unsigned month = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t year = static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2);
    return {year,
            month,
            day,
            static_cast<unsigned>(rest / 3600),
            static_cast<unsigned>(rest / 60 % 60),
            static_cast<unsigned>(rest % 60)};
}

/// Writes the report of a crash described by `what` ("signal SIGSEGV (invalid memory
/// access) at address 0x10", "uncaught exception: ..."), and says on standard error where.
void WriteReport(std::string_view what) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const UtcTime t = ToUtc(now.tv_sec);

    FixedText<kPathBytes> path;
    path << Stored(gState.directory, gState.directoryLength, kPathBytes) << "/" << kPrefix;
    path.Number(static_cast<std::uint64_t>(t.year), 4).Number(t.month, 2).Number(t.day, 2);
    path << "-";
    path.Number(t.hour, 2).Number(t.minute, 2).Number(t.second, 2);
    path << "-";
    path.Number(static_cast<std::uint64_t>(::getpid())) << kNewSuffix;
    const char* file = nullptr;
    int fd = -1;
    if (gState.directoryLength.load() > 0 && path.Terminated(file))
        fd = ::open(file, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    const int out = fd >= 0 ? fd : STDERR_FILENO;

    FixedText<2048> head;
    head << Stored(gState.product, gState.productLength, kProductBytes) << " crashed: " << what
         << "\ntime: ";
    head.Number(static_cast<std::uint64_t>(t.year), 4) << "-";
    head.Number(t.month, 2) << "-";
    head.Number(t.day, 2) << " ";
    head.Number(t.hour, 2) << ":";
    head.Number(t.minute, 2) << ":";
    head.Number(t.second, 2) << " UTC\nscene: ";
    const std::string_view scene = Stored(gState.scene, gState.sceneLength, kSceneBytes);
    head << (scene.empty() ? std::string_view("(none)") : scene) << "\nframe: ";
    head.Signed(gState.frame.load()) << "\n\nlast lines of the log:\n";
    WriteAll(out, head.View());
    Log::WriteRecentLines(out);
    WriteAll(out, "\nbacktrace:\n");
    void* frames[kBacktraceFrames];
    const int count = ::backtrace(frames, kBacktraceFrames);
    ::backtrace_symbols_fd(frames, count, out);
    if (fd >= 0) ::close(fd);

    FixedText<kPathBytes + 256> note;
    note << "ridgeblade: crashed: " << what;
    if (fd >= 0)
        note << "; crash report written to " << path.View() << "\n";
    else
        note << "; the crash report above could not be written to the data directory\n";
    WriteAll(STDERR_FILENO, note.View());
}

void OnFatalSignal(int number, siginfo_t* info, void*) {
    // SA_RESETHAND has put back the default action: a crash in here ends the process at once.
    // A fault of the hardware (si_code > 0) rather than a signal raised or sent.
    const bool fault = info && info->si_code > 0 && number != SIGABRT;
    if (!gState.reporting.exchange(true)) {
        FixedText<256> what;
        what << "signal ";
        for (const FatalSignal& s : kFatalSignals)
            if (s.number == number) what << s.name << " (" << s.meaning << ")";
        if (fault && (number == SIGSEGV || number == SIGBUS))
            (what << " at address ").Hex(reinterpret_cast<std::uintptr_t>(info->si_addr));
        WriteReport(what.View());
    }
    // Hands the signal on to what was there before (the default action: the process dies of
    // the same signal, so its exit status says what happened). A fault happens again when this
    // handler returns; anything else is raised again (SA_NODEFER: it is not blocked here).
    for (int i = 0; i < kFatalSignalCount; ++i)
        if (kFatalSignals[i].number == number) ::sigaction(number, &gState.previous[i], nullptr);
    if (!fault) ::raise(number);
}

[[noreturn]] void OnTerminate() {
    if (!gState.reporting.exchange(true)) {
        FixedText<kWhatBytes> what;
        if (const std::exception_ptr current = std::current_exception()) {
            try {
                std::rethrow_exception(current);
            } catch (const std::exception& e) {
                what << "uncaught exception: " << e.what();
            } catch (...) {
                what << "uncaught exception of a type that is no std::exception";
            }
        } else {
            what << "std::terminate called with no exception";
        }
        WriteReport(what.View());
    }
    std::abort();
}

void Store(char* buffer, std::atomic<std::size_t>& length, std::size_t capacity,
           std::string_view text) {
    length.store(0, std::memory_order_release);
    const std::size_t n = std::min(text.size(), capacity);
    std::memcpy(buffer, text.data(), n);
    length.store(n, std::memory_order_release);
}

}  // namespace

void InstallHandlers(const std::filesystem::path& directory, std::string_view product) {
    const std::string dir = directory.string();
    // The file name needs about 40 bytes; a longer directory sends reports to standard error.
    Store(gState.directory, gState.directoryLength, kPathBytes,
          dir.size() + 64 < kPathBytes ? std::string_view(dir) : std::string_view());
    Store(gState.product, gState.productLength, kProductBytes, product);
    if (gState.installed) return;
    gState.installed = true;

    // The first backtrace loads the unwinder (which allocates); do it now, not in a crash.
    void* warmUp[1];
    ::backtrace(warmUp, 1);

    // Keep an alternate stack a sanitizer runtime may have set up; otherwise use ours.
    stack_t current{};
    if (::sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE)) {
        stack_t ours{};
        ours.ss_sp = gState.altStack;
        ours.ss_size = sizeof gState.altStack;
        ::sigaltstack(&ours, nullptr);
    }
    struct sigaction action {};
    action.sa_sigaction = OnFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < kFatalSignalCount; ++i) {
        struct sigaction& previous = gState.previous[i];
        ::sigaction(kFatalSignals[i].number, &action, &previous);
        // A crash is not ignored: after the report the process ends.
        if (!(previous.sa_flags & SA_SIGINFO) && previous.sa_handler == SIG_IGN)
            previous.sa_handler = SIG_DFL;
    }
    std::set_terminate(OnTerminate);
}

void NoteFrame(std::int64_t frame) { gState.frame.store(frame, std::memory_order_relaxed); }

void NoteScene(std::string_view scene) {
    Store(gState.scene, gState.sceneLength, kSceneBytes, scene);
}

std::vector<std::filesystem::path> TakeNewReports(const std::filesystem::path& directory) {
    std::vector<std::filesystem::path> found;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(directory, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with(kPrefix) && name.ends_with(kNewSuffix) && it->is_regular_file(ec))
            found.push_back(it->path());
    }
    std::sort(found.begin(), found.end());
    for (std::filesystem::path& report : found) {
        const std::string name = report.filename().string();
        std::filesystem::path announced =
            report.parent_path() /
            (name.substr(0, name.size() - kNewSuffix.size()) + std::string(kSuffix));
        std::filesystem::rename(report, announced, ec);
        if (!ec) report = std::move(announced);
    }
    return found;
}

}  // namespace ridge::crash
