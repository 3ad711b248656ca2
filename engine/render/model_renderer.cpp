/*
 * Draws a `ModelAsset` at an object's transform and, for skinned parts, follows the bones of a
 * `Skeleton` on the object or above it. Work is done on demand: EnsureLoaded makes `asset_` match
 * the `model` field, and EnsureBound then ties each skinned part to the rig and keeps the result
 * in `bindings_`, one entry per part. Submit and bounds both take their poses from JointMatrices,
 * so what is drawn and what is measured agree. After EnsureLoaded `asset_` is never null, because
 * the placeholder takes the place of a model that failed.
 */
#include "engine/render/model_renderer.h"

#include "engine/anim/humanoid.h"
#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/render_backend.h"

#include <fmt/format.h>

namespace ridge {
namespace {

// Depth first, starting with `t` itself; when names repeat, the first one met wins.
Transform* FindBone(Transform& t, std::string_view name) {
    if (t.entity().name == name) return &t;
    for (Transform* c : t.children())
        if (Transform* found = FindBone(*c, name)) return found;
    return nullptr;
}

/// The part's skin as this rig draws it: a joint the rig has no bone for is handed to its
/// nearest ancestor node that has one, with that ancestor's inverse bind, so it keeps its bind
/// place relative to it. Joints with no such ancestor are left as they are (bind pose).
std::shared_ptr<const Skin> ResolveSkin(const ModelAsset& asset, const ModelPart& part,
                                        Transform& rig, const std::vector<std::string>& boneMap) {
    // A copy, because the asset's skin is shared with other renderers whose rigs may have
    // different bones.
    auto skin = std::make_shared<Skin>(*part.skin);
    const auto hasBone = [&](const std::string& joint) {
        return FindBone(rig, MappedJointName(joint, boneMap)) != nullptr;
    };
    const auto& nodes = asset.nodes;
    for (std::size_t j = 0; j < skin->jointNames.size(); ++j) {
        if (hasBone(skin->jointNames[j])) continue;
        const int node = j < part.jointNodes.size() ? part.jointNodes[j] : -1;
        // A joint without a node in the file has no known ancestors, so the search ends at once
        // and the joint stays as it is.
        int up = node >= 0 ? nodes[static_cast<std::size_t>(node)].parent : -1;
        while (up >= 0 && !hasBone(nodes[static_cast<std::size_t>(up)].name))
            up = nodes[static_cast<std::size_t>(up)].parent;
        if (up < 0) continue;
        const ModelNode& anchor = nodes[static_cast<std::size_t>(up)];
        // Used when the ancestor is a plain node and not a joint of this skin; otherwise the loop
        // below takes the inverse bind the file gives for it.
        Mat4 inverseBind = glm::inverse(anchor.world);
        // Reads the original skin, not the copy, whose earlier joints may already have been
        // renamed to an ancestor.
        for (std::size_t k = 0; k < part.skin->jointNames.size(); ++k)
            if (part.skin->jointNames[k] == anchor.name) inverseBind = part.skin->InverseBind(k);
        // The joint now has the ancestor's name and inverse bind, so it gets the ancestor's
        // matrix: if a rig has a hand but no finger bones, the finger vertices move rigidly with
        // the hand.
        skin->jointNames[j] = anchor.name;
        if (skin->inverseBind.size() <= j) skin->inverseBind.resize(j + 1, Mat4(1.0f));
        skin->inverseBind[j] = inverseBind;
    }
    return skin;
}

}  // namespace

void ModelRenderer::Reflect(TypeInfo<ModelRenderer>& t) {
    t.base<Renderer>()
        .field("model", &ModelRenderer::model)
        .field("boneMap", &ModelRenderer::boneMap);
}

// `bindings_` and `boundMap_` are left out on purpose: they refer to the other object's rig. The
// copy shares the asset and binds to its own rig on first use.
ModelRenderer::ModelRenderer(const ModelRenderer& other)
    : Renderer(other),
      model(other.model),
      boneMap(other.boneMap),
      asset_(other.asset_),
      loadedFor_(other.loadedFor_),
      reportedNoSkeleton_(other.reportedNoSkeleton_) {}

void ModelRenderer::EnsureLoaded() const {
    // The placeholder counts as loaded too, so a broken or empty `model` is not tried again on
    // each call, only when the field changes.
    if (asset_ && loadedFor_ == model) return;
    loadedFor_ = model;
    // The bindings are indexed by the parts of the former asset and mean nothing for the new one.
    bindings_.clear();
    reportedNoSkeleton_ = false;
    if (model.empty()) {
        Log::Error("object '{}', ModelRenderer: the field model names no file; drawing the "
                   "placeholder",
                   entity().name);
        asset_ = ModelAsset::Placeholder();
        return;
    }
    std::string error;
    bool first = false;
    asset_ = ModelAsset::Get(model, &error, &first);
    if (!asset_) {
        // Get sets `first` for only one caller per broken file, so other objects using it change
        // to the placeholder silently.
        if (first)
            Log::Error("object '{}', ModelRenderer: {}; drawing the placeholder", entity().name,
                       error);
        asset_ = ModelAsset::Placeholder();
    }
}

const ModelAssetPtr& ModelRenderer::asset() const {
    EnsureLoaded();
    return asset_;
}

// Returns the skeleton the skinned parts are bound to, or null when no part is skinned or no
// skeleton is found. In each case `bindings_` has one entry per part afterwards.
Skeleton* ModelRenderer::EnsureBound() const {
    EnsureLoaded();
    const std::vector<ModelPart>& parts = asset_->parts;
    // A changed bone map can send a joint to another bone, so all bindings are made anew.
    if (bindings_.size() != parts.size() || boundMap_ != boneMap) {
        bindings_.clear();
        bindings_.resize(parts.size());
        boundMap_ = boneMap;
    }
    bool skinned = false;
    for (const ModelPart& p : parts) skinned = skinned || p.skin != nullptr;
    if (!skinned) return nullptr;
    Skeleton* skel = GetInParent<Skeleton>();
    if (!skel) {
        if (!reportedNoSkeleton_)
            Log::Warn("object '{}', ModelRenderer: model '{}' is skinned but there is no "
                      "Skeleton on the object or above it; it draws in its bind pose",
                      entity().name, model);
        reportedNoSkeleton_ = true;
        return nullptr;
    }
    Transform& rig = skel->transform();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (!parts[i].skin) continue;
        Binding& b = bindings_[i];
        // Makes repeated calls cheap: a part is resolved again only when its binding was cleared
        // or the rig is a different one.
        if (b.bones.IsBoundTo(rig)) continue;
        // The skin must be resolved before Bind, which looks up the names ResolveSkin may have
        // replaced. The cached box belongs to the former skin and is reset with it.
        b.skin = ResolveSkin(*asset_, parts[i], rig, boneMap);
        b.box.Reset();
        b.bones.Bind(*b.skin, rig, boneMap,
                     fmt::format("object '{}', ModelRenderer '{}'", entity().name, model));
    }
    return skel;
}

