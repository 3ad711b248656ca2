#pragma once
/// `LevelHud`: what the two hero level controllers (`guiskriptZaloha` for the modular hero,
/// `guiskript` for the integrated one) do the same way, each on its level's HUD object tagged
/// "gui": the HUD panels they show and hide, the level timer, pause and the in-level options,
/// the control hints, the death panel, the XP bar's fill and level-up signal, the use button for
/// levers and signs, leaving the level, and loading a scene behind the loading bar.
///
/// It is not a component of its own: each controller derives from it, reflects its fields and
/// methods with `t.base<LevelHud>()` and fills in the few hooks where the heroes differ.

#include "engine/core/component.h"
#include "engine/core/errors.h"
#include "engine/core/ref.h"
#include "engine/reflect/type_registry.h"
#include "game/flow/progress.h"

#include <memory>
#include <string>
#include <string_view>

namespace ridge {

class BloomEffect;
class Entity;
class SceneOperation;
class Slider;
class Text;
class Toggle;

class LevelHud : public Behaviour {
public:
    /// Scene loaded by `toMainMenu` (and for a level number without a scene).
    static constexpr std::string_view kMainMenu = "mainMenu";
    /// Scene in which the control hints never show.
    static constexpr std::string_view kCombatTutorial = "0_Combat tutorial";
    /// Scene `kampan` starts loading (the integrated hero's campaign).
    static constexpr std::string_view kCampaignScene = "1_Hradek";
    /// Real seconds a loaded scene waits at 0.89 behind the loading bar before it activates.
    static constexpr double kActivationHold = 3.0;
    /// Load progress from which the activation hold counts.
    static constexpr double kHoldFrom = 0.89;
    /// Seconds the control-hint panel stays up at a level start.
    static constexpr double kHintSeconds = 3.0;
    /// Entries of `dalsiToasty2` with a fixed meaning.
    static constexpr int kPausePanel = 0;
    static constexpr int kPanel1 = 1;  ///< the result panel (integrated: hidden by the map)
    static constexpr int kDeathPanel = 2;
    static constexpr int kHintPanel = 4;
    /// Entry of `tlacitka` shown only during pause (the resume button).
    static constexpr int kResumeButton = 3;

    // ---- HUD references set in the scene
    /// On-screen buttons: 0, 1, 2, 4, 5 hidden during pause, 3 shown only during pause.
    List<Ref<Entity>> tlacitka;
    /// In-level prompt panels; 0..5 are hidden when the hero dies.
    List<Ref<Entity>> dalsiToasty;
    /// Panels: 0 pause, 1 result, 2 death, 4 control hints; 1 and up hidden when pausing.
    List<Ref<Entity>> dalsiToasty2;
    /// The two pages of the in-level options window.
    List<Ref<Entity>> Options;
    /// The attack button.
    Ref<Entity> attack;
    /// The level timer read-out ("m:ss").
    Ref<Text> casLabel2;
    /// Loading progress bar (0..1), shown while the next scene loads.
    Ref<Slider> loadingUI;
    /// Camera sensitivity sliders and the view-distance slider (metres).
    Ref<Slider> VerticalFreeLook;
    Ref<Slider> HorizontalFreeLook;
    Ref<Slider> sightOfview;
    /// Bloom option.
    Ref<Toggle> CheckboxBloom;
    /// Experience within the current hero level (0..1); its object's ClipPlayer is the
    /// level-up animation.
    Ref<Slider> xpBar;
    /// The use button for levers and signs (shown by the hero near one).
    Ref<Entity> TlacitkoNaSwitch;
    /// The sign panel; its child Text shows the sign's text.
    Ref<Entity> textVgui;

    // ---- state
    /// Game time (s) of the last timer tick.
    float cas = 0;
    /// Elapsed level time in whole seconds (read by the hero at the level end).
    float cass = 0;
    /// The timer split: seconds 0..59 and whole minutes.
    int sekundy = 0;
    int minuty = 0;
    /// Pause toggle state; the pause panel is up.
    bool gamepaused = false;
    bool pauza = false;
    /// The attack button was shown when the game was paused.
    bool aktivni = false;
    /// Copy of the saved "levelUP" parity.
    int levelUP = 0;
    /// The bloom option's state as last applied (follows the toggle's value).
    bool on = false;
    /// The lever or sign the hero stands at (set by the hero).
    Ref<Entity> ObjPaky;
    /// The aiming cross (object tagged "CrosHair"), the main camera's bloom, the object "Music".
    Ref<Entity> CrosHair;
    Ref<BloomEffect> Bloom;
    Ref<Entity> Music;

