#pragma once
/// Small geometric value types of the renderer: rays cast from the screen and axis-aligned
/// bounding boxes of what is drawn. World units are metres.

#include "engine/math/math.h"

namespace ridge {

/// A half-line: `origin` plus a unit `direction` (a zero direction stays zero).
struct Ray {
    Vec3 origin{0, 0, 0};
    Vec3 direction{0, 0, 1};

    Ray() = default;
    /// Normalises `dir`.
    Ray(Vec3 from, Vec3 dir) : origin(from), direction(math::Normalized(dir)) {}
    /// The point `distance` metres along the ray.
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

/// An axis-aligned box given by its centre and half-size (`extents`, each >= 0) in metres.
struct RenderBounds {
    Vec3 center{0, 0, 0};
    Vec3 extents{0, 0, 0};

    RenderBounds() = default;
    /// A box of full `size` around `c` (negative sizes count as their magnitude).
    RenderBounds(Vec3 c, Vec3 size) : center(c), extents(glm::abs(size) * 0.5f) {}
    static RenderBounds FromMinMax(Vec3 lo, Vec3 hi);

    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    Vec3 size() const { return extents * 2.0f; }
    /// Grows the box to contain `point`.
    void Encapsulate(Vec3 point);
    /// Grows the box to contain `other`.
    void Encapsulate(const RenderBounds& other);
    /// True when `point` is inside or on the surface.
    bool Contains(Vec3 point) const;
    /// True when the two boxes overlap or touch.
    bool Intersects(const RenderBounds& other) const;
    /// The box that contains this box after transforming it by `m` (an affine matrix).
    RenderBounds Transformed(const Mat4& m) const;

    friend bool operator==(const RenderBounds&, const RenderBounds&) = default;
};

}  // namespace ridge
