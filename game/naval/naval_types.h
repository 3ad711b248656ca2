#pragma once
/// Registration of the naval components with the type registry.

namespace ridge {

/// Registers guiskriptLode, Controller, FollowShip, enemyship, enemytower, Towercanon,
/// objectivesShips and moveProjektil under their class names (idempotent). The application
/// and the test harness call it once at start-up.
void RegisterNavalTypes();

}  // namespace ridge
