#pragma once
/// The game's own codes for keyboard keys, mouse buttons and gamepad controls. Every input
/// backend translates its device codes into these; bindings files and input scripts name them
/// by the names listed here (matched without regard to case).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace ridge {

// ENTRY(member, "name in files"); the parameter is not named X so that the key X keeps its name
// clang-format off
#define RIDGE_KEY_LIST(ENTRY)                                                                   \
    ENTRY(None, "None") ENTRY(A, "A") ENTRY(B, "B") ENTRY(C, "C") ENTRY(D, "D") ENTRY(E, "E")   \
    ENTRY(F, "F") ENTRY(G, "G") ENTRY(H, "H") ENTRY(I, "I") ENTRY(J, "J") ENTRY(K, "K")         \
    ENTRY(L, "L") ENTRY(M, "M") ENTRY(N, "N") ENTRY(O, "O") ENTRY(P, "P") ENTRY(Q, "Q")         \
    ENTRY(R, "R") ENTRY(S, "S") ENTRY(T, "T") ENTRY(U, "U") ENTRY(V, "V") ENTRY(W, "W")         \
    ENTRY(X, "X") ENTRY(Y, "Y") ENTRY(Z, "Z") ENTRY(Digit0, "0") ENTRY(Digit1, "1")             \
    ENTRY(Digit2, "2") ENTRY(Digit3, "3") ENTRY(Digit4, "4") ENTRY(Digit5, "5")                 \
    ENTRY(Digit6, "6") ENTRY(Digit7, "7") ENTRY(Digit8, "8") ENTRY(Digit9, "9") ENTRY(F1, "F1") \
    ENTRY(F2, "F2") ENTRY(F3, "F3") ENTRY(F4, "F4") ENTRY(F5, "F5") ENTRY(F6, "F6")             \
    ENTRY(F7, "F7") ENTRY(F8, "F8") ENTRY(F9, "F9") ENTRY(F10, "F10") ENTRY(F11, "F11")         \
    ENTRY(F12, "F12") ENTRY(Space, "Space") ENTRY(Enter, "Enter") ENTRY(Escape, "Escape")       \
    ENTRY(Tab, "Tab") ENTRY(Backspace, "Backspace") ENTRY(Insert, "Insert")                     \
    ENTRY(Delete, "Delete") ENTRY(Home, "Home") ENTRY(End, "End") ENTRY(PageUp, "PageUp")       \
    ENTRY(PageDown, "PageDown") ENTRY(Up, "Up") ENTRY(Down, "Down") ENTRY(Left, "Left")         \
    ENTRY(Right, "Right") ENTRY(LeftShift, "LeftShift") ENTRY(RightShift, "RightShift")         \
    ENTRY(LeftCtrl, "LeftCtrl") ENTRY(RightCtrl, "RightCtrl") ENTRY(LeftAlt, "LeftAlt")         \
    ENTRY(RightAlt, "RightAlt") ENTRY(CapsLock, "CapsLock") ENTRY(Pause, "Pause")               \
    ENTRY(PrintScreen, "PrintScreen") ENTRY(Minus, "Minus") ENTRY(Equals, "Equals")             \
    ENTRY(LeftBracket, "LeftBracket") ENTRY(RightBracket, "RightBracket")                       \
    ENTRY(Semicolon, "Semicolon") ENTRY(Quote, "Quote") ENTRY(Comma, "Comma")                   \
    ENTRY(Period, "Period") ENTRY(Slash, "Slash") ENTRY(Backslash, "Backslash")                 \
    ENTRY(Backquote, "Backquote") ENTRY(Keypad0, "Keypad0") ENTRY(Keypad1, "Keypad1")           \
    ENTRY(Keypad2, "Keypad2") ENTRY(Keypad3, "Keypad3") ENTRY(Keypad4, "Keypad4")               \
    ENTRY(Keypad5, "Keypad5") ENTRY(Keypad6, "Keypad6") ENTRY(Keypad7, "Keypad7")               \
    ENTRY(Keypad8, "Keypad8") ENTRY(Keypad9, "Keypad9") ENTRY(KeypadEnter, "KeypadEnter")       \
    ENTRY(KeypadPlus, "KeypadPlus") ENTRY(KeypadMinus, "KeypadMinus")                           \
    ENTRY(KeypadMultiply, "KeypadMultiply") ENTRY(KeypadDivide, "KeypadDivide")                 \
    ENTRY(KeypadPeriod, "KeypadPeriod")
// clang-format on

#define RIDGE_KEY_MEMBER(member, name) member,
/// A keyboard key by what it types on the player's layout (letters, digits) or its name.
enum class Key : std::uint16_t { RIDGE_KEY_LIST(RIDGE_KEY_MEMBER) Count };
#undef RIDGE_KEY_MEMBER

/// Number of key codes (None included).
inline constexpr std::size_t kKeyCount = static_cast<std::size_t>(Key::Count);

/// A mouse button.
enum class MouseButton : std::uint8_t { Left, Middle, Right, X1, X2, Count };
inline constexpr std::size_t kMouseButtonCount = static_cast<std::size_t>(MouseButton::Count);

/// A gamepad button, named by its place on the pad (South is the lower face button).
enum class GamepadButton : std::uint8_t {
    South,
    East,
    West,
    North,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    Count
};
inline constexpr std::size_t kGamepadButtonCount = static_cast<std::size_t>(GamepadButton::Count);

/// A gamepad axis. Sticks are −1..1 with +x right and +y up (pushed away from the player);
/// triggers are 0..1.
enum class GamepadAxis : std::uint8_t {
    LeftX,
    LeftY,
    RightX,
    RightY,
    LeftTrigger,
    RightTrigger,
    Count
};
inline constexpr std::size_t kGamepadAxisCount = static_cast<std::size_t>(GamepadAxis::Count);

/// The name of a key as written in files ("LeftShift", "A", "0").
std::string_view KeyName(Key key);
/// The key with this name (case-insensitive), or nothing.
std::optional<Key> KeyFromName(std::string_view name);

std::string_view MouseButtonName(MouseButton button);
std::optional<MouseButton> MouseButtonFromName(std::string_view name);

std::string_view GamepadButtonName(GamepadButton button);
std::optional<GamepadButton> GamepadButtonFromName(std::string_view name);

std::string_view GamepadAxisName(GamepadAxis axis);
std::optional<GamepadAxis> GamepadAxisFromName(std::string_view name);

}  // namespace ridge
