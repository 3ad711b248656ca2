#pragma once
/// `TimerPipe`: a countdown shown on an on-screen waypoint marker.
///
/// At start `m_TimeLeft` = `m_Duration`. Every frame the time left drops by the frame time and
/// the marker's timer shows it; from `m_CriticalTime` seconds left the marker's text turns red.
/// Once the time left has dropped below 0 the marker is removed (its Waypoint record is
/// destroyed). Without a marker the countdown still runs but shows nothing.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/reflect/type_registry.h"

namespace ridge {

class Waypoint;

class TimerPipe final : public Behaviour {
public:
    /// Countdown length in seconds.
    float m_Duration = 120;
    /// From this many seconds left the marker's text is red.
    float m_CriticalTime = 10;
    /// The marker that shows the time; may be unset.
    Ref<Waypoint> m_Waypoint;
    /// Seconds left; −1 before start.
    float m_TimeLeft = -1;

    void OnStart() override;
    void OnUpdate() override;
    static void Reflect(TypeInfo<TimerPipe>& t);
};

}  // namespace ridge
