/*
 * Draws the height grid of the HeightfieldCollider on the same object as a mesh coloured per
 * vertex. Submit asks mesh() for the geometry, and mesh() calls Build only when Stale finds that
 * the collider no longer matches the built* fields or that dirty_ is set. Build colours each
 * sample from its height and slope, lays the strokes and then the discs over that, and finally
 * varies the brightness. Positions, paint and noise all use the object's local x and z, and the
 * model matrix is applied only when drawing.
 */
#include "engine/scenery/terrain_mesh.h"

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/physics/mesh_collider.h"
#include "engine/reflect/field_codec.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/render_backend.h"
#include "engine/scenery/scenery_noise.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ridge {

void TerrainStroke::Reflect(RecordInfo<TerrainStroke>& r) {
    r.field("points", &TerrainStroke::points)
        .field("width", &TerrainStroke::width)
        .field("layer", &TerrainStroke::layer)
        .field("softness", &TerrainStroke::softness);
}

void TerrainDisc::Reflect(RecordInfo<TerrainDisc>& r) {
    r.field("center", &TerrainDisc::center)
        .field("radius", &TerrainDisc::radius)
        .field("layer", &TerrainDisc::layer)
        .field("softness", &TerrainDisc::softness);
}

// Only the settings are listed; mesh_, dirty_ and the built* fields are derived from them and from
// the collider.
void TerrainMesh::Reflect(TypeInfo<TerrainMesh>& t) {
    t.base<Renderer>()
        .field("grassColor", &TerrainMesh::grassColor)
        .field("dryGrassColor", &TerrainMesh::dryGrassColor)
        .field("pathColor", &TerrainMesh::pathColor)
        .field("rockColor", &TerrainMesh::rockColor)
        .field("sandColor", &TerrainMesh::sandColor)
        .field("rockSlope", &TerrainMesh::rockSlope)
        .field("rockBlend", &TerrainMesh::rockBlend)
        .field("sandHeight", &TerrainMesh::sandHeight)
        .field("sandBlend", &TerrainMesh::sandBlend)
        .field("dryGrassHeight", &TerrainMesh::dryGrassHeight)
        .field("dryGrassBlend", &TerrainMesh::dryGrassBlend)
        .field("variation", &TerrainMesh::variation)
        .field("variationScale", &TerrainMesh::variationScale)
        .field("seed", &TerrainMesh::seed)
        .field("strokes", &TerrainMesh::strokes)
        .field("discs", &TerrainMesh::discs);
}

// The copy draws its own mesh, built on first use.
TerrainMesh::TerrainMesh(const TerrainMesh& other)
    : Renderer(other),
      grassColor(other.grassColor),
      dryGrassColor(other.dryGrassColor),
      pathColor(other.pathColor),
      rockColor(other.rockColor),
      sandColor(other.sandColor),
      rockSlope(other.rockSlope),
      rockBlend(other.rockBlend),
      sandHeight(other.sandHeight),
      sandBlend(other.sandBlend),
      dryGrassHeight(other.dryGrassHeight),
      dryGrassBlend(other.dryGrassBlend),
      variation(other.variation),
      variationScale(other.variationScale),
      seed(other.seed),
      strokes(other.strokes),
      discs(other.discs) {}

// This is only a cap: a material already duller than the limit keeps its value.
void TerrainMesh::OnStart() {
    // Ground shines little.
    if (material().specular > 0.05f) material().specular = 0.05f;
}

// Only records the stroke; the colours change at the next mesh() call, so painting many strokes in
// a row costs one rebuild. Later strokes cover earlier ones.
void TerrainMesh::PaintStroke(TerrainStroke stroke) {
    strokes.push_back(std::move(stroke));
    dirty_ = true;
}

// Discs go over all strokes, whatever the order in which the two were added.
void TerrainMesh::PaintDisc(TerrainDisc disc) {
    discs.push_back(disc);
    dirty_ = true;
}

Color TerrainMesh::LayerColor(GroundLayer layer) const {
    switch (layer) {
        case GroundLayer::Grass:
            return grassColor;
        case GroundLayer::DryGrass:
            return dryGrassColor;
        case GroundLayer::Path:
            return pathColor;
        case GroundLayer::Rock:
            return rockColor;
        case GroundLayer::Sand:
            return sandColor;
    }
    // Reached only by a value outside the enumerators, which is drawn as grass.
    return grassColor;
}

