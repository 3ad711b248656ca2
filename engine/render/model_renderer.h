#pragma once
/// `ModelRenderer`: draws a glTF 2.0 model of the content folder (`model`) at its object.
///
/// Static meshes are drawn at their nodes' transforms under this object. Skinned meshes follow
/// the bones of the nearest `Skeleton` (on this object or an ancestor): each joint follows the
/// bone object of the same name (the humanoid rig's "root", "hips", "spine", ... "footR"), and
/// `boneMap` entries "theirName=ourName" rename the joints of a model made with other bone
/// names. A joint the rig has no bone for keeps its place relative to its nearest ancestor
/// joint that has one (a ponytail follows the head, a finger the hand); a joint with no such
/// ancestor stays in its bind pose. The model's space is this object's space: a character
/// model stands on its origin and faces +z, as the rig does.
///
/// A model file that cannot be read logs one line (the object, the file and the reason; once
/// per file however many objects name it) and draws a placeholder instead: a magenta-and-black
/// checker box of a character's size. It never stops the game.

#include "engine/render/model_asset.h"
#include "engine/render/renderer.h"
#include "engine/render/skin.h"

#include <memory>
#include <string>
#include <vector>

namespace ridge {

template <typename T>
class TypeInfo;
class Skeleton;

class ModelRenderer : public Renderer {
public:
    /// Content path of the model (a .gltf with its .bin beside it, or a .glb).
    std::string model;
    /// Joint renames, "theirName=ourName" (the model's joint name, then the rig's bone name).
    std::vector<std::string> boneMap;

    ModelRenderer() = default;
    /// A copy draws the same model and binds its own bones on first use.
    ModelRenderer(const ModelRenderer& other);
    static void Reflect(TypeInfo<ModelRenderer>& t);

    /// The model drawn: the file's, or the placeholder when it cannot be read (loaded on first
    /// use, and again after `model` changes).
    const ModelAssetPtr& asset() const;
    /// Joint matrices of skinned part `part` (index into the asset's parts) in the current pose,
    /// in this object's space; empty for a static part.
    std::vector<Mat4> JointMatrices(std::size_t part) const;
    /// The skin part `part` is drawn with after renames and the joints the rig lacks were
    /// resolved (null for a static part).
    std::shared_ptr<const Skin> BoundSkin(std::size_t part) const;

    RenderBounds bounds() const override;
    void Submit(FrameScene& scene) override;
    CharacterRole characterRole() const override;

private:
    struct Binding {
        std::shared_ptr<const Skin> skin;  // the part's skin as drawn (see BindSkins)
        SkinBinding bones;
        SkinBounds box;
    };
    /// Loads the model when `model` changed since the last load.
    void EnsureLoaded() const;
    /// Binds each skinned part to the nearest skeleton when not bound to it yet; null when
    /// there is no skeleton.
    Skeleton* EnsureBound() const;

    mutable ModelAssetPtr asset_;
    mutable std::string loadedFor_;
    mutable std::vector<std::string> boundMap_;
    mutable std::vector<Binding> bindings_;  // per part of asset_
    mutable bool reportedNoSkeleton_ = false;
};

}  // namespace ridge
