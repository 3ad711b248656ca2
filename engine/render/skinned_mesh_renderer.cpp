/*
 * Draws a mesh posed by the nearest skeleton, binding lazily. Both bounds and Submit go through
 * JointMatrices, which calls EnsureBound first, so whichever runs first does the binding. That is
 * why the binding, the box cache and the warning flag are mutable: const queries fill them.
 */
#include "engine/render/skinned_mesh_renderer.h"

#include "engine/anim/humanoid.h"
#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/render_backend.h"

#include <fmt/format.h>

namespace ridge {

void SkinnedMeshRenderer::Reflect(TypeInfo<SkinnedMeshRenderer>& t) {
    t.base<Renderer>().field("boneMap", &SkinnedMeshRenderer::boneMap);
}

// The binding and the box cache are left at their defaults, since the copied bones would belong to
// the other object's rig.
SkinnedMeshRenderer::SkinnedMeshRenderer(const SkinnedMeshRenderer& other)
    : Renderer(other), boneMap(other.boneMap), mesh_(other.mesh_), skin_(other.skin_) {}

void SkinnedMeshRenderer::SetMesh(MeshPtr mesh, std::shared_ptr<const Skin> skin,
                                  MaterialPtr material) {
    mesh_ = std::move(mesh);
    skin_ = std::move(skin);
    // Bones and boxes are both derived from the old skin, and neither cache notices a new skin by
    // itself.
    binding_.Reset();
    skinBounds_.Reset();
    reportedNoSkeleton_ = false;
    SetSharedMaterial(std::move(material));
}

Skeleton* SkinnedMeshRenderer::EnsureBound() const {
    Skeleton* skel = GetInParent<Skeleton>();
    if (!skel) {
        if (skin_ && !reportedNoSkeleton_)
            Log::Warn("object '{}', SkinnedMeshRenderer: no Skeleton on it or above it; the mesh "
                      "draws in its bind pose",
                      entity().name);
        // Keeps the warning from repeating on each bounds or Submit call; SetMesh arms it again.
        reportedNoSkeleton_ = true;
        return nullptr;
    }
    // Also true when the object has moved under another skeleton, which makes it bind afresh.
    if (skin_ && !binding_.IsBoundTo(skel->transform()))
        binding_.Bind(*skin_, skel->transform(), boneMap,
                      fmt::format("object '{}', SkinnedMeshRenderer", entity().name));
    return skel;
}

std::vector<Mat4> SkinnedMeshRenderer::JointMatrices() const {
    std::vector<Mat4> joints;
    if (!skin_) return joints;
    if (EnsureBound())
        binding_.JointMatrices(*skin_, transform().worldToLocalMatrix(), joints);
    else
        joints.assign(std::min(skin_->JointCount(), kMaxSkinJoints), Mat4(1.0f));
    return joints;
}

RenderBounds SkinnedMeshRenderer::bounds() const {
    if (!mesh_) return RenderBounds(transform().position(), Vec3(0));
    const Mat4& world = transform().localToWorldMatrix();
    if (!skin_ || !mesh_->IsSkinned()) return mesh_->bounds().Transformed(world);
    const std::vector<Mat4> joints = JointMatrices();
    return skinBounds_.Posed(*mesh_, *skin_, joints).Transformed(world);
}

void SkinnedMeshRenderer::Submit(FrameScene& scene) {
    if (!mesh_ || mesh_->TriangleCount() == 0 || !mesh_->IsValid()) return;
    const MaterialPtr& mat = sharedMaterial();
    AddDraw(scene, *mesh_, *mat, transform().localToWorldMatrix());
    scene.hold.push_back(mesh_);
    scene.hold.push_back(mat);
    if (skin_ && mesh_->IsSkinned()) {
        auto joints = std::make_shared<const std::vector<Mat4>>(JointMatrices());
        // The draw item holds only a view of the matrices, so the scene must own the vector too.
        // Moving the shared pointer into hold leaves the matrices at the same address.
        scene.items.back().joints = std::span<const Mat4>(*joints);
        scene.hold.push_back(std::move(joints));
    }
}

}  // namespace ridge
