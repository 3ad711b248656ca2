#pragma once
/// `PatrolState`: walks a list of patrol points, and `SetPatrolPoints`, the level helper that
/// hands a list of points to the patrol of the brain on its object.
///
/// Points come from the children of `patrolPointsGroup` (sorted by object name, ordinal order)
/// or from SetPatrolPoints. Modes: Once (to the last point, then `patrolEndedState`), Loop,
/// PingPong (both end points once per sweep: 0,1,2,3,2,1,0,1,...) and Random (a new random
/// point each time, never the same one twice in a row). On entry the starting point follows
/// `continuePatrolMode`.

#include "engine/core/errors.h"
#include "engine/core/ref.h"
#include "engine/math/math.h"
#include "engine/reflect/enum_names.h"
#include "game/ai/base_state.h"

namespace ridge {

class NpcBrain;
class Transform;

class PatrolState : public BaseState {
public:
    enum class PatrolMode { Once, Loop, PingPong, Random };
    enum class ContinuePatrolMode { Reset, ContinuePrevious, NearestNode, NearestNextNode, Random };

    PatrolState() = default;
    PatrolState(const PatrolState&) = default;

    /// What the body turns towards on entry ("RotationHelper", one metre ahead, when unset).
    Ref<Transform> rotationHelper;
    /// Parent of the patrol points.
    Ref<Transform> patrolPointsGroup;
    List<Ref<Transform>> patrolPoints;
    /// Index of the point walked to.
    int currentPatrolPoint = 0;
    /// +1 forwards, -1 backwards (PingPong).
    int patrolDirection = 1;
    /// A point counts as reached this close, metres.
    float pointDistanceThreshold = 1;
    PatrolMode patrolMode = PatrolMode::Loop;
    ContinuePatrolMode continuePatrolMode = ContinuePatrolMode::NearestNextNode;
    /// Entered after the last point in Once mode.
    Ref<BaseState> patrolEndedState;

    /// The children of `group` (sorted by name) become the points; nullptr clears them.
    void SetPatrolPoints(Transform* group);
    /// Takes `newPatrolPoints` as they are (at least two; fewer are refused with a warning).
    void SetPatrolPoints(const List<Ref<Transform>>& newPatrolPoints);
    /// The point walked to, or nullptr when the index is outside the list.
    Transform* GetCurrentPatrolTarget() const;
    /// Starts over: index 0, then one step as GetNextPatrolPoint.
    void ResetPatrol();
    /// Advances the index by the mode.
    void GetNextPatrolPoint();
    virtual float GetSquarePointDistanceThreshold(float threshold) const {
        return threshold * threshold;
    }
    virtual bool CheckIfWithinThreshold(Vec3 currentPosition, Vec3 destination,
                                        float sqrDistanceThreshold) const;

    void Init(NpcBrain& fsm) override;
    bool Reason(NpcBrain& fsm) override;
    void Action(NpcBrain& fsm) override;
    void StateEnded(NpcBrain&) override {}
    static void Reflect(TypeInfo<PatrolState>& t);

protected:
    void Awake() override;

private:
    /// The children of the group, sorted by name.
    void GatherPoints();
    int NearestPoint(Vec3 from) const;
};

/// Level helper: hands `patrolPoints` to the first PatrolState of the brain on its object when
/// the level starts.
class SetPatrolPoints : public Behaviour {
public:
    List<Ref<Transform>> patrolPoints;
    void OnStart() override;
    static void Reflect(TypeInfo<SetPatrolPoints>& t);
};

}  // namespace ridge

RIDGE_ENUM_NAMES(ridge::PatrolState::PatrolMode, "Once", "Loop", "PingPong", "Random");
RIDGE_ENUM_NAMES(ridge::PatrolState::ContinuePatrolMode, "Reset", "ContinuePrevious", "NearestNode",
                 "NearestNextNode", "Random");
