#pragma once
/// `guiskriptLode`: the level controller of a naval level, on the HUD object tagged "gui",
/// where the ships, towers and cannon balls find it.
///
/// At start it puts the ship chosen in the shop into play (the entry of `lode` at the saved
/// "indexLode"), then shows gold, the ship's life and the two objectives. Each kill pays its
/// reward (`zvysitGoldy`: gold, three times as much experience, a pop-up) and counts an
/// objective down (`updateObjective`); 3 s after both reach 0 the level is won: the result is
/// saved (3 stars, the level time, the next level unlocked) and the victory panels show. The
/// ship's life reaching 0 shows the defeat panels and saves nothing.
///
/// A level has one outcome: the first of victory and defeat stands. A ship sunk before the
/// victory sequence runs has lost (balls still in flight cannot win the level for it), and
/// further hits on a sunk ship do not show the defeat again.
///
/// HUD buttons call `pause`, `mainmenu`, `repeat`, `nextLevel`, `otevrimapku`, `back`, `next`,
/// `prev`, `cisloLevelu(int)` (the level number of a map button), `nazevLevelu(string)` (its
/// scene) and `hra`. Escape toggles the pause, and losing the window's focus pauses a running
/// level unless the player switched "Auto-pause" off.

#include "engine/core/component.h"
#include "engine/core/errors.h"
#include "engine/core/ref.h"
#include "engine/reflect/type_registry.h"

#include <memory>
#include <string>
#include <string_view>

namespace ridge {

class Controller;
class Entity;
class SceneOperation;
class Slider;
class Text;

class guiskriptLode final : public Behaviour {
public:
    /// Seconds between the last kill and the victory panel, between the first and the second
    /// result panel, and that the reward pop-up stays up.
    static constexpr double kVictoryDelay = 3.0;
    static constexpr double kSecondPanelDelay = 3.0;
    static constexpr double kPopUpSeconds = 3.0;
    /// Seconds between a map button's choice and the start of loading.
    static constexpr double kLoadDelay = 0.5;
    /// Stars a naval level always counts.
    static constexpr int kStars = 3;
    static constexpr std::string_view kMainMenu = "mainMenu";

    // ---- HUD references (set in the scene)
    /// "Life " and "Gold " read-outs.
    Ref<Text> labelLife;
    Ref<Text> labelGold;
    /// [0] the "Destroy Ships " line, [1] the "Destroy Towers " line.
    List<Ref<Text>> objectives;
    /// The steering and firing controls (3), hidden at the level's end and during the pause.
    List<Ref<Entity>> ovladaciGUI;
    Ref<Entity> pausebutton;
    Ref<Entity> pauseGUI;
    /// First and second defeat panels, first and second victory panels.
    Ref<Entity> DeadGUI;
    Ref<Entity> DeadGUI2;
    Ref<Entity> VictoryGUI;
    Ref<Entity> VictoryGUI2;
    /// The reward pop-up; the first Text below it shows "Gold " and the reward.
    Ref<Entity> popUp;
    /// The level map and its four pages (levels 1–20, 21–40, 41–60, 61–80).
    Ref<Entity> mapka;
    List<Ref<Entity>> mapy;
    /// Loading progress bar (0..1).
    Ref<Slider> loadingUI;

    // ---- the ships
    /// One player-ship model per ship index; the one at the saved "indexLode" is put into play.
    List<Ref<Entity>> lode;
    /// The ship in play and its controller (found among its children) — set at start.
    Ref<Entity> hracc;
    Ref<Controller> player;

    // ---- state
    /// Objectives left (set when the level is created by `objectivesShips`).
    int ShipsToDestroy = 0;
    int TowersToDestroy = 0;
    /// Map page shown by next / prev (0..3).
    int indexOkna = 0;
    /// Scene chosen on the map.
    std::string nazev;
    /// Stars credited for the level.
    int counter = kStars;
    /// Level timer: game time (s) of the last tick, whole seconds so far, and their split.
    float cas = 0;
    float cass = 0;
    int sekundy = 0;
    int minuty = 0;
    /// Paused.
    bool pauza = false;

    // ---- called by the naval objects
    /// Pays a reward of `goldy`: + goldy to "gold", + 3 × goldy to "xp", the pop-up for 3 s.
    void zvysitGoldy(int goldy);
    /// Counts a kill: `a` 0 a ship, 1 a tower (never below 0); when both counts are 0 the
    /// victory sequence follows 3 s later.
    void updateObjective(int a);
    /// Shows the ship's life `Health`; at 0 or less the level is lost (once).
    void snizitZivoty(int Health);

    // ---- the level's end
    /// Victory: saves the result, shows the first victory panel and hides the controls; the
    /// second panel follows 3 s later. Refused once the level was lost (or already won).
    void prvniVictorzgui();
    /// The second victory panel in place of the first.
    void druhyVictorzgui();
    /// The second defeat panel in place of the first.
    void druhyDeadGUI();
    /// Saves the result of saved level "level" with 3 stars and the timer's whole seconds:
    /// stars and best time when as good as the saved ones, "maxlevel" = "level" + 1 when
    /// "level" >= "maxlevel".
    void Vyhodnoceni();
    /// Hides the reward pop-up.
    void skrytPopUp();

    // ---- bound to HUD buttons
    /// Toggles the pause: the pause panel, the controls and pause button, time scale 0 / 1.
    void pause();
    /// Loads "mainMenu" (time scale 1).
    void mainmenu();
    /// Time scale 1 and this scene again.
    void repeat();
    /// Hides the second victory panel and opens the map.
    void nextLevel();
    /// Shows the map at the page of the saved "maxlevel" (none past 80).
    void otevrimapku();
    /// Closes the map; time scale 1.
    void back();
    /// Steps the map page forward / back, wrapping round 0..3.
    void next();
    void prev();
    /// Saves "level" = `cislo` (a map button's level number).
    void cisloLevelu(int cislo);
    /// Remembers the scene `jmeno` and starts loading it 0.5 s later (a pending start is
    /// cancelled first).
    void nazevLevelu(const std::string& jmeno);
    /// Shows the loading bar and loads the remembered scene in the background.
    void hra();

    /// True once the level is lost or won.
    bool lost() const { return outcome_ == Outcome::Defeat; }
    bool won() const { return outcome_ == Outcome::Victory; }
    /// The load started by hra (null before).
    const std::shared_ptr<SceneOperation>& load() const { return load_; }

    void OnStart() override;
    void OnUpdate() override;
    void OnApplicationFocus(bool focused) override;

    static void Reflect(TypeInfo<guiskriptLode>& t);

private:
    enum class Outcome { None, Victory, Defeat };
    void ShowControls(bool shown);
    void ShowMapPage(int page, bool shown);
    void Timer();
    void LoadingStep();
    Outcome outcome_ = Outcome::None;
    std::shared_ptr<SceneOperation> load_;
};

}  // namespace ridge
