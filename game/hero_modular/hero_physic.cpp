// HeroPhysic: landing classes, the rag doll's start and end, following the rag doll, standing up
// and the fatal fall.
#include "game/hero_modular/hero_physic.h"

#include "engine/anim/clip_player.h"
#include "engine/core/entity.h"
#include "engine/core/message.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/scene/template.h"
#include "game/flow/guiskript_zaloha.h"
#include "game/hero_modular/hero_anim.h"
#include "game/hero_modular/hero_climb.h"
#include "game/hero_modular/hero_motor.h"
#include "game/hero_modular/hero_refs.h"
#include "game/hero_modular/hero_swim.h"

namespace ridge {

namespace {

/// Whether a bone takes part in the rag doll: it has both a collider and a body.
bool IsRagdollPart(const Transform& bone, Collider*& collider, Rigidbody*& body) {
    // Both out-parameters are written even when the answer is false, and then at least one of them
    // is null, so callers use them only after a true result.
    collider = bone.entity().Get<Collider>();
    body = bone.entity().Get<Rigidbody>();
    return collider && body;
}

/// The root bone's own body, or the first bone body below it (depth first).
Rigidbody* FindRootBody(Transform& root) {
    if (Rigidbody* b = root.entity().Get<Rigidbody>()) return b;
    // TransformsUnder leaves out the root itself, which is why the root's own body is tested
    // first.
    for (Transform* t : hero_refs::TransformsUnder(root))
        if (Rigidbody* b = t->entity().Get<Rigidbody>()) return b;
    return nullptr;
}

void SpawnEffect(World& world, const char* name, Vec3 at, Quat rotation) {
    Entity& fx = Template::FromPrefab(name).Instantiate(world, at, rotation);
    world.Destroy(fx, 4.0f);
}

}  // namespace

void HeroPhysic::Reflect(TypeInfo<HeroPhysic>& t) {
    // The strings "deadGui" and "kotoull" are also the names given to Schedule and
    // CancelScheduled, so renaming one means changing it in both places.
    t.field("useRagdoll", &HeroPhysic::useRagdoll)
        .field("startRagdollForce", &HeroPhysic::startRagdollForce)
        .field("endRagdollForce", &HeroPhysic::endRagdollForce)
        .field("velocityMultip", &HeroPhysic::velocityMultip)
        .field("hardSoftLandFactor", &HeroPhysic::hardSoftLandFactor)
        .field("standUpMotionLength", &HeroPhysic::standUpMotionLength)
        .field("casJump", &HeroPhysic::casJump)
        .method("StartRagdoll", &HeroPhysic::StartRagdoll)
        .method("EndRagdoll", &HeroPhysic::EndRagdoll)
        .method("deadGui", &HeroPhysic::deadGui)
        .method("kotoull", &HeroPhysic::kotoull)
        .method("MainRotation", &HeroPhysic::MainRotation);
}

void HeroPhysic::OnStart() {
    using hero_refs::Expect;
    hMotion = Expect(*this, "hMotion", Get<HeroAnim>(), "no HeroAnim on the hero");
    hMove = Expect(*this, "hMove", Get<HeroMotor>(), "no HeroMotor on the hero");
    hClimb = Expect(*this, "hClimb", Get<HeroClimb>(), "no HeroClimb on the hero");
    guisSkriptt =
        Expect(*this, "guisSkriptt", hero_refs::FindTagged<guiskriptZaloha>(world(), "gui"),
               "no guiskriptZaloha on an object tagged \"gui\"");
    rb = Expect(*this, "rb", Get<Rigidbody>(), "no Rigidbody on the hero");
    hero = &transform();

    // Emptying the list first keeps a repeated start from entering the bones twice.
    bones.clear();
    for (Transform* bone : hero_refs::TransformsUnder(transform())) {
        bones.push_back(bone);
        // The rag doll's parts follow the animation until the rag doll starts.
        Collider* collider = nullptr;
        Rigidbody* body = nullptr;
        if (IsRagdollPart(*bone, collider, body)) {
            collider->isTrigger = true;
            body->isKinematic = true;
        }
    }
    rootBone = Expect(*this, "rootBone", hero_refs::FindBelow(transform(), "root"),
                      "no bone named \"root\" under the hero");
    if (Transform* root = rootBone.Get())
        rootBody = Expect(*this, "rootBody", FindRootBody(*root),
                          "no bone body at or below the bone \"root\"");
}

// ---------------------------------------------------------------- landing

void HeroPhysic::OnCollisionEnter(const Contact& c) {
    // The contact is stored before the rag-doll test, so `collision` stays current even while the
    // hero lies limp.
    collision = c;
    const float m = glm::length(c.relativeVelocity);
    if (isRagdoll) return;
    // With the defaults the roll threshold is 10 − 2 = 8 m/s: an impact at 7 reports "Land", one
    // at 9 reports "Roll_Impact" but keeps the hero on its feet, and one at 10 reports
    // "Roll_Impact" and goes on to the rag doll.
    doPhysDel(m > startRagdollForce - hardSoftLandFactor ? "Roll_Impact" : "Land");
    if (m < startRagdollForce || !useRagdoll) return;
    StartRagdoll();
    if (!c.contacts.empty()) {
        const ContactPoint& p = c.contacts.front();
        SpawnEffect(world(), kImpactDust, p.point, math::FromToRotation(math::kUp, p.normal));
    }
    StartSequence(LaterDust());
}

// No handle is kept, so ending the rag doll does not stop this sequence. The root bone's position
// is read after each wait, so the puffs at 0.5 s and 1.0 s appear wherever the body has slid to.
Task HeroPhysic::LaterDust() {
    co_await Seconds(0.5);
    if (rootBone) SpawnEffect(world(), kLaterDust, rootBone->position(), math::kIdentity);
    co_await Seconds(0.5);
    if (rootBone) SpawnEffect(world(), kLaterDust, rootBone->position(), math::kIdentity);
}

// ---------------------------------------------------------------- every frame

bool HeroPhysic::ClimbInput() const { return Input::KeyPressed(Key::E) || guisSkriptt->key("E"); }

void HeroPhysic::OnUpdate() {
    if (!useRagdoll) return;
    // Without a root body the speed reads 0, which the stand-up test below takes as being at rest.
    velM = rootBody ? glm::length(rootBody->velocity()) : 0.0f;
    if (!isRagdoll) {
        if (start) StartRagdoll();
        return;
    }
    HeroAnim& anim = *hMotion;
    // Setting `ddead` blocks this branch on later frames and also the at-rest stand-up below, so
    // the delayed death call is not cancelled by the hero getting up.
    if (anim.cas > casJump && !anim.dontDie && !ddead) {
        // Death is declared once: one death screen, one freeze.
        ddead = true;
        StopStandUp();
        Schedule("deadGui", 1.0);
    }
    if (anim.dead) StopStandUp();
    RecenterHero();
    // A survivable fall waits for the body to settle: at 0.05 m/s after a 1.0 s fall the hero gets
    // up, at 0.5 m/s it stays down. This runs each frame and relies on StandUp ignoring repeats.
    if (velM < endRagdollForce && !ddead && anim.cas < casJump && !anim.dontDie)
        StandUp(standUpMotionLength);
    if ((end || (ClimbInput() && !ddead)) && anim.cas < casJump && anim.dontDie) {
        EndRagdoll();
        return;
    }
    if (!ddead) anim.fallingCounter = 0;
    // With `dontDie` set, standing up does not wait for the body to come to rest.
    if (anim.dontDie) StandUp(standUpMotionLength);
    if (ClimbInput() && anim.dontDie) EndRagdoll();
}

void HeroPhysic::RecenterHero() {
    Rigidbody* root = rootBody.Get();
    if (!root) return;
    rb->SetVelocity(Vec3(0));
    Transform& rootT = root->transform();
    // The bone lies under the hero, so moving the hero carries it along; its world position is
    // saved here and written back afterwards. The blend factor reaches 1 at a 10 ms frame, while a
    // 5 ms frame covers half the distance.
    const Vec3 r = rootT.position();
    hero->SetPosition(math::Lerp(hero->position(), r, Time::deltaTime() * 100.0f));
    rootT.SetPosition(r);
}

// ---------------------------------------------------------------- start and end

void HeroPhysic::StartRagdoll() {
    start = true;
    // The velocity is read before the main body turns kinematic, because it is what the bones
    // inherit.
    const Vec3 v = rb->velocity() * velocityMultip;
    StopStandUp();

    hMotion->useProceduralMotions = false;
    // A running clip player would keep posing the bones against the physics.
    if (ClipPlayer* player = hMotion->a.Get()) player->SetEnabled(false);
    hClimb->ExitClimb();
    hClimb->canClimb = false;
    hMove->canMove = false;
    isRagdoll = true;
    rb->isKinematic = true;
    if (Collider* capsule = Get<Collider>()) capsule->SetEnabled(false);
    hMove->kotoul = true;

    doPhysDel("Start");

    for (const Ref<Transform>& boneRef : bones) {
        Transform* bone = boneRef.Get();
        if (!bone) continue;
        Rigidbody* body = bone->entity().Get<Rigidbody>();
        if (!body) continue;
        body->isKinematic = false;
        if (Collider* c = bone->entity().Get<Collider>()) c->isTrigger = false;
        body->drag = 0;
        // Each bone gets the same velocity plus 4 m/s downward: a vertical speed of −10 becomes
        // −12 with the default factor, then −16.
        body->SetVelocity(Vec3(v.x, v.y - 4.0f, v.z));
    }
    // Cleared last, so a request raised by the "Start" callback is dropped instead of starting a
    // second rag doll next frame.
    start = false;
}

void HeroPhysic::EndRagdoll() {
    HeroAnim& anim = *hMotion;
    // A dead hero stays limp: nothing below runs, and `end` is left as it was.
    if (anim.dead) return;
    StopStandUp();
    rb->isKinematic = false;
    if (Collider* capsule = Get<Collider>()) capsule->SetEnabled(true);
    anim.dontDie = false;
    anim.fallingCounter = 0;
    end = true;

    anim.useProceduralMotions = true;
    hClimb->canClimb = true;
    hMove->canMove = true;
    isRagdoll = false;
    if (ClipPlayer* player = anim.a.Get()) player->SetEnabled(true);

    doPhysDel("End");

    for (const Ref<Transform>& boneRef : bones) {
        Transform* bone = boneRef.Get();
        if (!bone) continue;
        Collider* collider = nullptr;
        Rigidbody* body = nullptr;
        if (!IsRagdollPart(*bone, collider, body)) continue;
        body->isKinematic = true;
        collider->isTrigger = true;
    }
    end = false;
    // The rag doll may have drifted into or out of the water while it lay limp.
    if (HeroSwim* swim = Get<HeroSwim>()) swim->SettleAfterRagdoll();
}

// ---------------------------------------------------------------- standing up

void HeroPhysic::StandUp(float s) {
    // OnUpdate asks again every frame; without this guard each call would start another sequence.
    if (standingUp_) return;
    standingUp_ = true;
    standUpSeq_ = StartSequence(StandUpSeq(s));
}

void HeroPhysic::StopStandUp() {
    StopSequence(standUpSeq_);
    standUpSeq_ = SequenceHandle{};
    standingUp_ = false;
}

Task HeroPhysic::StandUpSeq(float s) {
    // In the air the attempt is given up before any wait, and clearing the flag lets a later frame
    // try again.
    if (!hMove->Grounded()) {
        standingUp_ = false;
        co_return;
    }
    // Cancelling first makes the roll lock's 2 s count from the newest stand-up.
    CancelScheduled("kotoull");
    Schedule("kotoull", 2.0);
    const Transform& root = rootBody ? rootBody->transform() : *rootBone;
    const Vec3 forward = root.forward();
    // For unit vectors this equals 90° minus half the angle between the bone's forward and the
    // hero's up. A level forward gives 45° and so "Back", one pointing straight down gives 0° and
    // so "Front"; the 40° limit lies at 100° from up. It is measured before the wait, so the pose
    // at the start decides.
    const float angle = math::Angle(forward - hero->up(), forward);
    co_await Seconds(s * 2.0);
    // From here OnUpdate no longer moves the hero after the bones. With s = 0.7 this comes at 1.4
    // s and the full end at 2.1 s.
    isRagdoll = false;
    doPhysDel(angle >= 40.0f ? "Back" : "Front");
    co_await Seconds(s);
    // The handle is dropped before EndRagdoll, whose StopStandUp would otherwise stop the very
    // sequence that is calling it.
    standingUp_ = false;
    standUpSeq_ = SequenceHandle{};
    EndRagdoll();
}

// ---------------------------------------------------------------- delayed calls

void HeroPhysic::deadGui() {
    hMotion->pauza = true;
    // The level controller shows the death panel and stops the game; without one the hero
    // stops it itself.
    if (Message(guisSkriptt->entity(), "dead") == 0) Time::SetTimeScale(0.0f);
}

void HeroPhysic::kotoull() { hMove->kotoul = false; }

void HeroPhysic::MainRotation(float f) {
    const Vec3 target = rootBone->position() + rootBone->right() * f;
    // Using the hero's own height keeps the look direction level, so the hero turns without
    // tilting.
    hero->LookAt(Vec3(target.x, hero->position().y, target.z));
}

}  // namespace ridge
