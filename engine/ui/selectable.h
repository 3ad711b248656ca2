#pragma once
/// Widgets the pointer works: `Button`, `Toggle`, `Slider`, over their base `Selectable`.
///
/// Pointer events come from the UI system's event handling (ui_system.h): the topmost graphic
/// under the pointer is hit, and the first enabled selectable on it or its ancestors handles the
/// event. A selectable that is not interactable (its own flag, or a canvas group above) takes
/// the hit and does nothing, so what lies underneath is not clicked either.
///
/// Keyboard and gamepad navigation (ui_navigation.h) focuses the same widgets: those that are
/// `navigable`, interactable and reachable by the pointer.

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/math.h"
#include "engine/reflect/enum_names.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_event.h"

namespace ridge {

/// What a pointer event carries to a widget.
struct PointerData {
    /// Which pointer (the mouse, a finger); chosen by whoever feeds pointer input.
    int pointerId = 0;
    /// Screen pixels, origin lower left, y up.
    Vec2 position{0, 0};
    /// Where this pointer went down.
    Vec2 pressPosition{0, 0};
};

class Selectable : public Behaviour {
public:
    static void Reflect(TypeInfo<Selectable>& t);

    /// Whether the widget reacts to the pointer.
    bool interactable = true;
    /// Whether keyboard and gamepad navigation may focus the widget. Off for the play controls
    /// of a HUD, which keys and buttons already drive (arrows walk, Space jumps), and for
    /// read-outs drawn as sliders.
    bool navigable = true;
    /// The graphic tinted by the widget's state (the Graphic on the same object when unset).
    Ref<Graphic> targetGraphic;
    /// Tints multiplied into the target graphic's colour in each state.
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    /// Interactable flag set, behaviour enabled and active, and every canvas group above allows.
    bool IsInteractable() const;
    /// The graphic tinted by this widget, or nullptr.
    Graphic* TargetGraphic() const;
    /// The tint for the current state (pointer states; the UI system draws a focused widget
    /// with highlightedColor while its focus ring shows).
    Color CurrentTint() const;
    /// True while a pointer that went down on this widget is held.
    bool isPressed() const { return pressCount_ > 0; }
    /// True while a pointer hovers over this widget.
    bool isHovered() const { return hoverCount_ > 0; }
    /// True while keyboard and gamepad navigation has the focus on this widget.
    bool isFocused() const { return focused_; }

    /// Pointer went down on the widget (interactable only).
    virtual void OnPointerDown(const PointerData&) {}
    /// The pointer that went down on the widget went up, wherever it is (also after the widget
    /// stopped being interactable or visible, so held flags never stick).
    virtual void OnPointerUp(const PointerData&) {}
    /// Down and up both on the widget while interactable.
    virtual void OnPointerClick(const PointerData&) {}
    /// The pointer that went down on the widget moved (interactable only).
    virtual void OnDrag(const PointerData&) {}

protected:
    Selectable() = default;
    Selectable(const Selectable& other);

private:
    friend class UiSystem;
    int pressCount_ = 0;
    int hoverCount_ = 0;
    bool focused_ = false;
};

/// A push button: click, press and release events.
class Button : public Selectable {
public:
    static void Reflect(TypeInfo<Button>& t);

    /// Pointer went down and up on the button.
    UiEvent<> onClick;
    /// Played once when a click is accepted (null: silent), as a one-shot of the nearest
    /// AudioSource on the button's object or above it (a menu's canvas root), so it follows
    /// that source's volume and the master volume.
    AudioClipPtr clickSound;
    /// This is its screen's back button: the back command of keyboard and gamepad navigation
    /// (Escape, the gamepad's East) presses it (see ui_navigation.h for which one of several).
    bool cancel = false;
    /// Pointer went down on the button (held buttons of on-screen pads).
    UiEvent<> onPointerDown;
    /// The pointer that pressed the button went up (wherever it is).
    UiEvent<> onPointerUp;

    /// Clicks the button from code: raises onClick when interactable.
    void Press();

    void OnPointerDown(const PointerData& data) override;
    void OnPointerUp(const PointerData& data) override;
    void OnPointerClick(const PointerData& data) override;

private:
    void PlayClickSound();
    bool warnedNoSource_ = false;
};

/// An on/off switch. Setting the state from code raises onValueChanged only when it changes.
class Toggle : public Selectable {
public:
    static void Reflect(TypeInfo<Toggle>& t);

    /// The check mark object: its Graphic is enabled while the toggle is on.
    Ref<Entity> graphic;
    /// Raised with the new state whenever it changes (click or SetIsOn).
    UiEvent<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    /// Sets the state; raises onValueChanged when it differs from the current one.
    void SetIsOn(bool on);
    /// Sets the state without raising onValueChanged.
    void SetValueSilently(bool on);

    void OnEnable() override;
    void OnPointerClick(const PointerData& data) override;

private:
    void UpdateGraphic();
    bool isOn_ = true;
};

/// Which way a slider grows.
enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

/// A value between `minValue` and `maxValue`, dragged with the pointer or set from code.
/// Setting the value from code raises onValueChanged only when the (clamped, rounded) value
/// changes; SetValueSilently never raises it.
class Slider : public Selectable {
public:
    static void Reflect(TypeInfo<Slider>& t);

    /// Range of the value (when maxValue < minValue the value is pinned to minValue).
    float minValue = 0;
    float maxValue = 1;
    /// Rounds the value to whole numbers.
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    /// Object stretched from the start to the value (its anchors are set by the slider).
    Ref<Entity> fillRect;
    /// Object placed at the value (its anchors are set by the slider).
    Ref<Entity> handleRect;
    /// Raised with the new value whenever it changes (drag or SetValue).
    UiEvent<float> onValueChanged;

    /// The value, clamped to the range (and whole when wholeNumbers).
    float value() const { return Constrain(value_); }
    /// Sets the value (clamped, rounded); raises onValueChanged when it changes. Non-finite
    /// values are refused with a logged error.
    void SetValue(float v);
    /// Sets the value (clamped, rounded) without raising onValueChanged.
    void SetValueSilently(float v);
    /// The value as a fraction 0..1 of the range.
    float normalizedValue() const;
    void SetNormalizedValue(float n);
    /// Puts the fill and handle objects where the value is.
    void UpdateVisuals();

    void OnEnable() override;
    void OnPointerDown(const PointerData& data) override;
    void OnDrag(const PointerData& data) override;

private:
    float Constrain(float v) const;
    void SetFromPointer(const PointerData& data);
    float value_ = 0;
};

}  // namespace ridge

RIDGE_ENUM_NAMES(ridge::SliderDirection, "LeftToRight", "RightToLeft", "BottomToTop",
                 "TopToBottom");
