#pragma once
/// Registration of the scenery's component types with the type registry.

namespace ridge {

/// Registers TerrainMesh and WaterSurface. Idempotent.
void RegisterSceneryTypes();

}  // namespace ridge
