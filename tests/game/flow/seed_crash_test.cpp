// The first-run marker and the seeded values appear together or not at all, however the game
// is killed while seeding.

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "tests/engine/prefs/prefs_test_support.h"
#include "tests/game/flow/fresh_install.h"

#include <gtest/gtest.h>

#include <random>

namespace ridge {
namespace {

TEST(SeedCrash, KilledSeedingLeavesAnEmptyOrAFullySeededStore) {
    test::TempDir dir;
    const auto file = dir / "settings.sqlite3";
    auto seeded = test::FreshInstall();
    std::erase_if(seeded, [](const test::SeededKey& k) {
        return k.key == "ingame" || k.key == "napoveda";  // main-menu start, not seeding
    });
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("random seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> killAfterUs(0, 80'000);

    int killedWhileSeeding = 0;  // the last report was a reset: the kill hit the seeding
    for (int run = 0; run < 30; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        bool exitedEarly = false;
        std::string output;
        {
            test::ChildProcess child(FLOW_SEED_CRASH_CHILD, {file.string()});
            output = child.RunThenKill(std::chrono::microseconds(killAfterUs(random)), exitedEarly);
        }
        ASSERT_FALSE(exitedEarly) << output;
        const std::size_t lastNewline = output.rfind('\n');
        if (lastNewline != std::string::npos && lastNewline >= 1 && output[lastNewline - 1] == 'D')
            ++killedWhileSeeding;

        {
            test::RawDb raw(file);
            ASSERT_EQ(raw.Scalar("PRAGMA integrity_check"), "ok");
        }
        ASSERT_TRUE(Prefs::Open(file));
        if (Prefs::HasKey("ad"))
            test::ExpectStoreHolds(seeded);
        else
            EXPECT_TRUE(Prefs::Keys().empty())
                << Prefs::Keys().size() << " keys without the marker";
        Prefs::Close();
    }
    EXPECT_GE(killedWhileSeeding, 1);
}

}  // namespace
}  // namespace ridge
