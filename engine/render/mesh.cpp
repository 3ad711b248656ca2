/*
 * Stores triangle meshes, derives their normals and tangents, and generates basic shapes. Setters
 * check a by-value copy before moving it in, so refused data leaves the mesh untouched, and
 * accepted data raises the version that IsValid's cached answer depends on. Positions must be set
 * before triangles, because indices are checked against the current vertices. The shape functions
 * collect vertices in a Builder, which orients each triangle by its vertex normals and then fills
 * a Mesh in that order.
 */
#include "engine/render/mesh.h"

#include "engine/core/log.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace ridge {

std::uint64_t Mesh::NextId() {
    // The atomic counter gives meshes created on different threads distinct ids, starting at 1.
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

// The version and the cached validity are left out of the list, so the copy starts at version 1
// with nothing checked yet.
Mesh::Mesh(const Mesh& other)
    : name(other.name),
      vertices_(other.vertices_),
      normals_(other.normals_),
      uv_(other.uv_),
      colors_(other.colors_),
      triangles_(other.triangles_),
      boneWeights_(other.boneWeights_),
      bounds_(other.bounds_),
      id_(NextId()) {}

Mesh& Mesh::operator=(const Mesh& other) {
    if (this == &other) return *this;
    name = other.name;
    vertices_ = other.vertices_;
    normals_ = other.normals_;
    uv_ = other.uv_;
    colors_ = other.colors_;
    triangles_ = other.triangles_;
    boneWeights_ = other.boneWeights_;
    bounds_ = other.bounds_;
    // The target keeps its own id and raises its own version instead of taking the other's. A mesh
    // at version 5 assigned from one at version 2 becomes 6, so anything that remembered version 5
    // for this id sees the change.
    ++version_;
    return *this;
}

void Mesh::Changed() { ++version_; }

// Existing triangles are not checked again here. If the new list is shorter, old indices may point
// past its end, which IsValid then reports until new triangles are set.
void Mesh::SetVertices(std::vector<Vec3> positions) {
    for (std::size_t i = 0; i < positions.size(); ++i) {
        if (!math::IsFinite(positions[i])) {
            Log::Error(
                "mesh '{}': vertex {} is not a finite position; the vertices were not "
                "changed",
                name, i);
            return;
        }
    }
    vertices_ = std::move(positions);
    if (vertices_.empty()) {
        bounds_ = {};
    } else {
        // Starting from the first vertex rather than from zero keeps the origin out of the box
        // when the mesh lies away from it.
        Vec3 lo = vertices_[0], hi = vertices_[0];
        for (const Vec3& v : vertices_) {
            lo = glm::min(lo, v);
            hi = glm::max(hi, v);
        }
        bounds_ = RenderBounds::FromMinMax(lo, hi);
    }
    Changed();
}

// The count is not compared with the vertices here, so the per-vertex arrays can be replaced in
// any order; readers such as ComputeTangents compare the sizes themselves.
void Mesh::SetNormals(std::vector<Vec3> normals) {
    normals_ = std::move(normals);
    Changed();
}

void Mesh::SetUV(std::vector<Vec2> uv) {
    uv_ = std::move(uv);
    Changed();
}

void Mesh::SetColors(std::vector<Color> colors) {
    colors_ = std::move(colors);
    Changed();
}

void Mesh::SetBoneWeights(std::vector<BoneWeights> weights) {
    for (std::size_t i = 0; i < weights.size(); ++i) {
        BoneWeights& w = weights[i];
        float sum = 0;
        for (float& x : w.weights) {
            if (!std::isfinite(x)) {
                Log::Error(
                    "mesh '{}': vertex {} has a non-finite bone weight; the bone weights were "
                    "not changed",
                    name, i);
                return;
            }
            // Negative weights are dropped before the sum, so they do not distort the scaling: {2,
            // 2, -1, 0} becomes {2, 2, 0, 0} with sum 4, then {0.5, 0.5, 0, 0}.
            x = std::max(0.0f, x);
            sum += x;
        }
        if (sum > 0) {
            for (float& x : w.weights)
                x /= sum;
        } else {
            w.weights = {1, 0, 0, 0};
        }
    }
    boneWeights_ = std::move(weights);
    Changed();
}

void Mesh::SetTriangles(std::vector<std::uint32_t> indices) {
    if (indices.size() % 3 != 0) {
        Log::Error(
            "mesh '{}': {} triangle indices is not a multiple of 3; the triangles were not "
            "changed",
            name, indices.size());
        return;
    }
    for (std::size_t i = 0; i < indices.size(); ++i) {
        if (indices[i] >= vertices_.size()) {
            Log::Error(
                "mesh '{}': triangle index {} (at {}) is outside the {} vertices; the "
                "triangles were not changed (set the vertices first)",
                name, indices[i], i, vertices_.size());
            return;
        }
    }
    triangles_ = std::move(indices);
    Changed();
}

void Mesh::Clear() {
    vertices_.clear();
    normals_.clear();
    uv_.clear();
    colors_.clear();
    triangles_.clear();
    boneWeights_.clear();
    bounds_ = {};
    Changed();
}

// The index scan runs only when the version has moved since the last call. Versions start at 1 and
// checkedVersion_ at 0, so the first call does scan. A mesh without triangles counts as valid.
bool Mesh::IsValid() const {
    if (checkedVersion_ == version_) return valid_;
    bool valid = triangles_.size() % 3 == 0;
    for (std::size_t k = 0; valid && k < triangles_.size(); ++k)
        valid = triangles_[k] < vertices_.size();
    valid_ = valid;
    checkedVersion_ = version_;
    return valid;
}

// Each face normal is added to its three corners and the sums are then normalised. Smoothing
// happens only across shared indices: corners that are duplicated at one position, as in Box, keep
// separate normals and so a hard edge. An invalid mesh skips the summing, which avoids reading
// outside the vertices.
void Mesh::RecalculateNormals() {
    std::vector<Vec3> n(vertices_.size(), Vec3(0));
    if (IsValid()) {
        for (std::size_t t = 0; t + 2 < triangles_.size(); t += 3) {
            const std::uint32_t a = triangles_[t], b = triangles_[t + 1], c = triangles_[t + 2];
            // Unnormalised: longer for larger triangles, which weights by area.
            const Vec3 face = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
            n[a] += face;
            n[b] += face;
            n[c] += face;
        }
    }
    for (Vec3& v : n)
        v = math::Normalized(v);
    normals_ = std::move(n);
    Changed();
}

namespace {
/// Some unit vector orthogonal to `n` (a unit vector).
Vec3 AnyOrthogonal(Vec3 n) {
    // The helper axis must not be nearly parallel to `n`, or the cross product would shrink
    // towards zero. The double cross product leaves the part of the axis orthogonal to `n`: for n
    // = (1, 0, 0) the y axis is picked and returned.
    const Vec3 axis = std::abs(n.x) < 0.9f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
    return math::Normalized(glm::cross(glm::cross(n, axis), n));
}
}  // namespace

// Sums the directions of increasing u and v over the triangles at each vertex, then makes the u
// direction orthogonal to the normal and keeps v only as a sign. The result has one entry per
// vertex even when uv or triangles are unusable, as the sums then stay zero and the fallbacks
// below apply.
std::vector<Vec4> ComputeTangents(const Mesh& mesh) {
    const std::vector<Vec3>& p = mesh.vertices();
    const bool hasN = mesh.normals().size() == p.size();
    const bool hasUV = mesh.uv().size() == p.size();
    std::vector<Vec3> tan(p.size(), Vec3(0)), bit(p.size(), Vec3(0));
    if (hasUV && mesh.IsValid()) {
        const std::vector<Vec2>& uv = mesh.uv();
        const std::vector<std::uint32_t>& t = mesh.triangles();
        for (std::size_t k = 0; k + 2 < t.size(); k += 3) {
            const std::uint32_t a = t[k], b = t[k + 1], c = t[k + 2];
            const Vec3 e1 = p[b] - p[a], e2 = p[c] - p[a];
            const Vec2 d1 = uv[b] - uv[a], d2 = uv[c] - uv[a];
            // Solves e1 = su * d1.x + sv * d1.y and e2 = su * d2.x + sv * d2.y for su and sv. With
            // uv corners (0, 0), (1, 0), (0, 1) the determinant is 1, su is e1 and sv is e2.
            const float det = d1.x * d2.y - d2.x * d1.y;
            // Written as a negated comparison so that a NaN determinant is skipped along with one
            // near zero.
            if (!(std::abs(det) > 1e-12f)) continue;
            // Unnormalised directions weight larger triangles more, as with normals.
            const Vec3 su = (e1 * d2.y - e2 * d1.y) / det;
            const Vec3 sv = (e2 * d1.x - e1 * d2.x) / det;
            if (!math::IsFinite(su) || !math::IsFinite(sv)) continue;
            for (std::uint32_t i : {a, b, c}) {
                tan[i] += su;
                bit[i] += sv;
            }
        }
    }
    std::vector<Vec4> out(p.size());
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Vec3 n = hasN ? math::Normalized(mesh.normals()[i]) : Vec3(0, 1, 0);
        // A usable normal has length 1 here; the comparison fails for a zero or NaN one, which is
        // replaced by +y so the steps below have a unit vector.
        const Vec3 nn = glm::length(n) > 0.5f ? n : Vec3(0, 1, 0);
        // Removes the part along the normal: with normal (0, 1, 0), a sum of (1, 1, 0) leaves (1,
        // 0, 0). Where nothing is left, any orthogonal direction is taken.
        Vec3 t = tan[i] - nn * glm::dot(nn, tan[i]);
        t = glm::length(t) > 1e-8f ? glm::normalize(t) : AnyOrthogonal(nn);
        // For normal (0, 1, 0) and tangent (1, 0, 0) the cross product is (0, 0, -1), so a v
        // direction of (0, 0, 1) gives -1. A zero v sum gives +1.
        const float w = glm::dot(glm::cross(nn, t), bit[i]) < 0 ? -1.0f : 1.0f;
        out[i] = Vec4(t, w);
    }
    return out;
}

