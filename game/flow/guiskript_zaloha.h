#pragma once
/// `guiskriptZaloha`: the level controller of the modular-hero campaign, on the level's HUD
/// object (tagged "gui"). This is its input side: the on-screen direction pads, the pull (grab)
/// and jump buttons, and the movement axes the hero's components read instead of the device's
/// own. Every press of the main pad is also reported to the hero's double-tap evade and to its
/// swimming; `counterr` on HeroAnim counts the direction buttons held (attacks are refused while
/// it is above 0).
///
/// The press/release operations (forward / forward2, RRleft / RRleft2, pull / pull2,
/// skokZacatek / skokKonec, ...) are bound to HUD buttons in the scene; the touch-controls
/// direction buttons "Up", "Down", "Left" and "Right" feed the main pad every frame.
///
/// Per frame: first the touch-button step (before the rest of the controller's frame work),
/// last the axes are rebuilt from the held flags. Because `f`, `b`, `l` and `r` start false,
/// the first frame of a level runs the release of all four directions once.

#include "engine/core/component.h"
#include "engine/core/errors.h"
#include "engine/core/ref.h"
#include "engine/reflect/type_registry.h"

#include <string>
#include <string_view>

namespace ridge {

class HeroAnim;
class HeroMotor;
class HeroSwim;

class guiskriptZaloha final : public Behaviour {
public:
    /// Touch-controls buttons that feed the main pad.
    static constexpr std::string_view kUp = "Up";
    static constexpr std::string_view kDown = "Down";
    static constexpr std::string_view kLeft = "Left";
    static constexpr std::string_view kRight = "Right";

    // ---- main pad
    /// The four buttons of the main pad are held.
    bool forwardB = false;
    bool backwardB = false;
    bool leftB = false;
    bool rightB = false;
    /// Main-pad axes, each −1, 0 or +1.
    float axisH = 0.0f;
    float axisV = 0.0f;

    // ---- second pad
    bool forwardB2 = false;
    bool backwardB2 = false;
    bool leftB2 = false;
    bool rightB2 = false;
    float axisH2 = 0.0f;
    float axisV2 = 0.0f;

    /// The pull (grab) button is held.
    bool climbE = false;
    /// Per direction: the release of the touch-controls button has already been handled.
    bool f = false;
    bool b = false;
    bool l = false;
    bool r = false;
    /// Sprint-button icons (sprite names): [0] sprint off, [1] sprint on.
    List<std::string> sprity;

    // ---- references (fetched at start from the object tagged "Player")
    Ref<HeroAnim> heroanim;
    Ref<HeroSwim> swim;
    Ref<HeroMotor> motor;

    // ---- read by the hero's components
    /// The device axis `name` when its magnitude exceeds 0.005; otherwise axisH for
    /// "Horizontal", axisV for "Vertical" and 0 for any other name.
    float InputGetAxis(std::string_view name) const;
    /// The same rule with the second pad's axes.
    float InputGetAxis2(std::string_view name) const;
    /// The pull button is held (whatever the name; "E" is the one passed).
    bool key(std::string_view name) const;
    /// Releases the main pad: forward, backward, left, right, in that order (level end).
    void CinematicCameraEvent();
    /// Releases all eight direction buttons: RRbackward2, backward2, RRforward2, forward2,
    /// left2, RRleft2, right2, RRright2.
    void Stop();

    // ---- bound to HUD buttons: press / release
    void forward();
    void forward2();
    void backward();
    void backward2();
    void left();
    void left2();
    void right();
    void right2();
    void RRforward();
    void RRforward2();
    void RRbackward();
    void RRbackward2();
    void RRleft();
    void RRleft2();
    void RRright();
    void RRright2();
    void pull();
    void pull2();
    /// The jump button: the hero's HeroMotor.skok while held.
    void skokZacatek();
    void skokKonec();

    void OnStart() override;
    void OnUpdate() override;

    static void Reflect(TypeInfo<guiskriptZaloha>& t);

private:
    /// Step 1: the touch-controls direction buttons feed the main pad.
    void PadButtonStep();
    /// Step 2: the axes are rebuilt from the held flags.
    void RebuildAxes();
    /// Counts one more held direction button when `held` goes from false to true, one fewer
    /// when it goes back; the count never drops below 0.
    void Hold(bool& held, bool on);
};

}  // namespace ridge