namespace {

/// 0 below `from`, 1 above `from + blend`, smooth in between (a step when blend <= 0).
float Ramp(float v, float from, float blend) {
    // The negated test also catches a NaN blend, and it keeps the division below away from zero.
    // With from 10 and blend 4, a value of 11 gives t = 0.25 and a result of about 0.16, and 12
    // gives exactly 0.5.
    if (!(blend > 0)) return v >= from ? 1.0f : 0.0f;
    const float t = math::Clamp01((v - from) / blend);
    return t * t * (3 - 2 * t);
}

/// Coverage of a band edge: 1 inside `inner`, fading to 0 at `outer`.
float Fade(float distance, float outer, float softness) {
    if (!(outer > 0)) return 0;
    // Softness is the share of the radius that fades: outer 2 and softness 0.5 give full coverage
    // up to 1 and half coverage at 1.5. With softness 0, inner equals outer and one of the next
    // two returns is taken, so the division never sees a zero width.
    const float inner = outer * (1 - math::Clamp01(softness));
    if (distance <= inner) return 1;
    if (distance >= outer) return 0;
    const float t = (outer - distance) / (outer - inner);
    return t * t * (3 - 2 * t);
}

float DistanceToSegment(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // Clamping the projection makes points beyond an end measure to that end, which rounds off the
    // stroke's tips. Two equal points have no direction, so t stays 0 and the distance is to `a`.
    const float t = len2 > 0 ? math::Clamp01(glm::dot(p - a, ab) / len2) : 0.0f;
    return glm::length(p - (a + ab * t));
}

// Channels are clamped so that brightening cannot push them past 1; alpha is not scaled.
Color Scaled(Color c, float k) {
    return {math::Clamp01(c.r * k), math::Clamp01(c.g * k), math::Clamp01(c.b * k), c.a};
}

/// Grass dried by `dry` (0..1), then sand at the foot and rock on the steep.
Color Layered(const TerrainMesh& t, float height, float slope, float dry) {
    // The clamp matters because Build adds noise to the dryness and can pass more than 1.
    Color c = math::Lerp(t.grassColor, t.dryGrassColor, math::Clamp01(dry));
    // Sand is full up to sandHeight and gone at sandHeight + sandBlend.
    const float sand = 1 - Ramp(height, t.sandHeight, t.sandBlend);
    c = math::Lerp(c, t.sandColor, sand);
    // Starting half a blend early puts the midpoint on rockSlope: with slope 40 and blend 10, rock
    // begins at 35 degrees, is half at 40 and full at 45. It is mixed in last, so a steep face at
    // the foot shows rock and not sand.
    const float rock = Ramp(slope, t.rockSlope - t.rockBlend * 0.5f, t.rockBlend);
    return math::Lerp(c, t.rockColor, rock);
}

}  // namespace

// The ground colour before noise and paint, so a vertex of the mesh at the same height and slope
// can differ from it.
Color TerrainMesh::BaseColor(float height, float slopeDegrees) const {
    return Layered(*this, height, slopeDegrees, Ramp(height, dryGrassHeight, dryGrassBlend));
}

// Uses the distance to the nearest segment, so joints and self-crossings are not painted twice. A
// single point has no segment and makes a round dab. `width` is the full width, hence the half
// passed to Fade, whereas a disc gives its radius directly.
float TerrainMesh::Coverage(const TerrainStroke& stroke, Vec2 point) {
    if (stroke.points.empty()) return 0;
    float best = std::numeric_limits<float>::infinity();
    if (stroke.points.size() == 1) best = glm::length(point - stroke.points[0]);
    for (std::size_t i = 0; i + 1 < stroke.points.size(); ++i)
        best = std::min(best, DistanceToSegment(point, stroke.points[i], stroke.points[i + 1]));
    return Fade(best, stroke.width * 0.5f, stroke.softness);
}

float TerrainMesh::Coverage(const TerrainDisc& disc, Vec2 point) {
    return Fade(glm::length(point - disc.center), disc.radius, disc.softness);
}

// `octave` selects an independent pattern by shifting the seed: Build uses 0 for brightness and 1
// for dryness. The weights add up to 1, so the result stays within -1..1. The lower limit on the
// scale keeps the divisions away from zero.
float TerrainMesh::Variation(Vec2 p, int octave) const {
    const float scale = variationScale > 0.5f ? variationScale : 0.5f;
    const std::uint32_t s =
        static_cast<std::uint32_t>(seed) * 7919u + static_cast<std::uint32_t>(octave) * 104729u;
    // Two octaves: broad patches and a finer mottle at a third of the size.
    return scenery_noise::Value2(p / scale, s) * 0.7f +
           scenery_noise::Value2(p * (3.0f / scale), s + 31u) * 0.3f;
}

