/*
 * Builds each kind of input event as a plain value with its type and the fields that type uses
 * filled in. Every factory starts from a default InputEvent, directly or through another factory,
 * so fields it does not set keep the defaults from the header. Nothing is queued or checked here;
 * the caller gets a copy to hand on.
 */
#include "engine/input/input_event.h"

namespace ridge {

InputEvent InputEvent::KeyDown(Key k) {
    InputEvent e;
    e.type = InputEventType::KeyDown;
    e.key = k;
    return e;
}

InputEvent InputEvent::KeyUp(Key k) {
    InputEvent e;
    e.type = InputEventType::KeyUp;
    e.key = k;
    return e;
}

InputEvent InputEvent::MouseDown(MouseButton b, Vec2 pixels) {
    InputEvent e;
    e.type = InputEventType::MouseButtonDown;
    e.mouseButton = b;
    e.position = pixels;
    return e;
}

InputEvent InputEvent::MouseUp(MouseButton b, Vec2 pixels) {
    InputEvent e;
    e.type = InputEventType::MouseButtonUp;
    e.mouseButton = b;
    e.position = pixels;
    return e;
}

// The motion is taken as given, since no earlier position is kept here to work it out from.
InputEvent InputEvent::MouseMove(Vec2 pixels, Vec2 deltaPixels) {
    InputEvent e;
    e.type = InputEventType::MouseMove;
    e.position = pixels;
    e.delta = deltaPixels;
    return e;
}

InputEvent InputEvent::Wheel(float notchesY, float notchesX) {
    InputEvent e;
    e.type = InputEventType::MouseWheel;
    // The arguments come vertical first but delta is stored x first: Wheel(2) gives delta {0, 2}.
    e.delta = {notchesX, notchesY};
    return e;
}

InputEvent InputEvent::TouchDown(std::int64_t fingerId, Vec2 pixels) {
    InputEvent e;
    e.type = InputEventType::TouchDown;
    e.finger = fingerId;
    e.position = pixels;
    return e;
}

InputEvent InputEvent::TouchMove(std::int64_t fingerId, Vec2 pixels) {
    // Borrows the finger and position from TouchDown; the type must then be overwritten or the
    // move would read as a new touch.
    InputEvent e = TouchDown(fingerId, pixels);
    e.type = InputEventType::TouchMove;
    return e;
}

InputEvent InputEvent::TouchUp(std::int64_t fingerId, Vec2 pixels) {
    InputEvent e = TouchDown(fingerId, pixels);
    e.type = InputEventType::TouchUp;
    return e;
}

InputEvent InputEvent::PadConnected(int pad) {
    // The other pad factories build on this one, so the pad id is stored in this one place.
    InputEvent e;
    e.type = InputEventType::GamepadConnected;
    e.device = pad;
    return e;
}

InputEvent InputEvent::PadDisconnected(int pad) {
    InputEvent e = PadConnected(pad);
    e.type = InputEventType::GamepadDisconnected;
    return e;
}

InputEvent InputEvent::PadButtonDown(int pad, GamepadButton b) {
    InputEvent e = PadConnected(pad);
    e.type = InputEventType::GamepadButtonDown;
    e.gamepadButton = b;
    return e;
}

InputEvent InputEvent::PadButtonUp(int pad, GamepadButton b) {
    // The chain runs PadConnected, PadButtonDown, then here, each step replacing the type set
    // before it.
    InputEvent e = PadButtonDown(pad, b);
    e.type = InputEventType::GamepadButtonUp;
    return e;
}

InputEvent InputEvent::PadAxis(int pad, GamepadAxis a, float v) {
    InputEvent e = PadConnected(pad);
    e.type = InputEventType::GamepadAxisMotion;
    e.gamepadAxis = a;
    e.value = v;
    return e;
}

InputEvent InputEvent::Resized(int widthPixels, int heightPixels) {
    InputEvent e;
    e.type = InputEventType::ScreenResized;
    // The size travels in position. The casts are needed because braces refuse a narrowing int to
    // float conversion.
    e.position = {static_cast<float>(widthPixels), static_cast<float>(heightPixels)};
    return e;
}

InputEvent InputEvent::LostFocus() {
    InputEvent e;
    e.type = InputEventType::FocusLost;
    return e;
}

InputEvent InputEvent::GainedFocus() {
    InputEvent e;
    e.type = InputEventType::FocusGained;
    return e;
}

}  // namespace ridge
