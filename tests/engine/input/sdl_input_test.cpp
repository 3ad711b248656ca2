// Translation of SDL events into the game's input events (no SDL initialisation needed).
#include "engine/input/sdl/sdl_input.h"
#include "engine/input/input_system.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace ridge {
namespace {

// Everything else in the event stays zero, so the translation has only the keycode, not a
// scancode, to go by.
SDL_Event KeyEvent(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    return e;
}

TEST(SdlInput, KeyCodes) {
    struct Case {
        SDL_Keycode sdl;
        Key key;
    };
    // SDLK_AC_BACK is the Android back button and shares Escape. A keycode with no counterpart,
    // such as volume up, gives Key::None.
    const Case cases[] = {
        {SDLK_a, Key::A},           {SDLK_z, Key::Z},           {SDLK_0, Key::Digit0},
        {SDLK_9, Key::Digit9},      {SDLK_F12, Key::F12},       {SDLK_LSHIFT, Key::LeftShift},
        {SDLK_SPACE, Key::Space},   {SDLK_ESCAPE, Key::Escape}, {SDLK_AC_BACK, Key::Escape},
        {SDLK_UP, Key::Up},         {SDLK_KP_5, Key::Keypad5},  {SDLK_KP_0, Key::Keypad0},
        {SDLK_VOLUMEUP, Key::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyFromSdlKeycode(c.sdl), c.key) << c.sdl;
}

TEST(SdlInput, KeysWithoutRepeats) {
    auto down = TranslateSdlEvent(KeyEvent(SDL_KEYDOWN, SDLK_w), {800, 600});
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].type, InputEventType::KeyDown);
    EXPECT_EQ(down[0].key, Key::W);
    // The system's auto-repeat yields no event at all, so a held key arrives as one press.
    EXPECT_TRUE(TranslateSdlEvent(KeyEvent(SDL_KEYDOWN, SDLK_w, 1), {800, 600}).empty());
    EXPECT_EQ(TranslateSdlEvent(KeyEvent(SDL_KEYUP, SDLK_w), {800, 600}).at(0).type,
              InputEventType::KeyUp);
}

TEST(SdlInput, MouseInDrawablePixelsAndTouchSynthesisedMouseDropped) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 100;
    e.button.y = 50;
    // Mouse positions arrive in window points and are multiplied by the scale: (100, 50) times 2
    // gives (200, 100).
    auto out = TranslateSdlEvent(e, {1600, 1200}, 2.0f);  // a display with 2 pixels per point
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].mouseButton, MouseButton::Left);
    EXPECT_EQ(out[0].position, Vec2(200, 100));
    // SDL also sends mouse events made from touches, marked with this id. Passing them on would
    // count one finger as both a touch and a click.
    e.button.which = SDL_TOUCH_MOUSEID;
    EXPECT_TRUE(TranslateSdlEvent(e, {1600, 1200}, 2.0f).empty());
}

TEST(SdlInput, FingersAreScaledToTheDrawableArea) {
    SDL_Event e{};
    e.type = SDL_FINGERMOTION;
    e.tfinger.fingerId = 42;
    e.tfinger.x = 0.25f;
    e.tfinger.y = 0.5f;
    // SDL gives finger positions as fractions of the window, so 0.25 of 1000 and 0.5 of 500 both
    // come to 250.
    auto out = TranslateSdlEvent(e, {1000, 500});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].type, InputEventType::TouchMove);
    EXPECT_EQ(out[0].finger, 42);
    EXPECT_EQ(out[0].position, Vec2(250, 250));
}

TEST(SdlInput, ControllerAxesInOurConventions) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = 7;
    e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    e.caxis.value = -32768;  // SDL: pushed away from the player is negative y
    auto up = TranslateSdlEvent(e, {800, 600});
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].device, 7);
    EXPECT_EQ(up[0].gamepadAxis, GamepadAxis::LeftY);
    // The sign is flipped as well as scaled: -32768 becomes +1, so up is positive.
    EXPECT_FLOAT_EQ(up[0].value, 1.0f);
    e.caxis.axis = SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    // About half of the 32767 maximum. Triggers keep their sign, and the tolerance allows for
    // dividing by 32767 or 32768.
    e.caxis.value = 16384;
    EXPECT_NEAR(TranslateSdlEvent(e, {800, 600}).at(0).value, 0.5f, 1e-3);

    SDL_Event b{};
    b.type = SDL_CONTROLLERBUTTONDOWN;
    b.cbutton.which = 7;
    b.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    EXPECT_EQ(TranslateSdlEvent(b, {800, 600}).at(0).gamepadButton, GamepadButton::South);
}

TEST(SdlInput, WindowFocusAndMinimisingBecomeFocusEvents) {
    struct Case {
        Uint8 windowEvent;
        // Empty means that the event is dropped.
        std::vector<InputEventType> expected;
    };
    const Case cases[] = {
        {SDL_WINDOWEVENT_FOCUS_LOST, {InputEventType::FocusLost}},
        {SDL_WINDOWEVENT_MINIMIZED, {InputEventType::FocusLost}},
        {SDL_WINDOWEVENT_FOCUS_GAINED, {InputEventType::FocusGained}},
        {SDL_WINDOWEVENT_RESTORED, {}},  // focus comes back with its own event
        {SDL_WINDOWEVENT_MOVED, {}},
    };
    for (const Case& c : cases) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = c.windowEvent;
        std::vector<InputEventType> got;
        for (const InputEvent& ev : TranslateSdlEvent(e, {800, 600}))
            got.push_back(ev.type);
        EXPECT_EQ(got, c.expected) << static_cast<int>(c.windowEvent);
    }
}

TEST(SdlInput, BridgeFeedsTheInputSystem) {
    World world;
    InputSystem& input = world.AddSystem<InputSystem>();
    SdlInputBridge bridge(input);
    // Window size first, then drawable size; the two differ so that the checks below can tell
    // which one is used.
    bridge.SetWindowSize(640, 360, 1280, 720);
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.5f;
    EXPECT_TRUE(bridge.Forward(e));
    EXPECT_TRUE(bridge.Forward(KeyEvent(SDL_KEYDOWN, SDLK_SPACE)));
    // Forward only queues the events; touches and presses show up once a frame has run.
    world.Frame(1.0 / 60);
    EXPECT_EQ(input.ScreenSize(), Vec2(1280, 720));
    ASSERT_EQ(input.Touches().size(), 1u);
    // Half of the 1280 by 720 drawable. Scaling by the window size would give (320, 180).
    EXPECT_EQ(input.Touches()[0].position, Vec2(640, 360));
    // No bindings were set here, so Space reaches Jump through those the input system starts with.
    EXPECT_TRUE(input.ButtonPressed("Jump"));
}

}  // namespace
}  // namespace ridge
