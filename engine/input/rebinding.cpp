/*
 * Edits a set of InputBindings the way a controls page does, and moves the result between the
 * running input system and the files on disk. Lookups and edits share two helpers: ForEachKeyList
 * walks the key lists a slot names, and EntryOf finds the entry that holds its mouse and gamepad
 * buttons. BindKey and BindGamepadButton hand these to Bind, which applies one rule to either kind
 * of control. Binding changes the object passed in; the running system sees the change once
 * SavePlayerBindings applies and stores it.
 */
#include "engine/input/rebinding.h"

#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/input/input_system.h"

#include <fmt/format.h>

#include <algorithm>
#include <system_error>

namespace ridge {
namespace {

// Keeps the order of first appearance: out {A, Left} with from {Left, D} gives {A, Left, D}.
template <typename E>
void AddOnce(std::vector<E>& out, const std::vector<E>& from) {
    for (E e : from)
        if (std::find(out.begin(), out.end(), e) == out.end()) out.push_back(e);
}

template <typename E>
bool Drop(std::vector<E>& list, E e) {
    const auto end = std::remove(list.begin(), list.end(), e);
    // Has to be read before the erase, which invalidates both iterators.
    const bool had = end != list.end();
    list.erase(end, list.end());
    return had;
}

bool IsAxisSlot(const BindingSlot& s) {
    return s.kind == SlotKind::AxisNegative || s.kind == SlotKind::AxisPositive;
}

/// Calls `fn(keys)` for every key list of the slot: one per key entry of an axis direction,
/// the entry's keys for a button or a touch control.
template <typename Bindings, typename F>
void ForEachKeyList(Bindings& b, const BindingSlot& slot, F&& fn) {
    if (IsAxisSlot(slot)) {
        // The conditional yields the entry's own list, not a copy, so fn can edit the bindings in
        // place; with const bindings it gets a const list.
        for (auto& a : b.axes)
            if (a.name == slot.name && a.source == AxisSource::Keys)
                fn(slot.kind == SlotKind::AxisNegative ? a.negative : a.positive);
        return;
    }
    auto& list = slot.kind == SlotKind::Button ? b.buttons : b.touchControls;
    for (auto& entry : list)
        if (entry.name == slot.name) fn(entry.keys);
}

/// The button or touch-control entry a slot names (none for axis directions).
template <typename Bindings>
auto* EntryOf(Bindings& b, const BindingSlot& slot) {
    using Entry = std::remove_reference_t<decltype(b.buttons.front())>;
    // Points into the bindings' own vector, so callers can edit through it until that vector grows
    // or shrinks. Among several entries of one name the last is taken.
    Entry* found = nullptr;
    if (IsAxisSlot(slot)) return found;
    auto& list = slot.kind == SlotKind::Button ? b.buttons : b.touchControls;
    for (auto& entry : list)
        if (entry.name == slot.name) found = &entry;
    return found;
}

/// The rule of BindKey / BindGamepadButton over one kind of control: `lists(slot, fn)` calls
/// fn for each list of that control the slot holds.
template <typename E, typename Lists>
std::vector<std::size_t> Bind(const std::vector<BindingAction>& actions, std::size_t index, E e,
                              Lists lists) {
    std::vector<std::size_t> lost;
    if (index >= actions.size()) return lost;
    // The other actions give e up first and the target is set last. If two actions share a slot,
    // the reverse order would strip e from the slot just bound.
    for (std::size_t i = 0; i < actions.size(); ++i) {
        if (i == index) continue;
        bool had = false;
        // Drop stands left of || so that it runs for each list; with had first, a key found in one
        // slot would stay in the later ones.
        for (const BindingSlot& slot : actions[i].slots)
            lists(slot, [&](std::vector<E>& list) { had = Drop(list, e) || had; });
        if (had) lost.push_back(i);
    }
    // Example with e = K, action 0 holding {Space} and action 1 holding {K, E}: action 1 keeps
    // {E}, action 0 becomes {K}, and {1} is returned.
    for (const BindingSlot& slot : actions[index].slots)
        lists(slot, [&](std::vector<E>& list) { list = {e}; });
    return lost;
}

}  // namespace

std::vector<BindingSlot> BindingSlots(const InputBindings& bindings) {
    std::vector<BindingSlot> out;
    // Compares kind and name, so an axis split over two key entries is listed once, while a button
    // and a touch control of the same name both stay.
    auto add = [&](BindingSlot s) {
        if (std::find(out.begin(), out.end(), s) == out.end()) out.push_back(std::move(s));
    };
    for (const AxisBinding& a : bindings.axes)
        if (a.source == AxisSource::Keys) {
            add({SlotKind::AxisNegative, a.name});
            add({SlotKind::AxisPositive, a.name});
        }
    for (const ButtonBinding& b : bindings.buttons)
        add({SlotKind::Button, b.name});
    for (const ButtonBinding& b : bindings.touchControls)
        add({SlotKind::TouchControl, b.name});
    return out;
}

// Relies on ForEachKeyList calling back for an empty list too, so a slot whose keys were all taken
// away still exists.
bool HasSlot(const InputBindings& bindings, const BindingSlot& slot) {
    bool found = false;
    ForEachKeyList(bindings, slot, [&](const std::vector<Key>&) { found = true; });
    return found;
}

std::vector<Key> ActionKeys(const InputBindings& bindings, const BindingAction& action) {
    std::vector<Key> out;
    for (const BindingSlot& slot : action.slots)
        ForEachKeyList(bindings, slot, [&](const std::vector<Key>& keys) { AddOnce(out, keys); });
    return out;
}

std::vector<MouseButton> ActionMouseButtons(const InputBindings& bindings,
                                            const BindingAction& action) {
    std::vector<MouseButton> out;
    // EntryOf gives null for axis directions and for names without an entry; such slots add
    // nothing.
    for (const BindingSlot& slot : action.slots)
        if (const ButtonBinding* e = EntryOf(bindings, slot)) AddOnce(out, e->mouseButtons);
    return out;
}

std::vector<GamepadButton> ActionGamepadButtons(const InputBindings& bindings,
                                                const BindingAction& action) {
    std::vector<GamepadButton> out;
    for (const BindingSlot& slot : action.slots)
        if (const ButtonBinding* e = EntryOf(bindings, slot)) AddOnce(out, e->gamepadButtons);
    return out;
}

bool ActionTakesGamepadButtons(const InputBindings& bindings, const BindingAction& action) {
    return std::any_of(action.slots.begin(), action.slots.end(),
                       [&](const BindingSlot& s) { return EntryOf(bindings, s) != nullptr; });
}

std::vector<std::size_t> BindKey(InputBindings& bindings, const std::vector<BindingAction>& actions,
                                 std::size_t index, Key key) {
    return Bind(actions, index, key,
                [&](const BindingSlot& slot, auto&& fn) { ForEachKeyList(bindings, slot, fn); });
}

std::vector<std::size_t> BindGamepadButton(InputBindings& bindings,
                                           const std::vector<BindingAction>& actions,
                                           std::size_t index, GamepadButton button) {
    // Checked before Bind, which would otherwise take the button from the other actions and then
    // find no list to put it in.
    if (index >= actions.size() || !ActionTakesGamepadButtons(bindings, actions[index])) return {};
    return Bind(actions, index, button, [&](const BindingSlot& slot, auto&& fn) {
        if (ButtonBinding* e = EntryOf(bindings, slot)) fn(e->gamepadButtons);
    });
}

std::filesystem::path PlayerBindingsFile() {
    return paths::DataDirectory() / "input" / "bindings.json";
}

InputBindings ShippedBindings() {
    std::string error;
    const std::filesystem::path shipped = paths::ResolveContent("input/bindings.json", &error);
    // A branch that finds a problem logs it and falls through to the defaults at the end, so
    // whatever Load had put into read is dropped. The name check needs a loaded file and therefore
    // runs last.
    InputBindings read;
    if (shipped.empty())
        Log::Error("input: bindings file not found ({}); using the built-in bindings", error);
    else if (!read.Load(shipped, &error))
        Log::Error("input: {}; using the built-in bindings (fix the file to change them)", error);
    else if (std::string missing = read.MissingGameNames(); !missing.empty())
        Log::Error("input: {} lacks {}, which the game reads; using the built-in bindings",
                   shipped.string(), missing);
    else
        return read;
    return InputBindings::Defaults();
}

bool SavePlayerBindings(InputSystem& input, InputBindings bindings, std::string* error) {
    // Saving comes before the move below, which gives the bindings away.
    const bool saved = bindings.Save(PlayerBindingsFile(), error);
    input.SetBindings(std::move(bindings));
    return saved;
}

bool ResetPlayerBindings(InputSystem& input, std::string* error) {
    input.SetBindings(ShippedBindings());
    const std::filesystem::path file = PlayerBindingsFile();
    std::error_code ec;
    // With an error_code remove does not throw, and a file that does not exist is no error, so a
    // reset without a saved copy returns true.
    std::filesystem::remove(file, ec);
    if (!ec) return true;
    if (error)
        *error = fmt::format("the player's bindings file '{}' was not removed: {}", file.string(),
                             ec.message());
    return false;
}

}  // namespace ridge
