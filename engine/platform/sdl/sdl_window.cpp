/*
 * Opens an SDL window with an OpenGL 3.3 core context and keeps its size, full screen and screen
 * saver state. Open has to succeed before the sizes are asked for or frames are shown. Each step
 * stores its result in a member at once, so when a later one fails the destructor still releases
 * what was made.
 */
#include "engine/platform/sdl/sdl_window.h"

#include <algorithm>

namespace ridge {

// Undone in reverse order of creation: the context needs its window, and the window needs SDL's
// video.
SdlWindow::~SdlWindow() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (initialised_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
}

bool SdlWindow::Open(const std::string& title, int width, int height, bool fullscreen, bool vsync,
                     std::string* error) {
    // Must be called right after the failing step, because SDL_GetError gives the latest error.
    auto fail = [&](const std::string& step) {
        if (error) *error = step + ": " + SDL_GetError();
        return false;
    };
    // Touches arrive as touches; the mouse is only the mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
        // Game controllers are optional: try again without them.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
            return fail("starting SDL's video");
    }
    initialised_ = true;
    // Context attributes take effect only if set before the window and context are created.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // the scene draws into its own depth buffer

    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               std::max(width, 320), std::max(height, 200), flags);
    if (!window_) return fail("opening the window");
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) return fail("creating an OpenGL 3.3 core context");
    if (SDL_GL_MakeCurrent(window_, context_) != 0) return fail("activating the OpenGL context");
    // Adaptive vsync when the driver has it, else plain vsync.
    if (vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    if (!vsync) SDL_GL_SetSwapInterval(0);
    SDL_SetWindowMinimumSize(window_, 320, 200);
    if (fullscreen) SetFullscreen(true);
    return true;
}

Vec2 SdlWindow::DrawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    // At least 1 in each direction, which keeps PixelsPerPoint from dividing by zero.
    return {static_cast<float>(std::max(w, 1)), static_cast<float>(std::max(h, 1))};
}

Vec2 SdlWindow::WindowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {static_cast<float>(std::max(w, 1)), static_cast<float>(std::max(h, 1))};
}

// A drawable 2560 wide in a window 1280 wide gives 2.
float SdlWindow::PixelsPerPoint() const { return DrawableSize().x / WindowSize().x; }

void SdlWindow::SetFullscreen(bool on) {
    if (!window_ || on == fullscreen_) return;
    // The flag changes only when SDL succeeds, so after a failure the next call tries again.
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
        fullscreen_ = on;
}

void SdlWindow::SetSize(int width, int height) {
    if (!window_) return;
    SetFullscreen(false);
    SDL_SetWindowSize(window_, std::max(width, 320), std::max(height, 200));
}

void SdlWindow::SetKeepAwake(bool on) {
    // SDL is called only on a change, so this can run every frame.
    if (on == keepAwake_) return;
    keepAwake_ = on;
    if (on)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

}  // namespace ridge
