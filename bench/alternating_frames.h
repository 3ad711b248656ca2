#pragma once
// Two worlds framed in turn, for benchmarks that report one as a cost over the other: which of the
// two goes first alternates from pair to pair, so neither gains from a cache the other warmed.

#include "engine/core/world.h"

#include <chrono>
#include <cstdint>

namespace ridge::bench {

/// Seconds spent framing each world, and the number of frame pairs.
struct AlternatingFrames {
    double measured = 0;
    double baseline = 0;
    std::int64_t pairs = 0;

    /// Frames `measuredWorld` and `baselineWorld` once each, `dt` seconds, and adds their times.
    void Frame(World& measuredWorld, World& baselineWorld, double dt) {
        using Clock = std::chrono::steady_clock;
        for (int k = 0; k < 2; ++k) {
            const bool measuredNow = (k == 0) == (pairs % 2 == 0);
            const auto t0 = Clock::now();
            (measuredNow ? measuredWorld : baselineWorld).Frame(dt);
            (measuredNow ? measured : baseline) +=
                std::chrono::duration<double>(Clock::now() - t0).count();
        }
        ++pairs;
    }
    /// Microseconds a frame of the measured world, of the baseline, and their difference per item.
    double MeasuredUs() const { return measured / static_cast<double>(pairs) * 1e6; }
    double BaselineUs() const { return baseline / static_cast<double>(pairs) * 1e6; }
    double PerItemUs(int items) const { return (MeasuredUs() - BaselineUs()) / items; }
};

}  // namespace ridge::bench
