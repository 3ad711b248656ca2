#pragma once
/// `NavGeometry`: the input of a navigation bake, independent of any backend. A triangle soup in
/// world space (metres) with one area flag per triangle, gathered from the world's static
/// colliders (nav_collect.h) or built in code.
///
/// Winding: the front of a triangle (a, b, c) is the side that (b − a) × (c − a) points to. Only
/// triangles whose front faces upwards (within the bake's slope limit) can be walked on; every
/// triangle, walkable or not, blocks the space it occupies.

#include "engine/math/math.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ridge {

/// How a piece of geometry takes part in a bake.
enum class NavArea : std::uint8_t {
    /// Surfaces agents may walk on (up to the slope limit); the usual case.
    Walkable,
    /// Blocks agents but is never walked on (the top of a crate agents must not climb onto).
    NotWalkable,
    /// Left out of the bake entirely (decoration, moving platforms).
    Ignore,
};

/// 64-bit FNV-1a hash over bytes, used to key baked meshes by their exact input.
class NavHasher {
public:
    /// Mixes `size` raw bytes into the hash.
    void Add(const void* data, std::size_t size);
    /// Mixes one value of a trivially copyable type (floats by their bit pattern, -0 as 0).
    void Add(float v);
    void Add(int v) { Add(&v, sizeof v); }
    void Add(std::uint32_t v) { Add(&v, sizeof v); }
    void Add(bool v) { Add(static_cast<std::uint32_t>(v ? 1 : 0)); }
    void Add(Vec3 v) {
        Add(v.x);
        Add(v.y);
        Add(v.z);
    }
    /// The hash of everything added so far.
    std::uint64_t Value() const { return value_; }

private:
    std::uint64_t value_ = 0xcbf29ce484222325ull;
};

/// A world-space triangle soup with a walkable flag per triangle.
struct NavGeometry {
    /// Vertex positions in world space, metres.
    std::vector<Vec3> vertices;
    /// Three vertex indices per triangle.
    std::vector<std::uint32_t> indices;
    /// One entry per triangle: Walkable or NotWalkable (Ignore never appears here).
    std::vector<NavArea> areas;

    /// Number of triangles.
    std::size_t TriangleCount() const { return areas.size(); }
    /// True when there is no triangle.
    bool Empty() const { return areas.empty(); }

    /// Adds one triangle (an `Ignore` area adds nothing).
    void AddTriangle(Vec3 a, Vec3 b, Vec3 c, NavArea area = NavArea::Walkable);
    /// Adds an indexed mesh given in the local space of `toWorld`; indices are into `verts`,
    /// three per triangle. Returns false (adding nothing) when an index is out of range or the
    /// index count is not a multiple of three.
    bool AddMesh(const Mat4& toWorld, const std::vector<Vec3>& verts,
                 const std::vector<std::uint32_t>& tris, NavArea area = NavArea::Walkable);
    /// Adds a closed box of full edge lengths `size` centred at `center` in the local space of
    /// `toWorld` (12 triangles, faces pointing out).
    void AddBox(const Mat4& toWorld, Vec3 center, Vec3 size, NavArea area = NavArea::Walkable);
    /// Adds a closed sphere approximated by `segments` slices and rings (at least 4).
    void AddSphere(const Mat4& toWorld, Vec3 center, float radius, NavArea area = NavArea::Walkable,
                   int segments = 12);
    /// Adds a closed capsule along local axis `axis` (0 x, 1 y, 2 z) of total length `height`
    /// (including both caps; never shorter than 2 × radius).
    void AddCapsule(const Mat4& toWorld, Vec3 center, float radius, float height, int axis,
                    NavArea area = NavArea::Walkable, int segments = 12);
    /// Appends every triangle of `other`.
    void Append(const NavGeometry& other);

    /// Axis-aligned bounds of the vertices; false (outputs untouched) when there is none.
    bool Bounds(Vec3& min, Vec3& max) const;
    /// Checks the soup is usable: indices in range and three per triangle, one area per
    /// triangle, every vertex finite. On failure `error` says what is wrong and where.
    bool Validate(std::string* error) const;
    /// Mixes the whole soup into `hasher`.
    void Hash(NavHasher& hasher) const;
};

}  // namespace ridge
