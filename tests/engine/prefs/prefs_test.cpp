// The settings store's contract: typed values, defaults, wrong-type reads, persistence of every
// write at once, the file's format, and transactions.

#include "engine/prefs/prefs.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "tests/engine/prefs/prefs_test_support.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <memory>

namespace ridge {
namespace {

// Exercises the settings store through its static interface, on a real file in a temporary
// directory and, in a few tests, in memory. The fixture opens the store before each test and
// closes it afterwards, and Reopen makes later reads depend on what was saved. A second, raw
// SQLite connection sees committed rows only, which shows when a write reaches the file, while
// LogCapture counts the reports. Transactions nest: a level that ends without Commit undoes its
// own writes, and the file changes only when the outermost one commits.
class PrefsFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Prefs::Open(file_)); }
    void TearDown() override { Prefs::Close(); }
    // Closes the store and loads it from the same file, so a value read afterwards must have been
    // saved. A failed ASSERT_TRUE here leaves this helper but not the test that called it.
    void Reopen() {
        Prefs::Close();
        ASSERT_TRUE(Prefs::Open(file_));
    }

    // Must stay above file_, which is built from it: members are initialised in the order of their
    // declaration.
    test::TempDir dir_;
    std::filesystem::path file_ = dir_ / "settings.sqlite3";
};

TEST_F(PrefsFile, AbsentKeysReadAsZeroOrTheGivenDefault) {
    EXPECT_EQ(Prefs::GetInt("gold"), 0);
    EXPECT_EQ(Prefs::GetInt("gold", 20), 20);
    EXPECT_EQ(Prefs::GetFloat("xp"), 0.0f);
    EXPECT_EQ(Prefs::GetFloat("xp", 1000.0f), 1000.0f);
    EXPECT_EQ(Prefs::GetString("zbran"), "");
    EXPECT_EQ(Prefs::GetString("zbran", "mec"), "mec");
    EXPECT_FALSE(Prefs::HasKey("gold"));
    EXPECT_EQ(Prefs::TypeOf("gold"), PrefsType::None);
    EXPECT_TRUE(Prefs::Keys().empty());
}

