#pragma once
/// Small HUD utilities: the percentage label of a slider, the frame-rate display, the reset of
/// a button's blink animation, the canvas fade reset and the unscaled clock.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/immediate_gui.h"

#include <string>

namespace ridge {

class Slider;
class Text;

/// `ProcentaSlider`: shows a slider's value as a percentage, "12 %".
class ProcentaSlider final : public Behaviour {
public:
    Ref<Text> textComponent;
    /// The value is multiplied by this before rounding.
    float multipleCoof = 100;
    /// Optional: a slider whose value the label follows also when it is set without its
    /// handlers (an options window filled from the saved values).
    Ref<Slider> source;

    /// Shows v × multipleCoof rounded to the nearest whole number (halves to the even
    /// neighbour) followed by " %".
    void SetSliderValue(float v);
    /// The label for a value: "12 %" for 0.125, "38 %" for 0.375.
    static std::string Label(float v, float multipleCoof);
    void OnUpdate() override;
    static void Reflect(TypeInfo<ProcentaSlider>& t);

private:
    float shown_ = -1;
};

/// `FramesPerSecond`: averages the frame rate over `updateInterval` real seconds and draws
/// "FPS " + the average (two decimals) in a 70 × 20 box 75 pixels from the right edge and 5 from
/// the top. Frames at time scale 0 count as 0 fps (never 0 ÷ 0).
class FramesPerSecond final : public Behaviour {
public:
    GuiStyle guiStyle;
    /// Seconds over which the rate is averaged.
    float updateInterval = 0.5f;
    float accum = 0;
    int frames = 0;
    float timeleft = 0.5f;
    /// The last average, "f2".
    std::string fps = "0.00";

    void OnStart() override;
    void OnUpdate() override;
    void OnImmediateGui() override;
    static void Reflect(TypeInfo<FramesPerSecond>& t);
};

/// `AnimationButtonOptimal`: whenever its button is shown, clears the animation controller's
/// "Blikat" (blink) flag, enables the controller and disables it again 0.5 s later.
class AnimationButtonOptimal final : public Behaviour {
public:
    void OnEnable() override;
    void Vypnout();
    static void Reflect(TypeInfo<AnimationButtonOptimal>& t);
};

/// `CanvasSkript`: makes its canvas group fully opaque when its scene creates it.
class CanvasSkript final : public Behaviour {
public:
    void OnCreate() override;
    static void Reflect(TypeInfo<CanvasSkript>& t);
};

/// `THSOptions`: keeps the renderer's highest shader level of detail at 1000 while
/// `noShadowsMode` is set (no shadows) and at 1001 otherwise, checked every frame and written
/// only when it differs.
class THSOptions final : public Behaviour {
public:
    /// Draw without shadows.
    bool noShadowsMode = false;

    void OnUpdate() override;
    static void Reflect(TypeInfo<THSOptions>& t);
};

/// `RealTime`: the clock and the frame time unaffected by the time scale, for HUD animation
/// during a pause.
class RealTime final : public Behaviour {
public:
    /// Real seconds since start-up.
    static double time();
    /// Real seconds of this frame.
    static float deltaTime();
    static void Reflect(TypeInfo<RealTime>& t);
};

}  // namespace ridge
