// On-screen joysticks, buttons and touch pads driven by touches and the mouse.
#include "engine/input/touch_controls.h"
#include "engine/core/entity.h"
#include "engine/core/world.h"
#include "engine/input/input_types.h"
#include "engine/reflect/type_registry.h"

#include <gtest/gtest.h>

#include <string>

namespace ridge {
namespace {

/// A 1000 × 500 screen with an "Attack" button at the right, a joystick at the bottom left and
/// the look pad over the left half.
class TouchTest : public ::testing::Test {
protected:
    void SetUp() override {
        input.PushEvent(InputEvent::Resized(1000, 500));
        attack =
            &Control<TouchButton>("Attack", {0.8f, 0.6f}, {0.1f, 0.2f});  // 800..900 × 300..400
        stick = &Control<TouchJoystick>("Stick", {0.0f, 0.6f}, {0.2f, 0.4f});  // centre (100, 400)
        pad = &Control<TouchPad>("FreeLookTouchPad", {0.3f, 0.0f}, {0.4f, 1.0f});  // 300..700
        pad->depth = -1;
    }

    template <typename T>
    T& Control(const std::string& name, Vec2 position, Vec2 size) {
        T& c = world.CreateEntity(name).Add<T>();
        c.name = name;
        c.position = position;
        c.size = size;
        return c;
    }

    /// One frame after pushing the given events.
    void Frame() { world.Frame(1.0 / 60); }
    /// "P", "H", "R" for this frame's pressed / held / released of a control.
    std::string State(const char* name) const {
        return std::string(controls.Pressed(name) ? "P" : "") + (controls.Held(name) ? "H" : "") +
               (controls.Released(name) ? "R" : "");
    }

