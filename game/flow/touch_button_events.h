#pragma once
/// `TouchButtonEvents`: binds the press and release of an on-screen touch-controls button to
/// method calls written in the scene, the way HUD buttons are bound (engine/ui/ui_event.h):
///
///     {"type": "TouchButtonEvents", "fields": {"button": "Jump",
///       "onDown": [{"target": "HUD", "method": "skokZacatek"}],
///       "onUp":   [{"target": "HUD", "method": "skokKonec"}]}}
///
/// Every frame it raises onDown when the button went down and onUp when it went up (a button
/// hidden while held reports its release once the finger lifts).

#include "engine/core/component.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/ui_event.h"

#include <string>

namespace ridge {

class TouchButtonEvents final : public Behaviour {
public:
    /// Name of the touch-controls button.
    std::string button;
    /// Calls made when the button goes down / up.
    UiEvent<> onDown;
    UiEvent<> onUp;

    void OnUpdate() override;

    static void Reflect(TypeInfo<TouchButtonEvents>& t);
};

}  // namespace ridge
