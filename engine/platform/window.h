#pragma once
/// The desktop shell: a window where the game is seen and played. The application calls
///
///     if (DisplayAvailable()) return RunWindowed(world, options);
///
/// RunWindowed opens an SDL2 window (resizable, title "Ridgeblade", vsync, F11 toggles full
/// screen) with an OpenGL 3.3 core context, gives the world's render system the OpenGL backend,
/// and runs real-time frames (section "frame" of world.h; at most 0.1 s each) until the window
/// closes, the game quits, or the frame count is reached. Each frame it routes keyboard, mouse,
/// touch and gamepad events to the input system and pointer events to the user interface, draws
/// the user interface over the 3D picture, and F1 shows the developer inspector. Losing and
/// regaining the focus (or being minimised) are input events too: see DeviceSystem::focused.

#include "engine/core/world.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ridge {

struct WindowOptions {
    /// Window title.
    std::string title = "Ridgeblade";
    /// Size of the window's drawable area in pixels (at least 320 × 200).
    int width = 1280;
    int height = 720;
    /// Start in full screen (F11 switches at any time).
    bool fullscreen = false;
    /// Wait for the display's refresh between frames.
    bool vsync = true;
    /// Stop after this many frames (0: run until the window closes or the game quits).
    std::int64_t frames = 0;
    /// Write the last frame (3D picture and user interface) as a PNG here and exit. Frames are
    /// then a fixed 1/60 s long so the picture is reproducible; without `frames` the picture is
    /// taken after 60 frames.
    std::string screenshot;
    /// Open with the developer inspector shown.
    bool inspector = false;
    /// Object the inspector shows at the start: a path of names from a root ("Walker/root"),
    /// empty for none.
    std::string inspect;
    /// Inspector overlays switched on at the start, by name ("Colliders", "Navigation mesh",
    /// "Renderer bounds"); they draw whether the inspector is shown or not.
    std::vector<std::string> overlays;
    /// Asked once a frame; true ends the run after that frame (the application's Ctrl+C and
    /// termination signals).
    std::function<bool()> stopRequested;
};

/// True when a window can be opened: a display server is named (DISPLAY, WAYLAND_DISPLAY) or a
/// video driver is chosen explicitly (SDL_VIDEODRIVER, e.g. "offscreen" for tests).
bool DisplayAvailable();

/// Exit codes of RunWindowed.
inline constexpr int kExitOk = 0;
/// The window or its OpenGL 3.3 context could not be made (the caller may run headless).
inline constexpr int kExitNoWindow = 3;
/// The screenshot could not be taken or written.
inline constexpr int kExitScreenshotFailed = 4;

/// Runs `world` in a window until it closes (see the file comment). Installs the input, render,
/// user-interface and device systems the world lacks. Returns an exit code above.
int RunWindowed(World& world, const WindowOptions& options);

}  // namespace ridge
