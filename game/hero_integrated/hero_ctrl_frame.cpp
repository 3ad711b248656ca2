// HeroCtrl: the per-frame input frame, the grounded test, the state dispatch, the running ray
// length with the downhill press, the fall tracking, and the look-pad turning of the physics
// step.

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/input/touch_controls.h"
#include "engine/physics/physics.h"
#include "game/flow/saved_keys.h"
#include "game/hero_integrated/hero_ctrl.h"

namespace ridge {

namespace {

/// Camera sensitivity a fresh install is seeded with; used while the store has none.
constexpr float kDefaultLookSensitivity = 1.3f;
/// A held climb button repeats its request this often, seconds.
constexpr float kClimbRepeat = 0.4f;
/// Forward input above which the hero runs.
constexpr float kRunInput = 0.7f;
/// Grounded ray lengths while running (and while running in shallow water), and otherwise.
constexpr float kRunningRay = 2.0f;
constexpr float kRay = 1.65f;
/// Downhill press on a running hero, newtons along its own down axis.
constexpr float kSlopePress = 30.0f;
/// Fall speed gain (m/s) beyond which a fall is recorded for a ragdoll landing.
constexpr float kRagdollSpeedGain = 4.5f;
/// The fall-animation time threshold once a fall is tracked.
constexpr float kTrackedRagTime = 0.45f;
/// Airborne time (s) after which touching the ground counts as a landing in the log.
constexpr float kLandingAirTime = 0.2f;

}  // namespace

// ---------------------------------------------------------------- every frame

void HeroCtrl::OnUpdate() {
    const float dt = Time::deltaTime();
    InputFrame(dt);

    if (AnimController* anim = a.Get()) {
        GroundedRay();
        const bool pushing = PushObjectBool;
        const float scale = pushing ? 0.7f : 1.0f;
        const float damp = pushing ? setFloatDampTime * 2 : setFloatDampTime;
        anim->SetFloat("AxisY", v * scale, damp, dt);
        anim->SetFloat("AxisX", h * scale, damp, dt);
        if (!WallLowSwim) anim->SetBool("Grounded", grounded);
        switch (baseState) {
            case BaseState::Base:
                _Base(dt);
                break;
            case BaseState::Climb:
                _Climb();
                break;
            // Swimming (_Swim), flying (_Fly), combat (_Combat) and the ragdoll (_PhysX) plug
            // in here; nothing enters those states yet but a climb that ends with a weapon
            // drawn (Combat). The combat and swimming steps call WallGround, WallRun and, on a
            // climb request, CheckClimb then EnterClimb, as the Base step does; a rag doll
            // starting calls ExitClimb first.
            case BaseState::Swim:
            case BaseState::Fly:
            case BaseState::Combat:
            case BaseState::PhysX:
                break;
        }
    }

    if (!canRagdoll || baseState == BaseState::Swim) return;
    RunningRayAndGrip();
    if (FallFrame()) return;
    LandFrame();
}

void HeroCtrl::InputFrame(float dt) {
    // 1-2. Keys drive an axis while held; the touch stick only when no movement key is held.
    doLShift = Input::KeyHeld(Key::LeftShift);
    if (Input::KeyHeld(Key::A) || Input::KeyHeld(Key::D)) {
        h = Input::Axis("Horizontal");
    } else if (Input::KeyHeld(Key::W) || Input::KeyHeld(Key::S)) {
        v = Input::Axis("Vertical");
    } else {
        h = TouchControls::Axis("Horizontal");
        v = TouchControls::Axis("Vertical");
    }
    // 3. Direction buttons.
    DirectionButtons();
    // 4. Jump (frozen while pushing).
    if (!PushObjectBool) doJumpDown = TouchControls::Pressed("Jump");
    // 5. Attack and kick; a held one lets its finger slide onto the look pad.
    doAtk1Down = TouchControls::Pressed("Attack");
    doAtk1 = TouchControls::Held("Attack");
    if (!doAtk2) TouchPadSwipe(doAtk1, false);
    if (!doAtk1) TouchPadSwipe(doAtk2, true);
    doAtk2Down = TouchControls::Pressed("Kick");
    doAtk2 = TouchControls::Held("Kick");
    // 6. Direction key taps (the double tap).
    doFwd = Input::KeyPressed(Key::W);
    doBack = Input::KeyPressed(Key::S);
    doLeft = Input::KeyPressed(Key::A);
    doRight = Input::KeyPressed(Key::D);
    // 7-8. The weapon buttons (while grounded) and shuriken throws plug in here with combat and
    // the ranged weapons.
    // 9. Action keys.
    doFly = Input::KeyPressed(Key::Z);
    doClimb = TouchControls::Pressed("Climb");
    doSprint = Input::KeyPressed(Key::LeftShift);
    doSneak = Input::KeyPressed(Key::V);
    doDance1 = Input::KeyPressed(Key::H);
    doDance2 = Input::KeyPressed(Key::J);
    doDance3 = Input::KeyPressed(Key::K);
    doPushButton = TouchControls::Pressed("PushButton");
    // 10. The cannon buttons plug in here with the cannon.
    // 11. A held climb button repeats its request.
    halfSec += dt;
    if (halfSec >= kClimbRepeat) {
        doClimb = TouchControls::Held("Climb");
        halfSec = 0;
    }
}

void HeroCtrl::DirectionButtons() {
    struct Button {
        std::string_view name;
        float HeroCtrl::*axis;
        float value;
        std::string_view evade;
    };
    static constexpr Button kButtons[] = {
        {"Up", &HeroCtrl::v, 1.0f, "Evade_F"},
        {"Down", &HeroCtrl::v, -1.0f, "Evade_B"},
        {"Left", &HeroCtrl::h, -1.0f, "Evade_L"},
        {"Right", &HeroCtrl::h, 1.0f, "Evade_R"},
    };
    for (const Button& b : kButtons) {
        if (!TouchControls::Held(b.name)) continue;
        this->*b.axis = balancing ? b.value * 0.5f : b.value;
        if (!balancing && !doWalk && canEvade)
            if (AnimController* anim = a.Get()) anim->SetBool(b.evade, true);
        return;  // the first held button only
    }
}

void HeroCtrl::GroundedRay() {
    const Transform& t = transform();
    const Vec3 up = t.up();
    const float centre = col ? col->center.y : 1.0f;
    const Vec3 origin = t.position() + up * centre;
    grounded = Physics::Raycast(origin, -up, groundHit, groundedDistance, groundLayers);

    // The log's landing: ground again after a while in the air.
    if (grounded && !wasGrounded_ && airborne_ >= kLandingAirTime) happened("landed");
    airborne_ = grounded ? 0.0f : airborne_ + Time::deltaTime();
    wasGrounded_ = grounded;
}

float HeroCtrl::GroundedRayFor(float forward, bool zVody) {
    return forward > kRunInput && !zVody ? kRunningRay : kRay;
}

void HeroCtrl::RunningRayAndGrip() {
    groundedDistance = GroundedRayFor(v, ZVodyBool);
    Rigidbody* body = rb.Get();
    if (v > kRunInput && grounded && body && body->velocity().y < -0.1f)
        body->AddRelativeForce(transform().up() * -kSlopePress);
}

bool HeroCtrl::FallFrame() {
    const AnimController* anim = a.Get();
    const Rigidbody* body = rb.Get();
    if (!anim || !body || !anim->enabled()) return false;
    if (!st.IsTag("Fall") && !st.IsTag("CliffJump")) return false;
    const float vy = body->velocity().y;
    if (vy >= -1.0f) return false;
    TrackFall(-vy, st.normalizedTime, anim->IsInTransition(0));
    return true;
}

void HeroCtrl::TrackFall(float fallSpeed, float normalizedTime, bool inTransition) {
    if (!StartRagdollbool) {
        if (!StartVelocityBool) {
            StartVelocityBool = true;
            LastVelocity = fallSpeed;
            startRagTime = kTrackedRagTime;
        } else {
            nTime2 = fallSpeed - LastVelocity;
        }
        // On a fall's first frame nTime2 still holds the previous fall's gain.
        if (nTime2 > kRagdollSpeedGain) nTime = normalizedTime;
    }
    if (startRagTime < nTime && !inTransition && !StartRagdollbool) {
        StartRagdollbool = true;
        happened("ragdoll landing ahead");
    }
}

void HeroCtrl::LandFrame() {
    // A ragdoll requested by damage (startRagdoll) starts here once the ragdoll exists.
    const AnimController* anim = a.Get();
    if (!anim || !anim->enabled() || !st.IsTag("Land")) return;
    StartVelocityBool = false;
    if (StartRagdollbool) {
        // The landing of a hard fall becomes a ragdoll: StartRagdoll() plugs in here with the
        // ragdoll; until then the decision is logged and the hero lands on its feet.
        Log::Info("HeroCtrl on '{}': the landing after a hard fall is a ragdoll landing",
                  entity().name);
        happened("ragdoll landing");
        StartRagdollbool = false;
    } else {
        nTime = 0;
    }
}

// ---------------------------------------------------------------- every physics step

void HeroCtrl::OnFixedStep() {
    if (!canRotate) return;
    const float axis = TouchControls::Axis("HorizontalFreeLook");
    const float sensitivity = saved::Get(keys::HorizontalFreeLook, kDefaultLookSensitivity);
    const float step = Time::fixedDeltaTime();
    const float turn = axis * mouseRotSpeed * sensitivity * step;
    if (PushObjectBool) {
        if (turn != 0) transform().Rotate(Vec3(0, turn / 3, 0), Space::Self);
    } else if (baseState == BaseState::Swim) {
        mX = axis * sensitivity * step * 20;
    } else if (turn != 0) {
        transform().Rotate(Vec3(0, turn, 0), Space::Self);
    }
    // Cannon aiming plugs in here with the cannon.
}

}  // namespace ridge
