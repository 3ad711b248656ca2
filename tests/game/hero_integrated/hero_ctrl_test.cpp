// The integrated hero on its test ground: input precedence, the grounded ray, falls, melee
// damage and ammunition labels, pausing, root-motion speeds, the slope grip, pushing, the
// keyboard double tap, levers and signs, and the layer-blend timer.

#include "engine/anim/animation_system.h"
#include "engine/core/message.h"
#include "engine/input/touch_controls.h"
#include "engine/physics/physics.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/graphic.h"
#include "game/flow/saved_keys.h"
#include "game/hero_integrated/hero_camera.h"
#include "game/hero_integrated/duration_timer.h"
#include "game/hero_integrated/hero_ctrl_log.h"
#include "game/world/levers.h"
#include "tests/game/hero_integrated/ctrl_sim.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace ridge::hero_ctrl_test {
namespace {

class HeroCtrlTest : public ::testing::Test {
protected:
    void SetUp() override { Prefs::OpenInMemory(); }
};

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// ---------------------------------------------------------------- input

TEST_F(HeroCtrlTest, KeysDriveTheirAxisAndFreezeTheOtherTheStickOnlyWithoutKeys) {
    CtrlSim s;
    s.Stick(0, 1);
    s.Step(3);
    EXPECT_NEAR(s.hero().v, 1.0f, 0.02f);
    EXPECT_NEAR(s.hero().h, 0.0f, 0.02f);

    // A held: h from the keyboard, v keeps the stick's last value even when the stick is let go.
    s.KeyDown(Key::A);
    s.Step(10);
    s.Stick(0, 0);
    s.Step(5);
    EXPECT_LT(s.hero().h, -0.5f);
    EXPECT_NEAR(s.hero().v, 1.0f, 0.02f);

    // W held (A let go): v from the keyboard, h frozen.
    s.KeyUp(Key::A);
    s.KeyDown(Key::W);
    s.Step(2);
    const float frozenH = s.hero().h;
    s.Step(10);
    EXPECT_FLOAT_EQ(s.hero().h, frozenH);
    EXPECT_GT(s.hero().v, 0.5f);

    // No movement key: both axes are the stick's again.
    s.KeyUp(Key::W);
    s.Stick(0.5f, 0);
    s.Step(2);
    EXPECT_NEAR(s.hero().h, 0.5f, 0.02f);
    EXPECT_NEAR(s.hero().v, 0.0f, 0.02f);
}

TEST_F(HeroCtrlTest, FirstHeldDirectionButtonWinsAndCountsHalfOnABeam) {
    CtrlSim s;
    s.Touch("Down", true);
    s.Touch("Left", true);
    s.Step(2);
    EXPECT_FLOAT_EQ(s.hero().v, -1.0f);
    EXPECT_FLOAT_EQ(s.hero().h, 0.0f);  // "Left" lost to "Down": h is the idle stick's
    s.Touch("Up", true);
    s.Step(2);
    EXPECT_FLOAT_EQ(s.hero().v, 1.0f);
    // On foot no evade is requested: every Base step clears canEvade.
    EXPECT_FALSE(s.anim().GetBool("Evade_F"));
    s.Touch("Up", false);
    s.Touch("Down", false);
    s.Step(2);
    EXPECT_FLOAT_EQ(s.hero().h, -1.0f);

    s.Touch("Left", false);
    s.Place(Vec3(6, 0.06f, 20));  // on the beam
    s.Step(5);
    ASSERT_TRUE(s.hero().balancing);
    s.Touch("Right", true);
    s.Step(1);
    EXPECT_FLOAT_EQ(s.hero().h, 0.5f);
}

// ---------------------------------------------------------------- the grounded ray

TEST_F(HeroCtrlTest, GroundedRayIsLongerOnlyWhileRunning) {
    struct Case {
        float v;
        bool zVody;
        float length;
    };
    for (const Case& c :
         {Case{0.70f, false, 1.65f}, Case{0.71f, false, 2.0f}, Case{0.71f, true, 1.65f},
          Case{1.0f, false, 2.0f}, Case{-1.0f, false, 1.65f}})
        EXPECT_FLOAT_EQ(HeroCtrl::GroundedRayFor(c.v, c.zVody), c.length)
            << "v " << c.v << (c.zVody ? " in shallow water" : "");

    // In play: running stretches the ray, stopping shortens it again.
    CtrlSim s;
    s.Stick(0, 1);
    s.Step(30);
    EXPECT_FLOAT_EQ(s.hero().groundedDistance, 2.0f);
    EXPECT_TRUE(s.hero().Grounded());
    s.Stick(0, 0);
    s.Step(2);
    EXPECT_FLOAT_EQ(s.hero().groundedDistance, 1.65f);
    s.hero().ZVodyBool = true;
    s.Stick(0, 1);
    s.Step(5);
    EXPECT_FLOAT_EQ(s.hero().groundedDistance, 1.65f);
}

// ---------------------------------------------------------------- falls

TEST_F(HeroCtrlTest, FallTableDecidesTheRagdollLanding) {
    struct Frame {
        float speed, norm;
        bool inTransition;
    };
    struct Case {
        const char* what;
        std::vector<Frame> frames;
        bool ragdoll;
    };
    const Case cases[] = {
        {"gains 5 m/s with the fall past 45 %",
         {{2, 0.1f, false}, {4, 0.3f, false}, {7, 0.5f, false}},
         true},
        {"gains only 4 m/s", {{2, 0.1f, false}, {6, 0.6f, false}, {6, 0.9f, false}}, false},
        {"gains 5 m/s while the fall is at 30 %", {{2, 0.1f, false}, {7, 0.3f, false}}, false},
        {"past 45 % only during a blend", {{2, 0.1f, false}, {7, 0.6f, true}}, false},
        {"the blend ends", {{2, 0.1f, false}, {7, 0.6f, true}, {7.2f, 0.65f, false}}, true},
    };
    CtrlSim s;
    for (const Case& c : cases) {
        HeroCtrl& h = s.hero();
        h.StartVelocityBool = h.StartRagdollbool = false;
        h.nTime = h.nTime2 = h.LastVelocity = 0;
        h.startRagTime = 0.4f;
        for (const Frame& f : c.frames)
            h.TrackFall(f.speed, f.norm, f.inTransition);
        EXPECT_EQ(h.StartRagdollbool, c.ragdoll) << c.what;
        EXPECT_FLOAT_EQ(h.startRagTime, 0.45f) << c.what;
    }
}

TEST_F(HeroCtrlTest, AHighDropLandsAsARagdollALowOneOnItsFeet) {
    struct Case {
        float height;
        bool ragdoll;
    };
    for (const Case& c : {Case{9, true}, Case{1.5f, false}})
        for (bool game : {false, true}) {
            SCOPED_TRACE(game ? "the game's baseC" : "the fixture controller");
            CtrlSim s({.gameController = game});
            s.Place(Vec3(0, c.height, 0));
            ASSERT_TRUE(s.sim().StepUntil([&] { return s.Happened("landed"); }, 300))
                << "from " << c.height << " m";
            s.Step(30);
            EXPECT_EQ(s.Happened("ragdoll landing"), c.ragdoll) << "from " << c.height << " m";
            EXPECT_FALSE(s.hero().StartRagdollbool);  // the decision was taken at the landing
            EXPECT_EQ(s.hero().baseState, HeroCtrl::BaseState::Base);
        }
}

// ---------------------------------------------------------------- damage and labels

TEST_F(HeroCtrlTest, ShortDamageFollowsTheDifficultyAndAmmunitionLabelsTheStore) {
    CtrlSim s;
    struct Case {
        int diff;
        float damage;
    };
    saved::Set(keys::dmg, 15);
    for (const Case& c : {Case{1, 15}, Case{0, 30}, Case{2, 7}}) {
        saved::Set(keys::diff, c.diff);
        EXPECT_EQ(Message(s.hero().entity(), "UpdateShortDamage"), 1);
        EXPECT_FLOAT_EQ(s.hero().ShortDamage, c.damage) << "difficulty " << c.diff;
    }

    saved::Set(keys::arrows, 5);
    saved::Set(keys::arrowsRed, 3);
    saved::Set(keys::bullets, 7);
    saved::Set(keys::shurikens, 4);
    EXPECT_EQ(Message(s.hero().entity(), "updateSipyAshurikeny"), 1);
    EXPECT_EQ(s.hero().celkemSipy, 8);
    EXPECT_EQ(s.sim().Get<Text>("HUD/Arrows").text, "(8)");
    EXPECT_EQ(s.sim().Get<Text>("HUD/Bullets").text, "(7)");
    EXPECT_EQ(s.sim().Get<Text>("HUD/Shurikens").text, " (4)");
}

TEST_F(HeroCtrlTest, StartShowsTheGoldAndSetsUpTheBody) {
    saved::Set(keys::gold, 345);
    CtrlSim s;
    EXPECT_EQ(s.sim().Get<Text>("HUD/Coins").text, "345");
    EXPECT_EQ(s.hero().weaponState, HeroCtrl::WeaponState::Unarmed);
    EXPECT_FLOAT_EQ(s.body().mass, 3.0f);
    EXPECT_TRUE(s.body().freezeRotation());
    EXPECT_FLOAT_EQ(s.anim().GetLayerWeight(1), 1.0f);
    EXPECT_FLOAT_EQ(s.anim().speed, 1.2f);
    // The level controller's panels: objekty2 [0] is dalsiToasty2 [2], [7] is tlacitka [0].
    EXPECT_EQ(s.hero().objekty2[0].Get(), &s.sim().Find("HUD/P2"));
    EXPECT_EQ(s.hero().objekty2[7].Get(), &s.sim().Find("HUD/P2"));
    EXPECT_EQ(s.hero().objekty2[9].Get(), &s.sim().Find("HUD/P3"));
}

// ---------------------------------------------------------------- root motion

TEST_F(HeroCtrlTest, APausedFrameLeavesTheBodyFinite) {
    CtrlSim s;
    s.Stick(0, 1);
    s.Step(30);
    s.sim().SetTimeScale(0);
    const Vec3 at = s.t().position();
    s.Step(10);
    EXPECT_TRUE(Finite(s.t().position()));
    EXPECT_TRUE(Finite(s.body().velocity()));
    EXPECT_EQ(s.t().position(), at);
    // A root-motion hand-over of a frame without time changes nothing.
    RootMotion paused;
    paused.deltaPosition = Vec3(0, 0, 0.5f);
    paused.deltaTime = 0;
    s.hero().OnRootMotion(paused);
    EXPECT_EQ(s.t().position(), at);
    EXPECT_TRUE(Finite(s.body().velocity()));
    EXPECT_TRUE(s.sim().Errors().empty()) << s.sim().Errors().front();
    s.sim().SetTimeScale(1);
    s.Step(10);
    EXPECT_TRUE(Finite(s.t().position()));
    EXPECT_GT(s.t().position().z, at.z);
}

// Walking (stick half way: the walk clip, 1.5 m/s) and running (full stick: jogging, 3.8 m/s),
// both played at the controller speed 1.2 and moved by 1.5 times the root displacement.
TEST_F(HeroCtrlTest, RootMotionWalksAndRunsAtTheClipSpeeds) {
    struct Case {
        float stick, clipSpeed;
    };
    for (const Case& c : {Case{0.5f, 1.5f}, Case{1.0f, 3.8f}}) {
        CtrlSim s;
        s.Stick(0, c.stick);
        s.StepSeconds(1.0);  // the damped axis settles
        const float expected = c.clipSpeed * 1.2f * 1.5f;
        EXPECT_NEAR(s.GroundSpeedOver(2.0), expected, expected * 0.08f) << "stick " << c.stick;
        EXPECT_NEAR(s.t().position().x, 0.0f, 0.05f);
        EXPECT_TRUE(s.hero().Grounded());
    }
}

// The game's own baseC: half stick plays hero_walk, full stick hero_run (its move tree), at the
// hero's playback speed 1.2 and root displacement 1.5.
TEST_F(HeroCtrlTest, TheGamesBaseControllerWalksAndRunsAtItsClipSpeeds) {
    const std::filesystem::path asset =
        std::filesystem::path(RIDGE_TEST_CONTENT_DIR) / "anim/controllers/baseC.json";
    if (!std::filesystem::exists(asset)) GTEST_SKIP() << "the game has no baseC controller yet";
    struct Case {
        float stick;
        const char* clip;
    };
    for (const Case& c : {Case{0.5f, "hero_walk"}, Case{1.0f, "hero_run"}}) {
        CtrlSim s({.gameController = true});
        ASSERT_EQ(s.anim().asset()->name, "baseC");
        const Clip* clip = InstallAnimation(s.sim().world()).catalogue().Find(c.clip);
        ASSERT_NE(clip, nullptr) << c.clip;
        s.Stick(0, c.stick);
        s.StepSeconds(1.0);
        const float expected = clip->rootVelocity.z * 1.2f * 1.5f;
        EXPECT_NEAR(s.GroundSpeedOver(2.0), expected, expected * 0.08f) << c.clip;
        EXPECT_TRUE(s.sim().Errors().empty()) << s.sim().Errors().front();
    }
}

// ---------------------------------------------------------------- the slope grip

TEST_F(HeroCtrlTest, AHeroStoppingOnASlopeSlidesUpToASecondThenGripsSteeringDropsIt) {
    CtrlSim s;
    const CapsuleCollider& capsule = *s.t().entity().Get<CapsuleCollider>();
    s.Place(Vec3(-30, 1.0f, 0));
    s.StepSeconds(0.5);
    ASSERT_TRUE(s.hero().Grounded());
    EXPECT_FLOAT_EQ(capsule.material.friction, 0.0f);
    ASSERT_TRUE(s.sim().StepUntil([&] { return capsule.material.friction > 0; }, 90))
        << "the hero never gripped the slope";
    EXPECT_FLOAT_EQ(capsule.material.friction, 3.0f);
    const Vec3 gripped = s.t().position();
    EXPECT_LT(gripped.z, -0.05f);  // it slid down the ramp (towards -z) first
    s.StepSeconds(1.0);
    EXPECT_LT(glm::length(s.t().position() - gripped), 0.1f);  // it stays put
    s.Stick(0, 0.6f);
    s.Step(1);
    EXPECT_FLOAT_EQ(capsule.material.friction, 0.0f);
}

// ---------------------------------------------------------------- pushing

TEST_F(HeroCtrlTest, PushButtonTakesTheCrateOnLayer8AndLetsItGoOnLayer13StillKinematic) {
    CtrlSim s;
    Entity& crate = s.sim().Find("Crate");
    s.Place(Vec3(60, 0, 0.5));
    s.Step(5);
    ASSERT_TRUE(s.hero().Push);
    ASSERT_EQ(s.hero().PushObject.Get(), &crate);

    s.Press("PushButton");
    s.Step();
    EXPECT_TRUE(s.hero().PushObjectBool);
    EXPECT_EQ(crate.transform().parent(), &s.t());
    EXPECT_EQ(crate.layer(), 8);
    EXPECT_TRUE(crate.Get<Rigidbody>()->isKinematic);
    EXPECT_NEAR(crate.transform().localPosition().x, 0.0f, 1e-4f);
    EXPECT_EQ(s.anim().GetInt("HandLow"), 1);
    EXPECT_TRUE(s.hero().doWalk);
    EXPECT_FALSE(TouchControls::IsVisible("Attack"));
    EXPECT_FALSE(TouchControls::IsVisible("Kick"));
    EXPECT_TRUE(s.Happened("push attach Crate"));
    s.StepSeconds(0.4);
    EXPECT_FLOAT_EQ(s.hero().TorsoGunLayerWeight(), 1.0f);
    // While pushing the jump button is not read.
    s.Press("Jump");
    EXPECT_FALSE(s.hero().doJumpDown);

    s.Press("PushButton");
    s.Step();
    EXPECT_FALSE(s.hero().PushObjectBool);
    EXPECT_EQ(crate.transform().parent(), nullptr);
    EXPECT_EQ(crate.layer(), 13);
    EXPECT_TRUE(crate.Get<Rigidbody>()->isKinematic);
    EXPECT_EQ(s.anim().GetInt("HandLow"), 0);
    EXPECT_FALSE(s.hero().doWalk);
    EXPECT_TRUE(TouchControls::IsVisible("Attack"));
    EXPECT_TRUE(TouchControls::IsVisible("Kick"));
    s.StepSeconds(0.4);
    EXPECT_FLOAT_EQ(s.hero().TorsoGunLayerWeight(), 0.0f);
}

// ---------------------------------------------------------------- the look pad

// Each physics step turns the hero by the pad's axis x mouseRotSpeed (0.7) x the camera
// sensitivity (1.3 until the player sets one) x the step (0.02 s), in degrees; a third of it
// while pushing. The camera's idle orbit (which takes the pad from a standing hero) is off here.
TEST_F(HeroCtrlTest, LookPadTurnsTheHeroAThirdAsFastWhilePushing) {
    CtrlSim s;
    s.t().entity().Get<HeroCamera>()->useIdleOrbit = false;
    s.hero().canRotate = true;
    const auto yaw = [&] { return s.t().eulerAngles().y; };
    const float before = yaw();
    const int steps0 = static_cast<int>(s.sim().time().fixedTime / 0.02 + 0.5);
    s.LookDrag(0.05f, 60);  // axis 5 on each of the 60 frames
    const int steps = static_cast<int>(s.sim().time().fixedTime / 0.02 + 0.5) - steps0;
    const float free = yaw() - before;
    EXPECT_NEAR(free, 5 * 0.7f * 1.3f * 0.02f * static_cast<float>(steps), 1.0f);
    EXPECT_GT(free, 4.0f);

    s.Place(Vec3(60, 0, 0.5));
    s.Step(5);
    s.Press("PushButton");
    s.Step();
    ASSERT_TRUE(s.hero().PushObjectBool);
    const float pushingFrom = yaw();
    s.LookDrag(0.05f, 60);
    EXPECT_NEAR(yaw() - pushingFrom, free / 3, 0.5f);

    s.hero().canRotate = false;
    const float still = yaw();
    s.LookDrag(0.05f, 60);
    EXPECT_NEAR(yaw(), still, 0.01f);
}

// ---------------------------------------------------------------- the keyboard double tap

// The second tap counts between 0.1 s and 0.3 s after the first, whatever the frame rate.
TEST_F(HeroCtrlTest, DoubleTapWindowIsTheSameAt30And60And144Fps) {
    struct Gap {
        double seconds;
        bool evades;
    };
    for (double fps : {30.0, 60.0, 144.0}) {
        for (const Gap& g : {Gap{0.03, false}, Gap{0.15, true}, Gap{0.22, true}, Gap{0.4, false}}) {
            CtrlSim s({.frameSeconds = 1.0 / fps});
            s.KeyDown(Key::W);
            s.Step();
            ASSERT_TRUE(s.hero().doFwd);
            s.hero().DoubleTap(s.hero().doubleTapSpeed, s.hero().coolDownSec_Evade);
            EXPECT_TRUE(s.hero().isDoubleTap);
            EXPECT_TRUE(s.hero().is2Fwd);
            s.KeyUp(Key::W);
            const double start = s.sim().time().time;
            while (s.sim().time().time - start < g.seconds - 1e-9)
                s.Step();
            s.Tap(Key::W);
            s.StepSeconds(0.5);
            EXPECT_EQ(s.Happened("double tap Evade_F"), g.evades)
                << fps << " fps, second tap after " << g.seconds << " s";
            s.StepSeconds(1.2);
            EXPECT_FALSE(s.hero().is2Fwd);
            EXPECT_FALSE(s.hero().isDoubleTap);
        }
    }
}

// ---------------------------------------------------------------- levers and signs

TEST_F(HeroCtrlTest, ALeverInReachIsForgottenOnLeavingAndOncePulled) {
    CtrlSim s;
    Entity& lever = s.sim().Find("Switch");
    Entity& button = s.sim().Find("HUD/UseButton");
    s.Place(Vec3(20, 0, 0));
    s.Step(3);
    EXPECT_EQ(s.level().ObjPaky.Get(), &lever);
    EXPECT_TRUE(button.activeSelf());
    // Walking away: the lever is out of reach.
    s.Place(Vec3(20, 0, -10));
    s.Step(3);
    EXPECT_EQ(s.level().ObjPaky.Get(), nullptr);
    EXPECT_FALSE(button.activeSelf());

    // Back in reach and pulled: renamed, counted once, and a second press pulls nothing.
    s.Place(Vec3(20, 0, 0));
    s.Step(3);
    s.Press("PushButton");
    s.Step();
    EXPECT_EQ(lever.name, "SwitchDone");
    EXPECT_EQ(s.level().ObjPaky.Get(), nullptr);
    EXPECT_FALSE(button.activeSelf());
    EXPECT_TRUE(s.Happened("use Switch"));
    s.Press("PushButton");
    s.Step();
    EXPECT_TRUE(s.Happened("use nothing"));
    EXPECT_FALSE(button.activeSelf());
    // A pulled lever offers nothing when the hero comes back.
    s.Place(Vec3(20, 0, -10));
    s.Step(3);
    s.Place(Vec3(20, 0, 0));
    s.Step(3);
    EXPECT_EQ(s.level().ObjPaky.Get(), nullptr);
    EXPECT_FALSE(button.activeSelf());
}

TEST_F(HeroCtrlTest, ALeverPulledWhileInReachIsLetGoOnLeaving) {
    CtrlSim s;
    Entity& lever = s.sim().Find("Switch");
    Entity& button = s.sim().Find("HUD/UseButton");
    s.Place(Vec3(20, 0, 0));
    s.Step(3);
    ASSERT_EQ(s.level().ObjPaky.Get(), &lever);
    ASSERT_TRUE(PullSwitch(lever));  // an arrow pulls it while the hero stands by
    s.Place(Vec3(20, 0, -10));
    s.Step(3);
    EXPECT_EQ(s.level().ObjPaky.Get(), nullptr);
    EXPECT_FALSE(button.activeSelf());
}

TEST_F(HeroCtrlTest, ASignIsReadWithTheUseButton) {
    CtrlSim s;
    Entity& sign = s.sim().Find("Text");
    s.Place(Vec3(40, 0, 0));
    s.Step(3);
    EXPECT_EQ(s.level().ObjPaky.Get(), &sign);
    EXPECT_TRUE(s.sim().Find("HUD/UseButton").activeSelf());
    s.Press("PushButton");
    s.Step();
    Entity& panel = s.sim().Find("HUD/Sign");
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_EQ(s.sim().Get<Text>("HUD/Sign/Line").text, "Mind the gap");
    EXPECT_TRUE(s.anim().GetBool("Push") || s.anim().CurrentState(0).IsTag("Action"));
    s.Place(Vec3(40, 0, -10));
    s.Step(3);
    EXPECT_EQ(s.level().ObjPaky.Get(), nullptr);
    EXPECT_FALSE(s.sim().Find("HUD/UseButton").activeSelf());
}

TEST_F(HeroCtrlTest, AShopStallOffersTheShopOnItsCategory) {
    CtrlSim s;
    Entity& button = s.sim().Find("HUD/ShopButton");
    s.Place(Vec3(80, 0, 0));
    s.Step(3);
    EXPECT_TRUE(button.activeSelf());
    EXPECT_EQ(saved::Get(keys::vyber), 2);  // "sword"
    EXPECT_EQ(saved::Get(keys::ingame), 1);
    s.Place(Vec3(80, 0, -10));
    s.Step(3);
    EXPECT_FALSE(button.activeSelf());
}

// ---------------------------------------------------------------- jumps and dances

// On the fixture controller and on the game's own.
TEST_F(HeroCtrlTest, JumpTakesOffAndLandsDanceKeysPickTheirDance) {
    for (bool game : {false, true}) {
        SCOPED_TRACE(game ? "the game's baseC" : "the fixture controller");
        CtrlSim s({.gameController = game});
        s.Press("Jump");
        EXPECT_TRUE(s.Happened("jump"));
        EXPECT_NEAR(s.body().velocity().y, 4.0f, 0.5f);
        ASSERT_TRUE(s.sim().StepUntil([&] { return s.Happened("landed"); }, 120));
        s.StepSeconds(1.0);
        s.Tap(Key::J);
        EXPECT_TRUE(s.Happened("dance 2"));
        EXPECT_EQ(s.anim().GetInt("RandomM"), 2);
        s.Step(20);
        EXPECT_TRUE(s.anim().CurrentState(0).IsTag("Dance"));
        EXPECT_FALSE(s.anim().GetBool("Dance"));  // the request is cleared once it plays
        EXPECT_TRUE(s.sim().Errors().empty()) << s.sim().Errors().front();
    }
}

// ---------------------------------------------------------------- the state log

TEST_F(HeroCtrlTest, StateLogNamesWhatTheHeroDid) {
    CtrlSim s;
    HeroCtrlLog& log = *s.t().entity().Get<HeroCtrlLog>();
    s.Press("Jump");
    EXPECT_EQ(log.lines(), 0);  // silent unless an input script replays
    log.onlyWithScript = false;
    s.Place(Vec3(60, 0, 0.5));
    s.Step(5);
    s.Press("PushButton");
    s.Step();
    EXPECT_NE(log.lastLine().find("push attach Crate | state Base pos (60.00, "), std::string::npos)
        << log.lastLine();
    s.Press("PushButton");
    s.Step();
    EXPECT_NE(log.lastLine().find("push release Crate"), std::string::npos) << log.lastLine();
    s.Tap(Key::H);
    EXPECT_NE(log.lastLine().find("dance 1"), std::string::npos) << log.lastLine();
    EXPECT_EQ(log.lines(), 3);
}

// ---------------------------------------------------------------- DurationTimer

TEST_F(HeroCtrlTest, DurationTimerProgressAndFakeDoneOnItsOwnClock) {
    CtrlSim s;
    App::DurationTimer frame(false);
    EXPECT_FALSE(frame.Running());
    EXPECT_FLOAT_EQ(frame.GetProgress(), 0.0f);
    frame.Run(0.5f);
    s.StepSeconds(0.25);
    EXPECT_TRUE(frame.InProgress());
    EXPECT_NEAR(frame.GetProgress(), 0.5f, 0.05f);
    s.StepSeconds(0.3);
    EXPECT_TRUE(frame.Done());
    EXPECT_FLOAT_EQ(frame.GetProgress(), 1.0f);
    frame.Stop();
    EXPECT_FALSE(frame.Running());

    // A run of no length is complete at once, never a division by zero.
    frame.Run(0);
    EXPECT_FLOAT_EQ(frame.GetProgress(), 1.0f);
    EXPECT_TRUE(frame.Done());

    // A physics-clock timer faked done is done on the physics clock.
    s.StepSeconds(0.31);  // the frame clock runs ahead of the last fixed step's start
    App::DurationTimer fixed(true);
    fixed.FakeDone(0.3f);
    EXPECT_TRUE(fixed.Done());
    EXPECT_FALSE(fixed.InProgress());
    EXPECT_FLOAT_EQ(fixed.GetProgress(), 1.0f);
    EXPECT_FLOAT_EQ(fixed.doneAt, fixed.GetTime());
}

}  // namespace
}  // namespace ridge::hero_ctrl_test
