// The input side of the modular-hero level controller: the on-screen pads, the axes the hero
// reads, the device-axis override, the pull and jump buttons and the held-button count.
#include "engine/input/input_script.h"
#include "tests/game/hero_modular/hero_sim.h"

#include <gtest/gtest.h>

#include <string>

namespace ridge::hero_test {
namespace {

TEST(Pad, FirstFrameReleasesAllFourDirectionsOnce) {
    HeroSim h;
    guiskriptZaloha& pad = h.gui();
    // Whatever a previous owner left there, the first frame's releases clear it.
    h.swim().plavat = true;
    h.swim().dopredu = 1;
    h.swim().dostran = -1;
    EXPECT_FALSE(pad.f || pad.b || pad.l || pad.r);
    h.Step();
    EXPECT_TRUE(pad.f && pad.b && pad.l && pad.r);
    EXPECT_FALSE(h.swim().plavat);
    EXPECT_EQ(h.swim().dopredu, 0.0f);
    EXPECT_EQ(h.swim().dostran, 0.0f);
    // Nine releases per direction ran, yet no button was held: the count stays at 0.
    EXPECT_EQ(h.anim().counterr, 0);
    EXPECT_EQ(pad.axisH, 0.0f);
    EXPECT_EQ(pad.axisV, 0.0f);
    h.Step(5);
    EXPECT_EQ(h.anim().counterr, 0);
}

TEST(Pad, TouchButtonsMakeTheMainAxesAndCountWhatIsHeld) {
    HeroSim h;
    guiskriptZaloha& pad = h.gui();
    h.Step();
    h.Touch("Up", true);
    h.Touch("Left", true);
    h.Step();
    EXPECT_TRUE(pad.forwardB && pad.leftB);
    EXPECT_EQ(pad.axisV, 1.0f);
    EXPECT_EQ(pad.axisH, -1.0f);
    EXPECT_EQ(h.anim().counterr, 2);
    EXPECT_TRUE(h.swim().plavat);
    EXPECT_EQ(h.swim().dopredu, 1.0f);
    EXPECT_EQ(h.swim().dostran, -1.0f);
    EXPECT_FLOAT_EQ(pad.InputGetAxis("Vertical"), 1.0f);
    EXPECT_FLOAT_EQ(pad.InputGetAxis("Horizontal"), -1.0f);
    EXPECT_FLOAT_EQ(pad.InputGetAxis("Mouse X"), 0.0f);  // only the two movement axes

    // A second press of a held button counts nothing more.
    pad.forward();
    EXPECT_EQ(h.anim().counterr, 2);

    // Letting go of one direction button releases the whole pad.
    h.Touch("Left", false);
    h.Step();
    EXPECT_FALSE(pad.forwardB || pad.leftB);
    EXPECT_EQ(h.anim().counterr, 0);
    EXPECT_EQ(pad.axisV, 0.0f);
    EXPECT_EQ(pad.axisH, 0.0f);
    h.Touch("Up", false);
    h.Step();
    EXPECT_EQ(h.anim().counterr, 0);
}

TEST(Pad, SecondPadKeepsItsAxesWhileTheMainPadIsUsed) {
    HeroSim h;
    guiskriptZaloha& pad = h.gui();
    h.Step();
    pad.RRleft();
    pad.RRright();
    h.Step();
    EXPECT_EQ(pad.axisH2, 1.0f);
    EXPECT_EQ(h.anim().counterr, 2);
    h.Touch("Up", true);
    h.Step();
    pad.RRright2();  // the release zeroes the axis itself...
    h.Step();
    EXPECT_EQ(pad.axisH2, 0.0f);  // ...and with the main pad held no rebuild brings it back
    EXPECT_TRUE(pad.leftB2);
    h.Touch("Up", false);
    h.Step();
    // Up's release ran Stop(), which lets go of the second pad too.
    EXPECT_FALSE(pad.leftB2);
    EXPECT_EQ(pad.axisH2, 0.0f);
    EXPECT_EQ(h.anim().counterr, 0);

    pad.RRbackward();
    h.Step();
    EXPECT_EQ(pad.axisV2, -1.0f);
    EXPECT_FLOAT_EQ(pad.InputGetAxis2("Vertical"), -1.0f);
    EXPECT_FLOAT_EQ(pad.InputGetAxis("Vertical"), 0.0f);
}

TEST(Pad, DeviceAxisAboveFiveThousandthsOverridesThePad) {
    struct Case {
        const char* value;
        float expected;
    };
    const Case table[] = {
        {"0.005", 1.0f}, {"0.0051", 0.0051f}, {"-0.0051", -0.0051f}, {"-0.5", -0.5f}};
    for (const Case& c : table) {
        HeroSim h;
        h.Step();
        h.gui().forward();
        InputScript script;
        std::string error;
        ASSERT_TRUE(script.Parse(std::string("0 axis Vertical ") + c.value, "pad", &error))
            << error;
        h.input().PlayScript(script);
        h.Step();
        EXPECT_FLOAT_EQ(h.gui().InputGetAxis("Vertical"), c.expected) << c.value;
    }
}

TEST(Pad, PullButtonAnswersEveryKeyName) {
    HeroSim h;
    h.Step();
    h.Touch("Pull", true);
    h.Step();
    EXPECT_TRUE(h.gui().climbE);
    EXPECT_TRUE(h.gui().key("E"));
    EXPECT_TRUE(h.gui().key("anything"));
    h.Touch("Pull", false);
    h.Step();
    EXPECT_FALSE(h.gui().key("E"));
}

TEST(Pad, JumpButtonHoldsSkokAndTheMotorJumpsWhileItsCoolDownAllows) {
    HeroSim h;
    h.sim().SetFrameSeconds(0.02);
    h.StepSeconds(0.5);
    int jumps = 0;
    h.motor().doJumpDel += [&] { ++jumps; };
    h.Touch("JumpButton", true);
    h.Step();  // the button goes down in this frame's update, after its physics step
    EXPECT_TRUE(h.motor().skok);
    EXPECT_EQ(jumps, 0);
    h.Step();
    EXPECT_EQ(jumps, 1);
    h.Step();  // still in reach of the ground and inside the open window: again
    EXPECT_EQ(jumps, 2);
    h.StepSeconds(1.0);
    EXPECT_TRUE(h.motor().skok);
    h.Touch("JumpButton", false);
    h.Step();
    EXPECT_FALSE(h.motor().skok);
    const int held = jumps;
    h.StepSeconds(2.0);
    EXPECT_EQ(jumps, held);
}

TEST(Pad, CinematicCameraEventReleasesOnlyTheMainPad) {
    HeroSim h;
    guiskriptZaloha& pad = h.gui();
    h.Step();
    h.Touch("Down", true);
    pad.RRforward();
    h.Step();
    EXPECT_EQ(h.anim().counterr, 2);
    pad.CinematicCameraEvent();
    EXPECT_FALSE(pad.backwardB);
    EXPECT_TRUE(pad.forwardB2);
    EXPECT_EQ(h.anim().counterr, 1);
    pad.Stop();
    EXPECT_FALSE(pad.forwardB2);
    EXPECT_EQ(h.anim().counterr, 0);
}

TEST(Pad, DirectionPressesReachTheHerosDoubleTap) {
    HeroSim h;
    h.StepSeconds(0.5);
    h.Touch("Right", true);
    h.Step();
    h.Touch("Right", false);
    h.Step(11);
    h.Touch("Right", true);
    h.Step();
    EXPECT_TRUE(h.motor().isDoubleTap);
    EXPECT_EQ(h.motor().lastKey, "D");
    EXPECT_EQ(h.anim().evadeState, HeroAnim::EvadeState::Right);
}

}  // namespace
}  // namespace ridge::hero_test
