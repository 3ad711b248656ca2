// The projectile camera (one owner, sane time scale whatever ends it) and the cinematic shots.

#include "engine/render/camera.h"
#include "engine/core/entity.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/ui/graphic.h"
#include "game/projectiles/cinematic_camera.h"
#include "game/projectiles/move.h"
#include "game/projectiles/projectile_camera.h"
#include "tests/game/projectiles/proj_sim.h"

#include <gtest/gtest.h>

namespace ridge::proj_test {
namespace {

/// Two arrows flying far from everything, long enough for the camera's timings.
struct TwoShots {
    // The world must stay declared first: a and b are references made by calls on it, and members
    // are initialised in declaration order.
    ProjSim w;
    move& a = w.Arrow(Vec3(-300, 1, 0), Vec3(0, 0, 1), 16, false, 1);
    move& b = w.Arrow(Vec3(-310, 1, 0), Vec3(0, 0, 1), 16, false, 1);
    // One frame runs before a test touches the shots, so both have been through an update by then.
    TwoShots() { w.Step(); }
};

// Checks the whole state a camera shot borrows and must hand back: time scale, both cameras, the
// cross and bloom on both cameras. Tests call it after each way a shot can end, and `when` names
// that way in the failure message.
void ExpectPlainView(ProjSim& w, float scale, const char* when) {
    EXPECT_FLOAT_EQ(Time::timeScale(), scale) << when;
    EXPECT_TRUE(w.MainCameraOn()) << when;
    EXPECT_FALSE(w.ProjectileCameraOn()) << when;
    EXPECT_TRUE(w.CrossShown()) << when;
    EXPECT_TRUE(w.BloomOn("MainCamera")) << when << ": bloom comes back";
    EXPECT_TRUE(w.BloomOn("ProjectileCamera")) << when;
}

TEST(ProjectileCamera, ShowsOneShotInSlowMotionAndOverlappingSwitchesStaySane) {
    TwoShots s;
    ProjSim& w = s.w;
    s.a.ShowKamera();
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.4f);
    EXPECT_TRUE(w.ProjectileCameraOn());
    EXPECT_FALSE(w.MainCameraOn());
    EXPECT_FALSE(w.CrossShown());
    EXPECT_FALSE(w.BloomOn("MainCamera"));
    EXPECT_FALSE(w.BloomOn("ProjectileCamera"));
    w.Step();
    EXPECT_LT(glm::distance(w.Find("ProjectileCamera").transform().position(),
                            s.a.transform().position()),
              3.0f)
        << "the camera follows its shot";

    // b's own switches, pending like a zoomed-in shot's: its show is refused while a owns the
    // camera, and its hide cannot take a's view away.
    s.b.Schedule("ShowKamera", 0.3);
    // Both of b's switches fall inside a's show, so the show at 0.3 s and the hide at 0.6 s each
    // meet a camera owned by another shot.
    s.b.Schedule("HideKamera", 0.6);
    // Stepped time is unscaled while Schedule counts game time: 0.8 / 0.4 is 2 s of stepping,
    // which at scale 0.4 gives 0.8 s of game time, past both switches.
    w.StepSeconds(0.8 / 0.4);
    EXPECT_TRUE(w.ProjectileCameraOn());
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.4f);
    // A refused show must leave no trace on the shot, so its count of shows stays 0.
    EXPECT_EQ(s.b.kameraShown, 0);

    // a ends; a later pending show of b takes the camera, its own end gives it back.
    s.b.Schedule("ShowKamera", 0.3);
    s.b.Schedule("HideKamera", 1.0);
    // Ending a puts the scale back to 1, so the 0.35 s stepped next is full game time and passes
    // b's show at 0.3 s but not its hide at 1.0 s.
    s.a.kameraKonec();
    ExpectPlainView(w, 1, "after a's end");
    w.StepSeconds(0.35);
    EXPECT_TRUE(w.ProjectileCameraOn());
    EXPECT_EQ(s.b.kameraShown, 1);
    s.a.ShowKamera();  // an ended shot never takes the camera back
    EXPECT_EQ(s.a.kameraShown, 1);
    // After the show at 0.3 s, 0.7 s of game time remain until the hide. At scale 0.4 that takes
    // 1.75 s of stepping, and 0.1 s is added as a margin.
    w.StepSeconds(0.7 / 0.4 + 0.1);  // the rest of b's second, in slow motion
    ExpectPlainView(w, 1, "after b's end");
}

TEST(ProjectileCamera, DestroyedProjectileEndsItsCamera) {
    TwoShots s;
    ProjSim& w = s.w;
    s.a.ShowKamera();
    // This hide lies 5 s ahead, far beyond the two frames stepped below, so it cannot be what
    // gives the view back.
    s.a.Schedule("HideKamera", 5);
    w.world().Destroy(s.a.entity());
    w.Step(2);
    ExpectPlainView(w, 1, "after the shot was destroyed");
}

