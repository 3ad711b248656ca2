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
    // A vertical scale slows the vertical axis only.
    pad->verticalScale = 0.25f;
    input.PushEvent(InputEvent::TouchMove(5, {520, 230}));
    Frame();
    EXPECT_NEAR(TouchControls::Axis("HorizontalFreeLook"), 2.0f, 1e-5);
    EXPECT_NEAR(TouchControls::Axis("VerticalFreeLook"), 0.5f, 1e-5);
    input.PushEvent(InputEvent::TouchUp(5, {520, 230}));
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

/// The bindings' touch-control table: "Attack" pressed by Left Ctrl, the left mouse button and
/// gamepad West, as the game ships it.
class MappedTouchTest : public TouchTest {
protected:
    void SetUp() override {
        TouchTest::SetUp();
        InputBindings b;
        b.touchControls.push_back(
            {"Attack", {Key::LeftCtrl}, {MouseButton::Left}, {GamepadButton::West}});
        input.SetBindings(b);
    }
    /// The frame states of "Attack" while `down` and `up` are pushed one frame apart.
    std::string PressAndLet(const InputEvent& down, const InputEvent& up) {
        std::string states;
        input.PushEvent(down);
        Frame();
        states += State("Attack") + ",";
        Frame();
        states += State("Attack") + ",";
        input.PushEvent(up);
        Frame();
        states += State("Attack");
        Frame();
        return states;
    }
};

TEST_F(MappedTouchTest, KeysMouseAndGamepadPressTheControlLikeAFinger) {
    input.PushEvent(InputEvent::PadConnected(0));
    struct Case {
        const char* what;
        InputEvent down, up;
        const char* states;
    };
    const Case cases[] = {
        {"Left Ctrl", InputEvent::KeyDown(Key::LeftCtrl), InputEvent::KeyUp(Key::LeftCtrl),
         "PH,H,R"},
        {"gamepad West", InputEvent::PadButtonDown(0, GamepadButton::West),
         InputEvent::PadButtonUp(0, GamepadButton::West), "PH,H,R"},
        {"a key of another control", InputEvent::KeyDown(Key::RightCtrl),
         InputEvent::KeyUp(Key::RightCtrl), ",,"},
        // The open view (here: the look pad) counts; an on-screen button or stick does not.
        {"mouse on the look pad", InputEvent::MouseDown(MouseButton::Left, {500, 100}),
         InputEvent::MouseUp(MouseButton::Left, {500, 100}), "PH,H,R"},
        {"mouse on the button itself", InputEvent::MouseDown(MouseButton::Left, {850, 350}),
         InputEvent::MouseUp(MouseButton::Left, {850, 350}), "PH,H,R"},
        {"mouse on the stick", InputEvent::MouseDown(MouseButton::Left, {100, 400}),
         InputEvent::MouseUp(MouseButton::Left, {100, 400}), ",,"},
        {"right mouse button", InputEvent::MouseDown(MouseButton::Right, {500, 100}),
         InputEvent::MouseUp(MouseButton::Right, {500, 100}), ",,"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PressAndLet(c.down, c.up), c.states) << c.what;
        EXPECT_FALSE(attack->held()) << c.what;
    }
    EXPECT_EQ(stick->AxisValue("Horizontal"), 0.0f);
}

TEST_F(MappedTouchTest, AClickOnOtherUserInterfacePressesNothing) {
    Vec2 asked{-1, -1};
    controls.SetOverlayHitTest([&](Vec2 p) {
        asked = p;
        return p.y < 50;  // a menu bar along the top
    });
    EXPECT_EQ(PressAndLet(InputEvent::MouseDown(MouseButton::Left, {500, 20}),
                          InputEvent::MouseUp(MouseButton::Left, {500, 20})),
              ",,");
    EXPECT_EQ(asked, Vec2(500, 20));
    EXPECT_EQ(PressAndLet(InputEvent::MouseDown(MouseButton::Left, {500, 200}),
                          InputEvent::MouseUp(MouseButton::Left, {500, 200})),
              "PH,H,R");
    // Left Ctrl is no pointer: the menu does not matter.
    input.PushEvent(InputEvent::MouseMove({500, 20}, {0, -180}));
    EXPECT_EQ(PressAndLet(InputEvent::KeyDown(Key::LeftCtrl), InputEvent::KeyUp(Key::LeftCtrl)),
              "PH,H,R");
}

TEST_F(MappedTouchTest, AHiddenControlTakesNoKeyAndAFingerKeepsItsOwnPress) {
    TouchControls::SetVisible("Attack", false);
    input.PushEvent(InputEvent::KeyDown(Key::LeftCtrl));
    Frame();
    EXPECT_EQ(State("Attack"), "");
    // Shown while the key is still down: a finger that went down earlier would not press it,
    // nor does the key.
    TouchControls::SetVisible("Attack", true);
    Frame();
    EXPECT_EQ(State("Attack"), "");
    input.PushEvent(InputEvent::KeyUp(Key::LeftCtrl));
    Frame();
    EXPECT_EQ(PressAndLet(InputEvent::KeyDown(Key::LeftCtrl), InputEvent::KeyUp(Key::LeftCtrl)),
              "PH,H,R");

    // Hidden while the key holds it (as the game hides "Attack" when it goes down): held until
    // the key lifts, then released.
    input.PushEvent(InputEvent::KeyDown(Key::LeftCtrl));
    Frame();
    TouchControls::SetVisible("Attack", false);
    Frame();
    EXPECT_EQ(State("Attack"), "H");
    input.PushEvent(InputEvent::KeyUp(Key::LeftCtrl));
    Frame();
    EXPECT_EQ(State("Attack"), "R");
    TouchControls::SetVisible("Attack", true);

    // A finger holding the button is not let go by a key going up.
    input.PushEvent(InputEvent::TouchDown(1, {850, 350}));
    Frame();
    EXPECT_EQ(PressAndLet(InputEvent::KeyDown(Key::LeftCtrl), InputEvent::KeyUp(Key::LeftCtrl)),
              "H,H,H");
    EXPECT_TRUE(attack->held());
}

TEST_F(TouchTest, ALayoutSourcePlacesTheControlsItKnows) {
    controls.SetLayoutSource([](const TouchControl& c, Vec2 screen) -> std::optional<ScreenRect> {
        if (c.name != "Attack") return std::nullopt;
        return ScreenRect{screen.x - 100, 0, 100, 100};  // top-right corner
    });
    input.PushEvent(InputEvent::TouchDown(1, {950, 50}));
    input.PushEvent(InputEvent::TouchDown(2, {100, 400}));
    Frame();
    EXPECT_EQ(State("Attack"), "PH");
    EXPECT_TRUE(stick->held());  // still where the scene put it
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