namespace meshes {
namespace {

/// Mesh arrays being built; triangles are oriented to face `outward`.
struct Builder {
    // The three vertex arrays run in parallel, one entry per Vertex call, and `idx` refers to
    // positions in them.
    std::vector<Vec3> p, n;
    std::vector<Vec2> uv;
    std::vector<std::uint32_t> idx;

    std::uint32_t Vertex(Vec3 pos, Vec3 normal, Vec2 t) {
        p.push_back(pos);
        n.push_back(normal);
        uv.push_back(t);
        return static_cast<std::uint32_t>(p.size() - 1);
    }
    // Swaps two corners when the winding disagrees with the summed vertex normals, so callers may
    // list corners in either direction but must give them outward normals first. Corners (0, 0,
    // 0), (1, 0, 0), (0, 0, 1) have the cross product (0, -1, 0); with +y normals the dot product
    // is -3 and the last two are swapped.
    void Tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const Vec3 face = glm::cross(p[b] - p[a], p[c] - p[a]);
        const Vec3 outward = n[a] + n[b] + n[c];
        if (glm::dot(face, outward) < 0) std::swap(b, c);
        idx.insert(idx.end(), {a, b, c});
    }
    // Splits along the a-c diagonal, so the corners must follow the outline in order, whichever
    // way round.
    void QuadTri(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        Tri(a, b, c);
        Tri(a, c, d);
    }
    // Moves the arrays out, so a Builder is good for one mesh. The vertices go in before the
    // triangles because SetTriangles refuses indices beyond the current vertices.
    MeshPtr Make(std::string name) {
        auto m = std::make_shared<Mesh>();
        m->name = std::move(name);
        m->SetVertices(std::move(p));
        m->SetNormals(std::move(n));
        m->SetUV(std::move(uv));
        m->SetTriangles(std::move(idx));
        return m;
    }
};

// Zero, negative, infinite and NaN values all give the fallback.
float Positive(float v, float fallback) { return std::isfinite(v) && v > 0 ? v : fallback; }

/// Rings of a sphere-like surface: polar angle from +y and the height offset of the ring.
void Revolve(Builder& b, const std::vector<std::pair<float, float>>& rows, float radius,
             int segments, float totalHeight) {
    // Indices are counted from here, so the surface can be added to a builder that already holds
    // vertices.
    const auto base = static_cast<std::uint32_t>(b.p.size());
    // The last column repeats the first position with u = 1 instead of 0; sharing one vertex would
    // squeeze the whole texture backwards into the final segment.
    const int cols = segments + 1;
    for (const auto& [theta, offset] : rows) {
        for (int j = 0; j <= segments; ++j) {
            const float phi = 2 * math::kPi * static_cast<float>(j) / static_cast<float>(segments);
            const Vec3 dir{std::sin(theta) * std::cos(phi), std::cos(theta),
                           std::sin(theta) * std::sin(phi)};
            // The ring offset moves the position but not `dir`, which stays the unit normal.
            // Heights are centred on 0, so v runs from 0 at the bottom to 1 at the top.
            const Vec3 pos = dir * radius + Vec3(0, offset, 0);
            b.Vertex(
                pos, dir,
                {static_cast<float>(j) / static_cast<float>(segments), 0.5f + pos.y / totalHeight});
        }
    }
    for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
        for (int j = 0; j < segments; ++j) {
            const auto r0 = base + static_cast<std::uint32_t>(i * static_cast<std::size_t>(cols));
            const auto r1 = r0 + static_cast<std::uint32_t>(cols);
            const auto jj = static_cast<std::uint32_t>(j);
            // At a pole a whole row falls on one point, so one of the quad's two triangles there
            // has practically no area.
            b.QuadTri(r0 + jj, r1 + jj, r1 + jj + 1, r0 + jj + 1);
        }
    }
}

}  // namespace