TEST(ProjectileCamera, AnArrowTakenByABarrelEndsItsCameraAndVanishes) {
    ProjSim w;
    move& arrow = w.Arrow(Vec3(-60, 1, 6), Vec3(0, 0, 1), 20);
    // The root is reached through a reference that may be empty, so it is tested before use and
    // the assertion reports a missing root instead of a crash.
    Entity* root = arrow.root.Get() ? &arrow.root->entity() : nullptr;
    ASSERT_NE(root, nullptr);
    w.Step();
    arrow.ShowKamera();
    ASSERT_TRUE(w.ProjectileCameraOn());
    w.StepSeconds(0.6 / 0.4);  // 0.6 s of game time; the barrel is 3.6 m ahead, 0.2 s away
    ExpectPlainView(w, 1, "after the barrel took the arrow");
    w.StepSeconds(0.2);
    // These are the names ProjSim::Arrow gives the two objects: "parent" is the arrow itself and
    // "ArrowRoot" the object it hangs under. Looking them up by name avoids touching `arrow` after
    // its removal.
    EXPECT_EQ(w.sim().TryFind("parent"), nullptr) << "the arrow is gone";
    EXPECT_EQ(w.sim().TryFind("ArrowRoot"), nullptr) << "and its root with it";
}

TEST(ProjectileCamera, SkipEndsItOnceButNotWhilePausedAndAnEndKeepsThePause) {
    // Each button gets a fresh range, because a shot whose camera has ended cannot show it again.
    for (const char* button : {"Attack", "weaponShuriken"}) {
        TwoShots s;
        ProjSim& w = s.w;
        s.a.ShowKamera();
        w.sim().SetTimeScale(0);  // the pause panel
        w.Press(button);
        // Press steps one frame with the finger down and only queues the release. This step
        // delivers it, so the button is no longer held when time runs again.
        w.Step();
        EXPECT_TRUE(w.ProjectileCameraOn()) << button << ": no skip while paused";
        // The pause overwrote the slow-motion scale, so the test sets 0.4 again by hand, as
        // closing the panel would.
        w.sim().SetTimeScale(0.4f);
        w.Press(button);
        w.Step();
        ExpectPlainView(w, 1, button);
        EXPECT_TRUE(s.a.once);
    }
    {
        // The look pad skips with an upward swipe only.
        TwoShots s;
        s.a.ShowKamera();
        s.w.Swipe(-30);
        // Swipe leaves its release queued in the same way as Press, and this frame consumes it
        // before the next finger goes down.
        s.w.Step();
        EXPECT_TRUE(s.w.ProjectileCameraOn()) << "a downward swipe looks around";
        s.w.Swipe(30);
        s.w.Step();
        ExpectPlainView(s.w, 1, "after an upward swipe");
    }
    // Ended behind a pause (its projectile gone): the pause keeps its scale.
    TwoShots s;
    s.a.ShowKamera();
    s.w.sim().SetTimeScale(0);
    // The end runs while the scale is 0. It must hand the view back yet leave the scale alone, or
    // the game would run on behind the pause panel.
    s.a.kameraKonec();
    EXPECT_FLOAT_EQ(Time::timeScale(), 0);
    EXPECT_TRUE(s.w.MainCameraOn());
}

TEST(ProjectileCamera, StarsInTheCombatTutorialNeverTakeIt) {
    int scheduled[2] = {0, 0};
    const char* scenes[2] = {"Fixture", "0_Combat tutorial"};
    for (int k = 0; k < 2; ++k) {
        // Both passes start from the same seed, so the scene name is what differs between them,
        // and the random draws repeat on each run.
        Random::Seed(11);
        ProjSim w(scenes[k]);
        std::vector<move*> stars;
        // At about one in 24, 96 stars give some 4 scheduled shows, enough for the first pass to
        // have one. They stand 2 m apart, from x -100 to -290.
        for (int i = 0; i < 96; ++i)
            stars.push_back(&w.Star(Vec3(-100 - 2.0f * i, 1, -60), 10, true));
        w.Step();
        // Counted after the one frame in which the stars make their draw and before the wait
        // below, while the shows are still pending.
        for (move* m : stars)
            scheduled[k] += m->IsScheduled("ShowKamera") ? 1 : 0;
        w.StepSeconds(0.1);
        EXPECT_EQ(w.ProjectileCameraOn(), k == 0) << scenes[k];
    }
    EXPECT_GT(scheduled[0], 0) << "about one star in 24 elsewhere";
    EXPECT_EQ(scheduled[1], 0);
}

