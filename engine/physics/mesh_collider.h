#pragma once
/// Colliders made from bulk geometry: a static triangle mesh and a heightfield (terrain).
///
/// Both are surfaces without an inside: a ray that starts under them or inside a closed mesh
/// passes out through the back faces without a hit. They may sit on static objects or on
/// kinematic bodies; a dynamic body refuses them with a logged error (a body needs solid shapes
/// to have mass and inertia).

#include "engine/physics/collider.h"

#include <cstdint>
#include <vector>

namespace ridge {

/// A static triangle mesh in the object's local space.
class MeshCollider final : public Collider {
public:
    /// A default instance (the field defaults below).
    MeshCollider() = default;
    /// Copies (Spawn) carry the tunables; the physics state starts fresh.
    MeshCollider(const MeshCollider&) = default;

    /// Replaces the triangles: vertex positions in the object's local space (metres) and three
    /// vertex indices per triangle. A non-finite position, an index outside the vertices or a
    /// count not divisible by 3 is refused with a logged error; the collider keeps its mesh.
    bool SetMesh(std::vector<Vec3> vertices, std::vector<std::uint32_t> triangles);
    const std::vector<Vec3>& vertices() const { return vertices_; }
    /// Three vertex indices per triangle.
    const std::vector<std::uint32_t>& triangles() const { return triangles_; }

    ColliderShape Shape() const override;
    /// Declares the editor-set fields for scene files and the inspector.
    static void Reflect(TypeInfo<MeshCollider>& t);

protected:
    bool AcceptShapeFields() override { return false; }
    Vec3 ClosestPointOnSurface(const ColliderShape& shape, Vec3 local) const override;
    Bounds SurfaceBounds(const ColliderShape& shape) const override;

private:
    std::vector<Vec3> vertices_;
    std::vector<std::uint32_t> triangles_;
};

/// A regular grid of heights in the object's local space: sample (x, z) sits at local
/// (x × spacing.x, height, z × spacing.y), so the grid starts at the object's origin and
/// extends along +x and +z.
class HeightfieldCollider final : public Collider {
public:
    /// A default instance (the field defaults below).
    HeightfieldCollider() = default;
    /// Copies (Spawn) carry the tunables; the physics state starts fresh.
    HeightfieldCollider(const HeightfieldCollider&) = default;

    /// Replaces the grid: `samplesX` × `samplesZ` samples (each >= 2), `spacing` metres between
    /// samples along x and z (each > 0), heights in metres row by row: heights[z × samplesX + x].
    /// Anything else (wrong count, non-finite values) is refused with a logged error.
    bool SetHeights(int samplesX, int samplesZ, Vec2 spacing, std::vector<float> heights);
    int samplesX() const { return samplesX_; }
    int samplesZ() const { return samplesZ_; }
    Vec2 spacing() const { return spacing_; }
    const std::vector<float>& heights() const { return heights_; }
    /// Lowest and highest sample, metres (0 and 0 for an empty grid).
    float MinHeight() const;
    float MaxHeight() const;
    /// Height of the surface in world space below or above a world point, interpolated over
    /// the grid's triangles; false when the point lies outside the grid.
    bool SampleHeight(Vec3 worldPoint, float& worldHeight) const;

    ColliderShape Shape() const override;
    /// Declares the editor-set fields for scene files and the inspector.
    static void Reflect(TypeInfo<HeightfieldCollider>& t);

protected:
    bool AcceptShapeFields() override { return false; }
    Vec3 ClosestPointOnSurface(const ColliderShape& shape, Vec3 local) const override;
    Bounds SurfaceBounds(const ColliderShape& shape) const override;

private:
    /// Corner positions of cell (x, z) in the scaled shape frame.
    void CellCorners(const ColliderShape& shape, int x, int z, Vec3 out[4]) const;

    int samplesX_ = 0;
    int samplesZ_ = 0;
    Vec2 spacing_{1, 1};
    std::vector<float> heights_;
};

}  // namespace ridge
