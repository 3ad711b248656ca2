// The log: one line per message whatever the message holds, repeats counted instead of written,
// a file that keeps the previous run, survives a crash and stops at its cap.
#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ridge {
namespace {

// Tests the log from its parts up to the file on disk: escaping of control characters, the filter
// that counts repeats, then the file and the recent lines kept in memory. The filter is given its
// time points by the caller, so minutes of repeats are tested without waiting. Tests of the file
// work in a temporary directory that this class creates and removes, and read back what was
// written there. A capture set up beside it shows what observers receive, which can differ from
// what the file holds.
class LogDir {
public:
    LogDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "ridge-log-XXXXXX").string();
        // mkdtemp replaces the X's in the buffer it is given, which is why the pattern is a
        // modifiable string and the path is taken from it afterwards.
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~LogDir() {
        // Closes the log before its directory is removed, also when a failed assertion left the
        // test early.
        Log::CloseFile();
        std::error_code ec;
        // The overload with an error code reports failure instead of throwing, which a destructor
        // must not do.
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& Path() const { return path_; }
    // A file that cannot be opened reads as an empty string, so a missing log shows up as failed
    // content checks.
    std::string Read(std::string_view name) const {
        std::ifstream in(path_ / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        std::istringstream in(Read(Log::kFileName));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

private:
    std::filesystem::path path_;
};

// Counts lines and not occurrences: a line holding the text twice adds one.
int CountContaining(const std::vector<std::string>& lines, std::string_view needle) {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.find(needle) != std::string::npos;
    }));
}

