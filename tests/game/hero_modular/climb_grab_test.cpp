// Taking hold: from the ground, in the air and from an edge; the 60° rule; no grab right after
// an evade; a ledge just out of reach in the air.
#include "engine/audio/audio_source.h"
#include "tests/game/hero_modular/climb_support.h"

#include <gtest/gtest.h>

namespace ridge::hero_test {
namespace {

using CS = HeroClimb::ClimbState;

TEST(ClimbGrab, FromTheGroundJumpsUpAndHangsBelowTheLedge) {
    ClimbSim s;
    s.Place(Vec3(0, 0, 0));
    ASSERT_TRUE(s.motor().Grounded());
    s.PressE();
    EXPECT_TRUE(s.climb().isClimbing);
    EXPECT_TRUE(s.body().isKinematic);
    EXPECT_FALSE(s.motor().canMove);
    ASSERT_TRUE(s.Said("WallJump"));
    ASSERT_TRUE(s.sim().StepUntil([&] { return s.climb().climbState == CS::Edge; }, 300));
    s.Step(120);
    // Hanging: the grab line 2.12 above and 0.4 in front of the hero's position.
    const Vec3 p = s.OnLedge();
    EXPECT_NEAR(p.y, -2.12f, 0.02f);
    EXPECT_NEAR(p.z, -0.4f, 0.02f);
    EXPECT_EQ(s.anim().mainState, HeroAnim::MainState::Climbing);
    EXPECT_EQ(s.anim().climbState, HeroAnim::ClimbState::Edge);
    EXPECT_EQ(s.Chosen(), "climb_hang");
}

TEST(ClimbGrab, InTheAirCatchesALedgeOnlyWithinTheShortReach) {
    ClimbSim s;
    // 0.18 m below the reach of the hands: caught.
    s.Place(Vec3(10, 1.3f, 0));
    s.Hover(1.3f);
    s.Step(2);
    ASSERT_FALSE(s.motor().Grounded());
    s.PressE();
    EXPECT_TRUE(s.Said("Catch"));
    EXPECT_EQ(s.anim().climbState, HeroAnim::ClimbState::Catch);
    EXPECT_EQ(s.climb().climbState, CS::Climb);
    EXPECT_EQ(s.Chosen(), "climb_catch");
    EXPECT_TRUE(s.sim().StepUntil([&] { return s.climb().climbState == CS::Edge; }, 300));

    // 0.58 m out of reach while airborne: nothing (on the ground the reach would be 3 m).
    ClimbSim far;
    far.Place(Vec3(10, 0.9f, 0));
    far.Hover(0.9f);
    far.Step(2);
    ASSERT_FALSE(far.motor().Grounded());
    far.PressE();
    EXPECT_FALSE(far.climb().isClimbing);
    EXPECT_TRUE(far.climbWords.empty());
}

/// Hangs on the lower ledge of a station and returns when the hero is at rest on it.
void HangAt(ClimbSim& s, float x) {
    s.Place(Vec3(x, 0, 0));
    s.PressE();
    ASSERT_TRUE(s.sim().StepUntil([&] { return s.climb().climbState == CS::Edge; }, 300));
    s.Step(60);
    s.climbWords.clear();
}

TEST(ClimbGrab, FromAnEdgeReachesANearLedgeShortAndAFarOnePrepared) {
    struct Case {
        float station;
        const char* reachWord;
        const char* goWord;
        float ledgeY;
    };
    for (const Case c : {Case{0, "PreShort", "Short", 3.8f}, Case{10, "Prepare", "Climb", 6.0f}}) {
        SCOPED_TRACE(c.reachWord);
        ClimbSim s;
        HangAt(s, c.station);
        s.KeyDown(Key::E);
        s.Step(1);
        EXPECT_TRUE(s.Said(c.reachWord));
        s.StepSeconds(1.0);  // the reach waits 0.75 s (short) or 0.9 s (prepare) with E held
        s.KeyUp(Key::E);
        EXPECT_TRUE(s.Said(c.goWord));
        ASSERT_TRUE(s.sim().StepUntil([&] { return s.climb().climbState == CS::Edge; }, 300));
        s.Step(90);
        EXPECT_NEAR(s.climb().curT->position().y, c.ledgeY, 1e-4f);
        EXPECT_NEAR(s.OnLedge().y, -2.12f, 0.02f);
    }
}

TEST(ClimbGrab, TheShortReachPlaysAGrabSoundAndThePreparedOneDoesNot) {
    for (const float station : {0.0f, 10.0f}) {
        SCOPED_TRACE(station);
        ClimbSim s;
        HangAt(s, station);
        AudioSource* source = s.hero().entity().Get<AudioSource>();
        ASSERT_NE(source, nullptr);
        ASSERT_EQ(source->oneShotCount(), 0);
        s.KeyDown(Key::E);
        s.StepSeconds(0.8);  // past the short reach's first wait of 0.75 s
        s.KeyUp(Key::E);
        EXPECT_EQ(source->oneShotCount(), station == 0.0f ? 1 : 0);
    }
}

TEST(ClimbGrab, AtAnEdgeWithNothingAboveTheKeyDoesNothing) {
    ClimbSim s;
    HangAt(s, 0);
    s.KeyDown(Key::E);
    s.StepSeconds(1.0);
    s.KeyUp(Key::E);
    ASSERT_TRUE(s.sim().StepUntil([&] { return s.climb().climbState == CS::Edge; }, 300));
    s.climbWords.clear();
    s.KeyDown(Key::E);  // on the upper ledge: no ledge, no top, no wall
    s.StepSeconds(1.5);
    s.KeyUp(Key::E);
    EXPECT_EQ(s.climb().climbState, CS::Edge);
    EXPECT_TRUE(s.climbWords.empty());
}

TEST(ClimbGrab, ALedgeTurned60DegreesOrMoreIsNeverGrabbed) {
    struct Case {
        float station;
        bool grabbed;
    };
    for (const Case c : {Case{60, false}, Case{70, true}}) {
        SCOPED_TRACE(c.station);
        ClimbSim s;
        s.Place(Vec3(c.station, 0, 0));
        s.PressE();
        EXPECT_EQ(s.climb().isClimbing, c.grabbed);
    }
}

TEST(ClimbGrab, NoGrabWithinTheQuarterSecondAfterAnEvade) {
    ClimbSim s;
    s.Place(Vec3(0, 0, -3.0f), 90);  // beside the wall, facing +x
    // A double tap of D: a roll to the right.
    for (int i = 0; i < 2; ++i) {
        s.KeyDown(Key::D);
        s.Step(2);
        s.KeyUp(Key::D);
        s.Step(2);
    }
    ASSERT_EQ(s.motor().moveState, HeroMotor::MoveState::Evade);
    ASSERT_TRUE(s.sim().StepUntil([&] { return !s.motor().isDoubleTap; }, 300));
    ASSERT_FALSE(s.motor().isAfterTap);
    // Straight after the roll, under the ledge: refused.
    s.Place(Vec3(0, 0, 0), 0, 1);
    s.PressE();
    EXPECT_FALSE(s.climb().isClimbing);
    ASSERT_TRUE(s.sim().StepUntil([&] { return s.motor().isAfterTap; }, 60));
    s.PressE();
    EXPECT_TRUE(s.climb().isClimbing);
}

}  // namespace
}  // namespace ridge::hero_test
