/*
 * Builds the triangle soup for a bake, checks it and hashes it. Meshes, boxes and rounded shells
 * are moved to world space and appended to three parallel lists, where each triangle owns three
 * indices and one area. Every adder offsets its indices by the vertex count before its own
 * vertices, so pieces can be added in any order. Validate tests these rules for soups whose public
 * lists were filled by hand, and Hash feeds the same lists to NavHasher.
 */
#include "engine/nav/nav_geometry.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ridge {

// Continues from the running value, so only the byte sequence counts, not how it is split: adding
// 2 bytes and then 1 equals adding all 3 at once. The multiplication wraps modulo 2^64 by design,
// and the XOR has to come before it for FNV-1a.
void NavHasher::Add(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    std::uint64_t h = value_;
    for (std::size_t i = 0; i < size; ++i) {
        h ^= p[i];
        h *= 0x100000001b3ull;
    }
    value_ = h;
}

void NavHasher::Add(float v) {
    if (v == 0.0f) v = 0.0f;  // -0 and +0 describe the same geometry
    std::uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    Add(&bits, sizeof bits);
}

namespace {

// The w of 1 lets the matrix's translation take effect.
Vec3 ToWorld(const Mat4& m, Vec3 p) { return Vec3(m * Vec4(p, 1.0f)); }

}  // namespace

void NavGeometry::AddTriangle(Vec3 a, Vec3 b, Vec3 c, NavArea area) {
    if (area == NavArea::Ignore) return;
    const auto base = static_cast<std::uint32_t>(vertices.size());
    vertices.push_back(a);
    vertices.push_back(b);
    vertices.push_back(c);
    indices.push_back(base);
    indices.push_back(base + 1);
    indices.push_back(base + 2);
    areas.push_back(area);
}

bool NavGeometry::AddMesh(const Mat4& toWorld, const std::vector<Vec3>& verts,
                          const std::vector<std::uint32_t>& tris, NavArea area) {
    if (tris.size() % 3 != 0) return false;
    // All indices are checked before anything is appended, so a rejected mesh leaves the soup
    // unchanged. Bad input fails even when the area is Ignore.
    for (std::uint32_t i : tris)
        if (i >= verts.size()) return false;
    if (area == NavArea::Ignore) return true;
    // With 8 vertices already present, local index 2 becomes 10.
    const auto base = static_cast<std::uint32_t>(vertices.size());
    vertices.reserve(vertices.size() + verts.size());
    for (Vec3 v : verts)
        vertices.push_back(ToWorld(toWorld, v));
    indices.reserve(indices.size() + tris.size());
    for (std::uint32_t i : tris)
        indices.push_back(base + i);
    areas.insert(areas.end(), tris.size() / 3, area);
    return true;
}

void NavGeometry::AddBox(const Mat4& toWorld, Vec3 center, Vec3 size, NavArea area) {
    if (area == NavArea::Ignore) return;
    // A negative size would otherwise reverse the face offsets and turn the box inside out.
    const Vec3 h = glm::abs(size) * 0.5f;
    const Vec3 x{h.x, 0, 0}, y{0, h.y, 0}, z{0, 0, h.z};
    // Each face: outward normal n = a × b; quad c−a−b, c+a−b, c+a+b, c−a+b.
    const Vec3 faces[6][3] = {
        {x, y, z}, {-x, z, y}, {y, z, x}, {-y, x, z}, {z, x, y}, {-z, y, x},
    };
    for (const auto& f : faces) {
        const Vec3 c = center + f[0];
        // p1 − p0 is 2a and p2 − p0 is 2a + 2b, so their cross product is 4(a × b), along the
        // outward normal. The second triangle keeps the same turn.
        const Vec3 p0 = ToWorld(toWorld, c - f[1] - f[2]);
        const Vec3 p1 = ToWorld(toWorld, c + f[1] - f[2]);
        const Vec3 p2 = ToWorld(toWorld, c + f[1] + f[2]);
        const Vec3 p3 = ToWorld(toWorld, c - f[1] + f[2]);
        AddTriangle(p0, p1, p2, area);
        AddTriangle(p0, p2, p3, area);
    }
}

