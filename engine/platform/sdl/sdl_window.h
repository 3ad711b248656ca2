#pragma once
// The SDL2 window with its OpenGL 3.3 core context. Private to the platform layer.

#include "engine/math/math.h"

#include <SDL.h>

#include <string>

namespace ridge {

class SdlWindow {
public:
    SdlWindow() = default;
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    /// Initialises SDL's video, events and game controllers, opens a resizable window of
    /// `width` × `height` pixels and makes an OpenGL 3.3 core context current. False with
    /// `error` saying which step failed and why.
    bool Open(const std::string& title, int width, int height, bool fullscreen, bool vsync,
              std::string* error);

    SDL_Window* handle() const { return window_; }
    /// Size of the OpenGL drawable in pixels and of the window in screen points.
    Vec2 DrawableSize() const;
    Vec2 WindowSize() const;
    /// Drawable pixels per window point (above 1 on high-density screens).
    float PixelsPerPoint() const;

    bool fullscreen() const { return fullscreen_; }
    /// Switches between a window and a borderless full screen at the desktop's resolution.
    void SetFullscreen(bool on);
    void ToggleFullscreen() { SetFullscreen(!fullscreen_); }
    /// Resizes the window (leaving full screen first).
    void SetSize(int width, int height);
    /// Lets the screen blank or keeps it awake.
    void SetKeepAwake(bool on);
    /// Shows the frame.
    void Swap() { SDL_GL_SwapWindow(window_); }

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool initialised_ = false;
    bool fullscreen_ = false;
    bool keepAwake_ = false;
};

}  // namespace ridge