// Each face gets its own four vertices, 24 in all, so normals stay flat and every face spans the
// full texture. Negative sizes act like positive ones.
MeshPtr Box(Vec3 size) {
    const Vec3 h = glm::abs(size) * 0.5f;
    Builder b;
    // Face normal and two in-face axes with cross(u, v) = normal.
    const Vec3 faces[6][3] = {
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}}};
    for (const auto& f : faces) {
        const Vec3 n = f[0], u = f[1], v = f[2];
        // Componentwise products pick the half size along each axis. For size (2, 4, 6), the +x
        // face has c = (1, 0, 0), du = (0, 0, -3) and dv = (0, 2, 0), so its first corner is (1,
        // -2, 3).
        const Vec3 c = n * h, du = u * h, dv = v * h;
        const std::uint32_t a = b.Vertex(c - du - dv, n, {0, 0});
        const std::uint32_t bb = b.Vertex(c + du - dv, n, {1, 0});
        const std::uint32_t cc = b.Vertex(c + du + dv, n, {1, 1});
        const std::uint32_t d = b.Vertex(c - du + dv, n, {0, 1});
        b.QuadTri(a, bb, cc, d);
    }
    return b.Make("Box");
}

// There is one row more than `rings` and one column more than `segments`: the default 24 by 16
// makes 17 * 25 = 425 vertices.
MeshPtr Sphere(float radius, int segments, int rings) {
    radius = Positive(radius, 0.5f);
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    std::vector<std::pair<float, float>> rows;
    for (int i = 0; i <= rings; ++i)
        rows.emplace_back(math::kPi * static_cast<float>(i) / static_cast<float>(rings), 0.0f);
    Builder b;
    Revolve(b, rows, radius, segments, 2 * radius);
    return b.Make("Sphere");
}

