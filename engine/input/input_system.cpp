/*
 * Turns queued device events and scripted replay into per-frame key, mouse, touch, gamepad, button
 * and axis state for game code to query. Events only wait in a queue until OnInput, which must run
 * once per frame: it saves the old state as "previous", lets the script add its events, applies
 * the queue, then derives named buttons and key axes from the result. Pressed and released queries
 * compare current with previous state, except inside a fixed step, where they read edges collected
 * since the last step. InstallInput adds the system to a world with either the player's saved
 * bindings or the shipped ones.
 */
#include "engine/input/input_system.h"

#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/time.h"
#include "engine/input/rebinding.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ridge {
namespace {

/// Identifies one control whose state an event changes: (kind, code).
using ControlKey = std::pair<int, std::int64_t>;

// The first number keeps keys, mouse buttons, pad buttons and fingers apart even when their codes
// are equal. Events without a control, such as mouse moves or the wheel, give nullopt and are
// never held back by OnInput.
std::optional<ControlKey> ControlOf(const InputEvent& e) {
    switch (e.type) {
        case InputEventType::KeyDown:
        case InputEventType::KeyUp:
            return ControlKey{1, static_cast<std::int64_t>(e.key)};
        case InputEventType::MouseButtonDown:
        case InputEventType::MouseButtonUp:
            return ControlKey{2, static_cast<std::int64_t>(e.mouseButton)};
        case InputEventType::GamepadButtonDown:
        case InputEventType::GamepadButtonUp:
            // Folding the device id in makes the same button on two pads two separate controls:
            // button 3 on pad 1000 becomes 256003.
            return ControlKey{3, static_cast<std::int64_t>(e.device) * 256 +
                                     static_cast<std::int64_t>(e.gamepadButton)};
        case InputEventType::TouchDown:
        case InputEventType::TouchMove:
        case InputEventType::TouchUp:
            return ControlKey{4, e.finger};
        default:
            return std::nullopt;
    }
}

// A finger may move many times in one frame, so TouchMove is no state change. It still has a
// control, so it waits behind a postponed up or down of the same finger.
bool ChangesState(const InputEvent& e) {
    return e.type != InputEventType::TouchMove && ControlOf(e).has_value();
}

float Sign(float v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); }

// Lands exactly on the target instead of overshooting: from 0.95 towards 1 with step 0.1 the
// result is 1.
float MoveTowards(float current, float target, float step) {
    if (std::fabs(target - current) <= step) return target;
    return current + Sign(target - current) * step;
}

/// Picks the value of larger magnitude (the first on a tie).
float Stronger(float a, float b) { return std::fabs(b) > std::fabs(a) ? b : a; }

bool IsStick(GamepadAxis a) {
    return a == GamepadAxis::LeftX || a == GamepadAxis::LeftY || a == GamepadAxis::RightX ||
           a == GamepadAxis::RightY;
}

}  // namespace

// Goes through SetBindings so that axisValues_ and buttons_ match the bindings from the start.
InputSystem::InputSystem(InputBindings bindings) { SetBindings(std::move(bindings)); }

void InputSystem::PushEvent(const InputEvent& event) { queue_.push_back(event); }

// The script's frame 0 is the next OnInput, whatever frame_ has reached.
void InputSystem::PlayScript(InputScript script) {
    script_ = std::move(script);
    scriptNext_ = 0;
    scriptFrame_ = 0;
}

// Loads into a local first, so a file that fails to load leaves the script now playing
// undisturbed.
bool InputSystem::PlayScriptFile(const std::filesystem::path& file, std::string* error) {
    InputScript script;
    if (!script.Load(file, error)) return false;
    PlayScript(std::move(script));
    return true;
}

// Turns false as soon as the last command is taken, although axes and buttons it set stay in
// force.
bool InputSystem::ScriptPlaying() const {
    return script_ && scriptNext_ < script_->commands().size();
}

void InputSystem::SetBindings(InputBindings bindings) {
    bindings_ = std::move(bindings);
    // One smoothed value per axis binding, at the same index. The indices may mean other axes now,
    // so all ramps restart from 0.
    axisValues_.assign(bindings_.axes.size(), 0.0f);
    std::map<std::string, ButtonState, std::less<>> fresh;
    for (const ButtonBinding& b : bindings_.buttons) {
        auto it = buttons_.find(b.name);
        // A button whose name survives keeps its state, so swapping bindings while it is held does
        // not look like a new press.
        fresh[b.name] = it != buttons_.end() ? it->second : ButtonState{};
    }
    // Names held by the script may have no binding. Indexing adds an entry only where the bindings
    // gave none.
    for (const std::string& name : scriptButtons_)
        fresh[name];
    buttons_ = std::move(fresh);
}