TEST_F(PrefsFile, ValuesOfEveryTypeSurviveAReopenExactly) {
    const int ints[] = {
        0, 1, -1, 999999, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
    // The edge values are those a detour through decimal text or a narrower range would lose.
    // 16777217 is 2^24 + 1, which a float cannot hold, so the literal itself already rounds to
    // 16777216.
    const float floats[] = {0.0f,
                            -0.0f,
                            0.4f,
                            1.3f,
                            1.0f / 3.0f,
                            1e-45f /* smallest denormal */,
                            std::numeric_limits<float>::min(),
                            std::numeric_limits<float>::max(),
                            -std::numeric_limits<float>::max(),
                            16777217.0f};
    // The explicit length 10 keeps the zero byte and the text after it: 3 + 1 + 6 characters. The
    // quoted SQL must come back as plain text, which fails if values are pasted into a statement.
    const std::string strings[] = {"",
                                   "mec",
                                   "Příliš žluťoučký kůň 🐎",
                                   std::string("nul\0inside", 10),
                                   "'); DROP TABLE prefs; --",
                                   std::string(10000, 'x')};
    for (std::size_t i = 0; i < std::size(ints); ++i)
        Prefs::SetInt("i" + std::to_string(i), ints[i]);
    for (std::size_t i = 0; i < std::size(floats); ++i)
        Prefs::SetFloat("f" + std::to_string(i), floats[i]);
    for (std::size_t i = 0; i < std::size(strings); ++i)
        Prefs::SetString("s" + std::to_string(i), strings[i]);
    // Keys are arbitrary text too.
    Prefs::SetInt("", 5);
    Prefs::SetInt("key with spaces and 'quotes'", 6);
    Prefs::SetInt("ключ", 7);

    Reopen();
    for (std::size_t i = 0; i < std::size(ints); ++i)
        EXPECT_EQ(Prefs::GetInt("i" + std::to_string(i)), ints[i]);
    // Compares bits because -0.0f == 0.0f is true, so an ordinary comparison would miss a lost
    // sign.
    for (std::size_t i = 0; i < std::size(floats); ++i)
        EXPECT_EQ(std::bit_cast<std::uint32_t>(Prefs::GetFloat("f" + std::to_string(i))),
                  std::bit_cast<std::uint32_t>(floats[i]))
            << "float " << floats[i];
    for (std::size_t i = 0; i < std::size(strings); ++i)
        EXPECT_EQ(Prefs::GetString("s" + std::to_string(i)), strings[i]);
    EXPECT_EQ(Prefs::GetInt(""), 5);
    EXPECT_EQ(Prefs::GetInt("key with spaces and 'quotes'"), 6);
    EXPECT_EQ(Prefs::GetInt("ключ"), 7);
    // 6 ints, 10 floats, 6 strings and the 3 odd keys make 25. A smaller count would mean that two
    // keys had been merged, a larger one that something extra was stored.
    EXPECT_EQ(Prefs::Keys().size(), std::size(ints) + std::size(floats) + std::size(strings) + 3);
}

TEST_F(PrefsFile, WrongTypeReadReturnsTheDefaultAndLogsOncePerKey) {
    Prefs::SetFloat("xp", 1500.5f);
    Prefs::SetInt("gold", 20);
    LogCapture log;
    EXPECT_EQ(Prefs::GetInt("xp", 3), 3);
    EXPECT_EQ(Prefs::GetInt("xp"), 0);
    EXPECT_EQ(Prefs::GetString("xp", "d"), "d");
    // Three wrong reads, as two different types, still give one warning for the key.
    EXPECT_EQ(log.Count("'xp'", LogLevel::Warn), 1);
    EXPECT_TRUE(log.Contains("holds a float (1500.5) but was read as an int"));
    EXPECT_EQ(Prefs::GetFloat("gold", -1.0f), -1.0f);
    EXPECT_EQ(log.Count("'gold'", LogLevel::Warn), 1);
    // The right type still reads normally.
    EXPECT_EQ(Prefs::GetFloat("xp"), 1500.5f);
}

// A key has one value and one type at a time. The reopen shows that the int row was replaced in
// the file as well, not left beside the string.
TEST_F(PrefsFile, AWriteReplacesTheTypeOfAKey) {
    Prefs::SetInt("k", 1);
    Prefs::SetString("k", "one");
    EXPECT_EQ(Prefs::TypeOf("k"), PrefsType::String);
    Reopen();
    EXPECT_EQ(Prefs::TypeOf("k"), PrefsType::String);
    EXPECT_EQ(Prefs::GetString("k"), "one");
}

TEST_F(PrefsFile, NonFiniteFloatsAreRefusedAndTheKeyKeepsItsValue) {
    Prefs::SetFloat("Music", 0.4f);
    for (const float bad :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
          -std::numeric_limits<float>::infinity()}) {
        // A new capture for each bad value, so the count of 1 below holds for every refusal and
        // not just the first.
        LogCapture log;
        Prefs::SetFloat("Music", bad);
        EXPECT_EQ(log.Count("SetFloat('Music'", LogLevel::Error), 1);
        EXPECT_EQ(Prefs::GetFloat("Music"), 0.4f);
    }
    // A refused write to a key that never existed must not create it with some default.
    Prefs::SetFloat("fresh", std::numeric_limits<float>::quiet_NaN());
    EXPECT_FALSE(Prefs::HasKey("fresh"));
}

TEST_F(PrefsFile, DeletionsReachTheFile) {
    Prefs::SetInt("a", 1);
    Prefs::SetFloat("b", 2.0f);
    Prefs::SetString("c", "3");
    Prefs::DeleteKey("b");
    // Deleting an absent key is allowed and changes nothing.
    Prefs::DeleteKey("never-there");
    Reopen();
    // Keys come back sorted, so the expected list can be written in a fixed order.
    EXPECT_EQ(Prefs::Keys(), (std::vector<std::string>{"a", "c"}));
    Prefs::DeleteAll();
    EXPECT_TRUE(Prefs::Keys().empty());
    Reopen();
    EXPECT_TRUE(Prefs::Keys().empty());
    Prefs::SetInt("after", 1);  // the store works after a delete-all
    Reopen();
    EXPECT_EQ(Prefs::GetInt("after"), 1);
}

TEST_F(PrefsFile, EveryWriteIsInTheFileBeforeTheCallReturns) {
    // Opened before the writes and kept open, so each query shows the file as it stands right
    // after the call, with no Close in between to flush anything.
    test::RawDb other(file_);  // another connection: sees only what was committed
    Prefs::SetInt("gold", 25);
    EXPECT_EQ(other.Scalar("SELECT value FROM prefs WHERE key = 'gold'"), "25");
    Prefs::DeleteKey("gold");
    EXPECT_EQ(other.Scalar("SELECT count(*) FROM prefs WHERE key = 'gold'"), "0");
}

