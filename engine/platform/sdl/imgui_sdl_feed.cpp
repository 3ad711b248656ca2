/*
 * Feeds SDL input and window state into ImGui's IO structure. Init sets the key table once an
 * ImGui context exists, Event takes each SDL event as it comes, and NewFrame fills in sizes, time
 * and mouse state before ImGui starts its frame. Mouse presses seen by Event are kept in pressed_
 * until the next NewFrame uses them up.
 */
#include "engine/platform/sdl/imgui_sdl_feed.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>

namespace ridge {

void ImGuiSdlFeed::Init() {
    ImGuiIO& io = ImGui::GetIO();
    io.BackendPlatformName = "ridge SDL2";
    // KeysDown is indexed by SDL scancodes.
    io.KeyMap[ImGuiKey_Tab] = SDL_SCANCODE_TAB;
    io.KeyMap[ImGuiKey_LeftArrow] = SDL_SCANCODE_LEFT;
    io.KeyMap[ImGuiKey_RightArrow] = SDL_SCANCODE_RIGHT;
    io.KeyMap[ImGuiKey_UpArrow] = SDL_SCANCODE_UP;
    io.KeyMap[ImGuiKey_DownArrow] = SDL_SCANCODE_DOWN;
    io.KeyMap[ImGuiKey_PageUp] = SDL_SCANCODE_PAGEUP;
    io.KeyMap[ImGuiKey_PageDown] = SDL_SCANCODE_PAGEDOWN;
    io.KeyMap[ImGuiKey_Home] = SDL_SCANCODE_HOME;
    io.KeyMap[ImGuiKey_End] = SDL_SCANCODE_END;
    io.KeyMap[ImGuiKey_Insert] = SDL_SCANCODE_INSERT;
    io.KeyMap[ImGuiKey_Delete] = SDL_SCANCODE_DELETE;
    io.KeyMap[ImGuiKey_Backspace] = SDL_SCANCODE_BACKSPACE;
    io.KeyMap[ImGuiKey_Space] = SDL_SCANCODE_SPACE;
    // The main Enter key and the keypad's are separate scancodes and separate ImGui keys, so both
    // need an entry.
    io.KeyMap[ImGuiKey_Enter] = SDL_SCANCODE_RETURN;
    io.KeyMap[ImGuiKey_Escape] = SDL_SCANCODE_ESCAPE;
    io.KeyMap[ImGuiKey_KeyPadEnter] = SDL_SCANCODE_KP_ENTER;
    io.KeyMap[ImGuiKey_A] = SDL_SCANCODE_A;
    io.KeyMap[ImGuiKey_C] = SDL_SCANCODE_C;
    io.KeyMap[ImGuiKey_V] = SDL_SCANCODE_V;
    io.KeyMap[ImGuiKey_X] = SDL_SCANCODE_X;
    io.KeyMap[ImGuiKey_Y] = SDL_SCANCODE_Y;
    io.KeyMap[ImGuiKey_Z] = SDL_SCANCODE_Z;
}

void ImGuiSdlFeed::Event(const SDL_Event& e) {
    ImGuiIO& io = ImGui::GetIO();
    switch (e.type) {
        case SDL_MOUSEWHEEL:
            // Added up rather than assigned, since several wheel events can arrive within one
            // frame.
            io.MouseWheelH += static_cast<float>(e.wheel.x);
            io.MouseWheel += static_cast<float>(e.wheel.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
            // Other buttons, such as the side buttons numbered 4 and 5, have no slot in pressed_
            // and are ignored.
            if (e.button.button >= 1 && e.button.button <= 3) {
                // SDL numbers left 1, middle 2, right 3; ImGui left 0, right 1, middle 2.
                const int b = e.button.button == 1 ? 0 : e.button.button == 3 ? 1 : 2;
                // Remembers the press so that a click pressed and released between two frames is
                // still seen; the state polled in NewFrame would already read as up.
                pressed_[b] = true;
            }
            break;
        case SDL_TEXTINPUT:
            io.AddInputCharactersUTF8(e.text.text);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const int sc = e.key.keysym.scancode;
            // The scancode is used as an array index, so it is checked against the array's size
            // first.
            if (sc >= 0 && sc < static_cast<int>(IM_ARRAYSIZE(io.KeysDown)))
                io.KeysDown[sc] = e.type == SDL_KEYDOWN;
            // Modifiers come from SDL's current state, where each mask covers the left and right
            // key, so releasing one Shift while the other is held keeps KeyShift set.
            const SDL_Keymod mod = SDL_GetModState();
            io.KeyShift = (mod & KMOD_SHIFT) != 0;
            io.KeyCtrl = (mod & KMOD_CTRL) != 0;
            io.KeyAlt = (mod & KMOD_ALT) != 0;
            io.KeySuper = (mod & KMOD_GUI) != 0;
            break;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) io.AddFocusEvent(true);
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) io.AddFocusEvent(false);
            break;
        default:
            break;
    }
}

void ImGuiSdlFeed::NewFrame(SDL_Window* window, float dt) {
    ImGuiIO& io = ImGui::GetIO();
    // ImGui works in drawable pixels, as the user interface does: on high-density screens the
    // mouse is scaled up instead of the drawing.
    int w = 0, h = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_GL_GetDrawableSize(window, &dw, &dh);
    io.DisplaySize =
        ImVec2(static_cast<float>(std::max(dw, 1)), static_cast<float>(std::max(dh, 1)));
    // DisplaySize is already in drawable pixels, so no further scaling is wanted.
    io.DisplayFramebufferScale = ImVec2(1, 1);
    // Drawable pixels per window unit: a 1280-wide window with a 2560-wide drawable gives 2, and a
    // mouse x of 300 becomes 600. The lower limits of 1 avoid dividing by a zero width.
    const float ppp = static_cast<float>(std::max(dw, 1)) / static_cast<float>(std::max(w, 1));
    // ImGui needs a positive time step, so a zero or negative one is replaced by a sixtieth of a
    // second.
    io.DeltaTime = dt > 0 ? dt : 1.0f / 60.0f;

    int mx = 0, my = 0;
    const Uint32 buttons = SDL_GetMouseState(&mx, &my);
    const bool focused = (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) != 0;
    // ImGui takes -FLT_MAX as "no mouse", so nothing is hovered while the window lacks input
    // focus.
    io.MousePos = focused ? ImVec2(static_cast<float>(mx) * ppp, static_cast<float>(my) * ppp)
                          : ImVec2(-FLT_MAX, -FLT_MAX);
    // A button counts as down if it is held now or was pressed since the last frame.
    io.MouseDown[0] = pressed_[0] || (buttons & SDL_BUTTON(SDL_BUTTON_LEFT)) != 0;
    io.MouseDown[1] = pressed_[1] || (buttons & SDL_BUTTON(SDL_BUTTON_RIGHT)) != 0;
    io.MouseDown[2] = pressed_[2] || (buttons & SDL_BUTTON(SDL_BUTTON_MIDDLE)) != 0;
    // Cleared once used, so a quick click is down for one frame and up in the next, while a held
    // button stays down through the polled state.
    pressed_[0] = pressed_[1] = pressed_[2] = false;
}

// ImGui works these flags out when it starts a frame, so between frames they describe the latest
// one started.
bool ImGuiSdlFeed::WantsMouse() const { return ImGui::GetIO().WantCaptureMouse; }
bool ImGuiSdlFeed::WantsKeyboard() const { return ImGui::GetIO().WantCaptureKeyboard; }

}  // namespace ridge