void InputSystem::RunScriptFrame() {
    if (!script_) return;
    const auto& commands = script_->commands();
    // Relies on the parser's non-decreasing frame order: the loop stops at the first command that
    // lies in the future.
    while (scriptNext_ < commands.size() && commands[scriptNext_].frame <= scriptFrame_) {
        const ScriptCommand& c = commands[scriptNext_++];
        switch (c.kind) {
            case ScriptCommand::Kind::Device: {
                InputEvent e = c.event;
                if (c.normalised) {
                    // Scaled at replay time, with the screen size then in force: (0.5, 0.5) on a
                    // 1920 by 1080 screen becomes (960, 540).
                    e.position *= screenSize_;
                    e.delta *= screenSize_;
                }
                // Queued rather than applied directly, so scripted events obey the same
                // one-change-per-frame rule as real ones.
                PushEvent(e);
                break;
            }
            case ScriptCommand::Kind::ButtonHold:
                scriptButtons_.insert(c.name);
                // Makes sure an entry exists, because OnInput sets held only on entries already in
                // buttons_.
                buttons_[c.name];
                break;
            case ScriptCommand::Kind::ButtonRelease:
                // The entry in buttons_ stays, so the coming held and prev comparison can report
                // the release.
                scriptButtons_.erase(c.name);
                break;
            case ScriptCommand::Kind::AxisValue:
                if (c.value == 0)
                    scriptAxes_.erase(c.name);
                else
                    scriptAxes_[c.name] = c.value;
                break;
        }
    }
    ++scriptFrame_;
}

// Clears only the current bits. The previous ones stay, so controls held when the frame began
// report a release in it.
void InputSystem::ReleaseAll() {
    keys_.reset();
    mouse_.reset();
    for (auto& [id, pad] : pads_)
        pad.held.reset();
}

void InputSystem::Apply(const InputEvent& e) {
    switch (e.type) {
        case InputEventType::KeyDown:
            if (e.key != Key::None && e.key < Key::Count) {
                const auto i = static_cast<std::size_t>(e.key);
                // A repeated KeyDown for a key already held finds its bit set and is not listed as
                // a new press.
                if (!keys_.test(i)) keysWentDown_.push_back(e.key);
                keys_.set(i);
            }
            break;
        case InputEventType::KeyUp:
            if (e.key != Key::None && e.key < Key::Count)
                keys_.reset(static_cast<std::size_t>(e.key));
            break;
        case InputEventType::MouseButtonDown:
        case InputEventType::MouseButtonUp: {
            if (e.mouseButton >= MouseButton::Count) break;
            const bool down = e.type == InputEventType::MouseButtonDown;
            const auto i = static_cast<std::size_t>(e.mouseButton);
            // A repeated down or up is dropped whole, which keeps the left button's pointer events
            // alternating between Down and Up.
            if (mouse_.test(i) == down) break;
            mouse_.set(i, down);
            mousePosition_ = e.position;
            if (e.mouseButton == MouseButton::Left)
                pointerEvents_.push_back(
                    {kMousePointer, down ? PointerPhase::Down : PointerPhase::Up, e.position});
            break;
        }
        case InputEventType::MouseMove:
            mousePosition_ = e.position;
            mouseDelta_ += e.delta;
            // Only a drag with the left button makes pointer events; plain hovering just updates
            // the position and delta.
            if (mouse_.test(static_cast<std::size_t>(MouseButton::Left)))
                pointerEvents_.push_back({kMousePointer, PointerPhase::Move, e.position});
            break;
        case InputEventType::MouseWheel:
            wheel_ += e.delta;
            break;
        case InputEventType::TouchDown: {
            // A finger lifted and put down again within one frame does not end up here: OnInput
            // postpones the second down to the next frame, after the ended touch has been erased.
            if (fingers_.contains(e.finger)) break;
            fingers_[e.finger] = Touch{e.finger, e.position, {0, 0}, PointerPhase::Down};
            pointerEvents_.push_back({e.finger, PointerPhase::Down, e.position});
            break;
        }
        case InputEventType::TouchMove: {
            auto it = fingers_.find(e.finger);
            if (it == fingers_.end() || it->second.phase == PointerPhase::Up) break;
            // Adds up over the frame: moves from x 10 to 13 to 18 give 3 + 5 = 8.
            it->second.delta += e.position - it->second.position;
            it->second.position = e.position;
            pointerEvents_.push_back({e.finger, PointerPhase::Move, e.position});
            break;
        }
        case InputEventType::TouchUp: {
            auto it = fingers_.find(e.finger);
            if (it == fingers_.end() || it->second.phase == PointerPhase::Up) break;
            it->second.delta += e.position - it->second.position;
            it->second.position = e.position;
            // The touch stays in the map for the rest of this frame so that touches_ can show its
            // end; the next OnInput removes it.
            it->second.phase = PointerPhase::Up;
            pointerEvents_.push_back({e.finger, PointerPhase::Up, e.position});
            break;
        }
        case InputEventType::GamepadConnected:
            // Creates the pad if it is new. Button and axis events do the same, so a pad works
            // even without a connect event.
            pads_[e.device];
            break;
        case InputEventType::GamepadDisconnected:
            // Its held buttons go with it, so a named button that only this pad held reads as
            // released this frame.
            pads_.erase(e.device);
            break;
        case InputEventType::GamepadButtonDown:
        case InputEventType::GamepadButtonUp:
            if (e.gamepadButton < GamepadButton::Count) {
                const auto i = static_cast<std::size_t>(e.gamepadButton);
                const bool down = e.type == InputEventType::GamepadButtonDown;
                Pad& pad = pads_[e.device];
                if (down && !pad.held.test(i)) padWentDown_.push_back(e.gamepadButton);
                pad.held.set(i, down);
            }
            break;
        case InputEventType::GamepadAxisMotion:
            // The finite check is needed because clamp passes NaN through, and it would then
            // spread into every axis reading this value.
            if (e.gamepadAxis < GamepadAxis::Count && std::isfinite(e.value))
                pads_[e.device].axes[static_cast<std::size_t>(e.gamepadAxis)] =
                    std::clamp(e.value, -1.0f, 1.0f);
            break;
        case InputEventType::ScreenResized:
            // A size below one pixel is ignored and the last good one kept; otherwise scripted
            // positions would collapse to the corner.
            if (e.position.x >= 1 && e.position.y >= 1) screenSize_ = e.position;
            break;
        case InputEventType::FocusLost:
            ReleaseAll();
            break;
        case InputEventType::FocusGained:
            break;  // nothing is held yet: keys pressed from now on arrive as events
    }
}

