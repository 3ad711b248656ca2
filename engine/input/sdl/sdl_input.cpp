/*
 * Turns SDL events into the engine's InputEvents and pushes them to an InputSystem, keeping
 * gamepads open on the way. Forward takes each SDL event: gamepads coming and going and window
 * size changes are handled by the bridge itself, and the rest goes through TranslateSdlEvent,
 * which keeps no state. SetWindowSize stores the drawable size and the pixels-per-point scale that
 * this translation needs to bring positions to pixels. Open and Close maintain pads_, keyed by
 * SDL's instance id, which button and axis events carry too.
 */
#include "engine/input/sdl/sdl_input.h"

#include "engine/core/log.h"
#include "engine/input/input_system.h"

#include <SDL.h>

#include <algorithm>

namespace ridge {
namespace {

// An empty result makes TranslateSdlEvent drop the event, so mouse buttons beyond these five have
// no effect.
std::optional<MouseButton> MouseButtonFromSdl(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return MouseButton::Left;
        case SDL_BUTTON_MIDDLE:
            return MouseButton::Middle;
        case SDL_BUTTON_RIGHT:
            return MouseButton::Right;
        case SDL_BUTTON_X1:
            return MouseButton::X1;
        case SDL_BUTTON_X2:
            return MouseButton::X2;
        default:
            return std::nullopt;
    }
}

// Face buttons map by place: SDL's A is taken as the lower one, B as the right, X as the left and
// Y as the upper. Codes outside this list give no result and the event is dropped.
std::optional<GamepadButton> PadButtonFromSdl(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return GamepadButton::South;
        case SDL_CONTROLLER_BUTTON_B:
            return GamepadButton::East;
        case SDL_CONTROLLER_BUTTON_X:
            return GamepadButton::West;
        case SDL_CONTROLLER_BUTTON_Y:
            return GamepadButton::North;
        case SDL_CONTROLLER_BUTTON_BACK:
            return GamepadButton::Back;
        case SDL_CONTROLLER_BUTTON_GUIDE:
            return GamepadButton::Guide;
        case SDL_CONTROLLER_BUTTON_START:
            return GamepadButton::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            return GamepadButton::LeftStick;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            return GamepadButton::RightStick;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return GamepadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return GamepadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return GamepadButton::DpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return GamepadButton::DpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return GamepadButton::DpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return GamepadButton::DpadRight;
        default:
            return std::nullopt;
    }
}

/// SDL axis value (−32768..32767, sticks +y down) in our terms (sticks +y up, triggers 0..1).
std::optional<std::pair<GamepadAxis, float>> PadAxisFromSdl(Uint8 axis, Sint16 raw) {
    // Dividing by 32767 makes full positive travel exactly 1; the lowest raw value, −32768, would
    // come out just below −1, so the clamp brings it back. 16384 gives about 0.5. No dead zone is
    // applied here.
    const float v = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            return std::pair{GamepadAxis::LeftX, v};
        case SDL_CONTROLLER_AXIS_LEFTY:
            // A stick pushed fully away reads −32768, becomes −1 above and leaves here as 1.
            return std::pair{GamepadAxis::LeftY, -v};
        case SDL_CONTROLLER_AXIS_RIGHTX:
            return std::pair{GamepadAxis::RightX, v};
        case SDL_CONTROLLER_AXIS_RIGHTY:
            return std::pair{GamepadAxis::RightY, -v};
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            // A released trigger reads 0 and a fully pressed one 32767, so no shift is needed; max
            // holds the lower bound should a negative value come in.
            return std::pair{GamepadAxis::LeftTrigger, std::max(0.0f, v)};
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            return std::pair{GamepadAxis::RightTrigger, std::max(0.0f, v)};
        default:
            return std::nullopt;
    }
}

}  // namespace

