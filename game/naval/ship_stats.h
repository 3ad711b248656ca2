#pragma once
/// The player ship's strength: what the shop's upgrades ("shipSpeed", "shipLife",
/// "shipFireRate") and the crew bought ("piratesPole") make of it.
///
/// The crew bonus is counted in whole hundredths, so that a sum of many small shares never
/// loses a point on the way (two members 0–9 give exactly 1.08 and a life of 150 becomes 162).

#include <cstdint>
#include <span>

namespace ridge::naval {

/// Bonus factor of no crew, in hundredths.
inline constexpr int kNoCrewHundredths = 100;
/// Shortest broadside reload in seconds: a large crew brings the reload down to here and no
/// further (the formula alone would reach zero or below).
inline constexpr float kMinFireRate = 0.25f;

/// Crew bonus factor in hundredths: 100, plus 4 for every owned member (flag 1) with index
/// 0–9, 5 for 10–19 and 6 for 20–30. Flags past index 30 count nothing.
int CrewBonusHundredths(std::span<const std::int32_t> piratesPole);

/// What a ship with the saved upgrades and a crew bonus gets.
struct ShipStats {
    /// Thrust factor and top speed: shipSpeed × bonus.
    float speed = 0;
    /// Life points: shipLife × bonus, truncated towards zero.
    int health = 0;
    /// Broadside reload in seconds: shipFireRate − bonus, never below kMinFireRate.
    float fireRate = kMinFireRate;
};

/// The ship's stats for saved values and a bonus of `crewHundredths` (see CrewBonusHundredths).
ShipStats ComputeShipStats(int shipSpeed, int shipLife, float shipFireRate, int crewHundredths);

}  // namespace ridge::naval
