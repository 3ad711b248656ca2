// Built when the physics module is absent: there are no colliders to gather.
#include "engine/core/log.h"
#include "engine/nav/nav_collect.h"

namespace ridge {

NavGeometry CollectStaticGeometry(World& /*world*/, bool /*markedOnly*/) {
    Log::Warn(
        "navigation: this build has no physics module, so there are no colliders to bake; "
        "hand geometry to NavigationSystem::Bake or set a geometry source");
    return {};
}

}  // namespace ridge
