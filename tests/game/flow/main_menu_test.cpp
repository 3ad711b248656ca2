// The main menu as a player meets it: the real scene "mainMenu" on a fresh or a played store,
// pressed through its buttons' bound operations (the e2e run presses them with the mouse).
#include "game/flow/main_menu.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/time.h"
#include "engine/input/input_system.h"
#include "engine/packages/camera_effects.h"
#include "engine/platform/device.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/validate.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "game/ai/ai_types.h"
#include "game/enemy/enemy_types.h"
#include "game/hero_integrated/hero_integrated_types.h"
#include "game/flow/level_button.h"
#include "game/flow/progress.h"
#include "game/flow/saved_keys.h"
#include "game/naval/naval_types.h"
#include "tests/game/flow/fresh_install.h"
#include "tests/game/hero_modular/hero_sim.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>

namespace ridge {
namespace {

/// Every game type (validate builds every content scene) and the whole engine.
void UseGame(SimWorld& sim) {
    RegisterAiTypes();
    RegisterEnemyTypes();
    RegisterHeroIntegratedTypes();
    RegisterNavalTypes();
    hero_test::UseHeroModules(sim);
}

// The index is the menu's page number, 0 to 3, so the order must match the levels: Button() and
// the page tests look paths up by it. The last page holds 21 levels, the others 20.
constexpr const char* kPages[] = {"Menu/Levels 1-20", "Menu/Levels 21-40", "Menu/Levels 41-60",
                                  "Menu/Levels 61-81"};

// A test first writes the keys it needs, then calls Start(), because the menu reads the store as
// it comes up. The store lives outside the world, so calling Start() again shows what a later
// visit would find.
class MainMenu : public ::testing::Test {
protected:
    /// A store that has seen its first main-menu start, so a test's own values are kept.
    MainMenu() {
        Prefs::OpenInMemory();
        flow::SeedFirstRun();
    }
    // This body runs before sim_ is destroyed, so the store is already closed while the last world
    // is torn down.
    ~MainMenu() override { Prefs::Close(); }

    /// Starts the main menu (a new world, as the game does when a level returns to it).
    void Start() {
        // The new world is built before the assignment destroys the old one. References taken
        // through sim() or menu() before this line dangle after it and must be fetched again.
        sim_ = std::make_unique<SimWorld>(SimWorldOptions().Module(UseGame));
        auto op = sim_->LoadScene("mainMenu");
        // A failed ASSERT here leaves only Start(), not the calling test, which goes on with the
        // world as it stands. The streamed message is evaluated only on failure, so front() on the
        // next line never runs on an empty list.
        ASSERT_FALSE(op->failed()) << op->error();
        ASSERT_TRUE(op->problems().empty()) << op->problems().items().front().ToString();
        sim_->Step();
    }
    SimWorld& sim() { return *sim_; }
    mainMenu& menu() { return sim_->Get<mainMenu>("Menu"); }
    // Asks for visibility through all parents: a panel that is itself active under a hidden parent
    // counts as not shown. The star icon checks use activeSelf() instead, which looks at the icon
    // alone.
    bool Shown(std::string_view path) { return sim_->Find(path).activeInHierarchy(); }
    std::string Gold() { return sim_->Get<Text>("Menu/GoldPanel/GoldLabel").text; }
    // Level 20 is on page 0, 21 on page 1, 60 on page 2 and 61 on page 3; the grid names each
    // entity by its level number. Inside the fixture this method hides the UI class of the same
    // name, which is why the tests spell out ridge::Button.
    setStars& Button(int level) {
        const int page = level <= 20 ? 0 : level <= 40 ? 1 : level <= 60 ? 2 : 3;
        return sim_->Get<setStars>(std::string(kPages[page]) + "/Grid/" + std::to_string(level));
    }

