/*
 * Finds the scene's water surface and reads heights from it. The reference from FindSea goes into
 * the two height functions, which resolve it on each call.
 */
#include "game/naval/sea.h"

#include "engine/core/entity.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/scenery/water_surface.h"

namespace ridge::naval {

Ref<WaterSurface> FindSea(World& world) {
    Ref<WaterSurface> sea;
    world.ForEachEntity([&](Entity& e) {
        // The walk goes on after a match, so this test keeps the first surface.
        if (!sea)
            if (WaterSurface* s = e.Get<WaterSurface>()) sea = s;
    });
    return sea;
}

float SeaHeightAt(const Ref<WaterSurface>& sea, float x, float z) {
    const WaterSurface* s = sea.Get();
    return s ? s->HeightAt(x, z) : 0.0f;
}

float WaveAt(const Ref<WaterSurface>& sea, float x, float z) {
    const WaterSurface* s = sea.Get();
    // Subtracting the surface's own height leaves the wave: 2.5 over a surface at y = 2 gives 0.5.
    return s ? s->HeightAt(x, z) - s->transform().position().y : 0.0f;
}

}  // namespace ridge::naval