// The range with its two shots looked up once. The world is declared first because the references
// come from it, and `walkIn` must not be used once its object has been removed.
struct Cinematic {
    ProjSim w;
    CinematicCameraScript& aimed = *w.Find("AimShot").Get<CinematicCameraScript>();
    CinematicCameraScript& walkIn = *w.Find("WalkInShot").Get<CinematicCameraScript>();
    // A shot counts as visible when its "Shot" child is active along with its parents and the
    // camera on it is enabled; either one alone shows nothing.
    bool ShotOn(std::string_view shot) {
        Entity& e = w.Find(std::string(shot) + "/Shot");
        return e.activeInHierarchy() && e.Get<Camera>()->enabled();
    }
};

TEST(CinematicCamera, WalkInShotPlaysOnceAndGivesTheViewBack) {
    Cinematic c;
    ProjSim& w = c.w;
    EXPECT_FALSE(c.ShotOn("WalkInShot")) << "hidden until played";
    // Moving the walker is the trigger here: the test makes no Launch call before the shot is seen
    // playing.
    w.Find("Walker").transform().SetPosition(Vec3(80, 1, 5));
    w.Step(2);
    ASSERT_TRUE(c.walkIn.playing());
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.95f);
    EXPECT_TRUE(c.ShotOn("WalkInShot"));
    EXPECT_FALSE(w.MainCameraOn());
    EXPECT_FALSE(w.CrossShown());
    EXPECT_FALSE(w.BloomOn("MainCamera"));
    EXPECT_TRUE(w.Find("CinematicCanvas").activeSelf());

    // The shot plays at scale 0.95, so 2.2 s of game time need about 2.32 s of stepping.
    w.StepSeconds(2.2 / 0.95);
    EXPECT_FALSE(c.walkIn.playing());
    ExpectPlainView(w, 1, "after the walk-in shot");
    EXPECT_FALSE(w.Find("CinematicCanvas").activeSelf());
    EXPECT_FALSE(c.ShotOn("WalkInShot"));
    EXPECT_FALSE(c.walkIn.Launch()) << "it played already";
    w.StepSeconds(0.6);
    EXPECT_EQ(w.sim().TryFind("WalkInShot"), nullptr) << "removed after destroyTime";

    // The aimed shot does not start by walking in, only by an arrow's aim.
    w.Find("Walker").transform().SetPosition(Vec3(60, 1, 19));
    w.Step(2);
    EXPECT_FALSE(c.aimed.playing());
}

TEST(CinematicCamera, TheSkipButtonEndsThePlayingShotButNotWhilePaused) {
    Cinematic c;
    ProjSim& w = c.w;
    CinematicCameraScript& holder = *w.Find("SkipHolder").Get<CinematicCameraScript>();
    EXPECT_FALSE(holder.Launch()) << "a canvas holder plays nothing";
    ASSERT_TRUE(c.walkIn.Launch());
    w.Step();
    w.sim().SetTimeScale(0);
    // Skip is called on the holder, not on the playing shot: the holder has no shot of its own,
    // and its skip must reach whichever one is playing.
    holder.Skip();
    EXPECT_TRUE(c.walkIn.playing()) << "no skip while paused";
    w.sim().SetTimeScale(0.95f);
    holder.Skip();
    EXPECT_FALSE(c.walkIn.playing());
    EXPECT_FALSE(c.aimed.playing()) << "a shot that never started is not started by the skip";
    EXPECT_FALSE(c.aimed.LaunchBool);
    ExpectPlainView(w, 1, "after the skip");
}

TEST(CinematicCamera, ArrowAimedAtTheTargetStartsItAndAPauseKeepsItsScale) {
    Cinematic c;
    ProjSim& w = c.w;
    move& arrow = w.Arrow(Vec3(60, 1, 0), Vec3(0, 0, 1), 16, false, 1);
    // At 16 m/s the arrow covers about 3.2 m while its aim is blocked, and the remaining 0.1 s
    // lets the aim find its target.
    w.StepSeconds(0.3);  // the first 0.2 s the aim is blocked
    ASSERT_TRUE(c.aimed.playing());
    EXPECT_TRUE(arrow.zoomTest) << "one shot per arrow";
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.95f);
    w.sim().SetTimeScale(0);
    // End is called directly during the pause, so it must restore the camera and the cross without
    // writing a time scale.
    c.aimed.End();
    EXPECT_FLOAT_EQ(Time::timeScale(), 0) << "the pause keeps its scale";
    EXPECT_TRUE(w.MainCameraOn());
    EXPECT_TRUE(w.CrossShown());
}

}  // namespace
}  // namespace ridge::proj_test