MeshPtr Capsule(float radius, float height, int segments) {
    radius = Positive(radius, 0.5f);
    height = std::max(Positive(height, 2), 2 * radius);
    segments = std::max(segments, 3);
    // Half the length of the straight part: 2 * 0.5 - 0.5 = 0.5 for the defaults. It is 0 when the
    // height equals the diameter, which leaves a sphere.
    const float half = height * 0.5f - radius;
    const int capRings = std::max(2, segments / 4);
    std::vector<std::pair<float, float>> rows;
    // Both loops include the equator, once at +half and once at -half. The quads Revolve puts
    // between those two rows form the straight side, so it needs no code of its own.
    for (int i = 0; i <= capRings; ++i)
        rows.emplace_back(0.5f * math::kPi * static_cast<float>(i) / static_cast<float>(capRings),
                          half);
    for (int i = 0; i <= capRings; ++i)
        rows.emplace_back(
            0.5f * math::kPi * (1 + static_cast<float>(i) / static_cast<float>(capRings)), -half);
    Builder b;
    Revolve(b, rows, radius, segments, height);
    return b.Make("Capsule");
}

MeshPtr Cylinder(float radius, float height, int segments) {
    radius = Positive(radius, 0.5f);
    height = Positive(height, 2);
    segments = std::max(segments, 3);
    const float h = height * 0.5f;
    Builder b;
    std::vector<std::uint32_t> bottom, top;
    for (int j = 0; j <= segments; ++j) {
        const float u = static_cast<float>(j) / static_cast<float>(segments);
        const float phi = 2 * math::kPi * u;
        const Vec3 dir{std::cos(phi), 0, std::sin(phi)};
        // The side has its own rim vertices with radial normals; the caps below repeat these
        // positions with vertical normals to keep the edge sharp.
        bottom.push_back(b.Vertex(dir * radius + Vec3(0, -h, 0), dir, {u, 0}));
        top.push_back(b.Vertex(dir * radius + Vec3(0, h, 0), dir, {u, 1}));
    }
    for (int j = 0; j < segments; ++j) {
        const auto jj = static_cast<std::size_t>(j);
        b.QuadTri(bottom[jj], top[jj], top[jj + 1], bottom[jj + 1]);
    }
    for (float side : {-1.0f, 1.0f}) {
        // This normal also decides the winding in Tri, so one index order serves both the bottom
        // and the top cap.
        const Vec3 n{0, side, 0};
        const std::uint32_t centre = b.Vertex({0, side * h, 0}, n, {0.5f, 0.5f});
        std::vector<std::uint32_t> rim;
        for (int j = 0; j <= segments; ++j) {
            const float phi = 2 * math::kPi * static_cast<float>(j) / static_cast<float>(segments);
            const Vec3 dir{std::cos(phi), 0, std::sin(phi)};
            rim.push_back(b.Vertex(dir * radius + Vec3(0, side * h, 0), n,
                                   {0.5f + 0.5f * dir.x, 0.5f + 0.5f * dir.z}));
        }
        for (int j = 0; j < segments; ++j)
            b.Tri(centre, rim[static_cast<std::size_t>(j)], rim[static_cast<std::size_t>(j) + 1]);
    }
    return b.Make("Cylinder");
}

