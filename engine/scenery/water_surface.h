#pragma once
/// `WaterSurface`: a moving sea, lake or pond surface. A grid of `size` metres centred on the
/// object (lying in its local xz-plane, still level at its local y = 0) whose vertices are
/// raised and lowered every frame by a few summed directional waves:
///
///     height(p, t) = Σ amplitude · sin(2π / wavelength · (direction · p − speed · t) + phase)
///
/// The surface is coloured from `deepColor` in the troughs to `shallowColor` higher up, with
/// `crestColor` on the crests, drawn translucent (alpha `opacity`) and from both sides, so it
/// still reads as water when the camera dives under it.
///
/// `HeightAt` and `NormalAt` answer for any world x, z at the world's current game time (the time
/// the drawn grid shows), so ships and floating props can ride the same waves that are drawn.
/// The grid is `resolution` cells along its longer side, cut down so it never holds more than
/// kMaxWaterVertices vertices; it is only moved while some camera sees it.
///
/// Keep the object level (turn it about y only): heights are measured along world up.

#include "engine/math/math.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

#include <cstdint>
#include <vector>

namespace ridge {

template <typename T>
class TypeInfo;
template <typename S>
class RecordInfo;

/// Most vertices one water grid holds (its resolution is cut down to stay below).
inline constexpr int kMaxWaterVertices = 129 * 129;
/// Summed wave amplitude, metres, from which crests show the crest colour in full.
inline constexpr float kFullCrestAmplitude = 0.5f;

/// One directional wave train.
struct WaterWave {
    /// Height of a crest above the still level, metres (>= 0).
    float amplitude = 0.3f;
    /// Distance between crests, metres (> 0).
    float wavelength = 12;
    /// How fast crests travel, m/s.
    float speed = 2;
    /// Direction of travel in the object's local xz-plane, degrees from +z towards +x.
    float direction = 0;
    /// Phase offset in degrees.
    float phase = 0;
    static void Reflect(RecordInfo<WaterWave>& r);
};

class WaterSurface final : public Renderer {
public:
    /// Extent of the surface along local x and z, metres (each > 0).
    Vec2 size{100, 100};
    /// Grid cells along the longer side (>= 2; cut down to stay under kMaxWaterVertices).
    int resolution = 96;
    /// The waves summed into the surface (none: a still, flat surface).
    std::vector<WaterWave> waves{
        {0.35f, 18, 3.0f, 0, 0}, {0.2f, 9, 2.2f, 55, 40}, {0.08f, 4, 1.4f, -30, 110}};
    /// Colour in the troughs, higher up the waves and on the crests (sRGB).
    Color deepColor{0.03f, 0.2f, 0.36f, 1};
    Color shallowColor{0.08f, 0.4f, 0.55f, 1};
    Color crestColor{0.80f, 0.90f, 0.92f, 1};
    /// Share, 0..1, of the summed amplitude above which the crest colour shows (in full on waves
    /// of kFullCrestAmplitude and more, faintly on ripples).
    float crestStart = 0.6f;
    /// Opacity 0..1 of the surface (1: opaque).
    float opacity = 0.88f;

    WaterSurface() {
        castShadows = false;
        receiveShadows = false;
    }
    /// A copy (World::Spawn) takes the settings and builds its own grid.
    WaterSurface(const WaterSurface& other);
    static void Reflect(TypeInfo<WaterSurface>& t);

    /// World height of the surface at world (x, z) now (also outside `size`: the waves go on).
    float HeightAt(float worldX, float worldZ) const;
    /// Unit world-space normal of the surface at world (x, z) now.
    Vec3 NormalAt(float worldX, float worldZ) const;
    /// Local height above the still level at local (x, z) and time `t` in seconds.
    float LocalHeight(Vec2 local, double t) const;
    /// Local surface normal at local (x, z) and time `t`.
    Vec3 LocalNormal(Vec2 local, double t) const;
    /// True when world (x, z) lies over the surface's extent.
    bool Contains(float worldX, float worldZ) const;
    /// Sum of the wave amplitudes: the surface never leaves still level ± this, metres.
    float MaxAmplitude() const;
    /// Grid cells along x and along z, after the vertex limit.
    int cellsX() const;
    int cellsZ() const;

    /// The drawn grid, moved to the current time first.
    const MeshPtr& mesh();
    /// Moves the grid to time `t` (the render phase does so with the world's game time).
    void UpdateGrid(double t);

    RenderBounds bounds() const override;
    void Submit(FrameScene& scene) override;

private:
    /// Local point of world (x, z) on the still level.
    Vec2 ToLocal(float worldX, float worldZ) const;
    /// Grid cells along the longer and the shorter side for the current fields.
    void Cells(int& alongX, int& alongZ) const;
    void BuildGrid();

    MeshPtr mesh_;
    int cellsX_ = 0, cellsZ_ = 0;
    Vec2 builtSize_{0, 0};
    double shownTime_ = -1;
    bool warnedWaves_ = false;
};

}  // namespace ridge
