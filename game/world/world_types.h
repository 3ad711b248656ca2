#pragma once
/// Registration of the world-object component types with the type registry.

namespace ridge {

/// Registers past, skriptNaPaky, SkriptNaText, OpenDoor, hadanka, Sloup, TimerPipe, the trap
/// animation loopers DT_01 ... DT_08, Takes, ObnoveniObjektu, Create_Weapon, Create_Weapon_old,
/// Throw, LevelFloor and HitVolume under their class names (idempotent). The application and the test harness
/// call it once at start-up.
void RegisterWorldTypes();

}  // namespace ridge
