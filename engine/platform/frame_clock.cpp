/*
 * Turns successive readings of a time source into bounded frame lengths and steps a world by them.
 * The last reading is the state carried from tick to tick.
 */
#include "engine/platform/frame_clock.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace ridge {

double FrameClock::SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

FrameClock::FrameClock(std::function<double()> now)
    : now_(now ? std::move(now) : std::function<double()>(&FrameClock::SteadySeconds)),
      last_(now_()) {}

double FrameClock::Tick() {
    const double t = now_();
    double dt = t - last_;
    last_ = t;
    // A NaN difference is not below 0, so only the finiteness test catches it.
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    return std::min(dt, kMaxFrameSeconds);
}

double RunRealTimeFrame(World& world, FrameClock& clock, double fixedSeconds) {
    const double measured = clock.Tick();
    const double dt = fixedSeconds > 0 && std::isfinite(fixedSeconds) ? fixedSeconds : measured;
    world.Frame(dt);
    return dt;
}

}  // namespace ridge
