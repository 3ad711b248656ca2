// Saved progress as the game moves it: first run, later starts, reset, the level-end save and
// the level-up signal.

#include "game/flow/progress.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "game/flow/saved_keys.h"
#include "tests/engine/prefs/prefs_test_support.h"
#include "tests/game/flow/fresh_install.h"

#include <gtest/gtest.h>

#include <limits>

namespace ridge {
namespace {

// Checks saved progress against a real SQLite file in a temporary directory. Each test starts with
// an open store, calls the flow functions and compares what the store then holds; Restart closes
// and reopens the file to show that values really reached it. Some tests also open a second
// connection to the same file, which sees only committed rows and so reveals when a group of
// writes becomes visible. The level-end and level-up tests run tables of cases, each row giving
// the stored state, the input and the expected result.
class SavedProgress : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Prefs::Open(file_)); }
    // Runs before the fixture's members are destroyed, so the store is closed while its directory
    // object still exists.
    void TearDown() override { Prefs::Close(); }
    // A failed reopen ends only this helper, because ASSERT returns from the function it stands
    // in; the calling test goes on.
    void Restart() {
        Prefs::Close();
        ASSERT_TRUE(Prefs::Open(file_));
    }

    // Must stay declared before file_, whose initializer uses it: members are initialized in order
    // of declaration.
    test::TempDir dir_;
    std::filesystem::path file_ = dir_ / "settings.sqlite3";
};

TEST_F(SavedProgress, FirstMainMenuStartSeedsEveryKey) {
    // Proves that the callback ran; otherwise the checks inside it could be skipped unnoticed.
    bool slidersFilled = false;
    flow::MainMenuStart([&] {
        // The sliders read seeded options; "napoveda" is reset only after them.
        EXPECT_EQ(Prefs::GetFloat("Music"), 0.4f);
        // The default of -1 differs from the seeded 0, so a missing key cannot pass as a seeded
        // one.
        EXPECT_EQ(Prefs::GetInt("ingame", -1), 0);
        EXPECT_FALSE(Prefs::HasKey("napoveda"));
        slidersFilled = true;
    });
    EXPECT_TRUE(slidersFilled);
    test::ExpectStoreHolds(test::FreshInstall());
    Restart();  // and all of it is in the file
    test::ExpectStoreHolds(test::FreshInstall());
}

TEST_F(SavedProgress, LaterStartsKeepProgressAndResetOnlyTheMenuCounters) {
    flow::MainMenuStart();
    auto expected = test::FreshInstall();
    // Covers each stored type: whole number, float, text and array. "ingame" and "napoveda" get
    // non-zero values so that their reset at the next start can be seen.
    const std::pair<const char*, test::SeedValue> progress[] = {
        {"gold", 345},   {"xp", 2612.5f},
        {"7", 3},        {"cas7", 95},
        {"maxlevel", 8}, {"zbran", std::string("sekera")},
        {"Music", 0.1f}, {"bowsPole", test::Owned(17, {0, 3})},
        {"ingame", 1},   {"napoveda", 2},
    };
    // Each value holds exactly one of the four types, so just one of these branches writes it,
    // with the type the later comparison expects.
    for (const auto& [key, value] : progress) {
        if (const int* i = std::get_if<int>(&value)) Prefs::SetInt(key, *i);
        if (const float* f = std::get_if<float>(&value)) Prefs::SetFloat(key, *f);
        if (const auto* s = std::get_if<std::string>(&value)) Prefs::SetString(key, *s);
        if (const auto* a = std::get_if<std::vector<std::int32_t>>(&value))
            PrefsArray::SetIntArray(key, *a);
        for (auto& e : expected)
            if (e.key == key) e.value = value;
    }
    // Runs after the progress values were copied in, so it replaces the 1 and the 2 just entered
    // for the two menu counters.
    for (auto& e : expected)
        if (e.key == "ingame" || e.key == "napoveda") e.value = 0;

    Restart();
    // The seeding reports false when an earlier run has already been seeded, and the comparison
    // below shows that it overwrote nothing.
    EXPECT_FALSE(flow::SeedFirstRun());
    flow::MainMenuStart();
    test::ExpectStoreHolds(expected);
}

