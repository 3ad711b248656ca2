#pragma once
/// The simple states of an enemy: standing, seeking a tagged object, following or chasing the
/// player, fleeing, being dead, turning into another object and retagging itself.
///
/// "Move to X" below is the brain's MoveAgent at the state's movementSpeed and rotationSpeed;
/// "the targets" are the transforms of the state's finder (by default the players).

#include "engine/core/ref.h"
#include "engine/math/math.h"
#include "engine/reflect/enum_names.h"
#include "engine/scene/template.h"
#include "game/ai/base_state.h"

#include <string>

namespace ridge {

class Entity;
class NpcBrain;

/// Stands still; with `rotatesTowardTarget` it keeps facing the nearest target.
class IdleState : public BaseState {
public:
    IdleState() = default;
    IdleState(const IdleState&) = default;

    bool rotatesTowardTarget = false;
    /// The "RotationTarget" helper made on entry (one metre ahead), removed on exit.
    Ref<Entity> targetRotationObject;

    void Init(NpcBrain& fsm) override;
    bool Reason(NpcBrain&) override { return true; }
    void Action(NpcBrain& fsm) override;
    void StateEnded(NpcBrain& fsm) override;
    bool RotatesTowardTarget() const override { return rotatesTowardTarget; }
    static void Reflect(TypeInfo<IdleState>& t);
};

/// Goes to the nearest object tagged `seekItemsWithTag` (or to a `seekTarget` set from outside)
/// and, once closer than `distanceToTargetThreshold`, enters `seekTargetReachedState`.
class SeekState : public BaseState {
public:
    SeekState() = default;
    SeekState(const SeekState&) = default;

    bool specifySeekTarget = false;
    std::string seekItemsWithTag = "Untagged";
    Ref<Transform> seekTarget;
    Ref<BaseState> seekTargetReachedState;
    /// Arrival distance, metres, and its square (set on entry).
    float distanceToTargetThreshold = 0.25f;
    float sqrDistanceToTargetThreshold = 0;
    /// Destroy the target object on arrival.
    bool destroyTargetWhenReached = false;

    void Init(NpcBrain& fsm) override;
    bool Reason(NpcBrain& fsm) override;
    void Action(NpcBrain& fsm) override;
    void StateEnded(NpcBrain&) override {}
    static void Reflect(TypeInfo<SeekState>& t);
};

/// Follows the nearest target in sight, chasing at `chaseSpeed` once it is nearer than
/// `startChaseDistance` until it is farther than `breakChaseDistance`; without one in sight it
/// goes to where one was last seen.
class FollowState : public BaseState {
public:
    enum class FollowMode { Normal, Chase };

    FollowState() = default;
    FollowState(const FollowState&) = default;

    float chaseSpeed = 1;
    float startChaseDistance = 10;
    float breakChaseDistance = 20;
    Ref<Transform> lastSightedPlayer;
    Vec3 lastSightedPlayerLocation{0, 0, 0};
    FollowMode curFollowMode = FollowMode::Normal;

    void Init(NpcBrain& fsm) override;
    bool Reason(NpcBrain& fsm) override;
    void Action(NpcBrain& fsm) override;
    void StateEnded(NpcBrain&) override {}
    static void Reflect(TypeInfo<FollowState>& t);
};

/// Runs away: to the nearest object tagged `fleeTargetTag`, to a fixed target, in a fixed
/// direction, or away from the nearest target. Arriving at a target object (not possible in
/// the two direction modes) enters `fleeTargetReachedState`.
class FleeState : public BaseState {
public:
    enum class FleeMode { NearestTaggedObject, FixedTarget, Direction, AwayFromNearestPlayer };

    FleeState() = default;
    FleeState(const FleeState&) = default;

    float startFleeDistance = 5;
    FleeMode fleeMode = FleeMode::AwayFromNearestPlayer;
    std::string fleeTargetTag = "Untagged";
    Ref<Transform> fleeToTarget;
    Vec3 fleeDirection{0, 0, 0};
    /// How far ahead each frame's destination lies in the direction modes, metres.
    float directionSeekDistance = 1;
    Ref<Transform> currentTarget;
    Ref<BaseState> fleeTargetReachedState;
    float distanceToTargetThreshold = 1;
    float sqrDistanceToTargetThreshold = 0;
    /// The objects tagged `fleeTargetTag`, gathered on entry.
    List<Ref<Entity>> fleeToObjects;

    void Init(NpcBrain& fsm) override;
    bool Reason(NpcBrain& fsm) override;
    void Action(NpcBrain& fsm) override;
    void StateEnded(NpcBrain&) override {}
    static void Reflect(TypeInfo<FleeState>& t);

private:
    bool warnedNoTarget_ = false;
};

/// Dead: stands still; removes the enemy `destroyAfterTime` seconds after entry when that is
/// above 0. A dead enemy cannot be hit.
class DeadState : public BaseState {
public:
    DeadState() = default;
    DeadState(const DeadState&) = default;

    float destroyAfterTime = 0;
    bool destroyThis = false;
    /// Game time of the removal, seconds.
    double destroyTime = 0;

    void Init(NpcBrain& fsm) override;
    bool Reason(NpcBrain&) override { return true; }
    void Action(NpcBrain& fsm) override;
    void StateEnded(NpcBrain&) override {}
    static void Reflect(TypeInfo<DeadState>& t);
};

/// Replaces the enemy by a copy of `changeInto` at its place on its first action.
class ChangeState : public BaseState {
public:
    ChangeState() = default;
    ChangeState(const ChangeState&) = default;

    Template changeInto;

    void Init(NpcBrain& fsm) override;
    bool Reason(NpcBrain&) override { return true; }
    void Action(NpcBrain& fsm) override;
    void StateEnded(NpcBrain&) override {}
    static void Reflect(TypeInfo<ChangeState>& t);

private:
    bool changed_ = false;
};

/// Retags the enemy's object on entry.
class ChangeTagState : public BaseState {
public:
    ChangeTagState() = default;
    ChangeTagState(const ChangeTagState&) = default;

    std::string newTag = "Untagged";

    void Init(NpcBrain& fsm) override;
    bool Reason(NpcBrain&) override { return true; }
    void Action(NpcBrain&) override {}
    void StateEnded(NpcBrain&) override {}
    static void Reflect(TypeInfo<ChangeTagState>& t);
};

}  // namespace ridge

RIDGE_ENUM_NAMES(ridge::FollowState::FollowMode, "Normal", "Chase");
RIDGE_ENUM_NAMES(ridge::FleeState::FleeMode, "NearestTaggedObject", "FixedTarget", "Direction",
                 "AwayFromNearestPlayer");
