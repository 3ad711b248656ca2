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
#include "game/flow/level_hud.h"

#include <memory>
#include <string>
#include <string_view>

namespace ridge {

class AudioSource;
class BloomEffect;
class Entity;
class HeroAnim;
class HeroMotor;
class HeroSwim;
class SceneOperation;
class Slider;
class Text;
class Toggle;
class World;

class guiskriptZaloha final : public LevelHud {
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
    /// Losing the focus pauses a running level through its pause panel, unless the player
    /// switched the option off (saved "autoPause" 0); regaining it leaves the panel up for the
    /// player to close. A level already paused, dead, at its end or with time stopped stays so.
    void OnApplicationFocus(bool focused) override;

    static void Reflect(TypeInfo<guiskriptZaloha>& t);

    // ---- level side: timer, pause, in-level options, death, XP bar, use button, loading ----
    // (the shared part is LevelHud; guiskript_zaloha_level.cpp has the rest)

    /// Entries of the scene table `nazev`: 0 and 14 "mainMenu", 1..13 the campaign scenes.
    static constexpr int kSceneTableSize = 15;

    /// Scene names by level number: "mainMenu", "1_Home" ... "13_Docks", "mainMenu".
    List<std::string> nazev = MakeSceneTable();

    // Operations bound to HUD buttons.
    /// Draw / holster sword or bow, throw a star, kick, punch: forwarded to HeroAnim's
    /// registered methods of the same name (refused while drawing the bow or rolling).
    void vytahnoutMec();
    void vytahnoutLuk();
    void hoditShuriken();
    void kick();
    void punch();
    /// Loads the next level behind the loading bar (once per scene).
    void NextLevel();

    /// The XP-bar update: level-up signal, then the bar's fill for the current hero level.
    void UpdateXpBar();

    /// Scene name for a level number: nazev[level], or "mainMenu" outside 0..14.
    std::string SceneForLevel(int level) const;
    /// The next level's load under way (null before NextLevel).
    const std::shared_ptr<SceneOperation>& nextLevelLoad() const { return heldLoad(); }

    /// The scene table as built at construction.
    static List<std::string> MakeSceneTable();
    static void ReflectLevel(TypeInfo<guiskriptZaloha>& t);

protected:
    /// Pausing releases the pad and sets the hero's pause flag; resuming clears it.
    void OnPauseToggled(bool paused) override;
    /// The hero plays its lever-pull action.
    void OnLeverPulled() override;
    /// The hero's pause flag (its upkeep must not restore the time scale) and dead state.
    void OnDeath() override;

private:
    /// Level start: references, music and sound, options, hints, bloom, XP bar.
    void LevelStart();
    /// The level controller's frame work between the pad's two steps: Escape, the star
    /// button, the timer, the next level's loading bar.
    void LevelFrame();
    bool nextLevelAsked_ = false;

private:
    /// Step 1: the touch-controls direction buttons feed the main pad.
    void PadButtonStep();
    /// Step 2: the axes are rebuilt from the held flags.
    void RebuildAxes();
    /// Counts one more held direction button when `held` goes from false to true, one fewer
    /// when it goes back; the count never drops below 0.
    void Hold(bool& held, bool down);
};

/// The XP-bar update of the modular-hero level controller on the object tagged "gui" (after an
/// enemy's death). Returns false, doing nothing, when the level has no such controller (an
/// integrated-hero or naval level).
bool UpdateModularXpBar(World& world);

}  // namespace ridge