MeshPtr Cone(float radius, float height, int segments) {
    radius = Positive(radius, 0.5f);
    height = Positive(height, 2);
    segments = std::max(segments, 3);
    const float h = height * 0.5f;
    Builder b;
    // The side: a ring at the base and one apex vertex per segment, each with the normal of
    // the slope below it so the cone shades smoothly round and sharply at its tip.
    const auto slopeNormal = [&](float phi) {
        // The side falls by `height` while moving out by `radius`, so (height, radius) in the
        // radial plane is perpendicular to it. Radius 0.5 and height 2 at angle 0 give about
        // (0.97, 0.24, 0).
        return glm::normalize(Vec3(std::cos(phi) * height, radius, std::sin(phi) * height));
    };
    for (int j = 0; j < segments; ++j) {
        const float u0 = static_cast<float>(j) / static_cast<float>(segments);
        const float u1 = static_cast<float>(j + 1) / static_cast<float>(segments);
        const float p0 = 2 * math::kPi * u0, p1 = 2 * math::kPi * u1, pm = (p0 + p1) * 0.5f;
        const std::uint32_t a = b.Vertex(Vec3(std::cos(p0) * radius, -h, std::sin(p0) * radius),
                                         slopeNormal(p0), {u0, 0});
        const std::uint32_t c = b.Vertex(Vec3(std::cos(p1) * radius, -h, std::sin(p1) * radius),
                                         slopeNormal(p1), {u1, 0});
        // The tip's normal and u are taken halfway between the segment's two edges, since a single
        // shared apex could hold only one direction.
        const std::uint32_t tip = b.Vertex({0, h, 0}, slopeNormal(pm), {(u0 + u1) * 0.5f, 1});
        b.Tri(a, tip, c);
    }
    const Vec3 down{0, -1, 0};
    const std::uint32_t centre = b.Vertex({0, -h, 0}, down, {0.5f, 0.5f});
    std::vector<std::uint32_t> rim;
    for (int j = 0; j <= segments; ++j) {
        const float phi = 2 * math::kPi * static_cast<float>(j) / static_cast<float>(segments);
        const Vec3 dir{std::cos(phi), 0, std::sin(phi)};
        rim.push_back(b.Vertex(dir * radius + Vec3(0, -h, 0), down,
                               {0.5f + 0.5f * dir.x, 0.5f + 0.5f * dir.z}));
    }
    for (int j = 0; j < segments; ++j)
        b.Tri(centre, rim[static_cast<std::size_t>(j)], rim[static_cast<std::size_t>(j) + 1]);
    return b.Make("Cone");
}

