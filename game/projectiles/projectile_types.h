#pragma once
/// Registration of the projectile and cinematic-camera components with the type registry.

namespace ridge {

/// Registers move, ProjectileCamera and CinematicCameraScript under their class names (idempotent).
/// The application and the test harness call it once at start-up.
void RegisterProjectileTypes();

}  // namespace ridge
