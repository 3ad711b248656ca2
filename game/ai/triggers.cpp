/*
 * Decides, for each kind of trigger, whether its condition holds for the brain at the moment of
 * asking. Most of the answers come straight from the brain or from Targets(), while the timed
 * kinds store game times and compare them with Now(), so their answer depends on when Init or an
 * earlier Evaluate ran. The random kind stores its pick during Evaluate and reads it back in
 * ChangeToTransitionState, so the two must run in that order.
 */
#include "game/ai/triggers.h"

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/nav/nav_mesh_agent.h"
#include "game/ai/ai_random.h"
#include "game/ai/base_state.h"
#include "game/ai/npc_brain.h"

namespace ridge {

// ---------------------------------------------------------------- distance

void DistanceTrigger::Reflect(TypeInfo<DistanceTrigger>& t) {
    t.base<BaseTrigger>()
        .field("distanceThreshold", &DistanceTrigger::distanceThreshold)
        .field("negotiationMode", &DistanceTrigger::negotiationMode);
}

bool DistanceTrigger::Evaluate(NpcBrain& fsm) {
    const List<Ref<Transform>>& targets = Targets();
    // The loop below would answer false for an empty list, so each kind gives its own answer
    // first: false for within, true for beyond.
    if (targets.empty()) return ResultForNoTaggedObjectsFound();
    const DistanceNegotiation mode = negotiationMode == DistanceNegotiation::Default
                                         ? GetDefaultNegotiationMode()
                                         : negotiationMode;
    // Comparing squares avoids a square root per target. With a threshold of 5, a target offset by
    // (3, 0, 4) gives 25 against 25, which is neither within nor beyond, because both comparisons
    // are strict.
    const float threshold2 = distanceThreshold * distanceThreshold;
    bool any = false;
    for (const Ref<Transform>& r : targets) {
        const Transform* t = r.Get();
        if (!t) continue;
        const Vec3 d = t->position() - fsm.thisPos;
        const bool c = Compare(glm::dot(d, d), threshold2);
        if (mode == DistanceNegotiation::Any && c) return true;
        if (mode == DistanceNegotiation::All && !c) return false;
        any = any || c;
    }
    // In Any mode this is reached only when no target passed, so it is false. In All mode a
    // failure has already returned, so it is true if at least one live target was compared.
    return any;
}

// ---------------------------------------------------------------- sight

void LineOfSightTrigger::Reflect(TypeInfo<LineOfSightTrigger>& t) {
    t.base<BaseTrigger>().field("sightTransformOverride",
                                &LineOfSightTrigger::sightTransformOverride);
}

bool LineOfSightTrigger::Evaluate(NpcBrain& fsm) {
    return fsm.GetClosestPlayerWithinSight(Targets(), true, sightTransformOverride.Get()) !=
           nullptr;
}

void NoPlayerInSightTrigger::Reflect(TypeInfo<NoPlayerInSightTrigger>& t) {
    t.base<BaseTrigger>()
        .field("triggerAfterTime", &NoPlayerInSightTrigger::triggerAfterTime)
        .field("triggerTime", &NoPlayerInSightTrigger::triggerTime)
        .field("timerStarted", &NoPlayerInSightTrigger::timerStarted);
}

bool NoPlayerInSightTrigger::Evaluate(NpcBrain& fsm) {
    // A sighting cancels the wait, so the full time has to pass again after the target is lost.
    if (fsm.GetClosestPlayerWithinSight(Targets(), false, nullptr)) {
        timerStarted = false;
        return false;
    }
    // The first unseen evaluation only starts the clock, so the trigger cannot fire in it even
    // with a wait of 0. Lost at 10 s with a wait of 3 s, it fires at the first evaluation after 13
    // s.
    if (!timerStarted) {
        timerStarted = true;
        triggerTime = Now() + triggerAfterTime;
        return false;
    }
    return triggerTime < Now();
}

// ---------------------------------------------------------------- health

void HealthTrigger::Reflect(TypeInfo<HealthTrigger>& t) {
    t.base<BaseTrigger>().field("healthThreshold", &HealthTrigger::healthThreshold);
}

bool HighHealthTrigger::IsThresholdCrossed(NpcBrain& fsm) const {
    return fsm.health > healthThreshold;
}

bool LowHealthTrigger::IsThresholdCrossed(NpcBrain& fsm) const {
    // Equality belongs to this side only: with both thresholds at 50, a health of exactly 50 is
    // low and not high.
    return fsm.health <= healthThreshold;
}

bool IsAliveTrigger::Evaluate(NpcBrain& fsm) { return fsm.health > 0; }

// ---------------------------------------------------------------- state

void CurrentStateTrigger::Reflect(TypeInfo<CurrentStateTrigger>& t) {
    t.base<BaseTrigger>()
        .field("checkState", &CurrentStateTrigger::checkState)
        .field("isOrNot", &CurrentStateTrigger::isOrNot);
}

bool CurrentStateTrigger::Evaluate(NpcBrain& fsm) {
    const bool is = fsm.currentState() == checkState.Get();
    // The inequality flips the answer for IsNot: a match gives true != true, which is false, and a
    // mismatch gives false != true, which is true.
    return is != (isOrNot == IsAndIsNot::IsNot);
}

// ---------------------------------------------------------------- time

void TimerTrigger::Reflect(TypeInfo<TimerTrigger>& t) {
    t.base<BaseTrigger>()
        .field("duration", &TimerTrigger::duration)
        .field("plusOrMinusDuration", &TimerTrigger::plusOrMinusDuration)
        .field("timerExpiration", &TimerTrigger::timerExpiration);
}

void TimerTrigger::Init(NpcBrain&) {
    // The difference of two draws lies between -1 and 1 and is most often near 0. With a duration
    // of 5, a spread of 2 and draws of 0.75 and 0.25, the timer runs 5 + 0.5 * 2 = 6 seconds.
    const float spread = (UnitRandom() - UnitRandom()) * plusOrMinusDuration;
    ResetTimer(Now(), duration + spread);
}

bool TimerTrigger::Evaluate(NpcBrain&) { return DidTimeExpire(Now()); }

void TimerTrigger::ResetTimer(double currentTime, float timerDuration) {
    timerExpiration = currentTime + timerDuration;
}

// Nothing here rearms the timer, so the answer stays true until ResetTimer moves the expiration.
bool TimerTrigger::DidTimeExpire(double currentTime) const { return timerExpiration < currentTime; }

// ---------------------------------------------------------------- random choice

void GoToRandomStateTrigger::Reflect(TypeInfo<GoToRandomStateTrigger>& t) {
    t.base<BaseTrigger>()
        .field("states", &GoToRandomStateTrigger::states)
        .field("result", &GoToRandomStateTrigger::result)
        .field("weights", &GoToRandomStateTrigger::weights);
}

void GoToRandomStateTrigger::Awake() {
    if (weights.size() < states.size())
        Log::Warn(
            "GoToRandomStateTrigger on '{}': {} states but only {} weights; the states without "
            "a weight are never picked (their weight counts as 0)",
            entity().name, states.size(), weights.size());
}

int GoToRandomStateTrigger::Pick(float r) const {
    // The draw is matched from the top of the range downwards. With weights 0.5 and 0.3, a draw of
    // 0.6 picks index 0 (0.5 < 0.6), 0.3 picks index 1 (0.2 < 0.3), and 0.1 picks neither and
    // gives -1. A weight of 0 leaves the running value unchanged, so it cannot win.
    float running = 1;
    for (int i = 0; i < states.Count(); ++i) {
        const float w = i < weights.Count() ? weights[i] : 0.0f;
        if (running - w < r) return i;
        running -= w;
    }
    return -1;
}

bool GoToRandomStateTrigger::Evaluate(NpcBrain&) {
    if (states.empty()) {
        Log::Warn("The 'Go To Random State Trigger' requires at least 1 possible state!");
        // The state change reads only `result`, so the fallback has to be stored there too.
        result = transitionState;
        return true;
    }
    const int i = Pick(UnitRandom());
    result = i >= 0 ? states[i] : transitionState;
    return true;
}

void GoToRandomStateTrigger::ChangeToTransitionState(NpcBrain& fsm) {
    // Uses the pick stored by the last Evaluate; drawing again here could enter a different state
    // from the one `result` shows.
    fsm.ChangeActiveState(result.Get());
}

// ---------------------------------------------------------------- layer and links

bool InSameLayerTrigger::Evaluate(NpcBrain& fsm) {
    const int layer = fsm.entity().layer();
    for (const Ref<Transform>& r : Targets())
        if (const Transform* t = r.Get(); t && t->entity().layer() == layer) return true;
    return false;
}

void IsOnOffMeshLinkTrigger::Reflect(TypeInfo<IsOnOffMeshLinkTrigger>& t) {
    t.base<BaseTrigger>()
        .field("navMeshAgent", &IsOnOffMeshLinkTrigger::navMeshAgent)
        .field("hasNavMeshAgent", &IsOnOffMeshLinkTrigger::hasNavMeshAgent);
}

void IsOnOffMeshLinkTrigger::Init(NpcBrain& fsm) {
    // An agent already assigned is kept; otherwise the brain's own object supplies one.
    if (!navMeshAgent) navMeshAgent = fsm.Get<NavMeshAgent>();
    hasNavMeshAgent = static_cast<bool>(navMeshAgent);
}

bool IsOnOffMeshLinkTrigger::Evaluate(NpcBrain&) {
    // The reference is resolved anew at each evaluation rather than trusting hasNavMeshAgent,
    // because the agent can be destroyed after Init.
    const NavMeshAgent* agent = navMeshAgent.Get();
    return agent && agent->isActiveAndEnabled() && agent->isOnOffMeshLink();
}

// ---------------------------------------------------------------- fast objects

void SpeedExceededTrigger::Reflect(TypeInfo<SpeedExceededTrigger>& t) {
    t.base<BaseTrigger>()
        .field("speedThreshold", &SpeedExceededTrigger::speedThreshold)
        .field("speedObjectsTag", &SpeedExceededTrigger::speedObjectsTag)
        .field("seekObjectTag", &SpeedExceededTrigger::seekObjectTag)
        .field("maxDistanceFromAI", &SpeedExceededTrigger::maxDistanceFromAI)
        .field("keepSeekObjectAliveDuration", &SpeedExceededTrigger::keepSeekObjectAliveDuration)
        .field("previousCheckTime", &SpeedExceededTrigger::previousCheckTime)
        .field("timeTotal", &SpeedExceededTrigger::timeTotal);
}

void SpeedExceededTrigger::Init(NpcBrain&) {
    // Old positions paired with the new check time would turn a long movement into a huge speed.
    // After this, the first evaluation that measures time can only record positions.
    objectPreviousPositions_.clear();
    previousCheckTime = Now();
}

bool SpeedExceededTrigger::Evaluate(NpcBrain&) {
    const double now = Now();
    const double elapsed = now - previousCheckTime;
    // No time has passed since the last check (a second evaluation in one frame, or the first
    // right after Init): no speed can be measured.
    if (!(elapsed > 0)) return false;
    const Vec3 here = transform().position();
    const float reach2 = maxDistanceFromAI * maxDistanceFromAI;
    const double threshold2 = static_cast<double>(speedThreshold) * speedThreshold;
    const std::vector<Entity*> objects = world().FindAllWithTag(speedObjectsTag);
    for (Entity* e : objects) {
        auto it = objectPreviousPositions_.find(e->Id().Packed());
        // An object not seen at the last check has no earlier position to measure from; it is
        // recorded below and can be judged next time.
        if (it == objectPreviousPositions_.end()) continue;
        const Vec3 p = e->transform().position();
        const Vec3 toAi = p - here;
        // Reach is measured from the trigger's own transform. The negated comparison also skips a
        // distance that is not a number.
        if (!(glm::dot(toAi, toAi) < reach2)) continue;
        const Vec3 moved = p - it->second;
        // Speed stays squared like the threshold: 0.5 m in 0.1 s gives 0.25 / 0.01 = 25, which
        // exceeds a threshold of 4 m/s (16).
        const double speed2 = glm::dot(moved, moved) / (elapsed * elapsed);
        if (speed2 > threshold2) {
            Entity& seek = world().CreateEntity("Speed Seek Object", nullptr, entity().scene());
            seek.tag = seekObjectTag;
            seek.transform().SetPosition(p);
            world().Destroy(seek, keepSeekObjectAliveDuration);
            StartSequence(FollowFastObject(&seek, &e->transform()));
            // Returning here keeps the old positions together with the old check time, so the next
            // evaluation measures a longer but matching span.
            return true;
        }
    }
    // Positions and check time advance together, after all comparisons; moving only one of them
    // would distort the next speed.
    for (Entity* e : objects)
        objectPreviousPositions_[e->Id().Packed()] = e->transform().position();
    timeTotal += elapsed;
    previousCheckTime = now;
    return false;
}

Task SpeedExceededTrigger::FollowFastObject(Ref<Entity> seekObject, Ref<Transform> fast) {
    // Both references are resolved again after each wait, since either object may be destroyed in
    // between. If the fast object goes first, the seek object stays at its last position; the loop
    // ends once the seek object itself is gone.
    while (Entity* seek = seekObject.Get()) {
        if (Transform* f = fast.Get()) seek->transform().SetPosition(f->position());
        co_await NextFrame();
    }
}

}  // namespace ridge
