// The program as a player starts it: flags, a data directory it cannot write, a second
// instance on the same data, and the log kept from the previous run.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs the real game binary as a child process and judges it from outside, by its exit status, its
// captured output and the files it leaves in the data directory. The fixture gives a test its own
// scratch directory and a helper that runs the game to its end; tests that must act on a live
// process hold a `Game` themselves. Small helpers look at the lock, the SQLite store and the crash
// reports without going through the game. Where a test makes several runs on one data directory
// their order matters, since each run starts from what the one before left there.
extern char** environ;

namespace ridge {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, so the waiting loops below can poll a log
// that does not exist yet.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The search resumes one character after each hit, so overlapping matches count: "aa" occurs twice
// in "aaa".
int Occurrences(const std::string& text, const std::string& needle) {
    int n = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos;
         at = text.find(needle, at + 1))
        ++n;
    return n;
}

/// The game started headless from the source tree (where it finds content/), its standard
/// output and error going to one file.
class Game {
public:
    Game(std::vector<std::string> args, const fs::path& output) : output_(output) {
        // The binary goes in front of the caller's flags because `argv[0]` also serves as the path
        // to start.
        args.insert(args.begin(), {RIDGE_GAME_BINARY, "--headless"});
        // These pointers lead into the strings of `args`, which therefore must not be changed or
        // resized until the spawn is done. The closing null marks the end of the list for the
        // child.
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // File actions run in the order they are added. The directory changes first, so a relative
        // output path would be resolved against the source tree.
        posix_spawn_file_actions_addchdir_np(
            &actions, fs::path(RIDGE_TEST_CONTENT_DIR).parent_path().c_str());
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Duplicating the opened descriptor, instead of opening the file again, gives both streams
        // one file offset, so neither overwrites the other's text.
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        const int rc = ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // `posix_spawn` returns its error and leaves the pid unspecified on failure; -1 then tells
        // the destructor that there is no child.
        if (rc != 0) pid_ = -1;
    }
    ~Game() {
        // Reached with a live child when a test returns early through an ASSERT. Without the kill,
        // a game started for 100000000 frames would outlive its test.
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    pid_t Pid() const { return pid_; }
    /// Waits for the end; the exit code, or -1 when it did not exit normally.
    int Wait() {
        const int status = WaitStatus();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    /// Waits for the end; the status waitpid gives.
    int WaitStatus() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        // The child has been reaped, so its pid may be given to another process; forgetting it
        // keeps the destructor from killing a stranger.
        pid_ = -1;
        return status;
    }
    std::string Output() const { return ReadAll(output_); }

private:
    pid_t pid_ = -1;
    fs::path output_;
};

class App : public ::testing::Test {
protected:
    void SetUp() override {
        // The pid keeps test processes running side by side apart. Leftovers under the same name
        // are removed first, as an old store or log would change the results.
        dir_ = fs::temp_directory_path() / ("ridge-e2e-app-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // After a failure the directory stays, with its logs and stores, for a look at what
        // happened.
        if (!HasFailure()) fs::remove_all(dir_);
    }
    /// Runs the game to its end; its exit code, and its output in `output`.
    int Run(const std::vector<std::string>& args, std::string& output) {
        // Each call truncates the same output file, so `output` holds the text of the latest run
        // alone.
        Game game(args, dir_ / "out.txt");
        const int code = game.Wait();
        output = game.Output();
        return code;
    }

    fs::path dir_;
};

TEST_F(App, BadNumbersSayWhatIsWrongAndWhatIsValid) {
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    // The twenty-digit value lies beyond the signed 64-bit maximum that its message quotes, and
    // "0x10" shows that hexadecimal is not accepted. The texts are searched for, not compared
    // whole, so some stop before the end of the message.
    const Case cases[] = {
        {{"--frames", "-1"}, "--frames: '-1' is negative; give a number of frames"},
        {{"--frames", "ten"}, "--frames: 'ten' is not a whole number; give a number of frames"},
        {{"--frames", "99999999999999999999"},
         "--frames: '99999999999999999999' is too large (at most 9223372036854775807)"},
        {{"--seed", "-5"}, "--seed: '-5' is negative; give a seed: a whole number, 0 or more"},
        {{"--seed", "0x10"}, "--seed: '0x10' is not a whole number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--data-dir", (dir_ / "data").string()});
        std::string output;
        EXPECT_NE(Run(args, output), 0);
        EXPECT_NE(output.find(c.says), std::string::npos) << output;
        // The size limit keeps the complaint short: a full help text after it would fail here.
        EXPECT_LT(output.size(), 300u) << output;
        EXPECT_FALSE(fs::exists(dir_ / "data")) << "the game started anyway";
    }
}

TEST_F(App, VersionNamesTheGameAndHelpGivesEveryFlagOneLine) {
    std::string output;
    ASSERT_EQ(Run({"--version"}, output), 0) << output;
    EXPECT_EQ(output, std::string("Ridgeblade ") + RIDGE_VERSION + "\n");

    ASSERT_EQ(Run({"--help"}, output), 0) << output;
    const std::size_t options = output.find("\nOptions:\n");
    const std::size_t subcommands = output.find("\nSubcommands:\n");
    ASSERT_NE(options, std::string::npos) << output;
    ASSERT_NE(subcommands, std::string::npos) << output;
    // "\nOptions:\n" is 10 characters long, so the cut starts at the first option line and ends
    // just before the newline that opens the subcommands heading.
    std::istringstream lines(output.substr(options + 10, subcommands - options - 10));
    std::vector<std::string> flags;
    for (std::string line; std::getline(lines, line);) {
        if (line.empty()) continue;
        // "  --frames N      Stop after N frames": the flag, then its description on its line.
        std::istringstream words(line);
        std::string flag, rest;
        words >> flag;
        std::getline(words, rest);
        EXPECT_TRUE(line.starts_with("  -")) << "a line that is no flag: '" << line << "'";
        // `rest` keeps the blanks after the flag, and a flag standing alone has none. A
        // description moved to the next line fails as well, since that line would not begin with
        // two spaces and a dash.
        EXPECT_GE(std::count(rest.begin(), rest.end(), ' '), 3) << "no description: " << line;
        flags.push_back(flag);
    }
    for (const char* flag :
         {"-h,--help", "--version", "--scene", "--headless", "--frames", "--input", "--seed",
          "--data-dir", "--screenshot", "--window", "--dev", "--crash-test"})
        EXPECT_NE(std::find(flags.begin(), flags.end(), flag), flags.end()) << flag;
    EXPECT_NE(output.find("\n  validate "), std::string::npos) << output;
}

TEST_F(App, AnUnwritableDataDirectorySaysOnceThatProgressIsNotSaved) {
    // A regular file in the middle of the path makes creating the folder fail for any user.
    // Removed write permission would not stop a test run as root.
    std::ofstream(dir_ / "file") << "a file where the data directory should be";
    std::string output;
    ASSERT_EQ(Run({"--frames", "3", "--data-dir", (dir_ / "file" / "data").string()}, output), 0)
        << output;
    EXPECT_EQ(Occurrences(output,
                          "progress will NOT be saved in this run: cannot create the "
                          "folder '" +
                              (dir_ / "file" / "data").string() + "': Not a directory"),
              1)
        << output;
}

TEST_F(App, ALockThatCannotBeTakenIsSaidWithItsFileAndCause) {
    const fs::path data = dir_ / "data";
    fs::create_directories(data / "ridgeblade.lock");  // a folder where the lock file goes
    std::string output;
    // Exit code 0 is part of the rule: a lock that cannot be opened is reported, and the run still
    // goes to its end.
    ASSERT_EQ(Run({"--frames", "2", "--data-dir", data.string()}, output), 0) << output;
    EXPECT_EQ(Occurrences(output, "the data directory cannot be held for this run: cannot open '" +
                                      (data / "ridgeblade.lock").string() +
                                      "': Is a directory"),
              1)
        << output;
}

TEST_F(App, TheLogOfThePreviousRunIsKept) {
    const fs::path data = dir_ / "data";
    std::string output;
    // The two runs differ in their frame count, 2 and 3, so that the closing line in each log
    // tells which run wrote it.
    ASSERT_EQ(Run({"--frames", "2", "--data-dir", data.string()}, output), 0) << output;
    ASSERT_EQ(Run({"--frames", "3", "--data-dir", data.string()}, output), 0) << output;
    EXPECT_NE(ReadAll(data / "ridgeblade.previous.log").find("ridgeblade: 2 frames"),
              std::string::npos);
    EXPECT_NE(ReadAll(data / "ridgeblade.log").find("ridgeblade: 3 frames"), std::string::npos);
}

/// True once some process holds the data directory's lock.
bool LockTaken(const fs::path& data) {
    // Opened without O_CREAT, so asking does not create the lock file; until the game has made it
    // the answer is false.
    const int fd = ::open((data / "ridgeblade.lock").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // A shared lock is refused while another open file holds the exclusive one, and LOCK_NB makes
    // the refusal immediate. If the lock is granted instead, closing the descriptor gives it back.
    const bool taken = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
    ::close(fd);
    return taken;
}

// Gives the value as text, since SQLite converts a stored integer on request: 3 comes back as "3".
// A missing file, table or key gives an empty string, and read-only mode keeps a missing database
// from being created.
std::string StoredInt(const fs::path& file, const char* key) {
    sqlite3* db = nullptr;
    std::string value;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        const std::string sql = std::string("SELECT value FROM prefs WHERE key = '") + key + "'";
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            value = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        // The column's text belongs to the statement, so it has to be copied into `value` before
        // this call.
        sqlite3_finalize(st);
    }
    // Also needed after a failed open, which can still leave a handle to release.
    sqlite3_close(db);
    return value;
}

TEST_F(App, ASecondInstanceOnTheSameDataRunsWithoutSaving) {
    const fs::path data = dir_ / "data";
    const fs::path repo = fs::path(RIDGE_TEST_CONTENT_DIR).parent_path();
    // Both instances get the same level, seed and input script, so the difference to look for is
    // whether the progress is saved.
    const std::vector<std::string> level = {
        "--scene",    "1_Home",
        "--seed",     "1",
        "--data-dir", data.string(),
        "--input",    (repo / "content/input/scripts/1_home_full.txt").string()};
    std::vector<std::string> firstArgs = level;
    firstArgs.insert(firstArgs.end(), {"--frames", "100000000"});  // runs until stopped
    Game first(firstArgs, dir_ / "first.txt");
    ASSERT_GT(first.Pid(), 0);
    // One deadline serves both waits of this test: the time spent waiting for the lock and playing
    // the second instance is taken from the wait for the save.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!LockTaken(data) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The loop also ends when time runs out, so the lock is asked for again before the second
    // instance starts.
    ASSERT_TRUE(LockTaken(data)) << first.Output();
    // Taken before the second instance exists. The first one goes on appending, so the later check
    // compares only the opening part of the log with this copy.
    const std::string firstLog = ReadAll(data / "ridgeblade.log");

    // The same level, played to its end beside the first instance.
    std::vector<std::string> secondArgs = level;
    secondArgs.insert(secondArgs.end(), {"--frames", "1100"});
    std::string second;
    ASSERT_EQ(Run(secondArgs, second), 0) << second;
    // The message must carry the first instance's real pid, so the second has to learn who holds
    // the directory, not just that it is held.
    EXPECT_EQ(Occurrences(second, "another instance of the game (process " +
                                      std::to_string(first.Pid()) + ") holds '" + data.string() +
                                      "'; this one runs without saving progress"),
              1)
        << second;
    EXPECT_NE(second.find("level end in '1_Home': level 1, stars 3"), std::string::npos) << second;
    EXPECT_NE(second.find("(changed, NOT saved)"), std::string::npos) << second;
    EXPECT_EQ(second.find("(written)"), std::string::npos) << second;
    // The first instance's log is its own: not rotated away, not written by the second.
    EXPECT_FALSE(fs::exists(data / "ridgeblade.previous.log"));
    EXPECT_EQ(ReadAll(data / "ridgeblade.log").find("another instance"), std::string::npos);
    EXPECT_EQ(ReadAll(data / "ridgeblade.log").substr(0, firstLog.size()), firstLog);

    // The first instance finishes the level too, and saves it.
    while (ReadAll(data / "ridgeblade.log").find("saved keys") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ::kill(first.Pid(), SIGTERM);
    // The game must answer SIGTERM with an orderly exit; dying from the signal would give -1 here.
    EXPECT_EQ(first.Wait(), 0) << first.Output();
    EXPECT_NE(ReadAll(data / "ridgeblade.log").find("\"1\" = 3 (written)"), std::string::npos)
        << ReadAll(data / "ridgeblade.log");
    EXPECT_EQ(StoredInt(data / "settings.sqlite3", "1"), "3");
}

// The assertions inside leave only this helper, not the calling test, which goes on with the
// failure recorded.
void SetStoredInt(const fs::path& file, const char* key, int value) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(
        sqlite3_prepare_v2(db, "UPDATE prefs SET value = ?1 WHERE key = ?2", -1, &st, nullptr),
        SQLITE_OK);
    sqlite3_bind_int(st, 1, value);
    // SQLITE_STATIC makes SQLite use the caller's string without copying it, so `key` must stay
    // valid until the statement has run.
    sqlite3_bind_text(st, 2, key, -1, SQLITE_STATIC);
    EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
    // An UPDATE that matches no row still succeeds, so the change count is what shows that the key
    // was there.
    EXPECT_EQ(sqlite3_changes(db), 1) << key << " is not in the store";
    sqlite3_finalize(st);
    sqlite3_close(db);
}

TEST_F(App, TheRateRewardIsInTheFileWhenTheGameIsKilledRightAfterTheTap) {
    const fs::path data = dir_ / "data";
    std::string output;
    ASSERT_EQ(Run({"--frames", "5", "--data-dir", data.string()}, output), 0) << output;
    // The starting 20 gold is the base for the last check: 20 plus the reward of 500 makes 520.
    ASSERT_EQ(StoredInt(data / "settings.sqlite3", "gold"), "20") << "a fresh install";
    SetStoredInt(data / "settings.sqlite3", "cas2", 80);  // level 2 done: the rate window shows

    // "Rate now" on the rate window, then killed the moment the game says it paid.
    std::ofstream(dir_ / "rate.txt") << "30 mouse move 0.403 0.694\n"
                                        "31 mouse down Left\n"
                                        "32 mouse up Left\n";
    Game game({"--data-dir", data.string(), "--input", (dir_ / "rate.txt").string(), "--frames",
               "100000000"},
              dir_ / "rate-out.txt");
    ASSERT_GT(game.Pid(), 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Polls every millisecond, not every 20 as elsewhere, to keep the gap between the log line and
    // the kill short. A reward written some time after its announcement would then be missing from
    // the store.
    while (ReadAll(data / "ridgeblade.log").find("rate reward of 500 gold paid") ==
               std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ::kill(game.Pid(), SIGKILL);
    // SIGKILL cannot be caught, so no exit code of the game could do the saving. The -1 confirms
    // that the signal ended it and that it had not already exited by itself.
    EXPECT_EQ(game.Wait(), -1);
    ASSERT_NE(ReadAll(data / "ridgeblade.log").find("rate window shown"), std::string::npos)
        << ReadAll(data / "ridgeblade.log");
    EXPECT_EQ(StoredInt(data / "settings.sqlite3", "showToast"), "1");
    EXPECT_EQ(StoredInt(data / "settings.sqlite3", "gold"), "520");
}

/// The crash reports in `data` whose names end in `suffix`.
std::vector<fs::path> CrashReports(const fs::path& data, const std::string& suffix) {
    // A folder that cannot be read gives an empty list through the error code, without an
    // exception. The suffix ".txt" also matches names ending in ".new.txt", and the order of the
    // results is unspecified.
    std::vector<fs::path> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(data, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("crash-") && name.ends_with(suffix)) found.push_back(entry.path());
    }
    return found;
}

TEST_F(App, ACrashLeavesAReportThatTheNextStartNamesOnce) {
    struct Case {
        std::string kind;
        int signal;
        std::string what;
    };
    // The first text stops at "0x" because the address varies, while the other two run to the end
    // of their line. The uncaught exception ends in SIGABRT as well, because `std::terminate`
    // aborts by default.
    const Case cases[] = {
        {"segv", SIGSEGV, "crashed: signal SIGSEGV (invalid memory access) at address 0x"},
        {"abort", SIGABRT, "crashed: signal SIGABRT (aborted)\n"},
        {"throw", SIGABRT,
         "crashed: uncaught exception: crash test: an exception nobody catches\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // A directory for each kind lets the checks below expect exactly one report.
        const fs::path data = dir_ / ("data-" + c.kind);
        const std::vector<std::string> crash = {
            "--scene",    "1_Home",      "--frames",     "3",   "--seed", "1",
            "--data-dir", data.string(), "--crash-test", c.kind};
        Game game(crash, dir_ / "crash-out.txt");
        // The raw status is needed here, since `Wait` turns every death by signal into the same
        // -1.
        const int status = game.WaitStatus();
        const std::string output = game.Output();
#ifdef RIDGE_SANITIZED
        // The sanitizer's handler takes the signal on after ours and ends the run its own way.
        ASSERT_TRUE(WIFSIGNALED(status) || WEXITSTATUS(status) != 0) << output;
#else
        ASSERT_TRUE(WIFSIGNALED(status)) << "the exit status must still say it crashed; " << output;
        EXPECT_EQ(WTERMSIG(status), c.signal) << output;
#endif

        const std::vector<fs::path> reports = CrashReports(data, ".new.txt");
        ASSERT_EQ(reports.size(), 1u) << output;
        EXPECT_NE(output.find("crash report written to " + reports[0].string()), std::string::npos)
            << output;
        const std::string report = ReadAll(reports[0]);
        // Searching backwards from position 0 can match only at the very start, so the report must
        // open with the version and the cause.
        EXPECT_EQ(report.rfind(std::string("Ridgeblade ") + RIDGE_VERSION + " " + c.what, 0), 0u)
            << report;
        // The last part is the mangled name of `ridge::World::Frame(double)` followed by a plus
        // sign: the backtrace must name functions with offsets, not give bare addresses.
        for (const char* part :
             {"\nscene: 1_Home\n", "\nframe: 3\n", "[info] scene '1_Home' loaded",
              "ridgeblade: crashing on purpose (--crash-test ", "\nbacktrace:\n",
              "ridgeblade(_ZN5ridge5World5FrameEd+"})
            EXPECT_NE(report.find(part), std::string::npos) << part << " in\n" << report;

        // The next start names the report (under its announced name); the one after does not.
        std::string next;
        ASSERT_EQ(Run({"--frames", "1", "--data-dir", data.string()}, next), 0) << next;
        const std::vector<fs::path> announced = CrashReports(data, ".txt");
        // This count includes reports still ending in ".new.txt". One file here and none with that
        // suffix on the next line mean that the report was renamed, not copied.
        ASSERT_EQ(announced.size(), 1u);
        EXPECT_TRUE(CrashReports(data, ".new.txt").empty());
        EXPECT_EQ(ReadAll(announced[0]), report);
        EXPECT_EQ(Occurrences(next,
                              "[warning] ridgeblade: an earlier run crashed; its crash "
                              "report is " +
                                  announced[0].string() + "\n"),
                  1)
            << next;
        ASSERT_EQ(Run({"--frames", "1", "--data-dir", data.string()}, next), 0) << next;
        EXPECT_EQ(next.find("crash report"), std::string::npos) << next;
    }
}

}  // namespace
}  // namespace ridge