    std::unique_ptr<SimWorld> sim_;
};

TEST_F(MainMenu, AFreshInstallShowsTwentyGoldNormalDifficultyAndSoundOn) {
    // Wipes what the fixture's constructor seeded, so the menu's own start has to fill the store.
    Prefs::DeleteAll();
    Start();
    EXPECT_EQ(Gold(), "Gold: 20");
    EXPECT_EQ(sim().Get<Slider>("Menu/OptionsWindow/Page1/DifficultySlider").value(), 1.0f);
    EXPECT_FLOAT_EQ(sim().Get<Slider>("Menu/OptionsWindow/Page1/MusicSlider").value(), 0.4f);
    EXPECT_FLOAT_EQ(AudioListener::masterVolume(), 1.0f);
    // The widgets could show the right defaults without anything being saved, so the stored keys
    // are compared as well.
    test::ExpectStoreHolds(test::FreshInstall());
    EXPECT_TRUE(Shown("Menu/MainPanel"));
    EXPECT_FALSE(Shown("Menu/RateWindow"));
    EXPECT_TRUE(sim().Errors().empty()) << sim().Errors().front();
}

TEST_F(MainMenu, TheDifficultySliderSavesNothingInItsFirstHalfSecond) {
    Start();
    Slider& difficulty = sim().Get<Slider>("Menu/OptionsWindow/Page1/DifficultySlider");
    difficulty.SetValue(2);  // the player's move, handlers and all
    // The handler ran, but the store keeps its seeded 1 because the menu is only one frame old.
    EXPECT_EQ(saved::Get(keys::diff), 1);
    sim().StepSeconds(0.5);
    // 0 differs from both the seeded 1 and the earlier 2, so finding it in the store proves that
    // this move was saved and not the first one arriving late.
    difficulty.SetValue(0);
    EXPECT_EQ(saved::Get(keys::diff), 0);
}

TEST_F(MainMenu, ThePercentageLabelsFollowTheSlidersAndRoundHalvesToEven) {
    Start();
    menu().Options(Ref<Entity>(&sim().Find("Menu/MainPanel/EnableOptions")));
    EXPECT_TRUE(Shown("Menu/OptionsWindow/Page1"));
    sim().Step();
    EXPECT_EQ(sim().Get<Text>("Menu/OptionsWindow/Page1/MusicSliderValue").text, "40 %");
    Slider& music = sim().Get<Slider>("Menu/OptionsWindow/Page1/MusicSlider");
    // Both values are exact in binary, so the percentages are true halves: 12.5 goes down to 12
    // and 37.5 goes up to 38. Rounding halves up would show 13 for the first.
    for (auto [value, label] : {std::pair{0.125f, "12 %"}, std::pair{0.375f, "38 %"}}) {
        music.SetValue(value);
        EXPECT_EQ(sim().Get<Text>("Menu/OptionsWindow/Page1/MusicSliderValue").text, label);
        EXPECT_FLOAT_EQ(saved::Get(keys::Music), value);
    }
}

TEST_F(MainMenu, TheRateWindowComesAfterLevelTwoOnceAndItsRewardIsPaidOnce) {
    // A real file is needed because the test closes the store and opens it again. The process id
    // keeps parallel runs apart, and the removal below clears what an earlier run with the same id
    // left behind.
    const auto dir =
        std::filesystem::temp_directory_path() / ("ridge-rate-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(Prefs::Open(dir / "settings.sqlite3"));
    Start();                                 // seeds the file
    EXPECT_FALSE(Shown("Menu/RateWindow"));  // level 2 has no time yet

    // A time above zero marks level 2 as finished. The window is decided as the menu starts, hence
    // the second Start().
    saved::Set(keys::TimeOfLevel(2), 80);
    Start();
    ASSERT_TRUE(Shown("Menu/RateWindow"));
    // The reward is 500 on top of the seeded 20, giving 520. If the second tap paid too, the store
    // would hold 1020.
    sim().Find("Menu/RateWindow/RateNow").Get<ridge::Button>()->Press();
    sim().Find("Menu/RateWindow/RateNow").Get<ridge::Button>()->Press();  // a second tap
    EXPECT_EQ(saved::Get(keys::gold), 520);
    EXPECT_EQ(Gold(), "Gold: 20");  // the label counts up when the coin arrives
    // Just past the 3 s the coin needs. Until then the store is ahead of the label: gold is paid
    // at the tap and only shown on arrival.
    sim().StepSeconds(3.1);
    EXPECT_EQ(Gold(), "Gold: 520");
    EXPECT_FALSE(Shown("Menu/RateWindow"));
    EXPECT_TRUE(sim().Errors().empty()) << sim().Errors().front();
    EXPECT_EQ(sim().log().Count("OpenURL (recorded, not opened): ", LogLevel::Info), 1)
        << "the store page is opened once, through the engine";

    // Killed right after the tap: what is in the file is the answer and its reward, together.
    Prefs::Close();
    ASSERT_TRUE(Prefs::Open(dir / "settings.sqlite3"));
    EXPECT_EQ(saved::Get(keys::gold), 520);
    // This key records the answer. It keeps the window shut at the next start, although level 2
    // still has its time.
    EXPECT_EQ(saved::Get(keys::showToast), 1);
    Start();
    EXPECT_FALSE(Shown("Menu/RateWindow"));
    EXPECT_EQ(Gold(), "Gold: 520");
    // The file is closed before its directory goes, and an in-memory store takes its place so that
    // the fixture's destructor again has an open store to close.
    Prefs::Close();
    std::filesystem::remove_all(dir);
    Prefs::OpenInMemory();
}

TEST_F(MainMenu, TheMusicLoopsAtItsOwnVolumeAndPressesAndTheRewardAreHeard) {
    // The two volumes differ on purpose: if the music also obeyed the sound volume, its gain would
    // be 0.125 instead of 0.25.
    saved::Set(keys::Music, 0.25f);
    saved::Set(keys::Sound, 0.5f);
    saved::Set(keys::TimeOfLevel(2), 80);  // the rate window is up
    Start();
    const AudioSource& music = sim().Get<AudioSource>("Music");
    ASSERT_TRUE(music.clip);
    EXPECT_EQ(music.clip->name(), "menu_music");
    EXPECT_TRUE(music.isPlaying());
    EXPECT_TRUE(music.loop);
    EXPECT_FLOAT_EQ(music.Gain(), 0.25f) << "the music slider's volume, whatever the master";
    sim().StepSeconds(1);
    EXPECT_TRUE(music.isPlaying());

    // Presses sound on the menu's own source, under the sound volume.
    const AudioSource& sounds = sim().Get<AudioSource>("Menu");
    EXPECT_FLOAT_EQ(sounds.Gain(), 0.5f);
    EXPECT_FALSE(sounds.isPlaying());
    sim().Find("Menu/MainPanel/Characters").Get<ridge::Button>()->Press();
    EXPECT_EQ(sounds.oneShotCount(), 1) << "a menu button clicks";
    menu().backPostavy();
    sim().StepSeconds(1);
    // The count covers one-shots still sounding, not all that were ever started. The click has
    // ended by now, so later counts begin from zero.
    EXPECT_EQ(sounds.oneShotCount(), 0);

    // The reward rings when its coin reaches the gold panel, 3 s after the tap.
    sim().Find("Menu/RateWindow/RateNow").Get<ridge::Button>()->Press();
    // 2.9 s and then 0.2 s bracket the coin's arrival at 3 s: silent just before it, ringing just
    // after.
    sim().StepSeconds(2.9);
    EXPECT_FALSE(sounds.isPlaying());
    sim().StepSeconds(0.2);
    // The reward plays as the source's own clip, so it is checked through clip and isPlaying(),
    // while clicks are checked through the one-shot count.
    ASSERT_TRUE(sounds.clip);
    EXPECT_EQ(sounds.clip->name(), "pickup_gold");
    EXPECT_TRUE(sounds.isPlaying());
    // Lets the reward fade out, so that what sounds after the level press belongs to that press.
    sim().StepSeconds(2);

    menu().play();
    Button(1).Get<ridge::Button>()->Press();
    // Exactly one sound: a level button does not add the ordinary menu click to the load sound.
    ASSERT_EQ(sounds.oneShotCount(), 1) << "a level press sounds the start of its load";
    EXPECT_TRUE(sounds.isPlaying());
    EXPECT_TRUE(sim().Errors().empty()) << sim().Errors().front();
}

TEST_F(MainMenu, DecliningTheRateWindowHidesItForThisVisitOnly) {
    saved::Set(keys::TimeOfLevel(2), 80);
    Start();
    // 0 is the declining answer. It leaves showToast at 0, and since level 2 keeps its time, the
    // next start asks again.
    menu().oknoRate(0);
    EXPECT_FALSE(Shown("Menu/RateWindow"));
    EXPECT_EQ(saved::Get(keys::showToast), 0);
    Start();
    EXPECT_TRUE(Shown("Menu/RateWindow"));
}

TEST_F(MainMenu, PlayOpensThePageOfTheFrontierAndNeverABlankScreen) {
    struct Case {
        int maxlevel;
        int page;
        bool logged;  // outside 1..81
    };
    // The cases sit on the page edges: 20 still opens page 0, 21 opens page 1, and 80 and 81 open
    // page 3. Values outside the range are clamped, so -5 and 0 open the first page and 10000 the
    // last, each with one warning.
    for (const Case& c :
         {Case{0, 0, true}, Case{1, 0, false}, Case{20, 0, false}, Case{21, 1, false},
          Case{80, 3, false}, Case{81, 3, false}, Case{-5, 0, true}, Case{10000, 3, true}}) {
        SCOPED_TRACE(c.maxlevel);
        saved::Set(keys::maxlevel, c.maxlevel);
        Start();
        // Drops the lines written during the start, so the count below covers play() alone.
        sim().log().Clear();
        menu().play();
        EXPECT_FALSE(Shown("Menu/MainPanel"));
        // Checks all four pages, so two pages open at once would fail as surely as none.
        for (int p = 0; p < 4; ++p)
            EXPECT_EQ(Shown(kPages[p]), p == c.page) << kPages[p];
        EXPECT_EQ(sim().log().Count("\"maxlevel\"", LogLevel::Warn), c.logged ? 1 : 0);
        menu().back();
        EXPECT_TRUE(Shown("Menu/MainPanel"));
    }
}

TEST_F(MainMenu, NextAndPrevStepThroughTheFourPagesWithWrapAround) {
    Start();
    menu().play();
    menu().prev();  // from the page next/prev chose last (the first), backwards to the fourth
    EXPECT_TRUE(Shown(kPages[3]));
    // Continuing from the fourth page, the first next() wraps to index 0 and the second reaches
    // index 1.
    menu().next();
    menu().next();
    EXPECT_TRUE(Shown(kPages[1]));
    EXPECT_EQ(menu().indexOkna, 1);
}

// A level button calls two handlers: cisloLevelu() stores the number, and nazevLevelu() names the
// scene and starts a half-second wait. A second press starts that wait anew. Here the presses come
// at 0 s and 0.3 s: at 0.6 s the first wait would be over but nothing loads, and by 0.9 s the
// second scene is loading.
TEST_F(MainMenu, OfTwoLevelPressesWithinHalfASecondOnlyTheSecondLoads) {
    Start();
    menu().cisloLevelu(1);
    menu().nazevLevelu("Empty");
    sim().StepSeconds(0.3);
    menu().cisloLevelu(1);
    menu().nazevLevelu("1_Home");
    sim().StepSeconds(0.3);
    EXPECT_FALSE(menu().loadingStarted());  // 0.3 s after the second press
    sim().StepSeconds(0.3);
    ASSERT_TRUE(menu().levelLoad());
    EXPECT_EQ(menu().levelLoad()->sceneName(), "1_Home");
    EXPECT_TRUE(Shown("Menu/LoadingOverlay"));

    // Once loading began, a press changes nothing.
    sim().log().Clear();
    menu().cisloLevelu(7);
    menu().nazevLevelu("Empty");
    EXPECT_EQ(saved::Get(keys::level), 1);
    // One warning from each of the two handlers. The stored level also stays at 1, so the number
    // cannot drift away from the scene being loaded.
    EXPECT_EQ(sim().log().Count("ignored", LogLevel::Warn), 2);
    // Waits longer than the press delay, so a request that had been queued instead of ignored
    // would show by now.
    sim().StepSeconds(1);
    EXPECT_EQ(menu().levelLoad()->sceneName(), "1_Home");
}

TEST_F(MainMenu, TheLevelWaitsAtNinetyPercentForThreeRealSecondsThenStarts) {
    Start();
    menu().cisloLevelu(1);
    menu().nazevLevelu("1_Home");
    // Just past the half-second press delay, so the load exists but has not had its three seconds.
    sim().StepSeconds(0.55);
    auto load = menu().levelLoad();
    ASSERT_TRUE(load);
    ASSERT_TRUE(sim().StepUntil([&] { return load->progress() >= 0.9f; }, 60));
    sim().SetTimeScale(0);  // a stopped clock must not keep the level from starting
    // Progress stops at 0.9 while activation is held back. After 2.8 s the menu must still be
    // active; the 0.4 s below brings the wait to 3.2 s, past the limit.
    sim().StepSeconds(2.8);
    EXPECT_NEAR(sim().Get<Slider>("Menu/LoadingOverlay/Bar").value(), 0.9f, 1e-6);
    EXPECT_EQ(sim().scenes().activeSceneName(), "mainMenu");
    sim().StepSeconds(0.4);
    EXPECT_EQ(sim().scenes().activeSceneName(), "1_Home");
}

TEST_F(MainMenu, ALevelPressForAMissingSceneIsLoggedAndTheMenuStays) {
    Start();
    menu().nazevLevelu("Nowhere");
    // Outlasts the press delay, so a load that was going to begin would have begun.
    sim().StepSeconds(0.6);
    EXPECT_FALSE(menu().loadingStarted());
    EXPECT_FALSE(Shown("Menu/LoadingOverlay"));
    EXPECT_EQ(sim().log().Count("there is no file content/scenes/Nowhere.json; staying on scene "
                                "'mainMenu'",
                                LogLevel::Error),
              1);
    // The menu still answers.
    menu().play();
    EXPECT_TRUE(Shown(kPages[0]));
}

TEST_F(MainMenu, ResetAsksFirstThenWipesToAFreshInstall) {
    Start();
    saved::Set(keys::gold, 999);
    saved::Set(keys::StarsOfLevel(1), 3);
    menu().reset();
    EXPECT_TRUE(Shown("Menu/ResetConfirm"));
    EXPECT_EQ(saved::Get(keys::gold), 999);
    menu().cancel();
    EXPECT_FALSE(Shown("Menu/ResetConfirm"));
    // The first call opens the question again; the second, made while it is showing, confirms the
    // wipe.
    menu().reset();
    menu().reset();
    // The menu reloads within the same world, so sim() stays valid without another Start(), but
    // components fetched before the reload belong to the old scene.
    sim().Step(2);  // the menu reloads and seeds afresh
    EXPECT_EQ(sim().scenes().activeSceneName(), "mainMenu");
    EXPECT_EQ(Gold(), "Gold: 20");
    test::ExpectStoreHolds(test::FreshInstall());
}

TEST_F(MainMenu, TheCharacterChoiceSavesPostavaAndAStoredIndexPastTheListIsLogged) {
    Start();
    menu().vyberPostavu();
    EXPECT_TRUE(Shown("Menu/CharacterPanel"));
    EXPECT_FALSE(Shown("Menu/MainPanel"));
    // The stored index is not the number in the method's name: postava0() saves 1 and postava1()
    // saves 0.
    menu().postava0();
    EXPECT_EQ(saved::Get(keys::postava), 1);
    EXPECT_TRUE(Shown("Menu/MainPanel"));
    EXPECT_FALSE(Shown("Menu/CharacterPanel"));
    menu().postava1();
    EXPECT_EQ(saved::Get(keys::postava), 0);

    // An index past the list must not stop the menu: it logs one warning and still comes up on the
    // main panel.
    saved::Set(keys::postava, 5);
    Start();
    EXPECT_EQ(sim().log().Count("saved key 'postava' holds 5", LogLevel::Warn), 1);
    EXPECT_TRUE(Shown("Menu/MainPanel"));
}

TEST_F(MainMenu, TheBackKeyQuitsFromTheMainPanelOnlyWithNothingOpenOverIt) {
    struct Case {
        const char* open;  // shown over the main panel, or nullptr
        bool quits;
        bool closes;  // the window has a back button, which the back key presses
    };
    // The key quits only with the main panel uncovered. A window with a back button takes the
    // press and closes; the tutorial window has none, so it stays open and still prevents
    // quitting.
    for (const Case& c :
         {Case{nullptr, true, false}, Case{"Menu/ResetConfirm", false, true},
          Case{"Menu/OptionsWindow", false, true}, Case{"Menu/TutorialWindow", false, false}}) {
        SCOPED_TRACE(c.open ? c.open : "nothing");
        // The first case leaves a quit requested and the next expects none, so every case needs a
        // new world.
        Start();
        // The window is shown directly, without the menu's own methods, so the back key has to go
        // by what is visible.
        if (c.open) sim().Find(c.open).SetActive(true);
        sim().world().System<InputSystem>()->PushEvent(InputEvent::KeyDown(Key::Escape));
        sim().Step();
        EXPECT_EQ(Device::System()->quitRequested(), c.quits);
        if (c.open) {
            EXPECT_EQ(Shown(c.open), !c.closes);
        }
    }
}

TEST_F(MainMenu, TheOptionsWindowWorksWithKeysAndKeepsTheAutoPauseOption) {
    Start();
    // Press and release fall on separate frames, so each tap is a new press even when the same key
    // follows itself.
    auto tap = [&](Key k) {
        sim().world().System<InputSystem>()->PushEvent(InputEvent::KeyDown(k));
        sim().Step();
        sim().world().System<InputSystem>()->PushEvent(InputEvent::KeyUp(k));
        sim().Step();
    };
    Toggle& autoPause = sim().Get<Toggle>("Menu/OptionsWindow/Page1/AutoPauseToggle");
    EXPECT_TRUE(autoPause.isOn());  // seeded on
    for (Key k : {Key::Down, Key::Down, Key::Enter})
        tap(k);
    ASSERT_TRUE(Shown("Menu/OptionsWindow"));
    // One step adds a tenth: the seeded 0.4 becomes 0.5.
    tap(Key::Right);  // the music slider has the focus
    EXPECT_FLOAT_EQ(saved::Get(keys::Music), 0.5f);
    // This walk depends on the order of the controls on the page: three down, one to the right,
    // then Space flips the toggle. Adding or moving a control there changes the keys needed here.
    for (Key k : {Key::Down, Key::Down, Key::Down, Key::Right, Key::Space})
        tap(k);
    EXPECT_FALSE(autoPause.isOn());
    EXPECT_EQ(saved::Get(keys::autoPause), 0);
    tap(Key::Escape);
    EXPECT_FALSE(Shown("Menu/OptionsWindow"));
    // The press that closed the window must not also count as the quit key on the main panel.
    EXPECT_FALSE(Device::System()->quitRequested());

    // The next start shows the saved choice; a store seeded before the option reads it as on.
    Start();
    EXPECT_FALSE(sim().Get<Toggle>("Menu/OptionsWindow/Page1/AutoPauseToggle").isOn());
    saved::Delete(keys::autoPause);
    Start();
    EXPECT_TRUE(sim().Get<Toggle>("Menu/OptionsWindow/Page1/AutoPauseToggle").isOn());
    EXPECT_FALSE(saved::Has(keys::autoPause));  // filling the toggle ran no handler
}

TEST_F(MainMenu, TheBloomToggleAndTheEffectFollowTheSavedOption) {
    saved::Set(keys::Bloom, 1);
    Start();
    Toggle& toggle = sim().Get<Toggle>("Menu/OptionsWindow/Page1/BloomToggle");
    auto* bloom = sim().Find("Main Camera").Get<BloomEffect>();
    ASSERT_NE(bloom, nullptr);
    EXPECT_TRUE(toggle.isOn());
    EXPECT_TRUE(bloom->enabled());
    EXPECT_EQ(saved::Get(keys::Bloom), 1);  // filling the toggle ran no handler
    // Unlike the filling at the start, this call fires the handler, which switches the effect and
    // saves the option at once, with no frame in between.
    toggle.SetIsOn(false);
    EXPECT_FALSE(bloom->enabled());
    EXPECT_EQ(saved::Get(keys::Bloom), 0);
}

TEST_F(MainMenu, LevelButtonsShowTimeStarsLocksAndTheFrontier) {
    // The frontier and the lock come from different keys. With maxlevel at 5, button 5 is the
    // frontier, while button 2 stays locked because level 1 has no time yet.
    saved::Set(keys::maxlevel, 5);
    Start();
    menu().play();  // the buttons refresh as their page is shown
    setStars& one = Button(1);
    EXPECT_FALSE(one.locked());
    EXPECT_EQ(one.starsShown(), 0);
    EXPECT_EQ(sim().Get<Text>("Menu/Levels 1-20/Grid/1/Time").text, "0:00");
    EXPECT_TRUE(Button(2).locked());
    EXPECT_FALSE(sim().Find("Menu/Levels 1-20/Grid/2").Get<ridge::Button>()->interactable);
    EXPECT_TRUE(Button(5).frontier());
    EXPECT_FALSE(Button(4).frontier());

    // Level 1 finished in 83 s with 2 stars: the buttons refresh when the page is shown again.
    saved::Set(keys::TimeOfLevel(1), 83);
    saved::Set(keys::StarsOfLevel(1), 2);
    menu().back();
    menu().play();
    // 83 s is one minute and 23 seconds.
    EXPECT_EQ(sim().Get<Text>("Menu/Levels 1-20/Grid/1/Time").text, "1:23");
    EXPECT_EQ(one.starsShown(), 2);
    // The icons count from zero: two stars light Star0 and Star1 and leave Star2 dark.
    EXPECT_TRUE(sim().Find("Menu/Levels 1-20/Grid/1/Star1").activeSelf());
    EXPECT_FALSE(sim().Find("Menu/Levels 1-20/Grid/1/Star2").activeSelf());
    // Level 2 plays the same forest: open now, with no time of its own.
    EXPECT_FALSE(Button(2).locked());
    EXPECT_EQ(sim().Get<Text>("Menu/Levels 1-20/Grid/2/Time").text, "0:00");
    EXPECT_FALSE(Shown("Menu/Levels 1-20/Grid/2/Soon"));

    // Level 8 is unlocked once 7 has a time, but its scene is not built: locked still, "Soon".
    saved::Set(keys::TimeOfLevel(7), 200);
    menu().back();
    menu().play();
    // unlocked() speaks of progress alone, while locked() also holds when the scene is not built.
    // Both are true for level 8.
    EXPECT_TRUE(Button(8).unlocked());
    EXPECT_FALSE(Button(8).sceneBuilt());
    EXPECT_TRUE(Button(8).locked());
    EXPECT_TRUE(Shown("Menu/Levels 1-20/Grid/8/Soon"));
    EXPECT_TRUE(Shown("Menu/Levels 1-20/Grid/8/Lock"));
    // Of the 20 buttons, 1 and 2 are open and 8 is unlocked but not built, which leaves 3 to 7 and
    // 9 to 20: 5 + 12 = 17 locked.
    EXPECT_TRUE(sim().log().Contains(
        "level select 'Levels 1-20': open 1 (2 stars, 1:23), 2 (0 stars, 0:00); unlocked but not "
        "built yet: 8; 17 locked; frontier 5"));
}

TEST_F(MainMenu, TheNumberedPagesCarryTheMainCampaignAndTheNavalLevels) {
    Start();
    struct Case {
        int level;
        const char* scene;  // "" for a button that loads nothing
    };
    // Each run of levels sharing a scene is checked at its first and last number, such as 1 and 7
    // or 8 and 14. The levels 31 to 33 each have their own scene, and 34 and 81 have none.
    for (const Case& c :
         {Case{1, "1_les"}, Case{7, "1_les"}, Case{8, "2_stroghold"}, Case{14, "2_stroghold"},
          Case{15, "3_farma"}, Case{20, "3_farma"}, Case{21, "4_skaly"}, Case{25, "4_skaly"},
          Case{26, "5_zimni hrad"}, Case{30, "5_zimni hrad"}, Case{31, "piratiocean mise"},
          Case{32, "piratiocean zatoka"}, Case{33, "piratiocean ostrovy"}, Case{34, ""},
          Case{81, ""}}) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(LevelSceneOf(*Button(c.level).Get<ridge::Button>()), c.scene);
    }
    // A button without a scene stays locked whatever the progress, and a press loads nothing.
    saved::Set(keys::TimeOfLevel(33), 100);
    // play() opens the first page. The first next() shows levels 21-40, which refreshes button 34,
    // and the second moves on to 41-60; the button's state can still be read while its page is
    // hidden.
    menu().play();
    menu().next();
    menu().next();
    EXPECT_TRUE(Button(34).locked());
    EXPECT_FALSE(Button(34).Get<ridge::Button>()->interactable);
    // Only the number is sent, as this button names no scene. A number by itself starts no load.
    menu().cisloLevelu(34);
    sim().StepSeconds(0.6);
    EXPECT_FALSE(menu().loadingStarted());
}

TEST_F(MainMenu, TheCottageTrailOpensFromTheMainPanelAndStartsTheModularCampaign) {
    Start();
    const char* kTrail = "Menu/Cottage trail";
    EXPECT_FALSE(Shown(kTrail));
    sim().Find("Menu/MainPanel/Trail").Get<ridge::Button>()->Press();
    EXPECT_TRUE(Shown(kTrail));
    EXPECT_FALSE(Shown("Menu/MainPanel"));
    // The trail has 13 levels and only the first is open on a fresh store, so 12 are locked.
    EXPECT_TRUE(
        sim().log().Contains("level select 'Cottage trail': open 1 (0 stars, 0:00); "
                             "unlocked but not built yet: none; 12 locked"));
    // The trail needs its own path, since Button() looks only through the four numbered pages.
    auto sceneOf = [&](int n) {
        return LevelSceneOf(
            *sim().Find(std::string(kTrail) + "/Grid/" + std::to_string(n)).Get<ridge::Button>());
    };
    EXPECT_EQ(sceneOf(1), "1_Home");
    EXPECT_EQ(sceneOf(2), "2_Bridge");
    EXPECT_EQ(sceneOf(13), "13_Docks");
    EXPECT_EQ(sim().TryFind(std::string(kTrail) + "/Grid/14"), nullptr);

    // Back closes it; opening it again and pressing level 1 loads the cottage's first level.
    menu().back();
    EXPECT_FALSE(Shown(kTrail));
    EXPECT_TRUE(Shown("Menu/MainPanel"));
    menu().trail();
    sim().Find(std::string(kTrail) + "/Grid/1").Get<ridge::Button>()->Press();
    sim().StepSeconds(0.6);
    ASSERT_TRUE(menu().levelLoad());
    EXPECT_EQ(menu().levelLoad()->sceneName(), "1_Home");
    // The trail stores its number in the same key as the numbered pages, so the scene name alone
    // tells its level 1 from theirs.
    EXPECT_EQ(saved::Get(keys::level), 1);
}

TEST_F(MainMenu, ARefreshRequestIsClearedByTheFirstButtonAndStarsStopAtTheIcons) {
    Start();
    menu().play();
    saved::Set(keys::StarsOfLevel(1), 7);  // more than the button's three icons
    saved::Set(keys::TimeOfLevel(1), 9);
    // The page is already open and its buttons have read the old values, so this request is what
    // makes them read the new ones.
    saved::Set(keys::update, 1);
    sim().Step();
    EXPECT_EQ(saved::Get(keys::update), 0);
    // Seven saved stars are capped at the three icons, with one warning; the saved value itself is
    // not what the button reports.
    EXPECT_EQ(Button(1).starsShown(), 3);
    EXPECT_EQ(sim().Get<Text>("Menu/Levels 1-20/Grid/1/Time").text, "0:09");
    EXPECT_EQ(sim().log().Count("holds 7 stars but the button has 3 icons", LogLevel::Warn), 1);
}

TEST_F(MainMenu, ValidateWarnsOfEveryLevelSceneThatIsNotBuiltAndCountsNoProblem) {
    Start();
    std::vector<std::string> missing;
    for (const SceneNameUse& use : MissingSceneNames(sim().world()))
        missing.push_back(use.scene);
    EXPECT_NE(std::find(missing.begin(), missing.end(), "2_Bridge"), missing.end());
    EXPECT_EQ(std::find(missing.begin(), missing.end(), "1_Home"), missing.end());
    EXPECT_EQ(std::find(missing.begin(), missing.end(), "predvyber"), missing.end());

    std::ostringstream out;
    LogCapture quiet;
    // The return value counts problems only. A missing level scene is written to the stream as a
    // warning, so the result stays 0 while the text below is still found.
    EXPECT_EQ(ValidateContent(out), 0) << out.str();
    EXPECT_NE(out.str().find("warning: scenes/mainMenu.json: Menu/Cottage trail/Grid/2 onClick "
                             "nazevLevelu: scene '2_Bridge' does not exist"),
              std::string::npos);
}

}  // namespace
}  // namespace ridge