namespace {

/// Adds a triangle wound so that its front faces away from `inside`.
void AddOutward(NavGeometry& g, Vec3 a, Vec3 b, Vec3 c, Vec3 inside, NavArea area) {
    // The normal is compared with the direction from `inside` to the triangle's centre; exchanging
    // b and c negates it. Callers therefore need not care about corner order.
    const Vec3 n = glm::cross(b - a, c - a);
    if (glm::dot(n, (a + b + c) / 3.0f - inside) < 0) std::swap(b, c);
    g.AddTriangle(a, b, c, area);
}

/// A lat-long shell around the local y axis: rings from the top pole to the bottom pole; the
/// upper half is lifted by `halfSpan`, the lower half lowered by it (0 gives a sphere).
void AddShell(NavGeometry& g, const Mat4& toWorld, Vec3 center, float radius, float halfSpan,
              int axis, NavArea area, int segments) {
    // Written as a negation so that a NaN radius is turned away along with zero and negative ones.
    if (area == NavArea::Ignore || !(radius > 0)) return;
    // The count is made even so that a ring falls exactly on the equator: 7 becomes 8, and
    // anything below 4 becomes 4.
    const int seg = std::max(4, segments + (segments & 1));
    const int half = seg / 2;
    // Local frame with the shell's axis along local y, mapped onto the requested axis.
    auto place = [&](float lx, float ly, float lz) {
        // Exchanging two coordinates mirrors the shell, but AddOutward settles the winding
        // afterwards from world positions.
        Vec3 p = axis == 0 ? Vec3(ly, lx, lz) : axis == 2 ? Vec3(lx, lz, ly) : Vec3(lx, ly, lz);
        return ToWorld(toWorld, center + p);
    };
    auto axisPoint = [&](float ly) { return place(0, ly, 0); };
    // Ring r in 0..seg+1: rings 0..half use the upper centre, half+1..seg+1 the lower one (the
    // equator appears twice so the cylinder part joins the two caps).
    const int rings = seg + 2;
    std::vector<Vec3> pts;
    std::vector<float> ringY;
    pts.reserve(static_cast<std::size_t>(rings) * static_cast<std::size_t>(seg));
    for (int r = 0; r < rings; ++r) {
        const bool upper = r <= half;
        // Repeats the equator's angle. With seg = 12, rings 6 and 7 both have k = 6, a quarter
        // turn from each pole, and differ only in their offset.
        const int k = upper ? r : r - 1;
        const float theta = math::kPi * static_cast<float>(k) / static_cast<float>(seg);
        // Exact poles, so their quads collapse to clean triangles.
        const float sn = (k == 0 || k == seg) ? 0.0f : std::sin(theta);
        const float cs = k == 0 ? 1.0f : k == seg ? -1.0f : std::cos(theta);
        const float offset = upper ? halfSpan : -halfSpan;
        ringY.push_back(offset);
        for (int s = 0; s < seg; ++s) {
            const float phi = 2.0f * math::kPi * static_cast<float>(s) / static_cast<float>(seg);
            pts.push_back(place(radius * sn * std::cos(phi), radius * cs + offset,
                                radius * sn * std::sin(phi)));
        }
    }
    // Wrapping the slice index joins the last slice to the first without storing a seam column.
    auto at = [&](int r, int s) { return pts[static_cast<std::size_t>(r * seg + (s % seg))]; };
    for (int r = 0; r + 1 < rings; ++r) {
        if (r == half && halfSpan <= 0) continue;  // sphere: the duplicated equator is flat
        // Within a cap both offsets agree and this is the cap's centre; across the cylinder part
        // they cancel out and it is the middle of the capsule.
        const Vec3 inside = axisPoint(
            0.5f * (ringY[static_cast<std::size_t>(r)] + ringY[static_cast<std::size_t>(r + 1)]));
        for (int s = 0; s < seg; ++s) {
            // At the top pole a equals b, leaving only triangle a, c, d; at the bottom pole c
            // equals d, leaving only a, b, c.
            const Vec3 a = at(r, s), b = at(r, s + 1), c = at(r + 1, s + 1), d = at(r + 1, s);
            // The pole rings collapse to a point: skip the degenerate half of their quads.
            if (a != b && b != c) AddOutward(g, a, b, c, inside, area);
            if (a != d && c != d) AddOutward(g, a, c, d, inside, area);
        }
    }
}

}  // namespace