TEST_F(PrefsFile, TheFileIsAPlainTypedTableInWalMode) {
    Prefs::SetInt("gold", 20);
    Prefs::SetFloat("Music", 0.4f);
    Prefs::SetString("zbran", "mec");
    test::RawDb raw(file_);
    EXPECT_EQ(raw.Scalar("PRAGMA journal_mode"), "wal");
    // SQLite compares text by bytes by default, so "Music" with its capital letter sorts before
    // "gold". The type column holds 1 for an int, 2 for a float and 3 for a string.
    auto rows = raw.Query("SELECT key, type, typeof(value), value FROM prefs ORDER BY key");
    ASSERT_EQ(rows.size(), 3u);
    rows[0].pop_back();  // SQLite prints the value rounded, e.g. "0.400000005960464"
    EXPECT_EQ(rows[0], (std::vector<std::string>{"Music", "2", "real"}));
    // Stored as the float's exact value, so it reads back as the same float.
    EXPECT_EQ(
        raw.Scalar("SELECT value = 0.4000000059604644775390625 FROM prefs WHERE key = 'Music'"),
        "1");
    EXPECT_EQ(rows[1], (std::vector<std::string>{"gold", "1", "integer", "20"}));
    EXPECT_EQ(rows[2], (std::vector<std::string>{"zbran", "3", "text", "mec"}));
}

TEST_F(PrefsFile, HandEditedRowsThatDoNotFitTheirTypeReadAsAbsent) {
    // The store reads the rows when it opens, so it is closed while they are edited and opened
    // again below.
    Prefs::Close();
    {
        test::RawDb raw(file_);
        // 1099511627776 is 2^40, too large for a 32-bit int, and 1e300 is beyond the largest
        // float, about 3.4e38. The last two rows are the acceptable ones: a whole number under the
        // float code is still a valid float.
        raw.Exec(
            "INSERT INTO prefs VALUES ('textInt', 1, 'abc'), ('hugeInt', 1, 1099511627776), "
            "('realInt', 1, 2.5), ('textFloat', 2, 'x'), ('hugeFloat', 2, 1e300), "
            "('blobString', 3, x'00ff'), ('unknownType', 9, 1), "
            "('intAsFloat', 2, 3), ('good', 1, 7)");
    }
    LogCapture log;
    ASSERT_TRUE(Prefs::Open(file_));
    // Nine rows went in and two fit their type, which leaves seven warnings, one per bad row.
    EXPECT_EQ(log.Count("ignoring the stored setting", LogLevel::Warn), 7);
    EXPECT_TRUE(log.Contains("'unknownType': unknown type code 9"));
    EXPECT_EQ(Prefs::Keys(), (std::vector<std::string>{"good", "intAsFloat"}));
    EXPECT_EQ(Prefs::GetFloat("intAsFloat"), 3.0f);
    // Writing such a key replaces the bad row.
    Prefs::SetInt("textInt", 4);
    Reopen();
    EXPECT_EQ(Prefs::GetInt("textInt"), 4);
}

TEST(PrefsPaths, DefaultFileIsInTheDataDirectory) {
    test::TempDir dir;
    // Has to come before DefaultPath and OpenDefault, which derive the file's place from this
    // directory.
    paths::SetDataDirectory(dir / "data");
    EXPECT_EQ(Prefs::DefaultPath(), dir / "data" / "settings.sqlite3");
    EXPECT_TRUE(Prefs::OpenDefault());
    Prefs::SetInt("gold", 1);
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "data" / "settings.sqlite3"));
    EXPECT_EQ(Prefs::FilePath(), dir / "data" / "settings.sqlite3");
    Prefs::Close();
    // The data directory is shared by the whole process, so it is reset here; otherwise later
    // tests would inherit a path inside this temporary folder.
    paths::SetDataDirectory({});
}

TEST(PrefsMemory, InMemoryStoreWorksAndTouchesNoFile) {
    Prefs::OpenInMemory();
    EXPECT_FALSE(Prefs::IsPersistent());
    EXPECT_TRUE(Prefs::FilePath().empty());
    Prefs::SetInt("gold", 3);
    EXPECT_EQ(Prefs::GetInt("gold"), 3);
    Prefs::OpenInMemory();  // a new store starts empty
    EXPECT_FALSE(Prefs::HasKey("gold"));
    Prefs::Close();
}