// Covers the first build, new paint and any change of the collider's version, grid size, spacing
// or number of heights.
bool TerrainMesh::Stale(const HeightfieldCollider& c) const {
    return dirty_ || !mesh_ || builtVersion_ != c.geometryVersion() || builtX_ != c.samplesX() ||
           builtZ_ != c.samplesZ() || builtSpacing_ != c.spacing() ||
           builtCount_ != c.heights().size();
}

void TerrainMesh::Build(const HeightfieldCollider& c) {
    // Recorded before the early return below, so a grid that cannot be used gives an empty mesh
    // once instead of a new attempt at every call.
    builtVersion_ = c.geometryVersion();
    builtX_ = c.samplesX();
    builtZ_ = c.samplesZ();
    builtSpacing_ = c.spacing();
    builtCount_ = c.heights().size();
    dirty_ = false;
    // The same Mesh object is refilled on later builds, so pointers handed out before stay valid
    // and show the new geometry.
    if (!mesh_) {
        mesh_ = std::make_shared<Mesh>();
        mesh_->name = "Terrain";
    }
    const int nx = c.samplesX(), nz = c.samplesZ();
    const std::vector<float>& h = c.heights();
    // The lambda below indexes without checks and relies on the heights filling the grid exactly.
    if (nx < 2 || nz < 2 ||
        h.size() != static_cast<std::size_t>(nx) * static_cast<std::size_t>(nz)) {
        mesh_->Clear();
        return;
    }
    const Vec2 sp = c.spacing();
    // Rows run along x: with nx = 5, sample (3, 2) is at index 2 * 5 + 3 = 13.
    const auto at = [&](int x, int z) {
        return h[static_cast<std::size_t>(z) * static_cast<std::size_t>(nx) +
                 static_cast<std::size_t>(x)];
    };
    const std::size_t count = h.size();
    std::vector<Vec3> pos(count), nrm(count);
    std::vector<Vec2> uv(count);
    std::vector<Color> col(count);
    std::vector<float> slope(count);
    for (int z = 0; z < nz; ++z)
        for (int x = 0; x < nx; ++x) {
            const std::size_t i = static_cast<std::size_t>(z) * static_cast<std::size_t>(nx) +
                                  static_cast<std::size_t>(x);
            const Vec2 p{static_cast<float>(x) * sp.x, static_cast<float>(z) * sp.y};
            pos[i] = {p.x, at(x, z), p.y};
            uv[i] = p;
            // Central differences inside the grid, one-sided at its edges.
            const int x0 = std::max(x - 1, 0), x1 = std::min(x + 1, nx - 1);
            const int z0 = std::max(z - 1, 0), z1 = std::min(z + 1, nz - 1);
            // Dividing by the real span handles both cases: two spacings inside the grid, one at
            // an edge. At least two samples each way, checked above, keep the span from being
            // zero.
            const float dx = (at(x1, z) - at(x0, z)) / (static_cast<float>(x1 - x0) * sp.x);
            const float dz = (at(x, z1) - at(x, z0)) / (static_cast<float>(z1 - z0) * sp.y);
            // The upward normal of y = h(x, z). A rise of 1 per unit along x gives about (-0.71,
            // 0.71, 0), and so a slope of 45 degrees.
            nrm[i] = glm::normalize(Vec3(-dx, 1, -dz));
            // Rounding may leave y slightly above 1, for which acos would return NaN.
            slope[i] = std::acos(math::Clamp(nrm[i].y, -1.0f, 1.0f)) * math::kRad2Deg;
            // Only the positive half of the noise is used, so patches can be drier than the height
            // alone implies but never greener.
            const float dry = Ramp(pos[i].y, dryGrassHeight, dryGrassBlend) +
                              std::max(0.0f, Variation(p, 1)) * variation * 0.6f;
            col[i] = Layered(*this, pos[i].y, slope[i], dry);
        }
    // Paint, in order; each stroke only visits the samples near it.
    const auto paint = [&](Vec2 lo, Vec2 hi, GroundLayer layer, const auto& coverage) {
        // Turns the box into sample indices, rounded outwards and cut to the grid. With spacing 2,
        // x from 3 to 9 visits samples 1 to 5. A box wholly off the grid leaves the first index
        // above the last, and the loops do not run.
        const int xa = std::max(0, static_cast<int>(std::floor(lo.x / sp.x)));
        const int xb = std::min(nx - 1, static_cast<int>(std::ceil(hi.x / sp.x)));
        const int za = std::max(0, static_cast<int>(std::floor(lo.y / sp.y)));
        const int zb = std::min(nz - 1, static_cast<int>(std::ceil(hi.y / sp.y)));
        const Color target = LayerColor(layer);
        for (int z = za; z <= zb; ++z)
            for (int x = xa; x <= xb; ++x) {
                const std::size_t i = static_cast<std::size_t>(z) * static_cast<std::size_t>(nx) +
                                      static_cast<std::size_t>(x);
                // Distance is measured in plan, ignoring height, so paint on a slope stretches
                // along the surface.
                const float w = coverage(Vec2(pos[i].x, pos[i].z));
                // Blends over whatever is there, so full coverage replaces rock and sand as well
                // as grass.
                if (w > 0) col[i] = math::Lerp(col[i], target, w);
            }
    };
    for (const TerrainStroke& s : strokes) {
        if (s.points.empty() || !(s.width > 0)) continue;
        Vec2 lo = s.points[0], hi = s.points[0];
        for (const Vec2& q : s.points) {
            lo = glm::min(lo, q);
            hi = glm::max(hi, q);
        }
        const Vec2 r(s.width * 0.5f);
        paint(lo - r, hi + r, s.layer, [&](Vec2 q) { return Coverage(s, q); });
    }
    for (const TerrainDisc& d : discs) {
        if (!(d.radius > 0)) continue;
        const Vec2 r(d.radius);
        paint(d.center - r, d.center + r, d.layer, [&](Vec2 q) { return Coverage(d, q); });
    }
    // Light and dark patches over everything.
    if (variation > 0)
        for (std::size_t i = 0; i < count; ++i) {
            const float v = Variation(Vec2(pos[i].x, pos[i].z), 0);
            // With variation 1 the factor runs from 0.82 to 1.18. Higher settings are capped here,
            // though they still strengthen the dry patches above.
            col[i] = Scaled(col[i], 1 + v * 0.18f * std::min(variation, 1.0f));
        }

    std::vector<std::uint32_t> tri;
    tri.reserve(static_cast<std::size_t>(nx - 1) * static_cast<std::size_t>(nz - 1) * 6);
    const auto w = static_cast<std::uint32_t>(nx);
    for (int z = 0; z + 1 < nz; ++z)
        for (int x = 0; x + 1 < nx; ++x) {
            // `a` is the cell's low corner and a + w the sample one row on. With nx = 4, cell (1,
            // 2) has a = 9 and gives the triangles 9, 13, 10 and 10, 13, 14, both wound to face
            // up.
            const auto a = static_cast<std::uint32_t>(z) * w + static_cast<std::uint32_t>(x);
            // The collider's split: the diagonal from (x + 1, z) to (x, z + 1).
            tri.insert(tri.end(), {a, a + w, a + 1, a + 1, a + w, a + w + 1});
        }
    // The arrays are moved into the mesh, so nothing after this may read them.
    mesh_->Clear();
    mesh_->SetVertices(std::move(pos));
    mesh_->SetNormals(std::move(nrm));
    mesh_->SetUV(std::move(uv));
    mesh_->SetColors(std::move(col));
    mesh_->SetTriangles(std::move(tri));
}

