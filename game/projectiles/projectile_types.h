#pragma once
/// Registration of the projectile and cinematic-camera components with the type registry.

namespace ridge {

/// Registers move under its class name (idempotent). The application and the test harness
/// call it once at start-up.
void RegisterProjectileTypes();

}  // namespace ridge
