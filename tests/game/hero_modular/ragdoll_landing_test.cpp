// Landing classes by impact speed, the rag doll and standing up on the right side exactly once,
// a rag doll during each climbing sequence, and the fatal fall.
#include "engine/core/time.h"
#include "game/hero_modular/hero_refs.h"
#include "tests/game/hero_modular/climb_support.h"

#include <gtest/gtest.h>

namespace ridge::hero_test {
namespace {

using CS = HeroClimb::ClimbState;

TEST(RagdollLanding, ImpactsJustBelowAndAboveEachThreshold) {
    struct Case {
        float speed;
        const char* word;
        bool ragdoll;
    };
    for (const Case c : {Case{7.9f, "Land", false}, Case{8.1f, "Roll_Impact", false},
                         Case{9.9f, "Roll_Impact", false}, Case{10.1f, "Roll_Impact", true}}) {
        SCOPED_TRACE(c.speed);
        ClimbSim s;
        s.motor().groundDrag = 0;  // the impact keeps the speed it was given
        s.motor().airDrag = 0;
        s.Place(Vec3(-10, 1.5f, 0));
        s.Hover(1.5f);
        s.Step(3);
        s.physWords.clear();
        s.body().SetVelocity(Vec3(0, -c.speed, 0));
        ASSERT_TRUE(s.sim().StepUntil([&] { return !s.physWords.empty(); }, 60));
        EXPECT_EQ(s.physWords.front(), c.word);
        EXPECT_EQ(s.phys().isRagdoll, c.ragdoll);
        EXPECT_EQ(s.PhysCount("Start"), c.ragdoll ? 1 : 0);
        EXPECT_EQ(s.anim().impactM, c.word == std::string("Land") ? "land" : "roll_impact");
    }
}

/// Starts a rag doll on the ground and lays its root body down at `pitch` degrees (90: face
/// down), holding every bone still.
void LieDown(ClimbSim& s, float pitch) {
    s.Place(Vec3(-10, 0, 0));
    s.phys().start = true;
    s.Step(1);
    ASSERT_TRUE(s.phys().isRagdoll);
    for (const Ref<Transform>& bone : s.phys().bones)
        if (Rigidbody* b = bone ? bone->entity().Get<Rigidbody>() : nullptr) b->isKinematic = true;
    Transform& root = s.phys().rootBody->transform();
    root.SetPositionAndRotation(Vec3(-10, 0.15f, 0), math::FromEuler(Vec3(pitch, 0, 0)));
}

TEST(RagdollLanding, StandsUpOnTheSideItLiesOnAndEndsTheRagdollOnce) {
    struct Case {
        float pitch;
        const char* side;
    };
    // The side comes from the angle between the root's forward and that forward minus up:
    // face down 0°, lying on the side 45°; 40° and more stand up from the back.
    for (const Case c : {Case{90, "Front"}, Case{60, "Front"}, Case{20, "Front"}, Case{0, "Back"},
                         Case{-60, "Back"}}) {
        SCOPED_TRACE(c.pitch);
        ClimbSim s;
        LieDown(s, c.pitch);
        ASSERT_TRUE(s.sim().StepUntil([&] { return s.PhysCount("End") > 0; }, 400));
        EXPECT_EQ(s.PhysCount(c.side), 1);
        EXPECT_EQ(s.anim().standUpM, c.side);
        EXPECT_FALSE(s.phys().isRagdoll);
        EXPECT_TRUE(s.climb().canClimb);
        EXPECT_TRUE(s.motor().canMove);
        EXPECT_FALSE(s.body().isKinematic);
        // The resting frames that followed started no second stand-up.
        s.StepSeconds(5.0);
        EXPECT_EQ(s.PhysCount("End"), 1);
        EXPECT_EQ(s.PhysCount("Front") + s.PhysCount("Back"), 1);
        EXPECT_EQ(s.anim().mainState, HeroAnim::MainState::Normal);
        EXPECT_FALSE(s.motor().kotoul);
    }
}

TEST(RagdollLanding, ARagdollDuringAnyClimbingSequenceLeavesClimbingUsable) {
    struct Case {
        const char* name;
        float station;
        bool fromGround;  // the sequence starts on the grab from the ground
        const char* word;
    };
    for (const Case c :
         {Case{"prepare", 10, false, "Prepare"}, Case{"short", 0, false, "PreShort"},
          Case{"top", 30, false, "Prepare"}, Case{"overhang", 90, true, "Overhang"}}) {
        SCOPED_TRACE(c.name);
        ClimbSim s;
        s.Place(Vec3(c.station, 0, 0));
        s.PressE();
        if (!c.fromGround) {
            ASSERT_TRUE(s.sim().StepUntil([&] { return s.climb().climbState == CS::Edge; }, 300));
            s.Step(30);
            s.KeyDown(Key::E);
        }
        ASSERT_TRUE(s.sim().StepUntil([&] { return s.Said(c.word); }, 300));
        s.Step(5);
        s.KeyUp(Key::E);
        s.phys().start = true;  // heavy damage mid-sequence
        s.Step(1);
        ASSERT_TRUE(s.phys().isRagdoll);
        ASSERT_TRUE(s.sim().StepUntil([&] { return s.PhysCount("End") > 0; }, 900));
        s.StepSeconds(3.0);  // longer than any sequence would still have run
        EXPECT_EQ(s.climb().climbState, CS::None);
        EXPECT_FALSE(s.climb().isClimbing);
        EXPECT_FALSE(s.climb().isPreparing);
        EXPECT_FALSE(s.climb().isPreShort);
        EXPECT_TRUE(s.climb().canClimb);
        // Climbing works again.
        s.Place(Vec3(0, 0, 0));
        s.climbWords.clear();
        s.PressE();
        EXPECT_TRUE(s.sim().StepUntil([&] { return s.climb().climbState == CS::Edge; }, 300));
    }
}

TEST(RagdollLanding, AFatalFallFreezesTheGameOnceAndNeverStandsUp) {
    ClimbSim s;
    s.Place(Vec3(-10, 25, 0));
    ASSERT_TRUE(s.sim().StepUntil([&] { return s.phys().isRagdoll; }, 400));
    EXPECT_GT(s.anim().cas, s.phys().casJump);
    EXPECT_TRUE(s.phys().ddead);
    ASSERT_TRUE(s.sim().StepUntil([&] { return s.sim().time().timeScale == 0.0f; }, 120));
    EXPECT_TRUE(s.anim().pauza);  // the pause flag keeps the game frozen behind the panel
    // Even if something lets time run again, no second death follows and the hero stays down.
    s.sim().SetTimeScale(1.0f);
    s.StepSeconds(4.0);
    EXPECT_EQ(s.sim().time().timeScale, 1.0f);
    EXPECT_TRUE(s.phys().isRagdoll);
    EXPECT_EQ(s.PhysCount("End"), 0);
    EXPECT_NEAR(s.phys().rootBody->transform().position().y, 0.1f, 0.3f);  // lying on the ground
    // The joints hold the body together: the head lies by the hips, not scattered.
    const Transform* head = hero_refs::FindBelow(s.hero(), "head");
    ASSERT_NE(head, nullptr);
    EXPECT_LT(glm::length(head->position() - s.phys().rootBody->transform().position()), 0.9f);
}

TEST(RagdollLanding, InASafeZoneTheSameFallIsSurvivedAndTheKeyEndsTheRagdoll) {
    ClimbSim s;
    s.Place(Vec3(-10, 25, 0));
    ASSERT_TRUE(s.sim().StepUntil([&] { return s.anim().cas > 1.5f; }, 400));
    s.anim().dontDie = true;  // inside a volume tagged "dontdie"
    ASSERT_TRUE(s.sim().StepUntil([&] { return s.phys().isRagdoll; }, 400));
    s.anim().dontDie = true;
    s.Step(10);
    EXPECT_FALSE(s.phys().ddead);
    s.PressE();
    EXPECT_FALSE(s.phys().isRagdoll);
    EXPECT_EQ(s.PhysCount("End"), 1);
    EXPECT_EQ(s.sim().time().timeScale, 1.0f);
}

}  // namespace
}  // namespace ridge::hero_test
