/*
 * Moves an NPC along a list of points, tracked by one index. Init picks the starting index on
 * entry; Action walks to that point and, on arrival, steps the index through GetNextPatrolPoint;
 * Reason ends a Once patrol when the index has run past the list. Index and direction live in the
 * state object and are not cleared on exit, which is what lets a patrol resume. The
 * SetPatrolPoints component at the end passes its own list to the patrol state when it starts.
 */
#include "game/ai/patrol_state.h"

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/ai/ai_random.h"
#include "game/ai/npc_brain.h"

#include <algorithm>
#include <limits>

namespace ridge {

void PatrolState::Reflect(TypeInfo<PatrolState>& t) {
    t.base<BaseState>()
        .field("rotationHelper", &PatrolState::rotationHelper)
        .field("patrolPointsGroup", &PatrolState::patrolPointsGroup)
        .field("patrolPoints", &PatrolState::patrolPoints)
        .field("currentPatrolPoint", &PatrolState::currentPatrolPoint)
        .field("patrolDirection", &PatrolState::patrolDirection)
        .field("pointDistanceThreshold", &PatrolState::pointDistanceThreshold)
        .field("patrolMode", &PatrolState::patrolMode)
        .field("continuePatrolMode", &PatrolState::continuePatrolMode)
        .field("patrolEndedState", &PatrolState::patrolEndedState);
}

void PatrolState::Awake() {
    // A state that is disabled here gathers nothing; Init makes up for it on entry if the list is
    // still empty.
    if (isEnabled && enabled() && patrolPointsGroup) GatherPoints();
}

void PatrolState::GatherPoints() {
    // Cleared before the group is checked, so a missing group leaves an empty list rather than
    // stale points.
    patrolPoints.clear();
    Transform* group = patrolPointsGroup.Get();
    if (!group) return;
    // Sorts a copy, so the order of the children in the scene stays as it is.
    std::vector<Transform*> children(group->children().begin(), group->children().end());
    // Ordinal order: byte by byte, so "Point10" comes before "Point2" and "B" before "a".
    std::stable_sort(children.begin(), children.end(), [](const Transform* a, const Transform* b) {
        // The sort is stable: children with equal names keep their order under the group.
        return a->entity().name < b->entity().name;
    });
    for (Transform* c : children)
        patrolPoints.emplace_back(c);
}

void PatrolState::SetPatrolPoints(Transform* group) {
    // Stored first because GatherPoints reads the group from this field.
    patrolPointsGroup = group;
    if (!group) {
        patrolPoints.clear();
        return;
    }
    GatherPoints();
    ResetPatrol();
}

void PatrolState::SetPatrolPoints(const List<Ref<Transform>>& newPatrolPoints) {
    if (newPatrolPoints.size() < 2) {
        Log::Warn("In order to set patrol points, the array must contain at least two points");
        return;
    }
    // Replaces the whole list. A refused list never gets here, so the old points and index stay in
    // force.
    patrolPoints = newPatrolPoints;
    ResetPatrol();
}

Transform* PatrolState::GetCurrentPatrolTarget() const {
    // An index equal to the count is a normal value: a finished Once patrol has it until Reason
    // resets it.
    if (currentPatrolPoint < 0 || currentPatrolPoint >= patrolPoints.Count()) return nullptr;
    return patrolPoints[currentPatrolPoint].Get();
}

void PatrolState::ResetPatrol() {
    currentPatrolPoint = 0;
    // The step is taken from index 0, so a forward Loop over several points heads for index 1
    // first. The direction is not reset.
    GetNextPatrolPoint();
}

void PatrolState::GetNextPatrolPoint() {
    const int count = patrolPoints.Count();
    // Kept for Random mode, which must not draw the point just reached.
    const int reached = currentPatrolPoint;
    currentPatrolPoint += patrolDirection;
    switch (patrolMode) {
        case PatrolMode::Once:
            // Not clamped: after the last of 4 points the index becomes 4, which Reason takes as
            // the end of the patrol.
            break;
        case PatrolMode::Loop:
            // In C++ the remainder of a negative number is negative, hence the added count. With 4
            // points, stepping back from 0 gives -1, then -1 + 4 = 3; stepping on from 3 gives 4,
            // then 0. An empty list yields 0 and avoids dividing by zero.
            currentPatrolPoint = count > 0 ? ((currentPatrolPoint % count) + count) % count : 0;
            break;
        case PatrolMode::PingPong:
            if (count < 2) {
                currentPatrolPoint = 0;
            } else if (patrolDirection > 0 && currentPatrolPoint >= count) {
                currentPatrolPoint = count - 1;
                patrolDirection = -1;
            } else if (currentPatrolPoint <= 0) {
                currentPatrolPoint = 0;
                patrolDirection = 1;
            }
            break;
        case PatrolMode::Random:
            // Redrawing until the index differs can only end when there are at least two points.
            if (count >= 2) {
                do {
                    currentPatrolPoint = Random::Range(0, count);
                } while (currentPatrolPoint == reached);
            } else {
                currentPatrolPoint = 0;
            }
            break;
    }
}

bool PatrolState::CheckIfWithinThreshold(Vec3 currentPosition, Vec3 destination,
                                         float sqrDistanceThreshold) const {
    const Vec3 d = destination - currentPosition;
    // Compares squares to save the root. The test is strict: with a threshold of 1, a point
    // exactly 1 away is not yet reached.
    return glm::dot(d, d) < sqrDistanceThreshold;
}

int PatrolState::NearestPoint(Vec3 from) const {
    int best = 0;
    float bestD2 = std::numeric_limits<float>::infinity();
    for (int i = 0; i < patrolPoints.Count(); ++i) {
        const Transform* p = patrolPoints[i].Get();
        // Entries whose object is gone are skipped but still count in the index. If none is left,
        // or the list is empty, the result is 0.
        if (!p) continue;
        const Vec3 d = p->position() - from;
        const float d2 = glm::dot(d, d);
        // Strictly less, so of two equally near points the lower index wins.
        if (d2 < bestD2) {
            bestD2 = d2;
            best = i;
        }
    }
    return best;
}

void PatrolState::Init(NpcBrain& fsm) {
    if (patrolPoints.empty()) {
        Log::Warn("The variable 'patrolPointsGroup' is unassigned for the 'Patrol' state on {}",
                  fsm.entity().name);
        GatherPoints();
    }
    if (!rotationHelper) {
        // Made once as a child of the NPC and then kept, so later entries reuse it.
        Entity& helper =
            world().CreateEntity("RotationHelper", &fsm.transform(), fsm.entity().scene());
        helper.transform().SetLocalPosition(Vec3(0, 0, 1));
        rotationHelper = &helper.transform();
    }
    // Read after the possible GatherPoints above, so it covers points gathered on this entry.
    const int count = patrolPoints.Count();
    switch (continuePatrolMode) {
        case ContinuePatrolMode::Reset:
            // Starts at index 0 itself, unlike ResetPatrol, which steps on from it.
            currentPatrolPoint = 0;
            break;
        case ContinuePatrolMode::ContinuePrevious:
            break;
        case ContinuePatrolMode::NearestNode:
            currentPatrolPoint = NearestPoint(fsm.transform().position());
            break;
        case ContinuePatrolMode::NearestNextNode:
            currentPatrolPoint = NearestPoint(fsm.transform().position()) + 1;
            // Wraps round: with 4 points and index 3 nearest, 3 + 1 = 4 becomes 0. An empty list
            // also ends at 0.
            if (currentPatrolPoint >= count) currentPatrolPoint = 0;
            break;
        case ContinuePatrolMode::Random:
            currentPatrolPoint = count > 0 ? Random::Range(0, count) : 0;
            break;
    }
    fsm.RotateAgent(*rotationHelper, rotationSpeed);
    fsm.PlayAudio();
}

bool PatrolState::Reason(NpcBrain& fsm) {
    if (patrolMode == PatrolMode::Once && currentPatrolPoint >= patrolPoints.Count()) {
        // Reset before leaving; otherwise a later entry with ContinuePrevious would find the index
        // past the end and finish at once.
        currentPatrolPoint = 0;
        fsm.ChangeActiveState(patrolEndedState.Get());
        return false;
    }
    return true;
}

void PatrolState::Action(NpcBrain& fsm) {
    // A patrol without points stands where it is.
    Transform* point = GetCurrentPatrolTarget();
    if (!point) return;
    fsm.MoveAgent(*point, movementSpeed, rotationSpeed);
    // Checked after the move order, so a new index takes effect with the next Action.
    if (CheckIfWithinThreshold(fsm.transform().position(), point->position(),
                               GetSquarePointDistanceThreshold(pointDistanceThreshold)))
        GetNextPatrolPoint();
}

// ---------------------------------------------------------------- SetPatrolPoints

void SetPatrolPoints::Reflect(TypeInfo<SetPatrolPoints>& t) {
    t.field("patrolPoints", &SetPatrolPoints::patrolPoints);
}

void SetPatrolPoints::OnStart() {
    NpcBrain* brain = Get<NpcBrain>();
    if (!brain) return;
    // Goes through the list overload, so its two-point minimum applies here too.
    if (PatrolState* patrol = brain->GetState<PatrolState>()) patrol->SetPatrolPoints(patrolPoints);
}

}  // namespace ridge
