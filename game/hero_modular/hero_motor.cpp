/*
 * Drives the hero's rigid body from input, split between a per-frame pass that picks the mode and
 * a physics pass that applies it. OnUpdate turns the hero and writes moveState, while OnFixedStep
 * casts the ground ray, turns moveState into curSpeed and pushes the body. An evade takes over
 * both passes: StartEvade sets isDoubleTap, which silences key handling and replaces steering
 * until DoSwitch(false) arrives and TapCoolDown picks the next stance. Timed flags such as
 * canJump, isAfterStop and kotoul are cleared or restored by sequences and scheduled calls.
 * OnStart has to run first, since it fetches the references and subscribes the handlers.
 */
#include "game/hero_modular/hero_motor.h"

#include "engine/core/entity.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/touch_controls.h"
#include "engine/physics/physics.h"
#include "engine/ui/graphic.h"
#include "game/flow/guiskript_zaloha.h"
#include "game/flow/saved_keys.h"
#include "game/hero_modular/hero_anim.h"
#include "game/hero_modular/hero_climb.h"
#include "game/hero_modular/hero_physic.h"
#include "game/hero_modular/hero_refs.h"
#include "game/hero_modular/hero_swim.h"

namespace ridge {

namespace {

/// Camera sensitivity a fresh install is seeded with; used while the store has none.
constexpr float kDefaultLookSensitivity = 1.3f;
/// Name of the on-screen sprint toggle and of the look pad's horizontal axis.
constexpr std::string_view kSprintButton = "Sprint";
constexpr std::string_view kLookAxis = "HorizontalFreeLook";

using MainState = HeroAnim::MainState;

}  // namespace

// "enableLuk" and "enableKotoul" are also the strings passed to Schedule and CancelScheduled, so
// renaming either means changing both places.
void HeroMotor::Reflect(TypeInfo<HeroMotor>& t) {
    t.field("canMove", &HeroMotor::canMove)
        .field("canStopFast", &HeroMotor::canStopFast)
        .field("groundLayers", &HeroMotor::groundLayers)
        .field("speed", &HeroMotor::speed)
        .field("sideSpeed", &HeroMotor::sideSpeed)
        .field("walkSpeed", &HeroMotor::walkSpeed)
        .field("sprintSpeed", &HeroMotor::sprintSpeed)
        .field("mouseRotSpeed", &HeroMotor::mouseRotSpeed)
        .field("jumpPower", &HeroMotor::jumpPower)
        .field("groundDrag", &HeroMotor::groundDrag)
        .field("airDrag", &HeroMotor::airDrag)
        .field("groundedOffsetRay", &HeroMotor::groundedOffsetRay)
        .field("tapSpeed", &HeroMotor::tapSpeed)
        .field("moveState", &HeroMotor::moveState)
        .field("kotoul", &HeroMotor::kotoul)
        .field("skok", &HeroMotor::skok)
        .method("DoSetSpeed", &HeroMotor::DoSetSpeed)
        .method("DoSwitch", &HeroMotor::DoSwitch)
        .method("DoReset", &HeroMotor::DoReset)
        .method("DoubleTapMobile", &HeroMotor::DoubleTapMobile)
        .method("utok", &HeroMotor::utok)
        .method("enableLuk", &HeroMotor::enableLuk)
        .method("enableKotoul", &HeroMotor::enableKotoul);
}

// The other methods use these references without null checks, so the hero needs all four sibling
// components and the body, and the scene needs the tagged objects.
void HeroMotor::OnStart() {
    using hero_refs::Expect;
    hClimb = Expect(*this, "hClimb", Get<HeroClimb>(), "no HeroClimb on the hero");
    hAnim = Expect(*this, "hAnim", Get<HeroAnim>(), "no HeroAnim on the hero");
    hPhys = Expect(*this, "hPhys", Get<HeroPhysic>(), "no HeroPhysic on the hero");
    swimm = Expect(*this, "swimm", Get<HeroSwim>(), "no HeroSwim on the hero");
    guisSkriptt =
        Expect(*this, "guisSkriptt", hero_refs::FindTagged<guiskriptZaloha>(world(), "gui"),
               "no guiskriptZaloha on an object tagged \"gui\"");
    rb = Expect(*this, "rb", Get<Rigidbody>(), "no Rigidbody on the hero");
    hero = &transform();
    obrazek = Expect(*this, "obrazek", hero_refs::FindTagged<Image>(world(), "SprintButton"),
                     "no Image on an object tagged \"SprintButton\"");

    // Contacts must not tip the body over; Turn yaws the transform directly instead.
    rb->SetFreezeRotation(true);
    hAnim->doSpeedDel += [this](const float& f) { DoSetSpeed(f); };
    hAnim->doSwitchDel += [this](const bool& b) { DoSwitch(b); };
    hPhys->doPhysDel += [this](const std::string& s) { DoReset(s); };
    hClimb->doClimbDel += [this](const std::string& s) { DoReset(s); };
}

// ---------------------------------------------------------------- every frame

void HeroMotor::OnUpdate() {
    // Read before the canMove test, so the toggle and its icon still respond while movement is
    // switched off. Sprite 1 is the icon for on, sprite 0 for off.
    if (TouchControls::Released(kSprintButton)) {
        SprintEneabled = !SprintEneabled;
        // Switching the toggle off ends the sprint it held.
        if (!SprintEneabled && moveState == MoveState::Sprinting) moveState = MoveState::Normal;
        obrazek->sprite = guisSkriptt->sprity[SprintEneabled ? 1 : 0];
    }
    // Swimming clears canMove, and the return below would otherwise stop the hero from turning in
    // water.
    if (swimm->isSwimming) Turn();
    if (!canMove || isDoubleTap) return;

    if (!Input::KeyHeld(Key::LeftShift)) {
        Turn();
        KeyboardDoubleTap();
    }
    // The keys below cannot leave Balancing; PhysicsStep ends it when the ground is no longer a
    // beam.
    if (moveState == MoveState::Balancing) return;

    const bool shiftDown = Input::KeyPressed(Key::LeftShift);
    // With the toggle on, this branch is taken on every grounded frame outside Sneaking and
    // returns, so X, V, C and Q are not read then.
    if ((shiftDown || SprintEneabled) && moveState != MoveState::Sneaking && grounded) {
        if (SprintEneabled)
            moveState = MoveState::Sprinting;  // the toggle holds the sprint while it is on
        else
            moveState =
                moveState == MoveState::Sprinting ? MoveState::Normal : MoveState::Sprinting;
        return;
    }

    if (Input::KeyPressed(Key::X)) {
        moveState = moveState == MoveState::Walking ? MoveState::Normal : MoveState::Walking;
    } else if (Input::KeyPressed(Key::V)) {
        const bool entering = moveState != MoveState::Sneaking;
        moveState = entering ? MoveState::Sneaking : MoveState::Normal;
        doSneakDel(entering);
    } else if (Input::KeyPressed(Key::C)) {
        // The stance is chosen from mainState before the callback is raised: Combat at this moment
        // means the weapon is being put away, hence Normal.
        moveState =
            hAnim->mainState == MainState::Combat ? MoveState::Normal : MoveState::CombatStance;
        doCombatDel();
    } else if (Input::KeyPressed(Key::Q) && hAnim->mainState != MainState::Combat &&
               !hAnim->isWeaponDraw) {
        // Next weapon kind, wrapping from None back to Unarmed.
        const int next = static_cast<int>(hAnim->weaponState) + 1;
        // The wrap relies on None having the highest value in WeaponState.
        hAnim->weaponState = next > static_cast<int>(HeroAnim::WeaponState::None)
                                 ? HeroAnim::WeaponState::Unarmed
                                 : static_cast<HeroAnim::WeaponState>(next);
        doSwitchWeapDel();
    }
}

void HeroMotor::Turn() {
    const float sensitivity = saved::Get(keys::HorizontalFreeLook, kDefaultLookSensitivity);
    // Scaling by frame time keeps the turn rate independent of frame rate: an axis value of 100
    // with factor 1.0, sensitivity 1.3 and a 0.02 s frame gives 2.6 degrees.
    const float degrees =
        TouchControls::Axis(kLookAxis) * mouseRotSpeed * sensitivity * Time::deltaTime();
    if (degrees != 0.0f) hero->Rotate(Vec3(0, degrees, 0), Space::Self);
}

void HeroMotor::KeyboardDoubleTap() {
    if (!Input::KeyPressed(Key::W) && !Input::KeyPressed(Key::S) && !Input::KeyPressed(Key::A) &&
        !Input::KeyPressed(Key::D))
        return;
    hAnim->actionState = HeroAnim::ActionState::None;
    if (hAnim->utok2) return;

    const float now = static_cast<float>(Time::time());
    // The two presses need not be the same key: W and then D within tapSpeed also counts. The axes
    // at the second press choose the direction, with vertical taking priority over horizontal.
    if (now - lastTapTime < tapSpeed) {
        const float v = Input::Axis("Vertical");
        const float h = Input::Axis("Horizontal");
        if (v < 0) {
            evadeDir = -hero->forward();
            lastKey = "S";
        } else if (v > 0) {
            evadeDir = hero->forward();
            lastKey = "W";
        } else if (h < 0) {
            evadeDir = -hero->right();
            lastKey = "A";
        } else if (h > 0) {
            evadeDir = hero->right();
            lastKey = "D";
        }
        StartEvade();
    }
    lastTapTime = now;
}

// Called from outside OnUpdate, so it makes its own checks for climbing and a running roll lock.
// lastTapTime is shared with the keyboard path.
void HeroMotor::DoubleTapMobile(std::string promena) {
    if (hAnim->mainState == MainState::Climbing) return;
    hAnim->actionState = HeroAnim::ActionState::None;
    if (hAnim->utok2 || kotoul) return;

    const float now = static_cast<float>(Time::time());
    const float gap = now - lastTapTime;
    // A tap that comes too soon is rejected but still restarts the window: taps at 1.0, 1.1 and
    // 1.3 s have gaps of 0.1 and 0.2, so only the third starts an evade.
    if (gap < tapSpeed && gap > kMobileTapMinGap) {
        drawBow = true;
        // Cancelling first makes the 2 s count from the latest double tap; an older pending call
        // would clear drawBow early.
        CancelScheduled("enableLuk");
        Schedule("enableLuk", 2.0);
        if (promena == "dozadu") {
            evadeDir = -hero->forward();
            lastKey = "S";
        } else if (promena == "dopredu") {
            evadeDir = hero->forward();
            lastKey = "W";
        } else if (promena == "doprava") {
            evadeDir = hero->right();
            lastKey = "D";
        } else if (promena == "doleva") {
            evadeDir = -hero->right();
            lastKey = "A";
        }
        StartEvade();
    }
    lastTapTime = now;
}

void HeroMotor::StartEvade() {
    if (!doEvadeDel.empty()) {
        doEvadeDel(lastKey);
        kotoul = true;
        CancelScheduled("enableKotoul");
        Schedule("enableKotoul", 1.3);
    }
    isDoubleTap = true;
    moveState = MoveState::Evade;
    isAfterTap = false;
}

// ---------------------------------------------------------------- every physics step

void HeroMotor::OnFixedStep() {
    PhysicsStep();
    // Cleared after the step, so a speed from DoSetSpeed lasts for one physics step, or for as
    // long as Fire1 is held.
    if (!Input::ButtonHeld("Fire1")) getsSpeed = false;
}

void HeroMotor::PhysicsStep() {
    const Vec3 up = hero->up();
    // With the default offset of -0.1 the ray starts 0.1 above the hero's position and, being 0.5
    // long, finds ground down to 0.4 below it.
    const Vec3 origin = hero->position() - up * groundedOffsetRay;
    RaycastHit hit;
    grounded = InstallPhysics(world()).Raycast(origin, -up, hit, groundedDistance, groundLayers);
    if (grounded) {
        groundNormal = hit.normal;
        const Collider* ground = hit.collider.Get();
        groundLayer = ground ? ground->entity().layer() : -1;
    } else {
        groundLayer = -1;
    }

    // No steering, jumping or beam check happens in the air, so a hero who hops off a beam stays
    // in Balancing until the next landing.
    if (!grounded || !canMove) {
        // In water the drag is HeroSwim's.
        if (!swimm->isSwimming) rb->drag = airDrag;
        return;
    }

    if (isDoubleTap) {
        rb->AddForce(math::Normalized(evadeDir) * kEvadeSpeed, ForceMode::VelocityChange);
    } else {
        const float v = guisSkriptt->InputGetAxis("Vertical");
        const float h = guisSkriptt->InputGetAxis("Horizontal");
        const Vec3 forward = hero->forward();
        // Down a steep slope the push is pressed into the ground.
        const Vec3 f = math::Angle(forward, groundNormal) < kSlopeAngle ? forward - up : forward;
        const Vec3 move = f * v + hero->right() * h;

        // A supplied speed bypasses this whole block, so jumps are ignored while it is in force.
        if (!getsSpeed) {
            if (Input::ButtonHeld("Jump") && canJump) Jump();
            // A jump through skok skips the switch, leaving curSpeed at its previous value.
            if (skok && canJump) {
                Jump();
            } else {
                switch (moveState) {
                    case MoveState::Walking:
                    case MoveState::Sneaking:
                        curSpeed = walkSpeed;
                        break;
                    case MoveState::Sprinting:
                        curSpeed = sprintSpeed;
                        break;
                    default:
                        curSpeed = speed;
                        break;
                }
            }
            // Backing up is at walking pace even in Sprinting. In Normal any sideways input
            // selects sideSpeed, diagonals included.
            if (v < 0)
                curSpeed = walkSpeed;
            else if (h != 0 && moveState == MoveState::Normal)
                curSpeed = sideSpeed;
        }

        if (glm::length(move) > inputThreshold) {
            // Normalizing drops the input's strength: past the threshold, a light push on the
            // stick moves the hero as fast as a full one.
            rb->AddForce(math::Normalized(move) * curSpeed, ForceMode::VelocityChange);
            // Reached while some input still registers after W is let go. Clearing isAfterStop
            // holds off the dead stop below, so drag slows the hero for 0.7 s.
            if (Input::KeyReleased(Key::W) && canStopFast) {
                isAfterStop = false;
                StartSequence(StopCoolDown());
            }
        } else if (!Input::ButtonHeld("Jump") && isAfterTap && isAfterStop) {
            // No input: stop dead instead of sliding.
            rb->SetVelocity(Vec3(0, rb->velocity().y, 0));
        }

        // Callbacks are raised only on a change. Layer 9 is also HeroClimb::kClimbLayer, so
        // standing on climbable geometry counts as a beam too.
        const bool onBeam = groundLayer == kBalanceLayer;
        if (moveState == MoveState::Balancing && !onBeam) {
            doBalanceDel(false);
            moveState = MoveState::Normal;
        }
        if (moveState != MoveState::Balancing && onBeam) {
            doBalanceDel(true);
            moveState = MoveState::Balancing;
        }
    }
    rb->drag = groundDrag;
}

void HeroMotor::Jump() {
    // The second term adds 0.4 m/s (1 / 2.5) along the current motion, whatever its speed.
    rb->AddForce(hero->up() * jumpPower + math::Normalized(rb->velocity()) / 2.5f,
                 ForceMode::VelocityChange);
    doJumpDel();
    StartSequence(JumpCoolDown());
}

// ---------------------------------------------------------------- from HeroAnim and the others

void HeroMotor::DoSetSpeed(float f) {
    curSpeed = f;
    getsSpeed = true;
}

// moveState stays at Evade until TapCoolDown replaces it.
void HeroMotor::DoSwitch(bool b) {
    isDoubleTap = b;
    isAfterTap = false;
    StartSequence(TapCoolDown());
}

void HeroMotor::DoReset(std::string s) {
    if (s == "End" || s == "None" || s == "Edge" || s == "Ledge") moveState = MoveState::Normal;
}

void HeroMotor::utok() {
    // Unlike the C key, this does not raise doCombatDel.
    moveState = hAnim->mainState == MainState::Combat ? MoveState::Normal : MoveState::CombatStance;
}

void HeroMotor::enableLuk() { drawBow = false; }
void HeroMotor::enableKotoul() { kotoul = false; }

// ---------------------------------------------------------------- timed sequences

Task HeroMotor::JumpCoolDown() {
    // The gate stays open for 0.7 s after a jump, is shut until 1.4 s and then reopens. Each jump
    // starts its own sequence.
    canJump = true;
    co_await Seconds(0.7);
    canJump = false;
    co_await Seconds(0.7);
    canJump = true;
}

Task HeroMotor::StopCoolDown() {
    co_await Seconds(0.7);
    isAfterStop = true;
}

Task HeroMotor::TapCoolDown() {
    co_await Seconds(0.2);
    // Back to the stance the animation returned to: a roll out of a sneak goes on sneaking.
    switch (hAnim->mainState) {
        // mainState is read after the wait, so it reflects where the animation ended up rather
        // than the roll.
        case MainState::Combat:
            moveState = MoveState::CombatStance;
            break;
        case MainState::Sneak:
            moveState = MoveState::Sneaking;
            break;
        default:
            moveState = MoveState::Normal;
            break;
    }
    // From here on, missing input stops the hero dead again; until now the roll's momentum could
    // carry on.
    isAfterTap = true;
}

}  // namespace ridge