TEST_F(SavedProgress, ResetThenStartIsExactlyAFreshInstall) {
    flow::MainMenuStart();
    Prefs::SetInt("gold", 999);
    Prefs::SetInt("TutorialNoob", 1);  // a key the seeding never writes
    Prefs::SetInt("vypnout2", 1);
    flow::ResetProgress();
    // The reset only empties the store; the defaults come back with the next main menu start.
    EXPECT_TRUE(Prefs::Keys().empty());
    flow::MainMenuStart();
    test::ExpectStoreHolds(test::FreshInstall());
    Restart();
    test::ExpectStoreHolds(test::FreshInstall());
}

TEST_F(SavedProgress, DamagedFileIsReplacedByAFreshInstall) {
    // SetUp has already opened this file, so it is closed before its content is overwritten.
    Prefs::Close();
    // A run of '#' lacks the header that every SQLite database begins with, so it cannot be read
    // as one.
    test::WriteFile(file_, std::string(6000, '#'));
    // Starts capturing before the open, which is when the message is logged.
    LogCapture log;
    ASSERT_TRUE(Prefs::Open(file_));
    EXPECT_EQ(log.Count("moved aside", LogLevel::Error), 1);
    flow::MainMenuStart();
    test::ExpectStoreHolds(test::FreshInstall());
}

TEST_F(SavedProgress, SeedingIsOneCommit) {
    test::RawDb other(file_);
    const auto walFrames = [&] {
        // Every commit appends the pages it changed to the journal: (24-byte header + page) each.
        const auto size = std::filesystem::file_size(file_.string() + "-wal");
        const auto page = std::stoul(other.Scalar("PRAGMA page_size"));
        // The journal opens with a 32-byte header. Without the check an empty file would make the
        // unsigned subtraction wrap to a huge number. With 4096-byte pages, 8272 bytes give (8272
        // - 32) / 4120 = 2 frames.
        return size <= 32 ? 0 : (size - 32) / (24 + page);
    };
    // Opening the store may already have left frames in the journal, so only the growth from here
    // is judged.
    const auto before = walFrames();
    EXPECT_TRUE(flow::SeedFirstRun());
    // ~200 keys written one commit each would append at least one page per key.
    EXPECT_LE(walFrames() - before, 12u);
    // SeedFirstRun alone does not write "ingame" and "napoveda"; the main menu start adds them.
    EXPECT_EQ(other.Scalar("SELECT count(*) FROM prefs"),
              std::to_string(test::FreshInstall().size() - 2));  // all but the menu counters
}

TEST_F(SavedProgress, SeedingJoinsAnOuterTransaction) {
    test::RawDb other(file_);
    {
        // Leaves its block without Commit, which rolls back everything written inside it. The
        // seeding must not commit on its own, so the second connection still counts 0 rows.
        Prefs::Transaction outer;
        EXPECT_TRUE(flow::SeedFirstRun());
        EXPECT_EQ(other.Scalar("SELECT count(*) FROM prefs"), "0");
    }
    // Abandoned: no marker left behind, so the next start seeds again.
    EXPECT_TRUE(Prefs::Keys().empty());
    EXPECT_TRUE(flow::SeedFirstRun());
}

// ---- level-end save

struct LevelEndCase {
    const char* what;
    int storedStars, storedTime, storedMaxlevel;
    int level, stars, seconds;
    flow::MaxLevelRule rule;
    int expectStars, expectTime, expectMaxlevel;
    // Needed beside the expected values, because a rewrite with an equal value cannot be told from
    // no write by looking at the store.
    bool wroteStars, wroteTime, wroteMaxlevel;
};

