#pragma once
/// `Input`: what game code reads — keys, named axes and buttons of the world being run.
///
///     if (Input::KeyPressed(Key::Escape)) ...
///     float h = Input::Axis("Horizontal");
///     if (Input::ButtonHeld("Jump")) ...
///
/// Values are this frame's (see InputSystem): "pressed" and "released" are the edges computed
/// once at the start of the frame and read the same in every update of it; inside a fixed step
/// they are the edges since the previous fixed step, so each step-reader sees an edge once.
/// Without a world or an installed InputSystem everything reads as idle.

#include "engine/input/keys.h"
#include "engine/math/math.h"

#include <string_view>

namespace ridge {

class InputSystem;

namespace Input {

/// The input system of the world being run, or nullptr.
InputSystem* System();

/// The key is down.
bool KeyHeld(Key key);
/// The key went down this frame.
bool KeyPressed(Key key);
/// The key went up this frame.
bool KeyReleased(Key key);
/// Some key went down this frame.
bool AnyKeyPressed();

/// The named button that means "back" besides Escape (shipped: Escape and the gamepad's East).
inline constexpr std::string_view kBackButton = "Cancel";
/// The back key went down this frame: Escape, or a control of the "Cancel" button when the
/// bindings have one (the device's back key, the gamepad's East).
bool BackPressed();

/// Named axis, smoothed ("Horizontal", "Vertical": −1..1; "Mouse X", "Mouse Y",
/// "Mouse ScrollWheel": mouse motion of this frame times the binding's sensitivity).
float Axis(std::string_view name);
/// Named axis without key smoothing (−1, 0 or 1 for keys).
float AxisRaw(std::string_view name);

/// Named button ("Jump", "Fire1", ...) is held / went down / went up this frame.
bool ButtonHeld(std::string_view name);
bool ButtonPressed(std::string_view name);
bool ButtonReleased(std::string_view name);

bool MouseButtonHeld(MouseButton button);
bool MouseButtonPressed(MouseButton button);
bool MouseButtonReleased(MouseButton button);
/// Pointer position in pixels, origin top-left, y down.
Vec2 MousePosition();

}  // namespace Input

/// Magnitude a device axis must exceed to take over from an on-screen control's value.
inline constexpr float kDeviceAxisThreshold = 0.005f;

/// The rule for combining a keyboard/gamepad axis with an on-screen one: the device value
/// when its magnitude exceeds kDeviceAxisThreshold (0.005), otherwise the on-screen value.
/// At exactly 0.005 the on-screen value wins.
float PreferDeviceAxis(float deviceValue, float onScreenValue);

}  // namespace ridge
