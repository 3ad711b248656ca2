#pragma once
/// `mainMenu`: the controller of the scene "mainMenu", the game's first real screen and the one
/// every level returns to. At each start it seeds a fresh install, shows the gold, fills the
/// option sliders, and offers the rate window once level 2 has a best time. Its operations are
/// bound to the menu's buttons, sliders and toggles in the scene:
///
///     play / back / next / prev          the four level-select pages (`obj` 0, 7, 8, 9; `mapy`)
///     trail                              the cottage-trail page of the modular-hero campaign
///                                        (`obj` 10; back closes it too)
///     cisloLevelu(n) + nazevLevelu(s)    a level button: level n, scene s, loaded after 0.5 s
///     Options(object) / vyberPostavu     the options window, the character panel
///     AutoPauseOnOff                     the option to pause levels on focus loss
///     postava0 / postava1 / backPostavy  the character choice
///     reset / cancel                     progress reset, asked first
///     oknoRate(akce)                     the rate window's answer and its 500-gold reward
///     shop / shipshop / tutorial         routes to the shop scenes and the tutorial
///
/// Loading a level is one sequence: the first level press after loading began wins nothing
/// (the press is refused and logged), the loading overlay blocks every other button, and the
/// scene waits at 0.9 for 3 s of real time before it activates.

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/errors.h"
#include "engine/core/ref.h"
#include "engine/reflect/type_registry.h"
#include "engine/schedule/task.h"
#include "game/flow/held_load.h"

#include <memory>
#include <string>
#include <string_view>

namespace ridge {

class AudioSource;
class BloomEffect;
class Entity;
class SceneOperation;
class Slider;
class Text;
class Toggle;

class mainMenu final : public Behaviour {
public:
    /// Entries of `obj`.
    static constexpr int kPage1 = 0;           ///< level-select page 1–20
    static constexpr int kMainPanel = 1;       ///< the main panel
    static constexpr int kResetConfirm = 2;    ///< the reset confirmation
    static constexpr int kCharacterPanel = 3;  ///< the character panel
    static constexpr int kRateWindow = 4;      ///< the rate window
    static constexpr int kRewardCoin = 5;      ///< moved when the rate reward is paid
    static constexpr int kRewardTarget = 6;    ///< where it moves to
    static constexpr int kPage2 = 7;           ///< 21–40
    static constexpr int kPage3 = 8;           ///< 41–60
    static constexpr int kPage4 = 9;           ///< 61–81
    static constexpr int kTrailPage = 10;      ///< the cottage trail: levels 1–13 of its campaign
    /// Gold paid for agreeing to rate the game.
    static constexpr int kRateReward = 500;
    /// Seconds after a level press before the load starts (a second press replaces the first).
    static constexpr double kLevelPressDelay = 0.5;
    /// Seconds in which the difficulty slider does not save (it is being filled).
    static constexpr double kQuietStart = 0.5;
    /// Real seconds the loaded level waits at 0.9 before it activates.
    static constexpr double kActivationHold = flow::HeldSceneLoad::kHoldSeconds;
    /// Scene of the tutorial and of the two shops.
    static constexpr std::string_view kTutorialScene = "0_Combat tutorial";
    static constexpr std::string_view kShopScene = "predvyber";
    static constexpr std::string_view kShipShopScene = "predvyber2";

    // ---- scene references
    List<Ref<Entity>> obj;
    /// The level-select pages stepped through by next and prev.
    List<Ref<Entity>> mapy;
    /// The two character models of the character panel.
    List<Ref<Entity>> postavy;
    /// 0: the options window, 1: its first page.
    List<Ref<Entity>> OptionsWindows;
    Ref<Entity> tutorialOkno;
    /// The promotion banner (none in this menu yet).
    Ref<Entity> poutac;
    /// The loading overlay's progress bar; its object (or the overlay above it) blocks input.
    Ref<Slider> loadingUI;
    /// The overlay shown while a level loads (blocks every button); the bar's object if unset.
    Ref<Entity> loadingOverlay;
    Ref<Slider> MusicSlider;
    Ref<Slider> SoundSlider;
    /// Difficulty, whole values 0..2.
    Ref<Slider> slider;
    /// The bloom option.
    Ref<Toggle> BloomToggle;
    /// The option to pause a level when the window loses the focus (saved "autoPause").
    Ref<Toggle> AutoPauseToggle;
    /// The menu music (an object with an AudioSource).
    Ref<Entity> Music;
    Ref<Text> goldLabel;
    /// Entry 0 is played by ProgressSoundLoading.
    List<AudioClipPtr> soundForLoading;

    // ---- state
    /// The scene to load.
    std::string nazev;
    /// True during the first 0.5 s: the difficulty slider does not save.
    bool zacatek = true;
    /// The `mapy` page shown by next and prev, 0..3.
    int indexOkna = 0;
    /// Loading progress: the bar's value and the operation's progress.
    float a = 0;
    double b = 0;
    Ref<BloomEffect> Bloom;
    Ref<AudioSource> audio;

    // ---- operations
    void obtiznost();
    void MusicVolume();
    void SoundVolume();
    void BloomOnOff();
    /// Saves the auto-pause toggle's state to "autoPause" (1 on, 0 off).
    void AutoPauseOnOff();
    void Options(Ref<Entity> clicked);
    void vyberPostavu();
    void postava0();
    void postava1();
    void backPostavy();
    void shop();
    void shipshop();
    void play();
    /// Opens the cottage-trail page (`obj` entry kTrailPage) over the main panel.
    void trail();
    void back();
    void next();
    void prev();
    void cisloLevelu(int a);
    void nazevLevelu(const std::string& a);
    void hra();
    void tutorial();
    void tutorialOknoVypnout();
    void oknoRate(int akce);
    void rate();
    void moregames();
    void facebook();
    void youtube();
    void reset();
    void cancel();
    void exitgame();
    void leaderboards();
    void ProgressSoundLoading();
    void zacatekk();

    /// The `obj` entry of the level-select page for a saved "maxlevel": page 1 for 20 and
    /// below (0 and negatives included), page 4 for 61 and above.
    static int PageFor(int maxlevel);
    /// True once a level load has begun (level presses are refused from then on).
    bool loadingStarted() const { return loadingStarted_; }
    /// The level's load, once started (null before).
    const std::shared_ptr<SceneOperation>& levelLoad() const { return load_.operation(); }
    /// True once the rate reward of this visit was paid (further taps are ignored).
    bool rewardPaid() const { return rewardPaid_; }

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

    static void Reflect(TypeInfo<mainMenu>& t);

private:
    void ShowGold();
    void ShowObj(int i, bool shown);
    bool ObjShown(int i) const;
    /// Hides the `mapy` page last chosen, steps `indexOkna` by `delta` with wrap-around and
    /// shows the new page.
    void StepPage(int delta);
    void LogPage(Entity& page) const;
    void StartLoading(std::string scene);
    void LoadingStep();
    Task RewardSequence(int total);

    bool loadingStarted_ = false;
    bool rewardPaid_ = false;
    bool rateAnswered_ = false;
    flow::HeldSceneLoad load_;
};

}  // namespace ridge