TEST(PrefsMemory, WritesBeforeOpeningLiveInMemoryAndAreReported) {
    // This test does not use the fixture, so it closes whatever store may be open to be sure of
    // starting without one.
    Prefs::Close();
    LogCapture log;
    Prefs::SetInt("early", 1);
    Prefs::SetInt("early2", 2);
    EXPECT_EQ(Prefs::GetInt("early"), 1);
    // Two early writes give one warning, so a game that writes often before opening does not flood
    // the log.
    EXPECT_EQ(log.Count("before the settings store was opened", LogLevel::Warn), 1);
    Prefs::Close();
}

// ---- transactions

TEST_F(PrefsFile, TransactionWritesReachTheFileTogetherAtCommit) {
    test::RawDb other(file_);
    Prefs::SetInt("gold", 100);
    Prefs::Transaction purchase;
    Prefs::SetInt("gold", 40);
    Prefs::SetString("bowsPole", "AQEAAAA=");
    Prefs::SetInt("luk", 3);
    // Visible to the game at once...
    EXPECT_EQ(Prefs::GetInt("gold"), 40);
    // ...but not in the file until the commit.
    EXPECT_EQ(other.Scalar("SELECT value FROM prefs WHERE key = 'gold'"), "100");
    // Still the single "gold" row: the two keys first written inside the transaction have no rows
    // yet.
    EXPECT_EQ(other.Scalar("SELECT count(*) FROM prefs"), "1");
    EXPECT_TRUE(purchase.Commit());
    EXPECT_EQ(other.Scalar("SELECT value FROM prefs WHERE key = 'gold'"), "40");
    EXPECT_EQ(other.Scalar("SELECT count(*) FROM prefs"), "3");
}

TEST_F(PrefsFile, AbandonedTransactionIsUndoneInMemoryAndNeverReachesTheFile) {
    Prefs::SetInt("gold", 100);
    Prefs::SetInt("arrows", 5);
    LogCapture log;
    {
        Prefs::Transaction t;
        Prefs::SetInt("gold", 40);
        Prefs::DeleteKey("arrows");
        Prefs::SetInt("new", 1);
        Prefs::SetFloat("gold", 2.0f);  // a second write to the same key, of another type
    }
    EXPECT_EQ(log.Count("without Commit()", LogLevel::Warn), 1);
    // The undo has to go back past both writes to the value before the transaction, the int 100,
    // and not to the 40 that the second write replaced.
    EXPECT_EQ(Prefs::TypeOf("gold"), PrefsType::Int);
    EXPECT_EQ(Prefs::GetInt("gold"), 100);
    EXPECT_EQ(Prefs::GetInt("arrows"), 5);
    EXPECT_FALSE(Prefs::HasKey("new"));
    Reopen();
    EXPECT_EQ(Prefs::Keys(), (std::vector<std::string>{"arrows", "gold"}));
    EXPECT_EQ(Prefs::GetInt("gold"), 100);
}

