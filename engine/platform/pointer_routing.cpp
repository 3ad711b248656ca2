/*
 * Translates applied input events into UI pointer calls. InstallPointerRouting subscribes one
 * PointerRouting system to the input system's eventApplied, and Route does the work for each
 * event. The finger map links a device's finger number to a small UI pointer id from touch down
 * until touch up or focus loss, so moves and releases reach the pointer that was pressed.
 */
#include "engine/platform/pointer_routing.h"

#include "engine/input/input_system.h"
#include "engine/ui/ui_system.h"

#include <map>
#include <memory>

namespace ridge {
namespace {

/// Marks a world whose input already feeds its user interface.
class PointerRouting final : public WorldSystem {
public:
    explicit PointerRouting(UiSystem& ui) : ui_(ui) {}

    void Route(const InputEvent& e) {
        switch (e.type) {
            case InputEventType::MouseMove:
                ui_.PointerMove(kUiMousePointer, Flip(e.position));
                break;
            case InputEventType::MouseButtonDown:
            case InputEventType::MouseButtonUp:
                // Other buttons never reach the UI; only the left one presses widgets.
                if (e.mouseButton != MouseButton::Left) break;
                if (e.type == InputEventType::MouseButtonDown)
                    ui_.PointerDown(kUiMousePointer, Flip(e.position));
                else
                    ui_.PointerUp(kUiMousePointer, Flip(e.position));
                break;
            case InputEventType::TouchDown:
            case InputEventType::TouchMove:
            case InputEventType::TouchUp: {
                const int id = FingerId(e.finger, e.type == InputEventType::TouchDown);
                if (id < 0) break;  // a finger never seen going down
                if (e.type == InputEventType::TouchDown)
                    ui_.PointerDown(id, Flip(e.position));
                else if (e.type == InputEventType::TouchMove)
                    ui_.PointerMove(id, Flip(e.position));
                else {
                    ui_.PointerUp(id, Flip(e.position));
                    // Erased only after PointerUp has used the id; from here the next finger may
                    // take it.
                    fingers_.erase(e.finger);
                }
                break;
            }
            case InputEventType::FocusLost:
                // Nothing held survives losing the window: no click comes of it.
                for (const auto& [finger, id] : fingers_)
                    ui_.PointerCancel(id);
                // A finger still on the glass is now unknown, so its later move or release is
                // ignored until it goes down again.
                fingers_.clear();
                ui_.PointerCancel(kUiMousePointer);
                break;
            default:
                break;
        }
    }

private:
    // On a screen 720 high, y = 100 from the top becomes 620 from the bottom. Positions and
    // screenSize must therefore use the same unit.
    Vec2 Flip(Vec2 topLeft) const { return {topLeft.x, ui_.screenSize().y - topLeft.y}; }

    // A known finger keeps its id. A new one gets the lowest free id above the mouse's: with 1 and
    // 3 in use, 1 is taken, 2 is not, so it gets 2. An unknown finger that is not going down gives
    // -1.
    int FingerId(std::int64_t finger, bool down) {
        if (auto it = fingers_.find(finger); it != fingers_.end()) return it->second;
        if (!down) return -1;
        int id = kUiMousePointer + 1;
        for (bool taken = true; taken;) {
            taken = false;
            for (const auto& [f, used] : fingers_)
                if (used == id) taken = true;
            if (taken) ++id;
        }
        fingers_[finger] = id;
        return id;
    }

    UiSystem& ui_;
    std::map<std::int64_t, int> fingers_;
};

}  // namespace

void InstallPointerRouting(World& world) {
    // The system's presence marks the world as connected; a second subscription would deliver
    // every press twice.
    if (world.System<PointerRouting>()) return;
    InputSystem& input = InstallInput(world);
    UiSystem& ui = InstallUi(world);
    PointerRouting& routing = world.AddSystem<PointerRouting>(ui);
    input.eventApplied += [&routing](const InputEvent& e) { routing.Route(e); };
}

}  // namespace ridge