std::shared_ptr<const Skin> ModelRenderer::BoundSkin(std::size_t part) const {
    EnsureBound();
    if (part >= asset_->parts.size() || !asset_->parts[part].skin) return nullptr;
    const Binding& b = bindings_[part];
    // Falls back to the asset's own skin while the part has not been bound to a rig.
    return b.skin ? b.skin : asset_->parts[part].skin;
}

std::vector<Mat4> ModelRenderer::JointMatrices(std::size_t part) const {
    std::vector<Mat4> joints;
    const bool bound = EnsureBound() != nullptr;
    if (part >= asset_->parts.size() || !asset_->parts[part].skin) return joints;
    const Binding& b = bindings_[part];
    // The matrices are relative to this object, so callers still apply its world matrix. Without a
    // rig they are identities, which leave the vertices in the bind pose, and their number is
    // capped at `kMaxSkinJoints`.
    if (bound && b.skin)
        b.bones.JointMatrices(*b.skin, transform().worldToLocalMatrix(), joints);
    else
        joints.assign(std::min(asset_->parts[part].skin->JointCount(), kMaxSkinJoints),
                      Mat4(1.0f));
    return joints;
}

RenderBounds ModelRenderer::bounds() const {
    EnsureLoaded();
    const Mat4& world = transform().localToWorldMatrix();
    bool any = false;
    // A box of no size at the object's position, returned as it is when no part has a mesh.
    RenderBounds out(transform().position(), Vec3(0));
    const std::vector<ModelPart>& parts = asset_->parts;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const ModelPart& p = parts[i];
        if (!p.mesh) continue;
        RenderBounds b;
        if (p.skin && p.mesh->IsSkinned()) {
            // Has to come before `bindings_` is indexed: this call runs EnsureBound, which gives
            // `bindings_` its size.
            const std::vector<Mat4> joints = JointMatrices(i);
            Binding& binding = bindings_[i];
            b = binding.box.Posed(*p.mesh, binding.skin ? *binding.skin : *p.skin, joints)
                    .Transformed(world);
        } else {
            b = p.mesh->bounds().Transformed(world *
                                             asset_->nodes[static_cast<std::size_t>(p.node)].world);
        }
        if (!any)
            out = b;
        else
            out.Encapsulate(b);
        any = true;
    }
    return out;
}

void ModelRenderer::Submit(FrameScene& scene) {
    EnsureLoaded();
    const ModelAssetPtr asset = asset_;  // keeps meshes and materials alive for the frame
    const Mat4& world = transform().localToWorldMatrix();
    bool drew = false;
    for (std::size_t i = 0; i < asset->parts.size(); ++i) {
        const ModelPart& p = asset->parts[i];
        if (!p.mesh || p.mesh->TriangleCount() == 0 || !p.mesh->IsValid()) continue;
        // A negative index turns into a huge one here, so the single comparison below covers both
        // ends.
        const std::size_t m = static_cast<std::size_t>(p.material);
        if (m >= asset->materials.size() || !asset->materials[m]) continue;
        const Material& material = *asset->materials[m];
        if (p.skin && p.mesh->IsSkinned()) {
            auto joints = std::make_shared<const std::vector<Mat4>>(JointMatrices(i));
            AddDraw(scene, *p.mesh, material, world);
            // The item only points at the matrices, so the vector goes into `scene.hold` to live
            // as long as the frame. Moving the shared pointer does not move the vector, and the
            // span stays valid.
            scene.items.back().joints = std::span<const Mat4>(*joints);
            scene.hold.push_back(std::move(joints));
        } else {
            // A static part hangs on its node, so the node's place in the model is applied before
            // the object's own transform.
            AddDraw(scene, *p.mesh, material,
                    world * asset->nodes[static_cast<std::size_t>(p.node)].world);
        }
        drew = true;
    }
    if (drew) scene.hold.push_back(asset);
}

// One skinned part is enough to make the model a body; static models and the placeholder have no
// role.
Renderer::CharacterRole ModelRenderer::characterRole() const {
    EnsureLoaded();
    if (asset_->IsPlaceholder()) return CharacterRole::None;
    for (const ModelPart& p : asset_->parts)
        if (p.skin) return CharacterRole::Body;
    return CharacterRole::None;
}

}  // namespace ridge