TEST_F(SavedProgress, LevelEndSavesBetterResultsOnly) {
    using R = flow::MaxLevelRule;
    // Stars and time are judged separately: a result is written when it is at least as good as the
    // stored one, so 2 stars in 95 s against 3 in 120 s keeps the 3 and saves the 95. Advance
    // raises maxlevel to level + 1 if that is higher: after level 5 a stored 3 becomes 6 and a 7
    // stays.
    const LevelEndCase cases[] = {
        {"more stars, faster", 2, 120, 1, 5, 3, 95, R::Keep, 3, 95, 1, true, true, false},
        {"fewer stars, faster", 3, 120, 1, 5, 2, 95, R::Keep, 3, 95, 1, false, true, false},
        {"equal stars and time are written again", 2, 100, 1, 5, 2, 100, R::Keep, 2, 100, 1, true,
         true, false},
        {"slower", 1, 80, 1, 5, 3, 95, R::Keep, 3, 80, 1, true, false, false},
        {"first completion", 0, 999999, 1, 5, 1, 500, R::Keep, 1, 500, 1, true, true, false},
        {"a run of 999999 s on a new level", 0, 999999, 1, 5, 0, 999999, R::Keep, 0, 999999, 1,
         true, true, false},
        {"a run slower than never-completed", 0, 999999, 1, 5, 0, 1000000, R::Keep, 0, 999999, 1,
         true, false, false},
        {"advance at the frontier", 0, 999999, 5, 5, 3, 60, R::Advance, 3, 60, 6, true, true, true},
        {"advance past the frontier", 0, 999999, 3, 5, 3, 60, R::Advance, 3, 60, 6, true, true,
         true},
        {"maxlevel is never lowered", 0, 999999, 7, 5, 3, 60, R::Advance, 3, 60, 7, true, true,
         false},
        {"modular level end leaves maxlevel", 0, 999999, 5, 5, 3, 60, R::Keep, 3, 60, 5, true, true,
         false},
    };
    for (const LevelEndCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case left, so that the store holds just the five keys set here
        // and the final count can catch a stray one.
        Prefs::DeleteAll();
        Prefs::SetInt("5", c.storedStars);
        Prefs::SetInt("cas5", c.storedTime);
        Prefs::SetInt("maxlevel", c.storedMaxlevel);
        Prefs::SetInt("6", 0);
        Prefs::SetInt("cas6", 999999);
        const auto saved = flow::SaveLevelEnd(c.level, c.stars, c.seconds, c.rule);
        Restart();  // judged by what reached the file
        EXPECT_EQ(Prefs::GetInt("5"), c.expectStars);
        EXPECT_EQ(Prefs::GetInt("cas5"), c.expectTime);
        EXPECT_EQ(Prefs::GetInt("maxlevel"), c.expectMaxlevel);
        EXPECT_EQ(saved.stars, c.wroteStars);
        EXPECT_EQ(saved.time, c.wroteTime);
        EXPECT_EQ(saved.maxlevel, c.wroteMaxlevel);
        // Other levels are untouched.
        EXPECT_EQ(Prefs::GetInt("6"), 0);
        EXPECT_EQ(Prefs::GetInt("cas6"), 999999);
        EXPECT_EQ(Prefs::Keys().size(), 5u);
    }
}

TEST_F(SavedProgress, LevelNumbersOutsideTheCampaignOnlyMoveMaxlevel) {
    // The values lie on both sides of the campaign's 1..81, with 82 the first one past its end.
    const int outside[] = {0, -3, 82, 1000};
    for (const int level : outside) {
        SCOPED_TRACE(level);
        Prefs::DeleteAll();
        Prefs::SetInt("maxlevel", 1);
        const auto saved = flow::SaveLevelEnd(level, 3, 50, flow::MaxLevelRule::Advance);
        EXPECT_FALSE(saved.stars);
        EXPECT_FALSE(saved.time);
        EXPECT_EQ(Prefs::Keys(), (std::vector<std::string>{"maxlevel"}));
        // A positive level still moves the frontier, 82 to 83 and 1000 to 1001, while 0 and -3
        // leave the stored 1.
        EXPECT_EQ(Prefs::GetInt("maxlevel"), level >= 1 ? level + 1 : 1);
        flow::SaveLevelEnd(level, 3, 50, flow::MaxLevelRule::Keep);
        EXPECT_EQ(Prefs::Keys(), (std::vector<std::string>{"maxlevel"}));
    }
    // The largest level number does not overflow.
    flow::SaveLevelEnd(std::numeric_limits<int>::max(), 3, 50, flow::MaxLevelRule::Advance);
    // The loop left 1001 here, so this value shows that a write took place and that level + 1 did
    // not wrap round.
    EXPECT_EQ(Prefs::GetInt("maxlevel"), std::numeric_limits<int>::max());
}

