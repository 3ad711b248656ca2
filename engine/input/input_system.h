#pragma once
/// `InputSystem`: the world's input service. Devices (the window layer, the input script,
/// tests) push `InputEvent`s at any time; at the input phase of each frame the system applies
/// everything pushed since the last frame, computes the edges ("went down", "went up") once, and
/// smooths the axes. Every reader of that frame — fixed steps included — sees the same values.
///
/// A control (key, button, finger) changes state at most once per frame: when a key goes down
/// and up again before a frame starts, the release is kept for the next frame, so a tap shorter
/// than a frame is still seen as held for one frame and its edges are never lost.
///
/// Fixed steps read the edges of keys, mouse buttons and named buttons differently from frame
/// updates, because a frame may run no fixed step at all (short frames) or several (long
/// ones): inside a fixed step "pressed" and "released" mean "since the previous fixed step".
/// Edges of frames that ran no step are kept for the next step, and an edge is seen by the
/// first fixed step after it only, so every fixed-step reader sees each edge exactly once at
/// any frame rate. Edges made while the game is paused (time scale 0) are dropped. Held
/// states and axes read the same in fixed steps and updates.
///
/// Game code reads input through the `Input` facade (input.h); engine code may use the system.

#include "engine/core/callback.h"
#include "engine/core/world.h"
#include "engine/input/bindings.h"
#include "engine/input/input_event.h"
#include "engine/input/input_script.h"

#include <bitset>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace ridge {

/// Phase of a pointer (finger or the mouse's left button) in this frame.
enum class PointerPhase : std::uint8_t { Down, Move, Up };

/// One pointer event of this frame, in order, for the on-screen controls.
struct PointerEvent {
    /// The finger id, or kMousePointer for the mouse.
    std::int64_t id = 0;
    PointerPhase phase = PointerPhase::Down;
    /// Pixels, origin top-left, y down.
    Vec2 position{0, 0};
};

/// Pointer id of the mouse when it drives the on-screen controls.
inline constexpr std::int64_t kMousePointer = -1;

/// A finger on the screen this frame.
struct Touch {
    std::int64_t finger = 0;
    /// Pixels, origin top-left, y down.
    Vec2 position{0, 0};
    /// Movement since the last frame in pixels.
    Vec2 delta{0, 0};
    /// Down: touched this frame; Move: held (moved or not); Up: lifted this frame.
    PointerPhase phase = PointerPhase::Down;
};

class InputSystem : public WorldSystem {
public:
    explicit InputSystem(InputBindings bindings = InputBindings::Defaults());

    // ---- feeding ----
    /// Queues a device event; it takes effect at the next input phase. This is the whole
    /// interface a window layer needs (engine/input/sdl translates SDL events into these).
    void PushEvent(const InputEvent& event);
    /// Starts replaying a script from the next frame on (frame 0 of the script is that frame).
    void PlayScript(InputScript script);
    /// Loads and starts a script file; false with `error` (file, line, what) when it is invalid.
    bool PlayScriptFile(const std::filesystem::path& file, std::string* error);
    /// True while a script has commands left to replay.
    bool ScriptPlaying() const;
    /// Raised in the input phase for every device event as it takes effect, in order, whoever
    /// pushed it (the window, the input script, a test): the one route by which pointer input
    /// also reaches the user interface (engine/platform/pointer_routing.h).
    Callback<InputEvent> eventApplied;

    /// Replaces the bindings (remapping); axis smoothing restarts from 0.
    void SetBindings(InputBindings bindings);
    const InputBindings& bindings() const { return bindings_; }

    // ---- the frame ----
    void OnInput() override;

