/*
 * Runs a countdown and mirrors it on an optional marker, which it removes after expiry.
 */
#include "game/world/timer_pipe.h"

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/packages/waypoint.h"

namespace ridge {

void TimerPipe::Reflect(TypeInfo<TimerPipe>& t) {
    t.field("m_Duration", &TimerPipe::m_Duration)
        .field("m_CriticalTime", &TimerPipe::m_CriticalTime)
        .field("m_Waypoint", &TimerPipe::m_Waypoint)
        .field("m_TimeLeft", &TimerPipe::m_TimeLeft);
}

// Replaces the initial -1, which the update would take for an expired countdown.
void TimerPipe::OnStart() { m_TimeLeft = m_Duration; }

void TimerPipe::OnUpdate() {
    Waypoint* marker = m_Waypoint.Get();
    // Tested before the subtraction, so the marker goes one update after expiry: 0.01 s left minus
    // a 0.02 s frame shows -0.01 first.
    if (m_TimeLeft < 0) {
        if (marker) world().Destroy(*marker);
        return;
    }
    m_TimeLeft -= Time::deltaTime();
    if (!marker) return;
    marker->timer = m_TimeLeft;
    if (m_TimeLeft <= m_CriticalTime) marker->fontColor = Color{1, 0, 0, 1};
}

}  // namespace ridge
