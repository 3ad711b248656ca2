/*
 * Implements the simple NPC states on a common pattern: Init prepares the data for an entry,
 * Reason decides whether to change state, and Action gives the brain its movement order. Distances
 * are compared as squares, and SeekState and FleeState compute their arrival square in Init.
 * Reason and Action work together through fields: a target or mode that one stores is what the
 * other reads. States that change state in Reason return false right after it, otherwise true.
 */
#include "game/ai/states_basic.h"

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/ai/npc_brain.h"

#include <limits>

namespace ridge {

// ---------------------------------------------------------------- IdleState

void IdleState::Reflect(TypeInfo<IdleState>& t) {
    t.base<BaseState>()
        .field("rotatesTowardTarget", &IdleState::rotatesTowardTarget)
        .field("targetRotationObject", &IdleState::targetRotationObject);
}

void IdleState::Init(NpcBrain& fsm) {
    Transform& self = fsm.transform();
    Entity& helper = world().CreateEntity("RotationTarget", nullptr, fsm.entity().scene());
    // Placed in world space, one unit along the current forward direction, while the helper still
    // has no parent.
    helper.transform().SetPosition(self.position() + self.forward());
    fsm.RotateAgent(helper.transform(), rotationSpeed);
    // Attached only after the RotateAgent call, so during that call the helper is a fixed point in
    // the world and not one that turns with the body.
    helper.transform().SetParent(&self, true);
    targetRotationObject = &helper;
    fsm.PlayAudio();
}

void IdleState::Action(NpcBrain& fsm) {
    if (rotatesTowardTarget) {
        Transform* target = fsm.GetClosestPlayer(Targets());
        // Without a target no order is given at all in this call.
        if (!target) return;
        // Speed 0 with a real rotation speed: the target serves only as something to turn towards.
        fsm.MoveAgent(*target, 0, rotationSpeed);
    } else {
        // Its own transform as destination, at speed 0, keeps it in place.
        fsm.MoveAgent(fsm.transform(), 0, rotationSpeed);
    }
}

void IdleState::StateEnded(NpcBrain&) {
    // Each entry creates a new helper, so without this they would pile up under the NPC. The
    // helper may already be gone, in which case only the reference is cleared.
    if (Entity* helper = targetRotationObject.Get()) world().Destroy(*helper);
    targetRotationObject.Reset();
}

// ---------------------------------------------------------------- SeekState

void SeekState::Reflect(TypeInfo<SeekState>& t) {
    t.base<BaseState>()
        .field("specifySeekTarget", &SeekState::specifySeekTarget)
        .field("seekItemsWithTag", &SeekState::seekItemsWithTag)
        .field("seekTarget", &SeekState::seekTarget)
        .field("seekTargetReachedState", &SeekState::seekTargetReachedState)
        .field("distanceToTargetThreshold", &SeekState::distanceToTargetThreshold)
        .field("sqrDistanceToTargetThreshold", &SeekState::sqrDistanceToTargetThreshold)
        .field("destroyTargetWhenReached", &SeekState::destroyTargetWhenReached);
}

void SeekState::Init(NpcBrain& fsm) {
    // Computed on entry only: 0.25 gives 0.0625, and a distance changed during the state counts
    // from the next entry.
    sqrDistanceToTargetThreshold = distanceToTargetThreshold * distanceToTargetThreshold;
    fsm.PlayAudio();
}

bool SeekState::Reason(NpcBrain& fsm) {
    Transform* target = seekTarget.Get();
    // Searches only while there is no target, so a target set from outside is never replaced by a
    // nearer tagged object.
    if (!target) {
        const Vec3 here = fsm.transform().position();
        float best = std::numeric_limits<float>::infinity();
        for (Entity* e : world().FindAllWithTag(seekItemsWithTag)) {
            const Vec3 d = e->transform().position() - here;
            const float d2 = glm::dot(d, d);
            // Starting from infinity, the first object found is accepted; on a tie the earlier one
            // stays. With no tagged object, seekTarget remains empty and the next call searches
            // again.
            if (d2 < best) {
                best = d2;
                seekTarget = &e->transform();
            }
        }
        // Arrival is not tested in the call that picks the target, but from the next one on.
        return true;
    }
    const Vec3 d = target->position() - fsm.transform().position();
    if (glm::dot(d, d) < sqrDistanceToTargetThreshold) {
        if (destroyTargetWhenReached) {
            world().Destroy(target->entity());
            // Cleared along with the object, so that a later entry looks for a new target.
            seekTarget.Reset();
        }
        fsm.ChangeActiveState(seekTargetReachedState.Get());
        return false;
    }
    return true;
}

void SeekState::Action(NpcBrain& fsm) {
    // With no target found yet, no movement order is given.
    if (Transform* target = seekTarget.Get()) fsm.MoveAgent(*target, movementSpeed, rotationSpeed);
}

// ---------------------------------------------------------------- FollowState

void FollowState::Reflect(TypeInfo<FollowState>& t) {
    t.base<BaseState>()
        .field("chaseSpeed", &FollowState::chaseSpeed)
        .field("startChaseDistance", &FollowState::startChaseDistance)
        .field("breakChaseDistance", &FollowState::breakChaseDistance)
        .field("lastSightedPlayer", &FollowState::lastSightedPlayer)
        .field("lastSightedPlayerLocation", &FollowState::lastSightedPlayerLocation)
        .field("curFollowMode", &FollowState::curFollowMode);
}

void FollowState::Init(NpcBrain& fsm) {
    fsm.PlayAudio();
    // Until a target is seen, the place to go to is where the NPC already stands, not the spot
    // left over from an earlier entry.
    lastSightedPlayerLocation = fsm.transform().position();
}

bool FollowState::Reason(NpcBrain& fsm) {
    float d2 = 0;
    Transform* seen = fsm.GetClosestPlayerWithinSight(Targets(), d2, false, nullptr);
    if (!seen) {
        // Only the reference is dropped. The last location and the follow mode stay, so a chase
        // goes on at chaseSpeed to where the target was last seen.
        lastSightedPlayer.Reset();
        return true;
    }
    // Two limits keep the mode from flickering. With 10 and 20, a target at 9 (81 < 100) starts
    // the chase, at 15 (225) the mode stays as it was, and at 21 (441 > 400) the chase ends.
    if (d2 > breakChaseDistance * breakChaseDistance)
        curFollowMode = FollowMode::Normal;
    else if (d2 < startChaseDistance * startChaseDistance)
        curFollowMode = FollowMode::Chase;
    lastSightedPlayer = seen;
    lastSightedPlayerLocation = seen->position();
    return true;
}

void FollowState::Action(NpcBrain& fsm) {
    const float speed = curFollowMode == FollowMode::Chase ? chaseSpeed : movementSpeed;
    // A visible target is followed by its transform; otherwise the stored position is the
    // destination.
    if (Transform* target = lastSightedPlayer.Get())
        fsm.MoveAgent(*target, speed, rotationSpeed);
    else
        fsm.MoveAgent(lastSightedPlayerLocation, speed, rotationSpeed);
}

// ---------------------------------------------------------------- FleeState

void FleeState::Reflect(TypeInfo<FleeState>& t) {
    t.base<BaseState>()
        .field("startFleeDistance", &FleeState::startFleeDistance)
        .field("fleeMode", &FleeState::fleeMode)
        .field("fleeTargetTag", &FleeState::fleeTargetTag)
        .field("fleeToTarget", &FleeState::fleeToTarget)
        .field("fleeDirection", &FleeState::fleeDirection)
        .field("directionSeekDistance", &FleeState::directionSeekDistance)
        .field("currentTarget", &FleeState::currentTarget)
        .field("fleeTargetReachedState", &FleeState::fleeTargetReachedState)
        .field("distanceToTargetThreshold", &FleeState::distanceToTargetThreshold)
        .field("sqrDistanceToTargetThreshold", &FleeState::sqrDistanceToTargetThreshold)
        .field("fleeToObjects", &FleeState::fleeToObjects);
}

void FleeState::Init(NpcBrain& fsm) {
    sqrDistanceToTargetThreshold = distanceToTargetThreshold * distanceToTargetThreshold;
    fsm.PlayAudio();
    // Rebuilt on each entry. Objects that get the tag later are not considered until the state is
    // entered again.
    fleeToObjects.clear();
    for (Entity* e : world().FindAllWithTag(fleeTargetTag))
        fleeToObjects.emplace_back(e);
}

void FleeState::Action(NpcBrain& fsm) {
    const Vec3 here = fsm.transform().position();
    switch (fleeMode) {
        case FleeMode::NearestTaggedObject: {
            const Vec3 from = transform().position();
            Transform* nearest = nullptr;
            float best = std::numeric_limits<float>::infinity();
            for (const Ref<Entity>& r : fleeToObjects) {
                Entity* e = r.Get();
                // Objects destroyed since entry leave empty references in the list.
                if (!e) continue;
                const Vec3 d = e->transform().position() - from;
                const float d2 = glm::dot(d, d);
                // The search runs on every Action, so the destination can switch to another object
                // on the way.
                if (d2 < best) {
                    best = d2;
                    nearest = &e->transform();
                }
            }
            if (!nearest) return;
            // Reason measures arrival against this field, and only the two target modes set it.
            currentTarget = nearest;
            fsm.MoveAgent(*nearest, movementSpeed, rotationSpeed);
            return;
        }
        case FleeMode::FixedTarget: {
            Transform* target = fleeToTarget.Get();
            if (!target) {
                // Action can run many times without a target; the flag limits the message to one
                // per state object.
                if (!warnedNoTarget_) Log::Warn("Flee To Target isn't set for FleeState");
                warnedNoTarget_ = true;
                return;
            }
            currentTarget = target;
            fsm.MoveAgent(*target, movementSpeed, rotationSpeed);
            return;
        }
        case FleeMode::Direction:
            // The destination is computed anew from the present position, so it keeps moving
            // ahead. The direction is not normalised: (0,0,2) with a distance of 1 aims 2 units
            // ahead, and a zero direction aims at the spot itself.
            fsm.MoveAgent(here + fleeDirection * directionSeekDistance, movementSpeed,
                          rotationSpeed);
            return;
        case FleeMode::AwayFromNearestPlayer: {
            // Without a player there is nothing to run from this frame.
            Transform* player = fsm.GetClosestPlayer(Targets());
            if (!player) return;
            // Normalised so that the player's distance does not matter: an NPC at (3,0,0) and a
            // player at the origin give (1,0,0), and with a distance of 1 the destination is
            // (4,0,0).
            const Vec3 away = math::Normalized(here - player->position());
            fsm.MoveAgent(here + away * directionSeekDistance, movementSpeed, rotationSpeed);
            return;
        }
    }
}

bool FleeState::Reason(NpcBrain& fsm) {
    // Empty until an Action has chosen a target, so arrival cannot be reported before that.
    if (Transform* target = currentTarget.Get()) {
        const Vec3 d = target->position() - fsm.transform().position();
        if (glm::dot(d, d) < sqrDistanceToTargetThreshold) {
            fsm.ChangeActiveState(fleeTargetReachedState.Get());
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------- DeadState

void DeadState::Reflect(TypeInfo<DeadState>& t) {
    t.base<BaseState>()
        .field("destroyAfterTime", &DeadState::destroyAfterTime)
        .field("destroyThis", &DeadState::destroyThis)
        .field("destroyTime", &DeadState::destroyTime);
}

void DeadState::Init(NpcBrain& fsm) {
    fsm.PlayAudio();
    // Ordering a move to its own transform at zero speeds replaces the destination of the previous
    // state.
    fsm.MoveAgent(fsm.transform(), 0, 0);
    // With the default of 0 the body stays in the world.
    destroyThis = destroyAfterTime > 0;
    // Entry at 12 with a delay of 5 gives 17; Action removes the NPC on its first run later than
    // that.
    destroyTime = Now() + destroyAfterTime;
}

void DeadState::Action(NpcBrain& fsm) {
    if (destroyThis && Now() > destroyTime) world().Destroy(fsm.entity());
}

// ---------------------------------------------------------------- ChangeState

void ChangeState::Reflect(TypeInfo<ChangeState>& t) {
    t.base<BaseState>().field("changeInto", &ChangeState::changeInto);
}

void ChangeState::Init(NpcBrain& fsm) {
    // Rearmed on entry, as the flag would otherwise block a second use of the same state object.
    changed_ = false;
    fsm.PlayAudio();
}

void ChangeState::Action(NpcBrain& fsm) {
    if (changed_) return;
    // Set before the work, so another Action on the same entry cannot create a second copy.
    changed_ = true;
    Transform& self = fsm.transform();
    Entity& npc = fsm.entity();
    // Created before the NPC is destroyed, because position and rotation are read from it.
    changeInto.Instantiate(world(), self.position(), self.rotation());
    world().Destroy(npc);
}

// ---------------------------------------------------------------- ChangeTagState

void ChangeTagState::Reflect(TypeInfo<ChangeTagState>& t) {
    t.base<BaseState>().field("newTag", &ChangeTagState::newTag);
}

// Tag searches such as those in SeekState and FleeState then find this object under the new tag.
// The old tag is not stored, so leaving the state does not restore it.
void ChangeTagState::Init(NpcBrain& fsm) { fsm.entity().tag = newTag; }

}  // namespace ridge