// Works on SDL keycodes, which follow the player's layout, not on scancodes, which name a physical
// place. Codes without a counterpart give Key::None, for which TranslateSdlEvent reports nothing.
Key KeyFromSdlKeycode(std::int32_t code) {
    // The range tests rely on the codes running in sequence both in SDL and in RIDGE_KEY_LIST:
    // SDLK_d is 3 after SDLK_a, so it becomes Key::A + 3 = Key::D. Moving or inserting a key
    // inside one of these runs would shift the mapping of those after it.
    if (code >= SDLK_a && code <= SDLK_z)
        return static_cast<Key>(static_cast<int>(Key::A) + (code - SDLK_a));
    if (code >= SDLK_0 && code <= SDLK_9)
        return static_cast<Key>(static_cast<int>(Key::Digit0) + (code - SDLK_0));
    if (code >= SDLK_F1 && code <= SDLK_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (code - SDLK_F1));
    // Keypad 0 is left to the switch: SDL places it after 9, whereas Key has Keypad0 before
    // Keypad1, so one offset cannot cover all ten.
    if (code >= SDLK_KP_1 && code <= SDLK_KP_9)
        return static_cast<Key>(static_cast<int>(Key::Keypad1) + (code - SDLK_KP_1));
    switch (code) {
        case SDLK_SPACE:
            return Key::Space;
        // The keypad's Enter has its own code and stays a separate Key, so bindings can tell the
        // two apart.
        case SDLK_RETURN:
            return Key::Enter;
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_AC_BACK:
            return Key::Escape;  // a device's back key counts as Escape
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_INSERT:
            return Key::Insert;
        case SDLK_DELETE:
            return Key::Delete;
        case SDLK_HOME:
            return Key::Home;
        case SDLK_END:
            return Key::End;
        case SDLK_PAGEUP:
            return Key::PageUp;
        case SDLK_PAGEDOWN:
            return Key::PageDown;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_LSHIFT:
            return Key::LeftShift;
        case SDLK_RSHIFT:
            return Key::RightShift;
        case SDLK_LCTRL:
            return Key::LeftCtrl;
        case SDLK_RCTRL:
            return Key::RightCtrl;
        case SDLK_LALT:
            return Key::LeftAlt;
        case SDLK_RALT:
            return Key::RightAlt;
        case SDLK_CAPSLOCK:
            return Key::CapsLock;
        case SDLK_PAUSE:
            return Key::Pause;
        case SDLK_PRINTSCREEN:
            return Key::PrintScreen;
        case SDLK_MINUS:
            return Key::Minus;
        case SDLK_EQUALS:
            return Key::Equals;
        case SDLK_LEFTBRACKET:
            return Key::LeftBracket;
        case SDLK_RIGHTBRACKET:
            return Key::RightBracket;
        case SDLK_SEMICOLON:
            return Key::Semicolon;
        case SDLK_QUOTE:
            return Key::Quote;
        case SDLK_COMMA:
            return Key::Comma;
        case SDLK_PERIOD:
            return Key::Period;
        case SDLK_SLASH:
            return Key::Slash;
        case SDLK_BACKSLASH:
            return Key::Backslash;
        case SDLK_BACKQUOTE:
            return Key::Backquote;
        case SDLK_KP_0:
            return Key::Keypad0;
        case SDLK_KP_ENTER:
            return Key::KeypadEnter;
        case SDLK_KP_PLUS:
            return Key::KeypadPlus;
        case SDLK_KP_MINUS:
            return Key::KeypadMinus;
        case SDLK_KP_MULTIPLY:
            return Key::KeypadMultiply;
        case SDLK_KP_DIVIDE:
            return Key::KeypadDivide;
        case SDLK_KP_PERIOD:
            return Key::KeypadPeriod;
        default:
            return Key::None;
    }
}