void InputSystem::OnInput() {
    ++frame_;
    // Must come before any event is applied, or this frame's changes would be in both copies and
    // no edge would show.
    keysPrev_ = keys_;
    mousePrev_ = mouse_;
    for (auto& [id, pad] : pads_)
        pad.prev = pad.held;
    for (auto& [name, b] : buttons_)
        b.prev = b.held;
    mouseDelta_ = {0, 0};
    wheel_ = {0, 0};
    pointerEvents_.clear();
    keysWentDown_.clear();
    padWentDown_.clear();
    // Touches that ended last frame go now. The others restart as Move with zero delta, even if
    // the finger rests.
    for (auto it = fingers_.begin(); it != fingers_.end();) {
        if (it->second.phase == PointerPhase::Up) {
            it = fingers_.erase(it);
            continue;
        }
        it->second.phase = PointerPhase::Move;
        it->second.delta = {0, 0};
        ++it;
    }

    // Has to run before the queue is taken below, so that the script's events act in this same
    // frame.
    RunScriptFrame();

    // Apply what arrived since the last frame; a control changes state at most once per frame,
    // later events for it wait for the next frame (in their order).
    std::vector<InputEvent> pending;
    // Leaves queue_ empty, so postponed events, and any pushed during the loop, collect there for
    // the next frame.
    pending.swap(queue_);
    std::set<ControlKey> changed, blocked;
    for (const InputEvent& e : pending) {
        const auto control = ControlOf(e);
        if (control) {
            // Once one event of a control is postponed, its later ones must wait too, or they
            // would overtake it. Down, up, down of one key in a single frame plays out as down in
            // this frame, up in the next and down in the third, so even the quickest tap is seen.
            if (blocked.contains(*control)) {
                queue_.push_back(e);
                continue;
            }
            if (ChangesState(e)) {
                if (!changed.insert(*control).second) {
                    blocked.insert(*control);
                    queue_.push_back(e);
                    continue;
                }
            }
        }
        Apply(e);
        // Runs after the device state includes this event, but named buttons and smoothed axes
        // still hold last frame's values here.
        eventApplied(e);
    }

    touches_.clear();
    for (const auto& [id, t] : fingers_)
        touches_.push_back(t);

    // Recomputed from nothing each frame: held if the script holds it, or if any source of any
    // binding with that name does.
    for (auto& [name, b] : buttons_)
        b.held = scriptButtons_.contains(name);
    for (const ButtonBinding& binding : bindings_.buttons)
        if (ButtonSourceHeld(binding)) buttons_[binding.name].held = true;

    // A negative step would push axes away from their target, hence the floor at 0.
    const float dt = std::max(0.0f, Time::unscaledDeltaTime());
    for (std::size_t i = 0; i < bindings_.axes.size(); ++i) {
        const AxisBinding& b = bindings_.axes[i];
        // Other sources are read directly in BindingValue and never use their axisValues_ entry.
        if (b.source != AxisSource::Keys) continue;
        const float target = KeyTarget(b);
        float& v = axisValues_[i];
        if (target != 0) {
            // With snap a reversal starts from 0: at 0.8 with target -1 and a step of 0.3, the
            // value becomes -0.3 instead of 0.5.
            if (b.snap && v * target < 0) v = 0;
            v = MoveTowards(v, target, b.sensitivity * dt);
        } else {
            v = MoveTowards(v, 0, b.gravity * dt);
        }
    }
    // Comes last because it needs the final held state of the named buttons.
    LatchEdges();
}

