// Buys every sword of the shop again and again until it is killed: each round starts from
// kStartGold and only sword 0 owned, sword k costs k gold. Reports "B\n" after each purchase
// and "R\n" after each new round.
// Usage: flow_shop_crash_child <settings file>

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "game/flow/flow_types.h"
#include "game/flow/saved_keys.h"
#include "game/flow/shop_items.h"
#include "game/flow/shop_state.h"

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <vector>

namespace {

constexpr int kStartGold = 1'000'000;

void NewRound() {
    using namespace ridge;
    std::vector<std::int32_t> owned(keys::swordsPole.length, 0);
    owned[0] = 1;
    Prefs::Transaction round;
    saved::Set(keys::gold, kStartGold);
    saved::Set(keys::swordsPole, owned);
    round.Commit();
}

}  // namespace

int main(int argc, char** argv) {
    using namespace ridge;
    if (argc != 2) return 2;
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive the test
    Log::SetConsoleLevel(LogLevel::Error);
    if (!Prefs::Open(argv[1])) return 4;
    RegisterFlowTypes();
    World world;
    GameManagerSelector& shop = world.CreateEntity("Shop").Add<GameManagerSelector>();
    ItemsManager& sword = world.CreateEntity("Sword").Add<ItemsManager>();
    if (!saved::Has(keys::gold)) NewRound();
    for (int round = 0; round < 100'000; ++round) {
        shop.Coins = saved::Get(keys::gold);
        const std::vector<std::int32_t> stored = saved::Get(keys::swordsPole);
        shop.swordsPoleX.assign(stored.begin(), stored.end());
        for (int k = 1; k < keys::swordsPole.length; ++k) {
            if (shop.swordsPoleX[k] == 1) continue;
            sword.value = k;
            sword.Locked = true;
            if (!shop.Buy(shop::Category::Swords, k, sword)) return 5;
            if (::write(STDOUT_FILENO, "B\n", 2) != 2) return 3;
        }
        NewRound();
        if (::write(STDOUT_FILENO, "R\n", 2) != 2) return 3;
    }
    return 0;
}
