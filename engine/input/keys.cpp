/*
 * Converts between the input enums and their names in files through one table per enum, where an
 * entry's position is the numeric value of the enum member. Value to name is a bounds-checked
 * index into the table; name to value is a linear search that ignores case. The public functions
 * mostly just choose the table.
 */
#include "engine/input/keys.h"

#include <array>
#include <cctype>

namespace ridge {
namespace {

// The casts matter: std::tolower is undefined for a negative char, which a non-ASCII byte can be.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Expands the same list that declares Key, so names and values stay aligned when a key is added.
#define RIDGE_KEY_NAME(member, name) name,
constexpr std::array<std::string_view, kKeyCount> kKeyNames = {RIDGE_KEY_LIST(RIDGE_KEY_NAME)};
#undef RIDGE_KEY_NAME

constexpr std::array<std::string_view, kMouseButtonCount> kMouseButtonNames = {"Left", "Middle",
                                                                               "Right", "X1", "X2"};

// Written by hand in GamepadButton order; reordering one without the other would give wrong names.
constexpr std::array<std::string_view, kGamepadButtonCount> kGamepadButtonNames = {
    "South",         "East",   "West",      "North",      "Back",
    "Guide",         "Start",  "LeftStick", "RightStick", "LeftShoulder",
    "RightShoulder", "DpadUp", "DpadDown",  "DpadLeft",   "DpadRight"};

constexpr std::array<std::string_view, kGamepadAxisCount> kGamepadAxisNames = {
    "LeftX", "LeftY", "RightX", "RightY", "LeftTrigger", "RightTrigger"};

// Count and anything above it give "?" instead of reading past the table.
template <typename E, std::size_t N>
std::string_view NameOf(const std::array<std::string_view, N>& names, E value) {
    const auto i = static_cast<std::size_t>(value);
    return i < N ? names[i] : std::string_view("?");
}

template <typename E, std::size_t N>
std::optional<E> FromName(const std::array<std::string_view, N>& names, std::string_view name) {
    for (std::size_t i = 0; i < N; ++i)
        if (SameName(names[i], name)) return static_cast<E>(i);
    return std::nullopt;
}

}  // namespace

std::string_view KeyName(Key key) { return NameOf(kKeyNames, key); }
// "None" matches entry 0 but is turned into an empty result, so a caller gets a real key or
// nothing.
std::optional<Key> KeyFromName(std::string_view name) {
    auto key = FromName<Key>(kKeyNames, name);
    if (key == Key::None) return std::nullopt;
    return key;
}

std::string_view MouseButtonName(MouseButton button) { return NameOf(kMouseButtonNames, button); }
std::optional<MouseButton> MouseButtonFromName(std::string_view name) {
    return FromName<MouseButton>(kMouseButtonNames, name);
}

std::string_view GamepadButtonName(GamepadButton button) {
    return NameOf(kGamepadButtonNames, button);
}
std::optional<GamepadButton> GamepadButtonFromName(std::string_view name) {
    return FromName<GamepadButton>(kGamepadButtonNames, name);
}

std::string_view GamepadAxisName(GamepadAxis axis) { return NameOf(kGamepadAxisNames, axis); }
std::optional<GamepadAxis> GamepadAxisFromName(std::string_view name) {
    return FromName<GamepadAxis>(kGamepadAxisNames, name);
}

}  // namespace ridge
