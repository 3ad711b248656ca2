// RagdollHelper: the rag doll's parts, the switch between animation and rag doll, the get-up
// blend and the knock-down of a kick.
#include "game/enemy/ragdoll_helper.h"

#include "engine/anim/anim_controller.h"
#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "game/ai/npc_brain.h"
#include "game/enemy/enemy_wake.h"
#include "game/enemy/ragdoll_interactor.h"

namespace ridge {

namespace {

constexpr float kPelvisMass = 4.0f;
constexpr float kKnockDownFactor = 4.0f;
constexpr float kExplosionForce = 250.0f;
constexpr float kExplosionRadius = 10.0f;
constexpr float kExplosionUpwards = 3.0f;

/// Horizontal unit direction of `v`, or `fallback` when it has none.
Vec3 Flat(Vec3 v, Vec3 fallback) {
    // Only x and z count: (3, 5, 4) has a flat length of 5 and gives (0.6, 0, 0.8). A nearly
    // vertical vector would be divided by almost zero, so the fallback is returned as it stands.
    const Vec3 f(v.x, 0, v.z);
    const float len = glm::length(f);
    return len > 1e-4f ? f / len : fallback;
}

}  // namespace

// collected_ stays false and bodyParts empty, so the copy gathers its own bones at its first
// Collect instead of holding those of the source. A knock-down lock is not carried over either.
RagdollHelper::RagdollHelper(const RagdollHelper& other)
    : Behaviour(other),
      ragdollToAnimBlendTime(other.ragdollToAnimBlendTime),
      hipsForwardDirection(other.hipsForwardDirection),
      animator(other.animator),
      pelvis(other.pelvis),
      ragdollInteractor(other.ragdollInteractor),
      Ai(other.Ai) {}

void RagdollHelper::Reflect(TypeInfo<RagdollHelper>& t) {
    t.field("ragdollToAnimBlendTime", &RagdollHelper::ragdollToAnimBlendTime)
        .field("hipsForwardDirection", &RagdollHelper::hipsForwardDirection)
        .field("animator", &RagdollHelper::animator)
        .field("pelvis", &RagdollHelper::pelvis)
        .field("ragdollInteractor", &RagdollHelper::ragdollInteractor)
        .field("Ai", &RagdollHelper::Ai)
        .field("state", &RagdollHelper::state)
        .field("standUpStarted", &RagdollHelper::standUpStarted)
        .field("dmg", &RagdollHelper::dmg)
        .method("AddForceBodyLife", &RagdollHelper::AddForceBodyLife);
}

void RagdollHelper::OnStart() { Collect(); }

// Gathers the parts once. SetRagdolled, AliveColliders and AddForceBodyLife call it too, so they
// work before OnStart has run; a bone given a body later is not picked up.
void RagdollHelper::Collect() {
    if (collected_) return;
    collected_ = true;
    if (!animator) animator = Get<AnimController>();
    if (!ragdollInteractor) ragdollInteractor = Get<RagdollInteractor>();
    if (!Ai) Ai = Get<NpcBrain>();
    if (!pelvis) pelvis = FindBone(transform(), "hips");
    bodyParts.clear();
    bones.clear();
    for (Transform* bone : BonesUnder(transform())) {
        Rigidbody* body = bone->entity().Get<Rigidbody>();
        if (!body) continue;
        bodyParts.push_back({bone, bone->entity().Get<Collider>(), body});
        bones.emplace_back(bone);
    }
}

// A belly axis of (0, 0.9, 0.4) gives the get-up from the back; a level one, with y exactly 0,
// counts as lying on the belly.
std::string_view RagdollHelper::GetUpStateFor(Vec3 belly) {
    return belly.y > 0 ? kGetUpFromBack : kGetUpFromBelly;
}

bool RagdollHelper::StandingUp() const {
    const AnimController* anim = animator.Get();
    if (!anim || !anim->enabled()) return false;
    const StateInfo st = anim->CurrentState(0);
    return st.IsName(kGetUpFromBack) || st.IsName(kGetUpFromBelly);
}

void RagdollHelper::AliveColliders() {
    Collect();
    for (BodyPart& part : bodyParts) {
        if (Rigidbody* body = part.body.Get()) {
            body->isKinematic = true;
            body->SetVelocity(Vec3(0));
            body->SetAngularVelocity(Vec3(0));
        }
        Collider* c = part.collider.Get();
        if (!c) continue;
        const bool hip = part.transform.Get() == pelvis.Get();
        c->isTrigger = true;
        c->SetEnabled(hip);
    }
    for (CapsuleCollider* capsule : GetAll<CapsuleCollider>())
        capsule->SetEnabled(true);
}

void RagdollHelper::SetRagdolled(bool ragdolled) {
    Collect();
    if (ragdolled) {
        // A repeated call changes nothing and raises no event, so a caller may ask for the rag
        // doll every frame. From blendToAnim the call goes through: it breaks off the get-up, and
        // clearing standUpStarted keeps OnStandUpDone from being raised for it.
        if (state == RagdollState::ragdolled) return;
        standUpStarted = false;
        for (BodyPart& part : bodyParts) {
            if (Collider* c = part.collider.Get()) {
                c->isTrigger = false;
                c->SetEnabled(true);
            }
            if (Rigidbody* body = part.body.Get()) body->isKinematic = false;
        }
        // The standing capsule would stay upright where the enemy fell.
        for (CapsuleCollider* capsule : GetAll<CapsuleCollider>())
            capsule->SetEnabled(false);
        if (AnimController* anim = animator.Get()) anim->SetEnabled(false);
        state = RagdollState::ragdolled;
        OnRaggdolled(true);
        return;
    }
    if (state != RagdollState::ragdolled) return;
    EndRagdoll();
    OnRaggdolled(false);
}

void RagdollHelper::EndRagdoll() {
    Transform* hips = pelvis.Get();
    // World poses are saved before the root moves, because moving it carries the bones along.
    for (BodyPart& part : bodyParts) {
        if (Transform* t = part.transform.Get()) {
            part.storedPosition = t->position();
            part.storedRotation = t->rotation();
        }
    }
    if (hips) {
        // The root goes where the hips lie, turned the way the body stands up: towards the feet
        // from the back, towards the head from the belly.
        const Vec3 bellyAxis =
            hipsForwardDirection == HipsForwardDirection::Up ? hips->forward() : -hips->forward();
        const std::string_view getUp = GetUpStateFor(bellyAxis);
        // Lying on the back with the head towards +x, headward is (1, 0, 0) and the root faces
        // (-1, 0, 0); on the belly it faces (1, 0, 0).
        const Vec3 headward = Flat(hips->up(), transform().forward());
        const Vec3 facing = getUp == kGetUpFromBack ? -headward : headward;
        // The root keeps its own height: hips at (4, 0.3, 7) over a root at y 0 give (4, 0, 7).
        const Vec3 at(hips->position().x, transform().position().y, hips->position().z);
        transform().SetPositionAndRotation(at, math::LookRotation(facing));
        // The agent comes back (stopped, with no path) where the body will stand, unless the
        // activity manager has put the enemy to sleep meanwhile.
        if (NavMeshAgent* agent = Get<NavMeshAgent>(); agent && EnemyAwake(entity())) {
            agent->SetEnabled(true);
            agent->ResetPath();
            agent->Warp(at);
        }
        AliveColliders();
        // The parts keep their lying pose until the blend takes them over.
        for (BodyPart& part : bodyParts)
            if (Transform* t = part.transform.Get())
                t->SetPositionAndRotation(part.storedPosition, part.storedRotation);
        if (AnimController* anim = animator.Get()) {
            anim->SetEnabled(true);
            anim->Play(getUp, 0);
        }
    } else {
        AliveColliders();
        if (AnimController* anim = animator.Get()) anim->SetEnabled(true);
    }
    if (PhysicsSystem* physics = world().System<PhysicsSystem>()) physics->SyncTransforms();
    ragdollingEndTime = Time::time();
    standUpStarted = true;
    state = RagdollState::blendToAnim;
}

void RagdollHelper::OnLateUpdate() {
    if (state == RagdollState::blendToAnim) {
        // With a blend time of 0.5 s, 0.2 s after the rag doll ended gives 0.4. A time of 0 or
        // less cannot be divided by and counts as a finished blend.
        const float blend =
            ragdollToAnimBlendTime > 0
                ? static_cast<float>((Time::time() - ragdollingEndTime) / ragdollToAnimBlendTime)
                : 1.0f;
        if (blend >= 1.0f) {
            state = RagdollState::animated;
        } else {
            // Parents first: each bone turns from its stored world pose towards the animated one.
            for (BodyPart& part : bodyParts) {
                Transform* t = part.transform.Get();
                if (!t) continue;
                // Read after the parent has been turned, so it already includes the parent's
                // blended rotation.
                const Quat animated = t->rotation();
                t->SetRotation(math::Slerp(part.storedRotation, animated, blend));
                // Only the hips blend their position; the other bones keep their offsets from
                // their parents, so the limbs do not stretch.
                if (t == pelvis.Get())
                    t->SetPosition(math::Lerp(part.storedPosition, t->position(), blend));
            }
        }
    }
    // Both the blend and the get-up state must be over, whichever lasts longer; a missing or
    // disabled controller counts as having left the state. The flag is cleared before the event,
    // so it comes once per get-up and a listener may start a new rag doll.
    if (standUpStarted && state == RagdollState::animated && !StandingUp()) {
        standUpStarted = false;
        OnStandUpDone();
    }
}

// Without a pelvis nothing happens, and the lock is not set. Brain and agent stop first, then the
// hips become dynamic, and only then come the impulses, since a kinematic body does not respond to
// them. On an enemy already down, SetRagdolled returns early and raises no event, but the impulses
// still apply.
void RagdollHelper::AddForceBodyLife(float damage) {
    Collect();
    Transform* hips = pelvis.Get();
    if (!hips) return;
    dmg = damage;
    knockedDown_ = true;
    Log::Info("enemy '{}' knocked down by {} damage", entity().name, damage);
    if (NpcBrain* brain = Ai.Get()) brain->SetEnabled(false);
    // The agent would drag the root (and with it the lying bones) on along its last path.
    if (NavMeshAgent* agent = Get<NavMeshAgent>()) agent->SetEnabled(false);
    Rigidbody* hipsBody = hips->entity().Get<Rigidbody>();
    if (hipsBody) {
        hipsBody->isKinematic = false;
        // Set before the impulses, as the speed an impulse gives is the impulse divided by the
        // mass.
        hipsBody->mass = kPelvisMass;
    }
    if (Collider* c = hips->entity().Get<Collider>()) {
        c->isTrigger = false;
        c->SetEnabled(true);
    }
    SetRagdolled(true);
    if (hipsBody) {
        const Camera* cam = Camera::Main(world());
        const Vec3 away = cam ? cam->transform().forward() : -transform().forward();
        // A blow of 20 gives an impulse of 80, which on a mass of 4 alone means 20 m/s before the
        // explosion adds its share. With no main camera the enemy is thrown backwards from its own
        // facing.
        hipsBody->AddForce(away * damage * kKnockDownFactor, ForceMode::Impulse);
        hipsBody->AddExplosionForce(kExplosionForce, transform().position(), kExplosionRadius,
                                    kExplosionUpwards, ForceMode::Impulse);
    }
    if (RagdollInteractor* interactor = ragdollInteractor.Get()) interactor->ScreamAudio();
}

}  // namespace ridge
