/*
 * Implements small HUD components that share no state with one another. A slider's label is
 * refreshed either by its registered handler or by a per-frame comparison with the source, and
 * both paths end in the same formatting. The frame-rate display gathers samples in its update and
 * draws the last finished average in the immediate GUI pass. The button component enables its
 * animation controller and leaves a scheduled call to switch it off again.
 */
#include "game/flow/hud_utilities.h"

#include "engine/anim/anim_controller.h"
#include "engine/core/entity.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"

#include <fmt/format.h>

#include <cmath>

namespace ridge {

// ---------------------------------------------------------------- ProcentaSlider

void ProcentaSlider::Reflect(TypeInfo<ProcentaSlider>& t) {
    t.field("textComponent", &ProcentaSlider::textComponent)
        .field("multipleCoof", &ProcentaSlider::multipleCoof)
        .field("source", &ProcentaSlider::source)
        .method("SetSliderValue", &ProcentaSlider::SetSliderValue);
}

std::string ProcentaSlider::Label(float v, float multipleCoof) {
    // nearbyint rounds in the default mode: to nearest, halves to the even neighbour.
    // Printed as the double it is: a product past the range of an integer (a large factor)
    // has no integer to convert to. Adding 0 turns a rounded -0 into 0.
    const double percent = std::nearbyint(static_cast<double>(v) * multipleCoof) + 0.0;
    return fmt::format("{:.0f} %", percent);
}

void ProcentaSlider::SetSliderValue(float v) {
    // A NaN or infinite value leaves the previous label and shown_ in place; OnUpdate tries again
    // each frame until the slider holds a finite value.
    if (!std::isfinite(v)) return;
    shown_ = v;
    if (Text* label = textComponent.Get()) label->text = Label(v, multipleCoof);
}

void ProcentaSlider::OnUpdate() {
    const Slider* s = source.Get();
    // With a source set, the slider wins: a different value passed to SetSliderValue from
    // elsewhere is replaced at the next update.
    if (s && s->value() != shown_) SetSliderValue(s->value());
}

// ---------------------------------------------------------------- FramesPerSecond

void FramesPerSecond::Reflect(TypeInfo<FramesPerSecond>& t) {
    t.field("guiStyle", &FramesPerSecond::guiStyle)
        .field("updateInterval", &FramesPerSecond::updateInterval)
        .field("accum", &FramesPerSecond::accum)
        .field("frames", &FramesPerSecond::frames)
        .field("timeleft", &FramesPerSecond::timeleft)
        .field("fps", &FramesPerSecond::fps);
}

void FramesPerSecond::OnStart() { timeleft = updateInterval; }

void FramesPerSecond::OnUpdate() {
    // The frame's real length: at time scale 0 the scaled one is 0, and 0 ÷ 0 is no rate.
    const float dt = Time::unscaledDeltaTime();
    // Adds this frame's rate weighted by the time scale: a 0.02 s frame adds 50 at scale 1 and 25
    // at scale 0.5. A frame of zero length adds nothing but is still counted below.
    if (dt > 0) accum += Time::timeScale() / dt;
    ++frames;
    timeleft -= dt;
    if (timeleft > 0) return;
    // This is the mean of the per-frame rates, not frames divided by elapsed time: frames of 0.01
    // s and 0.03 s give (100 + 33.33) / 2 = 66.67, not 50.
    fps = fmt::format("{:.2f}", frames > 0 ? accum / static_cast<float>(frames) : 0.0f);
    timeleft = updateInterval;
    accum = 0;
    frames = 0;
}

void FramesPerSecond::OnImmediateGui() {
    const UiSystem* ui = EventSystem::Current();
    // Without a current UI system a width of 1280 is assumed, which puts the box at x = 1205.
    const float width = ui ? ui->screenSize().x : 1280.0f;
    Gui::Label({width - 75.0f, 5.0f, 70.0f, 20.0f}, "FPS " + fps, guiStyle);
}

// ---------------------------------------------------------------- AnimationButtonOptimal

void AnimationButtonOptimal::Reflect(TypeInfo<AnimationButtonOptimal>& t) {
    t.method("Vypnout", &AnimationButtonOptimal::Vypnout);
}

void AnimationButtonOptimal::OnEnable() {
    AnimController* controller = Get<AnimController>();
    if (!controller) return;
    // Cleared before the controller is enabled, so it does not resume with the flag still set.
    controller->SetBool("Blikat", false);
    controller->SetEnabled(true);
    // The string has to stay in step with the method name registered in Reflect.
    Schedule("Vypnout", 0.5);
}

void AnimationButtonOptimal::Vypnout() {
    if (AnimController* controller = Get<AnimController>()) controller->SetEnabled(false);
}

// ---------------------------------------------------------------- CanvasSkript

void CanvasSkript::Reflect(TypeInfo<CanvasSkript>&) {}

void CanvasSkript::OnCreate() {
    if (CanvasGroup* group = Get<CanvasGroup>()) group->alpha = 1;
}

// ---------------------------------------------------------------- THSOptions

void THSOptions::Reflect(TypeInfo<THSOptions>& t) {
    t.field("noShadowsMode", &THSOptions::noShadowsMode);
}

void THSOptions::OnUpdate() {
    RenderSystem* render = world().System<RenderSystem>();
    if (!render) return;
    const int lod =
        noShadowsMode ? RenderSystem::kShadowShaderLod - 1 : RenderSystem::kShadowShaderLod;
    // Because this is checked every frame, a level set elsewhere lasts only until the next update
    // here.
    if (render->maximumShaderLod != lod) render->maximumShaderLod = lod;
}

// ---------------------------------------------------------------- RealTime

void RealTime::Reflect(TypeInfo<RealTime>&) {}

double RealTime::time() { return Time::unscaledTime(); }

float RealTime::deltaTime() { return Time::unscaledDeltaTime(); }

}  // namespace ridge
