// HeroMotor as the player meets it: speeds, stopping, the ground ray, the speed table, double
// taps, jumps, the weapon key and balance beams.
#include "engine/ui/graphic.h"
#include "tests/game/hero_modular/hero_sim.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace ridge::hero_test {
namespace {

using MoveState = HeroMotor::MoveState;
using MainState = HeroAnim::MainState;

/// One fixed step per frame, so each frame is exactly one physics step.
constexpr double kStepFrame = 0.02;

/// A hero on flat ground that has settled and waited long enough that no first key press can
/// count as the second tap of a double tap.
std::unique_ptr<HeroSim> Settled(double frameSeconds = 1.0 / 60.0) {
    auto h = std::make_unique<HeroSim>();
    h->sim().SetFrameSeconds(frameSeconds);
    h->StepSeconds(0.5);
    return h;
}

TEST(HeroMotor, StartsGroundedAndStanding) {
    auto h = Settled();
    EXPECT_TRUE(h->motor().Grounded());
    EXPECT_EQ(h->anim().mainState, MainState::Normal);
    EXPECT_EQ(h->motor().moveState, MoveState::Normal);
    EXPECT_TRUE(h->body().freezeRotation());
    EXPECT_EQ(h->Chosen(), "idle");
    EXPECT_LT(h->Speed(), 1e-3f);
    EXPECT_TRUE(h->sim().Errors().empty()) << h->sim().Errors().front();
}

// ---------------------------------------------------------------- steady speeds

struct SpeedCase {
    const char* name;
    Key toggle;  // key pressed first to enter the move state (Key::None: stay Normal)
    MoveState state;
    float low, high;  // expected steady horizontal speed band, m/s
    const char* clip;
    float clipSpeed;
};

class SteadySpeed : public ::testing::TestWithParam<SpeedCase> {};

TEST_P(SteadySpeed, LandsInTheClipBandOfItsMoveState) {
    const SpeedCase& c = GetParam();
    auto h = Settled();
    if (c.toggle != Key::None) {
        h->KeyDown(c.toggle);
        h->Step();
        h->KeyUp(c.toggle);
        h->Step();
    }
    ASSERT_EQ(h->motor().moveState, c.state);
    h->KeyDown(Key::W);
    h->StepSeconds(3.0);
    const float speed = h->Speed();
    EXPECT_GE(speed, c.low) << c.name;
    EXPECT_LT(speed, c.high) << c.name;
    EXPECT_EQ(h->Chosen(), c.clip) << c.name << " at " << speed << " m/s";
    EXPECT_FLOAT_EQ(h->ClipSpeed(c.clip), c.clipSpeed) << c.name;
    // Forward in a straight line along the hero's facing.
    EXPECT_NEAR(h->hero().position().x, 0.0f, 1e-3f);
}

const Key kX = KeyFromName("X").value_or(Key::None);

// Bands of HeroAnim: walk from 0.5, jogging from 2.7, jogging at 1.5x from 6 m/s.
INSTANTIATE_TEST_SUITE_P(
    MoveStates, SteadySpeed,
    ::testing::Values(SpeedCase{"walking", kX, MoveState::Walking, 0.5f, 2.7f, "walk", 1.05f},
                      SpeedCase{"normal", Key::None, MoveState::Normal, 2.7f, 6.0f, "jogging",
                                1.05f},
                      SpeedCase{"sprinting", Key::LeftShift, MoveState::Sprinting, 6.0f,
                                std::numeric_limits<float>::infinity(), "jogging", 1.5f}),
    [](const auto& p) { return std::string(p.param.name); });

// ---------------------------------------------------------------- stopping dead

TEST(HeroMotorStop, ReleasingThePadStopsInTheSamePhysicsStep) {
    auto h = Settled(kStepFrame);
    h->Touch("Up", true);
    h->StepSeconds(1.0);
    ASSERT_GT(h->Speed(), 3.0f);
    h->Touch("Up", false);
    h->Step();  // the pad lets go in this frame's update
    h->Step();  // first physics step without input
    EXPECT_LT(h->Speed(), 1e-3f);
}

TEST(HeroMotorStop, SlidesForThreeQuartersOfASecondAfterWIsReleased) {
    auto h = Settled(kStepFrame);
    h->KeyDown(Key::W);
    h->StepSeconds(1.0);
    h->KeyUp(Key::W);
    h->Step();
    EXPECT_FALSE(h->motor().isAfterStop);
    h->StepSeconds(0.5);  // the keyboard axis has died away; the hero slides on
    EXPECT_GT(h->Speed(), 0.05f);
    h->StepSeconds(0.3);  // the 0.7 s cool-down is over
    EXPECT_TRUE(h->motor().isAfterStop);
    EXPECT_LT(h->Speed(), 1e-3f);
}

TEST(HeroMotorStop, EveryWReleaseStartsTheSlideAtAnyFrameRate) {
    // At 60 and 144 frames a second some frames run no physics step; at 30 some run two. The
    // release is read in the physics step, wherever in the frame pattern it falls.
    for (const double fps : {30.0, 60.0, 144.0}) {
        for (int offset = 0; offset < 6; ++offset) {
            SCOPED_TRACE(testing::Message()
                         << fps << " fps, released " << offset << " frames later");
            auto h = Settled(1.0 / fps);
            h->KeyDown(Key::W);
            h->StepSeconds(1.0);
            h->Step(offset);
            ASSERT_TRUE(h->motor().isAfterStop);
            h->KeyUp(Key::W);
            h->StepSeconds(0.1);
            EXPECT_FALSE(h->motor().isAfterStop) << "the release started no slide";
            h->StepSeconds(0.5);
            EXPECT_FALSE(h->motor().isAfterStop) << "the slide ended early";
            h->StepSeconds(0.2);
            EXPECT_TRUE(h->motor().isAfterStop) << "the slide never ended";
        }
    }
}

TEST(HeroMotorStop, SlidesForAFifthOfASecondAfterAnEvadeEnds) {
    auto h = Settled(kStepFrame);
    h->Touch("Up", true);
    h->StepSeconds(0.1);
    h->Touch("Up", false);
    h->StepSeconds(0.1);
    h->Touch("Up", true);  // second tap 0.2 s after the first: an evade
    h->Step();
    h->Touch("Up", false);
    ASSERT_TRUE(h->sim().StepUntil([&] { return h->motor().isDoubleTap; }, 5));
    ASSERT_TRUE(h->sim().StepUntil([&] { return !h->motor().isDoubleTap; }, 200));
    EXPECT_FALSE(h->motor().isAfterTap);
    h->Step();
    EXPECT_GT(h->Speed(), 0.05f);  // no input, but the tap cool-down runs
    h->StepSeconds(0.25);
    EXPECT_TRUE(h->motor().isAfterTap);
    EXPECT_LT(h->Speed(), 1e-3f);
}

TEST(HeroMotorStop, HoldingJumpKeepsTheHeroSliding) {
    auto h = Settled(kStepFrame);
    h->motor().canJump = false;  // as during a jump cool-down: the button jumps no more
    h->Touch("Up", true);
    h->StepSeconds(1.0);
    h->KeyDown(Key::Space);
    h->Touch("Up", false);
    h->Step(3);
    EXPECT_GT(h->Speed(), 0.5f);
    h->KeyUp(Key::Space);
    h->Step(2);
    EXPECT_LT(h->Speed(), 1e-3f);
}

// ---------------------------------------------------------------- the ground ray

TEST(HeroMotorGround, RayReachesFourTenthsBelowTheFeet) {
    struct Case {
        float height;
        bool grounded;
    };
    for (const Case c : {Case{0.39f, true}, Case{0.41f, false}}) {
        auto h = Settled(kStepFrame);
        h->Hover(c.height);
        h->Touch("Up", true);
        h->StepSeconds(0.5);
        EXPECT_EQ(h->motor().Grounded(), c.grounded) << c.height;
        if (c.grounded) {
            EXPECT_FLOAT_EQ(h->body().drag, h->motor().groundDrag);
            EXPECT_GT(h->Speed(), 1.0f) << "steering on the ground";
        } else {
            EXPECT_FLOAT_EQ(h->body().drag, h->motor().airDrag);
            EXPECT_LT(h->Speed(), 1e-3f) << "no steering in the air";
        }
    }
}

// ---------------------------------------------------------------- the speed table

struct SpeedChoice {
    MoveState state;
    bool back, strafe;
    HeroAnim::ActionState action;
    float expected;
};

TEST(HeroMotorSpeed, ChoiceByMoveStateBackwardStrafeAndHint) {
    using A = HeroAnim::ActionState;
    const std::vector<SpeedChoice> table = {
        {MoveState::Normal, false, false, A::None, 0.7f},
        {MoveState::Normal, false, true, A::None, 0.6f},
        {MoveState::Normal, true, false, A::None, 0.31f},
        {MoveState::Normal, true, true, A::None, 0.31f},
        {MoveState::Walking, false, false, A::None, 0.31f},
        {MoveState::Walking, false, true, A::None, 0.31f},
        {MoveState::Sneaking, false, true, A::None, 0.31f},
        {MoveState::Sprinting, false, false, A::None, 1.2f},
        {MoveState::Sprinting, false, true, A::None, 1.2f},
        {MoveState::Sprinting, true, false, A::None, 0.31f},
        {MoveState::CombatStance, false, false, A::None, 0.7f},
        {MoveState::CombatStance, false, true, A::None, 0.7f},
        // HeroAnim's hint wins over every rule above.
        {MoveState::Normal, false, false, A::Attack_L1, 0.2f},
        {MoveState::Sprinting, true, false, A::Attack_R2, 0.5f},
        {MoveState::Walking, false, true, A::ShootBow, 0.0f},
        {MoveState::Normal, false, false, A::ShootRifle, 0.7f},  // no hint off the landing
    };
    auto h = Settled(kStepFrame);
    guiskriptZaloha& pad = h->gui();
    for (const SpeedChoice& c : table) {
        h->motor().moveState = c.state;
        h->anim().actionState = c.action;
        pad.forwardB = !c.back;
        pad.backwardB = c.back;
        pad.rightB = c.strafe;
        h->Step(3);
        EXPECT_FLOAT_EQ(h->motor().curSpeed, c.expected)
            << "state " << static_cast<int>(c.state) << " back " << c.back << " strafe " << c.strafe
            << " action " << static_cast<int>(c.action);
        pad.forwardB = pad.backwardB = pad.rightB = false;
        h->anim().actionState = A::None;
        h->Step(3);
    }
}

// ---------------------------------------------------------------- double taps

struct TapCase {
    const char* name;
    bool onScreen;
    int gapFrames;  // at 60 frames a second
    bool evades;
};

class DoubleTap : public ::testing::TestWithParam<TapCase> {};

TEST_P(DoubleTap, SecondTapWithinTheWindowStartsARoll) {
    const TapCase& c = GetParam();
    auto h = Settled();
    const auto press = [&](bool down) {
        if (c.onScreen)
            h->Touch("Up", down);
        else if (down)
            h->KeyDown(Key::W);
        else
            h->KeyUp(Key::W);
    };
    press(true);
    h->Step();
    press(false);
    h->Step(c.gapFrames - 1);
    press(true);
    h->Step();
    const float secondTap = static_cast<float>(h->sim().time().time);
    EXPECT_EQ(h->motor().isDoubleTap, c.evades) << c.name;
    EXPECT_EQ(h->anim().mainState == MainState::Evade, c.evades) << c.name;
    if (c.evades) {
        EXPECT_EQ(h->motor().lastKey, "W");
        EXPECT_EQ(h->anim().evadeState, HeroAnim::EvadeState::Forward);
        EXPECT_TRUE(h->motor().kotoul);
    }
    // Every counted tap becomes the new last tap, a refused quick one included.
    EXPECT_NEAR(h->motor().lastTapTime, secondTap, 1e-4f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    KeyboardAndPad, DoubleTap,
    ::testing::Values(TapCase{"keyboard_0_10", false, 6, true},
                      TapCase{"keyboard_0_20", false, 12, true},
                      TapCase{"keyboard_0_35", false, 21, false},
                      TapCase{"pad_0_10", true, 6, false},  // quicker than 0.15 s
                      TapCase{"pad_0_20", true, 12, true}, TapCase{"pad_0_35", true, 21, false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(DoubleTapPad, SetsTheBowLockForTwoSeconds) {
    auto h = Settled();
    h->Touch("Left", true);
    h->Step();
    h->Touch("Left", false);
    h->Step(11);
    h->Touch("Left", true);
    h->Step();
    ASSERT_TRUE(h->motor().isDoubleTap);
    EXPECT_EQ(h->motor().lastKey, "A");
    EXPECT_TRUE(h->motor().drawBow);
    h->StepSeconds(1.9);
    EXPECT_TRUE(h->motor().drawBow);
    h->StepSeconds(0.2);
    EXPECT_FALSE(h->motor().drawBow);
}

// ---------------------------------------------------------------- jumps

TEST(HeroMotorJump, BothJumpButtonsInOneStepGiveTwoImpulses) {
    struct Case {
        bool engine, onScreen;
        int jumps;
    };
    for (const Case c : {Case{true, false, 1}, Case{false, true, 1}, Case{true, true, 2}}) {
        auto h = Settled(kStepFrame);
        int jumps = 0;
        h->motor().doJumpDel += [&] { ++jumps; };
        if (c.engine) h->KeyDown(Key::Space);
        if (c.onScreen) h->gui().skokZacatek();
        h->Step();
        EXPECT_EQ(jumps, c.jumps) << c.engine << c.onScreen;
        EXPECT_EQ(h->anim().mainState, MainState::Jumping);
        // Each impulse adds jumpPower (1 m/s) upwards before the step's gravity and drag.
        const float expected = (c.jumps * 1.0f - 9.81f * 0.02f) * (1.0f - 6.5f * 0.02f);
        EXPECT_NEAR(h->body().velocity().y, expected, 0.05f);
    }
}

// ---------------------------------------------------------------- weapon key

TEST(HeroMotorKeys, QWrapsTheWeaponStatePastNone) {
    HeroSim h;
    std::vector<HeroAnim::WeaponState> seen;
    // Subscribed before the hero starts, so it runs before HeroAnim's own handler.
    h.motor().doSwitchWeapDel += [&] { seen.push_back(h.anim().weaponState); };
    h.StepSeconds(0.5);
    h.anim().weaponState = HeroAnim::WeaponState::Rifle;
    for (int i = 0; i < 3; ++i) {
        h.KeyDown(Key::Q);
        h.Step();
        h.KeyUp(Key::Q);
        h.Step();
    }
    using W = HeroAnim::WeaponState;
    // The hero has no pistol model, so the weapon side moves on from Pistol to None; the next
    // press wraps None to Unarmed.
    EXPECT_EQ(seen, (std::vector<W>{W::Pistol, W::Unarmed, W::Sword}));
}

TEST(HeroMotorKeys, WalkSneakAndSprintToggles) {
    auto h = Settled();
    const auto tap = [&](Key k) {
        h->KeyDown(k);
        h->Step();
        h->KeyUp(k);
        h->Step();
    };
    tap(kX);
    EXPECT_EQ(h->motor().moveState, MoveState::Walking);
    tap(kX);
    EXPECT_EQ(h->motor().moveState, MoveState::Normal);
    tap(Key::V);
    EXPECT_EQ(h->motor().moveState, MoveState::Sneaking);
    EXPECT_EQ(h->anim().mainState, MainState::Sneak);
    tap(Key::LeftShift);  // no sprinting out of sneaking
    EXPECT_EQ(h->motor().moveState, MoveState::Sneaking);
    tap(Key::V);
    EXPECT_EQ(h->motor().moveState, MoveState::Normal);
    EXPECT_EQ(h->anim().mainState, MainState::Normal);
    tap(Key::LeftShift);
    EXPECT_EQ(h->motor().moveState, MoveState::Sprinting);
    tap(Key::LeftShift);
    EXPECT_EQ(h->motor().moveState, MoveState::Normal);
}

TEST(HeroMotorKeys, SprintToggleHoldsSprintingUntilSwitchedOff) {
    auto h = Settled();
    h->Touch("Sprint", true);
    h->Step();
    h->Touch("Sprint", false);
    h->Step();
    EXPECT_TRUE(h->motor().SprintEneabled);
    EXPECT_EQ(h->sim().Find("HUD/Sprint").Get<Image>()->sprite, "sprint_on");
    for (int i = 0; i < 10; ++i) {
        h->Step();
        EXPECT_EQ(h->motor().moveState, MoveState::Sprinting) << "frame " << i;
    }
    h->Touch("Sprint", true);
    h->Step();
    h->Touch("Sprint", false);
    h->Step();
    EXPECT_FALSE(h->motor().SprintEneabled);
    EXPECT_EQ(h->motor().moveState, MoveState::Normal);
    EXPECT_EQ(h->sim().Find("HUD/Sprint").Get<Image>()->sprite, "sprint_off");
}

// ---------------------------------------------------------------- balance beam

TEST(HeroMotorBalance, BeamOnLayerNineIsEnteredAndLeft) {
    auto h = Settled();
    std::vector<bool> calls;
    h->motor().doBalanceDel += [&](const bool& on) { calls.push_back(on); };
    h->body().SetPosition(Vec3(6, 0.06f, 15));
    h->Step(2);
    EXPECT_EQ(h->motor().moveState, MoveState::Balancing);
    EXPECT_EQ(h->anim().mainState, MainState::Balance);
    EXPECT_EQ(h->Chosen(), "balance_idle");
    h->KeyDown(Key::LeftShift);  // key toggles are not read on a beam
    h->Step();
    h->KeyUp(Key::LeftShift);
    EXPECT_EQ(h->motor().moveState, MoveState::Balancing);
    h->KeyDown(Key::W);
    h->StepSeconds(0.7);
    EXPECT_EQ(h->anim().mainState, MainState::Balance);
    EXPECT_TRUE(h->Chosen() == "balance_walk" || h->Chosen() == "balance_jogging") << h->Chosen();
    ASSERT_TRUE(h->sim().StepUntil([&] { return h->hero().position().z > 26.5f; }, 600));
    h->Step(2);
    EXPECT_EQ(h->motor().moveState, MoveState::Normal);
    EXPECT_EQ(h->anim().mainState, MainState::Normal);
    EXPECT_EQ(calls, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace ridge::hero_test