const MeshPtr& TerrainMesh::mesh() {
    // The function returns a reference, so the "no mesh" answer needs an object that outlives the
    // call.
    static const MeshPtr kNone;
    const auto* c = Get<HeightfieldCollider>();
    if (!c) {
        if (!warnedNoCollider_) {
            Log::Error("TerrainMesh on '{}': the object has no HeightfieldCollider to draw",
                       entity().name);
            // Submit comes through here every time it runs; the flag limits the message to one per
            // component.
            warnedNoCollider_ = true;
        }
        return kNone;
    }
    // Too few samples for a single cell: the caller gets a null pointer, not an empty mesh.
    if (c->samplesX() < 2 || c->samplesZ() < 2) return kNone;
    if (Stale(*c)) Build(*c);
    return mesh_;
}

void TerrainMesh::Submit(FrameScene& scene) {
    const MeshPtr& m = mesh();
    if (!m || m->TriangleCount() == 0) return;
    const MaterialPtr& mat = sharedMaterial();
    MeshDraw item;
    item.mesh = m.get();
    item.material = mat.get();
    item.model = transform().localToWorldMatrix();
    item.castShadows = castShadows;
    item.receiveShadows = receiveShadows;
    item.layer = entity().layer();
    scene.items.push_back(item);
    // The draw item holds raw pointers; these shared ones keep the mesh and material alive for as
    // long as the scene holds them.
    scene.hold.push_back(m);
    scene.hold.push_back(mat);
}

// Does not build anything: until mesh() has produced triangles, the result is an empty box at the
// object's position, and after a change it describes the last mesh built.
RenderBounds TerrainMesh::bounds() const {
    if (!mesh_ || mesh_->TriangleCount() == 0) return RenderBounds(transform().position(), Vec3(0));
    return mesh_->bounds().Transformed(transform().localToWorldMatrix());
}

}  // namespace ridge