void NavGeometry::AddSphere(const Mat4& toWorld, Vec3 center, float radius, NavArea area,
                            int segments) {
    AddShell(*this, toWorld, center, radius, 0.0f, 1, area, segments);
}

void NavGeometry::AddCapsule(const Mat4& toWorld, Vec3 center, float radius, float height, int axis,
                             NavArea area, int segments) {
    // Half the length of the straight part: height 1.8 and radius 0.4 give 0.5. A height under two
    // radii gives 0, which makes a sphere.
    const float halfSpan = std::max(0.0f, height * 0.5f - radius);
    AddShell(*this, toWorld, center, radius, halfSpan, std::clamp(axis, 0, 2), area, segments);
}

void NavGeometry::Append(const NavGeometry& other) {
    // Taken before the insertion, as the copied indices must be shifted by the old vertex count.
    const auto base = static_cast<std::uint32_t>(vertices.size());
    vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
    indices.reserve(indices.size() + other.indices.size());
    for (std::uint32_t i : other.indices)
        indices.push_back(base + i);
    areas.insert(areas.end(), other.areas.begin(), other.areas.end());
}

bool NavGeometry::Bounds(Vec3& min, Vec3& max) const {
    if (vertices.empty()) return false;
    Vec3 lo = vertices.front(), hi = vertices.front();
    for (Vec3 v : vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    min = lo;
    max = hi;
    return true;
}

bool NavGeometry::Validate(std::string* error) const {
    auto fail = [&](std::string text) {
        if (error) *error = std::move(text);
        return false;
    };
    // Checked first, so that the triangle numbers in the later messages hold: index slot 7 is
    // reported as index 1 of triangle 2.
    if (indices.size() != areas.size() * 3)
        return fail(
            fmt::format("{} indices for {} triangle areas (expected three indices per "
                        "triangle)",
                        indices.size(), areas.size()));
    for (std::size_t i = 0; i < indices.size(); ++i)
        if (indices[i] >= vertices.size())
            return fail(fmt::format("index {} of triangle {} is {}, but there are only {} vertices",
                                    i % 3, i / 3, indices[i], vertices.size()));
    for (std::size_t i = 0; i < vertices.size(); ++i)
        if (!math::IsFinite(vertices[i]))
            return fail(fmt::format("vertex {} is not finite ({}, {}, {})", i, vertices[i].x,
                                    vertices[i].y, vertices[i].z));
    // The adders drop Ignore, but the list is public and may have been filled directly.
    for (std::size_t i = 0; i < areas.size(); ++i)
        if (areas[i] != NavArea::Walkable && areas[i] != NavArea::NotWalkable)
            return fail(fmt::format("triangle {} has area {} (valid: Walkable or NotWalkable)", i,
                                    static_cast<int>(areas[i])));
    return true;
}

// The counts mark where one list ends and the next begins. Areas need none, since a valid soup has
// one per three indices. Order matters: the same triangles added in another order give another
// hash.
void NavGeometry::Hash(NavHasher& hasher) const {
    hasher.Add(static_cast<std::uint32_t>(vertices.size()));
    for (Vec3 v : vertices)
        hasher.Add(v);
    hasher.Add(static_cast<std::uint32_t>(indices.size()));
    if (!indices.empty()) hasher.Add(indices.data(), indices.size() * sizeof(std::uint32_t));
    for (NavArea a : areas)
        hasher.Add(static_cast<std::uint32_t>(a));
}

}  // namespace ridge
