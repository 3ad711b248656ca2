/*
 * Computes where a skinned mesh's vertices end up for a pose, and how large the posed mesh is.
 * SkinBinding::Bind resolves joint names to bones once, and JointMatrices turns the bones' current
 * transforms into one matrix per joint. The skinning functions and SkinBounds::Posed both take
 * that list. Throughout, the joint index is the position in the skin's name list, and a joint
 * without a bone or matrix counts as identity, so its vertices keep their modelled place.
 */
#include "engine/render/skin.h"

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"

#include <algorithm>

namespace ridge {

Mat4 BlendJoints(const BoneWeights& w, std::span<const Mat4> joints) {
    Mat4 m(0.0f);
    for (std::size_t k = 0; k < 4; ++k) {
        const float weight = w.weights[k];
        if (weight == 0) continue;
        const std::size_t b = w.bones[k];
        // Skipping an index without a matrix would shrink the vertex towards the origin, so it
        // adds a weighted identity instead. With weight 0.75 on a joint and 0.25 on a missing
        // index, the vertex goes three quarters of the way to where the joint would take it.
        m += (b < joints.size() ? joints[b] : Mat4(1.0f)) * weight;
    }
    return m;
}

std::vector<Vec3> SkinPositions(const Mesh& mesh, std::span<const Mat4> joints) {
    std::vector<Vec3> out = mesh.vertices();
    if (!mesh.IsSkinned()) return out;
    const std::vector<BoneWeights>& weights = mesh.boneWeights();
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = Vec3(BlendJoints(weights[i], joints) * Vec4(out[i], 1.0f));
    return out;
}

std::vector<Vec3> SkinNormals(const Mesh& mesh, std::span<const Mat4> joints) {
    std::vector<Vec3> out = mesh.normals();
    if (!mesh.IsSkinned() || out.size() != mesh.vertices().size()) return out;
    const std::vector<BoneWeights>& weights = mesh.boneWeights();
    // The fourth component 0 leaves out the joints' translation, which must not tilt a direction.
    // Blending rotations shortens the vector, hence the normalizing.
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = math::Normalized(Vec3(BlendJoints(weights[i], joints) * Vec4(out[i], 0.0f)));
    return out;
}

// ---- SkinBounds ----

void SkinBounds::Build(const Mesh& mesh, const Skin& skin) {
    // At least one entry, so a skin without joint names still gives index 0 a box, with identity
    // as its inverse bind.
    const std::size_t n = std::max<std::size_t>(skin.JointCount(), 1);
    boxes_.assign(n, RenderBounds());
    used_.assign(n, 0);
    stray_ = false;
    bind_.resize(n);
    for (std::size_t j = 0; j < n; ++j)
        bind_[j] = glm::inverse(skin.InverseBind(j));
    const std::vector<Vec3>& v = mesh.vertices();
    const std::vector<BoneWeights>& w = mesh.boneWeights();
    for (std::size_t i = 0; i < v.size(); ++i) {
        for (std::size_t k = 0; k < 4; ++k) {
            if (w[i].weights[k] <= 0) continue;
            const std::size_t j = w[i].bones[k];
            if (j >= n) {  // no joint: does not move (see Posed)
                stray_ = true;
                continue;
            }
            // Measured in the joint's own space, the box stays valid for every pose and only the
            // joint's matrix changes per call.
            const Vec3 p = Vec3(skin.InverseBind(j) * Vec4(v[i], 1.0f));
            if (!used_[j])
                boxes_[j] = RenderBounds(p, Vec3(0));
            else
                boxes_[j].Encapsulate(p);
            used_[j] = 1;
        }
    }
    meshId_ = mesh.id();
    meshVersion_ = mesh.version();
}

RenderBounds SkinBounds::Posed(const Mesh& mesh, const Skin& skin, std::span<const Mat4> joints) {
    if (!mesh.IsSkinned() || mesh.vertices().empty()) return mesh.bounds();
    if (meshId_ != mesh.id() || meshVersion_ != mesh.version()) Build(mesh, skin);
    bool any = false;
    RenderBounds out;
    auto add = [&](const RenderBounds& b) {
        if (!any)
            out = b;
        else
            out.Encapsulate(b);
        any = true;
    };
    for (std::size_t j = 0; j < boxes_.size(); ++j) {
        if (!used_[j]) continue;
        // The box is in the joint's bind space: back to the mesh's bind space, then posed.
        const Mat4 joint = j < joints.size() ? joints[j] : Mat4(1.0f);
        // With a joint matrix worldToMesh × boneWorld × inverseBind, multiplying by bind_ cancels
        // the last factor, so the box is carried by the bone itself. An identity joint puts the
        // box back where the vertices were modelled.
        add(boxes_[j].Transformed(joint * bind_[j]));
    }
    // Influences on indices past the skin's joints do not move: the mesh's own box covers them.
    if (stray_) add(mesh.bounds());
    return any ? out : mesh.bounds();
}

// ---- SkinBinding ----

std::string_view MappedJointName(std::string_view joint, const std::vector<std::string>& boneMap) {
    for (const std::string& entry : boneMap) {
        const std::size_t eq = entry.find('=');
        if (eq == std::string::npos) continue;
        // The returned name is a view into the boneMap entry, or into the caller's string when
        // nothing matches, so it is valid only as long as that text.
        if (std::string_view(entry).substr(0, eq) == joint)
            return std::string_view(entry).substr(eq + 1);
    }
    return joint;
}

namespace {
Transform* FindDescendant(Transform& t, std::string_view name) {
    if (t.entity().name == name) return &t;
    for (Transform* c : t.children())
        if (Transform* found = FindDescendant(*c, name)) return found;
    return nullptr;
}
}  // namespace

void SkinBinding::Bind(const Skin& skin, Transform& root, const std::vector<std::string>& boneMap,
                       std::string_view owner) {
    for (const std::string& entry : boneMap)
        if (entry.find('=') == std::string::npos)
            Log::Error("{}: boneMap entry '{}' is not of the form theirName=ourName; ignored",
                       owner, entry);
    if (skin.JointCount() > kMaxSkinJoints)
        Log::Error("{}: the skin has {} joints; only the first {} follow the rig", owner,
                   skin.JointCount(), kMaxSkinJoints);
    bones_.clear();
    found_ = 0;
    std::vector<std::string> missing;
    const std::size_t n = std::min(skin.JointCount(), kMaxSkinJoints);
    for (std::size_t j = 0; j < n; ++j) {
        const std::string_view name = MappedJointName(skin.jointNames[j], boneMap);
        Transform* bone = FindDescendant(root, name);
        if (bone)
            ++found_;
        else
            missing.emplace_back(name);
        // A missing bone is stored as a null reference, not skipped, because bones_ must keep the
        // skin's joint order for JointMatrices.
        bones_.emplace_back(bone);
    }
    if (!missing.empty()) {
        std::string list;
        for (const std::string& m : missing)
            list += (list.empty() ? "'" : ", '") + m + "'";
        Log::Error("{}: no bone named {} under '{}'; those joints stay in their bind pose", owner,
                   list, root.entity().name);
    }
    // Set even when some joints were not found, so IsBoundTo turns true and the search and its
    // errors are not repeated on every use.
    root_ = Ref<Transform>(&root);
}

void SkinBinding::Reset() {
    bones_.clear();
    root_ = nullptr;
    found_ = 0;
}

bool SkinBinding::IsBoundTo(const Transform& root) const { return root_.Get() == &root; }

void SkinBinding::JointMatrices(const Skin& skin, const Mat4& worldToMesh,
                                std::vector<Mat4>& out) const {
    const std::size_t n = std::min(skin.JointCount(), kMaxSkinJoints);
    out.resize(n);
    for (std::size_t j = 0; j < n; ++j) {
        const Transform* bone = j < bones_.size() ? bones_[j].Get() : nullptr;
        // Read from the right: mesh space in the bind pose to joint space, out to the world with
        // the bone, then back into mesh space.
        out[j] = bone ? worldToMesh * bone->localToWorldMatrix() * skin.InverseBind(j)
                      : Mat4(1.0f);
    }
}

}  // namespace ridge
