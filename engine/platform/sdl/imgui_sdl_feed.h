#pragma once
// Feeds Dear ImGui's input from SDL events (mouse, wheel, keys, text, focus) and its display
// size and clock each frame. Private to the platform layer.

#include <SDL.h>

namespace ridge {

class ImGuiSdlFeed {
public:
    /// Sets up the key map of the current ImGui context.
    void Init();
    /// Takes one SDL event.
    void Event(const SDL_Event& e);
    /// Before ImGui::NewFrame: display size (points) and scale, frame time, mouse state.
    void NewFrame(SDL_Window* window, float dt);
    /// True when ImGui wants the mouse (the pointer is over an inspector window) or the
    /// keyboard (a text field has focus); such events are not handed to the game.
    bool WantsMouse() const;
    bool WantsKeyboard() const;

private:
    bool pressed_[3] = {false, false, false};  // clicks shorter than a frame still count
};

}  // namespace ridge