// Collects edges over frames for fixed steps, which may run less often than frames. If a key goes
// down in one frame and up in the next, and a step only runs after that, the step still sees both
// the press and the release.
void InputSystem::LatchEdges() {
    const World* world = World::Current();
    if (!world) return;
    const TimeState& t = world->time();
    // The fixed step that runs next starts at the current fixedTime; once a step has run the
    // latched edges have been seen and a new collection starts. While paused, nothing is kept.
    if (t.fixedTime != latchStep_ || t.timeScale <= 0) {
        keysDownLatch_.reset();
        keysUpLatch_.reset();
        mouseDownLatch_.reset();
        mouseUpLatch_.reset();
        for (auto& [name, b] : buttons_)
            b.downLatch = b.upLatch = false;
        latchStep_ = t.fixedTime;
    }
    // The latches were just cleared, so a press made while paused does not reach the first step
    // after resuming.
    if (t.timeScale <= 0) return;
    keysDownLatch_ |= keys_ & ~keysPrev_;
    keysUpLatch_ |= ~keys_ & keysPrev_;
    mouseDownLatch_ |= mouse_ & ~mousePrev_;
    mouseUpLatch_ |= ~mouse_ & mousePrev_;
    for (auto& [name, b] : buttons_) {
        b.downLatch = b.downLatch || (b.held && !b.prev);
        b.upLatch = b.upLatch || (!b.held && b.prev);
    }
}

bool InputSystem::InFixedStep() {
    const World* world = World::Current();
    return world && world->time().inFixedStep;
}

// Several steps may run in one frame, and only the first may report the edges. With latchStep_ at
// 1.00, the step at 1.00 matches and the one at 1.02 does not. Exact comparison works because
// latchStep_ is a copy of fixedTime.
bool InputSystem::LatchedStep() const {
    const World* world = World::Current();
    return world && world->time().inFixedStep && world->time().fixedTime == latchStep_;
}

// ---------------------------------------------------------------- queries

bool InputSystem::KeyHeld(Key key) const {
    // Key::None always reads false, since Apply never sets its bit.
    return key < Key::Count && keys_.test(static_cast<std::size_t>(key));
}
// Outside fixed steps this is true for one frame only, as the next OnInput copies the held bit
// into the previous state.
bool InputSystem::KeyPressed(Key key) const {
    if (key >= Key::Count) return false;
    const auto i = static_cast<std::size_t>(key);
    if (InFixedStep()) return LatchedStep() && keysDownLatch_.test(i);
    return keys_.test(i) && !keysPrev_.test(i);
}
bool InputSystem::KeyReleased(Key key) const {
    if (key >= Key::Count) return false;
    const auto i = static_cast<std::size_t>(key);
    if (InFixedStep()) return LatchedStep() && keysUpLatch_.test(i);
    return !keys_.test(i) && keysPrev_.test(i);
}
bool InputSystem::AnyKeyPressed() const {
    if (InFixedStep()) return LatchedStep() && keysDownLatch_.any();
    return (keys_ & ~keysPrev_).any();
}

