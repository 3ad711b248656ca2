// The integrated hero's follow camera on the hero's test ground: where the follow view puts the
// pivot, walls pulling the camera in (and what the wall cast never counts), the idle orbit and the
// hero's quick turn to the camera's heading (across the 0/360 seam too), a paused game with a
// finger on the look pad, the pitch clamp, and the first-person view with and without a head bone.

#include "game/hero_integrated/hero_camera.h"
#include "engine/core/world.h"
#include "engine/input/touch_controls.h"
#include "engine/physics/physics.h"
#include "engine/prefs/prefs.h"
#include "engine/render/camera.h"
#include "tests/game/hero_integrated/ctrl_sim.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace ridge::hero_ctrl_test {
namespace {

class HeroCameraTest : public ::testing::Test {
protected:
    void SetUp() override { Prefs::OpenInMemory(); }

    static HeroCamera& Cam(CtrlSim& s) { return *s.t().entity().Get<HeroCamera>(); }
    static Transform& Pivot(CtrlSim& s) { return *Cam(s).cam; }
    /// A box on its own (no body) at `at`: solid, or a trigger volume.
    static Entity& Box(CtrlSim& s, const std::string& name, Vec3 at, Vec3 size,
                       bool trigger = false, Transform* parent = nullptr) {
        Entity& e = s.sim().world().CreateEntity(name, parent);
        e.transform().SetPosition(at);
        auto& box = e.Add<BoxCollider>();
        box.size = size;
        box.isTrigger = trigger;
        return e;
    }
    /// Yaw difference b - a across the seam, degrees.
    static float YawGap(float a, float b) { return std::abs(math::DeltaAngle(a, b)); }
};

// The follow view with the defaults: 5 m back along the 22-degree pitch (1.873 m up, 4.636 m
// back) and raised by 2 / 1.2 = 1.667 m, behind whichever way the camera looks.
TEST_F(HeroCameraTest, FollowViewSitsFiveMetresBackAlongTheStartingPitch) {
    const float up = 5 * std::sin(22 * math::kDeg2Rad) + 2 / 1.2f;
    const float back = 5 * std::cos(22 * math::kDeg2Rad);
    EXPECT_NEAR(up, 3.54f, 0.005f);
    EXPECT_NEAR(back, 4.64f, 0.005f);
    struct Case {
        float yaw;
        Vec3 offset;
    };
    for (const Case& c : {Case{0, Vec3(0, 3.54f, -4.64f)}, Case{90, Vec3(-4.64f, 3.54f, 0)},
                          Case{180, Vec3(0, 3.54f, 4.64f)}}) {
        CtrlSim s;
        HeroCamera& cam = Cam(s);
        EXPECT_FLOAT_EQ(cam.yAngl, 22.0f);
        cam.xAngl = c.yaw;  // the orbit of a standing hero keeps the camera's yaw
        s.Step(2);
        const Vec3 offset = Pivot(s).position() - s.t().position();
        EXPECT_NEAR(offset.x, c.offset.x, 0.01f) << "yaw " << c.yaw;
        EXPECT_NEAR(offset.y, c.offset.y, 0.01f) << "yaw " << c.yaw;
        EXPECT_NEAR(offset.z, c.offset.z, 0.01f) << "yaw " << c.yaw;
        const Vec3 euler = Pivot(s).eulerAngles();
        EXPECT_NEAR(euler.x, 22.0f, 0.01f);
        EXPECT_NEAR(YawGap(euler.y, c.yaw), 0.0f, 0.01f);
        // The main camera sits at the pivot and looks the pivot's way.
        const Camera* main = Camera::Main(s.sim().world());
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(main->transform().parent(), &Pivot(s));
        EXPECT_NEAR(glm::length(main->transform().position() - Pivot(s).position()), 0.0f, 1e-4f);
        // The pivot lives beside the hero, so turning the hero does not carry it along.
        EXPECT_FALSE(Pivot(s).IsChildOf(s.t()));
    }
}

// A wall between head and camera pulls the camera in at once to the hit distance less 0.1 m (a
// wall right at the head keeps 0.2 m); once it is gone the distance eases back at rate 5 per
// second and never passes the wanted 5 m. Both views cast along the line to the wanted place.
TEST_F(HeroCameraTest, WallSnapsTheCameraInAndItEasesBackOut) {
    struct Case {
        float face;  // distance of the wall's near face behind the hero, metres
        float expected;
    };
    const Vec3 head(0, 2, 0);
    const Vec3 wanted(0, 3.54f, -4.64f);
    const float reach = glm::length(wanted - head);
    for (const bool follow : {true, false})
        for (const Case& c :
             {Case{1.9f, 1.9f / 4.64f * reach - 0.1f}, Case{3.0f, 3.0f / 4.64f * reach - 0.1f},
              Case{0.03f, HeroCamera::kMinWallDistance}}) {
            CtrlSim s;
            HeroCamera& cam = Cam(s);
            cam.camInput.do3rdP = follow;  // else the standing hero's orbit
            s.Step(2);
            ASSERT_NEAR(cam.curDist, 5.0f, 1e-4f);
            // A wall from just above head height upwards, its near face `face` m behind the hero.
            Entity& wall = Box(s, "Wall", Vec3(0, 4.5f, -c.face - 0.1f), Vec3(6, 5, 0.2f));
            s.Step();
            EXPECT_NEAR(cam.curDist, c.expected, 0.02f)
                << (follow ? "follow" : "orbit") << ", face at " << c.face;
            // Never in front of the hero's face; clear of the wall unless the wall is closer than
            // the shortest distance.
            EXPECT_LT(Pivot(s).position().z, 0.0f);
            if (c.expected > HeroCamera::kMinWallDistance) {
                EXPECT_GT(Pivot(s).position().z, -c.face);
            }

            s.sim().world().Destroy(wall);
            s.Step();  // the wall goes at the end of this frame
            const float from = cam.curDist;
            s.Step();
            const float dt = 1.0f / 60;
            EXPECT_NEAR(cam.curDist, from + (5 - from) * 5 * dt, 0.01f);
            float previous = cam.curDist;
            for (int i = 0; i < 240; ++i) {
                s.Step();
                EXPECT_GE(cam.curDist, previous);
                EXPECT_LE(cam.curDist, 5.0f);
                previous = cam.curDist;
            }
            EXPECT_NEAR(cam.curDist, 5.0f, 0.01f);
        }
}

// The wall cast passes through trigger volumes and the hero's own colliders; the same solid box
// of someone else's pulls the camera in.
TEST_F(HeroCameraTest, WallCastIgnoresTriggersAndTheHerosOwnColliders) {
    struct Case {
        const char* what;
        bool trigger;
        bool heros;
        bool pullsIn;
    };
    for (const Case& c : {Case{"a trigger volume", true, false, false},
                          Case{"a box on the hero", false, true, false},
                          Case{"a stranger's box", false, false, true}}) {
        CtrlSim s;
        HeroCamera& cam = Cam(s);
        s.Step(2);
        // Across the line from the head to the camera, 1.5 m behind the hero.
        Box(s, "Obstacle", Vec3(0, 2.5f, -1.5f), Vec3(1, 1, 0.3f), c.trigger,
            c.heros ? &s.t() : nullptr);
        s.Step(3);
        if (c.pullsIn) {
            EXPECT_LT(cam.curDist, 2.0f) << c.what;
        } else {
            EXPECT_NEAR(cam.curDist, 5.0f, 1e-3f) << c.what;
        }
    }
}

// Looking up from low down, the line from the head leaves through the top of the hero's own
// capsule on its way to the ground behind: only the ground counts.
TEST_F(HeroCameraTest, WallCastLeavesThroughTheHerosOwnCapsule) {
    CtrlSim s;
    HeroCamera& cam = Cam(s);
    cam.yAngl = -50;
    s.Step(3);
    const float pitch = -50 * math::kDeg2Rad;
    const Vec3 head(0, 2, 0);
    const Vec3 wanted = -(Vec3(0, -std::sin(pitch), std::cos(pitch)) * 5.0f) + Vec3(0, 2 / 1.2f, 0);
    ASSERT_LT(wanted.y, 0.0f);  // the wanted place is under the ground
    const float toGround = glm::length(wanted - head) * head.y / (head.y - wanted.y);
    EXPECT_NEAR(cam.curDist, toGround - 0.1f, 0.02f);
}

// ---------------------------------------------------------------- idle orbit and re-alignment

// Standing still the camera orbits at once and the hero controller leaves the turning to it;
// climbing always orbits.
TEST_F(HeroCameraTest, StandingOrClimbingOrbitsAndTakesTheTurningFromTheHero) {
    CtrlSim s;
    HeroCamera& cam = Cam(s);
    EXPECT_EQ(cam.camState, CameraState::Orbit);  // idle on the first frame
    EXPECT_FALSE(s.hero().canRotate);

    // Walking: back to the follow view with the hero steering itself.
    s.Stick(0, 1);
    s.Step(3);
    EXPECT_EQ(cam.camState, CameraState::ThirdPerson);
    EXPECT_TRUE(s.hero().canRotate);
    // An attack button held also counts as acting.
    s.Stick(0, 0);
    s.Touch("Attack", true);
    s.Step(3);
    EXPECT_EQ(cam.camState, CameraState::ThirdPerson);
    s.Touch("Attack", false);
    s.Step();
    EXPECT_EQ(cam.camState, CameraState::Orbit);

    // Climbing, even with the stick pushed.
    s.Stick(0, 1);
    s.Step(3);
    ASSERT_EQ(cam.camState, CameraState::ThirdPerson);
    // Held in Climb with no hold: `reset` keeps the climbing step from exiting at once.
    s.hero().baseState = HeroCtrl::BaseState::Climb;
    s.hero().reset = true;
    s.Step();
    EXPECT_EQ(cam.camState, CameraState::Orbit);
    EXPECT_FALSE(s.hero().canRotate);
    s.hero().baseState = HeroCtrl::BaseState::Base;
}

// Setting off from an orbit turns the hero to the camera's yaw at 400 degrees a second (100
// while pushing), the short way round, also across 0/360; the hero steers itself again once
// the two yaws are within 0.5 degrees. Aiming the bow holds the turn.
TEST_F(HeroCameraTest, SettingOffFromAnOrbitTurnsTheHeroToTheCameraAcrossTheSeam) {
    struct Case {
        float heroYaw, camYaw;
        bool pushing;
    };
    const Case cases[] = {
        {0, 90, false},   {359.8f, 0.2f, false}, {350, 10, false},
        {10, 300, false}, {0, 0, false},         {180, 270, false},
        {0, 30, true},    {0, -1e-3f, false},    {359.9999f, 0, false},
    };
    for (const Case& c : cases) {
        CtrlSim s;
        HeroCamera& cam = Cam(s);
        if (c.pushing) {
            s.Place(Vec3(60, 0, 0.5));
            s.Step(5);
            s.Press("PushButton");
            s.Step();
            ASSERT_TRUE(s.hero().PushObjectBool);
        }
        s.t().SetRotation(math::FromEuler(Vec3(0, c.heroYaw, 0)));
        cam.xAngl = c.camYaw;
        s.Step(2);
        ASSERT_EQ(cam.camState, CameraState::Orbit);
        const float gap = YawGap(c.heroYaw, c.camYaw);
        const float rate = c.pushing ? 100.0f : 400.0f;

        s.Stick(0, 1);
        float last = s.t().eulerAngles().y;
        int frames = 0;
        while (cam.camState == CameraState::Orbit && frames < 200) {
            s.Step();
            ++frames;
            const float now = s.t().eulerAngles().y;
            EXPECT_LE(YawGap(last, now), rate / 60 + 0.05f) << c.heroYaw << " -> " << c.camYaw;
            last = now;
        }
        const std::string label = std::to_string(c.heroYaw) + " -> " + std::to_string(c.camYaw);
        EXPECT_EQ(cam.camState, CameraState::ThirdPerson) << label;
        EXPECT_TRUE(s.hero().canRotate) << label;
        EXPECT_FALSE(cam.fastRot) << label;
        EXPECT_LT(YawGap(s.t().eulerAngles().y, c.camYaw), 0.5f) << label;
        // The turn took as long as the rate asks (the first stick frame may still be idle).
        EXPECT_GE(frames, static_cast<int>(std::floor(gap / (rate / 60))) - 1) << label;
        EXPECT_LE(frames, static_cast<int>(std::ceil(gap / (rate / 60))) + 3) << label;
    }
}

// Within 0.5 degrees across the seam the hero counts as aligned even in a frame in which it
// does not turn at all (the game paused as the stick is pushed).
TEST_F(HeroCameraTest, YawsWithinHalfADegreeAcrossTheSeamCountAsAligned) {
    CtrlSim s;
    HeroCamera& cam = Cam(s);
    s.t().SetRotation(math::FromEuler(Vec3(0, 359.8f, 0)));
    cam.xAngl = 0.2f;
    s.Step(2);
    ASSERT_EQ(cam.camState, CameraState::Orbit);
    s.sim().SetTimeScale(0);
    s.Stick(0, 1);
    s.Step();
    EXPECT_EQ(cam.camState, CameraState::ThirdPerson);
    EXPECT_TRUE(s.hero().canRotate);
    EXPECT_FALSE(cam.fastRot);
    EXPECT_NEAR(s.t().eulerAngles().y, 359.8f, 0.01f);  // no turn in a paused frame
}

TEST_F(HeroCameraTest, AimingTheBowHoldsTheReAlignmentWithoutCancellingIt) {
    CtrlSim s;
    HeroCamera& cam = Cam(s);
    cam.xAngl = 60;
    s.Step(2);
    s.hero().BowAttackBool = true;
    s.Stick(0, 1);
    s.Step(20);
    EXPECT_TRUE(cam.fastRot);
    EXPECT_EQ(cam.camState, CameraState::Orbit);
    EXPECT_LT(YawGap(s.t().eulerAngles().y, 0), 0.01f);
    s.hero().BowAttackBool = false;
    s.Step(15);
    EXPECT_EQ(cam.camState, CameraState::ThirdPerson);
    EXPECT_LT(YawGap(s.t().eulerAngles().y, 60), 0.5f);
}

// ---------------------------------------------------------------- look input

// A drag across the look pad orbits the camera; paused, the same finger still moving (or held
// still after a drag) neither spins nor pitches it, and the drag works again once the game runs.
TEST_F(HeroCameraTest, PausedGameNeverSpinsOrPitchesTheCamera) {
    CtrlSim s;
    HeroCamera& cam = Cam(s);
    TouchControlsSystem* touch = s.sim().world().System<TouchControlsSystem>();
    ASSERT_NE(touch, nullptr);
    InputSystem* input = s.sim().world().System<InputSystem>();
    const Vec2 screen = input->ScreenSize();
    Vec2 at = touch->Find("FreeLookTouchPad")->PixelRect(screen).Center();
    const std::int64_t finger = 77;
    input->PushEvent(InputEvent::TouchDown(finger, at));
    s.Step();
    const auto drag = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            at += Vec2(0.05f, 0.01f) * screen.y;
            input->PushEvent(InputEvent::TouchMove(finger, at));
            s.Step();
        }
    };
    const float yaw0 = cam.xAngl, pitch0 = cam.yAngl;
    drag(20);
    ASSERT_GT(std::abs(cam.xAngl - yaw0), 1.0f);  // the drag orbits
    ASSERT_GT(std::abs(cam.yAngl - pitch0), 1.0f);

    s.sim().SetTimeScale(0);
    s.Step();
    const float yaw = cam.xAngl, pitch = cam.yAngl;
    const Quat view = Pivot(s).rotation();
    drag(30);    // the finger goes on moving
    s.Step(30);  // and rests on the pad
    EXPECT_FLOAT_EQ(cam.xAngl, yaw);
    EXPECT_FLOAT_EQ(cam.yAngl, pitch);
    EXPECT_LT(math::Angle(Pivot(s).rotation(), view), 1e-3f);

    s.sim().SetTimeScale(1);
    drag(20);
    EXPECT_GT(std::abs(cam.xAngl - yaw), 0.5f);
    input->PushEvent(InputEvent::TouchUp(finger, at));
    s.Step();
}

