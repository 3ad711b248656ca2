// On-screen controls declared in a HUD scene file and driven as a player would.
#include "engine/input/input_types.h"
#include "engine/input/touch_controls.h"
#include "tests/support/sim_world.h"

#include <gtest/gtest.h>

#include <string>

namespace ridge {
namespace {

// A scene text with a button, a look pad and a stick is loaded into a simulated world, touches are
// pushed as input events, and the test reads the results by control name through the static
// TouchControls calls. Registration comes first, then the load, then the screen size, then the
// touches. Each event takes effect at the next Step.
constexpr const char* kHud = R"({
  "objects": [
    {"name": "HUD", "tag": "gui", "children": [
      {"name": "Attack", "components": [{"type": "TouchButton", "fields": {
         "name": "Attack", "position": [0.8, 0.6], "size": [0.1, 0.2]}}]},
      {"name": "Look", "components": [{"type": "TouchPad", "fields": {
         "name": "FreeLookTouchPad", "position": [0.3, 0], "size": [0.4, 1],
         "units": "Normalised", "sensitivity": 50, "depth": -1}}]},
      {"name": "Stick", "components": [{"type": "TouchJoystick", "fields": {
         "name": "Joystick", "position": [0, 300], "size": [200, 200], "units": "Pixels"}}]}
    ]}
  ]
})";

TEST(TouchScene, ControlsFromASceneFileAnswerByName) {
    SimWorld sim(SimWorldOptions().Module([](SimWorld& s) {
        RegisterInputTypes();
        InstallTouchControls(s.world());
    }));
    auto op = sim.LoadSceneText(kHud, "Hud");
    ASSERT_FALSE(op->failed()) << op->Report();
    ASSERT_TRUE(op->problems().empty()) << op->Report();
    InputSystem& input = *sim.world().System<InputSystem>();
    // Attack is laid out in fractions, so the size turns it into 800..900 × 300..400 and the first
    // touch lands inside it.
    input.PushEvent(InputEvent::Resized(1000, 500));
    input.PushEvent(InputEvent::TouchDown(1, {850, 350}));
    input.PushEvent(InputEvent::TouchDown(2, {500, 250}));
    // The stick's centre is (100, 400) with 100 px of travel, so 50 px to the right reads 0.5.
    input.PushEvent(InputEvent::TouchDown(3, {150, 400}));
    sim.Step();
    EXPECT_TRUE(TouchControls::Pressed("Attack"));
    EXPECT_NEAR(TouchControls::Axis("Horizontal"), 0.5f, 1e-5);  // the stick's default axes
    input.PushEvent(InputEvent::TouchMove(2, {505, 250}));
    sim.Step();
    EXPECT_NEAR(TouchControls::Axis("HorizontalFreeLook"), 0.5f, 1e-5);  // 1 % × 50
    EXPECT_TRUE(TouchControls::Held("Attack"));
    EXPECT_TRUE(sim.Errors().empty());
}

}  // namespace
}  // namespace ridge