bool InputSystem::MouseButtonHeld(MouseButton b) const {
    return b < MouseButton::Count && mouse_.test(static_cast<std::size_t>(b));
}
bool InputSystem::MouseButtonPressed(MouseButton b) const {
    if (b >= MouseButton::Count) return false;
    const auto i = static_cast<std::size_t>(b);
    if (InFixedStep()) return LatchedStep() && mouseDownLatch_.test(i);
    return mouse_.test(i) && !mousePrev_.test(i);
}
bool InputSystem::MouseButtonReleased(MouseButton b) const {
    if (b >= MouseButton::Count) return false;
    const auto i = static_cast<std::size_t>(b);
    if (InFixedStep()) return LatchedStep() && mouseUpLatch_.test(i);
    return !mouse_.test(i) && mousePrev_.test(i);
}

// Opposite keys held together cancel to 0, and two keys on the same side still give 1.
float InputSystem::KeyTarget(const AxisBinding& b) const {
    auto any = [&](const std::vector<Key>& keys) {
        return std::any_of(keys.begin(), keys.end(), [&](Key k) { return KeyHeld(k); });
    };
    return (any(b.positive) ? 1.0f : 0.0f) - (any(b.negative) ? 1.0f : 0.0f);
}

// Reads every connected pad and keeps the strongest value, so no pad has to be chosen as the
// active one.
float InputSystem::PadValue(const AxisBinding& b) const {
    float best = 0;
    const auto index = static_cast<std::size_t>(b.gamepadAxis);
    for (const auto& [id, pad] : pads_) {
        float v = 0;
        if (IsStick(b.gamepadAxis)) {
            // Radial dead zone over the stick's two axes, rescaled so the edge still reads 1.
            const bool left =
                b.gamepadAxis == GamepadAxis::LeftX || b.gamepadAxis == GamepadAxis::LeftY;
            const float x =
                pad.axes[static_cast<std::size_t>(left ? GamepadAxis::LeftX : GamepadAxis::RightX)];
            const float y =
                pad.axes[static_cast<std::size_t>(left ? GamepadAxis::LeftY : GamepadAxis::RightY)];
            // The length of both axes together decides whether the stick has left the dead zone.
            // Example with dead 0.2: x 0.3 and y 0.4 give m 0.5, scaled (0.5 - 0.2) / 0.8 = 0.375,
            // and the x axis reads 0.3 / 0.5 * 0.375 = 0.225.
            const float m = std::sqrt(x * x + y * y);
            if (m > b.dead) {
                // Capped because a stick pushed into a corner can report a length above 1, up to
                // about 1.41.
                const float scaled = std::min(1.0f, (m - b.dead) / (1.0f - b.dead));
                v = pad.axes[index] / m * scaled;
            }
        } else {
            const float t = pad.axes[index];
            // One-sided: negative readings give 0. With dead 0.2, a reading of 0.6 becomes 0.4 /
            // 0.8 = 0.5.
            if (t > b.dead) v = std::min(1.0f, (t - b.dead) / (1.0f - b.dead));
        }
        best = Stronger(best, v);
    }
    return best;
}

// The raw flag matters only for key axes, where it skips both the smoothing and the dead zone.
float InputSystem::BindingValue(std::size_t index, bool raw) const {
    const AxisBinding& b = bindings_.axes[index];
    float v = 0;
    switch (b.source) {
        case AxisSource::Keys:
            v = raw ? KeyTarget(b) : axisValues_[index];
            if (!raw && std::fabs(v) < b.dead) v = 0;
            break;
        case AxisSource::GamepadAxis:
            v = PadValue(b) * b.sensitivity;
            break;
        case AxisSource::MouseX:
            v = mouseDelta_.x * b.sensitivity;
            break;
        case AxisSource::MouseY:
            // Screen y grows downwards, so the sign is flipped to make upward motion positive.
            v = -mouseDelta_.y * b.sensitivity;
            break;
        case AxisSource::MouseWheel:
            v = wheel_.y * b.sensitivity;
            break;
    }
    // Key axes had their dead zone applied above and pads inside PadValue; a second cut here would
    // remove small values that had already been rescaled.
    if (b.source != AxisSource::Keys && b.source != AxisSource::GamepadAxis &&
        std::fabs(v) < b.dead)
        v = 0;
    return b.invert ? -v : v;
}

