// Another process on the same data: a write lock held by someone else is a failed save (kept,
// retried, and said), and only one game instance at a time holds a data directory.

#include "engine/core/log.h"
#include "engine/prefs/data_lock.h"
#include "engine/prefs/prefs.h"
#include "tests/engine/prefs/prefs_test_support.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ridge {
namespace {

/// Another process that opens the settings file and holds its write lock until Release().
class LockHolder {
public:
    // Forks a child that takes the write lock and reports over one pipe, then waits on the other
    // for Release(). The constructor returns only once the child has reported or died, so a test
    // that has checked Locked() knows the lock is already held.
    explicit LockHolder(const std::filesystem::path& file) {
        int toChild[2], fromChild[2];
        if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0) throw std::runtime_error("pipe");
        std::fflush(nullptr);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(toChild[1]);
            ::close(fromChild[0]);
            sqlite3* db = nullptr;
            // BEGIN IMMEDIATE takes SQLite's write lock at once instead of at the first write. The
            // inserted row stays uncommitted until the release, so it also shows later whether
            // this process's work survived.
            if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
                sqlite3_exec(db, "BEGIN IMMEDIATE; INSERT INTO prefs VALUES ('other', 1, 1)",
                             nullptr, nullptr, nullptr) != SQLITE_OK)
                ::_exit(1);
            char c = 'L';
            if (::write(fromChild[1], &c, 1) != 1) ::_exit(2);
            // Blocks with the transaction open. If the parent dies, its end of the pipe closes,
            // the read returns 0 and the child exits without committing.
            if (::read(toChild[0], &c, 1) != 1) ::_exit(3);
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close(db);
            ::_exit(0);
        }
        ::close(toChild[0]);
        ::close(fromChild[1]);
        release_ = toChild[1];
        char c = 0;
        // A child that failed exits without writing; since the parent has closed its own copy of
        // the write end, the read then returns 0 and locked_ stays false instead of hanging.
        locked_ = ::read(fromChild[0], &c, 1) == 1;
        ::close(fromChild[0]);
    }
    ~LockHolder() { Release(); }
    bool Locked() const { return locked_; }
    // Lets the child commit and waits for it to exit, so the lock is gone when this returns.
    // Resetting pid_ makes a second call do nothing, which the destructor relies on after an
    // explicit release.
    void Release() {
        if (pid_ <= 0) return;
        const char c = 'R';
        (void)!::write(release_, &c, 1);
        ::close(release_);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool locked_ = false;
};

TEST(PrefsInstance, AWriteLockHeldElsewhereIsAFailedSaveThatIsRetried) {
    test::TempDir dir;
    const auto file = dir / "settings.sqlite3";
    ASSERT_TRUE(Prefs::Open(file));
    Prefs::SetInt("gold", 10);
    {
        LogCapture log;
        LockHolder other(file);
        ASSERT_TRUE(other.Locked());
        Prefs::SetInt("gold", 20);
        {
            Prefs::Transaction purchase;
            Prefs::SetInt("luk", 1);
            Prefs::SetInt("gold", 15);
            EXPECT_FALSE(purchase.Commit()) << "a commit that did not happen was reported done";
        }
        EXPECT_FALSE(Prefs::IsSaved());
        // Two saves failed by now, the single write and the commit, yet the error is logged once.
        EXPECT_EQ(log.Count("cannot save", LogLevel::Error), 1);
        EXPECT_EQ(Prefs::GetInt("gold"), 15);
        other.Release();
        {
            test::RawDb raw(file);
            // The release alone saves nothing: the file still has 10 while memory has 15, until
            // the next write retries.
            EXPECT_EQ(raw.Scalar("SELECT value FROM prefs WHERE key = 'gold'"), "10");
        }
        Prefs::SetInt("xp", 1);  // the lock is gone: this write catches up on the others
        EXPECT_EQ(log.Count("works again", LogLevel::Info), 1);
        EXPECT_TRUE(Prefs::IsSaved());
    }
    Prefs::Close();
    test::RawDb raw(file);
    EXPECT_EQ(raw.Scalar("SELECT value FROM prefs WHERE key = 'gold'"), "15");
    EXPECT_EQ(raw.Scalar("SELECT value FROM prefs WHERE key = 'luk'"), "1");
    // The other process's row must outlive the catch-up, which therefore may not replace the whole
    // table with this process's values.
    EXPECT_EQ(raw.Scalar("SELECT value FROM prefs WHERE key = 'other'"), "1");
}

