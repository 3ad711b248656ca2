#pragma once
/// `InputEvent`: one thing a device did, in the game's own codes. The window layer (or a test,
/// or the input script) hands these to `InputSystem::PushEvent` as they arrive; the system
/// applies them at the start of the next frame.
///
/// Screen positions are pixels of the window's drawable area, origin at the top-left corner,
/// x to the right and y downwards.

#include "engine/input/keys.h"
#include "engine/math/math.h"

#include <cstdint>

namespace ridge {

/// What happened.
enum class InputEventType : std::uint8_t {
    KeyDown,              ///< `key` went down (auto-repeat must not be forwarded)
    KeyUp,                ///< `key` went up
    MouseButtonDown,      ///< `mouseButton` went down at `position`
    MouseButtonUp,        ///< `mouseButton` went up at `position`
    MouseMove,            ///< pointer now at `position`, moved by `delta` pixels
    MouseWheel,           ///< wheel turned by `delta` notches (y > 0: away from the player)
    TouchDown,            ///< finger `finger` touched at `position`
    TouchMove,            ///< finger `finger` moved to `position`
    TouchUp,              ///< finger `finger` lifted at `position`
    GamepadConnected,     ///< gamepad `device` is now available
    GamepadDisconnected,  ///< gamepad `device` went away (its buttons and axes are released)
    GamepadButtonDown,    ///< `gamepadButton` of pad `device` went down
    GamepadButtonUp,      ///< `gamepadButton` of pad `device` went up
    GamepadAxisMotion,    ///< `gamepadAxis` of pad `device` is now `value`
    ScreenResized,        ///< the drawable area is now `position.x` × `position.y` pixels
    FocusLost,            ///< the window lost the keyboard (another window in front, or
                          ///< minimised): every held key and button is released
    FocusGained,          ///< the window has the keyboard again
};

/// One device event. Only the fields named by the type's description are meaningful.
struct InputEvent {
    InputEventType type = InputEventType::KeyDown;
    Key key = Key::None;
    MouseButton mouseButton = MouseButton::Left;
    GamepadButton gamepadButton = GamepadButton::South;
    GamepadAxis gamepadAxis = GamepadAxis::LeftX;
    /// Gamepad instance id (any stable number per connected pad).
    int device = 0;
    /// Finger id of a touch (stable while the finger is down).
    std::int64_t finger = 0;
    /// Axis value: sticks −1..1 (+y up), triggers 0..1.
    float value = 0;
    /// Pixels (see the file comment); for ScreenResized the new width and height.
    Vec2 position{0, 0};
    /// Mouse motion in pixels (y down) or wheel notches.
    Vec2 delta{0, 0};

    static InputEvent KeyDown(Key k);
    static InputEvent KeyUp(Key k);
    static InputEvent MouseDown(MouseButton b, Vec2 pixels);
    static InputEvent MouseUp(MouseButton b, Vec2 pixels);
    static InputEvent MouseMove(Vec2 pixels, Vec2 deltaPixels);
    static InputEvent Wheel(float notchesY, float notchesX = 0);
    static InputEvent TouchDown(std::int64_t fingerId, Vec2 pixels);
    static InputEvent TouchMove(std::int64_t fingerId, Vec2 pixels);
    static InputEvent TouchUp(std::int64_t fingerId, Vec2 pixels);
    static InputEvent PadConnected(int pad);
    static InputEvent PadDisconnected(int pad);
    static InputEvent PadButtonDown(int pad, GamepadButton b);
    static InputEvent PadButtonUp(int pad, GamepadButton b);
    static InputEvent PadAxis(int pad, GamepadAxis a, float v);
    static InputEvent Resized(int widthPixels, int heightPixels);
    static InputEvent LostFocus();
    static InputEvent GainedFocus();
};

}  // namespace ridge
