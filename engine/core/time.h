#pragma once
/// Game time. `Time::` reads the clock of the world being run (World::Current()).
///
/// timeScale is the game's pause: 0 stops fixed steps, physics, delayed calls and second-waits;
/// frame updates still run with deltaTime 0.

#include <cstdint>

namespace ridge {

/// The clock of one world; advanced by World::Frame.
struct TimeState {
    /// Scaled seconds of the current frame (fixedDeltaTime while inside a fixed step).
    float deltaTime = 0;
    /// Real seconds of the current frame.
    float unscaledDeltaTime = 0;
    /// Length of one fixed step in game seconds.
    float fixedDeltaTime = 0.02f;
    /// Scaled game seconds since start-up.
    double time = 0;
    /// Real seconds since start-up.
    double unscaledTime = 0;
    /// Game time at the start of the current fixed step.
    double fixedTime = 0;
    /// Multiplier from real to game time, >= 0.
    float timeScale = 1;
    /// Frames begun since start-up.
    std::int64_t frameCount = 0;
    /// True while fixed steps are running.
    bool inFixedStep = false;
    /// Game time not yet consumed by fixed steps.
    double fixedAccumulator = 0;
};

/// Read access to the running world's clock, plus the time scale switch.
class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static double time();
    static double unscaledTime();
    static float timeScale();
    /// Sets the time scale; negative or non-finite values are refused with a logged error.
    static void SetTimeScale(float scale);
    static std::int64_t frameCount();
};

}  // namespace ridge
