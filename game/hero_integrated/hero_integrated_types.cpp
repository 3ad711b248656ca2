/*
 * Fills two separate registries: the three hero components go to TypeRegistry, while the climb
 * check, which belongs to animation states, goes to StateBehaviours.
 */
#include "game/hero_integrated/hero_integrated_types.h"

#include "engine/anim/state_behaviour.h"
#include "engine/reflect/type_registry.h"
#include "game/hero_integrated/climb_ledge_check.h"
#include "game/hero_integrated/hero_camera.h"
#include "game/hero_integrated/hero_ctrl.h"
#include "game/hero_integrated/hero_ctrl_log.h"

namespace ridge {

void RegisterHeroIntegratedTypes() {
    TypeRegistry::Register<HeroCtrl>("HeroCtrl");
    TypeRegistry::Register<HeroCtrlLog>("HeroCtrlLog");
    TypeRegistry::Register<HeroCamera>("HeroCamera");
    StateBehaviours::Register<ClimbLedgeCheckAnimationStatus>("ClimbLedgeCheckAnimationStatus");
}

}  // namespace ridge
