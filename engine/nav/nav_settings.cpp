/*
 * Checks bake settings against fixed ranges and feeds them into the hash that keys cached meshes.
 * `NavigationSystem::Bake` validates before it hashes, so no mesh is built or looked up from a
 * value out of range.
 */
#include "engine/nav/nav_settings.h"

#include <fmt/format.h>

#include <cmath>

namespace ridge {

bool NavBakeSettings::Validate(std::string* error) const {
    struct Range {
        const char* name;
        float value;
        float lo, hi;
        bool openLow;  // value must be strictly above lo
        const char* unit;
    };
    const Range ranges[] = {
        {"agentRadius", agentRadius, 0.0f, 100.0f, true, "m"},
        {"agentHeight", agentHeight, 0.0f, 100.0f, true, "m"},
        {"agentClimb", agentClimb, 0.0f, 100.0f, false, "m"},
        {"agentSlope", agentSlope, 0.0f, 89.0f, false, "degrees"},
        {"cellSize", cellSize, 0.02f, 2.0f, false, "m"},
        {"cellHeight", cellHeight, 0.01f, 2.0f, false, "m"},
        {"tileSize", static_cast<float>(tileSize), 16.0f, 1024.0f, false, "voxels"},
        {"minRegionArea", minRegionArea, 0.0f, 1e6f, false, "m²"},
    };
    for (const Range& r : ranges) {
        // NaN and infinity fail `isfinite`. With `openLow` the bound itself fails too: an
        // agentRadius of 0 is refused (0 > 0 is false), while an agentClimb of 0 passes.
        const bool ok = std::isfinite(r.value) && (r.openLow ? r.value > r.lo : r.value >= r.lo) &&
                        r.value <= r.hi;
        if (!ok) {
            if (error)
                *error =
                    fmt::format("navigation bake setting {} is {} (valid: {} {} to {} {})", r.name,
                                r.value, r.openLow ? "above" : "from", r.lo, r.hi, r.unit);
            return false;
        }
    }
    return true;
}

// A new setting that shapes the mesh has to be added here too, or changing it would load a cached
// mesh baked with the old value.
void NavBakeSettings::Hash(NavHasher& hasher) const {
    hasher.Add(agentRadius);
    hasher.Add(agentHeight);
    hasher.Add(agentClimb);
    hasher.Add(agentSlope);
    hasher.Add(cellSize);
    hasher.Add(cellHeight);
    hasher.Add(tileSize);
    hasher.Add(minRegionArea);
}

}  // namespace ridge
