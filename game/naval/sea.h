#pragma once
/// The sea the ships ride: the first `WaterSurface` of the scene, if it has one. Without one the
/// sea is the flat plane y = 0.

#include "engine/core/ref.h"

namespace ridge {

class World;
class WaterSurface;

namespace naval {

/// The first WaterSurface in scene order (active or not), or null.
Ref<WaterSurface> FindSea(World& world);
/// World height of the sea at world (x, z): the surface's height there, or 0 without a sea.
float SeaHeightAt(const Ref<WaterSurface>& sea, float x, float z);
/// How far the waves lift the sea above its still level at world (x, z), metres (0 without a
/// sea).
float WaveAt(const Ref<WaterSurface>& sea, float x, float z);

}  // namespace naval
}  // namespace ridge