TEST_F(SavedProgress, LevelEndIsOneCommit) {
    flow::MainMenuStart();
    test::RawDb other(file_);
    Prefs::Transaction outer;
    flow::SaveLevelEnd(3, 2, 70, flow::MaxLevelRule::Advance);
    // The level-end save joins the outer transaction, so the other connection still reads the
    // seeded time until the commit, and then finds all three values changed.
    EXPECT_EQ(other.Scalar("SELECT value FROM prefs WHERE key = 'cas3'"), "999999");
    outer.Commit();
    EXPECT_EQ(other.Scalar("SELECT value FROM prefs WHERE key = 'cas3'"), "70");
    EXPECT_EQ(other.Scalar("SELECT value FROM prefs WHERE key = '3'"), "2");
    EXPECT_EQ(other.Scalar("SELECT value FROM prefs WHERE key = 'maxlevel'"), "4");
}

// ---- level-up parity

TEST_F(SavedProgress, LevelUpSignalIsGivenOncePerBand) {
    Prefs::SetFloat("xp", 1000.0f);
    Prefs::SetInt("levelUP", 0);
    struct Step {
        float xp;
        bool signal;
        int levelUP;
    };
    // The rows build on each other, as each starts from the marker the last one left. The marker
    // is 1 in an even thousand and 0 in an odd one, and a signal is given when it has to change:
    // 2010 turns 0 into 1, 3001 turns it back. An exact thousand such as 4000 does not signal yet;
    // 4000.5 does.
    const Step steps[] = {
        {1990.0f, false, 0}, {2010.0f, true, 1},  {2010.0f, false, 1}, {2500.0f, false, 1},
        {3001.0f, true, 0},  {3999.0f, false, 0}, {4000.0f, false, 0}, {4000.5f, true, 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.xp);
        Prefs::SetFloat("xp", s.xp);
        EXPECT_EQ(flow::CheckLevelUp(flow::XpBar::Integrated), s.signal);
        EXPECT_EQ(Prefs::GetInt("levelUP"), s.levelUP);
    }
}

TEST_F(SavedProgress, LevelUpBandsEndWhereEachBarEnds) {
    struct Case {
        flow::XpBar bar;
        float xp;
        int levelUP;
        bool signal;
    };
    using B = flow::XpBar;
    // Here each row sets its own marker. 7500 is in an odd band, so a stored 1 must become 0 and
    // signals. Beyond a bar's last band nothing changes, even where the parity differs, as at
    // 21500 with a stored 1.
    const Case cases[] = {
        {B::Modular, 2000.0f, 0, false},  // exact thousand
        {B::Modular, 3000.0f, 1, false},
        {B::Modular, 7500.0f, 1, true},      // k = 7, the modular bar's last band
        {B::Modular, 8500.0f, 0, false},     // past it
        {B::Integrated, 8500.0f, 0, true},   // still inside the integrated bar
        {B::Integrated, 20500.0f, 0, true},  // k = 20, its last band
        {B::Integrated, 21500.0f, 1, false},
        {B::Integrated, 250000.0f, 0, false},
        {B::Integrated, 4500.0f, 1, false},  // a jump over a band keeps the parity: no signal
        {B::Integrated, 500.0f, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xp);
        Prefs::SetFloat("xp", c.xp);
        Prefs::SetInt("levelUP", c.levelUP);
        EXPECT_EQ(flow::CheckLevelUp(c.bar), c.signal);
        // A signal flips the marker between 0 and 1; without one it must stay as stored.
        EXPECT_EQ(Prefs::GetInt("levelUP"), c.signal ? 1 - c.levelUP : c.levelUP);
    }
}

TEST(HeroLevel, IsTheWholeThousandsWithLevelOneBelow2000) {
    // Fractions are cut off, so 1999.9 is still level 1, and negative points also give 1. 1e30 /
    // 1000 is far beyond an int, and converting it directly would be undefined, so the result is
    // held at the largest int.
    const std::pair<float, int> cases[] = {
        {0.0f, 1},    {-50.0f, 1},  {1000.0f, 1},   {1999.9f, 1},
        {2000.0f, 2}, {2999.0f, 2}, {21500.0f, 21}, {1e30f, std::numeric_limits<int>::max()},
    };
    for (const auto& [xp, level] : cases)
        EXPECT_EQ(flow::HeroLevel(xp), level) << xp;
}

}  // namespace
}  // namespace ridge
