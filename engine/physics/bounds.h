#pragma once
/// `Bounds`: an axis-aligned box in world space (metres), as colliders report their extent.

#include "engine/math/math.h"

namespace ridge {

/// An axis-aligned box given by its centre and half-size (`extents`, each >= 0), in metres.
struct Bounds {
    Vec3 center{0, 0, 0};
    Vec3 extents{0, 0, 0};

    /// Smallest corner.
    Vec3 min() const { return center - extents; }
    /// Largest corner.
    Vec3 max() const { return center + extents; }
    /// Full size along each axis.
    Vec3 size() const { return extents * 2.0f; }
    /// True when `point` is inside or on the surface.
    bool Contains(Vec3 point) const {
        const Vec3 d = glm::abs(point - center);
        return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
    }
    /// True when the two boxes overlap or touch.
    bool Intersects(const Bounds& other) const {
        const Vec3 d = glm::abs(other.center - center);
        const Vec3 e = extents + other.extents;
        return d.x <= e.x && d.y <= e.y && d.z <= e.z;
    }
    /// The box spanning two corners (given in any order).
    static Bounds FromMinMax(Vec3 lo, Vec3 hi) {
        const Vec3 a = glm::min(lo, hi), b = glm::max(lo, hi);
        return Bounds{(a + b) * 0.5f, (b - a) * 0.5f};
    }
};

}  // namespace ridge
