#pragma once
/// The touch-controls package: on-screen joysticks, buttons and touch pads placed in HUD scenes
/// as components and queried by name.
///
///     if (TouchControls::Pressed("Attack")) ...          // went down this frame
///     float look = TouchControls::Axis("HorizontalFreeLook");
///     TouchControls::SetVisible("Attack", false);
///     TouchControls::SetSwipeIn("FreeLookTouchPad", true);
///
/// Controls are driven by touches and, on a desktop, by the mouse's left button (one more
/// pointer). Each control tests hits on its own screen rectangle (pixels, origin top-left,
/// y down), so it needs no UI layout; a layout system may place it with SetScreenRect.
///
/// Rules:
///  - A pointer that goes down on visible controls is taken by the one with the highest `depth`
///    (the later registered on a tie) and stays with it until it lifts, wherever it moves.
///  - A hidden control takes no new pointer and its axes read 0 ("nothing new"); a button that
///    is held when it is hidden stays held until its finger lifts and then reports its release.
///  - A touch pad with swipe-in on also takes a pointer that went down elsewhere and slides onto
///    it (the pointer's first control keeps it as well).
///  - Edges are computed once per frame in the input phase, like keys.
///  - A control that is disabled or destroyed while held reports a release on the next frame.
///
/// On a desktop the bindings' "touchControls" table (bindings.h) maps keys, mouse buttons and
/// gamepad buttons onto controls by name: such a control is pressed by its key exactly as by a
/// finger (the key is one more pointer on it, taken at its centre), so the game reads one name
/// whatever the device. A mapped key that goes down while no control of its name is visible
/// presses nothing until it is let go and pressed again. A mapped mouse button counts only
/// when it goes down on no on-screen button and on no other user interface (see
/// SetOverlayHitTest): clicking "Jump" or a menu does not also press "Attack", while a click on
/// the open view or the look pad does.
///
/// A control whose object is laid out by a user-interface layout follows it when the layout
/// source is set (SetLayoutSource); otherwise it keeps `position`/`size` or SetScreenRect.

#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/math/math.h"
#include "engine/reflect/enum_names.h"
#include "engine/reflect/type_registry.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace ridge {

/// How a control's `position` and `size` are measured.
enum class ScreenUnits : std::uint8_t {
    Normalised,  ///< fractions of the screen's width and height (0..1)
    Pixels,      ///< pixels of the drawable area
};

/// A rectangle on the screen in pixels, origin top-left, y down.
struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;
    /// True when `p` lies inside (edges included).
    bool Contains(Vec2 p) const;
    Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
};

class TouchControlsSystem;

/// Base of the on-screen controls: name, rectangle, visibility and the held state.
class TouchControl : public Behaviour {
public:
    /// Name the game queries the control by ("Attack", "FreeLookTouchPad").
    std::string name;
    /// Top-left corner of the control's rectangle, in `units` (origin top-left, y down).
    Vec2 position{0, 0};
    /// Width and height, in `units`.
    Vec2 size{0.1f, 0.1f};
    ScreenUnits units = ScreenUnits::Normalised;
    /// Shown and accepting touches. Change it through SetVisible (or TouchControls::SetVisible).
    bool visible = true;
    /// Stacking order for overlapping controls: higher takes the touch.
    int depth = 0;

    static void Reflect(TypeInfo<TouchControl>& t);

    /// The rectangle in pixels on a screen of `screen` pixels (the layout's one when set).
    ScreenRect PixelRect(Vec2 screen) const;
    /// Places the control at a pixel rectangle (for a layout system); overrides position/size.
    void SetScreenRect(const ScreenRect& pixels);
    /// Returns to position/size/units.
    void ClearScreenRect() { layoutRect_.reset(); }

    void SetVisible(bool on) { visible = on; }
    /// Touched now (for a button: pressed and not yet released).
    bool held() const { return held_; }
    /// Became held this frame.
    bool pressed() const { return held_ && !prevHeld_; }
    /// Stopped being held this frame.
    bool released() const { return !held_ && prevHeld_; }
    /// Value of the axis with this name (0 for names it does not drive, and while hidden).
    virtual std::optional<float> AxisValue(std::string_view axisName) const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    TouchControl() = default;
    /// Copies carry the tunables; touch state starts fresh.
    TouchControl(const TouchControl& other);

    friend class TouchControlsSystem;
    /// Frame bookkeeping, called by the system in the input phase.
    virtual void BeginFrame();
    virtual void EndFrame(Vec2 screen);
    /// The pointer went down on (or slid onto) the control.
    virtual void Take(std::int64_t pointer, Vec2 at);
    virtual void Moved(Vec2 at, Vec2 screen);
    /// The pointer lifted (or the control lets it go).
    virtual void Let(Vec2 at);
    /// True for pads whose swipe-in is on.
    virtual bool AcceptsSwipeIn() const { return false; }
    /// True for controls that let the pointer go when it leaves their rectangle.
    virtual bool ReleasesOnExit() const { return false; }

    std::optional<std::int64_t> pointer_;
    Vec2 pointerAt_{0, 0};
    bool held_ = false;
    bool prevHeld_ = false;

private:
    std::optional<ScreenRect> layoutRect_;
    bool registered_ = false;
    bool warned_ = false;
};

/// An on-screen button: held while the finger that pressed it stays down.
class TouchButton : public TouchControl {
public:
    /// Let go when the finger slides off the button (false: held until the finger lifts).
    bool releaseOnExit = false;

