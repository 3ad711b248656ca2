/*
 * Turns key, d-pad and left-stick events into navigation commands queued on the UI system. Button
 * events act at once in Route, while stick values are stored there and judged later in OnInput,
 * which also fires the repeats. Both paths go through Press, which queues the command and
 * remembers one held direction, and through Let, which forgets that direction when the control
 * that set it is released.
 */
#include "engine/platform/ui_nav_routing.h"

#include "engine/core/time.h"
#include "engine/input/input_system.h"
#include "engine/ui/ui_system.h"

#include <cmath>
#include <map>
#include <optional>

namespace ridge {
namespace {

std::optional<NavCommand> CommandOfKey(Key k) {
    switch (k) {
        case Key::Up:
            return NavCommand::Up;
        case Key::Down:
            return NavCommand::Down;
        case Key::Left:
            return NavCommand::Left;
        case Key::Right:
            return NavCommand::Right;
        case Key::Enter:
        case Key::KeypadEnter:
        case Key::Space:
            return NavCommand::Submit;
        case Key::Escape:
            return NavCommand::Cancel;
        default:
            return std::nullopt;
    }
}

std::optional<NavCommand> CommandOfPad(GamepadButton b) {
    switch (b) {
        case GamepadButton::DpadUp:
            return NavCommand::Up;
        case GamepadButton::DpadDown:
            return NavCommand::Down;
        case GamepadButton::DpadLeft:
            return NavCommand::Left;
        case GamepadButton::DpadRight:
            return NavCommand::Right;
        case GamepadButton::South:
            return NavCommand::Submit;
        case GamepadButton::East:
            return NavCommand::Cancel;
        default:
            return std::nullopt;
    }
}

bool IsMove(NavCommand c) { return c != NavCommand::Submit && c != NavCommand::Cancel; }

/// Turns device events into navigation commands and repeats held directions.
class NavRouting final : public WorldSystem {
public:
    explicit NavRouting(UiSystem& ui) : ui_(ui) {}

    void Route(const InputEvent& e) {
        switch (e.type) {
            case InputEventType::KeyDown:
                if (auto c = CommandOfKey(e.key)) Press(*c, {Source::Key, static_cast<int>(e.key)});
                break;
            case InputEventType::KeyUp:
                Let({Source::Key, static_cast<int>(e.key)});
                break;
            case InputEventType::GamepadButtonDown:
                if (auto c = CommandOfPad(e.gamepadButton))
                    Press(*c, {Source::PadButton, PadCode(e.device, e.gamepadButton)});
                break;
            case InputEventType::GamepadButtonUp:
                Let({Source::PadButton, PadCode(e.device, e.gamepadButton)});
                break;
            case InputEventType::GamepadAxisMotion:
                // A NaN passes both threshold tests in OnInput and would count as a push, so the
                // last finite value is kept.
                if (!std::isfinite(e.value)) break;
                if (e.gamepadAxis == GamepadAxis::LeftX) sticks_[e.device].value.x = e.value;
                if (e.gamepadAxis == GamepadAxis::LeftY) sticks_[e.device].value.y = e.value;
                break;
            case InputEventType::GamepadDisconnected:
                // OnInput stops visiting the stick once its entry is gone, so its repeat has to
                // end here.
                Let({Source::Stick, e.device});
                sticks_.erase(e.device);
                break;
            case InputEventType::FocusLost:
                // Nothing is held any more: no direction goes on repeating in the background.
                held_.reset();
                for (auto& [pad, stick] : sticks_)
                    stick = {};
                break;
            default:
                break;
        }
    }

    void OnInput() override {
        for (auto& [pad, stick] : sticks_) {
            const Vec2 v = stick.value;
            const float ax = std::fabs(v.x), ay = std::fabs(v.y);
            // Between the two thresholds the state stays as it was, so jitter near one limit
            // cannot press repeatedly: 0.6 pushes, 0.4 keeps the push, 0.25 releases it, and a
            // return to 0.4 does nothing.
            if (std::max(ax, ay) < kNavStickRelease) {
                if (stick.pushed) Let({Source::Stick, pad});
                stick.pushed.reset();
                continue;
            }
            if (std::max(ax, ay) < kNavStickPush) continue;
            // The larger axis wins and a tie goes to the horizontal; (0.6, -0.8) gives Down, as
            // positive y means up.
            const NavCommand dir = ax >= ay ? (v.x > 0 ? NavCommand::Right : NavCommand::Left)
                                            : (v.y > 0 ? NavCommand::Up : NavCommand::Down);
            if (stick.pushed == dir) continue;
            stick.pushed = dir;
            Press(dir, {Source::Stick, pad});
        }
        // Held directions repeat on real time, so a paused game (time scale 0) scrolls alike.
        if (held_ && Time::unscaledTime() >= held_->next) {
            ui_.QueueNavigation(held_->command);
            // Stepping from the due time keeps the rhythm: due at 10.00, run at 10.02, next at
            // 10.12. After a stall until 10.50 the maximum gives 10.50, so missed repeats are
            // dropped instead of queued in a burst.
            held_->next = std::max(held_->next + kNavRepeatPeriod, Time::unscaledTime());
        }
    }

private:
    enum class Source { Key, PadButton, Stick };
    // Identifies who holds a direction. `code` is a key, a PadCode or a device number, so `source`
    // is needed to tell equal numbers apart.
    struct Control {
        Source source = Source::Key;
        int code = 0;
        bool operator==(const Control&) const = default;
    };
    struct Held {
        Control control;
        NavCommand command = NavCommand::Up;
        double next = 0;  // real time of the next repeat
    };
    struct Stick {
        Vec2 value{0, 0};
        std::optional<NavCommand> pushed;
    };

    // Device 1 with button value 3 gives 259; pads stay distinct while button values are below
    // 256.
    static int PadCode(int device, GamepadButton b) { return device * 256 + static_cast<int>(b); }

    void Press(NavCommand c, Control from) {
        ui_.QueueNavigation(c);
        // The newest direction takes over from an earlier one, whereas Submit or Cancel from
        // another control leaves it repeating.
        if (IsMove(c))
            held_ = Held{from, c, Time::unscaledTime() + kNavRepeatDelay};
        else if (held_ && held_->control == from)
            held_.reset();
    }

    void Let(Control from) {
        // Releasing a direction that was already replaced must not stop its successor: hold Right,
        // press Up, let Right go, and Up repeats on.
        if (held_ && held_->control == from) held_.reset();
    }

    UiSystem& ui_;
    std::optional<Held> held_;
    std::map<int, Stick> sticks_;
};

}  // namespace

void InstallNavigationRouting(World& world) {
    // A second subscription would queue the commands twice.
    if (world.System<NavRouting>()) return;
    InputSystem& input = InstallInput(world);
    UiSystem& ui = InstallUi(world);
    NavRouting& routing = world.AddSystem<NavRouting>(ui);
    input.eventApplied += [&routing](const InputEvent& e) { routing.Route(e); };
}

}  // namespace ridge
