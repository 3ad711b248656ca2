// Moving while climbing: shimmying off either end of a ledge, turning an inside corner at two
// frame rates, pulling up, vaulting, leaving a tilted ledge and climbing a wall.
#include "tests/game/hero_modular/climb_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ridge::hero_test {
namespace {

using CS = HeroClimb::ClimbState;

void HangAt(ClimbSim& s, float x) {
    s.Place(Vec3(x, 0, 0));
    s.PressE();
    ASSERT_TRUE(s.sim().StepUntil([&] { return s.climb().climbState == CS::Edge; }, 300));
    s.Step(60);
    s.climbWords.clear();
}

TEST(ClimbMove, ShimmyingPastHalfTheLedgeEitherSideDropsTheHero) {
    struct Case {
        Key key;
        float side;
        const char* hangWord;
    };
    for (const Case c : {Case{Key::D, 1, "HangR"}, Case{Key::A, -1, "HangL"}}) {
        SCOPED_TRACE(c.hangWord);
        ClimbSim s;
        HangAt(s, 0);
        s.KeyDown(c.key);
        float furthest = 0;
        const bool dropped = s.sim().StepUntil(
            [&] {
                if (!s.climb().isClimbing) return true;
                furthest = std::max(furthest, s.OnLedge().x * c.side);
                return false;
            },
            600);
        s.KeyUp(c.key);
        ASSERT_TRUE(dropped);
        EXPECT_TRUE(s.Said(c.hangWord));
        // Still hanging up to the end, let go once past it.
        EXPECT_GE(furthest, 0.44f);
        EXPECT_LT(furthest, 0.5f + 0.02f);
        EXPECT_FALSE(s.body().isKinematic);
        EXPECT_TRUE(s.motor().canMove);
        EXPECT_TRUE(s.sim().StepUntil([&] { return s.motor().Grounded(); }, 120));
    }
}

TEST(ClimbMove, AnInsideCornerIsTurnedInABoundedNumberOfFramesAt30And60Fps) {
    for (const double fps : {30.0, 60.0}) {
        SCOPED_TRACE(fps);
        ClimbSim s;
        s.sim().SetFrameSeconds(1.0 / fps);
        HangAt(s, 20);
        s.KeyDown(Key::D);
        ASSERT_TRUE(s.sim().StepUntil([&] { return s.Said("Corner"); }, static_cast<int>(fps * 4)));
        s.climbWords.clear();
        // A quarter turn at 15 × climbSpeed per second comes within 0.01° in well under 2 s.
        const bool turned = s.sim().StepUntil([&] { return s.climb().climbState == CS::Edge; },
                                              static_cast<int>(fps * 2));
        s.KeyUp(Key::D);
        ASSERT_TRUE(turned);
        EXPECT_TRUE(s.Said("Edge"));
        // The hero holds the side ledge of the corner (turned a quarter) and faces it.
        ASSERT_TRUE(s.climb().curT);
        EXPECT_NEAR(s.climb().curT->eulerAngles().y, 90.0f, 1e-3f);
        EXPECT_NEAR(s.climb().curT->position().x, 22.0f, 1e-4f);
        EXPECT_NEAR(s.hero().eulerAngles().y, s.climb().curT->eulerAngles().y, 0.05f);
        // Hanging on the new ledge: the grab line in front and above.
        s.Step(static_cast<int>(fps));
        EXPECT_NEAR(s.OnLedge().z, -0.4f, 0.03f);
        EXPECT_NEAR(s.OnLedge().y, -2.12f, 0.03f);
    }
}

TEST(ClimbMove, PullUpAndVaultBothEndStandingOnTheGround) {
    {
        SCOPED_TRACE("pull-up");
        ClimbSim s;
        HangAt(s, 30);
        s.KeyDown(Key::E);
        s.Step(1);
        EXPECT_TRUE(s.Said("Prepare"));
        s.StepSeconds(1.0);  // E held through the 0.8 s wait
        s.KeyUp(Key::E);
        EXPECT_TRUE(s.Said("Top"));
        EXPECT_EQ(s.anim().climbState, HeroAnim::ClimbState::Top);
        ASSERT_TRUE(s.sim().StepUntil([&] { return !s.climb().isClimbing; }, 300));
        s.Step(60);
        EXPECT_TRUE(s.motor().Grounded());
        EXPECT_NEAR(s.hero().position().y, 3.0f, 0.05f);  // on the platform
        EXPECT_GT(s.hero().position().z, 0.6f);
        EXPECT_NE(s.anim().mainState, HeroAnim::MainState::Climbing);
    }
    {
        SCOPED_TRACE("vault");
        ClimbSim s;
        s.Place(Vec3(40, 0, 0));
        s.PressE();
        EXPECT_TRUE(s.Said("Ledge"));
        EXPECT_EQ(s.climb().climbState, CS::LedgeJump);
        float highest = 0;
        ASSERT_TRUE(s.sim().StepUntil(
            [&] {
                highest = std::max(highest, s.hero().position().y);
                return !s.climb().isClimbing;
            },
            400));
        s.Step(60);
        EXPECT_GT(highest, 1.2f);  // over the top of the ledge
        EXPECT_TRUE(s.motor().Grounded());
        EXPECT_NEAR(s.hero().position().y, 0.0f, 0.05f);
        EXPECT_GT(s.hero().position().z, 1.4f + 0.3f);  // behind the ledge
        EXPECT_TRUE(s.motor().canMove);
    }
}

TEST(ClimbMove, LeavingATiltedLedgeKeepsOnlyItsYaw) {
    ClimbSim s;
    HangAt(s, 50);
    const Vec3 hanging = s.hero().eulerAngles();
    ASSERT_GT(std::fabs(hanging.x) + std::fabs(hanging.z), 1.0f);  // tilted like the ledge
    s.KeyDown(Key::S);                                             // drop
    ASSERT_TRUE(s.sim().StepUntil([&] { return !s.climb().isClimbing; }, 60));
    s.KeyUp(Key::S);
    const Vec3 e = s.hero().eulerAngles();
    EXPECT_NEAR(std::fmod(e.x + 180.0f, 360.0f) - 180.0f, 0.0f, 1e-3f);
    EXPECT_NEAR(std::fmod(e.z + 180.0f, 360.0f) - 180.0f, 0.0f, 1e-3f);
    EXPECT_NEAR(e.y, 30.0f, 0.5f);
    EXPECT_TRUE(s.Said("None"));
}

TEST(ClimbMove, AWallIsClimbedUpToItsTopEdgeAndPulledUpOnto) {
    ClimbSim s;
    s.Place(Vec3(80, 0, 0));
    s.PressE();
    ASSERT_TRUE(s.Said("WallJump"));
    ASSERT_TRUE(s.sim().StepUntil([&] { return s.climb().climbState == CS::WallClimb; }, 300));
    EXPECT_TRUE(s.climb().isWall);
    s.KeyDown(Key::W);
    ASSERT_TRUE(s.sim().StepUntil([&] { return s.climb().climbState == CS::Edge; }, 900));
    s.KeyUp(Key::W);
    s.Step(30);
    EXPECT_NEAR(s.OnLedge().y, -2.12f, 0.25f);
    // Nothing above the top edge of a wall: the key pulls the hero up onto the platform.
    s.KeyDown(Key::E);
    s.StepSeconds(1.0);
    s.KeyUp(Key::E);
    EXPECT_TRUE(s.Said("Top"));
    ASSERT_TRUE(s.sim().StepUntil([&] { return !s.climb().isClimbing; }, 300));
    s.Step(60);
    EXPECT_NEAR(s.hero().position().y, 6.0f, 0.05f);
    EXPECT_TRUE(s.motor().Grounded());
}

}  // namespace
}  // namespace ridge::hero_test
