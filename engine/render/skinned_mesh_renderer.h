#pragma once
/// `SkinnedMeshRenderer`: draws one skinned mesh with one material, bent by the bones of the
/// nearest `Skeleton` (on its own object or an ancestor). Each joint of the mesh's `Skin`
/// follows the bone object of the same name under the skeleton's object; `boneMap` entries
/// "theirName=ourName" rename joints of a model made with other bone names. The mesh is placed
/// by this object's transform; its bounds follow the pose.
///
/// The mesh, skin and material are given by code (a model importer, a character generator);
/// the default-material fields of `Renderer` apply while no material is given.

#include "engine/render/renderer.h"
#include "engine/render/skin.h"

#include <memory>
#include <string>
#include <vector>

namespace ridge {

template <typename T>
class TypeInfo;
class Skeleton;

class SkinnedMeshRenderer : public Renderer {
public:
    /// Joint renames, "theirName=ourName" (the skin's joint name, then the bone's object name).
    std::vector<std::string> boneMap;

    SkinnedMeshRenderer() = default;
    /// A copy draws the same mesh and skin and binds its own bones on first use.
    SkinnedMeshRenderer(const SkinnedMeshRenderer& other);
    static void Reflect(TypeInfo<SkinnedMeshRenderer>& t);

    /// Draws `mesh` skinned by `skin` with `material` from now on (a null material: the
    /// default one from the fields). The joints are bound again on the next use.
    void SetMesh(MeshPtr mesh, std::shared_ptr<const Skin> skin, MaterialPtr material);
    const MeshPtr& mesh() const { return mesh_; }
    const std::shared_ptr<const Skin>& skin() const { return skin_; }

    /// Joint matrices of the current pose (mesh space), as handed to the backend; empty without
    /// a skin.
    std::vector<Mat4> JointMatrices() const;
    /// Forgets the bound bones (call after rebuilding the bone tree or renaming bones).
    void Rebind() { binding_.Reset(); }

    RenderBounds bounds() const override;
    void Submit(FrameScene& scene) override;
    CharacterRole characterRole() const override { return CharacterRole::Body; }

private:
    /// Binds the skin's joints to the bones of the nearest skeleton when not bound to it yet.
    /// Null when there is no skeleton.
    Skeleton* EnsureBound() const;

    MeshPtr mesh_;
    std::shared_ptr<const Skin> skin_;
    mutable SkinBinding binding_;
    mutable SkinBounds skinBounds_;
    mutable bool reportedNoSkeleton_ = false;
};

}  // namespace ridge
