#include "game/projectiles/projectile_types.h"

#include "engine/reflect/type_registry.h"
#include "game/projectiles/move.h"

namespace ridge {

void RegisterProjectileTypes() { TypeRegistry::Register<move>("move"); }

}  // namespace ridge
