// A purchase spends the gold and gives the item together: however the game is killed while the
// shop is buying, the gold left plus the prices of the swords owned is the gold the round began
// with.

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "game/flow/saved_keys.h"
#include "tests/engine/prefs/prefs_test_support.h"

#include <gtest/gtest.h>

#include <random>

namespace ridge {
namespace {

TEST(ShopCrash, AKilledPurchaseLeavesGoldAndOwnershipInAgreement) {
    test::TempDir dir;
    const auto file = dir / "settings.sqlite3";
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("random seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> killAfterUs(2'000, 60'000);

    int purchases = 0;
    for (int run = 0; run < 20; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        bool exitedEarly = false;
        std::string output;
        {
            test::ChildProcess child(FLOW_SHOP_CRASH_CHILD, {file.string()});
            output = child.RunThenKill(std::chrono::microseconds(killAfterUs(random)), exitedEarly);
        }
        ASSERT_FALSE(exitedEarly) << output;
        purchases += static_cast<int>(std::count(output.begin(), output.end(), 'B'));
        {
            test::RawDb raw(file);
            ASSERT_EQ(raw.Scalar("PRAGMA integrity_check"), "ok");
        }
        ASSERT_TRUE(Prefs::Open(file));
        if (saved::Has(keys::gold)) {
            const std::vector<std::int32_t> owned = saved::Get(keys::swordsPole);
            ASSERT_EQ(owned.size(), static_cast<std::size_t>(keys::swordsPole.length));
            int spent = 0;
            for (int k = 1; k < keys::swordsPole.length; ++k)
                if (owned[k] == 1) spent += k;  // sword k costs k gold
            EXPECT_EQ(saved::Get(keys::gold) + spent, 1'000'000);
        }
        Prefs::Close();
    }
    EXPECT_GE(purchases, 1);
}

}  // namespace
}  // namespace ridge
