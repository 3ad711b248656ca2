/*
 * Turns component fields into the meshes and materials a frame draws. On Submit, MeshRenderer
 * takes a mesh from the MeshFilter beside it and a material from its Renderer base, then appends
 * one draw with the object's world matrix to the FrameScene. Both are built on first use and
 * cached, but they go stale differently: the mesh is remade when shape or size changes, while the
 * material keeps its built values until code edits or replaces it. Renderers and lights join the
 * world's RenderSystem when enabled and leave it when disabled.
 */
#include "engine/render/renderer.h"

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/light.h"
#include "engine/render/render_backend.h"
#include "engine/render/render_system.h"

#include <algorithm>
#include <cmath>

namespace ridge {

void Renderer::Reflect(TypeInfo<Renderer>& t) {
    t.field("color", &Renderer::color)
        .field("emission", &Renderer::emission)
        .field("emissionIntensity", &Renderer::emissionIntensity)
        .field("texture", &Renderer::texture)
        .field("normalMap", &Renderer::normalMap)
        .field("roughnessMap", &Renderer::roughnessMap)
        .field("roughness", &Renderer::roughness)
        .field("metallic", &Renderer::metallic)
        .field("tileSize", &Renderer::tileSize)
        .field("transparent", &Renderer::transparent)
        .field("castShadows", &Renderer::castShadows)
        .field("receiveShadows", &Renderer::receiveShadows);
}

// A copy (World::Spawn) shares the original's material until it asks for its own.
Renderer::Renderer(const Renderer& other)
    : Behaviour(other),
      color(other.color),
      emission(other.emission),
      emissionIntensity(other.emissionIntensity),
      texture(other.texture),
      normalMap(other.normalMap),
      roughnessMap(other.roughnessMap),
      roughness(other.roughness),
      metallic(other.metallic),
      tileSize(other.tileSize),
      transparent(other.transparent),
      castShadows(other.castShadows),
      receiveShadows(other.receiveShadows),
      material_(other.material_) {}

// The fields are read only while material_ is null: changing color or roughness afterwards does
// nothing until SetSharedMaterial(nullptr) drops the material and the next call builds a new one.
const MaterialPtr& Renderer::sharedMaterial() {
    if (!material_) {
        auto m = std::make_shared<Material>();
        m->name = entity().name;
        m->color = color;
        // Emission {1, 0.5, 0} at intensity 2 gives {2, 1, 0}; a negative, infinite or NaN
        // intensity gives black. Alpha is not scaled.
        const float k = std::isfinite(emissionIntensity) ? std::max(0.0f, emissionIntensity) : 0;
        m->emission = {emission.r * k, emission.g * k, emission.b * k, emission.a};
        m->blend = transparent ? BlendMode::Transparent : BlendMode::Opaque;
        // Finite values are clamped, so 1.4 becomes 1. NaN needs the fallback because std::clamp
        // would not catch it.
        auto unit = [](float v, float fallback) {
            return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : fallback;
        };
        m->roughness = unit(roughness, 0.7f);
        m->metallic = unit(metallic, 0);
        m->tileSize = std::isfinite(tileSize) && tileSize > 0 ? tileSize : 0;
        // A base colour picture that cannot be read shows as the checker placeholder, so the
        // fault is seen instead of a plain white surface; a missing map is only left out.
        if (!texture.empty()) {
            m->mainTexture = LoadFieldTexture(texture, "texture");
            if (!m->mainTexture) m->mainTexture = Texture::Placeholder();
        }
        if (!normalMap.empty()) m->normalTexture = LoadFieldTexture(normalMap, "normalMap");
        if (!roughnessMap.empty())
            m->roughnessTexture = LoadFieldTexture(roughnessMap, "roughnessMap");
        material_ = std::move(m);
        ownsMaterial_ = true;
    }
    return material_;
}

TexturePtr Renderer::LoadFieldTexture(const std::string& path, std::string_view field) const {
    if (RenderSystem* rs = world().System<RenderSystem>()) return rs->LoadTexture(path);
    std::string error;
    TexturePtr t = Texture::Load(path, &error);
    if (!t) Log::Error("object '{}', {}, field {}: {}", entity().name, TypeName(), field, error);
    return t;
}

// A material handed in counts as shared even if nothing else uses it, so the next material() call
// clones it and leaves `m` itself unchanged.
void Renderer::SetSharedMaterial(MaterialPtr m) {
    material_ = std::move(m);
    ownsMaterial_ = false;
}

Material& Renderer::material() {
    if (!material_) sharedMaterial();
    if (!ownsMaterial_) {
        material_ = material_->Clone();
        ownsMaterial_ = true;
    }
    return *material_;
}

void Renderer::OnEnable() {
    if (RenderSystem* rs = world().System<RenderSystem>()) rs->Add(*this);
}

void Renderer::OnDisable() {
    if (RenderSystem* rs = world().System<RenderSystem>()) rs->Remove(*this);
}

// ---- MeshFilter ----

void MeshFilter::Reflect(TypeInfo<MeshFilter>& t) {
    t.field("shape", &MeshFilter::shape).field("size", &MeshFilter::size);
}

const MeshPtr& MeshFilter::mesh() {
    if (custom_) return mesh_;
    if (shape == MeshShape::None) {
        // Emptying mesh_ also makes a return to the earlier shape work: madeFor_ may still name
        // that shape, and then only the null check below triggers the rebuild.
        mesh_.reset();
        return mesh_;
    }
    if (!mesh_ || madeFor_ != shape || madeSize_ != size) {
        // Negative sizes give the same shape as positive ones: a Capsule of size {-2, 3, 1} gets
        // radius 1 and height 3, and its z is ignored.
        const Vec3 s = glm::abs(size);
        switch (shape) {
            case MeshShape::Box:
                mesh_ = meshes::Box(s);
                break;
            case MeshShape::Sphere:
                mesh_ = meshes::Sphere(s.x * 0.5f);
                break;
            case MeshShape::Capsule:
                mesh_ = meshes::Capsule(s.x * 0.5f, s.y);
                break;
            case MeshShape::Cylinder:
                mesh_ = meshes::Cylinder(s.x * 0.5f, s.y);
                break;
            case MeshShape::Plane:
                mesh_ = meshes::Plane({s.x, s.z});
                break;
            case MeshShape::Quad:
                mesh_ = meshes::Quad({s.x, s.y});
                break;
            case MeshShape::Cone:
                mesh_ = meshes::Cone(s.x * 0.5f, s.y);
                break;
            case MeshShape::None:
                break;
        }
        madeFor_ = shape;
        // Keeps the raw size because the check above compares the raw field; storing `s` would
        // remake the mesh on every call while a component is negative.
        madeSize_ = size;
    }
    return mesh_;
}

void MeshFilter::SetMesh(MeshPtr m) {
    // Must be read before the move below, which leaves `m` null.
    custom_ = m != nullptr;
    mesh_ = std::move(m);
    madeFor_ = MeshShape::None;
}

// ---- MeshRenderer ----

void MeshRenderer::Reflect(TypeInfo<MeshRenderer>& t) { t.base<Renderer>(); }

const Mesh* MeshRenderer::DrawnMesh() const {
    MeshFilter* f = Get<MeshFilter>();
    return f ? f->mesh().get() : nullptr;
}

void Renderer::AddDraw(FrameScene& scene, const Mesh& mesh, const Material& material,
                       const Mat4& model) const {
    MeshDraw item;
    item.mesh = &mesh;
    item.material = &material;
    item.model = model;
    item.castShadows = castShadows;
    item.receiveShadows = receiveShadows;
    item.layer = entity().layer();
    scene.items.push_back(item);
}

void MeshRenderer::Submit(FrameScene& scene) {
    MeshFilter* f = Get<MeshFilter>();
    if (!f) return;
    const MeshPtr& mesh = f->mesh();
    // An empty or invalid mesh is dropped before sharedMaterial(), so it does not cause a material
    // to be built or its textures to be loaded.
    if (!mesh || mesh->TriangleCount() == 0 || !mesh->IsValid()) return;
    const MaterialPtr& mat = sharedMaterial();
    AddDraw(scene, *mesh, *mat, transform().localToWorldMatrix());
    // MeshDraw keeps bare pointers, so the scene takes a share of both: a later size change or
    // SetSharedMaterial could otherwise free them while the scene still points to them.
    scene.hold.push_back(mesh);
    scene.hold.push_back(mat);
}

// Without a mesh the bounds shrink to a zero-size box at the object's position, so culling still
// has a place to test.
RenderBounds MeshRenderer::bounds() const {
    const Mesh* m = DrawnMesh();
    if (!m) return RenderBounds(transform().position(), Vec3(0));
    return m->bounds().Transformed(transform().localToWorldMatrix());
}

// ---- Light ----

void Light::Reflect(TypeInfo<Light>& t) {
    t.field("type", &Light::type)
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("range", &Light::range)
        .field("shadows", &Light::shadows);
}

void Light::OnEnable() {
    if (RenderSystem* rs = world().System<RenderSystem>()) rs->Add(*this);
}

void Light::OnDisable() {
    if (RenderSystem* rs = world().System<RenderSystem>()) rs->Remove(*this);
}

}  // namespace ridge
