/*
 * Turns the touch pad's buttons into movement axes and into flags on the hero's components. Each
 * frame, button changes call the direction methods, the level's own work runs, and the axes are
 * then rebuilt from the held flags, which are the lasting record of what is down. The main pad's
 * methods write straight into components that OnStart looks up, so it must run first. InputGetAxis
 * and InputGetAxis2 offer the device's axis and one pad's axis to PreferDeviceAxis, which settles
 * the value.
 */
#include "game/flow/guiskript_zaloha.h"

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/touch_controls.h"
#include "game/hero_modular/hero_anim.h"
#include "game/hero_modular/hero_motor.h"
#include "game/hero_modular/hero_swim.h"

#include <algorithm>

namespace ridge {

namespace {

float PadAxis(std::string_view name, float horizontal, float vertical) {
    if (name == "Horizontal") return horizontal;
    if (name == "Vertical") return vertical;
    // Any other axis name reads as 0, as if the pad were idle.
    return 0.0f;
}

}  // namespace

void guiskriptZaloha::Reflect(TypeInfo<guiskriptZaloha>& t) {
    t.field("sprity", &guiskriptZaloha::sprity)
        .field("forwardB", &guiskriptZaloha::forwardB)
        .field("backwardB", &guiskriptZaloha::backwardB)
        .field("leftB", &guiskriptZaloha::leftB)
        .field("rightB", &guiskriptZaloha::rightB)
        .field("axisH", &guiskriptZaloha::axisH)
        .field("axisV", &guiskriptZaloha::axisV)
        .field("forwardB2", &guiskriptZaloha::forwardB2)
        .field("backwardB2", &guiskriptZaloha::backwardB2)
        .field("leftB2", &guiskriptZaloha::leftB2)
        .field("rightB2", &guiskriptZaloha::rightB2)
        .field("axisH2", &guiskriptZaloha::axisH2)
        .field("axisV2", &guiskriptZaloha::axisV2)
        .field("climbE", &guiskriptZaloha::climbE)
        .method("CinematicCameraEvent", &guiskriptZaloha::CinematicCameraEvent)
        .method("Stop", &guiskriptZaloha::Stop)
        .method("forward", &guiskriptZaloha::forward)
        .method("forward2", &guiskriptZaloha::forward2)
        .method("backward", &guiskriptZaloha::backward)
        .method("backward2", &guiskriptZaloha::backward2)
        .method("left", &guiskriptZaloha::left)
        .method("left2", &guiskriptZaloha::left2)
        .method("right", &guiskriptZaloha::right)
        .method("right2", &guiskriptZaloha::right2)
        .method("RRforward", &guiskriptZaloha::RRforward)
        .method("RRforward2", &guiskriptZaloha::RRforward2)
        .method("RRbackward", &guiskriptZaloha::RRbackward)
        .method("RRbackward2", &guiskriptZaloha::RRbackward2)
        .method("RRleft", &guiskriptZaloha::RRleft)
        .method("RRleft2", &guiskriptZaloha::RRleft2)
        .method("RRright", &guiskriptZaloha::RRright)
        .method("RRright2", &guiskriptZaloha::RRright2)
        .method("pull", &guiskriptZaloha::pull)
        .method("pull2", &guiskriptZaloha::pull2)
        .method("skokZacatek", &guiskriptZaloha::skokZacatek)
        .method("skokKonec", &guiskriptZaloha::skokKonec);
    ReflectLevel(t);
}

void guiskriptZaloha::OnStart() {
    Entity* player = world().FindWithTag("Player");
    if (!player) {
        Log::Error("guiskriptZaloha on '{}': no object tagged \"Player\" (the hero) in the scene",
                   entity().name);
        // The level part starts even without a hero; only the hero references stay unset.
        LevelStart();
        return;
    }
    heroanim = player->Get<HeroAnim>();
    swim = player->Get<HeroSwim>();
    motor = player->Get<HeroMotor>();
    if (!heroanim || !swim || !motor)
        Log::Error("guiskriptZaloha on '{}': the hero '{}' lacks {}{}{}", entity().name,
                   player->name, heroanim ? "" : "HeroAnim ", swim ? "" : "HeroSwim ",
                   motor ? "" : "HeroMotor");
    LevelStart();
}

void guiskriptZaloha::OnUpdate() {
    // Presses are handled first so that LevelFrame already sees this frame's flags. RebuildAxes
    // comes last and overrides the axis values that the direction methods wrote directly.
    PadButtonStep();
    // The rest of the level controller's frame work (pause key, shuriken button, level timer)
    // runs here, between the pad's two steps.
    LevelFrame();
    RebuildAxes();
}

void guiskriptZaloha::PadButtonStep() {
    struct Direction {
        std::string_view button;
        void (guiskriptZaloha::*press)();
        void (guiskriptZaloha::*release)();
        // True once the release has been dealt with; it keeps the release branch from running
        // again in each frame the button is up.
        bool guiskriptZaloha::*handled;
    };
    static constexpr Direction kDirections[] = {
        {kUp, &guiskriptZaloha::forward, &guiskriptZaloha::forward2, &guiskriptZaloha::f},
        {kDown, &guiskriptZaloha::backward, &guiskriptZaloha::backward2, &guiskriptZaloha::b},
        {kLeft, &guiskriptZaloha::left, &guiskriptZaloha::left2, &guiskriptZaloha::l},
        {kRight, &guiskriptZaloha::right, &guiskriptZaloha::right2, &guiskriptZaloha::r},
    };
    // The two tests are independent: a button that reads as pressed but no longer held gets its
    // press and its release in the same pass.
    for (const Direction& d : kDirections) {
        if (TouchControls::Pressed(d.button)) {
            (this->*d.press)();
            this->*d.handled = false;
        }
        if (!TouchControls::Held(d.button) && !(this->*d.handled)) {
            // Stop releases every direction on both pads, so the single release after it finds its
            // flag already clear and does not lower the hero's count twice.
            Stop();
            (this->*d.release)();
            this->*d.handled = true;
        }
    }
}

void guiskriptZaloha::RebuildAxes() {
    // With opposite buttons held, right wins over left and forward over backward. Left and forward
    // together give axisH = -1 and axisV = 1, with no scaling of the diagonal.
    axisH = rightB ? 1.0f : (leftB ? -1.0f : 0.0f);
    axisV = forwardB ? 1.0f : (backwardB ? -1.0f : 0.0f);
    // The second pad's axes are rebuilt only while the main pad is idle; otherwise they keep their
    // present values.
    if (axisH == 0.0f && axisV == 0.0f) {
        axisH2 = rightB2 ? 1.0f : (leftB2 ? -1.0f : 0.0f);
        axisV2 = forwardB2 ? 1.0f : (backwardB2 ? -1.0f : 0.0f);
    }
}

float guiskriptZaloha::InputGetAxis(std::string_view name) const {
    return PreferDeviceAxis(Input::Axis(name), PadAxis(name, axisH, axisV));
}

float guiskriptZaloha::InputGetAxis2(std::string_view name) const {
    return PreferDeviceAxis(Input::Axis(name), PadAxis(name, axisH2, axisV2));
}

// The name is ignored: whatever key is asked for, the answer is the flag that pull sets and pull2
// clears.
bool guiskriptZaloha::key(std::string_view /*name*/) const { return climbE; }

void guiskriptZaloha::CinematicCameraEvent() {
    // Only the main pad is released here; the second pad's flags and axes are left alone, unlike
    // in Stop.
    forward2();
    backward2();
    left2();
    right2();
}

void guiskriptZaloha::Stop() {
    // The order does not matter, because each call clears its own flag and Hold ignores flags
    // already clear. The pull and jump flags are not touched.
    RRbackward2();
    backward2();
    RRforward2();
    forward2();
    left2();
    RRleft2();
    right2();
    RRright2();
}

void guiskriptZaloha::Hold(bool& held, bool down) {
    // Repeated presses or releases must not count twice, so only a real change goes on to the
    // hero's counter.
    if (held == down) return;
    held = down;
    // Both pads share this one counter of held directions: forward on the main pad and right on
    // the second make 2, and releasing both brings it back to 0. The floor at 0 covers a count
    // that was lowered elsewhere.
    int& count = heroanim->counterr;
    count = std::max(0, count + (down ? 1 : -1));
}

// ---- main pad: each press also reaches the double-tap evade and the swimming input

void guiskriptZaloha::forward() {
    // The tap is reported before Hold and regardless of it, so it goes out even when the direction
    // is already held.
    motor->DoubleTapMobile("dopredu");
    Hold(forwardB, true);
    swim->plavat = true;
    swim->dopredu = 1.0f;
    // Gives the axis its value at once, for anything that reads it before RebuildAxes derives it
    // from the flags.
    axisV = 1.0f;
}

void guiskriptZaloha::forward2() {
    Hold(forwardB, false);
    swim->dopredu = 0.0f;
    swim->plavat = false;
    axisV = 0.0f;
}

void guiskriptZaloha::backward() {
    motor->DoubleTapMobile("dozadu");
    Hold(backwardB, true);
    swim->plavat = true;
    // Forward and backward share this swim value with opposite signs, so the later call decides
    // it, whereas RebuildAxes lets forward win.
    swim->dopredu = -1.0f;
    axisV = -1.0f;
}

void guiskriptZaloha::backward2() {
    Hold(backwardB, false);
    swim->plavat = false;
    swim->dopredu = 0.0f;
    axisV = 0.0f;
}

void guiskriptZaloha::left() {
    motor->DoubleTapMobile("doleva");
    Hold(leftB, true);
    // The sideways swim value follows axisH: -1 for left, 1 for right, and 0 after either release.
    swim->dostran = -1.0f;
    swim->plavat = true;
    axisH = -1.0f;
}

void guiskriptZaloha::left2() {
    Hold(leftB, false);
    swim->dostran = 0.0f;
    swim->plavat = false;
    axisH = 0.0f;
}

void guiskriptZaloha::right() {
    motor->DoubleTapMobile("doprava");
    Hold(rightB, true);
    swim->dostran = 1.0f;
    swim->plavat = true;
    axisH = 1.0f;
}

void guiskriptZaloha::right2() {
    Hold(rightB, false);
    swim->dostran = 0.0f;
    swim->plavat = false;
    axisH = 0.0f;
}

// ---- second pad

void guiskriptZaloha::RRforward() {
    // The second pad reports no double tap and does not touch the swim values, but its held
    // directions still enter the shared counter.
    Hold(forwardB2, true);
    axisV2 = 1.0f;
}

void guiskriptZaloha::RRforward2() {
    Hold(forwardB2, false);
    axisV2 = 0.0f;
}

void guiskriptZaloha::RRbackward() {
    Hold(backwardB2, true);
    axisV2 = -1.0f;
}

void guiskriptZaloha::RRbackward2() {
    // Without a held flag, Hold returns before it reaches the hero, so Stop can call this at any
    // time.
    Hold(backwardB2, false);
    axisV2 = 0.0f;
}

void guiskriptZaloha::RRleft() {
    Hold(leftB2, true);
    axisH2 = -1.0f;
}

void guiskriptZaloha::RRleft2() {
    Hold(leftB2, false);
    axisH2 = 0.0f;
}

void guiskriptZaloha::RRright() {
    // Right sets a flag of its own rather than clearing left, so left takes effect again if right
    // is released first.
    Hold(rightB2, true);
    axisH2 = 1.0f;
}

void guiskriptZaloha::RRright2() {
    Hold(rightB2, false);
    axisH2 = 0.0f;
}

// ---- pull and jump

void guiskriptZaloha::pull() { climbE = true; }
void guiskriptZaloha::pull2() { climbE = false; }
// The jump flag stays set on the motor until skokKonec clears it.
void guiskriptZaloha::skokZacatek() { motor->skok = true; }
void guiskriptZaloha::skokKonec() { motor->skok = false; }

}  // namespace ridge
