// Swimming: floating settles at the surface depth with the water's drag, diving by the camera's
// angle (rounded to whole degrees), the dive tilt, and a rag doll that drifts ashore.
#include "engine/audio/audio_source.h"
#include "tests/game/hero_modular/climb_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ridge::hero_test {
namespace {

constexpr const char* kPool = "hero_modular/climb_pool.json";

TEST(SwimWater, FloatingSettlesAtTheSurfaceDepthWithTheWatersDrag) {
    ClimbSim s(kPool);
    s.StepSeconds(10.0);
    HeroSwim& w = s.swim();
    ASSERT_TRUE(w.isSwimming);
    EXPECT_FLOAT_EQ(w.distY, 6.0f);
    EXPECT_NEAR(w.distY - s.hero().position().y, w.offsetToSurf, 0.03f);
    EXPECT_LT(std::fabs(s.body().velocity().y), 0.1f);
    EXPECT_FALSE(s.body().useGravity);
    EXPECT_FALSE(s.motor().canMove);
    // The motor runs every step too, and leaves the water's drag alone.
    EXPECT_FLOAT_EQ(s.body().drag, w.waterDrag);
    EXPECT_EQ(s.anim().mainState, HeroAnim::MainState::Swimming);
    ASSERT_TRUE(w.surfSplash);
    EXPECT_TRUE(w.surfSplash->activeSelf());
    EXPECT_NEAR(w.surfSplash->transform().position().y, 6.0f, 1e-4f);
}

TEST(SwimWater, TheMotorNeverWritesItsAirDragWhileTheHeroSwims) {
    // Whichever of the two steps runs last, the water's drag stands: here HeroSwim is switched
    // off after setting it, so only the motor could change it.
    ClimbSim s(kPool);
    s.StepSeconds(1.0);
    ASSERT_TRUE(s.swim().isSwimming);
    ASSERT_FALSE(s.motor().canMove);
    s.motor().airDrag = 0.25f;
    s.swim().canSwim = false;
    s.body().drag = s.swim().waterDrag;
    s.Step(10);
    EXPECT_FLOAT_EQ(s.body().drag, s.swim().waterDrag);
    // Out of the water the motor sets its own drag again.
    s.swim().canSwim = true;
    s.body().SetPosition(Vec3(20, 2.0f, 0));
    s.Step(3);
    ASSERT_FALSE(s.swim().isSwimming);
    EXPECT_FLOAT_EQ(s.body().drag, 0.25f);
}

TEST(SwimWater, TheCameraAngleIsRoundedToWholeDegreesInThePhysicsStep) {
    // The camera angle from the hero's up is 90 + pitch. Rounded, 140.4° is 140 (no dive, though
    // it is beyond 140) and 140.6° is 141 (a dive); 150.4° is 150 (the plain swim push) and
    // 150.6° is 151 (the tripled push).
    struct Case {
        float angle;
        bool dives, fast;
    };
    float plainDistance = 0;
    for (const Case c : {Case{140.4f, false, false}, Case{140.6f, true, false},
                         Case{150.4f, true, false}, Case{150.6f, true, true}}) {
        SCOPED_TRACE(c.angle);
        ClimbSim s(kPool);
        s.StepSeconds(8.0);
        const Vec3 start = s.hero().position();
        s.swim().cam->SetRotation(math::FromEuler(Vec3(c.angle - 90.0f, 0, 0)));
        s.swim().plavat = true;  // a pad button held
        s.StepSeconds(0.5);
        EXPECT_EQ(s.swim().diveVec.y < 0, c.dives);
        const float distance = glm::length(s.hero().position() - start);
        if (c.angle == 150.4f) plainDistance = distance;
        if (c.fast) {
            EXPECT_GT(distance, plainDistance * 1.5f);
        }
    }
    // The tilt after animation has no rounding: its target jumps from just under 60° to 140°
    // at a camera angle of 150°.
    EXPECT_NEAR(HeroSwim::DiveTiltTarget(149.9f), 59.9f, 1e-4f);
    EXPECT_EQ(HeroSwim::DiveTiltTarget(150.0f), 140.0f);
}

TEST(SwimWater, LookingDownPast140DegreesDivesAndTiltsTheBody) {
    struct Case {
        float pitch;  // camera angle from the hero's up is 90 + pitch
        bool dives;
    };
    for (const Case c : {Case{49, false}, Case{51, true}, Case{61, true}}) {
        SCOPED_TRACE(c.pitch);
        ClimbSim s(kPool);
        s.StepSeconds(8.0);
        const float floating = s.hero().position().y;
        s.swim().cam->SetRotation(math::FromEuler(Vec3(c.pitch, 0, 0)));
        s.swim().plavat = true;  // a pad button held, no direction
        s.StepSeconds(1.5);
        const float sunk = floating - s.hero().position().y;
        if (c.dives) {
            EXPECT_GT(sunk, 0.3f);
            EXPECT_NEAR(s.swim().diveVec.y, -2.8f, 1e-4f);
        } else {
            EXPECT_LT(std::fabs(sunk), 0.05f);
            EXPECT_EQ(s.swim().diveVec.y, 0.0f);
        }
        // The dive tilt turns the root bone about the hero's right axis after animation.
        const float tilt = math::Angle(s.swim().rootB->up(), s.hero().up());
        if (s.swim().curAngle > 5.0f)
            EXPECT_NEAR(tilt, s.swim().curAngle, 0.5f);
        else
            EXPECT_LT(tilt, 0.5f);
    }
}

TEST(SwimWater, ARagdollThatDriftsAshoreGetsItsGravityBack) {
    ClimbSim s(kPool);
    s.StepSeconds(4.0);
    ASSERT_TRUE(s.swim().isSwimming);
    s.phys().start = true;
    s.Step(2);
    ASSERT_TRUE(s.phys().isRagdoll);
    EXPECT_TRUE(s.swim().isSwimming);  // the capsule switched off is not leaving the water
    s.Step(30);
    // The limp body is carried ashore (the bones follow the hero's object).
    s.body().SetPosition(Vec3(20, 0.3f, 0));
    ASSERT_TRUE(s.sim().StepUntil([&] { return s.PhysCount("End") > 0; }, 900));
    EXPECT_FALSE(s.swim().isSwimming);
    EXPECT_TRUE(s.body().useGravity);
    EXPECT_TRUE(s.motor().canMove);
    s.StepSeconds(1.0);
    EXPECT_TRUE(s.motor().Grounded());
}

TEST(SwimWater, AFallIntoThePoolSplashesEndsThereAndAHitAfterItIsNoFallDeath) {
    // A 9.5 m drop (about 1.4 s of falling, beyond the 1.3 s that makes a rag doll fatal) into
    // the water, then a 50-point hit that throws the swimming hero into the rag doll: the hero
    // is left with 50, as the same hit on dry ground leaves.
    ClimbSim s(kPool);
    s.StepSeconds(3.0);
    ASSERT_TRUE(s.swim().isSwimming);
    s.Place(Vec3(0, 6.0f + 9.5f, 0), 0, 1);
    ASSERT_TRUE(s.sim().StepUntil([&] { return s.anim().cas > s.phys().casJump; }, 200));
    AudioSource* source = s.hero().entity().Get<AudioSource>();
    ASSERT_NE(source, nullptr);
    ASSERT_EQ(source->oneShotCount(), 0);
    ASSERT_TRUE(s.sim().StepUntil([&] { return s.swim().isSwimming; }, 120));
    EXPECT_EQ(source->oneShotCount(), 1) << "the splash of entering the water";
    s.StepSeconds(2.0);
    ASSERT_EQ(s.anim().mainState, HeroAnim::MainState::Swimming);
    s.anim().utok(50);
    s.StepSeconds(2.0);
    EXPECT_EQ(s.anim().zivoty, 50);
    EXPECT_FALSE(s.phys().ddead);
    EXPECT_FALSE(s.anim().dead);
}

}  // namespace
}  // namespace ridge::hero_test