    static void Reflect(TypeInfo<TouchButton>& t);

protected:
    bool ReleasesOnExit() const override { return releaseOnExit; }
};

/// An on-screen stick: two axes from the finger's offset from the rectangle's centre.
class TouchJoystick : public TouchControl {
public:
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    /// Offset, as a fraction of the stick's radius, below which the axes read 0 (0..1).
    float deadZone = 0.05f;
    /// Travel for full deflection as a fraction of half the rectangle's smaller side (> 0).
    float radius = 1;

    static void Reflect(TypeInfo<TouchJoystick>& t);
    std::optional<float> AxisValue(std::string_view axisName) const override;

protected:
    void EndFrame(Vec2 screen) override;
    void Let(Vec2 at) override;

private:
    Vec2 value_{0, 0};
};

/// An on-screen touch pad: two axes from the finger's movement this frame.
class TouchPad : public TouchControl {
public:
    std::string horizontalAxis = "HorizontalFreeLook";
    std::string verticalAxis = "VerticalFreeLook";
    /// Axis units per screen height of finger movement in one frame, divided by 100: with the
    /// default 100, moving 1 % of the screen height this frame reads 1.
    float sensitivity = 100;
    /// Scale of the vertical axis against the horizontal one (1: both read the same), for a pad
    /// whose vertical axis drives something quicker than its horizontal one (a camera's pitch).
    float verticalScale = 1;
    /// Also take a finger that went down elsewhere and slides onto the pad.
    bool swipeIn = false;

    static void Reflect(TypeInfo<TouchPad>& t);
    std::optional<float> AxisValue(std::string_view axisName) const override;

protected:
    void BeginFrame() override;
    void Moved(Vec2 at, Vec2 screen) override;
    void EndFrame(Vec2 screen) override;
    bool AcceptsSwipeIn() const override { return swipeIn; }

private:
    Vec2 moved_{0, 0};
    Vec2 value_{0, 0};
};

/// The world system that routes pointers to controls and answers the queries by name.
class TouchControlsSystem : public WorldSystem {
public:
    explicit TouchControlsSystem(World& world) : world_(world) {}

    void OnInput() override;

    void Register(TouchControl& control);
    void Unregister(TouchControl& control);

    bool Held(std::string_view name) const;
    bool Pressed(std::string_view name) const;
    bool Released(std::string_view name) const;
    /// The strongest value among visible controls driving an axis of this name (0 if none).
    float Axis(std::string_view axisName) const;
    /// Shows or hides every control with this name; false when there is none.
    bool SetVisible(std::string_view name, bool visible);
    /// True when some control with this name is visible.
    bool IsVisible(std::string_view name) const;
    /// Turns swipe-in on or off for every touch pad with this name; false when there is none.
    bool SetSwipeIn(std::string_view name, bool on);
    bool SwipeIn(std::string_view name) const;
    /// The first registered control with this name, or nullptr.
    TouchControl* Find(std::string_view name) const;

    /// Answers whether a screen point (pixels, origin top-left, y down) lies on user interface
    /// drawn over the game (menus, HUD buttons): a mapped mouse button pressed there presses
    /// no control.
    using OverlayHitTest = std::function<bool(Vec2 pixels)>;
    void SetOverlayHitTest(OverlayHitTest test) { overlayHit_ = std::move(test); }
    /// Where a control lies on a screen of the given pixel size when a layout places its
    /// object (pixels, origin top-left, y down); nullopt keeps the control's own rectangle.
    using LayoutSource = std::function<std::optional<ScreenRect>(const TouchControl&, Vec2)>;
    void SetLayoutSource(LayoutSource source) { layoutSource_ = std::move(source); }

private:
    /// A mapped entry of the bindings' touch-control table, as pressed this frame.
    struct MappedPress {
        bool down = false;          // held as a pointer on its controls
        bool mouseCounted = false;  // its mouse button went down where it counts
    };
    void PressMapped(const InputSystem& input, const std::vector<TouchControl*>& live);
    template <typename F>
    void ForEach(std::string_view name, F&& fn) const;
    void NoteMissing(std::string_view what, std::string_view name) const;

    World& world_;
    std::vector<Ref<TouchControl>> controls_;
    std::set<std::int64_t> down_;  // pointers currently down
    std::set<std::string, std::less<>> releasedGone_, goneWhileHeld_;
    mutable std::set<std::string, std::less<>> missing_;
    std::vector<MappedPress> mapped_;  // parallel to the bindings' touchControls
    bool mouseOnButton_ = false;       // the mouse's last press went to an on-screen button
    OverlayHitTest overlayHit_;
    LayoutSource layoutSource_;
};

/// Adds the touch-controls system (and the input system it reads) to `world` once.
TouchControlsSystem& InstallTouchControls(World& world);

/// Queries of the world being run; without a world or system everything reads as idle.
class TouchControls {
public:
    static TouchControlsSystem* System();
    static bool Held(std::string_view name);
    static bool Pressed(std::string_view name);
    static bool Released(std::string_view name);
    static float Axis(std::string_view axisName);
    static void SetVisible(std::string_view name, bool visible);
    static bool IsVisible(std::string_view name);
    static void SetSwipeIn(std::string_view name, bool on);
    static bool SwipeIn(std::string_view name);
};

}  // namespace ridge

RIDGE_ENUM_NAMES(ridge::ScreenUnits, "Normalised", "Pixels");