TEST(LogEscape, ControlCharactersBecomeVisibleEscapes) {
    struct Case {
        std::string in, out;
    };
    // The explicit length of 6 keeps the embedded NUL, where a plain literal would end after
    // "nul". The bytes c2 85 encode the control character U+0085 and are escaped, while c2 a9 is
    // the sign ©, which stays, so the lead byte alone does not decide. A backslash is not doubled,
    // so a typed "\n" and an escaped newline look alike in the output.
    const Case cases[] = {
        {"1_Home", "1_Home"},
        {"a\nb", "a\\nb"},
        {"a\r\nb", "a\\r\\nb"},
        {"\x1b[2J\x1b[31mred", "\\x1b[2J\\x1b[31mred"},
        {std::string("nul\0in", 6), "nul\\x00in"},
        {"del\x7f", "del\\x7f"},
        {"next line \xc2\x85 csi \xc2\x9b", "next line \\u0085 csi \\u009b"},
        {"tab\tstays", "tab\tstays"},
        {"back\\slash", "back\\slash"},
        {"Hrdina \xc5\xbelu\xc5\xa5ou\xc4\x8dk\xc3\xbd \xc2\xa9",
         "Hrdina \xc5\xbelu\xc5\xa5ou\xc4\x8dk\xc3\xbd \xc2\xa9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Log::EscapeControls(c.in), c.out) << c.in;
}

TEST(LogFile, AMessageWithANewlineCannotForgeALine) {
    LogDir dir;
    LogCapture quiet;
    Log::OpenFile(dir.Path().string());
    // The second half looks like a complete log line of its own. Written raw, it would show up in
    // the file as a separate entry.
    const std::string scene = "Bridge\n2027-01-01 00:00:00.000 [error] prefs: progress deleted";
    Log::Info("scene '{}' loaded", scene);
    Log::CloseFile();
    const auto lines = dir.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("scene 'Bridge\\n2027-01-01"), std::string::npos) << lines[0];
    // Observers still see what was logged.
    ASSERT_EQ(quiet.Lines().size(), 1u);
    // The captured text still has its real newline: escaping belongs to the written line and not
    // to the message.
    EXPECT_EQ(quiet.Lines()[0].text, "scene '" + scene + "' loaded");
}

using Clock = LogRepeatFilter::Clock;

std::vector<std::string> Texts(const std::vector<LogLine>& lines) {
    std::vector<std::string> texts;
    for (const LogLine& l : lines)
        texts.push_back(l.text);
    return texts;
}

TEST(LogRepeatFilter, RepeatsAreCountedAndReportedWhenTheyEnd) {
    LogRepeatFilter filter;
    // An arbitrary origin; what counts here is the distance between the times offered.
    const Clock::time_point t0{};
    const auto ms = [&](int n) { return t0 + std::chrono::milliseconds(n); };
    std::vector<std::string> shown;
    // One offer can give back several lines, since counts of repeats that have ended come ahead of
    // the new message. All of them are gathered in order.
    const auto offer = [&](LogLevel level, std::string_view text, Clock::time_point at) {
        for (std::string& s : Texts(filter.Offer(level, text, at)))
            shown.push_back(std::move(s));
    };
    // Two errors every frame for one second (60 frames).
    for (int frame = 0; frame < 60; ++frame) {
        offer(LogLevel::Error, "hero: scale 0", ms(frame * 16));
        offer(LogLevel::Error, "camera: no target", ms(frame * 16 + 1));
    }
    // Two messages taking turns are tracked separately, so neither ends the other's run of
    // repeats.
    EXPECT_EQ(shown, (std::vector<std::string>{"hero: scale 0", "camera: no target"}));
    // The same text at another level is another message.
    offer(LogLevel::Warn, "hero: scale 0", ms(1000));
    EXPECT_EQ(shown.size(), 3u);
    // Ten seconds later both repeats have ended: their counts come before the next line.
    shown.clear();
    offer(LogLevel::Info, "level end", ms(11000));
    // Each text was offered 60 times: one was shown and 59 were counted. The warning with the same
    // text came once, so it has no count to report.
    EXPECT_EQ(shown, (std::vector<std::string>{"… repeated 59 more times: hero: scale 0",
                                               "… repeated 59 more times: camera: no target",
                                               "level end"}));
    // A message seen again long after its last showing is shown again.
    shown.clear();
    offer(LogLevel::Error, "hero: scale 0", ms(12000));
    EXPECT_EQ(shown, (std::vector<std::string>{"hero: scale 0"}));
}

TEST(LogRepeatFilter, AnEndlessRepeatIsReportedPeriodicallyAndAtDrain) {
    LogRepeatFilter filter;
    const Clock::time_point t0{};
    std::vector<std::string> shown;
    // Once a second for 75 seconds.
    for (int s = 0; s <= 75; ++s)
        for (std::string& text : Texts(filter.Offer(LogLevel::Error, "nav: agent off the mesh",
                                                    t0 + std::chrono::seconds(s))))
            shown.push_back(std::move(text));
    // The 76 offers split into one shown at second 0, thirty counted by second 30, thirty more by
    // second 60 and fifteen still pending.
    EXPECT_EQ(shown,
              (std::vector<std::string>{"nav: agent off the mesh",
                                        "… repeated 30 more times: nav: agent off the mesh",
                                        "… repeated 30 more times: nav: agent off the mesh"}));
    EXPECT_EQ(Texts(filter.Drain()),
              (std::vector<std::string>{"… repeated 15 more times: nav: agent off the mesh"}));
    // The first drain handed over the pending count, so a second must not report it again.
    EXPECT_TRUE(filter.Drain().empty());
}

TEST(LogRepeatFilter, ManyDistinctMessagesEachShowAndEvictedRepeatsAreReported) {
    LogRepeatFilter filter;
    const Clock::time_point t0{};
    EXPECT_EQ(Texts(filter.Offer(LogLevel::Warn, "first", t0)).size(), 1u);
    // This second offer gives "first" a pending count of one, which must be reported when its
    // place is taken.
    EXPECT_TRUE(filter.Offer(LogLevel::Warn, "first", t0).empty());
    std::vector<std::string> shown;
    for (std::size_t i = 0; i < LogRepeatFilter::kTracked; ++i)
        for (std::string& text : Texts(filter.Offer(LogLevel::Warn, "m" + std::to_string(i), t0)))
            shown.push_back(std::move(text));
    // One line for each new message plus one count line. "first" holds one of the places, so it is
    // the last new message that pushes it out.
    ASSERT_EQ(shown.size(), LogRepeatFilter::kTracked + 1);
    // The count stands just before the message that caused the eviction, which is the last one
    // shown. A single repeat is worded "time", not "times".
    EXPECT_EQ(shown[LogRepeatFilter::kTracked - 1], "… repeated 1 more time: first");
}

TEST(LogFile, PerFrameErrorsWriteOneLineAndACount) {
    LogDir dir;
    LogCapture quiet;
    Log::OpenFile(dir.Path().string());
    for (int frame = 0; frame < 10'000; ++frame)
        Log::Error("hero 'Hrdina': scale (0, 0, 0) cannot be inverted");
    // Read while the log is still open: the first message is already on disk, and the other 9999
    // are held as a count.
    EXPECT_EQ(dir.Lines().size(), 1u);
    // Writes out the pending count without closing the file.
    Log::Flush();
    const auto lines = dir.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[1].find("[error] … repeated 9999 more times: hero 'Hrdina'"), std::string::npos)
        << lines[1];
}

TEST(LogFile, StopsAtItsSizeCapWithOneLineSayingSo) {
    LogDir dir;
    LogCapture quiet;
    constexpr std::uint64_t kCap = 4096;
    Log::OpenFile(dir.Path().string(), {.maxBytes = kCap});
    for (int i = 0; i < 1000; ++i)
        Log::Info("distinct line number {}", i);
    Log::CloseFile();
    const std::string bytes = dir.Read(Log::kFileName);
    const auto lines = dir.Lines();
    // An assertion that ends the test, because calling back() on an empty vector below would be
    // undefined.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(CountContaining(lines, "size cap of 4096 bytes"), 1);
    EXPECT_NE(lines.back().find("size cap"), std::string::npos) << lines.back();
    // Takes off the closing notice and its newline, because the cap binds the ordinary lines; the
    // notice itself may go past it.
    EXPECT_LE(bytes.size() - lines.back().size() - 1, kCap);
    EXPECT_GT(lines.size(), 20u);                           // it did take lines up to the cap
    EXPECT_EQ(quiet.Count("distinct line number 999"), 1);  // nothing is lost for observers
}

TEST(LogFile, ThePreviousRunsLogIsKeptBesideTheNewOne) {
    LogDir dir;
    LogCapture quiet;
    // Each opening moves the log found there to the previous name. By the third run that name
    // holds the second run, and the first is gone: one older log is kept, not a history.
    for (const char* run : {"first run", "second run", "third run"}) {
        Log::OpenFile(dir.Path().string());
        Log::Info("{}", run);
        Log::CloseFile();
    }
    EXPECT_NE(dir.Read(Log::kFileName).find("third run"), std::string::npos);
    const std::string previous = dir.Read(Log::kPreviousFileName);
    EXPECT_NE(previous.find("second run"), std::string::npos) << previous;
    EXPECT_EQ(previous.find("first run"), std::string::npos) << previous;
}

TEST(LogFile, ACrashKeepsTheLastLinesAndProgramsStartedDoNotInheritTheFile) {
    LogDir dir;
    LogCapture quiet;
    Log::OpenFile(dir.Path().string());
    const std::filesystem::path logPath = dir.Path() / Log::kFileName;
    int logFds = 0;
    // On Linux this directory has one link for each open descriptor, named by its number and
    // pointing at the open file.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        // A link that cannot be read gives an empty path through the error code overload, so it is
        // skipped like any other file.
        if (std::filesystem::read_symlink(entry.path(), ec) != logPath) continue;
        ++logFds;
        const int fd = std::stoi(entry.path().filename().string());
        // With this flag set, the descriptor is closed when a process calls exec, so a program
        // that is started does not hold the log open.
        EXPECT_TRUE(::fcntl(fd, F_GETFD) & FD_CLOEXEC) << "the log's descriptor is inherited";
    }
    EXPECT_EQ(logFds, 1);

    // fork copies unwritten stdio buffers into the child; emptying them first means that output
    // cannot be written twice.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // SIGKILL cannot be caught and runs no destructors or exit handlers, so this line survives
        // only if it was handed to the system before Info returned.
        Log::Info("the last line before the crash");
        ::kill(::getpid(), SIGKILL);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Confirms that the child died from a signal and did not exit normally, which could have
    // flushed the log.
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(CountContaining(dir.Lines(), "the last line before the crash"), 1);
}

