#pragma once
/// The real-time frame clock of a windowed run: each tick measures the real time since the last
/// one and clamps it to at most kMaxFrameSeconds, so a stall (a breakpoint, a dragged window, a
/// slow disk) never turns into one huge step of game time.

#include "engine/core/world.h"

#include <functional>

namespace ridge {

class FrameClock {
public:
    /// Longest frame handed to the world, in seconds.
    static constexpr double kMaxFrameSeconds = 0.1;

    /// A clock reading `now` (seconds from any fixed origin); the default is the monotonic
    /// system clock. Tests hand in a fake.
    explicit FrameClock(std::function<double()> now = {});

    /// Real seconds since the previous tick (or since construction), in [0, kMaxFrameSeconds].
    /// A clock that runs backwards gives 0.
    double Tick();

    /// The monotonic system clock in seconds.
    static double SteadySeconds();

private:
    std::function<double()> now_;
    double last_;
};

/// Runs one frame of `world` with the clamped real time of `clock`; returns the seconds used.
/// When `fixedSeconds` is above 0, the frame is that long instead (reproducible runs such as
/// screenshots), and the clock still ticks.
double RunRealTimeFrame(World& world, FrameClock& clock, double fixedSeconds = 0);

}  // namespace ridge
