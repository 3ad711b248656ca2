#pragma once
/// `Mesh`: triangles with per-vertex positions, normals, texture coordinates and colours, in the
/// local space of the object that draws it (metres). Vertex colours are sRGB as they look on
/// screen, like material colours, and multiply the material's colour. Meshes are plain data:
/// game code may build or rebuild one at any time (trails do so every frame); the backend
/// uploads it again whenever its version changes.
///
/// Triangles wind so that cross(b - a, c - a) points out of the surface (the front face); the
/// generated shapes (namespace `meshes`) are centred on the origin unless stated otherwise.

#include "engine/math/math.h"
#include "engine/render/geometry.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ridge {

/// Up to four joint influences of one vertex of a skinned mesh: `bones` index the joints of
/// the mesh's `Skin`, `weights` (0..1) add up to 1; unused slots have weight 0.
struct BoneWeights {
    std::array<std::uint16_t, 4> bones{0, 0, 0, 0};
    std::array<float, 4> weights{1, 0, 0, 0};

    friend bool operator==(const BoneWeights&, const BoneWeights&) = default;
};

class Mesh {
public:
    Mesh() : id_(NextId()) {}
    /// A copy is a new mesh with its own id.
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);

    /// Readable name ("Box", "TrailFX").
    std::string name;

    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<Vec3>& normals() const { return normals_; }
    const std::vector<Vec2>& uv() const { return uv_; }
    const std::vector<Color>& colors() const { return colors_; }
    /// Three vertex indices per triangle.
    const std::vector<std::uint32_t>& triangles() const { return triangles_; }
    /// Joint influences per vertex (empty for a mesh that is not skinned).
    const std::vector<BoneWeights>& boneWeights() const { return boneWeights_; }
    /// True when every vertex has its joint influences.
    bool IsSkinned() const {
        return !boneWeights_.empty() && boneWeights_.size() == vertices_.size();
    }

    /// Replaces the positions. Normals, uv and colours whose count no longer matches are
    /// treated as absent when drawing. Non-finite positions are refused with a logged error.
    void SetVertices(std::vector<Vec3> positions);
    void SetNormals(std::vector<Vec3> normals);
    void SetUV(std::vector<Vec2> uv);
    void SetColors(std::vector<Color> colors);
    /// Replaces the joint influences (one per vertex; a count that no longer matches the
    /// vertices draws the mesh unskinned). Each vertex's weights are made non-negative and
    /// scaled to add up to 1; a vertex with no weight at all follows its first joint.
    /// Non-finite weights are refused with a logged error.
    void SetBoneWeights(std::vector<BoneWeights> weights);
    /// Replaces the triangle list; a count not divisible by 3 or an index outside the vertices
    /// is refused with a logged error (the mesh keeps its old triangles).
    void SetTriangles(std::vector<std::uint32_t> indices);
    /// Removes everything (the mesh draws nothing).
    void Clear();
    /// Smooth normals from the triangles (area weighted).
    void RecalculateNormals();
    /// Box around the positions (zero box at the origin when empty).
    const RenderBounds& bounds() const { return bounds_; }

    /// Number of triangles.
    std::size_t TriangleCount() const { return triangles_.size() / 3; }
    /// True when every triangle index is inside the vertices (checked once per version).
    bool IsValid() const;
    /// Process-unique id (backends key their uploads by it).
    std::uint64_t id() const { return id_; }
    /// Increases with every change.
    std::uint64_t version() const { return version_; }

private:
    static std::uint64_t NextId();
    void Changed();

    std::vector<Vec3> vertices_;
    std::vector<Vec3> normals_;
    std::vector<Vec2> uv_;
    std::vector<Color> colors_;
    std::vector<std::uint32_t> triangles_;
    std::vector<BoneWeights> boneWeights_;
    RenderBounds bounds_;
    std::uint64_t id_;
    std::uint64_t version_ = 1;
    // IsValid's answer for the version it was worked out for (0: not yet).
    mutable std::uint64_t checkedVersion_ = 0;
    mutable bool valid_ = false;
};

using MeshPtr = std::shared_ptr<Mesh>;

/// Per-vertex tangents for normal mapping, from the triangles' uv: xyz the unit direction of
/// increasing u along the surface (orthogonal to the normal), w = +1 or -1 the handedness of
/// increasing v (bitangent = w × cross(normal, tangent)). A mesh without uv or normals for every
/// vertex, and vertices of degenerate uv, get a tangent orthogonal to their normal.
std::vector<Vec4> ComputeTangents(const Mesh& mesh);

/// Generated shapes. Sizes are metres; segment counts are clamped to sensible minimums.
namespace meshes {

/// A box of full size `size`.
MeshPtr Box(Vec3 size = {1, 1, 1});
/// A UV sphere of `radius` with `segments` around and `rings` from pole to pole.
MeshPtr Sphere(float radius = 0.5f, int segments = 24, int rings = 16);
/// A capsule along y of total `height` (caps included; at least 2 × radius).
MeshPtr Capsule(float radius = 0.5f, float height = 2, int segments = 20);
/// A closed cylinder along y of `radius` and `height`.
MeshPtr Cylinder(float radius = 0.5f, float height = 2, int segments = 24);
/// A closed cone along y of base `radius` and `height`: the base at -height / 2, the tip at
/// +height / 2.
MeshPtr Cone(float radius = 0.5f, float height = 2, int segments = 24);
/// A flat grid in the xz-plane facing +y, `size.x` by `size.y`, split into `divisions` squares
/// per side (texture coordinates 0..1 over the whole plane).
MeshPtr Plane(Vec2 size = {10, 10}, int divisions = 10);
/// A single quad in the xy-plane facing -z (towards a camera looking along +z).
MeshPtr Quad(Vec2 size = {1, 1});
/// A terrain surface: `heights` holds columns × rows samples, row by row (row 0 at z = 0,
/// column 0 at x = 0), `cell` metres apart; each sample is a height in metres. Fewer samples
/// than columns × rows gives an empty mesh with a logged error.
MeshPtr Heightfield(const std::vector<float>& heights, int columns, int rows, float cell = 1);

}  // namespace meshes

}  // namespace ridge
