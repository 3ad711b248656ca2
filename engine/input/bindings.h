#pragma once
/// Input bindings: which keys, mouse motions, gamepad sticks and buttons make each named axis
/// ("Horizontal", "Mouse X") and button ("Jump", "Fire1"). Loaded from
/// `content/input/bindings.json`; every key can be remapped there or at run time.
///
/// File format:
///
///     {
///       "axes": [
///         {"name": "Horizontal", "negative": ["A", "Left"], "positive": ["D", "Right"],
///          "gravity": 3, "sensitivity": 3, "dead": 0.001, "snap": true},
///         {"name": "Horizontal", "gamepadAxis": "LeftX", "dead": 0.19},
///         {"name": "Mouse X", "mouse": "X", "sensitivity": 0.1}
///       ],
///       "buttons": [
///         {"name": "Jump", "keys": ["Space"], "mouse": [], "gamepad": ["South"]}
///       ],
///       "touchControls": [
///         {"name": "Attack", "keys": ["LeftCtrl"], "mouse": ["Left"], "gamepad": ["West"]}
///       ]
///     }
///
/// An axis entry has exactly one source: keys ("negative"/"positive"), "gamepadAxis" or
/// "mouse" ("X", "Y" or "Wheel"). Several entries may share a name; the axis then reads the
/// entry with the largest magnitude. A "touchControls" entry names an on-screen touch control
/// (a HUD button such as "Attack") and the keys, mouse buttons and gamepad buttons that press
/// it as a finger would (see touch_controls.h). Key, button and axis names are those of keys.h.

#include "engine/input/keys.h"

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace ridge {

/// Where an axis entry takes its value from.
enum class AxisSource : std::uint8_t { Keys, GamepadAxis, MouseX, MouseY, MouseWheel };

/// One source of a named axis.
struct AxisBinding {
    std::string name;
    AxisSource source = AxisSource::Keys;
    /// Keys that push the value towards −1 / +1 (source Keys).
    std::vector<Key> negative;
    std::vector<Key> positive;
    /// Stick or trigger (source GamepadAxis). Sticks get a radial dead zone over both of their
    /// axes.
    GamepadAxis gamepadAxis = GamepadAxis::LeftX;
    /// Keys: speed in units per second at which the value falls back to 0 when no key is held.
    float gravity = 3;
    /// Keys: units per second towards the held direction. Mouse: units per pixel (per notch
    /// for the wheel). Gamepad: scale of the dead-zoned stick value.
    float sensitivity = 3;
    /// Values whose magnitude is below this read as 0 (for sticks: the radial dead zone, 0..1).
    float dead = 0.001f;
    /// Keys: pressing the opposite direction first jumps the value to 0.
    bool snap = true;
    /// Flips the sign of the result.
    bool invert = false;
};

/// One named button and the controls that hold it.
struct ButtonBinding {
    std::string name;
    std::vector<Key> keys;
    std::vector<MouseButton> mouseButtons;
    std::vector<GamepadButton> gamepadButtons;
};

/// The axes and buttons the game reads by name: hero movement, camera, jumping and attacking.
/// Bindings without one of them leave the hero unable to act, so they are refused.
inline constexpr std::array<std::string_view, 4> kGameAxes = {"Horizontal", "Vertical", "Mouse X",
                                                              "Mouse Y"};
inline constexpr std::array<std::string_view, 2> kGameButtons = {"Jump", "Fire1"};

/// The full set of bindings.
class InputBindings {
public:
    std::vector<AxisBinding> axes;
    std::vector<ButtonBinding> buttons;
    /// On-screen touch controls by name and what presses them on a desktop.
    std::vector<ButtonBinding> touchControls;

    /// The bindings the game ships with (the same as content/input/bindings.json): "Horizontal",
    /// "Vertical", "Mouse X", "Mouse Y", "Mouse ScrollWheel"; "Jump", "Fire1", "Fire2", "Fire3",
    /// "Submit", "Cancel"; the touch controls "Attack" (Left Ctrl, the left mouse button,
    /// gamepad West), the main pad "Up", "Down", "Left", "Right" (arrow keys, gamepad d-pad) and
    /// the second pad "Up2", "Down2", "Left2", "Right2" (keypad 8, 2, 4, 6), and the weapon
    /// buttons "Sword" (1) and "Bow" (2); the integrated hero's "Jump" (Space, South), "Kick"
    /// (F, the right mouse button, North), "Climb" (Q, right shoulder), "PushButton" (E, left
    /// shoulder), "Weapon", "WeaponLuk", "WeaponGun", "weaponShuriken" (1 to 4) and the cannon's
    /// "canonButton" (G), "canonButtonLeave" (X) and "CanonAtack" (R).
    static InputBindings Defaults();

    /// Parses JSON text; `source` names the file in messages. On error returns false and sets
    /// `error` to "<source>: <where>: <what> (<what would be valid>)", leaving *this untouched.
    bool Parse(std::string_view text, std::string_view source, std::string* error);
    /// Reads and parses a file.
    bool Load(const std::filesystem::path& file, std::string* error);
    /// The bindings as JSON text in the format above (what Parse reads back).
    std::string ToJson() const;
    /// Writes ToJson() to a file (parent directories are created) through a temporary file in
    /// the same directory, flushed and then renamed over it: the old file stays whole until
    /// the new one is. False with `error` on failure (the old file left as it was).
    bool Save(const std::filesystem::path& file, std::string* error) const;
    /// Which of kGameAxes and kGameButtons have no entry ("the axes 'Horizontal', 'Vertical'
    /// and the button 'Jump'"); empty when every one is bound.
    std::string MissingGameNames() const;

    /// True when some axis / button entry has this name.
    bool HasAxis(std::string_view name) const;
    bool HasButton(std::string_view name) const;

    /// Remaps: the keys of every key entry of axis `name`. False when there is no such entry.
    bool RebindAxisKeys(std::string_view name, std::vector<Key> negativeKeys,
                        std::vector<Key> positiveKeys);
    /// Remaps: the keys of button `name`. False when there is no such button.
    bool RebindButtonKeys(std::string_view name, std::vector<Key> keys);
};

}  // namespace ridge