// Depends on its arguments alone, so it can be called without a window or a bridge. An empty
// result means that the event is no input or was filtered out.
std::vector<InputEvent> TranslateSdlEvent(const SDL_Event& e, Vec2 drawable, float pixelsPerPoint) {
    std::vector<InputEvent> out;
    // SDL gives mouse positions in window points, which can cover several pixels on high-density
    // displays: with a scale of 2, (100, 50) becomes (200, 100).
    auto points = [&](float x, float y) { return Vec2{x, y} * pixelsPerPoint; };
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.key.repeat) break;  // held keys stay held; repeats are not new presses
            const Key k = KeyFromSdlKeycode(e.key.keysym.sym);
            if (k == Key::None) break;
            out.push_back(e.type == SDL_KEYDOWN ? InputEvent::KeyDown(k) : InputEvent::KeyUp(k));
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // SDL also makes mouse events out of touches, marked with this id. The finger arrives
            // as its own event below, so letting both through would count one touch twice; motion
            // and wheel are filtered the same way.
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            auto b = MouseButtonFromSdl(e.button.button);
            if (!b) break;
            const Vec2 p = points(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            out.push_back(e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::MouseDown(*b, p)
                                                        : InputEvent::MouseUp(*b, p));
            break;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            out.push_back(InputEvent::MouseMove(
                points(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)),
                points(static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel))));
            break;
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            // SDL marks the event as flipped when the system reverses scrolling, and the values
            // then have the opposite sign. A flipped preciseY of 1 is passed on as −1.
            const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            // Wheel takes the vertical amount first. The precise fields keep fractions of a notch,
            // which the integer ones lose.
            out.push_back(InputEvent::Wheel(e.wheel.preciseY * flip, e.wheel.preciseX * flip));
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions come as fractions of the window, so they are multiplied by the
            // drawable size and need no point scale: (0.5, 0.25) on 1280 × 720 is (640, 180).
            const Vec2 p = Vec2{e.tfinger.x, e.tfinger.y} * drawable;
            const auto id = static_cast<std::int64_t>(e.tfinger.fingerId);
            out.push_back(e.type == SDL_FINGERDOWN     ? InputEvent::TouchDown(id, p)
                          : e.type == SDL_FINGERMOTION ? InputEvent::TouchMove(id, p)
                                                       : InputEvent::TouchUp(id, p));
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            auto b = PadButtonFromSdl(e.cbutton.button);
            if (!b) break;
            // Here which is the instance id, the same number Open announced with PadConnected.
            out.push_back(e.type == SDL_CONTROLLERBUTTONDOWN
                              ? InputEvent::PadButtonDown(e.cbutton.which, *b)
                              : InputEvent::PadButtonUp(e.cbutton.which, *b));
            break;
        }
        case SDL_CONTROLLERAXISMOTION:
            if (auto a = PadAxisFromSdl(e.caxis.axis, e.caxis.value))
                out.push_back(InputEvent::PadAxis(e.caxis.which, a->first, a->second));
            break;
        case SDL_WINDOWEVENT:
            // Minimising does not always take the focus first; both mean "in the background"
            // (the application service ignores the second of two).
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                e.window.event == SDL_WINDOWEVENT_MINIMIZED)
                out.push_back(InputEvent::LostFocus());
            // Other window events give nothing here; Forward deals with size changes before it
            // calls this function.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                out.push_back(InputEvent::GainedFocus());
            break;
        default:
            break;
    }
    return out;
}

SdlInputBridge::SdlInputBridge(InputSystem& input) : input_(input) {}

// Closes the pads still open without pushing PadDisconnected events. SDL's controller subsystem
// must still be running, so the bridge has to be destroyed before SDL_Quit.
SdlInputBridge::~SdlInputBridge() {
    for (auto& [id, pad] : pads_)
        SDL_GameControllerClose(static_cast<SDL_GameController*>(pad));
}

// Loops over device indices, which hold only for the current set of devices; Open turns them into
// lasting instance ids. A joystick for which SDL has no controller mapping is skipped.
void SdlInputBridge::OpenConnectedGamepads() {
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_IsGameController(i)) Open(i);
}

