#pragma once
// Inspector overlays of the engine's other services, each drawn as lines into the 3D view.

namespace ridge {

class Inspector;

/// Every enabled collider: boxes, spheres and capsules outlined, meshes and heightfields by
/// their bounds; triggers orange, static solids green, colliders of bodies blue.
void AddPhysicsOverlay(Inspector& inspector);

/// The baked navigation mesh: walkable outline, polygon edges and off-mesh links.
void AddNavigationOverlay(Inspector& inspector);

}  // namespace ridge
