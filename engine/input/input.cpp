/*
 * Answers game code's input questions by passing each one to the input system of the world now
 * running. The functions keep no state of their own: each call finds the system afresh through
 * Read, runs one query on it, and returns an idle value when there is none. PreferDeviceAxis
 * stands apart, as it works only on the two numbers it is given.
 */
#include "engine/input/input.h"

#include "engine/core/world.h"
#include "engine/input/input_system.h"

#include <cmath>

namespace ridge {

// Looked up on each call and not cached, so the answer follows a change of current world.
InputSystem* Input::System() {
    World* world = World::Current();
    return world ? world->System<InputSystem>() : nullptr;
}

namespace {

// R is deduced from the idle value, so axis queries must pass 0.0f: with a plain 0, R would be int
// and 0.7 would come back as 0.
template <typename R, typename F>
R Read(R idle, F&& fn) {
    InputSystem* s = Input::System();
    return s ? fn(*s) : idle;
}

}  // namespace

bool Input::KeyHeld(Key key) {
    return Read(false, [&](InputSystem& s) { return s.KeyHeld(key); });
}
bool Input::KeyPressed(Key key) {
    return Read(false, [&](InputSystem& s) { return s.KeyPressed(key); });
}
bool Input::KeyReleased(Key key) {
    return Read(false, [&](InputSystem& s) { return s.KeyReleased(key); });
}
bool Input::AnyKeyPressed() {
    return Read(false, [](InputSystem& s) { return s.AnyKeyPressed(); });
}
bool Input::BackPressed() {
    return Read(false, [](InputSystem& s) {
        // Escape is tested on its own, so rebinding the back button cannot take it away.
        return s.KeyPressed(Key::Escape) ||
               (s.bindings().HasButton(kBackButton) && s.ButtonPressed(kBackButton));
    });
}
float Input::Axis(std::string_view name) {
    return Read(0.0f, [&](InputSystem& s) { return s.Axis(name); });
}
float Input::AxisRaw(std::string_view name) {
    return Read(0.0f, [&](InputSystem& s) { return s.AxisRaw(name); });
}
bool Input::ButtonHeld(std::string_view name) {
    return Read(false, [&](InputSystem& s) { return s.ButtonHeld(name); });
}
bool Input::ButtonPressed(std::string_view name) {
    return Read(false, [&](InputSystem& s) { return s.ButtonPressed(name); });
}
bool Input::ButtonReleased(std::string_view name) {
    return Read(false, [&](InputSystem& s) { return s.ButtonReleased(name); });
}
bool Input::MouseButtonHeld(MouseButton button) {
    return Read(false, [&](InputSystem& s) { return s.MouseButtonHeld(button); });
}
bool Input::MouseButtonPressed(MouseButton button) {
    return Read(false, [&](InputSystem& s) { return s.MouseButtonPressed(button); });
}
bool Input::MouseButtonReleased(MouseButton button) {
    return Read(false, [&](InputSystem& s) { return s.MouseButtonReleased(button); });
}
Vec2 Input::MousePosition() {
    // The idle value (0, 0) is also a real position, the top-left corner, so callers cannot tell
    // the two apart.
    return Read(Vec2{0, 0}, [](InputSystem& s) { return s.MousePosition(); });
}

// For example, a device at −0.3 beats an on-screen 0.8 because the sign is ignored, while a device
// at 0.004 yields to it.
float PreferDeviceAxis(float deviceValue, float onScreenValue) {
    return std::fabs(deviceValue) > kDeviceAxisThreshold ? deviceValue : onScreenValue;
}

}  // namespace ridge
