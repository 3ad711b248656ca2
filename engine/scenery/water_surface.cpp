/*
 * Sums directional sine waves into the height and slope of a water surface, for queries at a point
 * and for a grid mesh moved on the CPU. Both paths go through Sample, so a floating object and the
 * drawn vertices follow the same formula. The queries work from the wave list alone and need no
 * grid. For drawing, Submit or mesh() calls UpdateGrid, which rebuilds the flat grid if its shape
 * changed and then writes heights, normals and colours for the given time.
 */
#include "engine/scenery/water_surface.h"

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/reflect/field_codec.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/render_backend.h"

#include <algorithm>
#include <cmath>

namespace ridge {

void WaterWave::Reflect(RecordInfo<WaterWave>& r) {
    r.field("amplitude", &WaterWave::amplitude)
        .field("wavelength", &WaterWave::wavelength)
        .field("speed", &WaterWave::speed)
        .field("direction", &WaterWave::direction)
        .field("phase", &WaterWave::phase);
}

// A new setting has to be listed here and in the copy constructor below, which names each field by
// hand; one left out there starts at its default in the copy.
void WaterSurface::Reflect(TypeInfo<WaterSurface>& t) {
    t.base<Renderer>()
        .field("size", &WaterSurface::size)
        .field("resolution", &WaterSurface::resolution)
        .field("waves", &WaterSurface::waves)
        .field("deepColor", &WaterSurface::deepColor)
        .field("shallowColor", &WaterSurface::shallowColor)
        .field("crestColor", &WaterSurface::crestColor)
        .field("crestStart", &WaterSurface::crestStart)
        .field("opacity", &WaterSurface::opacity);
}

// The copy moves its own grid, built on first use.
WaterSurface::WaterSurface(const WaterSurface& other)
    : Renderer(other),
      size(other.size),
      resolution(other.resolution),
      waves(other.waves),
      deepColor(other.deepColor),
      shallowColor(other.shallowColor),
      crestColor(other.crestColor),
      crestStart(other.crestStart),
      opacity(other.opacity) {}

namespace {

/// A wave that can be summed: finite values, a positive wavelength.
bool Usable(const WaterWave& w) {
    // A single NaN or infinite term would spoil the whole sum, and the wavelength is a divisor in
    // Sample.
    return std::isfinite(w.amplitude) && std::isfinite(w.wavelength) && std::isfinite(w.speed) &&
           std::isfinite(w.direction) && std::isfinite(w.phase) && w.wavelength > 0;
}

/// The travelling part of a wave's argument at time t, reduced to one turn in double precision
/// so hours of play do not blur the waves.
float TravelPhase(const WaterWave& w, float k, double t) {
    // The product is in radians, so a full turn is 2π. With wavelength 12 and speed 2 the wave
    // repeats every 6 s: at t = 6 the product is 2π and the remainder is back near 0.
    const double turns = static_cast<double>(k) * static_cast<double>(w.speed) * t;
    return static_cast<float>(std::fmod(turns, 2.0 * static_cast<double>(math::kPi)));
}

/// Height and slope (dh/dx, dh/dz) of the summed waves at local p and time t.
float Sample(const std::vector<WaterWave>& waves, Vec2 p, double t, Vec2* slope) {
    float h = 0;
    Vec2 d(0);
    for (const WaterWave& w : waves) {
        if (!Usable(w)) continue;
        const float k = 2 * math::kPi / w.wavelength;
        const float dir = w.direction * math::kDeg2Rad;
        // Direction 0 gives (0, 1), travel towards +z; 90 gives (1, 0), towards +x.
        const Vec2 along{std::sin(dir), std::cos(dir)};
        const float arg = k * glm::dot(along, p) - TravelPhase(w, k, t) + w.phase * math::kDeg2Rad;
        // The sign of an amplitude is dropped here and in MaxAmplitude alike, which keeps the
        // height within ± that sum.
        const float a = std::abs(w.amplitude);
        h += a * std::sin(arg);
        // Derivative of the sine term along its direction of travel; callers that need only the
        // height pass null and skip it.
        if (slope) d += along * (a * k * std::cos(arg));
    }
    if (slope) *slope = d;
    return h;
}

}  // namespace

float WaterSurface::MaxAmplitude() const {
    float sum = 0;
    for (const WaterWave& w : waves)
        if (Usable(w)) sum += std::abs(w.amplitude);
    return sum;
}

float WaterSurface::LocalHeight(Vec2 local, double t) const {
    return Sample(waves, local, t, nullptr);
}

Vec3 WaterSurface::LocalNormal(Vec2 local, double t) const {
    Vec2 s;
    Sample(waves, local, t, &s);
    // The y part of 1 keeps the vector from having zero length, even on still water.
    return glm::normalize(Vec3(-s.x, 1, -s.y));
}

Vec2 WaterSurface::ToLocal(float worldX, float worldZ) const {
    const Transform& tr = transform();
    // The object's own y is used so that, for a level object, the point lands on the local plane y
    // = 0.
    const Vec3 l = tr.InverseTransformPoint(Vec3(worldX, tr.position().y, worldZ));
    return {l.x, l.z};
}

float WaterSurface::HeightAt(float worldX, float worldZ) const {
    const Vec2 l = ToLocal(worldX, worldZ);
    const float h = LocalHeight(l, world().time().time);
    // Going back through the transform applies the object's height and vertical scale: at y = 5
    // with y scale 2, a local height of 0.3 gives 5.6.
    return transform().TransformPoint(Vec3(l.x, h, l.y)).y;
}

Vec3 WaterSurface::NormalAt(float worldX, float worldZ) const {
    const Vec3 n = LocalNormal(ToLocal(worldX, worldZ), world().time().time);
    // Normals go through the inverse transpose (a squashed sea has steeper waves).
    const glm::mat3 m = glm::transpose(glm::inverse(glm::mat3(transform().localToWorldMatrix())));
    return math::Normalized(m * n);
}

bool WaterSurface::Contains(float worldX, float worldZ) const {
    const Vec2 l = ToLocal(worldX, worldZ);
    // The edges count as inside, and a negative size acts like its absolute value, as in
    // BuildGrid.
    return std::abs(l.x) <= std::abs(size.x) * 0.5f && std::abs(l.y) <= std::abs(size.y) * 0.5f;
}

// Shortens the longer side one cell at a time until the vertices fit, keeping the aspect ratio and
// at least 2 cells each way. A 100 by 50 surface at resolution 200 would need 201 * 101 = 20301
// vertices, over the limit of 16641; it ends at 180 by 90 cells with 181 * 91 = 16471.
void WaterSurface::Cells(int& alongX, int& alongZ) const {
    const float sx = std::isfinite(size.x) ? std::max(std::abs(size.x), 0.01f) : 1.0f;
    const float sz = std::isfinite(size.y) ? std::max(std::abs(size.y), 0.01f) : 1.0f;
    int longSide = std::max(resolution, 2);
    const float ratio = std::min(sx, sz) / std::max(sx, sz);
    for (;;) {
        const int shortSide = std::max(2, static_cast<int>(std::lround(longSide * ratio)));
        alongX = sx >= sz ? longSide : shortSide;
        alongZ = sx >= sz ? shortSide : longSide;
        if ((alongX + 1) * (alongZ + 1) <= kMaxWaterVertices || longSide <= 2) return;
        --longSide;
    }
}

// Worked out from the current fields, so it can differ from cellsX_, which describes the grid last
// built.
int WaterSurface::cellsX() const {
    int x = 0, z = 0;
    Cells(x, z);
    return x;
}

int WaterSurface::cellsZ() const {
    int x = 0, z = 0;
    Cells(x, z);
    return z;
}

void WaterSurface::BuildGrid() {
    Cells(cellsX_, cellsZ_);
    builtSize_ = size;
    if (!mesh_) {
        mesh_ = std::make_shared<Mesh>();
        mesh_->name = "Water";
    }
    const float sx = std::abs(size.x), sz = std::abs(size.y);
    std::vector<Vec3> pos;
    std::vector<Vec2> uv;
    const std::size_t count =
        static_cast<std::size_t>(cellsX_ + 1) * static_cast<std::size_t>(cellsZ_ + 1);
    pos.reserve(count);
    uv.reserve(count);
    for (int z = 0; z <= cellsZ_; ++z)
        for (int x = 0; x <= cellsX_; ++x) {
            const float lx = (static_cast<float>(x) / static_cast<float>(cellsX_) - 0.5f) * sx;
            const float lz = (static_cast<float>(z) / static_cast<float>(cellsZ_) - 0.5f) * sz;
            pos.push_back({lx, 0, lz});
            // Texture coordinates are local metres, so resizing the surface does not stretch the
            // texture.
            uv.push_back({lx, lz});
        }
    std::vector<std::uint32_t> tri;
    tri.reserve(static_cast<std::size_t>(cellsX_) * static_cast<std::size_t>(cellsZ_) * 6);
    const auto w = static_cast<std::uint32_t>(cellsX_ + 1);
    for (int z = 0; z < cellsZ_; ++z)
        for (int x = 0; x < cellsX_; ++x) {
            const auto a = static_cast<std::uint32_t>(z) * w + static_cast<std::uint32_t>(x);
            // Vertices run row by row along x, w to a row. With 4 cells along x, w is 5 and cell
            // (1, 1) has a = 6, giving triangles 6, 11, 7 and 7, 11, 12, both wound to face +y.
            tri.insert(tri.end(), {a, a + w, a + 1, a + 1, a + w, a + w + 1});
        }
    mesh_->Clear();
    mesh_->SetVertices(std::move(pos));
    mesh_->SetUV(std::move(uv));
    mesh_->SetTriangles(std::move(tri));
    // The new vertices are flat and lack normals and colours; resetting the time makes UpdateGrid
    // fill them even when the clock has not moved.
    shownTime_ = -1;
}

void WaterSurface::UpdateGrid(double t) {
    int cx = 0, cz = 0;
    Cells(cx, cz);
    // Must come before the time check, so that a resize shows while the game is paused. Only cell
    // counts and size are compared: a changed wave or colour shows with the next new t.
    if (!mesh_ || cx != cellsX_ || cz != cellsZ_ || builtSize_ != size) BuildGrid();
    if (t == shownTime_) return;
    shownTime_ = t;
    if (!warnedWaves_ &&
        std::any_of(waves.begin(), waves.end(), [](const WaterWave& w) { return !Usable(w); })) {
        Log::Error(
            "WaterSurface on '{}': a wave with a non-finite value or a wavelength <= 0 is left "
            "out",
            entity().name);
        warnedWaves_ = true;
    }
    const float top = MaxAmplitude();
    const float crestFrom = math::Clamp01(crestStart);
    // Ripples on a pond do not break: the crests whiten in full once the waves reach
    // kFullCrestAmplitude.
    const float crestShare = math::Clamp01(top / kFullCrestAmplitude);
    // Only y is replaced in this copy. The x and z of the rest grid stay put, so no error builds
    // up from frame to frame.
    std::vector<Vec3> pos = mesh_->vertices();
    std::vector<Vec3> nrm(pos.size());
    std::vector<Color> col(pos.size());
    for (std::size_t i = 0; i < pos.size(); ++i) {
        Vec2 s;
        const float h = Sample(waves, Vec2(pos[i].x, pos[i].z), t, &s);
        pos[i].y = h;
        nrm[i] = glm::normalize(Vec3(-s.x, 1, -s.y));
        // 0 in the deepest trough, 1 on the highest crest.
        const float up = top > 0 ? math::Clamp01(0.5f + 0.5f * h / top) : 0.5f;
        Color c = math::Lerp(deepColor, shallowColor, up);
        if (up > crestFrom && crestFrom < 1) {
            // With the default waves top is 0.63; a height of 0.315 gives up = 0.75, and from a
            // crest start of 0.6 k is 0.375. Squared, that mixes in about 14% crest colour, so the
            // whitening sets in gently. The check for crestFrom < 1 avoids a division by zero.
            const float k = (up - crestFrom) / (1 - crestFrom);
            c = math::Lerp(c, crestColor, k * k * crestShare);
        }
        col[i] = c;
    }
    mesh_->SetVertices(std::move(pos));
    mesh_->SetNormals(std::move(nrm));
    mesh_->SetColors(std::move(col));
}

const MeshPtr& WaterSurface::mesh() {
    UpdateGrid(world().time().time);
    return mesh_;
}

void WaterSurface::Submit(FrameScene& scene) {
    // An unseen sea keeps still (its grid catches up when a camera turns to it).
    if (!mesh_ || isVisible()) UpdateGrid(world().time().time);
    if (!mesh_ || mesh_->TriangleCount() == 0) return;
    Material& mat = material();
    const float a = std::isfinite(opacity) ? math::Clamp01(opacity) : 1.0f;
    // These material fields are rewritten on every submit, so values set on them elsewhere do not
    // last; change opacity instead.
    mat.color.a = a;
    mat.blend = a < 1 ? BlendMode::Transparent : BlendMode::Opaque;
    mat.doubleSided = true;
    mat.specular = 0.4f;
    MeshDraw item;
    item.mesh = mesh_.get();
    item.material = &mat;
    item.model = transform().localToWorldMatrix();
    item.castShadows = castShadows;
    item.receiveShadows = receiveShadows;
    item.layer = entity().layer();
    scene.items.push_back(item);
    // The draw item holds a raw mesh pointer, so the scene is given a shared owner as well.
    scene.hold.push_back(mesh_);
    scene.hold.push_back(sharedMaterial());
}

// Spans every height the waves can reach, from -top to +top, so the box does not depend on time or
// on a grid having been built.
RenderBounds WaterSurface::bounds() const {
    const float top = MaxAmplitude();
    const RenderBounds local(Vec3(0), Vec3(std::abs(size.x), 2 * top, std::abs(size.y)));
    return local.Transformed(transform().localToWorldMatrix());
}

}  // namespace ridge
