#pragma once
/// Rebinding at run time, as a controls page does it: the places of the bindings a player can
/// give keys and gamepad buttons to (slots), actions that bind several slots together, the rule
/// for a key or button that another action already has, and the player's own copy of the
/// bindings in the data directory (read back by InstallInput at the next start).
///
///     std::vector<BindingAction> actions = ...;           // the rows of the page
///     InputBindings b = input.bindings();
///     BindKey(b, actions, jumpRow, Key::K);               // K is Jump's key now, only Jump's
///     SavePlayerBindings(input, std::move(b), &error);    // applied at once, and saved

#include "engine/input/bindings.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace ridge {

class InputSystem;

/// Which part of the bindings a slot is.
enum class SlotKind : std::uint8_t {
    /// A named button ("Jump"): keys, mouse buttons, gamepad buttons.
    Button,
    /// An on-screen control pressed from a desktop ("Attack"): keys, mouse and gamepad buttons.
    TouchControl,
    /// The keys that push an axis towards −1 / +1, over every key entry of that axis name.
    /// Gamepads drive axes with their sticks, so these slots hold no gamepad buttons.
    AxisNegative,
    AxisPositive,
};

/// One rebindable place of the bindings.
struct BindingSlot {
    SlotKind kind = SlotKind::Button;
    std::string name;
    friend bool operator==(const BindingSlot&, const BindingSlot&) = default;
};

/// What one row of a controls page rebinds: its slots, which always get the same key (and
/// gamepad button) together ("Attack" is the button "Fire1" and the touch control "Attack").
struct BindingAction {
    std::vector<BindingSlot> slots;
};

/// Every slot of `bindings`, in file order: the negative then the positive direction of each
/// axis name that has key entries (once per name), then the buttons, then the touch controls.
std::vector<BindingSlot> BindingSlots(const InputBindings& bindings);
/// True when `bindings` has the slot (for an axis direction: a key entry of that axis).
bool HasSlot(const InputBindings& bindings, const BindingSlot& slot);

/// The keys of an action: those of its slots in slot order, each once.
std::vector<Key> ActionKeys(const InputBindings& bindings, const BindingAction& action);
/// The mouse buttons of an action's slots, each once (the controls page shows but keeps them).
std::vector<MouseButton> ActionMouseButtons(const InputBindings& bindings,
                                            const BindingAction& action);
/// The gamepad buttons of an action's slots, each once.
std::vector<GamepadButton> ActionGamepadButtons(const InputBindings& bindings,
                                                const BindingAction& action);
/// True when some slot of the action can hold gamepad buttons (a button or a touch control
/// that exists in `bindings`); false for actions made of axis directions only.
bool ActionTakesGamepadButtons(const InputBindings& bindings, const BindingAction& action);

/// The rebinding rule. A key belongs to one action of `actions` at a time:
///  - binding it to `actions[index]` makes it that action's only key: every slot of the action
///    holds exactly that key afterwards (the action's other keys are let go; mouse buttons stay);
///  - every other action of `actions` that had the key loses it from all its slots and keeps
///    its remaining keys, possibly none (a row then shows itself unbound until the player binds
///    it again or resets);
///  - slots outside `actions` are not touched: they serve another context (the menus' confirm
///    and back keys) and may share keys with play.
/// Returns the indices of the other actions that lost the key (empty when none had it, or when
/// `index` is out of range, which changes nothing).
std::vector<std::size_t> BindKey(InputBindings& bindings, const std::vector<BindingAction>& actions,
                                 std::size_t index, Key key);
/// The same rule for a gamepad button, over the slots that hold gamepad buttons. An action
/// without such slots (ActionTakesGamepadButtons false) is left as it is and nothing moves.
std::vector<std::size_t> BindGamepadButton(InputBindings& bindings,
                                           const std::vector<BindingAction>& actions,
                                           std::size_t index, GamepadButton button);

/// The player's own copy of the bindings: `input/bindings.json` in the data directory.
std::filesystem::path PlayerBindingsFile();
/// The bindings the game ships (content/input/bindings.json); the built-in defaults when that
/// file is missing, unreadable or lacks a name the game reads (logged, naming file and fix).
InputBindings ShippedBindings();
/// Applies `bindings` to the running input system at once and saves them as the player's copy
/// (atomically: a crash leaves the old file or the new one). False with `error` when the file
/// could not be written; the bindings are applied all the same.
bool SavePlayerBindings(InputSystem& input, InputBindings bindings, std::string* error);
/// Applies the shipped bindings at once and deletes the player's copy, so later starts use the
/// shipped file too. False with `error` when the copy exists and could not be removed.
bool ResetPlayerBindings(InputSystem& input, std::string* error);

}  // namespace ridge
