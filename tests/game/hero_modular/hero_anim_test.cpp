// HeroAnim as the player sees it: which clip plays in each state and at each speed, stops,
// turns, backing up, evade rolls, landings, the fall timer and the procedural lean.
#include "tests/game/hero_modular/hero_sim.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace ridge::hero_test {
namespace {

using MainState = HeroAnim::MainState;
using WeaponState = HeroAnim::WeaponState;

// Gives a hero who has had half a second to come to rest, so a test starts from a standing state
// and not from the first frames after loading. The frame length is set before that wait and stays
// in force until a test changes it.
std::unique_ptr<HeroSim> Settled(double frameSeconds = 1.0 / 60.0) {
    auto h = std::make_unique<HeroSim>();
    h->sim().SetFrameSeconds(frameSeconds);
    h->StepSeconds(0.5);
    return h;
}

/// The hero glides at `speed` m/s at `degrees` from its facing (positive: to its right),
/// `height` metres above the ground, with its motor off so nothing but the test moves it.
void Glide(HeroSim& h, float speed, float degrees = 0, float height = 0.2f) {
    h.motor().canMove = false;
    h.Hover(height);
    // The direction is the hero's facing turned about the vertical axis: 0 glides forwards, 90 to
    // the right, 180 backwards. The velocity is set once, not renewed per frame.
    const Vec3 dir = math::AngleAxis(degrees, math::kUp) * h.hero().forward();
    h.body().SetVelocity(dir * speed);
}

// ---------------------------------------------------------------- the clip per state and speed

struct ClipCase {
    MainState state;
    WeaponState weapon;
    float speed;
    // True hovers the hero at 2 m, where the motor reports no ground; false at 0.2 m, which still
    // counts as grounded.
    bool airborne;
    const char* clip;
    float clipSpeed;  // 0: not checked
};

TEST(HeroAnimClips, ChosenByMainStateWeaponAndSpeed) {
    using M = MainState;
    using W = WeaponState;
    // Normal shows the speed bands: 1.5 m/s walks, while 4 and 7 share the jogging clip and differ
    // in its rate, 1.05 against 1.5. Unarmed combat uses the plain clips, and the weapon rows use
    // clips of their own.
    const std::vector<ClipCase> table = {
        {M::Normal, W::None, 0.0f, false, "idle", 0},
        {M::Normal, W::None, 1.5f, false, "walk", 1.05f},
        {M::Normal, W::None, 4.0f, false, "jogging", 1.05f},
        {M::Normal, W::None, 7.0f, false, "jogging", 1.5f},
        {M::Sneak, W::None, 0.0f, false, "sneak_idle", 0},
        {M::Sneak, W::None, 4.0f, false, "sneak", 1.0f},
        {M::Balance, W::None, 0.0f, false, "balance_idle", 0},
        {M::Balance, W::None, 1.5f, false, "balance_walk", 1.0f},
        {M::Balance, W::None, 7.0f, false, "balance_jogging", 1.0f},  // no sprint speed-up
        {M::Combat, W::Unarmed, 4.0f, false, "jogging", 1.05f},
        {M::Combat, W::Sword, 0.0f, false, "sword_idle", 0},
        {M::Combat, W::Sword, 4.0f, false, "sword_jogging", 1.0f},
        {M::Combat, W::Sword, 7.0f, false, "sword_jogging", 1.5f},
        {M::Combat, W::Bow, 1.5f, false, "bow_walk", 1.0f},
        {M::Combat, W::Rifle, 0.0f, false, "rifle_idle2", 0},
        {M::Combat, W::Pistol, 4.0f, false, "pistol_jogging", 1.0f},
        {M::Falling, W::None, 0.0f, true, "fall", 0},
        {M::Jumping, W::None, 0.0f, true, "jump", 0},
        {M::Landing, W::None, 0.0f, false, "land", 0},
    };
    auto h = Settled();
    for (const ClipCase& c : table) {
        // One hero serves all rows, so speed, height, state and weapon are set anew for each. The
        // state is forced after the hero has been placed.
        Glide(*h, c.speed, 0, c.airborne ? 2.0f : 0.2f);
        h->anim().mainState = c.state;
        h->anim().weaponState = c.weapon;
        h->Step(3);
        // The forced state must survive the three steps. Had the hero moved on to another one, the
        // clip checks below would be about the wrong row.
        ASSERT_EQ(h->anim().mainState, c.state) << c.clip;
        EXPECT_EQ(h->Chosen(), c.clip) << "state " << static_cast<int>(c.state) << " weapon "
                                       << static_cast<int>(c.weapon) << " at " << c.speed;
        if (c.clipSpeed != 0) {
            EXPECT_FLOAT_EQ(h->ClipSpeed(c.clip), c.clipSpeed) << c.clip;
        }
    }
}

TEST(HeroAnimClips, PhysicPlaysTheStandUpOfItsSide) {
    auto h = Settled();
    Glide(*h, 0);
    // The words drive a small sequence: "Start" enters Physic, "Back" and "Front" pick the
    // stand-up clip while the state holds, and "End" returns to Normal.
    h->anim().DoPhysx("Start");
    EXPECT_EQ(h->anim().mainState, MainState::Physic);
    h->Step();
    h->anim().DoPhysx("Back");
    h->Step();
    EXPECT_EQ(h->Chosen(), "stand_up_back");
    h->anim().DoPhysx("Front");
    h->Step();
    EXPECT_EQ(h->Chosen(), "stand_up");
    h->anim().DoPhysx("End");
    EXPECT_EQ(h->anim().mainState, MainState::Normal);
}

TEST(HeroAnimClips, SwimmingPlaysSwimForwardsAndGroundEndsIt) {
    auto h = Settled();
    Glide(*h, 0, 0, 2.0f);
    // The flag is set and the ground left before DoSwim is called, because a grounded hero refuses
    // to swim, as the last call of this test shows.
    h->swim().isSwimming = true;
    ASSERT_TRUE(h->sim().StepUntil([&] { return !h->motor().Grounded(); }, 5));
    h->anim().DoSwim();
    h->Step(2);
    EXPECT_EQ(h->anim().mainState, MainState::Swimming);
    EXPECT_EQ(h->Chosen(), "swim_forwards");
    // Lowering the hero into reach of the ground is enough to end swimming. The isSwimming flag is
    // still set at that point.
    Glide(*h, 0, 0, 0.2f);
    ASSERT_TRUE(h->sim().StepUntil([&] { return h->motor().Grounded(); }, 5));
    h->Step();
    EXPECT_EQ(h->anim().mainState, MainState::Normal);
    h->anim().DoSwim();  // grounded: no swimming
    EXPECT_EQ(h->anim().mainState, MainState::Normal);
}

// ---------------------------------------------------------------- stop clip

TEST(HeroAnimClips, StopClipAfterReleasingWAtSpeed) {
    auto h = Settled();
    // Shift is tapped before W and not held with it. The run that follows has to be fast enough
    // for the stop clip.
    h->KeyDown(Key::LeftShift);
    h->Step();
    h->KeyUp(Key::LeftShift);
    h->KeyDown(Key::W);
    h->StepSeconds(2.0);
    // The precondition for a stop: releasing W below runSpeed times stopMotionModifier is not
    // expected to play the clip.
    ASSERT_GT(h->Speed(), h->anim().runSpeed * h->anim().stopMotionModifier);
    h->KeyUp(Key::W);
    // The flag is up after the first step without W, and the clip is checked a step later.
    h->Step();
    EXPECT_TRUE(h->anim().stopMotion);
    h->Step();
    EXPECT_EQ(h->Chosen(), "stop");
    EXPECT_FLOAT_EQ(h->ClipSpeed("stop"), 1.0f);
    // The stop flag holds until the clip (0.6 s) has played out.
    ASSERT_TRUE(h->sim().StepUntil([&] { return !h->anim().stopMotion; }, 60));
    // For the 0.6 s clip this asks for at least 0.57 s played. The 0.02 allows a little more than
    // one frame of 1/60 s.
    EXPECT_GE(h->clips().State("stop")->time, h->clips().State("stop")->length() - 0.01f - 0.02f);
}

TEST(HeroAnimClips, NoStopClipAfterAWalk) {
    auto h = Settled();
    const Key x = KeyFromName("X").value_or(Key::None);
    // A tap of X takes the place of the Shift tap, so the same two seconds of W end in a walk too
    // slow for a stop.
    h->KeyDown(x);
    h->Step();
    h->KeyUp(x);
    h->KeyDown(Key::W);
    h->StepSeconds(2.0);
    h->KeyUp(Key::W);
    h->Step(3);
    EXPECT_FALSE(h->anim().stopMotion);
    EXPECT_NE(h->Chosen(), "stop");
}

TEST(HeroAnimClips, PressingWAgainCutsTheStopShort) {
    auto h = Settled();
    h->KeyDown(Key::LeftShift);
    h->Step();
    h->KeyUp(Key::LeftShift);
    h->KeyDown(Key::W);
    h->StepSeconds(2.0);
    h->KeyUp(Key::W);
    h->Step(3);
    ASSERT_EQ(h->Chosen(), "stop");
    h->KeyDown(Key::W);
    h->Step();
    // The clip is hurried along, not cut: at rate 100 one frame of 1/60 s advances it by about
    // 1.67 s, far beyond its 0.6 s, so it ends by itself and the stop flag clears the usual way.
    EXPECT_FLOAT_EQ(h->ClipSpeed("stop"), 100.0f);
    h->Step(2);
    EXPECT_FALSE(h->anim().stopMotion);
}

// ---------------------------------------------------------------- turning on the spot

TEST(HeroAnimClips, TurnClipsPlayUntilTheFacingCatchesUp) {
    for (const float mouse : {5.0f, -5.0f}) {
        auto h = Settled();
        // The hero turns 30 degrees at once while lastRootForward trails behind. That gap is what
        // the turn clip has to cover.
        h->hero().Rotate(Vec3(0, mouse > 0 ? 30.0f : -30.0f, 0), Space::World);
        const char* turn = mouse > 0 ? "turn_R" : "turn_L";
        // The mouse movement has the same sign as the rotation, so the input and the facing ask
        // for the same side.
        h->input().PushEvent(InputEvent::MouseMove({640, 360}, {mouse, 0}));
        h->Step();
        EXPECT_EQ(h->Chosen(), turn);
        EXPECT_FLOAT_EQ(h->ClipSpeed(turn), 1.1f);
        const float before = math::Angle(h->anim().lastRootForward, h->hero().forward());
        EXPECT_GT(before, 1.0f);
        ASSERT_TRUE(h->sim().StepUntil(
            [&] { return math::Angle(h->anim().lastRootForward, h->hero().forward()) <= 1.0f; },
            120));
        // The gap closes in one step and the clip choice is read after the next.
        h->Step();
        EXPECT_EQ(h->Chosen(), "idle");
    }
}

// ---------------------------------------------------------------- backing up

struct BackCase {
    MainState state;
    float degrees;
    bool holdS;
    // The sign carries the direction of play: a negative rate runs the walk clip backwards, at the
    // same pace as forwards.
    float expected;
};

TEST(HeroAnimClips, WalkPlaysBackwardsPastNinetyOneOrOneHundredForty) {
    const std::vector<BackCase> table = {
        {MainState::Normal, 120, false, 1.05f},  // forward input: only beyond 140
        {MainState::Normal, 150, false, -1.05f},
        {MainState::Normal, 100, true, -1.05f},  // backing up: beyond 91
        {MainState::Normal, 80, true, 1.05f},
        {MainState::Balance, 100, false, -1.0f},  // on a beam always beyond 91
        {MainState::Balance, 85, false, 1.0f},
    };
    // Each row gets a new hero because S is never released. The motor is off in Glide, so holding
    // S affects how the movement is judged and not the movement itself.
    for (const BackCase& c : table) {
        auto h = Settled();
        if (c.holdS) h->KeyDown(Key::S);
        Glide(*h, 1.5f, c.degrees);
        h->anim().mainState = c.state;
        h->Step(3);
        const char* walk = c.state == MainState::Balance ? "balance_walk" : "walk";
        EXPECT_EQ(h->Chosen(), walk);
        EXPECT_FLOAT_EQ(h->ClipSpeed(walk), c.expected) << c.degrees << " S " << c.holdS;
    }
}

// ---------------------------------------------------------------- evade rolls

std::unique_ptr<HeroSim> Rolling(const char* word = "W") {
    // The roll is requested through the motor's delegate, the way the motor itself announces an
    // evade. Tests that force a main state call DoEvade on the animation directly.
    auto h = Settled();
    h->motor().doEvadeDel(word);
    return h;
}

TEST(HeroAnimEvade, RollPlaysThroughAndReturnsToTheGroundState) {
    auto h = Rolling();
    ASSERT_EQ(h->anim().mainState, MainState::Evade);
    float last = -1;
    bool ended = false;
    std::vector<bool> switches;
    // Subscribed after the roll has begun, so the list records what its end announces: a single
    // false.
    h->anim().doSwitchDel += [&](const bool& b) { switches.push_back(b); };
    // The limit of 120 frames keeps a roll that does not end from hanging the test; the assertion
    // on ended then reports it.
    for (int i = 0; i < 120 && !ended; ++i) {
        h->Step();
        if (h->anim().mainState != MainState::Evade) {
            ended = true;
            break;
        }
        // Cross-fading to the playing roll every frame continues it.
        const float t = h->clips().State("roll")->time;
        EXPECT_GT(t, last) << "frame " << i;
        last = t;
        EXPECT_EQ(h->Chosen(), "roll");
        EXPECT_EQ(h->anim().aC, "roll");
    }
    ASSERT_TRUE(ended);
    // The roll is 0.9 s long and may be left 0.1 s before its end. One frame of slack makes the
    // lowest accepted last time about 0.783 s.
    EXPECT_GE(last, 0.9f - 0.1f - 1.0f / 60.0f);
    EXPECT_EQ(h->anim().mainState, MainState::Normal);
    EXPECT_EQ(h->anim().evadeState, HeroAnim::EvadeState::None);
    EXPECT_EQ(switches, std::vector<bool>{false});
    EXPECT_TRUE(h->anim().kotoul);  // no procedural turn until 0.5 s later
    // Just over the 0.5 s for which kotoul outlasts the roll.
    h->StepSeconds(0.55);
    EXPECT_FALSE(h->anim().kotoul);
}

TEST(HeroAnimEvade, EndsEvenWhenALongFrameCarriesTheRollPastItsEnd) {
    auto h = Rolling();
    ASSERT_TRUE(h->sim().StepUntil([&] { return h->clips().State("roll")->time > 0.7f; }, 60));
    ASSERT_EQ(h->anim().mainState, MainState::Evade);
    h->sim().SetFrameSeconds(0.25);  // 0.7 + 0.25 passes the end (0.9): the roll stops
    h->Step();
    h->sim().SetFrameSeconds(1.0 / 60.0);
    // The long frame jumps over the final tenth of a second, in which a roll normally ends. These
    // frames of usual length must still notice that it is over, or the hero would stay in Evade.
    h->Step(2);
    EXPECT_EQ(h->anim().mainState, MainState::Normal);
    EXPECT_EQ(h->anim().evadeState, HeroAnim::EvadeState::None);
    EXPECT_FALSE(h->motor().isDoubleTap);
}

TEST(HeroAnimEvade, EachDirectionPlaysItsRoll) {
    const std::pair<const char*, const char*> table[] = {
        {"W", "roll"}, {"S", "roll_back"}, {"A", "roll_side_L"}, {"D", "roll_side_R"}};
    for (const auto& [word, clip] : table) {
        auto h = Rolling(word);
        h->Step(2);
        EXPECT_EQ(h->Chosen(), clip) << word;
        EXPECT_EQ(h->anim().aC, clip) << word;
    }
}

TEST(HeroAnimEvade, FromAJumpOrABeamReturnsToTheGround) {
    for (const MainState from : {MainState::Jumping, MainState::Balance}) {
        auto h = Settled();
        h->anim().mainState = from;
        h->anim().DoEvade("S");
        // The state before the roll is recorded but not returned to here: a jump or a beam may no
        // longer apply once the roll is over, so both cases end in Normal.
        EXPECT_EQ(h->anim().lastMainState, from);
        ASSERT_TRUE(
            h->sim().StepUntil([&] { return h->anim().mainState != MainState::Evade; }, 120));
        EXPECT_EQ(h->anim().mainState, MainState::Normal) << static_cast<int>(from);
    }
}

TEST(HeroAnimEvade, AnOtherWordDoesNothingWithoutARoll) {
    auto h = Settled();
    // The word matches none of the four directions. Entering Evade for it would leave the hero
    // waiting for the end of a roll that had not started.
    h->anim().DoEvade("Q");
    EXPECT_EQ(h->anim().mainState, MainState::Normal);
}

TEST(HeroAnimSneak, UnsneakingAfterAnEvadeReturnsToTheStateBeforeSneaking) {
    auto h = Settled();
    h->anim().DoSneak(true);
    ASSERT_EQ(h->anim().mainState, MainState::Sneak);
    // The roll starts from Sneak and comes back to it. Unsneaking must still reach the Normal from
    // before the sneak; going back to the state before the last change would give Sneak again.
    h->anim().DoEvade("W");
    ASSERT_TRUE(h->sim().StepUntil([&] { return h->anim().mainState != MainState::Evade; }, 120));
    EXPECT_EQ(h->anim().mainState, MainState::Sneak);
    h->anim().DoSneak(false);
    EXPECT_EQ(h->anim().mainState, MainState::Normal);
}

TEST(HeroAnimSneak, PlayerSneaksRollsAndStandsUpAgainWithV) {
    auto h = Settled();
    // One step down and one step up, so that both the press and the release are seen by a frame.
    const auto tap = [&](Key k) {
        h->KeyDown(k);
        h->Step();
        h->KeyUp(k);
        h->Step();
    };
    tap(Key::V);
    ASSERT_EQ(h->anim().mainState, MainState::Sneak);
    ASSERT_EQ(h->motor().moveState, HeroMotor::MoveState::Sneaking);
    h->KeyDown(Key::W);
    h->StepSeconds(1.0);
    // The sneaking speed before the roll is the reference for the comparison after it.
    const float sneaking = h->Speed();
    h->KeyUp(Key::W);
    // The pause stops the hero and separates this long press from the double tap that follows,
    // whose two presses are eight steps apart.
    h->StepSeconds(1.0);
    tap(Key::W);
    h->Step(6);
    tap(Key::W);  // double tap: a roll out of sneaking
    ASSERT_EQ(h->anim().mainState, MainState::Evade);
    ASSERT_TRUE(h->sim().StepUntil([&] { return h->anim().mainState != MainState::Evade; }, 120));
    h->StepSeconds(0.3);
    // After the roll the hero sneaks on, for the motor and the animation alike: slowly, with
    // the sneaking clip, not at running speed with it.
    EXPECT_EQ(h->anim().mainState, MainState::Sneak);
    EXPECT_EQ(h->motor().moveState, HeroMotor::MoveState::Sneaking);
    h->KeyDown(Key::W);
    h->StepSeconds(1.0);
    EXPECT_EQ(h->Chosen(), "sneak");
    // Clip and speed are checked together, as the motor and the animation keep separate states
    // that have to agree after the roll.
    EXPECT_NEAR(h->Speed(), sneaking, 0.1f);
    h->KeyUp(Key::W);
    h->StepSeconds(1.0);
    // One V stands the hero up.
    tap(Key::V);
    EXPECT_EQ(h->anim().mainState, MainState::Normal);
    EXPECT_EQ(h->motor().moveState, HeroMotor::MoveState::Normal);
}

// ---------------------------------------------------------------- jumps and landings

TEST(HeroAnimLanding, JumpStillInReachOfTheGroundLandsAtOnce) {
    auto h = Settled(0.02);
    std::vector<MainState> seen;
    h->KeyDown(Key::Space);
    h->Step();
    h->KeyUp(Key::Space);
    EXPECT_EQ(h->anim().mainState, MainState::Jumping);
    // One grounded step arms the landing, the next lands: within two steps of the jump.
    for (int i = 0; i < 2; ++i) {
        // The hero is still within reach of the ground just after take-off. Leaving it during
        // these steps would test the other way to a landing, the one through the air.
        ASSERT_TRUE(h->motor().Grounded());
        h->Step();
        seen.push_back(h->anim().mainState);
    }
    EXPECT_EQ(seen.back(), MainState::Landing);
    ASSERT_TRUE(h->sim().StepUntil([&] { return h->anim().mainState == MainState::Normal; }, 60));
}

TEST(HeroAnimLanding, LeavingTheGroundRearmsTheLanding) {
    auto h = Settled(0.02);
    // A jump disarms the landing at first, otherwise the ground still in reach at take-off would
    // end the jump in the same frame.
    h->anim().DoJump();
    EXPECT_FALSE(h->anim().canLand);
    Glide(*h, 0, 0, 2.0f);
    // Two steps off the ground arm the landing without ending the jump.
    h->Step(2);
    EXPECT_EQ(h->anim().mainState, MainState::Jumping);
    EXPECT_TRUE(h->anim().canLand);
    Glide(*h, 0, 0, 0.2f);
    h->Step();  // the first grounded step with the landing armed lands
    EXPECT_EQ(h->anim().mainState, MainState::Landing);
}

TEST(HeroAnimLanding, FastLandingEndsAtOnceUnlessAnImpactRollPlays) {
    for (const bool impact : {false, true}) {
        auto h = Settled(0.02);
        Glide(*h, 0.0f);
        // The impact roll is announced before the state is forced to Landing, so the landing finds
        // the flag set and plays roll_impact.
        if (impact) h->anim().DoPhysx("Roll_Impact");
        h->anim().mainState = MainState::Landing;
        h->Step(2);  // the landing clip starts playing
        EXPECT_EQ(h->anim().impactRoll, impact);
        h->body().SetVelocity(Vec3(0, 0, 6));  // faster than walkSpeed x 10
        h->Step(2);
        // At speed a plain landing gives way to Normal at once, so that the hero does not slide
        // along in the landing pose. An impact roll has to play on despite the same speed.
        if (impact) {
            EXPECT_EQ(h->anim().mainState, MainState::Landing);
            EXPECT_TRUE(h->anim().impactRoll);
            EXPECT_EQ(h->Chosen(), "roll_impact");
        } else {
            EXPECT_EQ(h->anim().mainState, MainState::Normal);
        }
    }
}

TEST(HeroAnimLanding, FallingFromAHeightLandsThenStands) {
    auto h = Settled();
    // A drop without a jump: the hero is simply lifted 3 m, so the state goes to Falling and not
    // to Jumping.
    h->body().SetPosition(Vec3(0, 3, 0));
    h->Step(3);
    EXPECT_EQ(h->anim().mainState, MainState::Falling);
    EXPECT_EQ(h->Chosen(), "fall");
    ASSERT_TRUE(h->sim().StepUntil([&] { return h->anim().mainState == MainState::Landing; }, 120));
    EXPECT_EQ(h->Chosen(), "land");
    ASSERT_TRUE(h->sim().StepUntil([&] { return h->anim().mainState == MainState::Normal; }, 120));
}

// ---------------------------------------------------------------- fall timer

TEST(HeroAnimFallTimer, CountsRealSecondsSoASlowFrameAddsOnlyItsLength) {
    auto h = Settled();
    h->body().SetPosition(Vec3(0, 20, 0));
    h->Step(2);
    ASSERT_EQ(h->anim().mainState, MainState::Falling);
    const float start = h->anim().cas;
    h->Step(30);
    h->sim().SetFrameSeconds(0.1);
    h->Step();
    // 30 frames of 1/60 s and one of 0.1 s make 0.6 s. Counting each frame as 1/60 s would give
    // about 0.517 and fail.
    EXPECT_NEAR(h->anim().cas - start, 30.0f / 60.0f + 0.1f, 1e-3f);
    EXPECT_LT(h->anim().cas, 1.3f) << "a short fall stays short";
}

TEST(HeroAnimFallTimer, AJumpBuysSevenNominalFrames) {
    auto h = Settled(0.02);
    h->KeyDown(Key::Space);
    h->Step();
    ASSERT_EQ(h->anim().mainState, MainState::Jumping);
    // The timer starts about 0.117 s below zero, so a jump has that much more time in the air. The
    // frames here last 0.02 s, yet the credit is seven frames of 1/60 s.
    EXPECT_FLOAT_EQ(h->anim().cas, -7.0f / 60.0f);
    EXPECT_EQ(h->anim().fallingCounter, -7);
}

TEST(HeroAnimFallTimer, ResetsOnEveryLandingArmedOrNot) {
    auto h = Settled();
    Entity& sword = h->sim().world().CreateEntity("sword in hand");
    // An entity in this slot is enough for IsArmed, and an armed hero goes to Combat after a
    // landing instead of Normal.
    h->anim().sword_Hand = &sword;
    ASSERT_TRUE(h->anim().IsArmed());
    // The second fall shows that the reset also works from the state the first one left behind.
    for (int fall = 0; fall < 2; ++fall) {
        h->body().SetPosition(Vec3(0, 4, 0));
        h->Step(2);
        ASSERT_EQ(h->anim().mainState, MainState::Falling);
        ASSERT_TRUE(
            h->sim().StepUntil([&] { return h->anim().mainState == MainState::Combat; }, 240));
        h->Step();
        EXPECT_FLOAT_EQ(h->anim().cas, 0.0f) << "after fall " << fall;
        EXPECT_EQ(h->anim().fallingCounter, 0);
    }
}

// ---------------------------------------------------------------- procedural lean

TEST(HeroAnimLean, DoesNotAccumulateOverFrames) {
    auto h = Settled();
    h->Touch("Up", true);
    h->Touch("Right", true);
    h->StepSeconds(2.5);
    // Both preconditions matter: with too little speed or lean the tilt would stay small whether
    // or not it added up.
    ASSERT_GE(h->Speed(), h->anim().runSpeed);
    ASSERT_GT(std::fabs(h->anim().leanRot), 20.0f);
    Transform& root = *h->anim().rootBone;
    const auto tilt = [&] { return math::Angle(root.up(), h->hero().up()); };
    const float first = tilt();
    const float lean = h->anim().leanRot;
    h->Step(60);
    // Another 60 frames with the same input. If each frame added its lean to the last one's
    // result, the tilt would drift far beyond half a degree.
    EXPECT_NEAR(tilt(), first, 0.5f);
    EXPECT_NEAR(h->anim().leanRot, lean, 1.0f);
    // The tilt is the lean of this frame (0.3 x leanRot), not a sum over frames.
    EXPECT_LT(tilt(), std::fabs(lean) * 0.3f + 5.0f);
    // The lower bound keeps a root without any lean from passing.
    EXPECT_GT(tilt(), 1.0f);
}

TEST(HeroAnimLean, RootTurnsTowardsTheDirectionOfMotion) {
    auto h = Settled();
    h->Touch("Up", true);
    h->Touch("Right", true);
    h->StepSeconds(2.5);
    EXPECT_GT(h->anim().targetAngle, 30.0f);  // moving forward and to the right
    EXPECT_GT(h->anim().currRot, 30.0f);
    h->Touch("Up", false);
    h->Touch("Right", false);
    h->StepSeconds(2.0);
    // The target and the lean return to exactly zero at rest. currRot follows its target
    // gradually, so it only has to be within one degree.
    EXPECT_FLOAT_EQ(h->anim().targetAngle, 0.0f);
    EXPECT_FLOAT_EQ(h->anim().leanRot, 0.0f);
    EXPECT_LT(std::fabs(h->anim().currRot), 1.0f);
}

}  // namespace
}  // namespace ridge::hero_test
