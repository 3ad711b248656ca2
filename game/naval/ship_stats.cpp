/*
 * Turns crew flags and saved upgrades into ship stats in two steps: CrewBonusHundredths sums the
 * bonus as an integer, and ComputeShipStats applies it to speed, life and reload.
 */
#include "game/naval/ship_stats.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace ridge::naval {

namespace {

/// Highest crew index that adds to the bonus.
constexpr std::size_t kLastCrewIndex = 30;

// A full crew of 31 adds 40 + 50 + 66 to the base 100, giving 256, a factor of 2.56.
int ShareOf(std::size_t index) {
    if (index < 10) return 4;
    if (index < 20) return 5;
    return 6;
}

}  // namespace

int CrewBonusHundredths(std::span<const std::int32_t> piratesPole) {
    int bonus = kNoCrewHundredths;
    const std::size_t count = std::min(piratesPole.size(), kLastCrewIndex + 1);
    for (std::size_t k = 0; k < count; ++k)
        if (piratesPole[k] == 1) bonus += ShareOf(k);
    return bonus;
}

ShipStats ComputeShipStats(int shipSpeed, int shipLife, float shipFireRate, int crewHundredths) {
    ShipStats stats;
    const float factor = static_cast<float>(crewHundredths) / 100.0f;
    stats.speed = static_cast<float>(shipSpeed) * factor;
    // Whole hundredths in 64 bits: exact, and no overflow for any saved life.
    const std::int64_t life = static_cast<std::int64_t>(shipLife) * crewHundredths / 100;
    stats.health = static_cast<int>(std::clamp<std::int64_t>(life, std::numeric_limits<int>::min(),
                                                             std::numeric_limits<int>::max()));
    // The bonus is subtracted here, not multiplied: 3 s with a factor of 1.08 gives 1.92 s, while
    // 2 s with 2.56 gives -0.56 and is raised to 0.25. A reload that is not finite also becomes
    // the minimum.
    const float reload = shipFireRate - factor;
    stats.fireRate = std::isfinite(reload) ? std::max(kMinFireRate, reload) : kMinFireRate;
    return stats;
}

}  // namespace ridge::naval
