/*
 * Computes closest points, half sizes and volumes of boxes, spheres and capsules in the shape's
 * own frame, where the shape is centred on the origin, along with the closest point on a free
 * triangle. The functions keep no state and expect sizes that already include the world scale.
 * Meshes and heightfields give the unchanged point or zero, so a caller that may hold one has to
 * branch on IsPrimitive.
 */
#include "engine/physics/collider_shape.h"

#include <algorithm>
#include <cmath>

namespace ridge {

bool IsPrimitive(ColliderShapeKind kind) {
    return kind == ColliderShapeKind::Box || kind == ColliderShapeKind::Sphere ||
           kind == ColliderShapeKind::Capsule;
}

Vec3 ClosestPointOnPrimitive(const ColliderShape& shape, Vec3 local) {
    switch (shape.kind) {
        case ColliderShapeKind::Box:
            return glm::clamp(local, -shape.halfExtents, shape.halfExtents);
        case ColliderShapeKind::Sphere: {
            const float d = glm::length(local);
            // This return also guards the division: past it, d is greater than a radius that is >=
            // 0.
            if (d <= shape.radius) return local;
            return local * (shape.radius / d);
        }
        case ColliderShapeKind::Capsule: {
            // Nearest point of the core segment, then out to the radius.
            Vec3 core(0.0f);
            // Keeps the vector index in range even if the shape holds an axis outside 0..2.
            const int a = std::clamp(shape.axis, 0, 2);
            core[a] = std::clamp(local[a], -shape.halfHeight, shape.halfHeight);
            const Vec3 off = local - core;
            const float d = glm::length(off);
            if (d <= shape.radius) return local;
            // With axis 1, radius 0.5 and halfHeight 0.5, the point (0, 3, 0) has core (0, 0.5, 0)
            // and distance 2.5, and ends at (0, 1, 0).
            return core + off * (shape.radius / d);
        }
        case ColliderShapeKind::Mesh:
        case ColliderShapeKind::Heightfield:
            break;
    }
    return local;
}

Vec3 PrimitiveHalfSize(const ColliderShape& shape) {
    switch (shape.kind) {
        case ColliderShapeKind::Box:
            return shape.halfExtents;
        case ColliderShapeKind::Sphere:
            return Vec3(shape.radius);
        case ColliderShapeKind::Capsule: {
            Vec3 h(shape.radius);
            h[std::clamp(shape.axis, 0, 2)] += shape.halfHeight;
            return h;
        }
        case ColliderShapeKind::Mesh:
        case ColliderShapeKind::Heightfield:
            break;
    }
    return Vec3(0.0f);
}

float PrimitiveVolume(const ColliderShape& shape) {
    constexpr float kSphere = 4.0f / 3.0f * math::kPi;
    switch (shape.kind) {
        case ColliderShapeKind::Box:
            return 8.0f * shape.halfExtents.x * shape.halfExtents.y * shape.halfExtents.z;
        case ColliderShapeKind::Sphere:
            return kSphere * shape.radius * shape.radius * shape.radius;
        case ColliderShapeKind::Capsule:
            // The two caps make up one full sphere; the straight part is a cylinder of length 2 *
            // halfHeight.
            return kSphere * shape.radius * shape.radius * shape.radius +
                   math::kPi * shape.radius * shape.radius * 2.0f * shape.halfHeight;
        case ColliderShapeKind::Mesh:
        case ColliderShapeKind::Heightfield:
            break;
    }
    return 0.0f;
}

// The first region that matches returns, and later tests rely on the earlier ones having failed,
// so their order matters.
Vec3 ClosestPointOnTriangle(Vec3 p, Vec3 a, Vec3 b, Vec3 c) {
    // Voronoi regions of the vertices, then the edges, then the face.
    const Vec3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return a;
    const Vec3 bp = p - b;
    const float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return b;
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    const Vec3 cp = p - c;
    const float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const float sum = va + vb + vc;
    if (!(std::abs(sum) > 0)) return a;  // degenerate triangle
    // v and w are the weights of b and c, and a takes the rest. For a = (0, 0, 0), b = (1, 0, 0),
    // c = (0, 1, 0) and p = (0.25, 0.25, 1), va is 0.5 and vb and vc are 0.25, giving (0.25, 0.25,
    // 0).
    const float v = vb / sum, w = vc / sum;
    return a + ab * v + ac * w;
}

}  // namespace ridge