    World world;
    TouchControlsSystem& controls = InstallTouchControls(world);
    InputSystem& input = *world.System<InputSystem>();
    TouchButton* attack = nullptr;
    TouchJoystick* stick = nullptr;
    TouchPad* pad = nullptr;
};

TEST_F(TouchTest, ButtonEdgesFromATouch) {
    input.PushEvent(InputEvent::TouchDown(7, {850, 350}));
    Frame();
    EXPECT_EQ(State("Attack"), "PH");
    input.PushEvent(InputEvent::TouchMove(7, {990, 10}));  // sliding off keeps it held
    Frame();
    EXPECT_EQ(State("Attack"), "H");
    input.PushEvent(InputEvent::TouchUp(7, {990, 10}));
    Frame();
    EXPECT_EQ(State("Attack"), "R");
    Frame();
    EXPECT_EQ(State("Attack"), "");

    // A touch outside, and a tap shorter than a frame.
    input.PushEvent(InputEvent::TouchDown(8, {500, 10}));
    input.PushEvent(InputEvent::TouchDown(9, {810, 310}));
    input.PushEvent(InputEvent::TouchUp(9, {810, 310}));
    Frame();
    EXPECT_EQ(State("Attack"), "PH");
    Frame();
    EXPECT_EQ(State("Attack"), "R");
}

TEST_F(TouchTest, HiddenWhileHeldStillReportsItsRelease) {
    input.PushEvent(InputEvent::TouchDown(1, {850, 350}));
    Frame();
    ASSERT_EQ(State("Attack"), "PH");
    TouchControls::SetVisible("Attack", false);  // as the game does on "went down"
    EXPECT_FALSE(TouchControls::IsVisible("Attack"));
    Frame();
    EXPECT_EQ(State("Attack"), "H");
    input.PushEvent(InputEvent::TouchUp(1, {850, 350}));
    Frame();
    EXPECT_EQ(State("Attack"), "R");

    // Hidden, it takes no new touch.
    input.PushEvent(InputEvent::TouchDown(2, {850, 350}));
    Frame();
    EXPECT_EQ(State("Attack"), "");
    input.PushEvent(InputEvent::TouchUp(2, {850, 350}));
    Frame();
    EXPECT_EQ(State("Attack"), "");

    TouchControls::SetVisible("Attack", true);
    input.PushEvent(InputEvent::TouchDown(3, {850, 350}));
    Frame();
    EXPECT_EQ(State("Attack"), "PH");
}

TEST_F(TouchTest, JoystickAxesFromTheOffsetOfTheFinger) {
    struct Case {
        Vec2 at;
        float horizontal, vertical;
    };
    // Centre (100, 400), full travel 100 px; screen y grows downwards, the stick's +y is up.
    const Case cases[] = {
        {{150, 400}, 0.5f, 0.0f}, {{100, 350}, 0.0f, 0.5f}, {{100, 480}, 0.0f, -0.8f},
        {{400, 400}, 1.0f, 0.0f}, {{102, 401}, 0.0f, 0.0f},  // beyond the rim; in the dead zone
    };
    input.PushEvent(InputEvent::TouchDown(4, {100, 400}));
    for (const Case& c : cases) {
        input.PushEvent(InputEvent::TouchMove(4, c.at));
        Frame();
        EXPECT_NEAR(TouchControls::Axis("Horizontal"), c.horizontal, 1e-5)
            << c.at.x << "," << c.at.y;
        EXPECT_NEAR(TouchControls::Axis("Vertical"), c.vertical, 1e-5) << c.at.x << "," << c.at.y;
    }
    // Hidden: nothing new, the axes read 0 although the finger is still there.
    input.PushEvent(InputEvent::TouchMove(4, {150, 400}));
    stick->SetVisible(false);
    Frame();
    EXPECT_EQ(TouchControls::Axis("Horizontal"), 0.0f);
    stick->SetVisible(true);
    input.PushEvent(InputEvent::TouchUp(4, {150, 400}));
    Frame();
    EXPECT_EQ(TouchControls::Axis("Horizontal"), 0.0f);
}

TEST_F(TouchTest, TouchPadReadsMovementAndSwipeInTakesAFingerFromAnotherControl) {
    // A finger put down on the pad: its movement this frame, 1 % of the screen height reads 1.
    input.PushEvent(InputEvent::TouchDown(5, {500, 250}));
    Frame();
    EXPECT_EQ(TouchControls::Axis("HorizontalFreeLook"), 0.0f);
    input.PushEvent(InputEvent::TouchMove(5, {510, 240}));
    Frame();
    EXPECT_NEAR(TouchControls::Axis("HorizontalFreeLook"), 2.0f, 1e-5);
    EXPECT_NEAR(TouchControls::Axis("VerticalFreeLook"), 2.0f, 1e-5);
    Frame();
    EXPECT_EQ(TouchControls::Axis("HorizontalFreeLook"), 0.0f);  // still finger, no motion
    input.PushEvent(InputEvent::TouchUp(5, {510, 240}));
    Frame();

    // A finger pressing "Attack" slides onto the pad: without swipe-in the pad ignores it.
    input.PushEvent(InputEvent::TouchDown(6, {850, 350}));
    Frame();
    input.PushEvent(InputEvent::TouchMove(6, {600, 300}));
    input.PushEvent(InputEvent::TouchMove(6, {590, 300}));
    Frame();
    EXPECT_EQ(TouchControls::Axis("HorizontalFreeLook"), 0.0f);
    EXPECT_FALSE(controls.Held("FreeLookTouchPad"));

    // With swipe-in the pad takes the finger where it slides on; Attack stays held meanwhile.
    TouchControls::SetSwipeIn("FreeLookTouchPad", true);
    EXPECT_TRUE(TouchControls::SwipeIn("FreeLookTouchPad"));
    input.PushEvent(InputEvent::TouchMove(6, {900, 300}));  // back off the pad
    Frame();
    input.PushEvent(InputEvent::TouchMove(6, {650, 300}));  // onto it: movement counts from here
    input.PushEvent(InputEvent::TouchMove(6, {640, 300}));
    Frame();
    EXPECT_NEAR(TouchControls::Axis("HorizontalFreeLook"), -2.0f, 1e-5);
    EXPECT_TRUE(controls.Held("FreeLookTouchPad"));
    EXPECT_EQ(State("Attack"), "H");
    input.PushEvent(InputEvent::TouchUp(6, {640, 300}));
    Frame();
    EXPECT_EQ(State("Attack"), "R");
    EXPECT_EQ(State("FreeLookTouchPad"), "R");
}

TEST_F(TouchTest, MouseDrivesTheControlsLikeAFinger) {
    input.PushEvent(InputEvent::MouseMove({850, 350}, {0, 0}));  // hovering does nothing
    Frame();
    EXPECT_EQ(State("Attack"), "");
    input.PushEvent(InputEvent::MouseDown(MouseButton::Left, {850, 350}));
    Frame();
    EXPECT_EQ(State("Attack"), "PH");
    input.PushEvent(InputEvent::MouseUp(MouseButton::Left, {850, 350}));
    Frame();
    EXPECT_EQ(State("Attack"), "R");

    // A button that lets go when the pointer leaves it.
    attack->releaseOnExit = true;
    input.PushEvent(InputEvent::MouseDown(MouseButton::Left, {850, 350}));
    Frame();
    input.PushEvent(InputEvent::MouseMove({950, 350}, {100, 0}));
    Frame();
    EXPECT_EQ(State("Attack"), "R");
    input.PushEvent(InputEvent::MouseUp(MouseButton::Left, {950, 350}));
    Frame();
    EXPECT_EQ(State("Attack"), "");
}

TEST_F(TouchTest, OverlapGoesToTheHigherDepthAndFingersAreIndependent) {
    TouchButton& front = Control<TouchButton>("Jump", {0.8f, 0.6f}, {0.1f, 0.2f});
    front.depth = 5;
    input.PushEvent(InputEvent::TouchDown(1, {850, 350}));
    Frame();
    EXPECT_EQ(State("Jump"), "PH");
    EXPECT_EQ(State("Attack"), "");
    // The second finger finds Jump taken and goes to the button below it.
    input.PushEvent(InputEvent::TouchDown(2, {860, 360}));
    Frame();
    EXPECT_EQ(State("Attack"), "PH");
    input.PushEvent(InputEvent::TouchUp(1, {850, 350}));
    Frame();
    EXPECT_EQ(State("Jump"), "R");
    EXPECT_EQ(State("Attack"), "H");
}

TEST_F(TouchTest, ControlSwitchedOffWhileHeldReportsARelease) {
    input.PushEvent(InputEvent::TouchDown(1, {850, 350}));
    Frame();
    ASSERT_TRUE(controls.Held("Attack"));
    attack->entity().SetActive(false);
    Frame();
    EXPECT_TRUE(controls.Released("Attack"));
    EXPECT_FALSE(controls.Held("Attack"));
    Frame();
    EXPECT_FALSE(controls.Released("Attack"));
}

TEST_F(TouchTest, LayoutRectangleOverridesTheDeclaredOne) {
    attack->SetScreenRect({0, 0, 50, 50});
    input.PushEvent(InputEvent::TouchDown(1, {850, 350}));
    input.PushEvent(InputEvent::TouchDown(2, {20, 20}));
    Frame();
    EXPECT_TRUE(controls.Held("Attack"));
    EXPECT_EQ(attack->pressed(), true);
    attack->SetScreenRect({0, 0, -5, 10});  // refused, the last good one stays
    EXPECT_EQ(attack->PixelRect({1000, 500}).width, 50.0f);
}

TEST(TouchTypes, RegisteredForSceneFiles) {
    RegisterInputTypes();
    RegisterInputTypes();  // idempotent
    for (const char* name : {"TouchButton", "TouchJoystick", "TouchPad"}) {
        const ComponentType* type = TypeRegistry::Find(name);
        ASSERT_NE(type, nullptr) << name;
        EXPECT_NE(type->FindField("name"), nullptr) << name;
        EXPECT_NE(type->FindField("visible"), nullptr) << name;
    }
    EXPECT_NE(TypeRegistry::Find("TouchPad")->FindField("swipeIn"), nullptr);
}

}  // namespace
}  // namespace ridge