MeshPtr Plane(Vec2 size, int divisions) {
    // The upper limit bounds the grid to 1025 * 1025 = 1,050,625 vertices.
    divisions = std::clamp(divisions, 1, 1024);
    const float sx = Positive(std::fabs(size.x), 10), sz = Positive(std::fabs(size.y), 10);
    Builder b;
    const int cols = divisions + 1;
    for (int i = 0; i <= divisions; ++i) {
        for (int j = 0; j <= divisions; ++j) {
            const float u = static_cast<float>(j) / static_cast<float>(divisions);
            const float v = static_cast<float>(i) / static_cast<float>(divisions);
            b.Vertex({(u - 0.5f) * sx, 0, (v - 0.5f) * sz}, {0, 1, 0}, {u, v});
        }
    }
    for (int i = 0; i < divisions; ++i) {
        for (int j = 0; j < divisions; ++j) {
            // Vertices are stored row by row, so the neighbour in the next row is `cols` further
            // on: with 10 divisions, square (2, 3) starts at 2 * 11 + 3 = 25.
            const auto a = static_cast<std::uint32_t>(i * cols + j);
            const auto c = static_cast<std::uint32_t>(cols);
            b.QuadTri(a, a + 1, a + c + 1, a + c);
        }
    }
    return b.Make("Plane");
}

MeshPtr Quad(Vec2 size) {
    const float hx = Positive(std::fabs(size.x), 1) * 0.5f;
    const float hy = Positive(std::fabs(size.y), 1) * 0.5f;
    Builder b;
    // The -z normal sets the facing: the corners below run counter-clockwise seen from +z, and Tri
    // reverses them.
    const Vec3 n{0, 0, -1};
    const std::uint32_t a = b.Vertex({-hx, -hy, 0}, n, {0, 0});
    const std::uint32_t c1 = b.Vertex({hx, -hy, 0}, n, {1, 0});
    const std::uint32_t c2 = b.Vertex({hx, hy, 0}, n, {1, 1});
    const std::uint32_t d = b.Vertex({-hx, hy, 0}, n, {0, 1});
    b.QuadTri(a, c1, c2, d);
    return b.Make("Quad");
}

MeshPtr Heightfield(const std::vector<float>& heights, int columns, int rows, float cell) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Heightfield";
    // At least 2 samples per side are needed for a cell to exist and for the uv divisions by
    // columns - 1 and rows - 1. Surplus samples are ignored.
    if (columns < 2 || rows < 2 ||
        heights.size() < static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows)) {
        Log::Error(
            "heightfield: {} samples for {} × {} (at least 2 × 2 and columns × rows "
            "samples are needed); the mesh is empty",
            heights.size(), columns, rows);
        return mesh;
    }
    cell = Positive(cell, 1);
    Builder b;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            float h = heights[static_cast<std::size_t>(r * columns + c)];
            // One non-finite height would make SetVertices refuse all the positions, so it is
            // flattened to 0.
            if (!std::isfinite(h)) h = 0;
            // The +y normal is provisional: it lets Tri turn each triangle upwards, which works on
            // any slope because the grid's x and z alone decide the sign of the face's y.
            b.Vertex({static_cast<float>(c) * cell, h, static_cast<float>(r) * cell}, {0, 1, 0},
                     {static_cast<float>(c) / static_cast<float>(columns - 1),
                      static_cast<float>(r) / static_cast<float>(rows - 1)});
        }
    }
    for (int r = 0; r + 1 < rows; ++r) {
        for (int c = 0; c + 1 < columns; ++c) {
            const auto a = static_cast<std::uint32_t>(r * columns + c);
            const auto w = static_cast<std::uint32_t>(columns);
            b.QuadTri(a, a + 1, a + w + 1, a + w);
        }
    }
    mesh = b.Make("Heightfield");
    // Must follow Make, as it needs the finished triangles; it replaces the provisional normals
    // with those of the slopes.
    mesh->RecalculateNormals();
    return mesh;
}

}  // namespace meshes
}  // namespace ridge
