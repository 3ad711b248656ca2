/*
 * Fans registration out to the game modules and passes the developer-tools switch on to `flow`,
 * keeping no state of its own.
 */
#include "app/game_types.h"

#include "game/ai/ai_types.h"
#include "game/enemy/enemy_types.h"
#include "game/flow/dev_tools.h"
#include "game/flow/flow_types.h"
#include "game/hero_integrated/hero_integrated_types.h"
#include "game/hero_modular/hero_modular_types.h"
#include "game/hud/variable_manager.h"
#include "game/naval/naval_types.h"
#include "game/projectiles/projectile_types.h"
#include "game/world/world_types.h"

namespace ridge::app {

// Nothing here guards against a second call, so being idempotent rests on each module's own
// function.
void RegisterGameTypes() {
    RegisterFlowTypes();
    RegisterHeroModularTypes();
    RegisterHeroIntegratedTypes();
    RegisterAiTypes();
    RegisterEnemyTypes();
    RegisterWorldTypes();
    RegisterHudTypes();
    RegisterNavalTypes();
    RegisterProjectileTypes();
}

void EnableDeveloperTools(bool on) { flow::SetDeveloperTools(on); }

}  // namespace ridge::app
