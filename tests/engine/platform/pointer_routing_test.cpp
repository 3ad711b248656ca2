// Pointer input of an input script reaches the user interface by the same route as the window's:
// through the input system, turned into UI pointer events as the input phase applies them.
#include "engine/platform/pointer_routing.h"
#include "engine/input/input_system.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_types.h"
#include "tests/support/sim_world.h"

#include <gtest/gtest.h>

#include <string>

namespace ridge {
namespace {

// One button over the top half of a 1280 x 720 screen.
constexpr const char* kScene = R"({"objects": [{"name": "Canvas", "components": [
  {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1]}},
  {"type": "Canvas"}], "children": [
  {"name": "Top", "components": [
    {"type": "RectTransform", "fields": {"anchorMin": [0, 0.5], "anchorMax": [1, 1],
                                         "sizeDelta": [0, 0]}},
    {"type": "Image"}, {"type": "Button"}]}]}]})";

// Plays a script against a fresh world with the one button and returns how often it was clicked. A
// new world per call keeps a press of one case from reaching the next.
int ClicksOf(const std::string& script) {
    SimWorld sim(SimWorldOptions().Module([](SimWorld& s) {
        RegisterUiTypes();
        InstallPointerRouting(s.world());
    }));
    // EXPECT is used because the function returns a value. A scene that fails to load is reported,
    // but the run goes on.
    EXPECT_FALSE(sim.LoadSceneText(kScene)->failed());
    int clicks = 0;
    sim.Get<Button>("Canvas/Top").onClick += [&] { ++clicks; };
    InputScript parsed;
    std::string error;
    EXPECT_TRUE(parsed.Parse(script, "clicks.input", &error)) << error;
    sim.world().System<InputSystem>()->PlayScript(parsed);
    // The longest script ends at frame 3, so ten steps cover it and leave time for a late click to
    // appear.
    sim.Step(10);
    return clicks;
}

TEST(PointerRouting, ScriptedMouseAndTouchPressUiButtonsWhereTheyAre) {
    struct Case {
        const char* what;
        std::string script;
        int clicks;
    };
    // Positions are fractions of the screen with y from the top, so the button covers y from 0 to
    // 0.5: 0.25 hits it and 0.75 misses. A click needs press and release on the button, which is
    // why sliding to 0.9 gives none.
    const Case cases[] = {
        {"mouse on the button", "0 mouse move 0.3 0.25\n1 mouse down Left\n2 mouse up Left\n", 1},
        {"press and release in one frame",
         "0 mouse move 0.3 0.25\n1 mouse down Left\n1 mouse up Left\n", 1},
        {"mouse below the button (y counts from the top)",
         "0 mouse move 0.3 0.75\n1 mouse down Left\n2 mouse up Left\n", 0},
        {"right button", "0 mouse move 0.3 0.25\n1 mouse down Right\n2 mouse up Right\n", 0},
        {"finger tap", "0 touch down 4 0.6 0.2\n2 touch up 4\n", 1},
        {"two fingers, one on the button",
         "0 touch down 1 0.6 0.8\n0 touch down 2 0.6 0.2\n2 touch up 2\n3 touch up 1\n", 1},
        {"finger slides off before lifting",
         "0 touch down 4 0.6 0.2\n1 touch move 4 0.6 0.9\n2 touch up 4\n", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClicksOf(c.script), c.clicks) << c.what;
}

TEST(PointerRouting, LosingTheWindowCancelsAPressWithoutAClick) {
    SimWorld sim(SimWorldOptions().Module([](SimWorld& s) {
        RegisterUiTypes();
        InstallPointerRouting(s.world());
        InstallPointerRouting(s.world());  // a second call changes nothing
    }));
    ASSERT_FALSE(sim.LoadSceneText(kScene)->failed());
    int clicks = 0;
    sim.Get<Button>("Canvas/Top").onClick += [&] { ++clicks; };
    InputSystem& input = *sim.world().System<InputSystem>();
    // This position is in pixels, unlike the script's fractions: y = 100 lies within the button's
    // upper 360 of 720 rows.
    input.PushEvent(InputEvent::MouseDown(MouseButton::Left, {400, 100}));
    sim.Step();
    // The press is still held when the focus goes. The later release at the same spot would
    // complete a click if the press had not been dropped.
    input.PushEvent(InputEvent::LostFocus());
    sim.Step();
    input.PushEvent(InputEvent::MouseUp(MouseButton::Left, {400, 100}));
    sim.Step();
    EXPECT_EQ(clicks, 0);
    // A full press and release afterwards must click exactly once, which shows that the cancelled
    // press left the pointer usable.
    input.PushEvent(InputEvent::MouseDown(MouseButton::Left, {400, 100}));
    input.PushEvent(InputEvent::MouseUp(MouseButton::Left, {400, 100}));
    sim.Step(2);
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace ridge
