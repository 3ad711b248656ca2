#pragma once
/// `guiskript`: the level controller of the levels played with the integrated hero, on the
/// level's HUD object (tagged "gui"). Beside what it shares with the modular hero's controller
/// (LevelHud: timer, pause and options, hints, death panel, use button, leaving the level) it
/// shows the hero level and the XP bar, runs the in-level map from which the next level is
/// chosen, and opens and closes the shop on top of the running level.
///
/// The map: `mapa` pauses and shows the map panel on the page of the frontier level ("maxlevel");
/// each of its level buttons calls `cisloLevelu`(number) and `nazevLevelu`(scene). The first
/// choice of a scene wins: it saves "level", lets the clock run and starts the load 0.5 s later
/// (`hra`); every later choice, and `NextLevel`, is ignored. Without a map choice `NextLevel`
/// loads the next level's scene of the table `nazev`.
///
/// The hero (tag "Player") is reached only through its object and named messages: the shop's
/// close has it reread its ammunition (`updateSipyAshurikeny`) and its melee damage
/// (`UpdateShortDamage`).

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/errors.h"
#include "engine/core/ref.h"
#include "engine/reflect/type_registry.h"
#include "game/flow/level_hud.h"

#include <string>
#include <string_view>

namespace ridge {

class AudioSource;
class Entity;
class Text;
class World;

class guiskript final : public LevelHud {
public:
    /// Entries of the scene table `nazev`: 0 and 31 "mainMenu", 1..30 the campaign's scenes.
    static constexpr int kSceneTableSize = 32;
    /// The scene opened on top of the level by `openShop`.
    static constexpr std::string_view kShopScene = "shop";
    /// Seconds between a map choice and the start of its load.
    static constexpr double kChoiceDelay = 0.5;
    /// Level numbers per map page (page 0: 1..20, 1: 21..40, 2: 41..60, 3: 61..80).
    static constexpr int kLevelsPerPage = 20;
    /// Entry of `dalsiToasty` shown when the map closes.
    static constexpr int kMapClosedPrompt = 5;
    /// Entry of `tlacitka` hidden while the shop is open.
    static constexpr int kShopHidesButton = 1;

    /// Scene names by level number: 0 "mainMenu"; 1-7 "1_les"; 8-14 "2_stroghold";
    /// 15-20 "3_farma"; 21-25 "4_skaly"; 26-30 "5_zimni hrad"; 31 "mainMenu".
    List<std::string> nazev = MakeSceneTable();

    // ---- HUD references set in the scene (besides LevelHud's)
    /// The hero-level read-out ("3 LVL").
    Ref<Text> xpLevel;
    /// The map panel and its four pages.
    Ref<Entity> mapaObj;
    List<Ref<Entity>> mapy;
    /// Two objects hidden while the shop is open.
    List<Ref<Entity>> shopObj;
    /// Shown by the hero in a shop's trigger; calls openShop.
    Ref<Entity> shopButton;
    /// Shown by the hero at a mounted cannon.
    Ref<Entity> CanonButton;
    /// The gold read-out (the saved "gold" as a number).
    Ref<Text> coinLabel;
    /// Entry 0 is played by ProgressSoundLoading.
    List<AudioClipPtr> soundForLoading;

    // ---- state
    /// The hero object while the shop is open (inactive then).
    Ref<Entity> player;
    /// The scene chosen on the map.
    std::string nazevLevelu2;
    /// A map choice was made (every later one is ignored).
    bool done = false;
    /// The next level was requested by NextLevel.
    bool Startlevel = false;
    /// The map page shown by next / prev, 0..3.
    int indexOkna = 0;
    /// Loading progress: the bar's value (two decimals) and the load's progress.
    float a = 0;
    double b = 0;
    /// This object's audio source (the level-up sound, the loading sound).
    Ref<AudioSource> audio;

    // ---- operations
    /// Hero level and XP bar: the level read-out, the level-up signal, the bar's fill.
    void XPBarCheck();
    /// Toggles the in-level map (pausing the game while it is open).
    void mapa();
    /// Map buttons: the level number (saved to "level") and the scene of the first choice.
    void cisloLevelu(int cislo);
    void nazevLevelu(const std::string& scena);
    /// Starts the loading sequence of the scene chosen on the map.
    void hra();
    /// Loads the next level behind the loading bar (once per scene; not after a map choice).
    void NextLevel();
    /// Steps the map pages with wrap-around.
    void next();
    void prev();
    /// Opens the shop on top of the level (the hero and the HUD hidden) and closes it again.
    void openShop();
    void closeShop();
    /// Plays soundForLoading[0] once on this object's audio source.
    void ProgressSoundLoading();

    /// "N LVL" for an experience value: N is its whole thousands (0 below 1000).
    static std::string HeroLevelText(float xp);
    /// The map page for a saved "maxlevel": 0 for 1..20 ... 3 for 61..80, -1 otherwise.
    static int MapPageFor(int maxlevel);
    /// Scene name for a level number: nazev[level], or "mainMenu" outside the table.
    std::string SceneForLevel(int level) const;
    /// The scene table as built at construction.
    static List<std::string> MakeSceneTable();

    void OnStart() override;
    void OnUpdate() override;

    static void Reflect(TypeInfo<guiskript>& t);

private:
    bool MapShown() const;
};

}  // namespace ridge