// A look sensitivity of 0 freezes that axis.
TEST_F(HeroCameraTest, ZeroSensitivityFreezesItsAxis) {
    CtrlSim s;
    HeroCamera& cam = Cam(s);
    Prefs::SetFloat("HorizontalFreeLook", 0);
    const float yaw0 = cam.xAngl, pitch0 = cam.yAngl;
    s.LookDrag(0.05f, 40);
    EXPECT_FLOAT_EQ(cam.xAngl, yaw0);
    EXPECT_FLOAT_EQ(cam.yAngl, pitch0);  // a level drag leaves the pitch
    Prefs::SetFloat("HorizontalFreeLook", 1.3f);
    s.LookDrag(0.05f, 40);
    EXPECT_GT(std::abs(cam.xAngl - yaw0), 1.0f);
}

TEST_F(HeroCameraTest, ClampAngleWrapsOnceThenClamps) {
    struct Case {
        float angle, min, max, expected;
    };
    for (const Case& c :
         {Case{370, -50, 60, 10}, Case{-370, -50, 60, -10}, Case{30, -50, 60, 30},
          Case{100, -50, 60, 60}, Case{-100, -50, 60, -50}, Case{725, -50, 60, 60},
          Case{-400, -50, 60, -40}, Case{360, -50, 60, 60}, Case{-360, -50, 60, -50}}) {
        EXPECT_FLOAT_EQ(HeroCamera::ClampAngle(c.angle, c.min, c.max), c.expected)
            << "ClampAngle(" << c.angle << ", " << c.min << ", " << c.max << ")";
    }
}

