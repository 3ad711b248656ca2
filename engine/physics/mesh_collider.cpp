/*
 * Implements colliders whose geometry is bulk data: a triangle list or a grid of heights, stored
 * without the object's scale. SetMesh and SetHeights finish their checks before storing anything,
 * so a refused call leaves the old data whole, and a successful one marks the geometry as changed.
 * Shape passes on only the kind and the scale; the surface queries apply that scale to the stored
 * data as they read it. Closest-point queries walk all triangles, while SampleHeight goes straight
 * to one cell.
 */
#include "engine/physics/mesh_collider.h"

#include "engine/core/entity.h"
#include "engine/core/log.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ridge {

// ---------------------------------------------------------------- MeshCollider

void MeshCollider::Reflect(TypeInfo<MeshCollider>& t) {
    t.base<Collider>()
        .field("vertices", &MeshCollider::vertices_)
        .field("triangles", &MeshCollider::triangles_);
}

// Two empty lists pass the checks, so they clear the mesh.
bool MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<std::uint32_t> triangles) {
    if (triangles.size() % 3 != 0) {
        Log::Error(
            "MeshCollider on '{}': refused a mesh with {} triangle indices (must be a "
            "multiple of 3); keeps its mesh",
            entity().name, triangles.size());
        return false;
    }
    for (std::size_t i = 0; i < vertices.size(); ++i)
        if (!math::IsFinite(vertices[i])) {
            Log::Error(
                "MeshCollider on '{}': refused a mesh whose vertex {} is not finite; "
                "keeps its mesh",
                entity().name, i);
            return false;
        }
    for (std::size_t i = 0; i < triangles.size(); ++i)
        if (triangles[i] >= vertices.size()) {
            Log::Error(
                "MeshCollider on '{}': refused a mesh whose index {} is {} (valid: 0..{}); "
                "keeps its mesh",
                entity().name, i, triangles[i], vertices.size() - 1);
            return false;
        }
    vertices_ = std::move(vertices);
    triangles_ = std::move(triangles);
    // Shape holds no triangles and compares equal before and after a swap, so this counter is what
    // reveals the new data.
    MarkGeometryChanged();
    return true;
}

ColliderShape MeshCollider::Shape() const {
    ColliderShape shape;
    shape.kind = ColliderShapeKind::Mesh;
    // center stays zero, so the shape's frame is the object's own position and rotation.
    shape.scale = transform().lossyScale();
    return shape;
}

Vec3 MeshCollider::ClosestPointOnSurface(const ColliderShape& shape, Vec3 local) const {
    // With no triangles the query point itself is returned.
    Vec3 best = local;
    float bestD = std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i + 2 < triangles_.size(); i += 3) {
        // Scaled before the search, since under a non-uniform scale the nearest point in unscaled
        // space can be a different one.
        const Vec3 a = vertices_[triangles_[i]] * shape.scale;
        const Vec3 b = vertices_[triangles_[i + 1]] * shape.scale;
        const Vec3 c = vertices_[triangles_[i + 2]] * shape.scale;
        const Vec3 q = ClosestPointOnTriangle(local, a, b, c);
        // Squared distance ranks the candidates just as well and needs no square root.
        const float d = glm::dot(q - local, q - local);
        if (d < bestD) {
            bestD = d;
            best = q;
        }
    }
    return best;
}

Bounds MeshCollider::SurfaceBounds(const ColliderShape& shape) const {
    // Without this, an empty mesh would leave lo at the largest float and hi at the lowest.
    if (vertices_.empty()) return Bounds{};
    Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (const Vec3& v : vertices_) {
        // Both ends take the scaled vertex, so a negative scale, which swaps low and high, still
        // gives lo <= hi.
        lo = glm::min(lo, v * shape.scale);
        hi = glm::max(hi, v * shape.scale);
    }
    return Bounds::FromMinMax(lo, hi);
}

// ---------------------------------------------------------------- HeightfieldCollider