TEST_F(PrefsFile, ExceptionUndoesTheTransactionWithoutAWarning) {
    Prefs::SetInt("gold", 100);
    LogCapture log;
    try {
        Prefs::Transaction t;
        Prefs::SetInt("gold", 0);
        // Stack unwinding destroys the transaction before the handler runs. It is undone like an
        // abandoned one, but the missing Commit is no mistake here, so nothing is logged.
        throw std::runtime_error("purchase failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(Prefs::GetInt("gold"), 100);
    EXPECT_EQ(log.Count("without Commit()"), 0);
}

TEST_F(PrefsFile, NestedTransactionsCommitThroughTheOutermost) {
    // Watches from outside that nothing is written until the outermost Commit.
    test::RawDb other(file_);
    {
        Prefs::Transaction outer;
        Prefs::SetInt("a", 1);
        {
            Prefs::Transaction inner;
            Prefs::SetInt("b", 2);
            EXPECT_TRUE(inner.Commit());
        }
        EXPECT_EQ(other.Scalar("SELECT count(*) FROM prefs"), "0");  // inner commit is not final
        {
            Prefs::Transaction abandoned;
            Prefs::SetInt("c", 3);
            // Overwrites a value that the outer level set and has not committed. Undoing this
            // level must bring back the outer level's 1, not remove the key.
            Prefs::SetInt("a", 99);
        }
        EXPECT_EQ(Prefs::GetInt("a"), 1);  // only the abandoned level is undone
        EXPECT_TRUE(Prefs::HasKey("b"));
        EXPECT_FALSE(Prefs::HasKey("c"));
        EXPECT_TRUE(outer.Commit());
    }
    Reopen();
    EXPECT_EQ(Prefs::Keys(), (std::vector<std::string>{"a", "b"}));
}

// An inner Commit only hands its writes to the level around it. When the outer level is abandoned
// they go too: "a" returns from 2 to 1, and "b", which did not exist before, disappears.
TEST_F(PrefsFile, AbandonedOuterTransactionUndoesCommittedInnerOnes) {
    Prefs::SetInt("a", 1);
    {
        Prefs::Transaction outer;
        {
            Prefs::Transaction inner;
            Prefs::SetInt("a", 2);
            Prefs::SetInt("b", 2);
            inner.Commit();
        }
    }
    EXPECT_EQ(Prefs::GetInt("a"), 1);
    EXPECT_FALSE(Prefs::HasKey("b"));
    Reopen();
    EXPECT_EQ(Prefs::Keys(), (std::vector<std::string>{"a"}));
}

TEST_F(PrefsFile, DeleteAllInATransactionIsUndoneOrCommittedWhole) {
    Prefs::SetInt("a", 1);
    Prefs::SetString("b", "x");
    {
        Prefs::Transaction t;
        // The undo must restore every key that this removes, with its type and value, and also
        // drop the "c" written after it.
        Prefs::DeleteAll();
        Prefs::SetInt("c", 3);
    }
    EXPECT_EQ(Prefs::Keys(), (std::vector<std::string>{"a", "b"}));
    Reopen();
    EXPECT_EQ(Prefs::Keys(), (std::vector<std::string>{"a", "b"}));
    {
        Prefs::Transaction t;
        // The order of the writes counts within one commit: "a" is set before DeleteAll and is
        // lost with the rest, while "c" is set after it and is the only key left.
        Prefs::SetInt("a", 5);
        Prefs::DeleteAll();
        Prefs::SetInt("c", 3);
        EXPECT_TRUE(t.Commit());
    }
    Reopen();
    EXPECT_EQ(Prefs::Keys(), (std::vector<std::string>{"c"}));
}

TEST_F(PrefsFile, MisusedTransactionsAreReportedAndHarmless) {
    {
        LogCapture log;
        Prefs::Transaction t;
        Prefs::SetInt("a", 1);
        EXPECT_TRUE(t.Commit());
        // A second Commit returns false and logs an error, but what the first one saved stays, as
        // the final list of keys shows.
        EXPECT_FALSE(t.Commit());
        EXPECT_EQ(log.Count("already ended", LogLevel::Error), 1);
    }
    // A transaction still open when the store closes is undone; committing it later does nothing
    // to the next store.
    auto late = std::make_unique<Prefs::Transaction>();
    Prefs::SetInt("b", 2);
    {
        LogCapture log;
        // Closes the store under a transaction that is still alive. The heap object lets it
        // outlive the store, which a scoped one could not do as plainly.
        Prefs::Close();
        EXPECT_EQ(log.Count("transaction(s) open", LogLevel::Error), 1);
    }
    ASSERT_TRUE(Prefs::Open(file_));
    EXPECT_FALSE(Prefs::HasKey("b"));
    // Opened on the new store so that the stale transaction has something it could wrongly commit
    // or undo.
    Prefs::Transaction current;
    Prefs::SetInt("c", 3);
    {
        LogCapture log;
        EXPECT_FALSE(late->Commit());
        // Destroying the stale object must leave the current transaction alone too, and must not
        // add a second report to the one its Commit already gave.
        late.reset();
        EXPECT_EQ(log.Count("came too late", LogLevel::Error), 1);
    }
    EXPECT_TRUE(current.Commit());
    Reopen();
    // "a" comes from the first block and "c" from the current transaction. "b" was undone when the
    // store closed and must not return through the late Commit.
    EXPECT_EQ(Prefs::Keys(), (std::vector<std::string>{"a", "c"}));
}

}  // namespace
}  // namespace ridge
