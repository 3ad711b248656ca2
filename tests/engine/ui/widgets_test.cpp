// Sliders and toggles: clamping, whole numbers, dragging, and the rule that listeners hear only
// real changes.
#include "engine/core/log.h"
#include "ui_fixture.h"

#include <cmath>
#include <vector>

namespace ridge {
namespace {

// Drives sliders and toggles both through their setters and through simulated pointer input, and
// records what onValueChanged delivers. The canvases have no scaler, so positions are plain screen
// pixels and expected values follow from the rects. Pointer input is followed by a frame before
// its result is checked, while setters are checked at once. The last test swaps the recording
// lambda for a call bound by method name.
class WidgetsTest : public UiFixture {};

TEST_F(WidgetsTest, SliderClampsRoundsAndNotifiesOnlyOnChange) {
    Entity& canvas = MakeCanvas();
    Entity& e = MakeRect(canvas, "difficulty", {0, 0}, {0, 0}, {200, 20}, {100, 100});
    auto& slider = e.Add<Slider>();
    std::vector<float> heard;
    slider.onValueChanged += [&](float v) { heard.push_back(v); };
    slider.minValue = 0;
    slider.maxValue = 2;
    slider.wholeNumbers = true;

    struct Step {
        float set;
        bool silent;
        float value;
        bool notified;
    };
    // Each row starts from the value the row before it left, so their order matters. The change is
    // judged on the clamped and rounded result, not on the input: 7 becomes 2, which is already
    // the value, so nobody hears. The last row notifies because the silent set before it did store
    // 2. The first row relies on a new slider not reading 1.
    const Step steps[] = {
        {1.0f, false, 1, true},   // a change
        {1.0f, false, 1, false},  // the same value again: nobody hears
        {1.4f, false, 1, false},  // rounds back to the same whole value
        {1.6f, false, 2, true},   // rounds up
        {7.0f, false, 2, false},  // clamped to the same maximum
        {-3.0f, false, 0, true},  // clamped to the minimum
        {2.0f, true, 2, false},   // silently
        {0.0f, false, 0, true},
    };
    for (const Step& s : steps) {
        // The vector keeps growing over the rows, so each row compares against its own starting
        // count.
        const std::size_t before = heard.size();
        if (s.silent)
            slider.SetValueSilently(s.set);
        else
            slider.SetValue(s.set);
        EXPECT_EQ(slider.value(), s.value) << "after setting " << s.set;
        EXPECT_EQ(heard.size() - before, s.notified ? 1u : 0u) << "after setting " << s.set;
        if (s.notified) {
            EXPECT_EQ(heard.back(), s.value);
        }
    }
    // Must exist before the call it is to capture. NaN has no place in the range to clamp to, so
    // it is refused and the 0 from the last row stays.
    LogCapture log;
    slider.SetValue(std::nanf(""));
    EXPECT_EQ(slider.value(), 0.0f);
    EXPECT_TRUE(log.Contains("refused"));
    slider.maxValue = 1;  // a narrower range reads clamped at once
    // Clamped to the new maximum of 1, where the old one would have given 2; normalized, that is
    // (1 - 0) / (1 - 0) = 1.
    slider.SetValueSilently(5);
    EXPECT_EQ(slider.value(), 1.0f);
    EXPECT_EQ(slider.normalizedValue(), 1.0f);
}

TEST_F(WidgetsTest, SliderFollowsTheDraggedPointerAndMovesItsFill) {
    Entity& canvas = MakeCanvas();
    Entity& e = MakeRect(canvas, "music", {0, 0}, {0, 0}, {200, 20}, {100, 100});  // x 100..300
    e.Add<Image>();
    auto& slider = e.Add<Slider>();
    Entity& fill = MakeStretched(e, "fill");
    // The fill lies over the slider; taking it out of hit tests leaves presses to the slider's own
    // image.
    fill.Add<Image>().raycastTarget = false;
    Entity& handle = MakeRect(e, "handle", {0, 0.5f}, {0.5f, 0.5f}, {10, 30});
    handle.Add<Image>();
    slider.fillRect = &fill;
    slider.handleRect = &handle;
    std::vector<float> heard;
    slider.onValueChanged += [&](float v) { heard.push_back(v); };

    // (150 - 100) / 200 = 0.25: the press alone already moves the value.
    ui->PointerDown(0, {150, 110});
    world.Frame(1.0 / 60);
    EXPECT_NEAR(slider.value(), 0.25f, 1e-5);
    ui->PointerMove(0, {250, 400});  // off the slider vertically: still dragging along it
    world.Frame(1.0 / 60);
    EXPECT_NEAR(slider.value(), 0.75f, 1e-5);
    // (900 - 100) / 200 = 4, clamped to 1, even though the pointer is beyond the 800 px wide
    // screen.
    ui->PointerMove(0, {900, 110});
    ui->PointerUp(0, {900, 110});
    world.Frame(1.0 / 60);
    EXPECT_EQ(slider.value(), 1.0f);
    // 0.25, 0.75 and 1; the release at the last position adds nothing.
    EXPECT_EQ(heard.size(), 3u);

    // Silent only towards listeners: the visuals still follow. At 0.5 the fill is 100 of 200 px
    // wide and the handle's centre is at 100 + 100 = 200.
    slider.SetValueSilently(0.5f);
    world.Frame(1.0 / 60);
    EXPECT_NEAR(fill.Get<RectTransform>()->ScreenBounds().width, 100, 1e-3);
    EXPECT_NEAR(handle.Get<RectTransform>()->ScreenBounds().center().x, 200, 1e-3);

    slider.direction = SliderDirection::RightToLeft;
    // Applies the new direction without running a frame. The width stays 100 at value 0.5, so only
    // x tells the directions apart: 200 instead of 100.
    slider.UpdateVisuals();
    const Rect f = fill.Get<RectTransform>()->ScreenBounds();
    EXPECT_NEAR(f.x, 200, 1e-3) << "a right-to-left fill grows from the right edge";
    EXPECT_NEAR(f.width, 100, 1e-3);
}

TEST_F(WidgetsTest, ToggleFlipsOnClickAndNotifiesOnlyOnChange) {
    Entity& canvas = MakeCanvas();
    Entity& e = MakeRect(canvas, "bloom", {0, 0}, {0.5f, 0.5f}, {40, 40}, {50, 50});
    e.Add<Image>();
    auto& toggle = e.Add<Toggle>();
    Entity& mark = MakeStretched(e, "check");
    mark.Add<Image>();
    toggle.graphic = &mark;
    std::vector<bool> heard;
    toggle.onValueChanged += [&](bool on) { heard.push_back(on); };
    EXPECT_TRUE(toggle.isOn());

    Click({50, 50});
    EXPECT_FALSE(toggle.isOn());
    EXPECT_FALSE(mark.Get<Image>()->enabled()) << "the check mark hides while off";
    toggle.SetIsOn(false);  // no change
    toggle.SetValueSilently(true);
    // No frame has run since the silent set, so the setter itself must show the mark.
    EXPECT_TRUE(mark.Get<Image>()->enabled());
    toggle.SetIsOn(false);
    Click({50, 50});
    // The first click, the second SetIsOn(false) and the last click. The first SetIsOn(false)
    // changed nothing and the silent set told nobody.
    EXPECT_EQ(heard, (std::vector<bool>{false, false, true}));

    // Clicks are now ignored: the toggle stays on and the count stays at 3.
    toggle.interactable = false;
    Click({50, 50});
    EXPECT_TRUE(toggle.isOn());
    EXPECT_EQ(heard.size(), 3u);
}

TEST_F(WidgetsTest, DynamicCallsReceiveTheNewValue) {
    // A percentage label bound to a slider through a dynamic call.
    struct Label : Behaviour {
        static void Reflect(TypeInfo<Label>& t) { t.method("SetSliderValue", &Label::Set); }
        // 0.375 * 100 is exactly 37.5, which nearbyint takes to the even 38 in the default
        // rounding mode; truncation would give 37.
        void Set(float v) { shown = static_cast<int>(std::nearbyint(v * 100)); }
        // A start value the slider cannot produce here, so a call that never arrives is not
        // mistaken for 0.
        int shown = -1;
    };
    TypeRegistry::Register<Label>("PercentLabel");
    Entity& canvas = MakeCanvas();
    Entity& e = MakeRect(canvas, "s", {0, 0}, {0, 0}, {100, 20});
    auto& slider = e.Add<Slider>();
    auto& label = world.CreateEntity("label").Add<Label>();
    PersistentCall call;
    call.target = &label.entity();
    call.method = "SetSliderValue";
    // Passes the slider's new value to the method instead of an argument stored in the call.
    call.dynamic = true;
    slider.onValueChanged.calls.push_back(call);
    slider.SetValue(0.375f);
    EXPECT_EQ(label.shown, 38);
}

}  // namespace
}  // namespace ridge
