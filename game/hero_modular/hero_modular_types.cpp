/*
 * Enters the modular hero's component classes in the type registry, one call per class. Each
 * string is the name its class is registered under, so changing one changes what a lookup by name
 * finds.
 */
#include "game/hero_modular/hero_modular_types.h"

#include "engine/reflect/type_registry.h"
#include "game/hero_modular/hero_anim.h"
#include "game/hero_modular/hero_climb.h"
#include "game/hero_modular/hero_motor.h"
#include "game/hero_modular/hero_physic.h"
#include "game/hero_modular/hero_state_log.h"
#include "game/hero_modular/hero_swim.h"

namespace ridge {

void RegisterHeroModularTypes() {
    TypeRegistry::Register<HeroMotor>("HeroMotor");
    TypeRegistry::Register<HeroAnim>("HeroAnim");
    TypeRegistry::Register<HeroClimb>("HeroClimb");
    TypeRegistry::Register<HeroPhysic>("HeroPhysic");
    TypeRegistry::Register<HeroSwim>("HeroSwim");
    TypeRegistry::Register<HeroStateLog>("HeroStateLog");
}

}  // namespace ridge