// Several bindings may share a name. The strongest wins and they are not summed: keys at 1 and a
// pad at -0.4 read 1.
float InputSystem::AxisOf(std::string_view name, bool raw) const {
    bool known = false;
    float best = 0;
    for (std::size_t i = 0; i < bindings_.axes.size(); ++i)
        if (bindings_.axes[i].name == name) {
            known = true;
            best = Stronger(best, BindingValue(i, raw));
        }
    // A script value competes on equal terms, so a stronger device reading still wins over it.
    // Sensitivity and invert do not apply to it.
    if (auto it = scriptAxes_.find(name); it != scriptAxes_.end()) {
        known = true;
        best = Stronger(best, it->second);
    }
    if (!known && !bindings_.HasAxis(name)) ReportUnknown("axis", name);
    return best;
}

float InputSystem::Axis(std::string_view name) const { return AxisOf(name, false); }
float InputSystem::AxisRaw(std::string_view name) const { return AxisOf(name, true); }

bool InputSystem::ButtonSourceHeld(const ButtonBinding& b) const {
    for (Key k : b.keys)
        if (KeyHeld(k)) return true;
    for (MouseButton m : b.mouseButtons)
        if (MouseButtonHeld(m)) return true;
    for (GamepadButton g : b.gamepadButtons)
        for (const auto& [id, pad] : pads_)
            if (pad.held.test(static_cast<std::size_t>(g))) return true;
    return false;
}

// The pointer leads into buttons_, so it must not be kept across SetBindings, which replaces the
// map.
const InputSystem::ButtonState* InputSystem::FindButton(std::string_view name) const {
    auto it = buttons_.find(name);
    if (it == buttons_.end()) {
        ReportUnknown("button", name);
        return nullptr;
    }
    return &it->second;
}

bool InputSystem::ButtonHeld(std::string_view name) const {
    const ButtonState* b = FindButton(name);
    return b && b->held;
}
// The edge belongs to the button as a whole: pressing a second key bound to a button already held
// is no new press.
bool InputSystem::ButtonPressed(std::string_view name) const {
    const ButtonState* b = FindButton(name);
    if (!b) return false;
    if (InFixedStep()) return LatchedStep() && b->downLatch;
    return b->held && !b->prev;
}
// Likewise, the release comes only when the last source holding the button lets go.
bool InputSystem::ButtonReleased(std::string_view name) const {
    const ButtonState* b = FindButton(name);
    if (!b) return false;
    if (InFixedStep()) return LatchedStep() && b->upLatch;
    return !b->held && b->prev;
}

// Includes kScriptPad once a script's pad command has been applied.
std::vector<int> InputSystem::Gamepads() const {
    std::vector<int> ids;
    for (const auto& [id, pad] : pads_)
        ids.push_back(id);
    return ids;
}

void InputSystem::ReportUnknown(std::string_view kind, std::string_view name) const {
    // Queries tend to run every frame, so each kind and name is logged just once.
    if (!reported_.insert(std::string(kind) + ":" + std::string(name)).second) return;
    std::string known;
    if (kind == "axis") {
        // A set, because several bindings can share one axis name and it should be listed once.
        std::set<std::string> names;
        for (const AxisBinding& a : bindings_.axes)
            names.insert(a.name);
        for (const auto& n : names)
            known += (known.empty() ? "" : ", ") + ("'" + n + "'");
    } else {
        for (const ButtonBinding& b : bindings_.buttons)
            known += (known.empty() ? "" : ", ") + ("'" + b.name + "'");
    }
    Log::Error("input: no {} named '{}' in the bindings (input/bindings.json); known: {}", kind,
               name, known.empty() ? "none" : known);
}

// ---------------------------------------------------------------- install

InputSystem& InstallInput(World& world) {
    // A second call returns the system already there, with its state and bindings intact.
    if (InputSystem* existing = world.System<InputSystem>()) return *existing;
    const std::filesystem::path user = PlayerBindingsFile();
    // Having no saved file is normal and is not logged.
    if (!paths::IsMissingFile(user)) {
        InputBindings saved;
        std::string error;
        if (!saved.Load(user, &error))
            Log::Error("input: the saved bindings are ignored: {}", error);
        else if (std::string missing = saved.MissingGameNames(); !missing.empty())
            Log::Error(
                "input: the saved bindings are ignored: {} lacks {}, which the game "
                "reads; using the shipped bindings",
                user.string(), missing);
        else
            return world.AddSystem<InputSystem>(std::move(saved));
    }
    // Reached when there is no saved file, when it fails to load, or when it lacks a name the game
    // reads. Saved bindings are used whole or not at all.
    return world.AddSystem<InputSystem>(ShippedBindings());
}

}  // namespace ridge