// Follow and orbit keep the pitch within -50..60 degrees, first person within -33.3..54.5.
TEST_F(HeroCameraTest, PitchStaysWithinEachViewsLimits) {
    struct Case {
        bool firstPerson;
        float pitch, expected;
    };
    for (const Case& c : {Case{false, 80, 60}, Case{false, -80, -50}, Case{true, 80, 60 / 1.1f},
                          Case{true, -80, -50 / 1.5f}}) {
        CtrlSim s;
        HeroCamera& cam = Cam(s);
        cam.camInput.doFPS = c.firstPerson;
        cam.yAngl = c.pitch;
        s.Step(2);
        EXPECT_NEAR(Pivot(s).eulerAngles().x > 180 ? Pivot(s).eulerAngles().x - 360
                                                   : Pivot(s).eulerAngles().x,
                    c.expected, 0.01f)
            << (c.firstPerson ? "first person " : "follow ") << c.pitch;
    }
}

// ---------------------------------------------------------------- first person

// First person sits 0.15 m ahead of and 0.5 m above the head bone along the pivot's axes, looks
// the hero's way, and is asked for by the view request (field of view 80). Without a head bone
// the hero's origin raised by the head height stands in for it.
TEST_F(HeroCameraTest, FirstPersonAtTheHeadBoneOrAtHeadHeightWithoutOne) {
    for (bool withBone : {true, false}) {
        CtrlSim s;
        HeroCamera& cam = Cam(s);
        ASSERT_NE(cam.headBone.Get(), nullptr);  // found by name in the rig
        EXPECT_EQ(cam.headBone->entity().name, "head");
        if (!withBone) cam.headBone = Ref<Transform>();
        s.t().SetRotation(math::FromEuler(Vec3(0, 40, 0)));
        cam.camInput.doFPS = true;
        s.Step(3);
        EXPECT_EQ(cam.camState, CameraState::FirstPerson);
        EXPECT_FLOAT_EQ(Camera::Main(s.sim().world())->fieldOfView, 80.0f);
        EXPECT_FLOAT_EQ(cam.desDist, -0.15f);
        const Transform& pivot = Pivot(s);
        EXPECT_NEAR(YawGap(pivot.eulerAngles().y, s.t().eulerAngles().y), 0.0f, 0.01f);
        const Vec3 anchor = withBone ? cam.headBone->position() : s.t().position() + Vec3(0, 2, 0);
        const Vec3 expected = anchor + pivot.forward() * 0.15f + pivot.up() * 0.5f;
        EXPECT_NEAR(glm::length(pivot.position() - expected), 0.0f, 0.02f)
            << (withBone ? "head bone" : "no head bone");

        // Leaving first person: the next follow frame clamps the distance up to 2 m.
        cam.camInput.doFPS = false;
        cam.camInput.do3rdP = true;
        s.Step();
        EXPECT_EQ(cam.camState, CameraState::ThirdPerson);
        EXPECT_FLOAT_EQ(cam.desDist, 2.0f);
        EXPECT_FLOAT_EQ(Camera::Main(s.sim().world())->fieldOfView, 70.0f);
    }
}

}  // namespace
}  // namespace ridge::hero_ctrl_test
