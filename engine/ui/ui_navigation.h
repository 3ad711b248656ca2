#pragma once
/// Keyboard and gamepad navigation of the user interface: one widget has the focus, the arrows
/// (d-pad, left stick) move it, submit (Enter, Space, the gamepad's South) presses it and back
/// (Escape, the gamepad's East) presses the screen's back button. The UI system
/// (ui_system.h) keeps the focus; engine/platform/ui_nav_routing.h turns keys and gamepad
/// buttons into the commands.
///
/// Rules:
///  - Focusable: a Selectable that is `navigable`, interactable (its flag, enabled, active,
///    canvas groups allow) and reachable: the pointer would hit it at its centre or at one of
///    four points halfway to its corners. So a modal window's shade, which takes the clicks
///    under it, also hides what is under it from navigation, and read-outs whose graphics are
///    no raycast targets are never focused.
///  - A move goes to the nearest focusable widget in that direction by screen rectangles
///    (ChooseNeighbour); with nothing that way the focus stays. A focused slider takes left and
///    right (up and down for a vertical one) as steps of its value: a tenth of its range, or 1
///    for whole numbers.
///  - Submit clicks a focused button (its listeners and click sound) and flips a toggle.
///  - Back presses the reachable Button marked `cancel` that shares the deepest parent with the
///    focused widget (the options window's Back before the menu's), the topmost one when nothing
///    has the focus. Game code that reads the back key itself asks UiSystem::backUsed first.
///  - When the focused widget stops being focusable (its panel closed, a window opened over
///    it), the focus goes to the widget it had before on a panel that has just come back, else
///    to the first widget of a panel that has just opened (scene order, topmost canvas first),
///    else to the first focusable widget. So the first button of each panel takes the focus
///    when that panel opens, and closing a window returns it to the button that opened it.
///  - A pointer press on a focusable widget moves the focus there; pointer use hides the
///    highlight until the next navigation command.

#include "engine/math/math.h"
#include "engine/ui/rect_transform.h"

#include <cstdint>
#include <vector>

namespace ridge {

/// What a navigation command asks.
enum class NavCommand : std::uint8_t { Up, Down, Left, Right, Submit, Cancel };

/// How the focused widget is marked: a ring just outside its rectangle, and its target graphic
/// tinted with the widget's highlighted colour.
struct FocusStyle {
    /// Ring colour, channels 0..1: a bright warm gold.
    Color color{1.0f, 0.88f, 0.42f, 1.0f};
    /// Ring width and its gap from the widget's edge, canvas pixels.
    float width = 4;
    float gap = 3;
};

/// The ring to draw around the focused widget, in screen pixels (origin lower left, y up).
struct FocusRing {
    Rect rect;
    /// Corner radius, screen pixels.
    float radius = 0;
    /// Line width, screen pixels.
    float width = 0;
    Color color{1, 1, 1, 1};
};

/// The index in `candidates` that a move from `from` in the direction of `command` (Up, Down,
/// Left or Right) goes to, or -1 when none lies that way. A candidate lies that way when its
/// centre is ahead of `from`'s centre. Those in the same row (for left and right; the same
/// column for up and down: the rectangles overlap across the direction) come first, then those
/// within about 63 degrees of the direction, then the rest; within the first group that has
/// any, the one whose distance ahead plus twice its sideways gap is least wins. Scores within
/// half a pixel tie, and a tie goes to the centre straighter ahead, then to the earlier one.
/// Rects are screen rectangles with y up.
int ChooseNeighbour(const Rect& from, NavCommand command, const std::vector<Rect>& candidates);

}  // namespace ridge
