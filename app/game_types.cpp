#include "app/game_types.h"

#include "game/flow/flow_types.h"
#include "game/hero_modular/hero_modular_types.h"

namespace ridge::app {

void RegisterGameTypes() {
    RegisterFlowTypes();
    RegisterHeroModularTypes();
}

}  // namespace ridge::app