    // ---- operations bound to HUD buttons, sliders and toggles
    /// The use button: pulls the lever `ObjPaky` or opens the sign panel with its text.
    void TahnoutPakou();
    /// Toggles pause.
    void pauseGame();
    /// Switches the options window between its two pages.
    void OptionsMethod();
    /// Saves a sensitivity slider: `volba` 1 the horizontal one, anything else the vertical.
    void Citlivost(int volba);
    /// Saves the view-distance slider to "dohled" and applies it to the main camera.
    void dohledKamery();
    /// Applies the bloom toggle's value to the effect and saves it to "Bloom".
    void BloomOnOff();
    /// Loads "mainMenu"; reloads this scene; starts loading "1_Hradek" in the background.
    void toMainMenu();
    void Restart();
    void kampan();
    /// Hides the control-hint panel and counts one more display in "napoveda".
    void napovedaOFF();
    /// Death: the aiming cross off, time stopped, the death panel up, prompt panels 0..5 down.
    void dead();
    /// The level-up signal: saves `n` to "levelUP", plays the bar's animation and the sound.
    void LevelUp(int n);

    /// The scene loading behind the bar (null before one started).
    const std::shared_ptr<SceneOperation>& heldLoad() const { return load_; }

    static void Reflect(TypeInfo<LevelHud>& t);

protected:
    // ---- hooks where the heroes differ (each does nothing here)
    /// Right after the pause toggle flipped, before the panels change.
    virtual void OnPauseToggled(bool /*paused*/) {}
    /// After a lever was pulled by the use button.
    virtual void OnLeverPulled() {}
    /// At death, after the aiming cross went off and before time stops.
    virtual void OnDeath() {}

    // ---- shared steps for the controllers' own lifecycle
    /// Level start, common part: the aiming cross, music and sound volumes, the option sliders
    /// and the camera's view distance, the control hints (shown at the first three starts after
    /// the main menu, never in the combat tutorial, `napovedaOFF` after 3 s), the bloom toggle
    /// and effect from the saved option, and the saved "levelUP".
    void ApplySavedOptions();
    /// True when the back key went down and pause may toggle: the user interface did not use
    /// it this frame, and none of the death panel, panel 1 and the hint panel is up.
    bool BackTogglesPause() const;
    /// The level timer: one tick per second of game time, shown as "m:ss".
    void Timer();
    /// The XP bar's update for `bar`: the level-up signal, then the fill (experience within the
    /// hero level, two decimals; empty past the bar's last level).
    void UpdateXpFill(flow::XpBar bar);

    /// Starts loading `scene` with its activation held, the loading bar shown at 0. False (the
    /// scene manager logged why, or a load is under way already) when it did not start.
    bool StartHeldLoad(const std::string& scene);
    /// Once a frame: the bar shows the load's progress (two decimals); 3 real seconds after it
    /// reached 0.89 the time scale goes back to 1 and the scene may activate. The hold counts
    /// real time, so a stopped clock (pause, death, the map) cannot keep the level waiting.
    void HeldLoadStep();

    /// Shows or hides entry `i` of a panel list; a missing entry is a warning naming the list.
    void ShowEntry(const List<Ref<Entity>>& list, std::string_view field, int i,
                   bool shown) const;
    /// True when entry `i` of a list exists and is switched on itself.
    static bool EntryShown(const List<Ref<Entity>>& list, int i);
    /// The registered name of the controller, for messages.
    std::string_view ControllerName() const;

private:
    std::shared_ptr<SceneOperation> load_;
    double readyAt_ = -1;  // real time at which the load first reached kHoldFrom
};

/// Calls the registered zero-argument method `method` of `target`; false when it has none.
bool CallRegistered(Component& target, std::string_view method);

}  // namespace ridge
