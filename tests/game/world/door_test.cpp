// Doors seen as a player would: walk into the trigger and the door swings open the way it
// should, walk out and it swings back to exactly where it was.

#include "engine/core/transform.h"
#include "game/world/open_door.h"
#include "tests/game/world/world_sim.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace ridge::world_test {
namespace {

struct DoorCase {
    const char* door;
    float closedYaw;
    float openYaw;
};

void PrintTo(const DoorCase& c, std::ostream* os) {
    *os << c.door << " closed at " << c.closedYaw << " opening to " << c.openYaw;
}

// Signed yaw difference a − b folded into (−180, 180].
float YawDelta(float a, float b) {
    float d = std::fmod(a - b, 360.0f);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return d;
}

class DoorTest : public ::testing::TestWithParam<DoorCase> {};

TEST_P(DoorTest, OpensTheRightWayAndClosesExactly) {
    const DoorCase c = GetParam();
    WorldSim w("world_doors.json");
    Transform& door = w.Find(c.door).transform();
    const Quat closed = door.rotation();
    w.Step();
    OpenDoor& d = w.Get<OpenDoor>(c.door);
    EXPECT_NEAR(d.defaultRot.y, c.closedYaw, 1e-3f);
    EXPECT_NEAR(d.openRot.y, c.openYaw, 1e-3f);

    // The swing never leaves the arc between closed and open, in either direction.
    const float arc = YawDelta(c.openYaw, c.closedYaw);
    auto onArc = [&] {
        const float s = YawDelta(door.eulerAngles().y, c.closedYaw);
        return arc > 0 ? s >= -1e-3f && s <= arc + 1e-3f : s <= 1e-3f && s >= arc - 1e-3f;
    };

    w.Place("Hero", door.position());
    for (int i = 0; i < 300; ++i) {
        w.Step();
        ASSERT_TRUE(onArc()) << "frame " << i << " yaw " << door.eulerAngles().y;
    }
    EXPECT_TRUE(d.open);
    EXPECT_NEAR(YawDelta(door.eulerAngles().y, c.openYaw), 0.0f, 0.02f);

    w.Place("Hero", door.position() + Vec3(0, 0, -15));
    for (int i = 0; i < 600; ++i) {
        w.Step();
        ASSERT_TRUE(onArc()) << "closing frame " << i << " yaw " << door.eulerAngles().y;
    }
    EXPECT_FALSE(d.open);
    EXPECT_EQ(d.swing(), 0.0f);
    EXPECT_EQ(door.rotation(), closed) << "back exactly to its start rotation";
    EXPECT_NEAR(YawDelta(door.eulerAngles().y, c.closedYaw), 0.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Doors, DoorTest,
                         ::testing::Values(DoorCase{"Door0", 0, 90}, DoorCase{"Door300", 300, 210},
                                           DoorCase{"Door270", 270, 180}),
                         [](const auto& param) { return std::string(param.param.door); });

TEST(DoorYaw, ClosedAtZeroReadsExactlyZeroAgain) {
    WorldSim w("world_doors.json");
    Transform& door = w.Find("Door0").transform();
    w.Step();
    w.Place("Hero", door.position());
    w.StepSeconds(3);
    w.Place("Hero", Vec3(0, 0, -30));
    w.StepSeconds(8);
    EXPECT_EQ(door.eulerAngles().y, 0.0f);
}

TEST(DoorYaw, HalfwaySwingFollowsTheRate) {
    WorldSim w("world_doors.json");
    Transform& door = w.Find("Door0").transform();
    w.Step();
    w.Place("Hero", door.position());
    w.Step(2);  // the trigger is seen in the fixed step of the next frame
    OpenDoor& d = w.Get<OpenDoor>("Door0");
    ASSERT_TRUE(d.open);
    const float before = d.swing();
    w.Step();
    // Each frame covers the fraction dt × smooth of what is left: 1/60 × 2 of the way.
    EXPECT_NEAR(d.swing(), before + (90 - before) * (2.0f / 60.0f), 1e-3f);
}

}  // namespace
}  // namespace ridge::world_test