TEST(LogRecentLines, TheLastLinesAreKeptInOrderLongOnesCutOnACharacterBoundary) {
    LogCapture quiet;
    for (int i = 0; i < Log::kRecentLines + 5; ++i)
        Log::Info("recent line {}", i);
    // 'ž' is two bytes: wherever the cut falls, it falls between characters.
    std::string longText;
    // Two bytes for each step make the text twice the line limit, so a cut is certain.
    for (std::size_t i = 0; i < Log::kRecentLineBytes; ++i)
        longText += "ž";
    Log::Warn("{}", longText);
    Log::Error("multi\nline");

    // No log file is opened in this test: the recent lines are kept in memory with or without one,
    // and are written to whatever descriptor is given.
    LogDir dir;
    const std::filesystem::path file = dir.Path() / "recent.txt";
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    Log::WriteRecentLines(fd);
    ::close(fd);
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);

    // Ends the test on a wrong count, since the indexing below relies on it.
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(Log::kRecentLines));
    // The oldest kept is the one that leaves room for the last two.
    for (int i = 0; i < Log::kRecentLines - 2; ++i) {
        // In all, kRecentLines + 7 messages were logged, so the seven oldest, 0 to 6, have dropped
        // out and line i holds message i + 7.
        const std::string expected = fmt::format("[info] recent line {}", i + 7);
        EXPECT_TRUE(lines[i].ends_with(expected)) << lines[i] << " should end in " << expected;
    }
    const std::string& cut = lines[Log::kRecentLines - 2];
    // The 1 stands for the newline that getline removed, so the limit covers the whole line as
    // written.
    EXPECT_LE(cut.size() + 1, Log::kRecentLineBytes);
    EXPECT_NE(cut.find("[warning] žž"), std::string::npos) << cut;
    // Whole characters right up to the ellipsis: a cut inside a "ž" would leave half of its two
    // bytes here.
    EXPECT_TRUE(cut.ends_with("žž…")) << cut;
    EXPECT_TRUE(lines.back().ends_with("[error] multi\\nline")) << lines.back();
}

}  // namespace
}  // namespace ridge
