// The key table in code: names, per-level and per-entry key builders, typed access, and the
// guarded readers for stored numbers used as indexes.

#include "game/flow/saved_keys.h"
#include "engine/core/errors.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs.h"

#include <gtest/gtest.h>

namespace ridge {
namespace {

// Checks the typed keys and the readers built on them, with an in-memory store opened afresh for
// each test. A key carries a name and a value type, so the key chosen decides how a value is
// stored. The builders are judged by the names they make, typed access by the type that arrives in
// the store, and the guarded readers by saving numbers outside their range and checking what comes
// back.
class SavedKeys : public ::testing::Test {
protected:
    void SetUp() override { Prefs::OpenInMemory(); }
    void TearDown() override { Prefs::Close(); }
};

TEST_F(SavedKeys, PerLevelKeysAreTheLevelNumberAndCasNumber) {
    EXPECT_EQ(keys::StarsOfLevel(1).name, "1");
    EXPECT_EQ(keys::StarsOfLevel(7).name, "7");
    EXPECT_EQ(keys::StarsOfLevel(81).name, "81");
    EXPECT_EQ(keys::TimeOfLevel(1).name, "cas1");
    EXPECT_EQ(keys::TimeOfLevel(7).name, "cas7");
    EXPECT_EQ(keys::TimeOfLevel(81).name, "cas81");
    // 0 and 82 are the nearest values outside the valid 1..81; both builders must throw instead of
    // making a key no level owns.
    for (const int bad : {0, -1, 82}) {
        EXPECT_THROW(keys::StarsOfLevel(bad), IndexOutOfRange) << bad;
        EXPECT_THROW(keys::TimeOfLevel(bad), IndexOutOfRange) << bad;
    }
}

TEST_F(SavedKeys, BannerEntryKeysStayValidAsMoreAreMade) {
    // The key refers to text kept elsewhere. Held across the 499 further entries made below, it
    // would be left dangling if that storage moved its strings as it grew.
    const IntKey first = keys::Vypnout(0);
    for (int entry = 1; entry < 500; ++entry)
        EXPECT_EQ(keys::Vypnout(entry).name, "vypnout" + std::to_string(entry));
    EXPECT_EQ(first.name, "vypnout0");
    // Equal addresses show that asking for the same entry again reuses its stored name.
    EXPECT_EQ(keys::Vypnout(3).name.data(), keys::Vypnout(3).name.data());
    EXPECT_THROW(keys::Vypnout(-1), IndexOutOfRange);
}

TEST_F(SavedKeys, UnseededKeysHaveTheirExactNames) {
    // The seeded keys are checked by the fresh-install test; these are written later by the
    // game, so a misspelling would only show as a setting that never sticks.
    const std::pair<IntKey, const char*> names[] = {
        {keys::gun, "gun"},
        {keys::vyber, "vyber"},
        {keys::update, "update"},
        {keys::tutorial, "tutorial"},
        {keys::TutorialNoob, "TutorialNoob"},
        {keys::number, "number"},
        {keys::Updatedelet, "Updatedelet"},
        {keys::Updatedelete, "Updatedelete"},
        {keys::poutac, "poutac"},
        {keys::index, "index"},
        {keys::indexNahoda, "indexNahoda"},
        {keys::ingame, "ingame"},
        {keys::napoveda, "napoveda"},
    };
    for (const auto& [key, name] : names)
        EXPECT_EQ(key.name, name);
}

TEST_F(SavedKeys, TypedAccessStoresEachKeyWithItsType) {
    saved::Set(keys::xp, 1000);  // an integer literal still lands as a float
    EXPECT_EQ(Prefs::TypeOf("xp"), PrefsType::Float);
    saved::Set(keys::gold, 20);
    EXPECT_EQ(Prefs::TypeOf("gold"), PrefsType::Int);
    saved::Set(keys::zbran, "kladivo");
    EXPECT_EQ(saved::Get(keys::zbran), "kladivo");
    const std::int32_t owned[] = {1, 0, 1};
    saved::Set(keys::gunsPole, owned);
    EXPECT_EQ(saved::Get(keys::gunsPole), (std::vector<std::int32_t>{1, 0, 1}));
    // Nothing was saved for this level, so the plain read gives 0. The time read passes its own
    // default, since 0 would look like an unbeatable time.
    EXPECT_EQ(saved::Get(keys::StarsOfLevel(3)), 0);
    EXPECT_EQ(saved::Get(keys::TimeOfLevel(3), keys::kNeverCompleted), 999999);
    EXPECT_TRUE(saved::Has(keys::gold));
    saved::Delete(keys::gold);
    EXPECT_FALSE(saved::Has(keys::gold));
}

struct RangeCase {
    int stored;
    saved::OutOfRange policy;
    int expected;
    bool logged;
};

TEST_F(SavedKeys, IndexReadersClampOrRefuseValuesOutsideTheList) {
    using P = saved::OutOfRange;
    // A list of 2 entries allows 0..1. Clamp goes to the nearest end, so 2 gives 1 and -1 gives 0,
    // while UseMin answers 0 for anything outside, so 99 gives 0 too.
    const RangeCase cases[] = {
        {0, P::Clamp, 0, false},  {1, P::Clamp, 1, false},  {2, P::Clamp, 1, true},
        {-1, P::Clamp, 0, true},  {99, P::UseMin, 0, true}, {-7, P::UseMin, 0, true},
        {1, P::UseMin, 1, false},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.stored);
        saved::Set(keys::postava, c.stored);
        // A new capture for each case, so the count covers this one read.
        LogCapture log;
        EXPECT_EQ(saved::ReadIndex(keys::postava, 2, c.policy), c.expected);
        EXPECT_EQ(
            log.Count("'postava' holds " + std::to_string(c.stored) + ", outside the valid 0..1",
                      LogLevel::Warn),
            c.logged ? 1 : 0);
        EXPECT_EQ(saved::Get(keys::postava), c.stored);  // reading never rewrites the file
    }
    // An empty list has no valid index to fall back on, so the reader throws.
    EXPECT_THROW(saved::ReadIndex(keys::vyber, 0), IndexOutOfRange);
}

TEST_F(SavedKeys, LevelNumberReaderKeepsTheSavedLevelInTheCampaign) {
    // Clamps to the campaign's ends: 0 and -5 become 1, 82 becomes 81.
    const std::pair<int, int> cases[] = {{1, 1}, {81, 81}, {0, 1}, {82, 81}, {-5, 1}};
    for (const auto& [stored, expected] : cases) {
        saved::Set(keys::level, stored);
        EXPECT_EQ(saved::ReadLevelNumber(), expected) << stored;
    }
    // UseMin sends 500 back to level 1, where the default policy would give 81.
    saved::Set(keys::level, 500);
    EXPECT_EQ(saved::ReadLevelNumber(saved::OutOfRange::UseMin), 1);
    EXPECT_EQ(saved::ReadInRange(keys::diff, 0, 2), 0);  // absent reads as 0, in range
    // A minimum of 3 above a maximum of 2 leaves no valid value, so it is refused rather than
    // clamped.
    EXPECT_THROW(saved::ReadInRange(keys::diff, 3, 2), IndexOutOfRange);
}

}  // namespace
}  // namespace ridge
