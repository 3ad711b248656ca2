// Keys, gamepad buttons and the left stick of an input script drive the user interface's
// navigation by the same route as the window's devices: moves (repeated while held), submit and
// back.
#include "engine/platform/ui_nav_routing.h"
#include "engine/input/input_system.h"
#include "engine/platform/pointer_routing.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_types.h"
#include "tests/support/sim_world.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>

namespace ridge {
namespace {

/// Eight buttons in a column, "B0" at the top; the last one is the screen's back button.
std::string ColumnScene() {
    std::string buttons;
    for (int i = 0; i < 8; ++i)
        buttons += fmt::format(
            R"({}{{"name": "B{}", "components": [
              {{"type": "RectTransform", "fields": {{"anchorMin": [0.4, {}], "anchorMax": [0.6, {}],
                                                   "sizeDelta": [0, 0]}}}},
              {{"type": "Image"}}, {{"type": "Button", "fields": {{"cancel": {}}}}}]}})",
            i ? ", " : "", i, 0.9 - 0.1 * i - 0.08, 0.9 - 0.1 * i, i == 7 ? "true" : "false");
    return R"({"objects": [{"name": "Canvas", "components": [
      {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1]}},
      {"type": "Canvas"}], "children": [)" +
           buttons + "]}]}";
}

struct Result {
    std::string focus;
    std::string clicks;
};

Result Replay(const std::string& script, int frames) {
    SimWorld sim(SimWorldOptions().Module([](SimWorld& s) {
        RegisterUiTypes();
        InstallPointerRouting(s.world());
        InstallNavigationRouting(s.world());
        InstallNavigationRouting(s.world());  // a second call changes nothing
    }));
    EXPECT_FALSE(sim.LoadSceneText(ColumnScene())->failed());
    Result r;
    for (int i = 0; i < 8; ++i) {
        const std::string name = "B" + std::to_string(i);
        sim.Get<Button>("Canvas/" + name).onClick += [&r, name] { r.clicks += name + " "; };
    }
    InputScript parsed;
    std::string error;
    EXPECT_TRUE(parsed.Parse(script, "nav.input", &error)) << error;
    sim.world().System<InputSystem>()->PlayScript(parsed);
    sim.Step(frames);
    const Selectable* f = sim.world().System<UiSystem>()->focused();
    r.focus = f ? f->entity().name : "none";
    return r;
}

TEST(NavigationRouting, KeysPadButtonsAndTheStickMoveAndPress) {
    struct Case {
        const char* what;
        std::string script;
        int frames;
        const char* focus;
        const char* clicks;
    };
    const Case cases[] = {
        {"nothing pressed: the first button", "", 3, "B0", ""},
        {"two taps of Down, Enter", "0 key tap Down\n5 key tap Down\n10 key tap Enter\n", 15, "B2",
         "B2 "},
        {"Space and the pad's South press too", "0 key tap Space\n5 pad tap South\n", 10, "B0",
         "B0 B0 "},
        {"d-pad down, up, down", "0 pad tap DpadDown\n4 pad tap DpadUp\n8 pad tap DpadDown\n", 12,
         "B1", ""},
        // Held 0.6 s: the press, a repeat at 0.45 s and another 0.12 s later.
        {"Down held", "0 key down Down\n36 key up Down\n", 60, "B3", ""},
        // The stick stays pushed above the release threshold: one move; let go and pushed again:
        // a second one.
        {"stick pushed, eased, pushed again",
         "0 pad axis LeftY -0.9\n5 pad axis LeftY -0.4\n8 pad axis LeftY -0.9\n"
         "12 pad axis LeftY 0\n16 pad axis LeftY -0.6\n20 pad axis LeftY 0\n",
         24, "B2", ""},
        {"Escape and East press the back button", "0 key tap Escape\n5 pad tap East\n", 10, "B0",
         "B7 B7 "},
        {"losing the focus stops a held direction",
         "0 key down Down\n10 focus lost\n60 key up Down\n", 70, "B1", ""},
    };
    for (const Case& c : cases) {
        const Result r = Replay(c.script, c.frames);
        EXPECT_EQ(r.focus, c.focus) << c.what;
        EXPECT_EQ(r.clicks, c.clicks) << c.what;
    }
}

}  // namespace
}  // namespace ridge
