// The brain's services to its states, triggers and the game's damage code: hits, sight,
// movement over the navigation mesh, turning, animation dispatch and sound.
#include "engine/audio/audio_source.h"
#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/physics_system.h"
#include "game/ai/ai_animation.h"
#include "game/ai/ai_message.h"
#include "game/ai/ai_random.h"
#include "game/ai/base_state.h"
#include "game/ai/npc_brain.h"
#include "game/ai/states_combat.h"

#include <cmath>
#include <limits>

namespace ridge {

namespace {

/// Height above a target's position (its feet) that sight tests aim at, metres.
constexpr float kSightTargetHeight = 1.0f;

}  // namespace

// ---------------------------------------------------------------- hits

void NpcBrain::GotHit(float damage) {
    // A brain without a GotHitState drops the whole hit here, so its health stays as it was.
    GotHitState* g = GetState<GotHitState>();
    if (!g) return;
    // A dead enemy neither loses health nor leaves its state.
    if (!g->CanGetHit(*this)) return;
    // With a multiplier of 0.5, a hit of 20 takes 10. The result is not clamped and may fall below
    // zero.
    health -= damageMultiplier * damage;
    // Health is already lowered at this point, so code run on entering the state sees the new
    // value.
    if (g->CoolDownFinished()) ChangeActiveState(g);
}

// ---------------------------------------------------------------- targets and sight

Transform* NpcBrain::GetClosestPlayer(const List<Ref<Transform>>& playerTransforms,
                                      float& squareDistance) const {
    Transform* best = nullptr;
    // Stays infinite when the list is empty or holds only dead references, so a caller can compare
    // the distance without testing for nullptr first.
    squareDistance = std::numeric_limits<float>::infinity();
    for (const Ref<Transform>& r : playerTransforms) {
        Transform* t = r.Get();
        if (!t) continue;
        const Vec3 d = t->position() - thisPos;
        // Squared lengths order the targets just as lengths do and spare a square root: an offset
        // of (3, 0, 4) gives 25, not 5.
        const float d2 = glm::dot(d, d);
        // The strict comparison keeps the earlier entry when two are equally far.
        if (d2 < squareDistance) {
            squareDistance = d2;
            best = t;
        }
    }
    return best;
}

Transform* NpcBrain::GetClosestPlayer(const List<Ref<Transform>>& playerTransforms) const {
    float ignored = 0;
    return GetClosestPlayer(playerTransforms, ignored);
}

Vec3 NpcBrain::GetSightPosition(Transform* sightTransformOverride) const {
    Transform* eye = sightTransformOverride ? sightTransformOverride : sightTransform.Get();
    // The offset is added along the world axes, so it does not turn with the body.
    if (!eye) return transform().position() + eyePosition;
    return eye->position();
}

Vec3 NpcBrain::GetSightDirection(Transform* sightTransformOverride) const {
    Transform* eye = sightTransformOverride ? sightTransformOverride : sightTransform.Get();
    return eye ? eye->forward() : transform().forward();
}

bool NpcBrain::Blocked(Vec3 from, Vec3 to, const Transform* target) const {
    PhysicsSystem* physics = world().System<PhysicsSystem>();
    if (!physics) {
        if (!warnedNoPhysics_) {
            // The flag is the one thing this const query changes; it limits the warning to one per
            // brain however often sight is tested.
            const_cast<NpcBrain*>(this)->warnedNoPhysics_ = true;
            Log::Warn(
                "NpcBrain on '{}': no physics system is installed, so nothing blocks its "
                "sight",
                entity().name);
        }
        return false;
    }
    // The colliders along the segment, nearest first: this character's own (its weapons, a
    // shield) are looked through, the target's own ends the search. The segment stops a
    // centimetre short so that the ground under a target's feet does not count.
    const Vec3 d = to - from;
    const float length = glm::length(d) - 0.01f;
    // Points less than a centimetre apart count as unblocked. The negated test also catches a NaN
    // length.
    if (!(length > 0)) return false;
    for (const RaycastHit& hit : physics->RaycastAll(from, d, length, raycastLayers)) {
        const Transform* h = hit.transform.Get();
        if (!h) continue;
        if (h->IsChildOf(transform())) continue;
        // The first collider that is not the character's own decides: clear if it belongs to the
        // target, blocked otherwise. With no target given, any such collider blocks.
        return !(target && h->IsChildOf(*target));
    }
    return false;
}

// Tests run from cheap to dear: range, distance against the best so far, angle, chance, and the
// ray cast last. Range and angle are measured from thisPos, while the ray starts at the eye.
Transform* NpcBrain::GetClosestPlayerWithinSight(const List<Ref<Transform>>& playerTransforms,
                                                 float& squareDistance, bool includeSightFalloff,
                                                 Transform* sightTransformOverride) {
    Transform* eye = sightTransformOverride ? sightTransformOverride : sightTransform.Get();
    const Vec3 forward = eye ? eye->forward() : transform().forward();
    const Vec3 eyePos = GetSightPosition(eye);
    // The field of view is the full cone, so 90 degrees allows up to 45 to either side of forward.
    const float halfCone = sightFOV / 2;
    const float range2 = sightDistance * sightDistance;
    Transform* candidate = nullptr;
    float best = std::numeric_limits<float>::infinity();
    for (const Ref<Transform>& r : playerTransforms) {
        Transform* t = r.Get();
        if (!t) continue;
        const Vec3 p = t->position();
        const Vec3 d = p - thisPos;
        const float d2 = glm::dot(d, d);
        if (!(d2 < range2)) continue;
        // A farther target cannot win, so it is passed over before it costs a random roll or a ray
        // cast. Equal distances go on, so the later of two visible equals wins.
        if (candidate && d2 > best) continue;
        const float angle = math::Angle(d, forward);
        if (!(angle < halfCone)) continue;
        // The chance of being missed grows towards the edge of the cone: 9 degrees off in a 45
        // degree half cone is skipped when the roll is below 0.2. Each call rolls anew, so the
        // same target may be seen on one call and missed on the next.
        if (useSightFalloff && includeSightFalloff && UnitRandom() < angle / halfCone) continue;
        // Looked at chest-high: a line to the feet grazes any rise of the ground between.
        if (Blocked(eyePos, p + math::kUp * kSightTargetHeight, t)) continue;
        candidate = t;
        best = d2;
    }
    squareDistance = best;
    return candidate;
}

Transform* NpcBrain::GetClosestPlayerWithinSight(const List<Ref<Transform>>& playerTransforms,
                                                 bool includeSightFalloff,
                                                 Transform* sightTransformOverride) {
    float ignored = 0;
    return GetClosestPlayerWithinSight(playerTransforms, ignored, includeSightFalloff,
                                       sightTransformOverride);
}

// ---------------------------------------------------------------- movement and turning

float BodyTurnDegrees(Vec3 forward, Vec3 velocity, float dt, float turnSpeed, float speedFactor) {
    // Height is dropped so that moving up or down a slope does not affect the turn.
    const Vec3 flatForward(forward.x, 0, forward.z), flatVelocity(velocity.x, 0, velocity.z);
    if (!(glm::dot(flatVelocity, flatVelocity) > 1e-8f) ||
        !(glm::dot(flatForward, flatForward) > 1e-8f))
        return 0;
    // Positive turns from +Z towards +X: forward (0, 0, 1) with velocity (2, 0, 0) gives 2. The
    // value grows with speed and with the sine of the angle between the two.
    const float yawRate = forward.z * velocity.x - forward.x * velocity.z;  // cross(f, v).y
    const float limit = math::Angle(flatForward, flatVelocity);
    // The angle left is the limit, so a long frame cannot swing past the heading. A rate of 2 at
    // dt 0.02, turn speed 120 and factor 1 gives 4.8 degrees, well inside a limit of 90.
    const float yaw = math::Clamp(yawRate * dt * turnSpeed * speedFactor, -limit, limit);
    return std::isfinite(yaw) ? yaw : 0;
}

void NpcBrain::MoveAgent(Transform& target, float targetSpeed, float turnSpeed) {
    // Remembers the target itself, so that RotateAgent() can follow it as it moves; the call below
    // stores only a point.
    RotateAgent(target, turnSpeed);
    MoveAgent(target.position(), targetSpeed, turnSpeed);
}

void NpcBrain::MoveAgent(Vec3 targetPoint, float targetSpeed, float turnSpeed) {
    // Checked before any field is written, so a refused call leaves the previous destination and
    // speeds in force.
    if (!math::IsFinite(targetPoint) || !std::isfinite(targetSpeed) || !std::isfinite(turnSpeed)) {
        Log::Error("NpcBrain on '{}': MoveAgent refused a non-finite destination or speed",
                   entity().name);
        return;
    }
    currentDestination_ = targetPoint;
    targetRotationPoint = targetPoint;
    rotationSpeed = turnSpeed;
    NavMeshAgent* agent = navMeshAgent.Get();
    if (agent && agent->isActiveAndEnabled()) {
        const Vec3 velocity = agent->velocity();
        // Share of the wanted speed already reached: moving at 3 with a target speed of 4 gives
        // 0.75.
        const float k = math::Clamp01(math::InverseLerp(0, targetSpeed, glm::length(velocity)));
        agent->speed = std::max(0.0f, targetSpeed);
        // Switches off the agent's own turning, which would otherwise compete with the yaw applied
        // below.
        agent->angularSpeed = 0;
        if (agent->isOnNavMesh()) agent->SetDestination(targetPoint);
        // The body turns towards where the agent goes, faster the nearer it is to its speed.
        const float yaw = BodyTurnDegrees(transform().forward(), velocity, world().time().deltaTime,
                                          turnSpeed, k);
        if (yaw != 0) transform().Rotate(Vec3(0, yaw, 0), Space::World);
    }
    // Called with or without an agent, so a character can be moved entirely by outside code.
    if (!externalMove.empty()) externalMove(targetPoint, targetSpeed, turnSpeed);
}

void NpcBrain::RotateAgent(Transform& target, float turnSpeed) {
    // Only records what to face; the body turns when RotateAgent() runs.
    lastKnownTarget = &target;
    targetRotationPoint = target.position();
    rotationSpeed = turnSpeed;
}

void NpcBrain::RotateAgent() {
    // A visible target refreshes the point each call. Once blocked it is forgotten, and the body
    // goes on turning to the point where it was last seen.
    if (Transform* target = lastKnownTarget.Get()) {
        if (Blocked(GetSightPosition(), target->position(), target))
            lastKnownTarget.Reset();
        else
            targetRotationPoint = target->position();
    }
    Transform& self = transform();
    const Vec3 at = self.position();
    // Taking the body's own height keeps the look direction level, so the character does not tilt
    // towards a higher or lower target.
    const Vec3 flat(targetRotationPoint.x, at.y, targetRotationPoint.z);
    const Vec3 to = flat - at;
    // A point straight above or below leaves no direction to look in, so the rotation is kept.
    if (!(glm::dot(to, to) > 1e-10f)) return;
    const Quat from = self.rotation();
    const Quat look = math::LookRotation(to);
    const float dt = world().time().deltaTime;
    // A positive speed turns by at most rotationSpeed * dt, for example 2.4 at speed 120 and dt
    // 0.02; a speed of zero faces the point at once.
    if (rotationSpeed > 0 && dt > 0)
        self.SetRotation(math::RotateTowards(from, look, rotationSpeed * dt));
    else
        self.SetRotation(look);
}

// ---------------------------------------------------------------- animation and sound

void NpcBrain::PlayAnimation(AIAnimationState* animState) {
    // A bound callback replaces the named message entirely, and it is also called when animState
    // is null.
    if (!onPlayAnimation.empty()) {
        onPlayAnimation(animState);
        return;
    }
    Component* receiver = animationCallbackComponent.Get();
    if (!receiver || !animState || animationCallbackMethodName.empty()) return;
    AiMessages<AIAnimationState>::Send(receiver->entity(), animationCallbackMethodName, *animState);
}

void NpcBrain::PlayAudio() {
    BaseState* s = currentState_.Get();
    // A state without a clip returns before touching the source, so a sound already playing is
    // left alone.
    if (!s || !s->audioClip) return;
    AudioSource* source = Get<AudioSource>();
    if (!source) {
        source = &Add<AudioSource>();
        source->playOnAwake = false;
    }
    // The source is shared by successive states, so each setting is written again before every
    // play.
    source->loop = s->loopAudio;
    source->volume = s->audioVolume;
    // The roll is spread evenly around the base pitch: with pitch 1 and randomness 0.1, a roll of
    // 0.75 gives 1.05.
    source->pitch = s->audioPitch + s->audioPitchRandomness * (2 * UnitRandom() - 1);
    source->clip = s->audioClip;
    source->Play();
}

}  // namespace ridge
