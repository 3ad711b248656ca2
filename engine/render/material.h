#pragma once
/// `Material`: how a surface looks. Lit surfaces take colour × texture × vertex colour and are
/// shaded by the scene's lights; `emission` adds light of its own (values above 1 glow through
/// the bloom pass). Colours are written as they look on screen (sRGB, 0..1); emission is linear
/// light added on top.
///
/// Maps: `mainTexture` holds sRGB colours; `normalTexture` (tangent-space normals, +y up the
/// texture's v) and `roughnessTexture` (roughness in its green channel, multiplying `roughness`)
/// hold linear data. With `tileSize` above 0 every map is laid on the surface by world-space box
/// mapping instead of the mesh's uv, one repeat per `tileSize` metres, so a scaled box keeps its
/// texture at a fixed size.

#include "engine/math/math.h"
#include "engine/render/texture.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace ridge {

/// Linear light of a colour channel written as it looks on screen (the sRGB curve, 0..1);
/// values above 1 (glowing colours) are taken as linear already.
inline float SrgbToLinear(float c) {
    if (c > 1.0f) return c;
    c = std::max(c, 0.0f);
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

/// How a material is blended with what is behind it.
enum class BlendMode : std::uint8_t {
    Opaque,       ///< writes depth, ignores alpha (except for alphaCutoff)
    Transparent,  ///< alpha-blended over the scene, drawn back to front after opaque surfaces
    Additive,     ///< added to the scene (glows, sparks)
};

class Material {
public:
    /// Readable name for the inspector and messages.
    std::string name;
    /// Base colour (sRGB 0..1; alpha used by Transparent blending).
    Color color{1, 1, 1, 1};
    /// Optional texture multiplied with the colour; null samples white.
    TexturePtr mainTexture;
    /// Texture coordinate scale and offset: uv' = uv × scale + offset.
    Vec2 mainTextureScale{1, 1};
    Vec2 mainTextureOffset{0, 0};
    /// Light emitted by the surface (linear, may exceed 1); black for none.
    Color emission{0, 0, 0, 1};
    /// Ignore lights: the surface shows colour × texture (+ emission) as it is.
    bool unlit = false;
    BlendMode blend = BlendMode::Opaque;
    /// Pixels whose alpha is below this are not drawn (0 turns the test off), 0..1.
    float alphaCutoff = 0;
    /// Draw both faces of each triangle.
    bool doubleSided = false;
    /// Specular highlight strength 0..1 (lit surfaces): scales the reflection of a dielectric
    /// surface (0.5 is the usual 4 % reflectance of plastic, stone and wood at normal incidence).
    float specular = 0.15f;
    /// Optional tangent-space normal map (linear); null: the mesh's normals.
    TexturePtr normalTexture;
    /// Optional roughness map (linear, green channel) multiplying `roughness`; null: white.
    TexturePtr roughnessTexture;
    /// Surface roughness 0..1: 0 a mirror-like sharp highlight, 1 a broad dull one.
    float roughness = 0.7f;
    /// Metalness 0..1: metals tint their reflection with the base colour and have no diffuse.
    float metallic = 0;
    /// Metres per repeat of the maps in world-space box mapping (0: the mesh's own uv).
    float tileSize = 0;

    /// An independent copy (the texture itself stays shared).
    std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace ridge
