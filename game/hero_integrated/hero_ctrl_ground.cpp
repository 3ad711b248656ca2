// HeroCtrl on foot: the root-motion step, the Base step (jumps, dances, the use and push
// button, walking, balance beams, landing permission, one-shot requests), the push toggle, the
// anti-slide friction and the keyboard double-tap evade.

#include "engine/anim/root_motion.h"
#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"
#include "game/flow/guiskript.h"
#include "game/hero_integrated/hero_ctrl.h"

#include <fmt/format.h>

namespace ridge {

namespace {

/// Forward input above which the hero runs.
constexpr float kRunInput = 0.7f;
/// Length of the upper-body layer's fade when a pushable object is taken or let go, seconds.
constexpr float kPushBlend = 0.3f;
/// Capsule friction once a hero standing on a slope grips.
constexpr float kGripFriction = 3.0f;
/// Watchers wait this long after the first tap before they look for the second, seconds.
constexpr double kTapDeadTime = 0.1;

}  // namespace

// ---------------------------------------------------------------- root motion

void HeroCtrl::OnRootMotion(const RootMotion& motion) {
    // A paused frame carries no time: nothing to turn into a velocity.
    const float dt = motion.deltaTime;
    if (dt <= 0) return;
    const AnimController* anim = a.Get();
    Rigidbody* body = rb.Get();
    if (!anim || !body) return;

    // 1. Attacking on the spot: the blow's own motion is dropped.
    const bool slashing = (st.IsName("SwordCombo_L.slash1") || st.IsName("SwordCombo_L.slash2")) &&
                          st.normalizedTime > 0.4f && !doAtk1;
    const bool attacking =
        anim->GetBool("Attack1") || anim->GetBool("Attack2") || doAtk1 || doAtk2 || slashing;
    if (attacking && v == 0) return;
    // 2. Other states move the body themselves.
    if (baseState != BaseState::Base && baseState != BaseState::Combat) return;

    const Vec3 d = motion.deltaPosition;
    Transform& t = transform();
    const Vec3 vel = body->velocity();
    if (st.IsTag("Evade") || st.IsTag("Jump")) {
        // 3. Rolls and jumps carry the body by its velocity, without turning.
        const Vec3 planar = d / dt * moveSpeed;
        body->SetVelocity(Vec3(planar.x, vel.y, planar.z));
        return;
    }
    if (v > kRunInput && vel.y > -0.1f) {
        // 4. Running: half by velocity, half by displacement.
        const Vec3 planar = d / dt * moveSpeed / 2.0f;
        body->SetVelocity(Vec3(planar.x, vel.y, planar.z));
        t.SetPosition(t.position() + d * moveSpeed / 2.0f);
    } else {
        // 5.
        t.SetPosition(t.position() + d * moveSpeed);
    }
    // 6.
    t.SetRotation(motion.deltaRotation * t.rotation());
}

// ---------------------------------------------------------------- the Base step

void HeroCtrl::_Base(float dt) {
    AnimController& anim = *a;
    // 1.
    ProtiSkluz();
    canEvade = false;
    // 2-3. A weapon draw (doCombat, doCombatBow, doCombatPistol with canDrawHolster) plugs in
    // here with combat and skips the action requests; nothing raises those requests yet.
    ActionRequests();
    // 4. The upper-body layer follows its blend timer.
    if (layerBlendTimer.Running()) {
        const float p = layerBlendTimer.GetProgress();
        SetTorsoGunLayerWeight(running ? p : 1 - p);
        if (layerBlendTimer.Done()) layerBlendTimer.Stop();
    }
    // 5.
    st = anim.CurrentState(0);
    // 6-7.
    if (grounded) {
        GroundedSteps(dt);
    } else {
        if (groundTime <= 0.3f) {
            groundTime += dt;
            anim.SetBool("CanLand", groundTime >= 0.2f);
        }
        WallRun();
        if (jumpOffNext) {
            anim.SetBool("Jump", true);
            jumpOffNext = false;
        }
    }
    // 8.
    ClearFinishedRequests();
    // 9. The swimming flag is cleared here once swimming exists.
}

void HeroCtrl::ActionRequests() {
    AnimController& anim = *a;
    if (doDance1 || doDance2 || doDance3) {
        const int which = doDance1 ? 1 : doDance2 ? 2 : 3;
        anim.SetBool("Dance", true);
        anim.SetInt("RandomM", which);
        happened(fmt::format("dance {}", which));
    } else if (doPushButton) {
        if (Push) {
            PushToggle();
        } else {
            anim.SetBool("Push", true);
            // A lever pulled while the hero stands by is "SwitchDone": nothing to use any more.
            const Entity* inReach = inReach_.Get();
            const bool usable = inReach && (inReach->name == "Switch" || inReach->name == "Text");
            happened(usable ? fmt::format("use {}", inReach->name) : std::string("use nothing"));
            if (guiskript* gui = guisSkriptt.Get()) gui->TahnoutPakou();
        }
    } else if (doThrow) {
        if (pocetShurikenu < 1)
            doThrow = false;
        else
            anim.SetBool("Throw", true);
    } else if (doFly) {
        // Flying (the Z key with canFly and the fly controller) plugs in here.
    } else if (doClimb) {
        if (!canClimb) return;
        CheckClimb();
        EnterClimb();
    }
}

void HeroCtrl::GroundedSteps(float dt) {
    AnimController& anim = *a;
    Rigidbody* body = rb.Get();
    // 1. Jump.
    if (doJumpDown && canJump && !st.IsTag("Jump") && !st.IsTag("Land")) {
        anim.SetBool("Jump", true);
        if (!st.IsTag("LedgeJump") && body) body->SetVelocity(transform().up() * jumpHeight);
        happened("jump");
    }
    // 2. No sliding on the ground: the animation moves the hero.
    if (body && !body->isKinematic) {
        const Vec3 vel = body->velocity();
        body->SetVelocity(Vec3(0, vel.y, 0));
    }
    // 3. Punches and kicks (a drawn weapon's blows plug in here with combat).
    if (weaponState != WeaponState::None) {
        AttackBase();
        if (doAtk1 && !st.IsName("PunchCombo.Punch1")) {
            if (!anim.GetBool("Attack1")) happened("punch");
            anim.SetBool("Attack1", true);
            anim.SetBool("Walking", false);
            anim.SetBool("Sprinting", false);
            anim.SetBool("Sneaking", false);
        } else if (doAtk2 && !st.IsName("KickCombo.Kick1")) {
            if (!anim.GetBool("Attack2")) happened("kick");
            anim.SetBool("Attack2", true);
            anim.SetBool("Walking", false);
            anim.SetBool("Sprinting", false);
            anim.SetBool("Sneaking", false);
        }
    }
    // 4. Walking.
    const bool walkState = st.IsName("WalkTree.TreeW");
    if (doWalk && !walkState) {
        anim.SetBool("Walking", true);
        anim.SetBool("Sneaking", false);
        anim.SetBool("Sprinting", false);
    } else if (!doWalk && walkState) {
        anim.SetBool("Walking", false);
    }
    // 5. Low walls: vaults, and the pushable object in front.
    WallGround();
    // 6. Balance beams; the beam state outlasts the beam by a second.
    const Collider* ground = groundHit.collider.Get();
    if (ground && ground->entity().layer() == kBalanceLayer) {
        if (!balancing) happened("balancing");
        anim.SetBool("Balancing", true);
        balancing = true;
        time2 = 1;
    } else {
        time2 -= dt;
        if (time2 <= 0) {
            time2 = 1;
            anim.SetBool("Balancing", false);
            balancing = false;
        }
    }
    // 7. Landing permission.
    if (anim.GetBool("CanLand")) {
        groundTime = 0;
    } else {
        groundTime += dt;
        if (groundTime >= 0.4f) anim.SetBool("CanLand", true);
    }
}

void HeroCtrl::ClearFinishedRequests() {
    AnimController& anim = *a;
    if (anim.IsInTransition(0)) return;
    if (st.IsTag("Jump") || st.IsTag("LedgeJump")) {
        anim.SetBool("Jump", false);
    } else if (st.IsTag("Dance")) {
        anim.SetBool("Dance", false);
    } else if (st.IsTag("Action")) {
        anim.SetBool("Pull", false);
        anim.SetBool("Push", false);
        anim.SetBool("Throw", false);
    } else if (st.IsTag("StandUp")) {
        anim.SetInt("RandomM", 3);
        anim.SetBool("StandUp", false);
    }
    if ((st.IsName("PunchCombo.Punch1") && st.normalizedTime > 0.7f && !doAtk1) ||
        st.IsName("PunchCombo.Punch2"))
        anim.SetBool("Attack1", false);
    if ((st.IsName("KickCombo.Kick1") && st.normalizedTime > 0.7f && !doAtk2) ||
        st.IsName("KickCombo.Kick2"))
        anim.SetBool("Attack2", false);
    if (st.IsTag("Evade"))
        for (std::string_view e : {"Evade_F", "Evade_B", "Evade_L", "Evade_R"})
            anim.SetBool(e, false);
    if (st.IsTag("WallRun") && grounded)
        for (std::string_view w : {"WallRunL", "WallRunR", "WallRunUp"})
            anim.SetBool(w, false);
}

// ---------------------------------------------------------------- pushing

void HeroCtrl::PushToggle() {
    Entity* object = PushObject.Get();
    if (!object) {
        Log::Warn("HeroCtrl on '{}': the push button found no pushable object (PushObject)",
                  entity().name);
        return;
    }
    Transform& t = object->transform();
    AnimController* anim = a.Get();
    if (t.parent() != &transform()) {
        t.SetParent(&transform(), true);
        if (Rigidbody* body = object->Get<Rigidbody>()) body->isKinematic = true;
        Vec3 local = t.localPosition();
        local.x = 0;
        t.SetLocalPosition(local);
        object->SetLayer(kHeldLayer);
        if (anim) anim->SetInt("HandLow", 1);
        layerBlendTimer.Run(kPushBlend);
        doWalk = true;
        running = true;
        PushObjectBool = true;
        ButtonVisible("Attack", "Kick", "", false);
        happened(fmt::format("push attach {}", object->name));
    } else {
        // The released object keeps its kinematic body: it stays where it was put.
        t.SetParent(nullptr, true);
        object->SetLayer(kPushableLayer);
        if (anim) anim->SetInt("HandLow", 0);
        doWalk = false;
        running = false;
        layerBlendTimer.Run(kPushBlend);
        PushObjectBool = false;
        ButtonVisible("Attack", "Kick", "", true);
        happened(fmt::format("push release {}", object->name));
    }
}

// ---------------------------------------------------------------- anti-slide friction

void HeroCtrl::ProtiSkluz() {
    CapsuleCollider* c = col.Get();
    if (!c) return;
    const bool steering = v < -0.3f || v > 0.3f || h < -0.3f || h > 0.3f || y < -0.2f || y > 0.2f;
    if (steering || st.IsTag("Evade")) {
        c->material.friction = 0;
        return;
    }
    const Rigidbody* body = rb.Get();
    if (body && body->velocity().y < -0.05f) {
        time -= Time::deltaTime();
        if (time <= 0) {
            c->material.friction = kGripFriction;
            time = 1;
        }
    }
}

// ---------------------------------------------------------------- keyboard double tap

void HeroCtrl::DoubleTap(float tapSpeed, float coolDown) {
    StartSequence(DoubleTapRoutine(tapSpeed, coolDown));
}

Task HeroCtrl::DoubleTapRoutine(float tapSpeed, float coolDown) {
    isDoubleTap = true;
    SequenceHandle watcher;
    if (doFwd && !is2Fwd)
        watcher = StartSequence(DoubleForward(tapSpeed, coolDown));
    else if (doBack && !is2Back)
        watcher = StartSequence(DoubleBack(tapSpeed, coolDown));
    else if (doLeft && !is2Left)
        watcher = StartSequence(DoubleLeft(tapSpeed, coolDown));
    else if (doRight && !is2Right)
        watcher = StartSequence(DoubleRight(tapSpeed, coolDown));
    if (watcher) co_await watcher;
    isDoubleTap = false;
}

Task HeroCtrl::DoubleForward(float dTapSpeed, float coolDown) {
    return DoubleWatch(&HeroCtrl::doFwd, &HeroCtrl::is2Fwd, "Evade_F", dTapSpeed, coolDown);
}
Task HeroCtrl::DoubleBack(float dTapSpeed, float coolDown) {
    return DoubleWatch(&HeroCtrl::doBack, &HeroCtrl::is2Back, "Evade_B", dTapSpeed, coolDown);
}
Task HeroCtrl::DoubleLeft(float dTapSpeed, float coolDown) {
    return DoubleWatch(&HeroCtrl::doLeft, &HeroCtrl::is2Left, "Evade_L", dTapSpeed, coolDown);
}
Task HeroCtrl::DoubleRight(float dTapSpeed, float coolDown) {
    return DoubleWatch(&HeroCtrl::doRight, &HeroCtrl::is2Right, "Evade_R", dTapSpeed, coolDown);
}

Task HeroCtrl::DoubleWatch(bool HeroCtrl::*tapped, bool HeroCtrl::*watching, std::string_view evade,
                           float dTapSpeed, float coolDown) {
    this->*watching = true;
    co_await Seconds(kTapDeadTime);
    // The window is counted in game time actually passed, and every frame is looked at, so a
    // second tap is caught in the same window at any frame rate.
    double t = 0;
    double last = Time::time();
    for (bool first = true;; first = false) {
        if (!first && this->*tapped) {
            if (AnimController* anim = a.Get()) anim->SetBool(evade, true);
            happened(fmt::format("double tap {}", evade));
            co_await Seconds(coolDown);
            this->*watching = false;
            co_return;
        }
        if (t >= dTapSpeed) break;
        co_await NextFrame();
        const double now = Time::time();
        t += now - last;
        last = now;
    }
    this->*watching = false;
}

}  // namespace ridge
