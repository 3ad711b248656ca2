#pragma once
/// The standard humanoid rig shared by both heroes and the enemies: its bone names and bind pose,
/// the pose buffer animation writes, the `Skeleton` component that finds the bones under a
/// character and poses them, and `BuildHumanoidRig`, which makes the rig in code.
///
/// Bones are plain child transforms. Every frame, before OnLateUpdate, the animation system
/// writes each bone's local pose as bind pose composed with the animated pose, so adjustments
/// that components make to bones in OnLateUpdate never accumulate from frame to frame.
///
/// Rig layout (metres, character origin at the feet, facing +z):
///   <character> (Skeleton)
///     root
///       hips                          0.95 above the feet
///         spine, spine2, neck, head   up the back (spine2 carries "backSlot")
///         upperArmL/R, forearmL/R, handL/R    from spine2; arms hang along -y
///           handR carries "handSlotR" (and on it "swordTip"), handL carries "handSlotL"
///         thighL/R, shinL/R, footL/R  legs along -y

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/math.h"

#include <array>
#include <string>
#include <string_view>

namespace ridge {

class Entity;
class Transform;
class World;

/// The animated bones of the humanoid rig, every parent before its children.
enum class HumanBone : int {
    Root,
    Hips,
    Spine,
    Spine2,
    Neck,
    Head,
    UpperArmL,
    ForearmL,
    HandL,
    UpperArmR,
    ForearmR,
    HandR,
    ThighL,
    ShinL,
    FootL,
    ThighR,
    ShinR,
    FootR,
};

/// Number of animated bones.
inline constexpr int kHumanBoneCount = 18;

/// Object names of the unanimated attachment points of the rig.
inline constexpr std::string_view kSwordTipName = "swordTip";
inline constexpr std::string_view kHandSlotRName = "handSlotR";
inline constexpr std::string_view kHandSlotLName = "handSlotL";
inline constexpr std::string_view kBackSlotName = "backSlot";

/// Object name of a bone ("root", "hips", "upperArmL", ...).
std::string_view HumanBoneName(HumanBone bone);
/// Index of the bone with that object name, or -1 when no bone has it.
int FindHumanBone(std::string_view name);
/// Index of a bone's parent bone; -1 for the root (whose parent is the character object).
int HumanBoneParent(int bone);
/// Bind-pose local position of a bone in metres (rotations of the bind pose are identity).
Vec3 HumanBoneBindPosition(int bone);

/// A pose of the humanoid: for each bone a rotation applied after its bind rotation and an
/// offset in metres added to its bind position (both in the parent's space).
struct Pose {
    std::array<Quat, kHumanBoneCount> rotation;
    std::array<Vec3, kHumanBoneCount> offset;

    /// The bind pose: identity rotations, zero offsets.
    void SetBind();
};

/// Weighted average of poses. Rotations blend by normalised weighted quaternion sums (sign
/// aligned), offsets linearly. When the weights add up to less than 1, the remainder is the
/// bind pose; when they add up to more, they are normalised.
class PoseBlender {
public:
    PoseBlender() { Reset(); }
    void Reset();
    /// Adds `pose` with `weight` (weights <= 0 are ignored).
    void Add(const Pose& pose, float weight);
    /// Sum of the weights added since Reset.
    float totalWeight() const { return total_; }
    /// The blended pose.
    void Finish(Pose& out) const;

private:
    std::array<Quat, kHumanBoneCount> rot_;
    std::array<Vec3, kHumanBoneCount> off_;
    float total_ = 0;
};

/// `base` becomes itself blended towards `over` by `weight` (0..1) on the bones whose entry in
/// `mask` is true.
void OverridePose(Pose& base, const Pose& over, float weight,
                  const std::array<bool, kHumanBoneCount>& mask);

/// Finds the bones of a humanoid rig under its object and writes poses into them.
class Skeleton final : public Component {
public:
    /// Finds every bone by object name among this object's descendants (depth first, first
    /// match) and records the bind pose as their current local pose. Missing bones are logged
    /// once and left out. Returns true when every bone was found. Called by the animation
    /// system before the first pose; call it again after rebuilding the bone tree.
    bool Bind();
    /// True once Bind ran.
    bool IsBound() const { return bound_; }
    /// The bone's transform, or nullptr when the rig lacks it or it was destroyed.
    Transform* Bone(HumanBone bone) const;
    /// Writes `pose` into the bones: local rotation = bind rotation * pose rotation, local
    /// position = bind position + pose offset. Non-finite values are never written.
    void ApplyPose(const Pose& pose);
    /// Bind-pose local position and rotation of a bone (as recorded by Bind).
    Vec3 BindPosition(HumanBone bone) const;
    Quat BindRotation(HumanBone bone) const;

private:
    std::array<Ref<Transform>, kHumanBoneCount> bones_{};
    std::array<Vec3, kHumanBoneCount> bindPosition_{};
    std::array<Quat, kHumanBoneCount> bindRotation_{};
    bool bound_ = false;
};

/// Makes a humanoid character: an active object named `name` (under `parent`, or a root)
/// carrying a bound Skeleton, with the bones and attachment points of the layout above as
/// children. Add a ClipPlayer or AnimController to the returned object to animate it.
Entity& BuildHumanoidRig(World& world, std::string name = "Humanoid", Transform* parent = nullptr);

}  // namespace ridge
