#pragma once
/// The triggers an enemy's states are wired with: distance, sight, health, current state,
/// timers, a weighted random choice, groups, layers, off-mesh links and fast-moving objects.
/// Inverting, sub-triggers, finders and the state change itself are BaseTrigger's work; each
/// kind only answers Evaluate. "The targets" are the trigger's finder's transforms (by default
/// every object tagged "Player").

#include "engine/core/errors.h"
#include "engine/core/ref.h"
#include "engine/math/math.h"
#include "engine/schedule/task.h"
#include "game/ai/ai_enums.h"
#include "game/ai/base_trigger.h"

#include <string>
#include <unordered_map>

namespace ridge {

class NavMeshAgent;

/// Compares the squared distances of the targets with a threshold.
class DistanceTrigger : public BaseTrigger {
public:
    /// Metres.
    float distanceThreshold = 1;
    /// Default: the kind's own (Any for Within, All for Beyond).
    DistanceNegotiation negotiationMode = DistanceNegotiation::Default;

    bool Evaluate(NpcBrain& fsm) override;
    virtual bool ResultForNoTaggedObjectsFound() const = 0;
    virtual DistanceNegotiation GetDefaultNegotiationMode() const = 0;
    virtual bool Compare(float sqrDistance, float sqrThreshold) const = 0;
    static void Reflect(TypeInfo<DistanceTrigger>& t);

protected:
    DistanceTrigger() = default;
    DistanceTrigger(const DistanceTrigger&) = default;
};

/// A target nearer than the threshold (any one, by default).
class WithinDistanceTrigger : public DistanceTrigger {
public:
    bool ResultForNoTaggedObjectsFound() const override { return false; }
    DistanceNegotiation GetDefaultNegotiationMode() const override {
        return DistanceNegotiation::Any;
    }
    bool Compare(float sqrDistance, float sqrThreshold) const override {
        return sqrDistance < sqrThreshold;
    }
    static void Reflect(TypeInfo<WithinDistanceTrigger>& t) { t.base<DistanceTrigger>(); }
};

/// Targets farther than the threshold (all of them, by default); true without targets.
class BeyondDistanceTrigger : public DistanceTrigger {
public:
    bool ResultForNoTaggedObjectsFound() const override { return true; }
    DistanceNegotiation GetDefaultNegotiationMode() const override {
        return DistanceNegotiation::All;
    }
    bool Compare(float sqrDistance, float sqrThreshold) const override {
        return sqrDistance > sqrThreshold;
    }
    static void Reflect(TypeInfo<BeyondDistanceTrigger>& t) { t.base<DistanceTrigger>(); }
};

/// The brain sees a target (with the edge fall-off), through `sightTransformOverride` when set.
class LineOfSightTrigger : public BaseTrigger {
public:
    Ref<Transform> sightTransformOverride;
    bool Evaluate(NpcBrain& fsm) override;
    static void Reflect(TypeInfo<LineOfSightTrigger>& t);
};

/// Fires once no target has been in sight for more than `triggerAfterTime` seconds, and keeps
/// firing while none is seen.
class NoPlayerInSightTrigger : public BaseTrigger {
public:
    float triggerAfterTime = 0;
    /// Game time at which the trigger fires, seconds.
    double triggerTime = 0;
    bool timerStarted = false;
    bool Evaluate(NpcBrain& fsm) override;
    static void Reflect(TypeInfo<NoPlayerInSightTrigger>& t);
};

/// Compares the brain's health with a threshold.
class HealthTrigger : public BaseTrigger {
public:
    float healthThreshold = 50;
    bool Evaluate(NpcBrain& fsm) override { return IsThresholdCrossed(fsm); }
    virtual bool IsThresholdCrossed(NpcBrain& fsm) const = 0;
    static void Reflect(TypeInfo<HealthTrigger>& t);

protected:
    HealthTrigger() = default;
    HealthTrigger(const HealthTrigger&) = default;
};

/// Health above the threshold.
class HighHealthTrigger : public HealthTrigger {
public:
    bool IsThresholdCrossed(NpcBrain& fsm) const override;
    static void Reflect(TypeInfo<HighHealthTrigger>& t) { t.base<HealthTrigger>(); }
};

/// Health at or below the threshold.
class LowHealthTrigger : public HealthTrigger {
public:
    bool IsThresholdCrossed(NpcBrain& fsm) const override;
    static void Reflect(TypeInfo<LowHealthTrigger>& t) { t.base<HealthTrigger>(); }
};

/// Health above 0.
class IsAliveTrigger : public BaseTrigger {
public:
    bool Evaluate(NpcBrain& fsm) override;
    static void Reflect(TypeInfo<IsAliveTrigger>& t) { t.base<BaseTrigger>(); }
};

/// The brain's current state is (or is not) `checkState`. Not invertible.
class CurrentStateTrigger : public BaseTrigger {
public:
    Ref<BaseState> checkState;
    IsAndIsNot isOrNot = IsAndIsNot::Is;
    bool Evaluate(NpcBrain& fsm) override;
    bool CanInvertResult() const override { return false; }
    static void Reflect(TypeInfo<CurrentStateTrigger>& t);
};

/// Fires once `duration` seconds (spread by up to +-`plusOrMinusDuration`, triangularly) have
/// passed since its owner was entered, and keeps firing. Not invertible.
class TimerTrigger : public BaseTrigger {
public:
    float duration = 1;
    float plusOrMinusDuration = 0;
    /// Game time at which it fires, seconds.
    double timerExpiration = 0;
    void Init(NpcBrain& fsm) override;
    bool Evaluate(NpcBrain& fsm) override;
    bool CanInvertResult() const override { return false; }
    void ResetTimer(double currentTime, float timerDuration);
    bool DidTimeExpire(double currentTime) const;
    static void Reflect(TypeInfo<TimerTrigger>& t);
};

/// Always fires, into one of `states` picked by `weights` (missing weights count as 0), or into
/// its `transitionState` when none is picked. Not invertible.
class GoToRandomStateTrigger : public BaseTrigger {
public:
    List<Ref<BaseState>> states;
    /// The state picked by the last evaluation.
    Ref<BaseState> result;
    List<float> weights;
    bool Evaluate(NpcBrain& fsm) override;
    bool CanInvertResult() const override { return false; }
    void ChangeToTransitionState(NpcBrain& fsm) override;
    /// The pick for a draw `r` in [0, 1): index into `states`, or -1 for `transitionState`.
    int Pick(float r) const;
    static void Reflect(TypeInfo<GoToRandomStateTrigger>& t);

protected:
    void Awake() override;
};

/// Always true: fires when one of its sub-triggers fires.
class GroupTrigger : public BaseTrigger {
public:
    bool Evaluate(NpcBrain&) override { return true; }
    static void Reflect(TypeInfo<GroupTrigger>& t) { t.base<BaseTrigger>(); }
};

/// Always true (a starting point for new trigger kinds).
class TriggerSkeleton : public BaseTrigger {
public:
    bool Evaluate(NpcBrain&) override { return true; }
    static void Reflect(TypeInfo<TriggerSkeleton>& t) { t.base<BaseTrigger>(); }
};

/// Some target is on the same layer as the enemy.
class InSameLayerTrigger : public BaseTrigger {
public:
    bool Evaluate(NpcBrain& fsm) override;
    static void Reflect(TypeInfo<InSameLayerTrigger>& t) { t.base<BaseTrigger>(); }
};

/// The enemy's navigation agent is on an off-mesh link.
class IsOnOffMeshLinkTrigger : public BaseTrigger {
public:
    Ref<NavMeshAgent> navMeshAgent;
    bool hasNavMeshAgent = false;
    void Init(NpcBrain& fsm) override;
    bool Evaluate(NpcBrain& fsm) override;
    static void Reflect(TypeInfo<IsOnOffMeshLinkTrigger>& t);
};

/// Notices objects tagged `speedObjectsTag` within `maxDistanceFromAI` metres moving faster
/// than `speedThreshold` m/s between two evaluations, and leaves a "Speed Seek Object" tagged
/// `seekObjectTag` on the fast one for `keepSeekObjectAliveDuration` seconds (for a SeekState).
class SpeedExceededTrigger : public BaseTrigger {
public:
    float speedThreshold = 1;
    std::string speedObjectsTag = "Untagged";
    std::string seekObjectTag = "Untagged";
    float maxDistanceFromAI = 10;
    float keepSeekObjectAliveDuration = 10;
    /// Game time of the last check, seconds, and the time measured in all.
    double previousCheckTime = 0;
    double timeTotal = 0;

    void Init(NpcBrain& fsm) override;
    bool Evaluate(NpcBrain& fsm) override;
    /// Positions remembered at the last check, by object.
    const std::unordered_map<std::uint64_t, Vec3>& objectPreviousPositions() const {
        return objectPreviousPositions_;
    }
    static void Reflect(TypeInfo<SpeedExceededTrigger>& t);

private:
    Task FollowFastObject(Ref<Entity> seekObject, Ref<Transform> fast);
    std::unordered_map<std::uint64_t, Vec3> objectPreviousPositions_;
};

}  // namespace ridge
