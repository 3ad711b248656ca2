// The real-time frame clock of windowed runs.
#include "engine/platform/frame_clock.h"
#include "engine/core/world.h"

#include <gtest/gtest.h>

namespace ridge {
namespace {

TEST(FrameClock, MeasuresRealTimeAndClampsStalls) {
    double now = 100;
    FrameClock clock([&] { return now; });
    struct Step {
        double advance;
        double expected;
    };
    const Step steps[] = {
        {1.0 / 60, 1.0 / 60},                // an ordinary frame
        {0.05, 0.05},         {0.1, 0.1},    // the limit itself
        {3.0, 0.1},                          // a stall becomes one frame of at most 0.1 s
        {-2.0, 0.0},                         // a clock that jumps back gives an empty frame
        {0.0, 0.0},           {0.02, 0.02},  // and counting continues from where it is
    };
    for (const Step& s : steps) {
        now += s.advance;
        EXPECT_NEAR(clock.Tick(), s.expected, 1e-9) << "after advancing " << s.advance;
    }
}

TEST(FrameClock, FramesOfTheWorldUseTheClampedTimeOrAFixedLength) {
    double now = 0;
    FrameClock clock([&] { return now; });
    World world;
    now += 0.25;
    EXPECT_NEAR(RunRealTimeFrame(world, clock), 0.1, 1e-9);
    EXPECT_NEAR(world.time().unscaledTime, 0.1, 1e-6);
    now += 0.5;
    EXPECT_NEAR(RunRealTimeFrame(world, clock, 1.0 / 60), 1.0 / 60, 1e-9);
    EXPECT_NEAR(world.time().unscaledTime, 0.1 + 1.0 / 60, 1e-6);
    EXPECT_EQ(world.time().frameCount, 2);
}

}  // namespace
}  // namespace ridge