    // ---- queries (this frame's values) ----
    bool KeyHeld(Key key) const;
    bool KeyPressed(Key key) const;
    bool KeyReleased(Key key) const;
    /// True when any key went down this frame.
    bool AnyKeyPressed() const;
    /// The raw key presses of this frame: every key that went down, bound or not, in the order
    /// its events arrived (what a controls page waits for when it asks for "the next key").
    const std::vector<Key>& KeysWentDown() const { return keysWentDown_; }
    /// The same for gamepad buttons, on any connected pad.
    const std::vector<GamepadButton>& GamepadButtonsWentDown() const { return padWentDown_; }
    bool MouseButtonHeld(MouseButton b) const;
    bool MouseButtonPressed(MouseButton b) const;
    bool MouseButtonReleased(MouseButton b) const;
    /// Smoothed axis value, −1..1 for keys and sticks; mouse axes are unbounded. Unknown names
    /// read 0 and are reported once.
    float Axis(std::string_view name) const;
    /// The same without key smoothing: −1, 0 or 1 for keys; dead-zoned sticks; mouse deltas.
    float AxisRaw(std::string_view name) const;
    bool ButtonHeld(std::string_view name) const;
    bool ButtonPressed(std::string_view name) const;
    bool ButtonReleased(std::string_view name) const;
    /// Mouse position in pixels (origin top-left, y down) and its movement this frame.
    Vec2 MousePosition() const { return mousePosition_; }
    Vec2 MouseDelta() const { return mouseDelta_; }
    /// Wheel notches turned this frame (y > 0: away from the player).
    Vec2 MouseWheel() const { return wheel_; }
    /// Fingers down or lifted this frame.
    const std::vector<Touch>& Touches() const { return touches_; }
    /// Pointer events of this frame in order: touches, and the mouse while its left button is
    /// down (id kMousePointer). What the on-screen controls consume.
    const std::vector<PointerEvent>& PointerEvents() const { return pointerEvents_; }
    /// Size of the drawable area in pixels (1280 × 720 until the window reports one).
    Vec2 ScreenSize() const { return screenSize_; }
    /// Frames run by this system.
    std::int64_t frame() const { return frame_; }
    /// Connected gamepads (ids as pushed).
    std::vector<int> Gamepads() const;
    /// True while one of the entry's keys, mouse buttons or gamepad buttons is held (this
    /// frame's state; script-held named buttons not included).
    bool ButtonSourceHeld(const ButtonBinding& b) const;

private:
    struct Pad {
        std::bitset<kGamepadButtonCount> held, prev;
        float axes[kGamepadAxisCount] = {};
    };
    struct ButtonState {
        bool held = false, prev = false;
        /// Went down / up since the last fixed step (see LatchEdges).
        bool downLatch = false, upLatch = false;
    };

    void Apply(const InputEvent& e);
    void RunScriptFrame();
    void ReleaseAll();
    /// Adds this frame's edges to those waiting for the next fixed step.
    void LatchEdges();
    /// True inside a fixed step of the world being run.
    static bool InFixedStep();
    /// True inside the fixed step the latched edges are for (the first one after them).
    bool LatchedStep() const;
    float PadValue(const AxisBinding& b) const;
    float KeyTarget(const AxisBinding& b) const;
    float BindingValue(std::size_t index, bool raw) const;
    float AxisOf(std::string_view name, bool raw) const;
    const ButtonState* FindButton(std::string_view name) const;
    void ReportUnknown(std::string_view kind, std::string_view name) const;

    InputBindings bindings_;
    std::vector<InputEvent> queue_;
    std::bitset<kKeyCount> keys_, keysPrev_;
    std::bitset<kMouseButtonCount> mouse_, mousePrev_;
    // Edges waiting for (or seen by) the fixed step that starts at game time latchStep_.
    std::bitset<kKeyCount> keysDownLatch_, keysUpLatch_;
    std::bitset<kMouseButtonCount> mouseDownLatch_, mouseUpLatch_;
    double latchStep_ = -1;
    std::map<int, Pad> pads_;
    std::vector<Key> keysWentDown_;
    std::vector<GamepadButton> padWentDown_;
    std::map<std::string, ButtonState, std::less<>> buttons_;
    std::vector<float> axisValues_;  // smoothed value per key binding (parallel to bindings_.axes)
    Vec2 mousePosition_{0, 0}, mouseDelta_{0, 0}, wheel_{0, 0};
    Vec2 screenSize_{1280, 720};
    std::map<std::int64_t, Touch> fingers_;
    std::vector<Touch> touches_;
    std::vector<PointerEvent> pointerEvents_;
    std::optional<InputScript> script_;
    std::size_t scriptNext_ = 0;
    std::int64_t scriptFrame_ = 0;
    std::set<std::string, std::less<>> scriptButtons_;
    std::map<std::string, float, std::less<>> scriptAxes_;
    std::int64_t frame_ = 0;
    mutable std::set<std::string, std::less<>> reported_;
};

/// Adds the input system to `world` once and returns it. Bindings come from
/// `input/bindings.json` in the data directory when the player saved a remapped copy there,
/// otherwise from `content/input/bindings.json`; an unreadable file is logged (naming file,
/// place and fix) and the built-in defaults are used.
InputSystem& InstallInput(World& world);

}  // namespace ridge
