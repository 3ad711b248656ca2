// The countdown marker and the throwing helper.

#include "engine/input/input_system.h"
#include "engine/packages/waypoint.h"
#include "engine/physics/rigidbody.h"
#include "game/world/timer_pipe.h"
#include "tests/game/world/world_sim.h"

#include <gtest/gtest.h>

namespace ridge::world_test {
namespace {

// Steps world_misc.json through simulated time to follow a countdown shown on a Waypoint, a
// countdown with no marker, and a throw started by key events. The countdown checks sit just
// before and just after each change, so they depend on the summed step times. The colour test is
// an exact comparison with opaque red.
bool IsRed(const Color& c) { return c == Color{1, 0, 0, 1}; }

TEST(TimerPipe, CountsDownOnTheMarkerTurnsRedAndRemovesIt) {
    WorldSim w("world_misc.json");
    TimerPipe& timer = w.Get<TimerPipe>("Countdown");
    EXPECT_EQ(timer.m_TimeLeft, -1.0f) << "before start";
    w.StepSeconds(1);
    Waypoint& marker = w.Get<Waypoint>("Marker");
    // One second in, 11 s are left, so the countdown starts from 12.
    EXPECT_NEAR(timer.m_TimeLeft, 11.0f, 0.05f);
    EXPECT_EQ(marker.timer, timer.m_TimeLeft) << "the marker shows the time left";
    EXPECT_FALSE(IsRed(marker.fontColor));
    // 1.9 s in, about 10.1 s are left; the next 0.2 s crosses the 10 s limit.
    w.StepSeconds(0.9);
    EXPECT_FALSE(IsRed(marker.fontColor));
    w.StepSeconds(0.2);  // 10 s left or less
    EXPECT_TRUE(IsRed(marker.fontColor));
    w.StepSeconds(9.8);
    // The component is looked up anew through its entity, since the marker reference is no longer
    // valid once the Waypoint is removed.
    EXPECT_NE(w.Find("Marker").Get<Waypoint>(), nullptr);
    // 11.9 s becomes 12.2 s, which takes the time left below zero.
    w.StepSeconds(0.3);
    EXPECT_LT(timer.m_TimeLeft, 0.0f);
    EXPECT_EQ(w.Find("Marker").Get<Waypoint>(), nullptr) << "the marker is removed";
    EXPECT_TRUE(w.Find("Marker").activeSelf()) << "the marked object stays";
}

TEST(TimerPipe, WithoutAMarkerStillCounts) {
    WorldSim w("world_misc.json");
    w.StepSeconds(1.5);
    EXPECT_LT(w.Get<TimerPipe>("Blind").m_TimeLeft, 0.0f);
    EXPECT_TRUE(w.sim().Errors().empty()) << w.Logged();
}

TEST(Throw, Fire1ThrowsACopyAlongTheHelpersForward) {
    WorldSim w("world_misc.json");
    InputSystem& input = *w.world().System<InputSystem>();
    w.Step();
    input.PushEvent(InputEvent::KeyDown(Key::LeftCtrl));
    // The step between press and release gives the key a frame in which it is down.
    w.Step();
    input.PushEvent(InputEvent::KeyUp(Key::LeftCtrl));
    w.Step(5);  // held and released: one press, one ball
    int balls = 0;
    Entity* ball = nullptr;
    w.world().ForEachEntity([&](Entity& e) {
        if (e.name == "Ball" && e.activeInHierarchy()) ++balls, ball = &e;
    });
    ASSERT_EQ(balls, 1);
    const Vec3 v = ball->Get<Rigidbody>()->velocity();
    // The whole vector is compared some steps after the throw, so even one frame of ordinary
    // gravity would break the tolerance.
    EXPECT_NEAR(glm::distance(v, Vec3(12, 0, 0)), 0.0f, 1e-3f) << "yaw 90 faces +x";
    EXPECT_GT(ball->transform().position().x, 0.5f) << "it flies";
}

}  // namespace
}  // namespace ridge::world_test