void HeightfieldCollider::Reflect(TypeInfo<HeightfieldCollider>& t) {
    t.base<Collider>()
        .field("samplesX", &HeightfieldCollider::samplesX_)
        .field("samplesZ", &HeightfieldCollider::samplesZ_)
        .field("spacing", &HeightfieldCollider::spacing_)
        .field("heights", &HeightfieldCollider::heights_);
}

bool HeightfieldCollider::SetHeights(int samplesX, int samplesZ, Vec2 spacing,
                                     std::vector<float> heights) {
    if (samplesX < 2 || samplesZ < 2) {
        Log::Error(
            "HeightfieldCollider on '{}': refused a grid of {} x {} samples (each must be "
            ">= 2); keeps its grid",
            entity().name, samplesX, samplesZ);
        return false;
    }
    // spacing.x is the step along x and spacing.y the step along z. Both must be positive because
    // SampleHeight divides by them.
    if (!(std::isfinite(spacing.x) && std::isfinite(spacing.y) && spacing.x > 0 && spacing.y > 0)) {
        Log::Error(
            "HeightfieldCollider on '{}': refused spacing ({}, {}) (each must be finite "
            "and > 0); keeps its grid",
            entity().name, spacing.x, spacing.y);
        return false;
    }
    // Widened before multiplying: 50000 x 50000 samples is 2.5 billion, too much for a 32-bit int.
    const std::size_t expected =
        static_cast<std::size_t>(samplesX) * static_cast<std::size_t>(samplesZ);
    if (heights.size() != expected) {
        Log::Error(
            "HeightfieldCollider on '{}': refused {} heights for a grid of {} x {} (needs "
            "{}); keeps its grid",
            entity().name, heights.size(), samplesX, samplesZ, expected);
        return false;
    }
    for (std::size_t i = 0; i < heights.size(); ++i)
        if (!std::isfinite(heights[i])) {
            Log::Error(
                "HeightfieldCollider on '{}': refused height {} ({}) (must be finite); "
                "keeps its grid",
                entity().name, i, heights[i]);
            return false;
        }
    samplesX_ = samplesX;
    samplesZ_ = samplesZ;
    spacing_ = spacing;
    heights_ = std::move(heights);
    MarkGeometryChanged();
    return true;
}

// Gives the height before scaling, and scans the whole grid on each call.
float HeightfieldCollider::MinHeight() const {
    return heights_.empty() ? 0.0f : *std::min_element(heights_.begin(), heights_.end());
}

float HeightfieldCollider::MaxHeight() const {
    return heights_.empty() ? 0.0f : *std::max_element(heights_.begin(), heights_.end());
}

ColliderShape HeightfieldCollider::Shape() const {
    ColliderShape shape;
    shape.kind = ColliderShapeKind::Heightfield;
    shape.scale = transform().lossyScale();
    return shape;
}

// The caller must keep x within 0..samplesX_ - 2 and z within 0..samplesZ_ - 2, as nothing is
// checked here. Heights lie in rows along x.
void HeightfieldCollider::CellCorners(const ColliderShape& shape, int x, int z, Vec3 out[4]) const {
    // out: (x, z), (x + 1, z), (x, z + 1), (x + 1, z + 1)
    for (int k = 0; k < 4; ++k) {
        // Bit 0 of k steps along x and bit 1 along z. With samplesX_ = 4, corner 3 of cell (1, 2)
        // is sample (2, 3), at index 3 * 4 + 2 = 14.
        const int sx = x + (k & 1), sz = z + (k >> 1);
        const float h =
            heights_[static_cast<std::size_t>(sz) * static_cast<std::size_t>(samplesX_) +
                     static_cast<std::size_t>(sx)];
        out[k] = Vec3(static_cast<float>(sx) * spacing_.x, h, static_cast<float>(sz) * spacing_.y) *
                 shape.scale;
    }
}

