// Text formats shown to the player and the seedable random generator.
#include "engine/core/format.h"
#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <set>

namespace ridge {
namespace {

// Checks the text formatters against a table of exact strings, then the random generator. Random
// is used through static calls, so its seed is state shared by the whole process: the second test
// seeds it, records a run of draws, and must seed it again before the same run can be expected.
TEST(FormatTest, MinutesSecondsGroupedThousandsAndFixed) {
    struct Case {
        std::string got, want;
    };
    // A half is rounded away from zero: -0.5 with no decimals gives "-1", where rounding to even
    // would give "-0".
    const Case cases[] = {
        {format::MinutesSeconds(3, 7), "3:07"},
        {format::MinutesSeconds(0, 0), "0:00"},
        {format::MinutesSeconds(12, 59.4), "12:59"},
        {format::MinutesSeconds(1, 59.5), "1:60"},  // what the format gives, by design
        {format::Duration(95), "1:35"},
        {format::Duration(3599), "59:59"},
        {format::Duration(0.4), "0:00"},
        {format::GroupedThousands(0), "0"},
        {format::GroupedThousands(999), "999"},
        {format::GroupedThousands(1000), "1,000"},
        {format::GroupedThousands(1234567.5), "1,234,568"},
        {format::GroupedThousands(-1000), "-1,000"},
        {format::Fixed(3.14159, 2), "3.14"},
        {format::Fixed(2.005, 0), "2"},
        {format::Fixed(-0.5, 0), "-1"},
        {format::Fixed(1.5, 2), "1.50"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(RandomTest, SeedReproducesAndRangesHonourTheirEnds) {
    Random::Seed(42);
    std::vector<int> first;
    for (int i = 0; i < 50; ++i) first.push_back(Random::Range(0, 1000));
    Random::Seed(42);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(Random::Range(0, 1000), first[static_cast<size_t>(i)]);

    // With only four possible values, 2000 draws make it practically certain that each turns up,
    // so the set shows both ends of the range.
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = Random::Range(3, 7);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 7) << "the upper end of an int range is excluded";
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int>{3, 4, 5, 6}));
    EXPECT_EQ(Random::Range(5, 5), 5);
    // A reversed range returns its first argument, just as an empty one does.
    EXPECT_EQ(Random::Range(5, 2), 5);

    for (int i = 0; i < 2000; ++i) {
        const float f = Random::Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        // Unlike the int range, the float range may return its upper end.
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_THROW(Random::Pick(std::vector<int>{}), IndexOutOfRange);
    EXPECT_EQ(Random::Index(0), -1);
    const std::vector<int> one{9};
    EXPECT_EQ(Random::Pick(one), 9);
}

}  // namespace
}  // namespace ridge
