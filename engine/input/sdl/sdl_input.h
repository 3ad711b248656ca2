#pragma once
/// The SDL2 side of input: translates SDL events into the game's InputEvents and feeds them to
/// an InputSystem. The window layer creates one `SdlInputBridge` and hands it every SDL event:
///
///     SdlInputBridge bridge(InstallInput(world));
///     bridge.OpenConnectedGamepads();        // after SDL_Init(... | SDL_INIT_GAMECONTROLLER)
///     while (SDL_PollEvent(&e)) { bridge.Forward(e); ... }
///
/// Gamepads go through SDL's game-controller layer (its built-in mapping database, plus the
/// SDL_GAMECONTROLLERCONFIG environment variable and AddMappingsFile), so every known pad
/// reports the same button and axis names. Keys are translated from SDL key codes; mouse events
/// that SDL synthesises from touches are dropped (the touches themselves are forwarded).
/// This header names no SDL type beyond a declaration, so it can be included anywhere in the
/// platform layer.

#include "engine/input/input_event.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

union SDL_Event;

namespace ridge {

class InputSystem;

/// Our key for an SDL key code (SDL_Keycode), or Key::None when the game has no such key.
Key KeyFromSdlKeycode(std::int32_t sdlKeycode);

/// Translates one SDL event. `pixelsPerPoint` scales window coordinates to drawable pixels;
/// `drawable` is the drawable size in pixels (for normalised touch positions). Gamepad
/// connection events are not handled here (they need SDL to open the device): see the bridge.
std::vector<InputEvent> TranslateSdlEvent(const SDL_Event& event, Vec2 drawable,
                                          float pixelsPerPoint = 1);

/// Forwards SDL events to an InputSystem and owns the opened game controllers.
class SdlInputBridge {
public:
    explicit SdlInputBridge(InputSystem& input);
    ~SdlInputBridge();
    SdlInputBridge(const SdlInputBridge&) = delete;
    SdlInputBridge& operator=(const SdlInputBridge&) = delete;

    /// Opens every game controller connected before the bridge existed.
    void OpenConnectedGamepads();
    /// Adds controller mappings from a file in SDL's mapping format; false with `error`.
    bool AddMappingsFile(const std::filesystem::path& file, std::string* error);
    /// Tells the bridge the window's size in points and its drawable size in pixels (at start-up;
    /// later resizes are picked up from window events). Also tells the input system.
    void SetWindowSize(int widthPoints, int heightPoints, int drawableWidth, int drawableHeight);
    /// Translates and pushes one event; true when it was an input event.
    bool Forward(const SDL_Event& event);

private:
    void Open(int deviceIndex);
    void Close(int instanceId);

    InputSystem& input_;
    std::map<int, void*> pads_;  // instance id -> SDL_GameController*
    Vec2 drawable_{1280, 720};
    float pixelsPerPoint_ = 1;
};

}  // namespace ridge
