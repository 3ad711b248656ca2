/*
 * Times a span on the frame or physics clock by storing its start and end, with a negative doneAt
 * meaning stopped.
 */
#include "game/hero_integrated/duration_timer.h"

#include "engine/core/world.h"

namespace ridge::App {

DurationTimer::DurationTimer(bool fixedClock) : useFixedTime(fixedClock) {}

void DurationTimer::Run(float seconds) {
    const float now = GetTime();
    startedAt = now;
    doneAt = now + seconds;
    duration = seconds;
}

float DurationTimer::GetTime() const {
    const World* w = World::Current();
    if (!w) return 0;
    return static_cast<float>(useFixedTime ? w->time().fixedTime : w->time().time);
}

bool DurationTimer::Done() const { return doneAt >= 0 && GetTime() >= doneAt; }

// Stays true after the time is up, until Stop is called.
bool DurationTimer::Running() const { return doneAt >= 0; }

bool DurationTimer::InProgress() const { return doneAt >= 0 && GetTime() < doneAt; }

void DurationTimer::Stop() { doneAt = -1; }

void DurationTimer::FakeDone(float seconds) {
    // The timer's own clock: a physics-clock timer must not be ended on the frame clock.
    const float now = GetTime();
    duration = seconds;
    // Backdates the start so that the span ends now and Done is true at once.
    startedAt = now - seconds;
    doneAt = now;
}

float DurationTimer::GetProgress() const {
    if (doneAt < 0) return 0;
    const float now = GetTime();
    // The duration test also prevents a division by zero. After Run(4) at time 10, time 12 gives
    // 0.5.
    if (now >= doneAt || duration <= 0) return 1;
    return (now - startedAt) / duration;
}

}  // namespace ridge::App
