#pragma once
/// The game's own codes for keyboard keys, mouse buttons and gamepad controls. Every input
/// backend translates its device codes into these; bindings files and input scripts name them
/// by the names listed here (matched without regard to case).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace ridge {

// X(member, "name in files")
// clang-format off
#define RIDGE_KEY_LIST(X)                                                                       \
    X(None, "None")                                                                             \
    X(A, "A") X(B, "B") X(C, "C") X(D, "D") X(E, "E") X(F, "F") X(G, "G") X(H, "H") X(I, "I")    \
    X(J, "J") X(K, "K") X(L, "L") X(M, "M") X(N, "N") X(O, "O") X(P, "P") X(Q, "Q") X(R, "R")    \
    X(S, "S") X(T, "T") X(U, "U") X(V, "V") X(W, "W") X(X, "X") X(Y, "Y") X(Z, "Z")              \
    X(Digit0, "0") X(Digit1, "1") X(Digit2, "2") X(Digit3, "3") X(Digit4, "4")                   \
    X(Digit5, "5") X(Digit6, "6") X(Digit7, "7") X(Digit8, "8") X(Digit9, "9")                   \
    X(F1, "F1") X(F2, "F2") X(F3, "F3") X(F4, "F4") X(F5, "F5") X(F6, "F6") X(F7, "F7")          \
    X(F8, "F8") X(F9, "F9") X(F10, "F10") X(F11, "F11") X(F12, "F12")                            \
    X(Space, "Space") X(Enter, "Enter") X(Escape, "Escape") X(Tab, "Tab")                        \
    X(Backspace, "Backspace") X(Insert, "Insert") X(Delete, "Delete") X(Home, "Home")            \
    X(End, "End") X(PageUp, "PageUp") X(PageDown, "PageDown")                                    \
    X(Up, "Up") X(Down, "Down") X(Left, "Left") X(Right, "Right")                                \
    X(LeftShift, "LeftShift") X(RightShift, "RightShift") X(LeftCtrl, "LeftCtrl")                \
    X(RightCtrl, "RightCtrl") X(LeftAlt, "LeftAlt") X(RightAlt, "RightAlt")                      \
    X(CapsLock, "CapsLock") X(Pause, "Pause") X(PrintScreen, "PrintScreen")                      \
    X(Minus, "Minus") X(Equals, "Equals") X(LeftBracket, "LeftBracket")                          \
    X(RightBracket, "RightBracket") X(Semicolon, "Semicolon") X(Quote, "Quote")                  \
    X(Comma, "Comma") X(Period, "Period") X(Slash, "Slash") X(Backslash, "Backslash")            \
    X(Backquote, "Backquote")                                                                   \
    X(Keypad0, "Keypad0") X(Keypad1, "Keypad1") X(Keypad2, "Keypad2") X(Keypad3, "Keypad3")     \
    X(Keypad4, "Keypad4") X(Keypad5, "Keypad5") X(Keypad6, "Keypad6") X(Keypad7, "Keypad7")     \
    X(Keypad8, "Keypad8") X(Keypad9, "Keypad9") X(KeypadEnter, "KeypadEnter")                    \
    X(KeypadPlus, "KeypadPlus") X(KeypadMinus, "KeypadMinus")                                    \
    X(KeypadMultiply, "KeypadMultiply") X(KeypadDivide, "KeypadDivide")                          \
    X(KeypadPeriod, "KeypadPeriod")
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
