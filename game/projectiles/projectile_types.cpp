/*
 * Ties three component classes to the names under which the type registry knows them, so each
 * string has to match the name used for lookup.
 */
#include "game/projectiles/projectile_types.h"

#include "engine/reflect/type_registry.h"
#include "game/projectiles/cinematic_camera.h"
#include "game/projectiles/move.h"
#include "game/projectiles/projectile_camera.h"

namespace ridge {

void RegisterProjectileTypes() {
    TypeRegistry::Register<move>("move");
    TypeRegistry::Register<ProjectileCamera>("ProjectileCamera");
    TypeRegistry::Register<CinematicCameraScript>("CinematicCameraScript");
}

}  // namespace ridge
