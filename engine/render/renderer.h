#pragma once
/// Renderers: components that draw something at their object's place.
///
/// `Renderer` is the common base: its material, world-space bounds and whether some camera sees
/// it. Visibility is worked out once a frame by the render system (headless runs included):
/// when it changes, every component of the object that overrides `OnVisibilityChanged` is told.
///
/// Materials: a renderer's material is made from its `color`, `emission` and `texture` fields
/// the first time it is needed, unless code gave it one with SetSharedMaterial. `material()`
/// returns a material owned by this renderer alone (copying a shared one the first time), so
/// changing it changes only this renderer; `sharedMaterial()` is the one that may be shared.

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/reflect/enum_names.h"
#include "engine/render/geometry.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

#include <string>

namespace ridge {

template <typename T>
class TypeInfo;
class RenderSystem;
struct FrameScene;

class Renderer : public Behaviour {
public:
    ~Renderer() override = default;

    // ---- fields the default material is made from ----
    /// Base colour of the default material.
    Color color{1, 1, 1, 1};
    /// Emission colour of the default material (black: none), scaled by emissionIntensity.
    Color emission{0, 0, 0, 1};
    /// Brightness of the emission (>= 0); above 1 glows through the bloom pass.
    float emissionIntensity = 1;
    /// Content-relative texture file of the default material ("" for none): base colour, sRGB.
    std::string texture;
    /// Content-relative normal map of the default material ("" for none; linear).
    std::string normalMap;
    /// Content-relative roughness map of the default material ("" for none; linear).
    std::string roughnessMap;
    /// Roughness of the default material, 0..1.
    float roughness = 0.7f;
    /// Metalness of the default material, 0..1.
    float metallic = 0;
    /// Metres per repeat of the default material's maps in world-space box mapping (0: the
    /// mesh's own uv).
    float tileSize = 0;
    /// Alpha-blend the default material (uses color's alpha).
    bool transparent = false;
    /// Whether this renderer throws shadows and shows shadows thrown on it.
    bool castShadows = true;
    bool receiveShadows = true;

    static void Reflect(TypeInfo<Renderer>& t);

    /// The material drawn with (made from the fields on first use).
    const MaterialPtr& sharedMaterial();
    /// Draws with `m` from now on (null returns to the fields' default material).
    void SetSharedMaterial(MaterialPtr m);
    /// This renderer's own material: the shared one is copied the first time.
    Material& material();

    /// Box around what is drawn, in world space.
    virtual RenderBounds bounds() const = 0;
    /// What part this renderer plays in showing a character: the render system's character
    /// view draws either the skinned bodies or the rig's debug figure, never both.
    enum class CharacterRole : std::uint8_t { None, Body, DebugRig };
    virtual CharacterRole characterRole() const { return CharacterRole::None; }
    /// True when some enabled camera saw the bounds in the last rendered frame.
    bool isVisible() const { return visible_; }
    /// Adds what this renderer draws this frame to `scene` (the render system calls it for
    /// every enabled renderer on an active object).
    virtual void Submit(FrameScene& scene) = 0;

    void OnEnable() override;
    void OnDisable() override;

protected:
    Renderer() = default;
    Renderer(const Renderer& other);
    /// Adds one draw of `mesh` with `material` placed by `model` to `scene`, with this
    /// renderer's shadow flags and its object's layer. The caller keeps both alive for the
    /// frame (FrameScene::hold) unless it owns them for longer.
    void AddDraw(FrameScene& scene, const Mesh& mesh, const Material& material,
                 const Mat4& model) const;
    /// Loads a content texture for a default-material field (through the render system's cache
    /// when there is one); a file that cannot be read is logged once, naming this renderer and
    /// `field`, and gives null (the material draws without it).
    TexturePtr LoadFieldTexture(const std::string& path, std::string_view field) const;

private:
    friend class RenderSystem;
    MaterialPtr material_;
    bool ownsMaterial_ = false;
    bool visible_ = false;
    std::uint64_t seenInRender_ = 0;  // the render system's count of the last phase that saw it
};

/// Which generated shape a MeshFilter holds.
enum class MeshShape : std::uint8_t { None, Box, Sphere, Capsule, Cylinder, Plane, Quad, Cone };

/// Holds the mesh a MeshRenderer on the same object draws: a generated shape set in the scene,
/// or any mesh code hands it (a heightfield, a trail rebuilt every frame).
class MeshFilter final : public Component {
public:
    /// The generated shape (None: only a mesh set by code).
    MeshShape shape = MeshShape::None;
    /// Shape size in metres: Box full size; Sphere diameter x; Capsule, Cylinder and Cone
    /// diameter x, height y; Plane x by z; Quad x by y.
    Vec3 size{1, 1, 1};

    MeshFilter() = default;
    /// A copy shares the mesh until one of them sets another.
    MeshFilter(const MeshFilter& other) = default;
    static void Reflect(TypeInfo<MeshFilter>& t);

    /// The mesh drawn: the one set by code, else the shape (remade when shape or size changed);
    /// null when there is neither.
    const MeshPtr& mesh();
    /// Draws `m` from now on (null returns to the shape). The mesh may be changed later.
    void SetMesh(MeshPtr m);

private:
    MeshPtr mesh_;
    bool custom_ = false;
    MeshShape madeFor_ = MeshShape::None;
    Vec3 madeSize_{0, 0, 0};
};

/// Draws the mesh of the MeshFilter on the same object with its material.
class MeshRenderer : public Renderer {
public:
    MeshRenderer() = default;
    MeshRenderer(const MeshRenderer& other) = default;
    static void Reflect(TypeInfo<MeshRenderer>& t);

    RenderBounds bounds() const override;
    void Submit(FrameScene& scene) override;
    /// The mesh to draw, or null when the object has no MeshFilter or it has no mesh.
    const Mesh* DrawnMesh() const;
};

}  // namespace ridge

RIDGE_ENUM_NAMES(ridge::MeshShape, "None", "Box", "Sphere", "Capsule", "Cylinder", "Plane", "Quad",
                 "Cone");
