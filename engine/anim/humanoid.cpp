/*
 * One constant table of bones drives the code here: name lookups read it, rig building creates
 * entities from it, and binding searches a character's descendants for its names. Poses are arrays
 * in the same bone order, so an index means the same bone throughout. Blending runs as Reset, then
 * Add per contributing pose, then Finish; the result may be layered with OverridePose before
 * ApplyPose writes it to the transforms. ApplyPose composes with the local pose that Bind
 * recorded, so binding has to happen while the bones stand in their rest pose.
 */
#include "engine/anim/humanoid.h"

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

#include <cmath>

namespace ridge {
namespace {

// Positions are relative to the parent bone, so heights add up along a chain: the head rests at
// 0.95 + 0.12 + 0.2 + 0.2 + 0.1 = 1.57 m above the character's origin.
struct BoneDef {
    std::string_view name;
    int parent;
    Vec3 bind;
};

// Indexed by HumanBone; parents come first.
constexpr BoneDef kBones[kHumanBoneCount] = {
    {"root", -1, {0, 0, 0}},
    {"hips", 0, {0, 0.95f, 0}},
    {"spine", 1, {0, 0.12f, 0}},
    {"spine2", 2, {0, 0.2f, 0}},
    {"neck", 3, {0, 0.2f, 0}},
    {"head", 4, {0, 0.1f, 0}},
    {"upperArmL", 3, {-0.19f, 0.17f, 0}},
    {"forearmL", 6, {0, -0.28f, 0}},
    {"handL", 7, {0, -0.26f, 0}},
    {"upperArmR", 3, {0.19f, 0.17f, 0}},
    {"forearmR", 9, {0, -0.28f, 0}},
    {"handR", 10, {0, -0.26f, 0}},
    {"thighL", 1, {-0.1f, -0.04f, 0}},
    {"shinL", 12, {0, -0.44f, 0}},
    {"footL", 13, {0, -0.42f, 0}},
    {"thighR", 1, {0.1f, -0.04f, 0}},
    {"shinR", 15, {0, -0.44f, 0}},
    {"footR", 16, {0, -0.42f, 0}},
};

// Searches in pre-order: a child is tested before its own subtree, and that subtree before the
// next sibling. The starting transform itself is not tested.
Transform* FindDescendant(const Transform& t, std::string_view name) {
    for (Transform* c : t.children()) {
        if (c->entity().name == name) return c;
        if (Transform* deeper = FindDescendant(*c, name)) return deeper;
    }
    return nullptr;
}

}  // namespace

std::string_view HumanBoneName(HumanBone bone) {
    const int i = static_cast<int>(bone);
    return i >= 0 && i < kHumanBoneCount ? kBones[i].name : std::string_view{};
}

// The index returned doubles as the HumanBone value, because the table follows the enum's order.
int FindHumanBone(std::string_view name) {
    for (int i = 0; i < kHumanBoneCount; ++i)
        if (kBones[i].name == name) return i;
    return -1;
}

// An index out of range gives -1 as well, so the result alone doesn't tell it from the root.
int HumanBoneParent(int bone) {
    return bone >= 0 && bone < kHumanBoneCount ? kBones[bone].parent : -1;
}

Vec3 HumanBoneBindPosition(int bone) {
    return bone >= 0 && bone < kHumanBoneCount ? kBones[bone].bind : Vec3(0);
}

// ---------------------------------------------------------------- poses

void Pose::SetBind() {
    rotation.fill(math::kIdentity);
    offset.fill(Vec3(0));
}

void PoseBlender::Reset() {
    // The sums start at all zeros rather than identity; an identity here would count as an extra
    // contribution of weight 1.
    rot_.fill(Quat(0, 0, 0, 0));
    off_.fill(Vec3(0));
    total_ = 0;
}

void PoseBlender::Add(const Pose& pose, float weight) {
    // Written as a negated comparison so that a NaN weight is rejected too.
    if (!(weight > 0)) return;
    for (int b = 0; b < kHumanBoneCount; ++b) {
        const Quat& q = pose.rotation[b];
        // Keep every contribution in the hemisphere of the identity so opposite signs of one
        // rotation do not cancel.
        const float s = q.w < 0 ? -weight : weight;
        rot_[b].w += q.w * s;
        rot_[b].x += q.x * s;
        rot_[b].y += q.y * s;
        rot_[b].z += q.z * s;
        off_[b] += pose.offset[b] * weight;
    }
    total_ += weight;
}

void PoseBlender::Finish(Pose& out) const {
    // Weights 0.25 and 0.5 leave a rest of 0.25 for the bind pose; weights adding up to 2 leave
    // none and scale the offsets by 0.5. Offsets need no rest term, since the bind pose's offset
    // is zero.
    const float rest = total_ < 1 ? 1 - total_ : 0;
    const float norm = total_ > 1 ? 1 / total_ : 1;
    for (int b = 0; b < kHumanBoneCount; ++b) {
        Quat q = rot_[b];
        q.w += rest;  // the bind pose's identity for the missing weight
        const float len = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
        // Dividing by the length also removes the total weight from the rotation. Contributions
        // can still cancel: half-turns about opposite axes have w = 0, so the sign rule leaves
        // them alone, and at 0.5 each they sum to zero. Identity then stands in for a division by
        // zero.
        out.rotation[b] =
            len > 1e-6f ? Quat(q.w / len, q.x / len, q.y / len, q.z / len) : math::kIdentity;
        out.offset[b] = off_[b] * norm;
    }
}

void OverridePose(Pose& base, const Pose& over, float weight,
                  const std::array<bool, kHumanBoneCount>& mask) {
    if (!(weight > 0)) return;
    // Capped at 1 so the offset can't overshoot the overriding pose.
    const float w = weight > 1 ? 1 : weight;
    for (int b = 0; b < kHumanBoneCount; ++b) {
        if (!mask[b]) continue;
        base.rotation[b] = math::Lerp(base.rotation[b], over.rotation[b], w);
        base.offset[b] = base.offset[b] + (over.offset[b] - base.offset[b]) * w;
    }
}

// ---------------------------------------------------------------- skeleton

bool Skeleton::Bind() {
    bool all = true;
    for (int b = 0; b < kHumanBoneCount; ++b) {
        // Each search starts again from the character, so bones are found by name even if
        // intermediate objects sit between them.
        Transform* t = FindDescendant(transform(), kBones[b].name);
        bones_[b] = t;
        if (t) {
            // Takes whatever local pose the bone has now. Binding again in the middle of an
            // animation would make that animated pose the new rest pose.
            bindPosition_[b] = t->localPosition();
            bindRotation_[b] = t->localRotation();
        } else {
            all = false;
            // The table's values fill in, so BindPosition and BindRotation still answer for a bone
            // the rig lacks.
            bindPosition_[b] = kBones[b].bind;
            bindRotation_[b] = math::kIdentity;
            Log::Warn(
                "Skeleton on '{}': bone '{}' is not among its descendants; it stays "
                "unanimated (a humanoid rig has root, hips, spine, spine2, neck, head, "
                "arms, hands, legs and feet)",
                entity().name, kBones[b].name);
        }
    }
    // Set even when bones are missing; otherwise ApplyPose would repeat the search and its
    // warnings on every call.
    bound_ = true;
    return all;
}

Transform* Skeleton::Bone(HumanBone bone) const {
    const int i = static_cast<int>(bone);
    return i >= 0 && i < kHumanBoneCount ? bones_[i].Get() : nullptr;
}

Vec3 Skeleton::BindPosition(HumanBone bone) const {
    const int i = static_cast<int>(bone);
    return i >= 0 && i < kHumanBoneCount ? bindPosition_[i] : Vec3(0);
}

Quat Skeleton::BindRotation(HumanBone bone) const {
    const int i = static_cast<int>(bone);
    return i >= 0 && i < kHumanBoneCount ? bindRotation_[i] : math::kIdentity;
}

void Skeleton::ApplyPose(const Pose& pose) {
    if (!bound_) Bind();
    for (int b = 0; b < kHumanBoneCount; ++b) {
        Transform* t = bones_[b].Get();
        if (!t) continue;
        const Quat r = bindRotation_[b] * pose.rotation[b];
        const Vec3 p = bindPosition_[b] + pose.offset[b];
        // Poses come from validated clips; the checks only keep a bad blend out of a transform
        // without flooding the log every frame.
        if (math::IsFinite(r)) t->SetLocalRotation(r);
        // Tested apart from the rotation, so a non-finite offset still lets a good rotation
        // through, and the bone keeps its previous position.
        if (math::IsFinite(p)) t->SetLocalPosition(p);
    }
}

// ---------------------------------------------------------------- rig

Entity& BuildHumanoidRig(World& world, std::string name, Transform* parent) {
    World::ActivationBatch batch(world);
    Entity& character = world.CreateEntity(std::move(name), parent);
    std::array<Transform*, kHumanBoneCount> made{};
    for (int b = 0; b < kHumanBoneCount; ++b) {
        // Relies on the table listing parents first: made[] is still null for a bone that comes
        // later.
        Transform* under = kBones[b].parent < 0 ? &character.transform() : made[kBones[b].parent];
        Entity& bone = world.CreateEntity(std::string(kBones[b].name), under);
        bone.transform().SetLocalPosition(kBones[b].bind);
        made[b] = &bone.transform();
    }
    auto attach = [&](std::string_view slot, Transform* under, Vec3 at) -> Transform& {
        Entity& e = world.CreateEntity(std::string(slot), under);
        e.transform().SetLocalPosition(at);
        return e.transform();
    };
    Transform& handSlotR =
        attach(kHandSlotRName, made[static_cast<int>(HumanBone::HandR)], {0, -0.08f, 0.02f});
    attach(kSwordTipName, &handSlotR, {0, 0, 0.9f});
    attach(kHandSlotLName, made[static_cast<int>(HumanBone::HandL)], {0, -0.08f, 0.02f});
    attach(kBackSlotName, made[static_cast<int>(HumanBone::Spine2)], {0, 0.1f, -0.15f});
    // Bind has to follow the loop, because it looks the bones up by name and records the local
    // positions set there.
    character.Add<Skeleton>().Bind();
    return character;
}

}  // namespace ridge
