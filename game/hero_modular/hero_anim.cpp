// HeroAnim: creation and start, the callback handlers, the physics-step transitions, the speed
// hint and the fall timer. The per-frame clip choice is in hero_anim_motion.cpp, the bone work
// after animation in hero_anim_late.cpp.
#include "game/hero_modular/hero_anim.h"

#include "engine/anim/clip_player.h"
#include "engine/core/entity.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "game/flow/guiskript_zaloha.h"
#include "game/hero_modular/hero_climb.h"
#include "game/hero_modular/hero_motor.h"
#include "game/hero_modular/hero_physic.h"
#include "game/hero_modular/hero_refs.h"
#include "game/hero_modular/hero_swim.h"

#include <span>

namespace ridge {

namespace {

// Clip settings applied once at creation.
constexpr std::string_view kFastTurns[] = {"sneak_turn_L", "sneak_turn_R", "sword_turn_L",
                                           "sword_turn_R", "turn_L",       "turn_R"};
constexpr std::string_view kLooping[] = {"balance_idle",   "balance_jogging",
                                         "balance_turn_L", "balance_turn_R",
                                         "balance_walk",   "climb_corner",
                                         "climb_edge",     "climb_edgeShort",
                                         "climb_hang",     "climb_hangL",
                                         "climb_hangR",    "climb_hangShort",
                                         "climb_idle",     "climb_wallclimb",
                                         "climb_walljump", "fall",
                                         "idle",           "jogging",
                                         "walk",           "run2",
                                         "shuffle",        "sneak",
                                         "sneak_idle",     "sneak_turn_L",
                                         "sneak_turn_R",   "swim",
                                         "swim_backwards", "swim_forwards",
                                         "swim_left",      "swim_right",
                                         "sword_idle",     "sword_jogging",
                                         "sword_turn",     "sword_turn_L",
                                         "sword_turn_R",   "sword_walk",
                                         "turn",           "turn_L",
                                         "turn_R"};
// The landing clips "land" and "roll_impact" belong here: DoPhysx puts their names in impactM, and
// the Landing step of OnFixedStep then watches their time through ClipEnded.
constexpr std::string_view kHoldLastFrame[] = {
    "cliff_jump",     "climb_catch",     "climb_ledge",
    "climb_ledge2",   "climb_ledge3",    "climb_lift",
    "climb_overhang", "climb_overhang2", "climb_overhang3",
    "climb_short",    "climb_short2",    "climb_short3",
    "jump",           "jump2",           "land",
    "roll_impact",    "roll_side_L",     "roll_side_R",
    "stop",           "sword_draw",      "sword_holster",
    "sword_slash1",   "sword_slash2",    "sword_slash2.5",
    "sword_slash3",   "sword_slash4",    "sword_slash5",
    "sword_stop",     "unarmed_kick1",   "unarmed_kick2",
    "unarmed_punch1", "unarmed_punch2",  "throw_shuriken"};
constexpr std::string_view kPlayOnce[] = {
    "climb_1",        "climb_2",        "climb_3",        "climb_preOh",     "climb_prepare",
    "climb_prepare2", "climb_prepare3", "climb_preShort", "climb_preShort2", "climb_preShort3",
    "roll",           "roll_back",      "stand_up",       "stand_up_back"};

// Pairs a word sent through HeroClimb's doClimbDel with the climb state it selects.
struct ClimbWord {
    std::string_view word;
    HeroAnim::ClimbState state;
};
// Words are compared whole and with their case. DoClimb stops at the first match, so each word
// should stand here once.
constexpr ClimbWord kClimbWords[] = {
    {"None", HeroAnim::ClimbState::None},         {"WallClimb", HeroAnim::ClimbState::WallClimb},
    {"WallJump", HeroAnim::ClimbState::WallJump}, {"PreOh", HeroAnim::ClimbState::PreOh},
    {"Overhang", HeroAnim::ClimbState::Overhang}, {"Prepare", HeroAnim::ClimbState::Prepare},
    {"PreShort", HeroAnim::ClimbState::PreShort}, {"Ledge", HeroAnim::ClimbState::Ledge},
    {"Catch", HeroAnim::ClimbState::Catch},       {"Corner", HeroAnim::ClimbState::Corner},
    {"HangL", HeroAnim::ClimbState::HangL},       {"HangR", HeroAnim::ClimbState::HangR},
    {"Climb", HeroAnim::ClimbState::Climb},       {"Short", HeroAnim::ClimbState::Short},
    {"Edge", HeroAnim::ClimbState::Edge},         {"Top", HeroAnim::ClimbState::Top},
};

// An empty reference counts as hidden, so a weapon slot left unassigned never makes the hero
// armed.
bool Shown(const Ref<Entity>& e) {
    const Entity* p = e.Get();
    return p && p->activeSelf();
}

}  // namespace

// The strings are the names under which fields and methods are registered. "Fall" and
// "kotoulKonec" are also written as strings where they are scheduled or cancelled, so a rename has
// to cover those places too.
void HeroAnim::Reflect(TypeInfo<HeroAnim>& t) {
    t.field("useMotions", &HeroAnim::useMotions)
        .field("walkSpeed", &HeroAnim::walkSpeed)
        .field("runSpeed", &HeroAnim::runSpeed)
        .field("sprintSpeed", &HeroAnim::sprintSpeed)
        .field("rotateSpeed", &HeroAnim::rotateSpeed)
        .field("shuffleSpeed", &HeroAnim::shuffleSpeed)
        .field("stopMotionModifier", &HeroAnim::stopMotionModifier)
        .field("useProceduralMotions", &HeroAnim::useProceduralMotions)
        .field("rootBone", &HeroAnim::rootBone)
        .field("spine", &HeroAnim::spine)
        .field("spine2", &HeroAnim::spine2)
        .field("head", &HeroAnim::head)
        .field("sword_Hand", &HeroAnim::sword_Hand)
        .field("bow_Hand", &HeroAnim::bow_Hand)
        .field("rifle_Hand", &HeroAnim::rifle_Hand)
        .field("pistol_Hand", &HeroAnim::pistol_Hand)
        .field("mainState", &HeroAnim::mainState)
        .field("weaponState", &HeroAnim::weaponState)
        .field("actionState", &HeroAnim::actionState)
        .field("evadeState", &HeroAnim::evadeState)
        .field("climbState", &HeroAnim::climbState)
        .method("DoJump", &HeroAnim::DoJump)
        .method("DoBalance", &HeroAnim::DoBalance)
        .method("DoClimb", &HeroAnim::DoClimb)
        .method("DoSwim", &HeroAnim::DoSwim)
        .method("DoCombat", &HeroAnim::DoCombat)
        .method("DoSwitchWeapons", &HeroAnim::DoSwitchWeapons)
        .method("DoEvade", &HeroAnim::DoEvade)
        .method("DoSneak", &HeroAnim::DoSneak)
        .method("DoPhysx", &HeroAnim::DoPhysx)
        .method("DoLand", &HeroAnim::DoLand)
        .method("Fall", &HeroAnim::Fall)
        .method("kotoulKonec", &HeroAnim::kotoulKonec);
    // The combat and health parts of the class add their own entries to the same type info.
    ReflectCombat(t);
    ReflectHealth(t);
}

// ---------------------------------------------------------------- creation and start

void HeroAnim::OnCreate() {
    hero = &transform();
    lastRootForward = hero->forward();
    a = hero_refs::Expect(*this, "a", Get<ClipPlayer>(), "no ClipPlayer on the hero");
    ClipPlayer* player = a.Get();
    // Set before the early return, so a clip name is present even on a hero without a ClipPlayer,
    // or with one that has no default clip.
    aC = player && !player->defaultClip.empty() ? player->defaultClip : std::string("idle");
    if (!player) return;
    // At speed 1.1 a turn clip of 1.1 s is over in 1 s. Clips the player does not have are
    // skipped, here and in setWrap.
    for (std::string_view name : kFastTurns)
        if (ClipState* s = player->State(name)) s->speed = 1.1f;
    const auto setWrap = [player](std::span<const std::string_view> names, WrapMode mode) {
        for (std::string_view name : names)
            if (ClipState* s = player->State(name)) s->wrapMode = mode;
    };
    // The lists are applied in this order, so a name added to two of them would end up with the
    // mode of the later one.
    setWrap(kLooping, WrapMode::Loop);
    setWrap(kHoldLastFrame, WrapMode::ClampForever);
    setWrap(kPlayOnce, WrapMode::Once);
}

// Finds the hero's other components and connects their events to the Do handlers. The lookups come
// first because the subscriptions go through the references they fill.
void HeroAnim::OnStart() {
    using hero_refs::Expect;
    hMotor = Expect(*this, "hMotor", Get<HeroMotor>(), "no HeroMotor on the hero");
    hClimb = Expect(*this, "hClimb", Get<HeroClimb>(), "no HeroClimb on the hero");
    hPhys = Expect(*this, "hPhys", Get<HeroPhysic>(), "no HeroPhysic on the hero");
    hSwim = Expect(*this, "hSwim", Get<HeroSwim>(), "no HeroSwim on the hero");
    guisSkriptt =
        Expect(*this, "guisSkriptt", hero_refs::FindTagged<guiskriptZaloha>(world(), "gui"),
               "no guiskriptZaloha on an object tagged \"gui\"");
    Kamera = Expect(*this, "Kamera", Camera::Main(world()),
                    "no enabled Camera on an object tagged \"MainCamera\"");

    // From here on the motor, climbing, swimming and physics components drive the state machine
    // from outside. The handlers mostly just set state, which OnFixedStep and the frame update
    // then act on.
    hMotor->doJumpDel += [this] { DoJump(); };
    hMotor->doBalanceDel += [this](const bool& b) { DoBalance(b); };
    hMotor->doCombatDel += [this] { DoCombat(); };
    hMotor->doSwitchWeapDel += [this] { DoSwitchWeapons(); };
    hMotor->doEvadeDel += [this](const std::string& s) { DoEvade(s); };
    hMotor->doSneakDel += [this](const bool& b) { DoSneak(b); };
    hClimb->doClimbDel += [this](const std::string& s) { DoClimb(s); };
    hSwim->doSwimDel += [this] { DoSwim(); };
    hPhys->doPhysDel += [this](const std::string& s) { DoPhysx(s); };

    // The hero starts holstered, with nothing in the hand, the models on the back.
    SetUpWeapons();
    DoSwitchWeapons();
    actionState = ActionState::None;
    evadeState = EvadeState::None;
    climbState = ClimbState::None;
    DoCombat();
    // Set after the two weapon calls so that, whatever state those leave behind, the hero starts
    // in Normal with no weapon and no action.
    mainState = MainState::Normal;
    weaponState = WeaponState::None;
    actionState = ActionState::None;
    StartHealth();
}

// ---------------------------------------------------------------- callback handlers

void HeroAnim::DoJump() {
    // The hero may still touch the ground in the first physics step after take-off. With canLand
    // lowered, OnFixedStep does not take that contact for a landing.
    canLand = false;
    mainState = MainState::Jumping;
    const ClipState* jump = a->State("jump");
    // The jump turns into a fall when its clip has run out, after 0.8 s for a clip of that length,
    // or with no delay if the clip is missing. Fall checks the situation again when it runs, so a
    // hero who has landed by then is left alone.
    Schedule("Fall", jump ? jump->length() : 0.0);
}

// Stepping off the beam restores no remembered state: GroundState chooses, as it does after a
// landing and at the end of Physic.
void HeroAnim::DoBalance(bool b) { mainState = b ? MainState::Balance : GroundState(); }

// Sets the climb state from a word. "None" clears only climbState and leaves mainState at
// Climbing; the next physics step then moves on, to GroundState on the ground or to Falling in the
// air. Any other word puts the hero in Climbing, and one that is not in the table leaves
// climbState as it was.
void HeroAnim::DoClimb(std::string s) {
    for (const ClimbWord& w : kClimbWords) {
        if (w.word != s) continue;
        climbState = w.state;
        // isShort outlives the word that set it: after "Short", an "Edge" or "HangL" leaves it
        // true until "None", "Overhang" or "Climb" clears it.
        if (s == "None" || s == "Overhang" || s == "Climb") isShort = false;
        if (s == "Short") isShort = true;
        if (s == "Edge") climbMotion = false;
        break;
    }
    if (s != "None") mainState = MainState::Climbing;
}

// Ignored while the hero stands on the ground. OnFixedStep keeps the same rule from the other side
// and ends Swimming on a grounded step, so wading does not flip between the two states.
void HeroAnim::DoSwim() {
    if (!hMotor->Grounded()) mainState = MainState::Swimming;
}

// DoCombat and DoSwitchWeapons are the weapon side's (hero_anim_combat.cpp).

void HeroAnim::DoEvade(std::string s) {
    // The letters W, S, A and D give the direction. Another word starts an evade only if a
    // direction is already set, and then uses that one.
    if (s == "W")
        evadeState = EvadeState::Forward;
    else if (s == "S")
        evadeState = EvadeState::Backward;
    else if (s == "A")
        evadeState = EvadeState::Left;
    else if (s == "D")
        evadeState = EvadeState::Right;
    else if (evadeState == EvadeState::None)
        return;
    // Must be saved before the next line overwrites mainState.
    lastMainState = mainState;
    mainState = MainState::Evade;
    // Lowered for each evade, so that nothing noted during the previous one counts for this one.
    evadeClipSeen_ = false;
}

void HeroAnim::DoSneak(bool b) {
    if (b) {
        // Only Normal and Combat are worth returning to. A second call with true finds mainState
        // at Sneak and so keeps the remembered state instead of replacing it with Sneak.
        if (mainState == MainState::Combat || mainState == MainState::Normal)
            lastMainStateSneak = mainState;
        mainState = MainState::Sneak;
    } else if (lastMainStateSneak == MainState::Combat || lastMainStateSneak == MainState::Normal) {
        mainState = lastMainStateSneak;
    }
}

// "Start" and "End" bracket the phase in Physic, a state that Fall never overrides. The remaining
// words leave mainState alone and only record what is needed later: the side to stand up from,
// kept as sent, or the impact clip, translated to its clip name. Unknown words are ignored.
void HeroAnim::DoPhysx(std::string s) {
    if (s == "Start") {
        // A running evade is reset first, so that Physic stands as the final state whatever
        // ResetEvade leaves in mainState.
        if (evadeState != EvadeState::None || mainState == MainState::Evade) ResetEvade();
        mainState = MainState::Physic;
    } else if (s == "End") {
        mainState = GroundState();
    } else if (s == "Front" || s == "Back") {
        standUpM = s;
    } else if (s == "Roll_Impact") {
        impactM = "roll_impact";
    } else if (s == "Land") {
        impactM = "land";
    }
}

// Makes the same change as OnFixedStep on touching the ground, for callers that announce the
// landing themselves.
void HeroAnim::DoLand() {
    canLand = false;
    mainState = MainState::Landing;
}

// Called both by the timer set in DoJump and by airborne physics steps outside a jump, so it has
// to refuse by itself. Ground contact, a climb in progress and swimming rule a fall out, and
// Physic and Evade keep their state even in the air.
void HeroAnim::Fall() {
    if (hMotor->Grounded() || climbState != ClimbState::None || hSwim->isSwimming) return;
    if (mainState == MainState::Physic || mainState == MainState::Evade) return;
    mainState = MainState::Falling;
}

void HeroAnim::kotoulKonec() {
    // Drops a call that is still pending, so that ending early does not reset the flag and the
    // angle a second time later on.
    CancelScheduled("kotoulKonec");
    kotoul = false;
    targetAngle = 0;
}

// Judged by the models active in the hands, not by weaponState, so the two can differ if only one
// has been changed.
bool HeroAnim::IsArmed() const {
    return Shown(sword_Hand) || Shown(bow_Hand) || Shown(rifle_Hand) || Shown(pistol_Hand);
}

// Ground velocity without the vertical part, so that falling does not pass for running: (3, -9, 4)
// becomes (3, 0, 4), with length 5.
Vec3 HeroAnim::XZVelo() const {
    Vec3 v = hMotor->rb->velocity();
    v.y = 0;
    return v;
}

// ---------------------------------------------------------------- every frame

void HeroAnim::OnUpdate() {
    // The weapon side's frame work (pause upkeep, attack button, bow countdown, attack input)
    // comes first; while the hero froze the game nothing else runs.
    if (!CombatFrame()) return;
    // Switching useMotions off stops the clip choice and the physics-step transitions, but not the
    // weapon work above or the fall timer below.
    if (useMotions) Dispatch();
    FallTimer();
}

// Measures the current fall twice, in frames (fallingCounter) and in seconds (cas). States not
// listed, such as Landing or Evade, leave both as they are, so the length of a fall can still be
// read while the hero lands.
void HeroAnim::FallTimer() {
    switch (mainState) {
        case MainState::Normal:
        case MainState::Combat:
        case MainState::Swimming:
        case MainState::Climbing:
            // A fall ends on the ground after its landing (armed or not), in water or in a
            // ledge catch: the next fall counts from zero.
            fallingCounter = 0;
            cas = 0;
            break;
        case MainState::Falling:
            // Real seconds, so one slow frame adds only its own length.
            fallingCounter += 1;
            cas += Time::deltaTime();
            break;
        case MainState::Jumping:
            // Every frame of a jump pins the counters below zero, so its own arc is not counted as
            // a fall. With a credit of 20 frames, for instance, a fall after a jump needs 20
            // frames to reach zero. The seconds get the same credit at the nominal frame length.
            fallingCounter = -kJumpFallCredit;
            cas = -kJumpFallCredit * kNominalFrame;
            break;
        default:
            break;
    }
}

// ---------------------------------------------------------------- every physics step

void HeroAnim::OnFixedStep() {
    // Makes the transitions that depend on ground contact. In the air a jump becomes ready to land
    // and other states go through Fall; on the ground Jumping and Falling lead to Landing, and
    // Landing leads to GroundState, one transition per step.
    if (!useMotions) return;
    if (!hMotor->Grounded()) {
        if (mainState == MainState::Jumping)
            canLand = true;
        else
            Fall();
        return;
    }
    inSprintJump = false;
    SpeedHint();
    switch (mainState) {
        case MainState::Jumping:
            // A jump that has not been seen in the air spends its first grounded step raising
            // canLand, which covers the take-off. A second grounded step lands it, so a jump that
            // never gets off the ground also ends.
            if (!canLand) {
                canLand = true;
                break;
            }
            [[fallthrough]];
        case MainState::Falling:
            canLand = false;
            mainState = MainState::Landing;
            break;
        case MainState::Landing:
            // Landing ends early for a hero who keeps moving: with walkSpeed 0.2, above a ground
            // speed of 2. Otherwise it lasts until the impact clip is within 0.3 s of its end.
            // While impactRoll is set, neither ends it.
            if (!impactRoll && (glm::length(XZVelo()) > walkSpeed * 10 || ClipEnded(impactM, 0.3f)))
                mainState = GroundState();
            break;
        case MainState::Climbing:
            // Touching the ground does not break off a climb; the hero is released only after
            // climbState has become None.
            if (climbState == ClimbState::None) mainState = GroundState();
            break;
        case MainState::Swimming:
            mainState = GroundState();
            break;
        default:
            break;
    }
}

// True once the clip has at most `before` seconds left: a 1.2 s clip with 0.3 counts as ended from
// 0.9 s. A clip the player does not have never counts as ended.
bool HeroAnim::ClipEnded(std::string_view clip, float before) const {
    const ClipState* s = a->State(clip);
    return s && s->time >= s->length() - before;
}

// Sends a speed value for the current action through doSpeedDel, on each grounded physics step. It
// runs before the state switch, so it still sees the main state the step began with.
void HeroAnim::SpeedHint() {
    switch (actionState) {
        case ActionState::Attack_L1:
        case ActionState::Attack_L3:
            doSpeedDel(0.2f);
            break;
        case ActionState::Attack_L2:
        case ActionState::Unarmed_L1:
        case ActionState::Unarmed_L2:
            doSpeedDel(0.3f);
            break;
        case ActionState::Attack_R1:
        case ActionState::Attack_R3:
        case ActionState::Unarmed_R1:
        case ActionState::DrawSword:
        case ActionState::ThrowShuriken:
            doSpeedDel(0.1f);
            break;
        case ActionState::Attack_R2:
            doSpeedDel(0.5f);
            break;
        case ActionState::Unarmed_R2:
        case ActionState::Dance1:
        case ActionState::Dance2:
        case ActionState::Dance3:
        case ActionState::PullLever:
        case ActionState::PushButton:
        case ActionState::ShootBow:
        case ActionState::DrawBow:
        case ActionState::DrawRifle:
        case ActionState::ReloadRifle:
        case ActionState::DrawPistol:
        case ActionState::ReloadPistol:
            doSpeedDel(0.0f);
            break;
        case ActionState::ShootRifle:
        case ActionState::ShootPistol:
        case ActionState::None:
            // Shooting a rifle or pistol and having no action send a value only during Landing,
            // where it is zero. Otherwise nothing is sent, and the hint places no limit of its
            // own.
            if (mainState == MainState::Landing) doSpeedDel(0.0f);
            break;
    }
}

}  // namespace ridge
