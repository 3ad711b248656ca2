/*
 * Converts input bindings between JSON text and lists of axes, buttons and touch controls,
 * supplies a built-in set, and answers or changes bindings by name. Loading reads the whole file
 * and hands its text to the parser, which checks every field name, type and range through small
 * helpers that throw on the first problem. The parser fills a separate object and replaces the
 * current bindings only after everything passed, so a rejected file changes nothing. Saving turns
 * the lists back into JSON in the form the parser accepts. Defaults per axis source appear both in
 * the parser and in the built-in set.
 */
#include "engine/input/bindings.h"
#include "engine/core/paths.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <set>

namespace ridge {
namespace {

using nlohmann::json;

/// Thrown inside Parse with a message that already names the place.
struct BindingError {
    // The type does not derive from std::exception or json::exception, so only the dedicated
    // handler in Parse catches it. A helper that can throw it must therefore run inside that try
    // block.
    std::string what;
};

// Being noreturn lets callers go on without a return after a failed check; ParseAxis, for
// instance, dereferences its optional axis right after the test.
[[noreturn]] void Fail(std::string what) { throw BindingError{std::move(what)}; }

// Refuses unknown fields, so a misspelt optional field is reported instead of silently leaving its
// default in place. `entry` must be an object, because key() throws on iterators of other JSON
// types; callers check that first. The set keeps the valid names in the message in sorted order.
void CheckFields(const json& entry, const std::string& where,
                 const std::set<std::string>& allowed) {
    for (auto it = entry.begin(); it != entry.end(); ++it)
        if (!allowed.contains(it.key())) {
            std::string list;
            for (const auto& a : allowed)
                list += (list.empty() ? "" : ", ") + a;
            Fail(fmt::format("{}: unknown field '{}' (valid: {})", where, it.key(), list));
        }
}

// Runs before the other fields are read, so that later messages can quote the name along with the
// index.
std::string NameOf(const json& entry, const std::string& where) {
    auto it = entry.find("name");
    if (it == entry.end() || !it->is_string() || it->get<std::string>().empty())
        Fail(fmt::format("{}: 'name' must be a non-empty string", where));
    return it->get<std::string>();
}

// An absent field gives `fallback` unchecked; a present one must lie in `lo` to `hi`, both ends
// included. The test is done in double, before narrowing. The limits are floats widened to double:
// 0.99f becomes about 0.9900000095, so a written 0.99 still passes.
float NumberOf(const json& entry, const char* field, float fallback, float lo, float hi,
               const std::string& where) {
    auto it = entry.find(field);
    if (it == entry.end()) return fallback;
    if (!it->is_number()) Fail(fmt::format("{}: '{}' must be a number", where, field));
    const double v = it->get<double>();
    if (!std::isfinite(v) || v < lo || v > hi)
        Fail(fmt::format("{}: '{}' is {} (valid: {} to {})", where, field, v, lo, hi));
    return static_cast<float>(v);
}

// Accepts JSON true and false only; the number 1 or the string "true" is an error, not a
// conversion.
bool BoolOf(const json& entry, const char* field, bool fallback, const std::string& where) {
    auto it = entry.find(field);
    if (it == entry.end()) return fallback;
    if (!it->is_boolean()) Fail(fmt::format("{}: '{}' must be true or false", where, field));
    return it->get<bool>();
}

// Turns a list of names into enum values, keeping their order and any repeats. An absent field
// gives an empty list, while one unknown name rejects the whole file. `fromName` must return
// something that tests false when the name is unknown, and `kind` only words the messages.
template <typename E, typename FromName>
std::vector<E> ListOf(const json& entry, const char* field, FromName fromName, const char* kind,
                      const std::string& where) {
    std::vector<E> out;
    auto it = entry.find(field);
    if (it == entry.end()) return out;
    if (!it->is_array())
        Fail(fmt::format("{}: '{}' must be a list of {} names", where, field, kind));
    for (const auto& v : *it) {
        if (!v.is_string()) Fail(fmt::format("{}: '{}' must hold {} names", where, field, kind));
        auto parsed = fromName(v.template get<std::string>());
        if (!parsed)
            Fail(fmt::format("{}: '{}' names no {}: '{}' (see engine/input/keys.h)", where, field,
                             kind, v.template get<std::string>()));
        out.push_back(*parsed);
    }
    return out;
}

// Works in a fixed order: name, choice of source, defaults for that source, then the optional
// tuning fields, whose fallbacks are the values already in the binding. Setting the source
// defaults after the tuning fields would overwrite what the file asked for.
AxisBinding ParseAxis(const json& entry, const std::string& where) {
    if (!entry.is_object()) Fail(where + ": an axis entry must be an object");
    CheckFields(entry, where,
                {"name", "negative", "positive", "gamepadAxis", "mouse", "gravity", "sensitivity",
                 "dead", "snap", "invert"});
    AxisBinding a;
    a.name = NameOf(entry, where);
    // From here on messages carry index and name, for example "axes[2] ('Vertical')".
    const std::string at = fmt::format("{} ('{}')", where, a.name);
    // Presence decides, not content: one of the two lists is enough, and an empty list still marks
    // the entry as a key axis.
    const bool hasKeys = entry.contains("negative") || entry.contains("positive");
    const bool hasPad = entry.contains("gamepadAxis");
    const bool hasMouse = entry.contains("mouse");
    // The sum is 0 when no source is given and 2 or 3 when they are mixed; both cases are refused.
    // An entry with 'positive' and 'mouse' gives 2.
    if (int(hasKeys) + int(hasPad) + int(hasMouse) != 1)
        Fail(at +
             ": give exactly one source: 'negative'/'positive' keys, 'gamepadAxis' or 'mouse'");
    if (hasKeys) {
        a.source = AxisSource::Keys;
        a.negative = ListOf<Key>(entry, "negative", KeyFromName, "key", at);
        a.positive = ListOf<Key>(entry, "positive", KeyFromName, "key", at);
    } else if (hasPad) {
        // The const operator[] requires the key to exist, which `hasPad` has established.
        const auto& v = entry["gamepadAxis"];
        auto axis = v.is_string() ? GamepadAxisFromName(v.get<std::string>()) : std::nullopt;
        if (!axis)
            Fail(at +
                 ": 'gamepadAxis' must be one of LeftX, LeftY, RightX, RightY, LeftTrigger, "
                 "RightTrigger");
        a.source = AxisSource::GamepadAxis;
        a.gamepadAxis = *axis;
        // Starting values for sticks and triggers; they match PadAxis, so change both together.
        a.sensitivity = 1;
        a.dead = 0.19f;
    } else {
        const auto& v = entry["mouse"];
        const std::string m = v.is_string() ? v.get<std::string>() : "";
        if (m == "X")
            a.source = AxisSource::MouseX;
        else if (m == "Y")
            a.source = AxisSource::MouseY;
        else if (m == "Wheel")
            a.source = AxisSource::MouseWheel;
        else
            Fail(at + ": 'mouse' must be \"X\", \"Y\" or \"Wheel\"");
        // Same starting values as MouseAxis; change both together.
        a.sensitivity = 0.1f;
        a.dead = 0;
    }
    // Each fallback is the binding's current value, so a mouse axis without 'sensitivity' keeps
    // 0.1, while one that gives 2 gets 2.
    a.gravity = NumberOf(entry, "gravity", a.gravity, 0, 1e6f, at);
    a.sensitivity = NumberOf(entry, "sensitivity", a.sensitivity, 0, 1e6f, at);
    a.dead = NumberOf(entry, "dead", a.dead, 0, 0.99f, at);
    a.snap = BoolOf(entry, "snap", a.snap, at);
    a.invert = BoolOf(entry, "invert", a.invert, at);
    return a;
}

// Only the name is required. A button with no keys, mouse buttons or gamepad buttons is accepted
// with empty lists, which touch controls use as well.
ButtonBinding ParseButton(const json& entry, const std::string& where) {
    if (!entry.is_object()) Fail(where + ": a button entry must be an object");
    CheckFields(entry, where, {"name", "keys", "mouse", "gamepad"});
    ButtonBinding b;
    b.name = NameOf(entry, where);
    const std::string at = fmt::format("{} ('{}')", where, b.name);
    b.keys = ListOf<Key>(entry, "keys", KeyFromName, "key", at);
    b.mouseButtons = ListOf<MouseButton>(entry, "mouse", MouseButtonFromName, "mouse button", at);
    b.gamepadButtons =
        ListOf<GamepadButton>(entry, "gamepad", GamepadButtonFromName, "gamepad button", at);
    return b;
}

template <typename E, typename NameFn>
json Names(const std::vector<E>& list, NameFn name) {
    // Starts as an array so that an empty list is written as [] and not null, which ListOf would
    // refuse.
    json out = json::array();
    for (E e : list)
        out.push_back(std::string(name(e)));
    return out;
}

// Sets the name and both key lists only; the source and the tuning values stay as AxisBinding
// initialises them.
AxisBinding KeyAxis(std::string name, std::vector<Key> neg, std::vector<Key> pos) {
    AxisBinding a;
    a.name = std::move(name);
    a.negative = std::move(neg);
    a.positive = std::move(pos);
    return a;
}

// Builds what ParseAxis gives for a 'gamepadAxis' entry without tuning fields.
AxisBinding PadAxis(std::string name, GamepadAxis axis) {
    AxisBinding a;
    a.name = std::move(name);
    a.source = AxisSource::GamepadAxis;
    a.gamepadAxis = axis;
    a.sensitivity = 1;
    a.dead = 0.19f;
    return a;
}

// `source` must be one of the three mouse sources; the function does not check it.
AxisBinding MouseAxis(std::string name, AxisSource source) {
    AxisBinding a;
    a.name = std::move(name);
    a.source = source;
    a.sensitivity = 0.1f;
    a.dead = 0;
    return a;
}

}  // namespace

// Axes may share a name: "Horizontal" has a key entry and a stick entry. Buttons and touch
// controls may not repeat a name within their own list, since Parse would refuse the saved result.
// The same name in both lists, such as "Jump", is allowed, and so is one key under several names,
// as with Digit1 for "Sword" and "Weapon".
InputBindings InputBindings::Defaults() {
    InputBindings b;
    b.axes.push_back(KeyAxis("Horizontal", {Key::A, Key::Left}, {Key::D, Key::Right}));
    b.axes.push_back(PadAxis("Horizontal", GamepadAxis::LeftX));
    b.axes.push_back(KeyAxis("Vertical", {Key::S, Key::Down}, {Key::W, Key::Up}));
    b.axes.push_back(PadAxis("Vertical", GamepadAxis::LeftY));
    b.axes.push_back(MouseAxis("Mouse X", AxisSource::MouseX));
    b.axes.push_back(MouseAxis("Mouse Y", AxisSource::MouseY));
    b.axes.push_back(MouseAxis("Mouse ScrollWheel", AxisSource::MouseWheel));
    // Button initialisers go in the order name, keys, mouse buttons, gamepad buttons; an empty
    // pair of braces means no binding of that kind.
    b.buttons.push_back({"Jump", {Key::Space}, {}, {GamepadButton::South}});
    b.buttons.push_back({"Fire1", {Key::LeftCtrl}, {MouseButton::Left}, {GamepadButton::West}});
    b.buttons.push_back({"Fire2", {Key::LeftAlt}, {MouseButton::Right}, {GamepadButton::East}});
    b.buttons.push_back({"Fire3", {Key::LeftShift}, {MouseButton::Middle}, {GamepadButton::North}});
    b.buttons.push_back({"Submit", {Key::Enter, Key::KeypadEnter}, {}, {GamepadButton::South}});
    b.buttons.push_back({"Cancel", {Key::Escape}, {}, {GamepadButton::East}});
    b.touchControls.push_back(
        {"Attack", {Key::LeftCtrl}, {MouseButton::Left}, {GamepadButton::West}});
    b.touchControls.push_back({"Up", {Key::Up}, {}, {GamepadButton::DpadUp}});
    b.touchControls.push_back({"Down", {Key::Down}, {}, {GamepadButton::DpadDown}});
    b.touchControls.push_back({"Left", {Key::Left}, {}, {GamepadButton::DpadLeft}});
    b.touchControls.push_back({"Right", {Key::Right}, {}, {GamepadButton::DpadRight}});
    b.touchControls.push_back({"Up2", {Key::Keypad8}, {}, {}});
    b.touchControls.push_back({"Down2", {Key::Keypad2}, {}, {}});
    b.touchControls.push_back({"Left2", {Key::Keypad4}, {}, {}});
    b.touchControls.push_back({"Right2", {Key::Keypad6}, {}, {}});
    b.touchControls.push_back({"Sword", {Key::Digit1}, {}, {}});
    b.touchControls.push_back({"Bow", {Key::Digit2}, {}, {}});
    // The integrated hero's controls.
    b.touchControls.push_back({"Jump", {Key::Space}, {}, {GamepadButton::South}});
    b.touchControls.push_back({"Kick", {Key::F}, {MouseButton::Right}, {GamepadButton::North}});
    b.touchControls.push_back({"Climb", {Key::Q}, {}, {GamepadButton::RightShoulder}});
    b.touchControls.push_back({"PushButton", {Key::E}, {}, {GamepadButton::LeftShoulder}});
    b.touchControls.push_back({"Weapon", {Key::Digit1}, {}, {}});
    b.touchControls.push_back({"WeaponLuk", {Key::Digit2}, {}, {}});
    b.touchControls.push_back({"WeaponGun", {Key::Digit3}, {}, {}});
    b.touchControls.push_back({"weaponShuriken", {Key::Digit4}, {}, {}});
    b.touchControls.push_back({"canonButton", {Key::G}, {}, {}});
    b.touchControls.push_back({"canonButtonLeave", {Key::X}, {}, {}});
    b.touchControls.push_back({"CanonAtack", {Key::R}, {}, {}});
    return b;
}

// Returns false and fills `error`, if given, on the first problem found. Sections missing from the
// text end up empty; they are not filled from Defaults or from the previous bindings.
bool InputBindings::Parse(std::string_view text, std::string_view source, std::string* error) {
    try {
        const json doc = json::parse(text.begin(), text.end());
        if (!doc.is_object()) Fail("the file must hold an object with 'axes' and 'buttons'");
        CheckFields(doc, "top level", {"axes", "buttons", "touchControls"});
        // Everything is collected here and moved into *this as the last step, so an exception at
        // any entry leaves the current bindings as they were.
        InputBindings parsed;
        if (auto it = doc.find("axes"); it != doc.end()) {
            if (!it->is_array()) Fail("'axes' must be a list");
            // No check for repeated names here, because several axis entries may feed one name.
            for (std::size_t i = 0; i < it->size(); ++i)
                parsed.axes.push_back(ParseAxis((*it)[i], fmt::format("axes[{}]", i)));
        }
        // Buttons and touch controls: named entries in the same form, names unique per list.
        struct Section {
            const char* key;
            const char* kind;
            // Points into `parsed`, so entries added through it are still discarded if a later one
            // fails.
            std::vector<ButtonBinding>* out;
        };
        for (const Section& section :
             {Section{"buttons", "button", &parsed.buttons},
              Section{"touchControls", "touch control", &parsed.touchControls}}) {
            const char* key = section.key;
            auto it = doc.find(key);
            if (it == doc.end()) continue;
            if (!it->is_array()) Fail(fmt::format("'{}' must be a list", key));
            // Created anew for each section, which limits uniqueness to one list. The comparison
            // is case-sensitive.
            std::set<std::string> seen;
            for (std::size_t i = 0; i < it->size(); ++i) {
                ButtonBinding b = ParseButton((*it)[i], fmt::format("{}[{}]", key, i));
                if (!seen.insert(b.name).second)
                    Fail(fmt::format("{}[{}]: a second {} named '{}' (names must be unique)", key,
                                     i, section.kind, b.name));
                section.out->push_back(std::move(b));
            }
        }
        *this = std::move(parsed);
        return true;
    } catch (const BindingError& e) {
        // Gives messages such as "<source>: buttons[3] ('Jump'): 'keys' must be a list of key
        // names".
        if (error) *error = fmt::format("{}: {}", source, e.what);
    } catch (const json::exception& e) {
        if (error) *error = fmt::format("{}: not valid JSON: {}", source, e.what());
    }
    return false;
}

// A read failure passes on the reason from the reader unchanged; a parse failure is prefixed with
// the file path. Either way the current bindings stay.
bool InputBindings::Load(const std::filesystem::path& file, std::string* error) {
    std::string text;
    std::string why;
    if (!paths::ReadWholeFile(file, paths::kBindingsFile, text, why)) {
        if (error) *error = why;
        return false;
    }
    return Parse(text, file.string(), error);
}

// Writes what Parse can read back. Floats are widened to double, so 0.1f appears as
// 0.10000000149011612 and narrows to the same float on loading.
std::string InputBindings::ToJson() const {
    json doc;
    doc["axes"] = json::array();
    for (const AxisBinding& a : axes) {
        json e;
        e["name"] = a.name;
        switch (a.source) {
            case AxisSource::Keys:
                // Both lists are written even when empty, since their presence is what tells
                // ParseAxis that this is a key axis.
                e["negative"] = Names(a.negative, KeyName);
                e["positive"] = Names(a.positive, KeyName);
                e["gravity"] = a.gravity;
                e["snap"] = a.snap;
                break;
            case AxisSource::GamepadAxis:
                e["gamepadAxis"] = GamepadAxisName(a.gamepadAxis);
                break;
            case AxisSource::MouseX:
                e["mouse"] = "X";
                break;
            case AxisSource::MouseY:
                e["mouse"] = "Y";
                break;
            case AxisSource::MouseWheel:
                e["mouse"] = "Wheel";
                break;
        }
        e["sensitivity"] = a.sensitivity;
        e["dead"] = a.dead;
        if (a.invert) e["invert"] = true;
        doc["axes"].push_back(std::move(e));
    }
    // Both lists hold the same binding type, so one loop writes them. An empty list still appears
    // as an empty array.
    for (auto [key, list] :
         {std::pair{"buttons", &buttons}, std::pair{"touchControls", &touchControls}}) {
        doc[key] = json::array();
        for (const ButtonBinding& b : *list) {
            json e;
            e["name"] = b.name;
            e["keys"] = Names(b.keys, KeyName);
            e["mouse"] = Names(b.mouseButtons, MouseButtonName);
            e["gamepad"] = Names(b.gamepadButtons, GamepadButtonName);
            doc[key].push_back(std::move(e));
        }
    }
    // dump throws if a name is not valid UTF-8, and that exception reaches the caller of ToJson or
    // Save.
    return doc.dump(2) + "\n";
}

bool InputBindings::Save(const std::filesystem::path& file, std::string* error) const {
    std::string why;
    if (paths::ReplaceFile(file, ToJson(), why)) return true;
    if (error) *error = fmt::format("the bindings file '{}' was not saved: {}", file.string(), why);
    return false;
}

// Builds a phrase for a message, such as "the axes 'A', 'B' and the button 'C'", or an empty
// string when no name is missing. Touch controls are not looked at.
std::string InputBindings::MissingGameNames() const {
    auto list = [](std::vector<std::string_view> names, std::string_view one,
                   std::string_view many) {
        if (names.empty()) return std::string{};
        std::string out = fmt::format("the {} ", names.size() == 1 ? one : many);
        for (std::size_t i = 0; i < names.size(); ++i)
            out += fmt::format("{}'{}'", i == 0 ? "" : ", ", names[i]);
        return out;
    };
    std::vector<std::string_view> noAxes, noButtons;
    for (std::string_view a : kGameAxes)
        if (!HasAxis(a)) noAxes.push_back(a);
    for (std::string_view b : kGameButtons)
        if (!HasButton(b)) noButtons.push_back(b);
    const std::string a = list(noAxes, "axis", "axes"), b = list(noButtons, "button", "buttons");
    // With at least one part empty, a + b is just the other part, or nothing; "and" is needed only
    // when both have text.
    return a.empty() || b.empty() ? a + b : a + " and " + b;
}

// Matches the exact name from any source, so a stick entry alone is enough.
bool InputBindings::HasAxis(std::string_view name) const {
    return std::any_of(axes.begin(), axes.end(),
                       [&](const AxisBinding& a) { return a.name == name; });
}

bool InputBindings::HasButton(std::string_view name) const {
    return std::any_of(buttons.begin(), buttons.end(),
                       [&](const ButtonBinding& b) { return b.name == name; });
}

// Replaces the keys of every key axis with that name and leaves stick and mouse entries of the
// same name alone. Returns false when there is no key axis to change, even if another source has
// the name.
bool InputBindings::RebindAxisKeys(std::string_view name, std::vector<Key> negativeKeys,
                                   std::vector<Key> positiveKeys) {
    bool found = false;
    for (AxisBinding& a : axes)
        if (a.name == name && a.source == AxisSource::Keys) {
            // Copied, not moved, because a later entry with the same name needs the lists too.
            a.negative = negativeKeys;
            a.positive = positiveKeys;
            found = true;
        }
    return found;
}

// Replaces the keys of the first button with that name; its mouse and gamepad buttons stay. Touch
// controls are not searched, so rebinding "Jump" leaves the touch control "Jump" on its own keys.
bool InputBindings::RebindButtonKeys(std::string_view name, std::vector<Key> keys) {
    for (ButtonBinding& b : buttons)
        if (b.name == name) {
            // Moving is fine here because the function returns at once and `keys` is not read
            // again.
            b.keys = std::move(keys);
            return true;
        }
    return false;
}

}  // namespace ridge
