#pragma once
/// `ModelAsset`: a model read from a glTF 2.0 file (.gltf with its .bin, or .glb) of the content
/// folder: its node tree, its meshes as our `Mesh`, its materials as our `Material` with their
/// textures, and the skin of each skinned mesh (joint names, inverse bind matrices, four joint
/// weights per vertex).
///
/// Everything is in the game's axes (x right, y up, z forward). glTF's frame is the mirror image
/// of ours (a model faces +z with its right side at -x), so the importer mirrors x and reverses
/// each triangle: a character made facing +z in any glTF tool faces +z here with its right hand
/// at +x. Colours are converted from glTF's linear values to the screen colours (sRGB) our
/// materials and vertex colours hold. Texture coordinates keep glTF's sense (v = 0 the top row).
///
/// Models are shared: `ModelAsset::Get` reads each file once and hands every later caller the
/// same asset while someone still holds it, so sixty enemies cost one load. A file that cannot be
/// read (missing, empty, truncated, not a model, or a model without triangles) is an error naming
/// the file and the reason; the caller then draws `ModelAsset::Placeholder()`. A texture that
/// cannot be read is logged once (model, texture and reason); a base colour texture is then
/// sampled as the checker placeholder texture, never as plain white, and a normal or roughness
/// map is left out.

#include "engine/math/math.h"
#include "engine/render/geometry.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/skin.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ridge {

/// One node of a model's tree.
struct ModelNode {
    /// The node's name in the file ("" when it has none).
    std::string name;
    /// Index of the parent node, -1 for a root.
    int parent = -1;
    /// Transform relative to the parent, and the node's place in the model's space, as the file
    /// has them (for a skinned model: its bind pose).
    Mat4 local{1.0f};
    Mat4 world{1.0f};
};

/// One drawn part: a mesh with one material at one node.
struct ModelPart {
    /// The triangles, with their bone weights when skinned (shared by every user of the
    /// asset: treat them as read-only).
    MeshPtr mesh;
    /// Index into `ModelAsset::materials`.
    int material = 0;
    /// The node the mesh hangs on (index into `ModelAsset::nodes`). A static part is drawn at
    /// that node's `world` transform; a skinned part's vertices are already in the model's space
    /// and follow its joints instead.
    int node = 0;
    /// The joints of a skinned part (null for a static one): joint names as the file has them
    /// and inverse binds in the model's space.
    std::shared_ptr<const Skin> skin;
    /// Per joint of `skin`: the index into `ModelAsset::nodes` of the joint's node, -1 when no
    /// node of the file carries its name.
    std::vector<int> jointNodes;
};

class ModelAsset {
public:
    /// The content path it was read from ("models/characters/ranger.gltf"), or the name given
    /// to FromMemory; "placeholder" for the placeholder.
    std::string path;
    std::vector<ModelNode> nodes;
    /// The materials: base colour and its texture, normal and roughness maps, roughness and
    /// metalness, blending and both faces (shared by every user: copy one to change it).
    std::vector<MaterialPtr> materials;
    std::vector<ModelPart> parts;
    /// Box around every part in the model's space, in the bind pose.
    RenderBounds bounds;

    /// The model of a content-relative path, read once and shared while it is held. Null with
    /// `error` ("model 'x.gltf': <reason>") when it cannot be read; a failure is remembered for
    /// the rest of the run, and `firstFailure` is set only on the call that met it, so that
    /// sixty users of one broken file log it once.
    static std::shared_ptr<const ModelAsset> Get(const std::string& contentPath,
                                                 std::string* error,
                                                 bool* firstFailure = nullptr);
    /// Reads a model from a content-relative path, without the shared cache.
    static std::shared_ptr<const ModelAsset> Load(const std::string& contentPath,
                                                  std::string* error);
    /// Reads a model from the bytes of a .glb or self-contained .gltf file; `name` is used in
    /// messages. External buffers and textures cannot be found from memory (they are errors,
    /// or placeholder textures).
    static std::shared_ptr<const ModelAsset> FromMemory(std::string_view bytes,
                                                        const std::string& name,
                                                        std::string* error);
    /// What stands in for a model that cannot be read: a magenta-and-black checker box of a
    /// character's size (0.6 × 1.8 × 0.6 m, standing on the origin), unlit so it shows in any
    /// light. One shared instance.
    static const std::shared_ptr<const ModelAsset>& Placeholder();

    /// True for the placeholder.
    bool IsPlaceholder() const { return placeholder_; }

private:
    bool placeholder_ = false;
};

using ModelAssetPtr = std::shared_ptr<const ModelAsset>;

}  // namespace ridge
