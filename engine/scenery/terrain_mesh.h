#pragma once
/// `TerrainMesh`: draws the ground of the `HeightfieldCollider` on the same object, so what the
/// player sees is exactly what the hero stands on. The mesh has one vertex per height sample
/// (the collider's grid, its triangles split along the same diagonals), smooth normals from the
/// neighbouring samples, texture coordinates in metres and a vertex colour per sample.
///
/// Colours come from a few ground layers. Without paint the ground is grass, drying towards
/// `dryGrassHeight`, sand or mud below `sandHeight`, and rock where the slope passes
/// `rockSlope`; a gentle low-frequency variation keeps large areas from looking like one flat
/// colour. Painted strokes (polylines of a width, such as the dirt paths of a level) and discs
/// (clearings, beaches) lay a layer over that.
///
/// The mesh is rebuilt when the collider's grid changes (new heights, samples or spacing) and
/// after `MarkDirty` (call it after changing colours, thresholds or paint in code; PaintStroke
/// and PaintDisc do so themselves).

#include "engine/math/math.h"
#include "engine/reflect/enum_names.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

#include <cstdint>
#include <vector>

namespace ridge {

template <typename T>
class TypeInfo;
template <typename S>
class RecordInfo;
class HeightfieldCollider;

/// A kind of ground a terrain vertex can show.
enum class GroundLayer : std::uint8_t { Grass, DryGrass, Path, Rock, Sand };

/// A painted band along a polyline: the dirt path of a level, a stream bed.
struct TerrainStroke {
    /// Corner points in the terrain object's local x, z (metres; the grid starts at 0, 0).
    std::vector<Vec2> points;
    /// Full width of the band in metres.
    float width = 3;
    GroundLayer layer = GroundLayer::Path;
    /// Share of the half-width, 0..1, over which the band fades into the ground beside it.
    float softness = 0.5f;
    static void Reflect(RecordInfo<TerrainStroke>& r);
};

/// A painted disc: a clearing, a beach, a patch of rock.
struct TerrainDisc {
    /// Centre in the terrain object's local x, z (metres).
    Vec2 center{0, 0};
    /// Radius in metres.
    float radius = 5;
    GroundLayer layer = GroundLayer::DryGrass;
    /// Share of the radius, 0..1, over which the disc fades out.
    float softness = 0.5f;
    static void Reflect(RecordInfo<TerrainDisc>& r);
};

class TerrainMesh final : public Renderer {
public:
    // ---- layer colours (sRGB, as they look on screen) ----
    Color grassColor{0.36f, 0.55f, 0.22f, 1};
    Color dryGrassColor{0.62f, 0.60f, 0.30f, 1};
    Color pathColor{0.55f, 0.42f, 0.28f, 1};
    Color rockColor{0.50f, 0.48f, 0.45f, 1};
    Color sandColor{0.72f, 0.64f, 0.45f, 1};

    // ---- where the unpainted layers lie (heights are the collider's local heights) ----
    /// Slope in degrees from level at which the ground turns to rock.
    float rockSlope = 38;
    /// Degrees over which grass fades into rock around rockSlope.
    float rockBlend = 8;
    /// Height in metres below which the ground is sand or mud (shores, pond beds).
    float sandHeight = 0.4f;
    /// Metres over which sand fades into grass above sandHeight.
    float sandBlend = 0.8f;
    /// Height in metres from which the grass is dry (hill tops).
    float dryGrassHeight = 14;
    /// Metres over which grass dries out above dryGrassHeight.
    float dryGrassBlend = 6;

    // ---- variation ----
    /// Strength 0..1 of the slow colour variation (patches of lighter, darker and drier grass).
    float variation = 0.5f;
    /// Size in metres of the variation's patches.
    float variationScale = 24;
    /// Seed of the variation pattern.
    int seed = 1;

    // ---- paint (applied in order, over the unpainted layers) ----
    std::vector<TerrainStroke> strokes;
    std::vector<TerrainDisc> discs;

    TerrainMesh() = default;
    /// A copy (World::Spawn) takes the settings and builds its own mesh.
    TerrainMesh(const TerrainMesh& other);
    static void Reflect(TypeInfo<TerrainMesh>& t);

    /// Adds a painted stroke and rebuilds the colours before the next draw.
    void PaintStroke(TerrainStroke stroke);
    /// Adds a painted disc and rebuilds the colours before the next draw.
    void PaintDisc(TerrainDisc disc);
    /// Rebuilds the mesh before the next draw (after changing fields in code).
    void MarkDirty() { dirty_ = true; }

    /// The drawn mesh, rebuilt first when the collider's grid or the settings changed; null
    /// while the object has no HeightfieldCollider with a grid.
    const MeshPtr& mesh();
    /// Colour of an unpainted vertex at local height `height` (metres) on a slope of
    /// `slopeDegrees`, before variation: the layer rules above.
    Color BaseColor(float height, float slopeDegrees) const;
    /// Colour of a layer (its field).
    Color LayerColor(GroundLayer layer) const;
    /// How strongly, 0..1, a stroke covers the local point (x, z).
    static float Coverage(const TerrainStroke& stroke, Vec2 point);
    /// How strongly, 0..1, a disc covers the local point (x, z).
    static float Coverage(const TerrainDisc& disc, Vec2 point);

    RenderBounds bounds() const override;
    void Submit(FrameScene& scene) override;
    void OnStart() override;

private:
    /// True when the mesh no longer matches the collider or the settings.
    bool Stale(const HeightfieldCollider& c) const;
    void Build(const HeightfieldCollider& c);
    /// Slow variation in -1..1 at local (x, z), `octave` picks an independent pattern.
    float Variation(Vec2 p, int octave) const;

    MeshPtr mesh_;
    bool dirty_ = true;
    std::uint64_t builtVersion_ = 0;
    int builtX_ = 0, builtZ_ = 0;
    Vec2 builtSpacing_{0, 0};
    std::size_t builtCount_ = 0;
    bool warnedNoCollider_ = false;
};

}  // namespace ridge

RIDGE_ENUM_NAMES(ridge::GroundLayer, "Grass", "DryGrass", "Path", "Rock", "Sand");
