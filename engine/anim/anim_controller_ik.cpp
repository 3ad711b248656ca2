// AnimController: IK goals, body position and look-at, applied after the bones are posed.
#include "engine/anim/anim_controller.h"

#include "engine/anim/humanoid.h"
#include "engine/core/entity.h"
#include "engine/core/transform.h"

#include <algorithm>
#include <cmath>

namespace ridge {
namespace {

// Keeps the IK goals, look-at target and body position of a character and bends its posed bones to
// meet them. BeginIK clears the weights and seeds the goals from the animated bones, the setters
// then overwrite what they need, ApplyIK turns the bones, and EndIK drops the weights again. Bones
// must already be posed when BeginIK runs, since goals and blends start from their positions.
// ApplyIK works from the body outwards: hips, then limbs, then chest and head. Limbs are found
// through a table indexed by goal, and bones the skeleton lacks are skipped.
struct Chain {
    HumanBone upper, middle, end;
    /// Which way the middle joint bends in the character's axes (knees forward, elbows back).
    float bendForward;
};

// Rows must stay in the order of IKGoal, because one index picks both the row here and the entry
// in goals_.
constexpr Chain kChains[4] = {
    {HumanBone::ThighL, HumanBone::ShinL, HumanBone::FootL, 1},
    {HumanBone::ThighR, HumanBone::ShinR, HumanBone::FootR, 1},
    {HumanBone::UpperArmL, HumanBone::ForearmL, HumanBone::HandL, -1},
    {HumanBone::UpperArmR, HumanBone::ForearmR, HumanBone::HandR, -1},
};

// An out-of-range value, negative ones included after the cast, ends up at 3, so indexing stays
// within the four goals.
std::size_t GoalIndex(IKGoal g) { return std::min<std::size_t>(static_cast<std::size_t>(g), 3); }

/// Rotates a two-bone chain so its end reaches `target` (as far as the bones allow), keeping
/// the plane the middle joint bends in.
void SolveTwoBone(Transform& upper, Transform& middle, Transform& end, Vec3 target,
                  Vec3 fallbackBend) {
    const Vec3 a = upper.position(), b = middle.position(), c = end.position();
    const float l1 = glm::length(b - a), l2 = glm::length(c - b);
    const Vec3 toTarget = target - a;
    const float dist = glm::length(toTarget);
    // A bone of no length or a target on the root joint gives no direction to work with, so the
    // limb keeps its animated pose.
    if (l1 < 1e-4f || l2 < 1e-4f || dist < 1e-4f) return;
    // Keeps the distance where a triangle of both bones exists. With bones of 0.5 and 0.4, a
    // target 2 away gives 0.8999 and one 0.05 away gives 0.1001.
    const float d = std::clamp(dist, std::abs(l1 - l2) + 1e-4f, l1 + l2 - 1e-4f);
    const Vec3 axis = toTarget / dist;
    // A straight limb has no bend plane of its own: knees bend forward, elbows back.
    const bool straight = math::Angle(b - a, c - b) < 5.0f;
    // The part of the upper bone square to the target axis points to the side the joint already
    // bends to.
    Vec3 bend = (b - a) - axis * glm::dot(b - a, axis);
    if (straight || glm::length(bend) < 1e-3f * l1)
        bend = fallbackBend - axis * glm::dot(fallbackBend, axis);
    bend = math::Normalized(bend);
    if (glm::length(bend) < 0.5f) return;  // target straight along the bend direction
    // Law of cosines: how far down the axis the middle joint lies. For bones of 0.5 and 0.5 and d
    // = 0.8, along is 0.4 and across is 0.3.
    const float along = (l1 * l1 - l2 * l2 + d * d) / (2 * d);
    const float across = std::sqrt(std::max(0.0f, l1 * l1 - along * along));
    const Vec3 newMiddle = a + axis * along + bend * across;
    upper.SetRotation(math::FromToRotation(b - a, newMiddle - a) * upper.rotation());
    // Turning the upper bone has moved the joints below it, so their positions are read again
    // before the second turn.
    const Vec3 b2 = middle.position(), c2 = end.position();
    middle.SetRotation(math::FromToRotation(c2 - b2, (a + axis * d) - b2) * middle.rotation());
}

/// Turns `bone` so its forward points more towards `target`: by `weight` of the way, and never
/// more than `maxDegrees`.
void TurnTowards(Transform& bone, Vec3 from, Vec3 target, float weight, float maxDegrees) {
    const Vec3 forward = bone.rotation() * math::kForward;
    const Vec3 dir = target - from;
    const float angle = math::Angle(forward, dir);
    if (angle < 1e-3f || !(weight > 0)) return;
    Quat turn = math::FromToRotation(forward, dir);
    // The limit comes before the weight: a target 120 degrees away with a limit of 90 and weight
    // 0.5 turns the bone by 45 degrees.
    if (angle > maxDegrees) turn = math::Slerp(math::kIdentity, turn, maxDegrees / angle);
    turn = math::Slerp(math::kIdentity, turn, weight);
    bone.SetRotation(turn * bone.rotation());
}

}  // namespace

Transform* AnimController::GetBoneTransform(HumanBone bone) const {
    Skeleton* sk = skeleton();
    return sk ? sk->Bone(bone) : nullptr;
}

void AnimController::SetIKPosition(IKGoal goal, Vec3 worldPosition) {
    if (math::IsFinite(worldPosition)) goals_[GoalIndex(goal)].position = worldPosition;
}
Vec3 AnimController::GetIKPosition(IKGoal goal) const { return goals_[GoalIndex(goal)].position; }
void AnimController::SetIKPositionWeight(IKGoal goal, float weight) {
    goals_[GoalIndex(goal)].positionWeight = math::Clamp01(weight);
}
float AnimController::GetIKPositionWeight(IKGoal goal) const {
    return goals_[GoalIndex(goal)].positionWeight;
}
void AnimController::SetIKRotation(IKGoal goal, Quat worldRotation) {
    // A quaternion of almost no length cannot be normalised, so it is dropped and the goal keeps
    // its former rotation.
    if (math::IsFinite(worldRotation) && glm::length(worldRotation) > 1e-4f)
        goals_[GoalIndex(goal)].rotation = glm::normalize(worldRotation);
}
Quat AnimController::GetIKRotation(IKGoal goal) const { return goals_[GoalIndex(goal)].rotation; }
void AnimController::SetIKRotationWeight(IKGoal goal, float weight) {
    goals_[GoalIndex(goal)].rotationWeight = math::Clamp01(weight);
}
float AnimController::GetIKRotationWeight(IKGoal goal) const {
    return goals_[GoalIndex(goal)].rotationWeight;
}

void AnimController::SetLookAtPosition(Vec3 worldPosition) {
    if (math::IsFinite(worldPosition)) lookAt_ = worldPosition;
}

void AnimController::SetLookAtWeight(float weight, float bodyWeight, float headWeight,
                                     float eyesWeight, float clampWeight) {
    lookWeight_ = math::Clamp01(weight);
    lookBody_ = math::Clamp01(bodyWeight);
    lookHead_ = math::Clamp01(headWeight);
    lookEyes_ = math::Clamp01(eyesWeight);
    lookClamp_ = math::Clamp01(clampWeight);
}

Vec3 AnimController::bodyPosition() const { return bodyPosition_; }

void AnimController::SetBodyPosition(Vec3 worldPosition) {
    if (!math::IsFinite(worldPosition)) return;
    bodyPosition_ = worldPosition;
    // Tells a position set by a handler from the one BeginIK read; only the former moves the hips.
    bodyPositionSet_ = true;
}

void AnimController::BeginIK() {
    EndIK();
    for (std::size_t g = 0; g < 4; ++g) {
        if (Transform* end = GetBoneTransform(kChains[g].end)) {
            goals_[g].position = end->position();
            goals_[g].rotation = end->rotation();
        }
    }
    if (Transform* hips = GetBoneTransform(HumanBone::Hips)) bodyPosition_ = hips->position();
    // Aims one unit ahead of the animated head, so a weight without a target does not by itself
    // turn the head.
    if (Transform* head = GetBoneTransform(HumanBone::Head))
        lookAt_ = head->position() + head->rotation() * math::kForward;
}

void AnimController::ApplyIK() {
    // The hips go first, because moving them carries the limbs; the goals are then solved from
    // where the limbs really start.
    if (bodyPositionSet_)
        if (Transform* hips = GetBoneTransform(HumanBone::Hips)) hips->SetPosition(bodyPosition_);
    const Vec3 forward = transform().rotation() * math::kForward;
    for (std::size_t g = 0; g < 4; ++g) {
        const GoalState& goal = goals_[g];
        if (!(goal.positionWeight > 0) && !(goal.rotationWeight > 0)) continue;
        Transform* upper = GetBoneTransform(kChains[g].upper);
        Transform* middle = GetBoneTransform(kChains[g].middle);
        Transform* end = GetBoneTransform(kChains[g].end);
        if (!upper || !middle || !end) continue;
        if (goal.positionWeight > 0) {
            // Blends the target, not the joint angles: a foot at height 0 with its goal at 0.2 and
            // weight 0.5 aims for 0.1.
            const Vec3 target = math::Lerp(end->position(), goal.position, goal.positionWeight);
            SolveTwoBone(*upper, *middle, *end, target, forward * kChains[g].bendForward);
        }
        // Follows the position solve, which turns the parent bones and would otherwise spoil the
        // rotation set here.
        if (goal.rotationWeight > 0)
            end->SetRotation(math::Slerp(end->rotation(), goal.rotation, goal.rotationWeight));
    }
    if (lookWeight_ > 0) {
        Transform* head = GetBoneTransform(HumanBone::Head);
        Transform* chest = GetBoneTransform(HumanBone::Spine2);
        // Clamp 0 allows 180 degrees, 0.5 allows 90 and 1 allows none.
        const float maxDegrees = 180.0f * (1.0f - lookClamp_);
        // The chest turns before the head, so the head only has to cover the angle that is left.
        // The direction is measured from the head in both calls.
        if (head && chest && lookBody_ > 0)
            TurnTowards(*chest, head->position(), lookAt_, lookWeight_ * lookBody_, maxDegrees);
        if (head)
            TurnTowards(*head, head->position(), lookAt_, lookWeight_ * lookHead_, maxDegrees);
    }
}

// Stored positions and rotations stay, but have no effect without weight. The look-at values
// return to the default arguments of SetLookAtWeight.
void AnimController::EndIK() {
    for (auto& g : goals_) {
        g.positionWeight = 0;
        g.rotationWeight = 0;
    }
    lookWeight_ = 0;
    lookBody_ = 0;
    lookHead_ = 1;
    lookEyes_ = 0;
    lookClamp_ = 0.5f;
    bodyPositionSet_ = false;
}

}  // namespace ridge
