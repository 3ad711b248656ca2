#pragma once
/// `ColliderShape`: the geometry of one collider as the physics layer builds it, worked out from
/// the collider's fields and its object's world scale, plus the small geometric helpers that
/// both the public collider API and the physics backend use.

#include "engine/math/math.h"

namespace ridge {

/// Kinds of collider geometry.
enum class ColliderShapeKind { Box, Sphere, Capsule, Mesh, Heightfield };

/// Geometry of a collider in its object's frame with the object's world scale already applied.
/// The shape's own frame is the object's position and rotation moved by `center`.
struct ColliderShape {
    ColliderShapeKind kind = ColliderShapeKind::Box;
    /// Offset of the shape's frame from the object's origin, in metres along the object's axes.
    Vec3 center{0, 0, 0};
    /// Box: half the size along each axis, metres (>= 0).
    Vec3 halfExtents{0.5f, 0.5f, 0.5f};
    /// Sphere and capsule: radius in metres (>= 0).
    float radius = 0.5f;
    /// Capsule: half the length of the straight part between the two cap centres, metres (>= 0).
    float halfHeight = 0.0f;
    /// Capsule: the axis it lies along in the shape's frame (0 = x, 1 = y, 2 = z).
    int axis = 1;
    /// Mesh and heightfield: per-axis scale applied to their data.
    Vec3 scale{1, 1, 1};

    friend bool operator==(const ColliderShape&, const ColliderShape&) = default;
};

/// True for box, sphere and capsule (the shapes with an inside).
bool IsPrimitive(ColliderShapeKind kind);

/// The point of a box, sphere or capsule closest to `local` (a point in the shape's frame); a
/// point inside the shape is returned as it is. Meshes and heightfields return `local`.
Vec3 ClosestPointOnPrimitive(const ColliderShape& shape, Vec3 local);

/// Half-size of the box around a primitive in its own frame (zero for meshes and heightfields).
Vec3 PrimitiveHalfSize(const ColliderShape& shape);

/// The point of triangle (a, b, c) closest to `p`.
Vec3 ClosestPointOnTriangle(Vec3 p, Vec3 a, Vec3 b, Vec3 c);

/// Volume of a primitive in cubic metres (0 for meshes and heightfields).
float PrimitiveVolume(const ColliderShape& shape);

}  // namespace ridge
