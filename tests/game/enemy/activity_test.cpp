// The activity manager of the yard's guard (sleep and wake by the hero's distance, engagement)
// and the camera ray that wakes what it looks at.
#include "enemy_sim.h"

#include "engine/anim/anim_controller.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/nav/nav_mesh_agent.h"

namespace ridge::enemy_test {
namespace {

/// Far from the guard (at z = 1.1): about 42 m.
const Vec3 kFar(30, 0, -30);

class Activity : public Yard {
protected:
    /// The hero's own camera ray (on the main camera, in the pivot the hero camera takes out of
    /// the hero at start) would wake the guard it looks at; these tests time the
    /// manager's distance checks alone (the ray has its own test, with an eye of its own).
    void SetUp() override {
        if (auto* ray = sim().Find("CameraPivot/Main Camera").Get<OptimalizationScriptCamera>())
            ray->SetEnabled(false);
    }
    bool Awake() {
        const bool on = activity().EnableBool;
        // Asleep means the brain, the controller and the agent are all off.
        EXPECT_EQ(brain().enabled(), on);
        EXPECT_EQ(guard().Get<AnimController>()->enabled(), on);
        EXPECT_EQ(guard().Get<NavMeshAgent>()->enabled(), on);
        return on;
    }
    /// Game seconds from now until the guard's awake flag becomes `on`.
    double SecondsUntil(bool on, double limit) {
        const double from = Time::time();
        sim().StepUntil([&] { return activity().EnableBool == on; },
                        static_cast<int>(limit * 60) + 1);
        return Time::time() - from;
    }
};

TEST_F(Activity, EveryGuardSleepsAtOneSecondAndTheFirstCheckAtTwoWakesANearOne) {
    ctrl().Place(kFar);
    sim().StepSeconds(0.9);
    EXPECT_TRUE(brain().enabled());
    sim().StepSeconds(0.2);
    EXPECT_FALSE(Awake());
    sim().StepSeconds(1.5);
    EXPECT_FALSE(Awake()) << "far away it stays asleep";
    ctrl().Place(Vec3(0, 0, 0));
    EXPECT_LE(SecondsUntil(true, 1.1), 1.05);
    EXPECT_TRUE(Awake());
    ExpectNoErrors();
}

TEST_F(Activity, AsleepTheWeaponIsHiddenAndAnEmptyHideListIsNoFault) {
    Entity& weapon = *activity().Hide.front();
    ctrl().Place(kFar);
    sim().StepSeconds(1.1);
    EXPECT_FALSE(weapon.activeSelf());
    ctrl().Place(Vec3(0, 0, 0));
    sim().StepSeconds(1);
    EXPECT_TRUE(weapon.activeSelf());
    // With nothing to hide, off and on again.
    activity().Hide.clear();
    activity().Disable();
    EXPECT_FALSE(Awake());
    activity().Enable();
    EXPECT_TRUE(Awake());
    ExpectNoErrors();
}

TEST_F(Activity, AGuardLeftBehindSleepsFifteenSecondsAfterTheFirstFarCheck) {
    sim().StepSeconds(2.1);
    ASSERT_TRUE(Awake());
    ctrl().Place(kFar);
    const double slept = SecondsUntil(false, 17);
    EXPECT_GE(slept, 15.0);
    EXPECT_LE(slept, 16.05);
    EXPECT_FALSE(Awake());
}

TEST_F(Activity, APendingSleepStillComesWhenTheHeroReturnsAndTheNextCheckWakesIt) {
    sim().StepSeconds(2.1);
    ctrl().Place(kFar);
    sim().StepSeconds(5);
    ctrl().Place(Vec3(0, 0, 0));
    EXPECT_LE(SecondsUntil(false, 12), 11.05);
    EXPECT_LE(SecondsUntil(true, 1.1), 1.05);
}

TEST_F(Activity, AnEngagedGuardNeverSleeps) {
    sim().StepSeconds(2.1);
    handler().utok(1);
    EXPECT_TRUE(activity().zasahBool);
    ctrl().Place(kFar);
    sim().StepSeconds(20);
    EXPECT_TRUE(Awake());
}

TEST_F(Activity, TheAttackBoolFollowsEveryStateChangeEvenWhenEngaged) {
    activity().zasahBool = true;
    AnimController& anim = *guard().Get<AnimController>();
    for (const char* state : {"Attack", "Defend", "Attack", "Patrol"}) {
        brain().ChangeActiveStateByName(state);
        EXPECT_EQ(anim.GetBool("Attack"), std::string(state) == "Attack") << state;
    }
}

TEST_F(Activity, TheCameraRayWakesTheGuardItLooksAtForFifteenSeconds) {
    ctrl().Place(kFar);
    sim().StepSeconds(2.5);
    ASSERT_FALSE(Awake());
    Entity& eye = sim().world().CreateEntity("Eye");
    // 40 m behind the guard (wherever its first second took it), looking at its chest.
    eye.transform().SetPosition(guard().transform().position() + Vec3(0, 1.0f, -40));
    eye.Add<OptimalizationScriptCamera>();
    EXPECT_LE(SecondsUntil(true, 0.7), 0.55);
    sim().world().Destroy(eye);
    EXPECT_GE(SecondsUntil(false, 16), 14.4);
}

}  // namespace
}  // namespace ridge::enemy_test

namespace ridge::enemy_test {
namespace {

// A low wall between the guard and the hero hides the hero's feet but not the hero.
TEST_F(Yard, AGuardSeesTheHeroOverAWallThatHidesOnlyHisFeet) {
    activity().zasahBool = true;  // awake for good, whatever the distance checks find
    guard().transform().SetPositionAndRotation(Vec3(0, 0, 12), math::FromEuler(Vec3(0, 180, 0)));
    Entity& wall = sim().world().CreateEntity("LowWall");
    wall.transform().SetPosition(Vec3(0, 0.3f, 4));
    wall.Add<BoxCollider>().size = Vec3(3, 0.6f, 0.4f);
    if (PhysicsSystem* p = sim().world().System<PhysicsSystem>()) p->SyncTransforms();
    brain().ChangeActiveStateByName("Patrol");
    auto entered = Entered();
    sim().StepSeconds(1);
    ASSERT_FALSE(entered->empty());
    // It calls for help, or (having called a moment ago, at the start) goes straight for him.
    EXPECT_TRUE(entered->front() == "GetHelp" || entered->front() == "Seek") << entered->front();
}

}  // namespace
}  // namespace ridge::enemy_test
