// A real window routes device events: keys and mouse buttons reach the input system, and a
// click over a widget reaches the user interface. The events are posted to SDL's queue from
// inside the running world, as the window system would deliver them.
#include "engine/core/entity.h"
#include "engine/core/paths.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/platform/demo_scene.h"
#include "engine/platform/window.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace ridge {
namespace {

/// Counts clicks that reach it.
class ClickProbe : public Selectable {
public:
    void OnPointerClick(const PointerData& p) override {
        ++clicks;
        at = p.position;
    }
    int clicks = 0;
    Vec2 at{0, 0};
};

/// Posts events during frame 3 (press) and frame 6 (release), then records what the input
/// system reports each frame.
class EventScript : public Behaviour {
public:
    /// Which mouse button is pressed and whether the pointer first moves to the middle.
    Uint8 button = SDL_BUTTON_LEFT;
    bool move = true;

    void OnUpdate() override {
        const std::int64_t frame = Time::frameCount();
        if (frame == 3) {
            if (move) Mouse(SDL_MOUSEMOTION, button);
            Mouse(SDL_MOUSEBUTTONDOWN, button);
            Key(SDL_KEYDOWN);
        }
        if (frame == 6) {
            Mouse(SDL_MOUSEBUTTONUP, button);
            Key(SDL_KEYUP);
        }
        InputSystem* input = world().System<InputSystem>();
        const MouseButton b = button == SDL_BUTTON_LEFT ? MouseButton::Left : MouseButton::Right;
        spaceHeld.push_back(input && input->KeyHeld(ridge::Key::Space));
        mouseHeld.push_back(input && input->MouseButtonHeld(b));
    }
    std::vector<bool> spaceHeld, mouseHeld;

private:
    static void Mouse(Uint32 type, Uint8 button) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = 640;
            e.motion.y = 360;
        } else {
            e.button.button = button;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = 640;
            e.button.y = 360;
        }
        SDL_PushEvent(&e);
    }
    static void Key(Uint32 type) {
        SDL_Event e{};
        e.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = SDLK_SPACE;
        e.key.keysym.scancode = SDL_SCANCODE_SPACE;
        SDL_PushEvent(&e);
    }
};

class WindowInput : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        // One directory per test process: ctest runs the tests of this file side by side.
        dir_ = std::filesystem::temp_directory_path() /
               ("ridge-e2e-window-input-" + std::to_string(::getpid()));
        paths::SetContentDirectory(RIDGE_TEST_CONTENT_DIR);
        paths::SetDataDirectory(dir_);
        ASSERT_TRUE(LoadDemoScene(world));
        script = &world.CreateEntity("Script").Add<EventScript>();
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    void Run() {
        WindowOptions options;
        options.frames = 10;
        ASSERT_EQ(RunWindowed(world, options), kExitOk);
        ASSERT_EQ(script->spaceHeld.size(), 10u);
    }
    /// Pressed during frame 3, seen from the next frame until the release posted in frame 6.
    const std::vector<bool> held{false, false, false, true, true, true, false, false, false, false};
    World world;
    EventScript* script = nullptr;
    std::filesystem::path dir_;
};

TEST_F(WindowInput, KeysAndButtonsReachTheInputSystem) {
    script->button = SDL_BUTTON_RIGHT;
    script->move = false;
    Run();
    EXPECT_EQ(script->spaceHeld, held);
    EXPECT_EQ(script->mouseHeld, held);
}

// A click in the window reaches both the widget under it and the game's input.
TEST_F(WindowInput, AClickReachesTheWidgetUnderThePointer) {
    Entity* canvas = world.Find("Canvas");
    ASSERT_NE(canvas, nullptr);
    Entity& button = world.CreateEntity("Probe button", &canvas->transform());
    auto& rect = button.Add<RectTransform>();
    rect.anchorMin = rect.anchorMax = {0.5f, 0.5f};
    rect.sizeDelta = {200, 100};
    button.Add<Image>();
    auto& probe = button.Add<ClickProbe>();
    Run();
    EXPECT_EQ(probe.clicks, 1);
    EXPECT_NEAR(probe.at.x, 640, 1);
    EXPECT_NEAR(probe.at.y, 360, 1);     // the interface counts y from the bottom edge
    EXPECT_EQ(script->mouseHeld, held);  // the game sees the button too
}

}  // namespace
}  // namespace ridge
