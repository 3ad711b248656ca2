/*
 * Enters the terrain and water components in the type registry under the string names given here.
 */
#include "engine/scenery/scenery_types.h"

#include "engine/reflect/type_registry.h"
#include "engine/scenery/terrain_mesh.h"
#include "engine/scenery/water_surface.h"

namespace ridge {

void RegisterSceneryTypes() {
    TypeRegistry::Register<TerrainMesh>("TerrainMesh");
    TypeRegistry::Register<WaterSurface>("WaterSurface");
}

}  // namespace ridge
