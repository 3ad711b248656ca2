// HeroAnim: the per-frame clip choice by main state, the locomotion stances and the evade rolls.
#include "engine/anim/clip_player.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "game/hero_modular/hero_anim.h"
#include "game/hero_modular/hero_motor.h"

#include <cmath>

namespace ridge {

// clang-format off
const HeroAnim::Locomotion HeroAnim::kUnarmed{
    .stop = "stop", .stopFade = 0.3f, .swordStopFlag = false, .idle = "idle",
    .turnL = "turn_L", .turnR = "turn_R", .walk = "walk", .jog = "jogging", .s = 1.05f};
// All armed stances set swordStopFlag and so share stopMotionSword, while the unarmed stance uses
// stopMotion. Fields left out of a table take the defaults of Locomotion.
const HeroAnim::Locomotion HeroAnim::kSword{
    .stop = "sword_stop", .stopFade = 0.3f, .swordStopFlag = true, .idle = "sword_idle",
    .turnL = "sword_turn_L", .turnR = "sword_turn_R", .walk = "sword_walk",
    .jog = "sword_jogging"};
// The bow borrows the unarmed "stop" clip but keeps its progress in the armed flag.
const HeroAnim::Locomotion HeroAnim::kBow{
    .stop = "stop", .stopFade = 0.3f, .swordStopFlag = true, .idle = "bow_idle",
    .turnL = "bow_turn_L", .turnR = "bow_turn_R", .walk = "bow_walk", .jog = "bow_jogging"};
// With idleOnlyIfIdle set, RunLocomotion requests the idle only when that clip is not already
// playing.
const HeroAnim::Locomotion HeroAnim::kRifle{
    .stop = "stop", .stopFade = 0.3f, .swordStopFlag = true, .idle = "rifle_idle2",
    .idleOnlyIfIdle = true, .turnL = "rifle_turn_L", .turnR = "rifle_turn_R",
    .walk = "rifle_walk", .jog = "rifle_jogging"};
const HeroAnim::Locomotion HeroAnim::kPistol{
    .stop = "stop", .stopFade = 0.3f, .swordStopFlag = true, .idle = "pistol_idle1",
    .idleOnlyIfIdle = true, .turnL = "pistol_turn_L", .turnR = "pistol_turn_R",
    .walk = "pistol_walk", .jog = "pistol_jogging"};
// Empty stop and jog names switch those parts of RunLocomotion off, so sneaking stays on its walk
// clip at any speed. As gated is false, its movement clips also run during actions and evades.
const HeroAnim::Locomotion HeroAnim::kSneak{
    .stop = {}, .idle = "sneak_idle", .idleFade = 0.3f, .turnL = "sneak_turn_L",
    .turnR = "sneak_turn_R", .turnFade = 0.4f, .walk = "sneak", .walkFade = 0.3f, .jog = {},
    .gated = false};
// The stance reverses its clips beyond 91 degrees whatever the input says, and its jog keeps
// normal playback even at sprint speed.
const HeroAnim::Locomotion HeroAnim::kBalance{
    .stop = {}, .idle = "balance_idle", .idleFade = 0.2f, .turnL = "balance_turn_L",
    .turnR = "balance_turn_R", .turnFade = 0.4f, .walk = "balance_walk", .walkFade = 0.6f,
    .jog = "balance_jogging", .jogFade = 0.3f, .sprintSpeedUp = false,
    .alwaysBackward91 = true};
// clang-format on

void HeroAnim::Dispatch() {
    // Exactly one case chooses the clips for the frame. Several cases can also change state:
    // swimming and evading may call ResetEvade, which writes mainState.
    switch (mainState) {
        case MainState::Normal:
            RunLocomotion(kUnarmed);
            break;
        case MainState::Jumping:
            JumpClip();
            break;
        case MainState::Falling:
            a->CrossFade(sipkaaa ? "cliff_jump" : "fall", 0.4f);
            break;
        case MainState::Landing: {
            const ClipState* s = a->State(impactM);
            // Evaluated before the cross-fade below, so it describes the clip as it stood on
            // entry. For a clip one second long the roll counts until 0.9 s.
            impactRoll = a->IsPlaying("roll_impact") && s && s->time < s->length() - 0.1f;
            a->CrossFade(impactM);
            break;
        }
        case MainState::Climbing:
            ClimbClips();
            break;
        case MainState::Swimming:
            a->CrossFade("swim_forwards", 0.5f);
            // EvadeClips does not run in this state, so an evade cut short by water is closed
            // here. ResetEvade clears evadeState, which keeps this from repeating on the next
            // frame.
            if (evadeState != EvadeState::None) ResetEvade();
            break;
        case MainState::Balance:
            RunLocomotion(kBalance);
            break;
        case MainState::Physic:
            // Any other value of standUpM requests no clip, leaving the current pose alone.
            if (standUpM == "Front")
                a->CrossFade("stand_up", 0.2f);
            else if (standUpM == "Back")
                a->CrossFade("stand_up_back", 0.2f);
            break;
        case MainState::Sneak:
            RunLocomotion(kSneak);
            break;
        case MainState::Evade:
            EvadeClips();
            break;
        case MainState::Combat:
            switch (weaponState) {
                case WeaponState::Unarmed:
                    RunLocomotion(kUnarmed);
                    break;
                case WeaponState::Sword:
                    RunLocomotion(kSword);
                    break;
                case WeaponState::Bow:
                    RunLocomotion(kBow);
                    break;
                case WeaponState::Rifle:
                    RunLocomotion(kRifle);
                    break;
                case WeaponState::Pistol:
                    RunLocomotion(kPistol);
                    break;
                case WeaponState::None:
                    break;
            }
            break;
    }
}

// One routine serves all stances; the table decides clips and exceptions. A pending stop clip
// comes first, then idle or turning below walkSpeed, then walk and jog. StanceActions runs at the
// end in every case, even when an action or evade blocks the movement clips.
void HeroAnim::RunLocomotion(const Locomotion& l) {
    const Vec3 v = XZVelo();
    const float speedV = glm::length(v);
    const bool free = actionState == ActionState::None && evadeState == EvadeState::None;
    if (free || !l.gated) {
        bool stopping = false;
        if (!l.stop.empty()) {
            // A reference, so the writes below land in the member that belongs to this stance and
            // survive to the next frame.
            bool& flag = l.swordStopFlag ? stopMotionSword : stopMotion;
            if (Input::KeyReleased(Key::W)) {
                // Only a release above this speed arms the stop clip. If runSpeed were 6 and the
                // modifier 0.5, letting go at 4 would arm it and at 2 would not. The clip itself
                // starts on a later frame, through the branch below.
                flag = speedV > runSpeed * stopMotionModifier;
                stopping = true;
            } else if (flag && Input::Axis("Horizontal") == 0) {
                a->CrossFade(l.stop, l.stopFade);
                if (ClipState* s = a->State(l.stop)) {
                    // The flag stays up until the last hundredth of a second, so the stop clip
                    // holds off idle and walk until it is nearly over.
                    flag = s->time < s->length() - 0.01f;
                    // W held again: the stop ends almost at once.
                    s->speed = Input::KeyHeld(Key::W) ? 100.0f : 1.0f;
                } else {
                    // Without the clip its end could never be seen, and a raised flag would block
                    // the idle and walk clips, so it is dropped at once.
                    flag = false;
                }
                stopping = true;
            }
        }
        if (!stopping) {
            const Vec3 forward = hero->forward();
            if (speedV < walkSpeed) {
                // lastRootForward trails the real facing, and a gap of up to one degree counts as
                // standing still.
                if (math::Angle(lastRootForward, forward) <= 1.0f) {
                    if (!l.idleOnlyIfIdle || !a->IsPlaying(l.idle))
                        a->CrossFade(l.idle, l.idleFade);
                } else {
                    const float mouseX = Input::Axis("Mouse X");
                    if (mouseX < 0)
                        a->CrossFade(l.turnL, l.turnFade);
                    else if (mouseX > 0)
                        a->CrossFade(l.turnR, l.turnFade);
                    // The stored direction closes part of the gap each frame, so the turn clip
                    // goes on until the remainder is within one degree and idle takes over.
                    lastRootForward =
                        math::Slerp(lastRootForward, forward, Time::deltaTime() * shuffleSpeed);
                }
            } else {
                // Backing up plays the walk and jog clips backwards.
                const float threshold =
                    l.alwaysBackward91 || Input::Axis("Vertical") < 0 ? 91.0f : 140.0f;
                // Travel is compared with facing. At 120 degrees, an unarmed hero with the back
                // key held passes the 91 limit and plays at -1.05; without that key the limit is
                // 140 and the clip runs forwards at 1.05.
                const float playback = math::Angle(v, forward) > threshold ? -l.s : l.s;
                ClipState* walk = a->State(l.walk);
                ClipState* jog = l.jog.empty() ? nullptr : a->State(l.jog);
                // Both clips get the same speed and direction before any blending, so the walk and
                // jog do not run against each other during the fade.
                if (walk) walk->speed = playback;
                if (jog) jog->speed = playback;
                a->CrossFade(l.walk, l.walkFade);
                if (!l.jog.empty() && speedV >= runSpeed) {
                    a->CrossFade(l.jog, l.jogFade);
                    // Comes after the common speed has been set. As that is set anew on each
                    // moving frame, the faster playback ends by itself once the hero slows down.
                    if (l.sprintSpeedUp && speedV >= sprintSpeed && jog) jog->speed = 1.5f;
                }
                // While moving, the stored direction follows at once, so coming to rest starts
                // from idle and not from a turn left over from the run.
                lastRootForward = forward;
            }
        }
    }
    // The weapon side runs the stance's action keys and clips.
    StanceActions(l);
}

void HeroAnim::JumpClip() {
    // Shift pressed at any time during the jump switches to "jump2", and releasing it does not
    // switch back, because this method only ever raises the flag.
    if (Input::KeyHeld(Key::LeftShift)) inSprintJump = true;
    const std::string_view clip = inSprintJump ? "jump2" : "jump";
    if (!a->IsPlaying(clip)) a->CrossFade(clip, 0.2f);
}

void HeroAnim::EvadeClips() {
    // A roll this evade chose that stopped playing has run out: a long frame can carry a
    // once-only clip past its end, where it stops and rewinds before its end could be seen.
    if (evadeClipSeen_ && !a->IsPlaying(aC)) {
        // Leaving now matters: choosing a clip below would start the finished roll again.
        ResetEvade();
        return;
    }
    bool chosen = false;
    // Besides starting the clip, this records it in aC, which both end checks test, and marks that
    // a roll was requested this frame.
    const auto roll = [&](std::string_view clip, float fade) {
        a->CrossFade(clip, fade);
        aC = std::string(clip);
        chosen = true;
    };
    switch (evadeState) {
        case EvadeState::Forward:
            // In the air "cliff_jump" is shown without becoming aC, so it is not taken for the
            // roll; the roll itself begins on the first grounded frame.
            if (hMotor->Grounded())
                roll("roll", 0.2f);
            else if (!a->IsPlaying("roll"))
                a->CrossFade("cliff_jump", 0.4f);
            break;
        case EvadeState::Backward:
            roll("roll_back", 0.1f);
            break;
        case EvadeState::Left:
            roll("roll_side_L", 0.2f);
            break;
        case EvadeState::Right:
            roll("roll_side_R", 0.1f);
            break;
        case EvadeState::None:
            break;
    }
    if (ClipEnded(aC, 0.1f)) {
        ResetEvade();
        return;
    }
    // Set only once the clip is really playing. A roll that failed to start would otherwise look
    // like one that had run out on the next frame.
    if (chosen) evadeClipSeen_ = a->IsPlaying(aC);
}

// Every way out of an evade passes through here. The earlier state is restored, except that
// jumping, falling and balancing are replaced by GroundState(), as they may no longer hold after
// the roll.
void HeroAnim::ResetEvade() {
    doSwitchDel(false);
    MainState back = lastMainState;
    if (back == MainState::Jumping || back == MainState::Falling || back == MainState::Balance)
        back = GroundState();
    mainState = back;
    // This is a small step towards zero, not a reset: at 60 frames per second 30 degrees becomes
    // about 29.5, which avoids a visible snap of the root bone.
    currRot = math::Lerp(currRot, 0.0f, Time::deltaTime());
    targetAngle = 0;
    leanRot = 0;
    Schedule("kotoulKonec", 0.5);
    evadeState = EvadeState::None;
    // aC keeps the old clip name, so a flag left set would make the next evade end on its first
    // frame.
    evadeClipSeen_ = false;
}

}  // namespace ridge