TEST(PrefsInstance, ChangesThatCannotBeSavedAtCloseAreSaidToBeLost) {
    test::TempDir dir;
    const auto file = dir / "settings.sqlite3";
    ASSERT_TRUE(Prefs::Open(file));
    Prefs::SetInt("gold", 10);
    LogCapture log;
    LockHolder other(file);
    ASSERT_TRUE(other.Locked());
    Prefs::SetInt("gold", 20);
    Prefs::SetInt("gold", 30);  // a second failure in a row
    // The lock is still held here, so the last attempt to save fails too and 20 and 30 are both
    // lost; the reopened store below reads 10, the last value committed.
    Prefs::Close();
    EXPECT_EQ(log.Count("not saved", LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("'gold'"));
    other.Release();
    ASSERT_TRUE(Prefs::Open(file));
    EXPECT_EQ(Prefs::GetInt("gold"), 10);
    Prefs::Close();
}

TEST(DataDirectoryLock, OneProcessAtATimeHoldsADataDirectoryUntilItEnds) {
    test::TempDir dir;
    const auto data = dir / "ridgeblade";
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    std::fflush(nullptr);
    const pid_t first = ::fork();
    if (first == 0) {
        DataDirectoryLock lock;
        std::string error;
        // The lock is acquired after the fork, so it belongs to the child alone. The byte sent
        // next keeps the parent from trying before the child has its answer.
        const char c = lock.Acquire(data, error) == DataDirectoryLock::Result::Held ? 'H' : 'F';
        if (::write(ready[1], &c, 1) != 1) ::_exit(2);
        ::pause();  // holds the directory until killed
        ::_exit(0);
    }
    ::close(ready[1]);
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(c, 'H');

    DataDirectoryLock second;
    std::string error;
    EXPECT_EQ(second.Acquire(data, error), DataDirectoryLock::Result::HeldElsewhere);
    EXPECT_FALSE(second.IsHeld());
    EXPECT_NE(error.find("another instance of the game (process " + std::to_string(first) + ")"),
              std::string::npos)
        << error;

    // A holder that dies (here without any chance to clean up) leaves the directory free.
    ::kill(first, SIGKILL);
    ::waitpid(first, nullptr, 0);
    // The same object can try again after a refusal. Waiting for the killed child first ensures
    // that the process has really ended, and its hold with it.
    EXPECT_EQ(second.Acquire(data, error), DataDirectoryLock::Result::Held) << error;
    EXPECT_TRUE(second.IsHeld());
    // Held in this process too: a second lock here is refused, and free again after Release.
    DataDirectoryLock third;
    EXPECT_EQ(third.Acquire(data, error), DataDirectoryLock::Result::HeldElsewhere);
    second.Release();
    EXPECT_EQ(third.Acquire(data, error), DataDirectoryLock::Result::Held) << error;
}

TEST(DataDirectoryLock, AFolderThatCannotBeMadeIsUnavailableNotHeldElsewhere) {
    test::TempDir dir;
    // A regular file in the path makes creating the folder fail even for root, so this case needs
    // no change of user.
    test::WriteFile(dir / "blocker", "a file where a folder should be");
    DataDirectoryLock lock;
    std::string error;
    EXPECT_EQ(lock.Acquire(dir / "blocker" / "ridgeblade", error),
              DataDirectoryLock::Result::Unavailable);
    EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
}

}  // namespace
}  // namespace ridge
