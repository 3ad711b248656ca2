/*
 * Polls TouchControls on each update for the named button and invokes the bound calls, testing the
 * press before the release so that onDown comes first should both hold.
 */
#include "game/flow/touch_button_events.h"

#include "engine/input/touch_controls.h"

namespace ridge {

void TouchButtonEvents::Reflect(TypeInfo<TouchButtonEvents>& t) {
    t.field("button", &TouchButtonEvents::button)
        .field("onDown", &TouchButtonEvents::onDown)
        .field("onUp", &TouchButtonEvents::onUp);
}

void TouchButtonEvents::OnUpdate() {
    if (TouchControls::Pressed(button)) onDown.Invoke(*this, "onDown");
    if (TouchControls::Released(button)) onUp.Invoke(*this, "onUp");
}

}  // namespace ridge
