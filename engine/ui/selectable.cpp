/*
 * Gives user-interface controls their behaviour: a shared base decides availability and tint, and
 * buttons, toggles and sliders turn pointer events into state changes and listener calls. The
 * toggle and slider setters store the value, refresh the visuals and only then notify, so
 * listeners see a consistent control; their silent variants skip the notification. A slider
 * pointer event becomes a fraction along its axis, then a constrained value, then anchors that the
 * layout pass turns into positions.
 */
#include "engine/ui/selectable.h"

#include "engine/audio/audio_source.h"
#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/ui/canvas.h"

#include <cmath>

namespace ridge {
// ---------------------------------------------------------------- Selectable

void Selectable::Reflect(TypeInfo<Selectable>& t) {
    t.field("interactable", &Selectable::interactable)
        .field("navigable", &Selectable::navigable)
        .field("targetGraphic", &Selectable::targetGraphic)
        .field("normalColor", &Selectable::normalColor)
        .field("highlightedColor", &Selectable::highlightedColor)
        .field("pressedColor", &Selectable::pressedColor)
        .field("disabledColor", &Selectable::disabledColor);
}

// Copies the base and the listed members only. A member added to the class must be added here as
// well, or copies start with its default.
Selectable::Selectable(const Selectable& other)
    : Behaviour(other),
      interactable(other.interactable),
      navigable(other.navigable),
      targetGraphic(other.targetGraphic),
      normalColor(other.normalColor),
      highlightedColor(other.highlightedColor),
      pressedColor(other.pressedColor),
      disabledColor(other.disabledColor) {}

bool Selectable::IsInteractable() const {
    // All three must hold: the control's own switch, its active and enabled state, and the state
    // of the groups it belongs to.
    return interactable && isActiveAndEnabled() && GroupStateOf(entity()).interactable;
}

Graphic* Selectable::TargetGraphic() const {
    // An explicitly assigned graphic takes precedence; otherwise the one on this object is tinted,
    // which may be null.
    if (Graphic* g = targetGraphic.Get()) return g;
    return Get<Graphic>();
}

Color Selectable::CurrentTint() const {
    // Order sets the priority: disabled hides every pointer state, and pressed beats hovered,
    // since a control under the pointer is often both.
    if (!IsInteractable()) return disabledColor;
    if (isPressed()) return pressedColor;
    if (isHovered()) return highlightedColor;
    return normalColor;
}

// ---------------------------------------------------------------- Button

void Button::Reflect(TypeInfo<Button>& t) {
    t.base<Selectable>()
        .field("cancel", &Button::cancel)
        .field("onClick", &Button::onClick)
        .field("onPointerDown", &Button::onPointerDown)
        .field("onPointerUp", &Button::onPointerUp)
        .field("clickSound", &Button::clickSound)
        .method("Press", &Button::Press);
}

void Button::Press() {
    // Does the availability test itself, as it can be called without any pointer event.
    if (!IsInteractable()) return;
    PlayClickSound();
    onClick.Invoke(*this, "onClick");
}

void Button::OnPointerDown(const PointerData&) { onPointerDown.Invoke(*this, "onPointerDown"); }
void Button::OnPointerUp(const PointerData&) { onPointerUp.Invoke(*this, "onPointerUp"); }
void Button::OnPointerClick(const PointerData&) {
    // Sounded before the listeners run: they may hide the panel or leave the scene.
    PlayClickSound();
    onClick.Invoke(*this, "onClick");
}

void Button::PlayClickSound() {
    if (!clickSound) return;
    // Only the one source found is considered: if it is disabled nothing plays, and no other is
    // looked for.
    if (AudioSource* source = GetInParent<AudioSource>(); source && source->isActiveAndEnabled()) {
        source->PlayOnce(clickSound);
        return;
    }
    // Warns once per button, so repeated clicks do not fill the log.
    if (!warnedNoSource_) {
        warnedNoSource_ = true;
        Log::Warn(
            "Button on '{}': click sound '{}' has no enabled AudioSource on the button or "
            "above it to play on",
            entity().name, clickSound->name());
    }
}

// ---------------------------------------------------------------- Toggle

void Toggle::Reflect(TypeInfo<Toggle>& t) {
    t.base<Selectable>()
        .field("isOn", &Toggle::isOn_)
        .field("graphic", &Toggle::graphic)
        .field("onValueChanged", &Toggle::onValueChanged)
        .method("SetIsOn", &Toggle::SetIsOn);
}

void Toggle::SetIsOn(bool on) {
    // Stops repeat notifications, and also ends the loop when a listener sets the same value
    // again.
    if (on == isOn_) return;
    isOn_ = on;
    // The mark is updated before the listeners run, so they find it matching the new state.
    UpdateGraphic();
    onValueChanged.Invoke(*this, "onValueChanged", isOn_);
}

void Toggle::SetValueSilently(bool on) {
    // Has no early return for an equal value, so it can also be used to refresh the mark.
    isOn_ = on;
    UpdateGraphic();
}

void Toggle::UpdateGraphic() {
    // Switches the Graphic component rather than its entity, leaving the entity and its children
    // active.
    if (Entity* g = graphic.Get())
        if (Graphic* mark = g->Get<Graphic>()) mark->SetEnabled(isOn_);
}

// The isOn field can be set through reflection without passing a setter, so the mark is brought
// into line here.
void Toggle::OnEnable() { UpdateGraphic(); }

void Toggle::OnPointerClick(const PointerData&) { SetIsOn(!isOn_); }

// ---------------------------------------------------------------- Slider

void Slider::Reflect(TypeInfo<Slider>& t) {
    t.base<Selectable>()
        .field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("wholeNumbers", &Slider::wholeNumbers)
        .field("value", &Slider::value_)
        .field("direction", &Slider::direction)
        .field("fillRect", &Slider::fillRect)
        .field("handleRect", &Slider::handleRect)
        .field("onValueChanged", &Slider::onValueChanged)
        .method("SetValue", &Slider::SetValue);
}

float Slider::Constrain(float v) const {
    // Raising the upper bound to at least minValue keeps std::clamp's precondition when the limits
    // are reversed.
    const float lo = minValue, hi = std::max(minValue, maxValue);
    if (!std::isfinite(v)) v = lo;
    v = std::clamp(v, lo, hi);
    if (wholeNumbers)
        v = std::clamp(std::round(v), std::ceil(lo), std::max(std::ceil(lo), std::floor(hi)));
    return v;
}

void Slider::SetValue(float v) {
    if (!std::isfinite(v)) {
        Log::Error("Slider on '{}': value {} refused; it must be a number in {}..{}", entity().name,
                   v, minValue, maxValue);
        return;
    }
    const float old = value();
    value_ = Constrain(v);
    UpdateVisuals();
    // Compares constrained values, so dragging beyond an end, or from 2.3 to 2.4 with whole
    // numbers, notifies nobody.
    if (value_ != old) onValueChanged.Invoke(*this, "onValueChanged", value_);
}

void Slider::SetValueSilently(float v) {
    if (!std::isfinite(v)) {
        Log::Error("Slider on '{}': value {} refused; it must be a number in {}..{}", entity().name,
                   v, minValue, maxValue);
        return;
    }
    value_ = Constrain(v);
    UpdateVisuals();
}

float Slider::normalizedValue() const {
    // An empty or reversed range has no fraction; returning 0 avoids dividing by zero.
    if (maxValue <= minValue) return 0;
    return math::InverseLerp(minValue, maxValue, value());
}

void Slider::SetNormalizedValue(float n) {
    // With limits 10 and 20, a fraction of 0.25 asks for 12.5, which whole numbers then turn into
    // 13.
    SetValue(math::LerpUnclamped(minValue, maxValue, math::Clamp01(n)));
}

void Slider::UpdateVisuals() {
    const float n = normalizedValue();
    const bool horizontal =
        direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    const bool reversed =
        direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    const int axis = horizontal ? 0 : 1;
    if (Entity* f = fillRect.Get())
        if (auto* rt = f->Get<RectTransform>()) {
            Vec2 lo = rt->anchorMin, hi = rt->anchorMax;
            // At 0.3 the fill spans anchors 0 to 0.3, or 0.7 to 1 when reversed. The other axis
            // keeps its anchors, and the changed ones make the next ApplyLayout recompute the
            // position.
            lo[axis] = reversed ? 1 - n : 0;
            hi[axis] = reversed ? 1 : n;
            rt->anchorMin = lo;
            rt->anchorMax = hi;
        }
    if (Entity* h = handleRect.Get())
        if (auto* rt = h->Get<RectTransform>()) {
            Vec2 lo = rt->anchorMin, hi = rt->anchorMax;
            // Equal anchors make the handle a point on this axis, so its size there stays
            // sizeDelta.
            lo[axis] = hi[axis] = reversed ? 1 - n : n;
            rt->anchorMin = lo;
            rt->anchorMax = hi;
        }
}

void Slider::OnEnable() {
    // The value field may have been set directly, outside the limits. Correcting it here notifies
    // no listener.
    value_ = Constrain(value_);
    UpdateVisuals();
}

void Slider::SetFromPointer(const PointerData& data) {
    auto* rt = Get<RectTransform>();
    if (!rt) return;
    // Project the pointer onto the slider's own axis in screen space (rotation-proof).
    const Corners c = rt->WorldCorners();
    const bool horizontal =
        direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    const Vec2 start = c[0];
    // Corner 3 is the lower right and corner 1 the upper left, so the axis starts at the lower
    // left in both cases.
    const Vec2 end = horizontal ? c[3] : c[1];
    const Vec2 axis = end - start;
    const float len2 = glm::dot(axis, axis);
    // A slider with no length on screen would divide by zero below, so its value is left alone.
    if (len2 <= 0) return;
    // From (100,50) to (300,50), a pointer at x = 150 gives 50 * 200 / 40000 = 0.25, or 0.75 once
    // reversed. Distance across the axis has no effect, and pointers beyond the ends are clamped.
    float n = math::Clamp01(glm::dot(data.position - start, axis) / len2);
    if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom)
        n = 1 - n;
    SetNormalizedValue(n);
}

// A press jumps to the pointer at once, and dragging repeats the same absolute mapping, so no drag
// offset is kept.
void Slider::OnPointerDown(const PointerData& data) { SetFromPointer(data); }
void Slider::OnDrag(const PointerData& data) { SetFromPointer(data); }

}  // namespace ridge
