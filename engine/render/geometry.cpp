/*
 * Holds the box operations that take more than a line. A box is stored as centre and half-size, so
 * growing one goes through its min and max corners and back, while the overlap test and the
 * transform work on centre and extents directly.
 */
#include "engine/render/geometry.h"

#include <algorithm>
#include <cmath>

namespace ridge {

RenderBounds RenderBounds::FromMinMax(Vec3 lo, Vec3 hi) {
    // Sorting per axis keeps the extents at zero or more when the corners arrive in mixed order.
    const Vec3 a = glm::min(lo, hi);
    const Vec3 b = glm::max(lo, hi);
    RenderBounds out;
    out.center = (a + b) * 0.5f;
    out.extents = (b - a) * 0.5f;
    return out;
}

void RenderBounds::Encapsulate(Vec3 point) {
    *this = FromMinMax(glm::min(min(), point), glm::max(max(), point));
}

void RenderBounds::Encapsulate(const RenderBounds& other) {
    *this = FromMinMax(glm::min(min(), other.min()), glm::max(max(), other.max()));
}

bool RenderBounds::Contains(Vec3 p) const {
    const Vec3 lo = min(), hi = max();
    return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
}

bool RenderBounds::Intersects(const RenderBounds& o) const {
    // Boxes meet when, on x, y and z alike, their centres are no further apart than the two
    // half-sizes together.
    const Vec3 d = glm::abs(center - o.center);
    const Vec3 r = extents + o.extents;
    return d.x <= r.x && d.y <= r.y && d.z <= r.z;
}

RenderBounds RenderBounds::Transformed(const Mat4& m) const {
    // The extents of a transformed box are the absolute matrix times the extents.
    RenderBounds out;
    out.center = Vec3(m * Vec4(center, 1));
    for (int row = 0; row < 3; ++row) {
        float e = 0;
        for (int col = 0; col < 3; ++col)
            e += std::fabs(m[col][row]) * extents[col];
        out.extents[row] = e;
    }
    return out;
}

}  // namespace ridge
