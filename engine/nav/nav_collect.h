#pragma once
/// Gathering the bake input from a world: every collider on an object without a moving body
/// (no rigid body, or a kinematic one) becomes triangles — boxes, spheres and capsules as closed
/// shells, triangle meshes as they are — in world space. Triggers and disabled colliders are
/// left out. The nearest NavStatic up the hierarchy sets the area (or leaves the collider out);
/// with `markedOnly`, colliders without a NavStatic above them are left out too.

#include "engine/nav/nav_geometry.h"

namespace ridge {

class World;

/// The static collider geometry of `world` (active objects only).
NavGeometry CollectStaticGeometry(World& world, bool markedOnly);

}  // namespace ridge