// SDL returns the number of mappings added, or −1 on failure, so a readable file that adds none
// still counts as success. SDL_IsGameController depends on the mappings, so pads that need this
// file are found by OpenConnectedGamepads only if it is loaded first.
bool SdlInputBridge::AddMappingsFile(const std::filesystem::path& file, std::string* error) {
    if (SDL_GameControllerAddMappingsFromFile(file.string().c_str()) < 0) {
        if (error)
            *error =
                fmt::format("{}: controller mappings not read: {}", file.string(), SDL_GetError());
        return false;
    }
    return true;
}

void SdlInputBridge::SetWindowSize(int widthPoints, int heightPoints, int drawableWidth,
                                   int drawableHeight) {
    // Without a drawable area there is nothing to scale to; returning keeps the last usable size
    // and scale and pushes no Resized event.
    if (drawableWidth < 1 || drawableHeight < 1) return;
    drawable_ = {static_cast<float>(drawableWidth), static_cast<float>(drawableHeight)};
    // A window 1280 points wide with 2560 pixels gives 2. The width alone sets the scale, which
    // then serves both directions; the test avoids a division by zero.
    pixelsPerPoint_ = widthPoints > 0 ? drawable_.x / static_cast<float>(widthPoints) : 1.0f;
    (void)heightPoints;
    input_.PushEvent(InputEvent::Resized(drawableWidth, drawableHeight));
}

void SdlInputBridge::Open(int deviceIndex) {
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) {
        Log::Warn("input: gamepad {} could not be opened: {}", deviceIndex, SDL_GetError());
        return;
    }
    // The instance id stays the same while the pad is connected, whereas a device index can shift
    // when another pad comes or goes, so this id is the key.
    const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    // OpenConnectedGamepads and a device-added event can both lead here for one pad. Undoing the
    // extra open leaves a single one for Close or the destructor to release.
    if (pads_.contains(id)) {
        SDL_GameControllerClose(pad);  // already open: SDL counts opens
        return;
    }
    pads_[id] = pad;
    // SDL may know no name and return null, which must not reach the formatter as a string.
    Log::Info("input: gamepad connected: {}",
              SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "?");
    input_.PushEvent(InputEvent::PadConnected(id));
}

// An unknown id, such as that of a pad that failed to open, is ignored, so PadDisconnected is
// pushed only for a pad that was announced before.
void SdlInputBridge::Close(int instanceId) {
    auto it = pads_.find(instanceId);
    if (it == pads_.end()) return;
    SDL_GameControllerClose(static_cast<SDL_GameController*>(it->second));
    pads_.erase(it);
    input_.PushEvent(InputEvent::PadDisconnected(instanceId));
}

// Returns true when the event was handled here or gave an InputEvent; a device event counts as
// handled even if its pad could not be opened. Key repeats, for example, return false.
bool SdlInputBridge::Forward(const SDL_Event& e) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // In this event which is a device index, but in the removal event it is the instance
            // id, so Open and Close take different kinds of number.
            Open(e.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            Close(e.cdevice.which);
            return true;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                // These are the new size in points. They serve as the drawable size when the
                // window is not found, which makes the scale 1.
                int dw = e.window.data1, dh = e.window.data2;
                if (SDL_Window* w = SDL_GetWindowFromID(e.window.windowID))
                    SDL_GL_GetDrawableSize(w, &dw, &dh);
                SetWindowSize(e.window.data1, e.window.data2, dw, dh);
                return true;
            }
            break;
        default:
            break;
    }
    // Window events other than size changes leave the switch by break and get here too, which is
    // how focus changes are translated.
    const std::vector<InputEvent> events = TranslateSdlEvent(e, drawable_, pixelsPerPoint_);
    for (const InputEvent& ev : events)
        input_.PushEvent(ev);
    return !events.empty();
}

}  // namespace ridge
