// A damaged settings file is moved aside under a dated name, kept byte for byte, and the game
// starts on a fresh store.

#include "engine/core/log.h"
#include "engine/prefs/move_aside.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/sqlite/sqlite_store.h"
#include "tests/engine/prefs/prefs_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <regex>

namespace ridge {
namespace {

// Sorted by name, because a directory is listed in no fixed order. A file thus comes before its
// own "-shm" and "-wal" companions, and the tests index the result on that basis.
std::vector<std::filesystem::path> AsideFiles(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos)
            found.push_back(entry.path());
    std::sort(found.begin(), found.end());
    return found;
}

/// A real settings file with enough rows to span several pages.
void WriteValidStore(const std::filesystem::path& file) {
    // An ASSERT leaves this helper but not the test that called it, so the caller goes on after a
    // failure here.
    ASSERT_TRUE(Prefs::Open(file));
    Prefs::Transaction t;
    // The values alone take 400 x 40 = 16000 bytes, more than the three blocks of 4096 that the
    // scrambled case requires. One transaction makes them a single commit.
    for (int i = 0; i < 400; ++i)
        Prefs::SetString("key" + std::to_string(i), std::string(40, 'v'));
    t.Commit();
    // The store must be closed before a caller reads or rewrites the bytes of its file.
    Prefs::Close();
}

// The function builds the damaged file at a path where nothing exists yet, either from scratch or
// by spoiling a valid store.
struct Damage {
    const char* name;
    std::function<void(const std::filesystem::path&)> apply;
};

TEST(PrefsCorrupt, DamagedFileIsMovedAsideAndTheStoreStartsFresh) {
    const Damage damages[] = {
        {"text garbage",
         [](const auto& f) {
             std::string text;
             for (int i = 0; i < 100; ++i)
                 text += "this is not a settings file\n";
             test::WriteFile(f, text);
         }},
        {"zeros", [](const auto& f) { test::WriteFile(f, std::string(8192, '\0')); }},
        {"truncated store",
         [](const auto& f) {
             WriteValidStore(f);
             const std::string bytes = test::ReadFile(f);
             // The start of the file stays valid, so the damage shows in the missing second half
             // and not in the header.
             test::WriteFile(f, bytes.substr(0, bytes.size() / 2));
         }},
        {"scrambled page",
         [](const auto& f) {
             WriteValidStore(f);
             std::string bytes = test::ReadFile(f);
             // Makes sure the block spoiled below lies inside the file and is not its last one.
             ASSERT_GT(bytes.size(), 3u * 4096u);
             // Bytes 4096 to 8191 are overwritten while the first block with the SQLite header
             // stays intact, so looking at the header alone would not find this damage.
             for (std::size_t i = 4096; i < 2 * 4096; ++i)
                 bytes[i] = static_cast<char>(0xa5);
             test::WriteFile(f, bytes);
         }},
        {"our table with a planted trigger",
         [](const auto& f) {
             // The table and its rows are what the store expects. The extra table and trigger are
             // the sole reason to reject the file, since the trigger would run on the store's own
             // inserts.
             WriteValidStore(f);
             test::RawDb raw(f);
             raw.Exec(
                 "CREATE TABLE stolen (key, value); CREATE TRIGGER copy AFTER INSERT ON prefs "
                 "BEGIN INSERT INTO stolen VALUES (new.key, new.value); END");
         }},
        {"another program's database",
         [](const auto& f) {
             // A sound SQLite database without a table named prefs: being readable is not enough
             // to be accepted.
             test::RawDb raw(f);
             raw.Exec(
                 "CREATE TABLE users (name TEXT, password TEXT); CREATE INDEX by_name ON "
                 "users (name); CREATE VIEW names AS SELECT name FROM users; INSERT INTO users "
                 "VALUES ('a', 'b')");
         }},
        {"someone else's table",
         [](const auto& f) {
             // The table has the expected name but other columns, so the name alone must not
             // decide either.
             test::RawDb raw(f);
             raw.Exec(
                 "CREATE TABLE prefs (name TEXT, score REAL); INSERT INTO prefs VALUES ('a', 1)");
         }},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        // A new folder for each case, so that exactly one moved file can be expected below.
        test::TempDir dir;
        const auto file = dir / "settings.sqlite3";
        damage.apply(file);
        // Read before the store is opened, because afterwards this path holds the fresh file.
        const std::string damagedBytes = test::ReadFile(file);

        LogCapture log;
        // Opening succeeds despite the damage. The player learns of it through the log, where each
        // of the three messages appears once.
        EXPECT_TRUE(Prefs::Open(file));
        EXPECT_EQ(log.Count("is damaged", LogLevel::Error), 1);
        EXPECT_EQ(log.Count("moved aside as", LogLevel::Error), 1);
        EXPECT_EQ(log.Count("starts with fresh settings", LogLevel::Error), 1);
        EXPECT_TRUE(Prefs::Keys().empty());

        const auto aside = AsideFiles(dir.Path());
        ASSERT_EQ(aside.size(), 1u);
        // Eight digits of date and six of time, with no counter at the end, since no earlier copy
        // has taken the name.
        EXPECT_TRUE(std::regex_match(aside[0].filename().string(),
                                     std::regex(R"(settings\.sqlite3\.corrupt-\d{8}-\d{6})")))
            << aside[0];
        // The comparison is wrapped in EXPECT_TRUE so that a failure does not print the binary
        // contents of both files.
        EXPECT_TRUE(test::ReadFile(aside[0]) == damagedBytes) << "the moved file was changed";
        EXPECT_TRUE(log.Contains(aside[0].string()));

        // The fresh store is a working file.
        Prefs::SetInt("gold", 20);
        // Closing and opening again makes the value come from the file and not from memory.
        Prefs::Close();
        ASSERT_TRUE(Prefs::Open(file));
        EXPECT_EQ(Prefs::GetInt("gold"), 20);
        Prefs::Close();
    }
}

TEST(PrefsCorrupt, EmptyFileIsAFreshStoreNotDamage) {
    test::TempDir dir;
    const auto file = dir / "settings.sqlite3";
    // SQLite itself treats a file of zero length as a new database, so there is nothing to save
    // and no copy is made.
    test::WriteFile(file, "");
    LogCapture log;
    EXPECT_TRUE(Prefs::Open(file));
    EXPECT_EQ(log.Count("damaged"), 0);
    EXPECT_TRUE(AsideFiles(dir.Path()).empty());
    Prefs::Close();
}

TEST(PrefsCorrupt, RepeatedDamageNeverOverwritesAnEarlierCopy) {
    test::TempDir dir;
    const auto file = dir / "settings.sqlite3";
    const std::string first(5000, '1'), second(5000, '2'), third(5000, '3');
    // The three rounds usually fall within the same second, so the dated names would be equal. A
    // counter has to keep them apart.
    for (const std::string* garbage : {&first, &second, &third}) {
        test::WriteFile(file, *garbage);
        ASSERT_TRUE(Prefs::Open(file));
        Prefs::Close();
    }
    const auto aside = AsideFiles(dir.Path());
    ASSERT_EQ(aside.size(), 3u);
    std::vector<std::string> contents;
    for (const auto& p : aside)
        contents.push_back(test::ReadFile(p));
    // Sorting the contents makes the comparison independent of which copy received which name. The
    // three texts differ in their digit, so a lost one would be noticed.
    std::sort(contents.begin(), contents.end());
    EXPECT_TRUE(contents == (std::vector<std::string>{first, second, third}))
        << "an earlier copy was overwritten";
}

TEST(PrefsCorrupt, JournalOfADamagedFileMovesWithIt) {
    test::TempDir dir;
    const auto file = dir / "settings.sqlite3";
    test::WriteFile(file, std::string(4096, 'g'));
    test::WriteFile(dir / "settings.sqlite3-wal", "old journal");
    test::WriteFile(dir / "settings.sqlite3-shm", "old index");
    // The old journal files must be gone from this name before the fresh store is used, or SQLite
    // could take them for its own.
    ASSERT_TRUE(Prefs::Open(file));
    Prefs::SetInt("gold", 1);
    Prefs::Close();

    // The journal may hold the last good commits: it is kept as it was, beside the file.
    const auto aside = AsideFiles(dir.Path());
    ASSERT_EQ(aside.size(), 3u);
    // The companions keep the full name of the moved file in front of their suffix, so SQLite
    // would still find them if the copy were opened.
    EXPECT_EQ(aside[1].string(), aside[0].string() + "-shm");
    EXPECT_EQ(aside[2].string(), aside[0].string() + "-wal");
    EXPECT_EQ(test::ReadFile(aside[2]), "old journal");
    // The new store was written after the move and must still hold its value, unaffected by the
    // old journal.
    ASSERT_TRUE(Prefs::Open(file));
    EXPECT_EQ(Prefs::GetInt("gold"), 1);
    Prefs::Close();
}

TEST(PrefsCorrupt, AForeignJournalIsMovedAsideWithTheFileBeforeItIsUsed) {
    test::TempDir dir;
    const auto file = dir / "settings.sqlite3";
    ASSERT_TRUE(Prefs::Open(file));
    Prefs::SetInt("gold", 7);
    Prefs::Close();
    // Kept from before the foreign journal arrives, to show later that nothing from it was written
    // into this file.
    const std::string ours = test::ReadFile(file);
    // Another program's database with its last commits still in its -wal, copied beside ours.
    {
        const auto other = dir / "other.db";
        // The connection stays open until the copy is made. Closing the last connection normally
        // writes the journal back into the database and deletes it.
        test::RawDb raw(other);
        raw.Exec(
            "PRAGMA journal_mode = WAL; CREATE TABLE users (name TEXT); INSERT INTO users "
            "VALUES ('mallory')");
        std::filesystem::copy_file(other.string() + "-wal", file.string() + "-wal");
    }
    // Read before opening, because opening moves the journal away from this name.
    const std::string foreignJournal = test::ReadFile(file.string() + "-wal");

    LogCapture log;
    ASSERT_TRUE(Prefs::Open(file));
    EXPECT_EQ(log.Count("is not a settings store", LogLevel::Error), 1);
    EXPECT_EQ(log.Count("moved aside as", LogLevel::Error), 1);
    // The value 7 for "gold" is not carried over: our sound file is moved aside along with the
    // journal that does not belong to it.
    EXPECT_TRUE(Prefs::Keys().empty());
    Prefs::SetInt("gold", 1);
    Prefs::Close();

    const auto aside = AsideFiles(dir.Path());
    ASSERT_EQ(aside.size(), 3u);  // the file, its -shm and the foreign -wal, as they were
    // Replaying the journal would have written the other program's pages into this file, so equal
    // bytes prove that it was not applied.
    EXPECT_TRUE(test::ReadFile(aside[0]) == ours) << "the foreign journal was replayed";
    EXPECT_TRUE(test::ReadFile(aside[2]) == foreignJournal);
    test::RawDb fresh(file);
    // The schema names are joined into one string, so a "users" table from the journal would
    // appear beside "prefs".
    EXPECT_EQ(fresh.Scalar("SELECT group_concat(name) FROM sqlite_schema"), "prefs");
}

TEST(PrefsCorrupt, TheStoreReadsItsFileDefensively) {
    test::TempDir dir;
    prefs_sqlite::SqliteStore store;
    ASSERT_EQ(store.Open((dir / "settings.sqlite3").string(), false).status,
              prefs_sqlite::OpenStatus::Ok);
    // The mode must be on as soon as Open returns, with no further call by the user of the store.
    EXPECT_TRUE(store.IsDefensive());
}

TEST(PrefsCorrupt, AsideNameCarriesTheLocalDateAndTime) {
    const char* savedTz = std::getenv("TZ");
    // Copied because the pointer from getenv may no longer be valid after setenv. Whether the
    // variable existed is remembered by the pointer being null or not.
    const std::string restore = savedTz ? savedTz : "";
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    // 2024-03-09 07:05:03 UTC
    const std::time_t when = 1709967903;
    // Attempt 1 adds no counter, while a higher number such as 3 is appended as "-3". The zone is
    // set to UTC so that local time gives the expected digits on any machine.
    EXPECT_EQ(prefs_detail::AsideName("d/settings.sqlite3", when, 1).string(),
              "d/settings.sqlite3.corrupt-20240309-070503");
    EXPECT_EQ(prefs_detail::AsideName("d/settings.sqlite3", when, 3).string(),
              "d/settings.sqlite3.corrupt-20240309-070503-3");
    // An unset variable is removed again and not left as an empty text. The zone belongs to the
    // whole process, so later tests would otherwise run in UTC.
    if (savedTz)
        ::setenv("TZ", restore.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

}  // namespace
}  // namespace ridge