// Looks along the object's local y axis: the result is the world y of the surface point that
// shares worldPoint's local x and z. On false, worldHeight is left untouched.
bool HeightfieldCollider::SampleHeight(Vec3 worldPoint, float& worldHeight) const {
    if (samplesX_ < 2 || samplesZ_ < 2 || !math::IsFinite(worldPoint)) return false;
    const ColliderShape shape = Shape();
    const Transform& t = transform();
    const Quat rot = t.rotation();
    const Vec3 local = glm::inverse(rot) * (worldPoint - t.position());
    // Converts to grid units. A mirroring scale cancels out: local x -6 with spacing 2 and scale
    // -1 gives 3.
    const float gx = local.x / (spacing_.x * shape.scale.x);
    const float gz = local.z / (spacing_.y * shape.scale.z);
    // Written as a negated "inside" test so that NaN, which a zero scale can produce, counts as
    // outside.
    if (!(gx >= 0 && gz >= 0 && gx <= static_cast<float>(samplesX_ - 1) &&
          gz <= static_cast<float>(samplesZ_ - 1)))
        return false;
    // A point on the far edge belongs to the last cell: with 5 samples, gx = 4 gives x = 3 and u =
    // 1, so corner x + 1 stays in the grid.
    const int x = std::min(static_cast<int>(gx), samplesX_ - 2);
    const int z = std::min(static_cast<int>(gz), samplesZ_ - 2);
    const float u = gx - static_cast<float>(x), v = gz - static_cast<float>(z);
    Vec3 c[4];
    CellCorners(shape, x, z, c);
    // Each cell is split along the diagonal from (x + 1, z) to (x, z + 1).
    float h;
    // Each half is a plane measured from its own right-angled corner, c[0] or c[3]. With corner
    // heights 0, 1, 2, 5 and u = v = 0.75, the second gives 5 - 0.75 - 1 = 3.25.
    if (u + v <= 1.0f)
        h = c[0].y + u * (c[1].y - c[0].y) + v * (c[2].y - c[0].y);
    else
        h = c[3].y + (1.0f - u) * (c[2].y - c[3].y) + (1.0f - v) * (c[1].y - c[3].y);
    // The corners are already scaled, so only rotation and position remain; under a tilt, local x
    // and z also affect the world height.
    const Vec3 surface = t.position() + rot * Vec3(local.x, h, local.z);
    worldHeight = surface.y;
    return true;
}

Vec3 HeightfieldCollider::ClosestPointOnSurface(const ColliderShape& shape, Vec3 local) const {
    if (samplesX_ < 2 || samplesZ_ < 2) return local;
    Vec3 best = local;
    float bestD = std::numeric_limits<float>::infinity();
    for (int z = 0; z + 1 < samplesZ_; ++z)
        for (int x = 0; x + 1 < samplesX_; ++x) {
            Vec3 c[4];
            CellCorners(shape, x, z, c);
            // Both triangles share the edge c[1]-c[2], the same diagonal SampleHeight uses, so the
            // two queries see the same surface.
            const Vec3 q1 = ClosestPointOnTriangle(local, c[0], c[2], c[1]);
            const Vec3 q2 = ClosestPointOnTriangle(local, c[1], c[2], c[3]);
            for (const Vec3& q : {q1, q2}) {
                const float d = glm::dot(q - local, q - local);
                if (d < bestD) {
                    bestD = d;
                    best = q;
                }
            }
        }
    return best;
}

Bounds HeightfieldCollider::SurfaceBounds(const ColliderShape& shape) const {
    if (samplesX_ < 2 || samplesZ_ < 2) return Bounds{};
    const Vec3 lo = Vec3(0.0f, MinHeight(), 0.0f) * shape.scale;
    // The grid starts at the object's origin rather than being centred on it: 5 samples spaced 2
    // apart reach 8 before scaling.
    const Vec3 hi = Vec3(static_cast<float>(samplesX_ - 1) * spacing_.x, MaxHeight(),
                         static_cast<float>(samplesZ_ - 1) * spacing_.y) *
                    shape.scale;
    return Bounds::FromMinMax(lo, hi);
}

}  // namespace ridge
