/*
 * Forwards clock reads to the current world and guards changes to its time scale. With no world
 * running, reads come from a default TimeState, so deltaTime is 0, timeScale is 1 and
 * fixedDeltaTime is 0.02.
 */
#include "engine/core/time.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

#include <cmath>

namespace ridge {
namespace {
const TimeState& Clock() {
    static const TimeState idle;
    World* w = World::Current();
    return w ? w->time() : idle;
}
}  // namespace

float Time::deltaTime() { return Clock().deltaTime; }
float Time::unscaledDeltaTime() { return Clock().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return Clock().fixedDeltaTime; }
double Time::time() { return Clock().time; }
double Time::unscaledTime() { return Clock().unscaledTime; }
float Time::timeScale() { return Clock().timeScale; }
std::int64_t Time::frameCount() { return Clock().frameCount; }

void Time::SetTimeScale(float scale) {
    // NaN compares false with 0, so the finite test is what catches it.
    if (!std::isfinite(scale) || scale < 0) {
        Log::Error("Time::SetTimeScale: {} is not a valid time scale (finite, 0 or more)", scale);
        return;
    }
    // Without a current world a valid scale is dropped silently.
    if (World* w = World::Current()) w->time().timeScale = scale;
}

}  // namespace ridge
