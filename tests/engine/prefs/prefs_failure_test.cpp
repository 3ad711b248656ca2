// When the disk refuses writes (full, read-only) or the folder cannot be made, the game keeps
// running on the values in memory, says so in the log, and saves again when it can.

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "tests/engine/prefs/prefs_test_support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <stdexcept>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/resource.h>

namespace ridge {
namespace {

/// Limits the size any file of this process may grow to, as a full disk would; lifted again
/// when it goes out of scope.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);  // report EFBIG instead of dying
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        ok_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    bool Ok() const { return ok_; }

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
    bool ok_ = false;
};

std::uintmax_t SizeOr0(const std::filesystem::path& p) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(p, ec);
    return ec ? 0 : size;
}

/// A limit at the current size of the settings file and its journal: the next write that needs
/// more room fails.
rlim_t LimitAtCurrentSize(const std::filesystem::path& file) {
    return static_cast<rlim_t>(
        std::max(SizeOr0(file), SizeOr0(std::filesystem::path(file.string() + "-wal"))));
}

TEST(PrefsFailure, FullDiskKeepsValuesInMemoryAndSavesThemLater) {
    test::TempDir dir;
    const auto file = dir / "settings.sqlite3";
    ASSERT_TRUE(Prefs::Open(file));
    Prefs::SetInt("gold", 1);
    {
        LogCapture log;
        FileSizeLimit full(LimitAtCurrentSize(file));
        ASSERT_TRUE(full.Ok());
        Prefs::SetInt("gold", 2);
        Prefs::SetString("zbran", std::string(5000, 's'));
        Prefs::Transaction purchase;
        Prefs::SetInt("luk", 4);
        Prefs::SetInt("dmgLuk", 2);
        EXPECT_FALSE(purchase.Commit());
        // Logged once, as an error naming the file and the reason; later failures stay quiet.
        EXPECT_EQ(log.Count("cannot save", LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains(file.string()));
        // The map stays the truth for this run.
        EXPECT_EQ(Prefs::GetInt("gold"), 2);
        EXPECT_EQ(Prefs::GetString("zbran"), std::string(5000, 's'));
        EXPECT_EQ(Prefs::GetInt("luk"), 4);
        {
            test::RawDb other(file);
            EXPECT_EQ(other.Scalar("SELECT value FROM prefs WHERE key = 'gold'"), "1");
        }
    }
    {
        LogCapture log;
        Prefs::SetInt("arrows", 5);  // room again: this write catches up on the others
        EXPECT_EQ(log.Count("works again", LogLevel::Info), 1);
    }
    Prefs::Close();
    ASSERT_TRUE(Prefs::Open(file));
    EXPECT_EQ(Prefs::GetInt("gold"), 2);
    EXPECT_EQ(Prefs::GetString("zbran"), std::string(5000, 's'));
    EXPECT_EQ(Prefs::GetInt("luk"), 4);
    EXPECT_EQ(Prefs::GetInt("dmgLuk"), 2);
    EXPECT_EQ(Prefs::GetInt("arrows"), 5);
    Prefs::Close();
}

TEST(PrefsFailure, UnsavedValuesAreSavedAtClose) {
    test::TempDir dir;
    const auto file = dir / "settings.sqlite3";
    ASSERT_TRUE(Prefs::Open(file));
    Prefs::SetInt("gold", 1);
    {
        LogCapture log;
        FileSizeLimit full(LimitAtCurrentSize(file));
        Prefs::SetInt("gold", 2);
        Prefs::DeleteAll();
        Prefs::SetInt("xp", 3);
    }
    Prefs::Close();
    ASSERT_TRUE(Prefs::Open(file));
    EXPECT_EQ(Prefs::Keys(), (std::vector<std::string>{"xp"}));
    Prefs::Close();
}

TEST(PrefsFailure, FolderThatCannotBeCreatedMeansAnInMemoryRun) {
    test::TempDir dir;
    test::WriteFile(dir / "blocker", "a file where a folder should be");
    LogCapture log;
    EXPECT_FALSE(Prefs::Open(dir / "blocker" / "ridgeblade" / "settings.sqlite3"));
    EXPECT_EQ(log.Count("cannot create the folder", LogLevel::Error), 1);
    EXPECT_FALSE(Prefs::IsPersistent());
    Prefs::SetInt("gold", 7);
    EXPECT_EQ(Prefs::GetInt("gold"), 7);
    Prefs::Close();
}

/// Runs `body` in a forked child, returning its exit status: 0 passed, other values failed.
int RunInChild(const std::function<bool()>& body) {
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(body() ? 0 : 1);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

/// Runs `body` in a forked child without root rights (root ignores file permissions), returning
/// its exit status: 0 passed, 77 could not drop rights; any other value failed, with the
/// reasons printed by the child on standard error.
int RunUnprivileged(const std::function<bool()>& body) {
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(77);
        ::_exit(body() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

#define CHILD_CHECK(cond)                                                                 \
    do {                                                                                  \
        if (!(cond)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
            ok = false;                                                                   \
        }                                                                                 \
    } while (false)

class PrefsUnprivileged : public ::testing::Test {
protected:
    void SetUp() override {
        // Readable by everybody, writable by nobody but root.
        std::filesystem::permissions(dir_.Path(), std::filesystem::perms::owner_all |
                                                      std::filesystem::perms::group_read |
                                                      std::filesystem::perms::group_exec |
                                                      std::filesystem::perms::others_read |
                                                      std::filesystem::perms::others_exec);
    }
    void Protect() {
        std::filesystem::permissions(file_, std::filesystem::perms::owner_read |
                                                std::filesystem::perms::group_read |
                                                std::filesystem::perms::others_read);
        std::filesystem::permissions(dir_.Path(), std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::remove);
    }
    void Check(int status) {
        if (status == 77) GTEST_SKIP() << "cannot drop root rights here";
        EXPECT_EQ(status, 0) << "the unprivileged check failed (see its output above)";
    }

    test::TempDir dir_;
    std::filesystem::path file_ = dir_ / "settings.sqlite3";
};

TEST_F(PrefsUnprivileged, ReadOnlyFileIsReadAndChangesStayInMemory) {
    ASSERT_TRUE(Prefs::Open(file_));
    Prefs::SetInt("gold", 7);
    Prefs::SetString("zbran", "sekera");
    Prefs::Close();
    const std::string before = test::ReadFile(file_);
    Protect();

    Check(RunUnprivileged([&] {
        bool ok = true;
        LogCapture log;
        CHILD_CHECK(!Prefs::Open(file_));
        CHILD_CHECK(log.Count("read-only", LogLevel::Warn) == 1);
        CHILD_CHECK(Prefs::GetInt("gold") == 7);
        CHILD_CHECK(Prefs::GetString("zbran") == "sekera");
        Prefs::SetInt("gold", 8);
        Prefs::DeleteKey("zbran");
        CHILD_CHECK(Prefs::GetInt("gold") == 8);
        CHILD_CHECK(!Prefs::HasKey("zbran"));
        CHILD_CHECK(log.Count("cannot save", LogLevel::Error) == 0);  // said once, at opening
        Prefs::Close();
        return ok;
    }));
    EXPECT_TRUE(test::ReadFile(file_) == before) << "the read-only file was changed";
}

TEST_F(PrefsUnprivileged, DamagedFileThatCannotBeMovedIsLeftAlone) {
    const std::string garbage(3000, '\x5a');
    test::WriteFile(file_, garbage);
    Protect();

    Check(RunUnprivileged([&] {
        bool ok = true;
        LogCapture log;
        CHILD_CHECK(!Prefs::Open(file_));
        CHILD_CHECK(log.Count("could not be moved aside", LogLevel::Error) == 1);
        Prefs::SetInt("gold", 1);
        CHILD_CHECK(Prefs::GetInt("gold") == 1);
        Prefs::Close();
        return ok;
    }));
    EXPECT_TRUE(test::ReadFile(file_) == garbage) << "the damaged file was changed";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.Path()),
                            std::filesystem::directory_iterator()),
              1);
}

/// The part of an open that a passing failure must end in: no file used, one line saying the
/// file is left as it is, nothing moved aside. Runs wherever the failure was arranged.
bool OpenFailsAndLeavesTheFileAlone(const std::filesystem::path& file) {
    bool ok = true;
    LogCapture log;
    CHILD_CHECK(!Prefs::Open(file));
    CHILD_CHECK(log.Count("left as it is and tried again at the next start", LogLevel::Error) == 1);
    CHILD_CHECK(log.Count("moved aside") == 0);
    Prefs::SetInt("gold", 99);  // this run's values stay in memory
    CHILD_CHECK(Prefs::GetInt("gold") == 99);
    Prefs::Close();
    return ok;
}

/// Another process that holds the settings file exclusively (no reader gets in) until it ends.
class ExclusiveHolder {
public:
    explicit ExclusiveHolder(const std::filesystem::path& file) {
        int ready[2];
        if (::pipe(ready) != 0) throw std::runtime_error("pipe");
        std::fflush(nullptr);
        pid_ = ::fork();
        if (pid_ == 0) {
            sqlite3* db = nullptr;
            const char sql[] =
                "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; "
                "UPDATE prefs SET value = value WHERE key = 'gold'";
            const char c =
                sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                        sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK
                    ? 'L'
                    : 'F';
            if (::write(ready[1], &c, 1) != 1) ::_exit(2);
            ::pause();
            ::_exit(0);
        }
        ::close(ready[1]);
        char c = 0;
        locked_ = ::read(ready[0], &c, 1) == 1 && c == 'L';
        ::close(ready[0]);
    }
    ~ExclusiveHolder() {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    bool Locked() const { return locked_; }

private:
    pid_t pid_ = -1;
    bool locked_ = false;
};

TEST(PrefsPassingFailure, AHealthyFileIsLeftAloneAndReadAtTheNextStart) {
    enum class Cause { UnreadableFile, NoDescriptorLeft, LockedByAnotherProcess };
    for (const Cause cause :
         {Cause::UnreadableFile, Cause::NoDescriptorLeft, Cause::LockedByAnotherProcess}) {
        SCOPED_TRACE(static_cast<int>(cause));
        test::TempDir dir;
        const auto file = dir / "settings.sqlite3";
        ASSERT_TRUE(Prefs::Open(file));
        Prefs::SetInt("gold", 7);
        Prefs::Close();
        const std::string before = test::ReadFile(file);

        int status = 0;
        switch (cause) {
            case Cause::UnreadableFile:  // mode 0000, in a folder open to all
                std::filesystem::permissions(file, std::filesystem::perms::none);
                std::filesystem::permissions(dir.Path(), std::filesystem::perms::all);
                status = RunUnprivileged([&] { return OpenFailsAndLeavesTheFileAlone(file); });
                std::filesystem::permissions(
                    file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
                break;
            case Cause::NoDescriptorLeft:
                status = RunInChild([&] {
                    rlimit limit{};
                    ::getrlimit(RLIMIT_NOFILE, &limit);
                    limit.rlim_cur = std::min<rlim_t>(limit.rlim_cur, 256);
                    ::setrlimit(RLIMIT_NOFILE, &limit);
                    while (::dup(STDERR_FILENO) >= 0) {
                    }
                    return OpenFailsAndLeavesTheFileAlone(file);
                });
                break;
            case Cause::LockedByAnotherProcess: {
                ExclusiveHolder other(file);
                ASSERT_TRUE(other.Locked());
                status = OpenFailsAndLeavesTheFileAlone(file) ? 0 : 1;
                break;
            }
        }
        if (status == 77) continue;  // cannot drop root rights here
        EXPECT_EQ(status, 0) << "the failing open went wrong (see the output above)";
        EXPECT_TRUE(test::ReadFile(file) == before) << "the healthy file was changed";
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
            EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos)
                << entry.path();
        // The next start finds the progress.
        ASSERT_TRUE(Prefs::Open(file));
        EXPECT_EQ(Prefs::GetInt("gold"), 7);
        Prefs::Close();
    }
}

}  // namespace
}  // namespace ridge
