#pragma once
/// Skinning: how a skinned mesh's vertices follow the bones of a rig.
///
/// A `Skin` names the joints a mesh is weighted to (`Mesh::boneWeights` index them) and holds,
/// per joint, the inverse of its bind transform: the matrix taking a point from the mesh's own
/// space into the joint's space as the mesh was modelled. A pose gives, per joint, the joint
/// matrix `worldToMesh × boneWorld × inverseBind`; a vertex is the weighted sum of its joint
/// matrices applied to its bind position (linear-blend skinning), still in the mesh's space,
/// so the draw is placed by the object's own local-to-world matrix as any other mesh.
///
/// `SkinBinding` finds a skin's joints among the bones of a rig by object name and works out
/// the joint matrices; `SkinPositions` skins on the CPU exactly as the GPU does (tests, bounds,
/// backends without shaders); `SkinBounds` keeps a box per joint so the bounds of a posed mesh
/// cost one box transform per joint instead of a pass over the vertices.

#include "engine/core/ref.h"
#include "engine/math/math.h"
#include "engine/render/geometry.h"
#include "engine/render/mesh.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ridge {

class Transform;

/// Most joints one skinned draw may have (the 18 bones of the humanoid rig and room for
/// fingers, clothing and props); joints past it stay in their bind pose.
inline constexpr std::size_t kMaxSkinJoints = 64;

struct Skin {
    /// Object names of the joints, in the order the mesh's bone indices count them.
    std::vector<std::string> jointNames;
    /// Per joint: joint space from the mesh's space in the bind pose (metres). A joint without
    /// an entry counts as identity.
    std::vector<Mat4> inverseBind;

    std::size_t JointCount() const { return jointNames.size(); }
    /// The joint's inverse bind matrix (identity when it has none).
    Mat4 InverseBind(std::size_t joint) const {
        return joint < inverseBind.size() ? inverseBind[joint] : Mat4(1.0f);
    }
};

/// The blended joint matrix of one vertex: influences whose bone index has no joint matrix
/// count as identity.
Mat4 BlendJoints(const BoneWeights& w, std::span<const Mat4> joints);

/// The mesh's vertex positions skinned by `joints` (mesh space). A mesh without bone weights
/// for every vertex comes back unchanged.
std::vector<Vec3> SkinPositions(const Mesh& mesh, std::span<const Mat4> joints);

/// The mesh's normals skinned by `joints` (unit length; unchanged when the mesh is not skinned
/// or has no normals for every vertex).
std::vector<Vec3> SkinNormals(const Mesh& mesh, std::span<const Mat4> joints);

/// A box per joint around the vertices it moves (in the joint's bind space), for bounds that
/// follow the pose. Rebuilt when the mesh changes (its id or version); call Reset when the
/// skin changes.
class SkinBounds {
public:
    void Reset() { meshId_ = 0; }
    /// Box, in the mesh's space, around the mesh posed by `joints`. Conservative: it contains
    /// every skinned vertex (a blended vertex lies inside the boxes of its joints).
    RenderBounds Posed(const Mesh& mesh, const Skin& skin, std::span<const Mat4> joints);

private:
    void Build(const Mesh& mesh, const Skin& skin);

    std::vector<RenderBounds> boxes_;
    std::vector<Mat4> bind_;  // per joint: the inverse of its inverse bind matrix
    std::vector<char> used_;
    bool stray_ = false;  // some vertex is weighted to an index past the joints
    std::uint64_t meshId_ = 0, meshVersion_ = 0;
};

/// The bones a skin's joints follow: found once by object name under a rig's root object and
/// kept as references (a destroyed bone leaves its joint in the bind pose).
class SkinBinding {
public:
    /// Finds every joint of `skin` among `root` and its descendants (depth first, first match).
    /// `boneMap` entries "theirName=ourName" rename a joint before the search. A joint with no
    /// bone, and an entry without "=", are logged once each, naming `owner` (the object and
    /// component doing the binding); such joints stay in their bind pose.
    void Bind(const Skin& skin, Transform& root, const std::vector<std::string>& boneMap,
              std::string_view owner);
    /// Forgets the bones (call it when the skin changes; the next use binds again).
    void Reset();
    /// True when Bind ran since the last Reset for `root`, and `root` still exists.
    bool IsBoundTo(const Transform& root) const;
    /// Number of joints found at the last Bind.
    int foundCount() const { return found_; }

    /// Joint matrices of the current pose, in the space `worldToMesh` leads into (the drawing
    /// object's world-to-local matrix); at most kMaxSkinJoints.
    void JointMatrices(const Skin& skin, const Mat4& worldToMesh, std::vector<Mat4>& out) const;

private:
    std::vector<Ref<Transform>> bones_;
    Ref<Transform> root_;
    int found_ = 0;
};

/// The name a skin joint is searched under: the "ourName" of the first `boneMap` entry
/// "theirName=ourName" whose theirName is `joint`, else `joint` itself.
std::string_view MappedJointName(std::string_view joint, const std::vector<std::string>& boneMap);

}  // namespace ridge
