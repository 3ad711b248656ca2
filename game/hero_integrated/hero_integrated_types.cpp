#include "game/hero_integrated/hero_integrated_types.h"

#include "engine/reflect/type_registry.h"
#include "game/hero_integrated/hero_camera.h"
#include "game/hero_integrated/hero_ctrl.h"
#include "game/hero_integrated/hero_ctrl_log.h"

namespace ridge {

void RegisterHeroIntegratedTypes() {
    TypeRegistry::Register<HeroCtrl>("HeroCtrl");
    TypeRegistry::Register<HeroCtrlLog>("HeroCtrlLog");
    TypeRegistry::Register<HeroCamera>("HeroCamera");
}

}  // namespace ridge
