// The level side of the modular-hero level controller on the first level: the timer, pause,
// the options, the death panel, the scene table and the next level's loading.
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/time.h"
#include "engine/input/input_system.h"
#include "engine/physics/collider.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "game/flow/saved_keys.h"
#include "game/world/levers.h"
#include "tests/game/hero_modular/hero_sim.h"

#include <gtest/gtest.h>

namespace ridge::hero_test {
namespace {

// Runs the level controller inside a HeroSim on "1_Home" and checks its effects where a player or
// a later start would meet them: HUD objects, read-outs, saved keys and the global time scale. The
// fixture opens an in-memory store before each test, and that store outlives a HeroSim, so several
// simulations in one test act as successive starts. Tests that depend on saved options write them
// before building the HeroSim, because start-up reads them. After a first frame the button
// handlers are mostly called directly, and further steps let timers and loading run.
struct Level : ::testing::Test {
    Level() { Prefs::OpenInMemory(); }
};

// Reads the object's own flag, not whether its parents are shown. A page inside a hidden panel can
// therefore still count as active.
bool Active(SimWorld& sim, std::string_view path) { return sim.Find(path).activeSelf(); }

TEST_F(Level, TimerShowsMinutesAndSecondsAndStopsWhilePaused) {
    HeroSim h("1_Home", true);
    guiskriptZaloha& gui = h.gui();
    // A tick comes on the first frame more than a second after the last one, so each second
    // of the read-out lasts one frame longer than a second.
    ASSERT_TRUE(h.sim().StepUntil([&] { return gui.cass >= 7; }, 1000));
    // The counter moves in whole ticks, so it stops at exactly 7 and can be compared without a
    // tolerance.
    EXPECT_EQ(gui.cass, 7.0f);
    EXPECT_GT(Time::time(), 7.0);
    // Each of the seven ticks may come up to a frame late, so the bound leaves 0.2 s for all of
    // them together.
    EXPECT_LT(Time::time(), 7.2);
    EXPECT_EQ(h.sim().Get<Text>("HUD/Timer").text, "0:07");
    gui.pauseGame();
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(h.anim().pauza);
    // Long enough for several ticks if the timer still ran, so an unchanged 7 shows that the pause
    // holds it.
    h.StepSeconds(5);
    EXPECT_EQ(gui.cass, 7.0f);
    EXPECT_EQ(h.sim().Get<Text>("HUD/Timer").text, "0:07");
    gui.pauseGame();
    EXPECT_FALSE(h.anim().pauza);
    ASSERT_TRUE(h.sim().StepUntil([&] { return gui.cass >= 65; }, 5000));
    // 65 seconds split into 1 * 60 + 5, and the text pads the seconds to two digits.
    EXPECT_EQ(gui.sekundy, 5);
    EXPECT_EQ(gui.minuty, 1);
    EXPECT_EQ(h.sim().Get<Text>("HUD/Timer").text, "1:05");
}

TEST_F(Level, ResumeClearsTheHeroPauseFlagWhetherOrNotTheAttackButtonWasUp) {
    // Pausing hides the attack button, so resume has to bring back the state from before the
    // pause. Showing the button in every case would fail the second round, and leaving it hidden
    // would fail the first.
    for (bool attackShown : {true, false}) {
        HeroSim h("1_Home", true);
        h.Step();
        h.sim().Find("HUD/AttackButton").SetActive(attackShown);
        h.gui().pauseGame();
        EXPECT_FALSE(Active(h.sim(), "HUD/AttackButton"));
        EXPECT_TRUE(Active(h.sim(), "HUD/PausePanel"));
        h.gui().pauseGame();
        EXPECT_FALSE(h.anim().pauza) << attackShown;
        EXPECT_EQ(Active(h.sim(), "HUD/AttackButton"), attackShown);
        EXPECT_FALSE(Active(h.sim(), "HUD/PausePanel"));
    }
}

TEST_F(Level, OptionsAreSavedAtOnceAndRestoredAtTheNextStart) {
    {
        HeroSim h("1_Home", true);
        h.Step();
        guiskriptZaloha& gui = h.gui();
        // The silent setter moves the slider without running its handler, so the explicit call
        // after it is what saves the value. Citlivost gets 1 after the horizontal slider moved and
        // 0 after the vertical one.
        gui.HorizontalFreeLook->SetValueSilently(2.5f);
        gui.Citlivost(1);
        gui.VerticalFreeLook->SetValueSilently(0.7f);
        gui.Citlivost(0);
        gui.sightOfview->SetValueSilently(250);
        gui.dohledKamery();
        gui.CheckboxBloom->SetIsOn(true);  // fires BloomOnOff through the scene binding
        EXPECT_EQ(saved::Get(keys::HorizontalFreeLook), 2.5f);
        EXPECT_EQ(saved::Get(keys::VerticalFreeLook), 0.7f);
        EXPECT_EQ(saved::Get(keys::dohled), 250.0f);
        EXPECT_EQ(saved::Get(keys::Bloom), 1);
        // Setting the toggle again to the same value changes nothing (no flag of its own).
        gui.CheckboxBloom->SetIsOn(true);
        EXPECT_EQ(saved::Get(keys::Bloom), 1);
    }
    // The first simulation is destroyed at the end of its block, so only the saved store can carry
    // the options over to this one.
    HeroSim next("1_Home", true);
    next.Step();
    guiskriptZaloha& gui = next.gui();
    EXPECT_EQ(gui.HorizontalFreeLook->value(), 2.5f);
    EXPECT_EQ(gui.VerticalFreeLook->value(), 0.7f);
    EXPECT_EQ(gui.sightOfview->value(), 250.0f);
    // The toggle is set without firing its handler: the saved value stays as it was.
    EXPECT_TRUE(gui.CheckboxBloom->isOn());
    EXPECT_TRUE(gui.on);
    EXPECT_EQ(saved::Get(keys::Bloom), 1);
}

TEST_F(Level, DeathFreezesTheGameBehindTheDeathPanel) {
    HeroSim h("1_Home", true);
    h.Step();
    h.gui().dead();
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(Active(h.sim(), "HUD/DeathPanel"));
    EXPECT_TRUE(h.anim().deady);
    EXPECT_EQ(h.anim().zivoty, 0);
    // The reading is taken after dead(), so the comparison covers only the time spent behind the
    // panel.
    const float before = h.gui().cass;
    h.StepSeconds(3);
    EXPECT_EQ(h.gui().cass, before);
}

TEST_F(Level, SceneTableAndLevelNumbers) {
    const List<std::string> table = guiskriptZaloha::MakeSceneTable();
    ASSERT_EQ(table.Count(), guiskriptZaloha::kSceneTableSize);
    EXPECT_EQ(table[0], "mainMenu");
    EXPECT_EQ(table[1], "1_Home");
    EXPECT_EQ(table[10], "10_Cave");
    EXPECT_EQ(table[13], "13_Docks");
    // The entry after the last level leads back to the menu, so moving on from level 13 needs no
    // case of its own.
    EXPECT_EQ(table[14], "mainMenu");
    struct Case {
        std::string_view scene;
        int level;
    };
    // The number must be followed by its underscore: "10_Cave" gives 10 because "1_" does not
    // match its start. Zero is the answer both for the tutorial scene and for a name without a
    // level number.
    for (const Case& c : {Case{"1_Home", 1}, Case{"10_Cave", 10}, Case{"13_Docks", 13},
                          Case{"0_Combat tutorial", 0}, Case{"mainMenu", 0}, Case{"20_X", 20},
                          Case{"21_X", 0}})  // only 1..20 are tried, and "2_" is not "21_"
        EXPECT_EQ(HeroAnim::LevelNumberOfScene(c.scene), c.level) << c.scene;
}

TEST_F(Level, NextLevelActsOnceAndSavesNothingForALevelThatIsNotBuilt) {
    struct Case {
        int saved;
        const char* scene;
        bool built;  // content/scenes has the scene
    };
    for (const Case& c : {Case{0, "1_Home", true}, Case{1, "2_Bridge", false},
                          Case{13, "mainMenu", true}, Case{40, "mainMenu", true}}) {
        SCOPED_TRACE(c.scene);
        HeroSim h("1_Home", true);
        h.Step();
        saved::Set(keys::level, c.saved);
        h.sim().log().Clear();
        h.gui().NextLevel();
        h.gui().NextLevel();  // a double tap
        if (c.built) {
            EXPECT_EQ(saved::Get(keys::level), c.saved + 1);
            ASSERT_TRUE(h.gui().nextLevelLoad());
            EXPECT_EQ(h.gui().nextLevelLoad()->sceneName(), c.scene);
            EXPECT_TRUE(Active(h.sim(), "HUD/LoadingBar"));
            continue;
        }
        // One clear line per press, no load, no bar, and "level" as it was.
        EXPECT_EQ(saved::Get(keys::level), c.saved);
        EXPECT_FALSE(h.gui().nextLevelLoad());
        EXPECT_FALSE(Active(h.sim(), "HUD/LoadingBar"));
        EXPECT_EQ(h.sim().log().Count("there is no file content/scenes/2_Bridge.json; staying "
                                      "on scene '1_Home'",
                                      LogLevel::Error),
                  2);
        h.Step(3);
        EXPECT_EQ(h.sim().scenes().activeSceneName(), "1_Home");
    }
}

TEST_F(Level, TheLoadedLevelWaitsThreeRealSecondsEvenWithTimeStopped) {
    HeroSim h("1_Home", true);
    h.Step();
    saved::Set(keys::level, 0);  // the next level is 1_Home itself
    h.gui().dead();              // game time stands still behind the death panel
    h.gui().NextLevel();
    auto op = h.gui().nextLevelLoad();
    ASSERT_TRUE(op);
    h.StepSeconds(1);
    EXPECT_FALSE(op->allowSceneActivation);
    h.StepSeconds(2.1);
    EXPECT_TRUE(op->allowSceneActivation || op->isDone());
}

TEST_F(Level, MusicAndSoundVolumesComeFromTheSavedOptions) {
    saved::Set(keys::Music, 0.25f);
    saved::Set(keys::Sound, 0.6f);
    HeroSim h("1_Home", true);
    h.Step();
    AudioSource& music = h.sim().Get<AudioSource>("Music");
    EXPECT_TRUE(music.ignoreMasterVolume);
    EXPECT_FLOAT_EQ(music.volume, 0.25f);
    EXPECT_FLOAT_EQ(AudioListener::masterVolume(), 0.6f);
    // The level's loop is playing at the music volume.
    ASSERT_TRUE(music.clip);
    EXPECT_EQ(music.clip->name(), "ambient_forest");
    EXPECT_TRUE(music.isPlaying());
    EXPECT_TRUE(music.loop);
    EXPECT_FLOAT_EQ(music.Gain(), 0.25f);
}

TEST_F(Level, LevelUpDeathAndTheLevelEndAreHeard) {
    {
        // Experience past a hero level: the signal sounds on the controller's own source.
        saved::Set(keys::xp, 2500);
        saved::Set(keys::levelUP, 0);
        HeroSim h("1_Home", true);
        h.Step();
        const AudioSource& controller = h.sim().Get<AudioSource>("HUD");
        ASSERT_TRUE(controller.clip);
        EXPECT_EQ(controller.clip->name(), "level_up");
        EXPECT_TRUE(controller.isPlaying());
    }
    {
        // A fatal hit: the hero's own source sounds the end of the run.
        HeroSim h("1_Home", true);
        h.Step();
        const AudioSource& hero = h.sim().Get<AudioSource>("HeroModular");
        EXPECT_EQ(hero.oneShotCount(), 0);
        h.anim().utok(200);
        EXPECT_EQ(hero.oneShotCount(), 1);
    }
    {
        // The result panel rings as it comes up.
        HeroSim h("1_Home", true);
        h.Step();
        const AudioSource& result = h.sim().Get<AudioSource>("HUD/ResultPanel");
        EXPECT_FALSE(result.isPlaying());
        h.anim().KonecLevelu();
        h.Step();
        ASSERT_TRUE(result.clip);
        EXPECT_EQ(result.clip->name(), "level_complete");
        EXPECT_TRUE(result.isPlaying());
    }
}

TEST_F(Level, ControlHintsShowAtTheFirstThreeStartsOnly) {
    struct Case {
        int napoveda;
        bool shown;
    };
    // 2 is the last count that still shows the hints and 3 the first that does not. By the end 2
    // has become 3, while 3 has become 5.
    for (const Case& c : {Case{0, true}, Case{2, true}, Case{3, false}}) {
        saved::Set(keys::napoveda, c.napoveda);
        HeroSim h("1_Home", true);
        h.Step();
        EXPECT_EQ(Active(h.sim(), "HUD/HintPanel"), c.shown) << c.napoveda;
        h.StepSeconds(3.1);
        EXPECT_FALSE(Active(h.sim(), "HUD/HintPanel"));
        // Shown: one count after 3 s. Not shown: one at once and one after 3 s.
        EXPECT_EQ(saved::Get(keys::napoveda), c.napoveda + (c.shown ? 1 : 2)) << c.napoveda;
    }
}

TEST_F(Level, XpBarShowsTheShareOfTheHeroLevelAndSignalsALevelUpOnce) {
    struct Case {
        float xp;
        int levelUpBefore;
        int levelUpAfter;
        float fill;
    };
    // The fill is the part of the current thousand: 7250 gives 250 / 1000 = 0.25. An even thousand
    // wants the marker at 1 and an odd one at 0, so 2500 turns 0 into 1 and 7250 turns 1 into 0.
    // 8500 lies past the bar's last band, so the fill is 0 and the marker stays.
    for (const Case& c :
         {Case{2500, 0, 1, 0.5f}, Case{2500, 1, 1, 0.5f}, Case{3001, 1, 0, 0.0f},
          Case{1500, 0, 0, 0.5f}, Case{8500, 0, 0, 0.0f}, Case{7250, 1, 0, 0.25f}}) {
        saved::Set(keys::xp, c.xp);
        saved::Set(keys::levelUP, c.levelUpBefore);
        HeroSim h("1_Home", true);
        h.Step();
        EXPECT_EQ(saved::Get(keys::levelUP), c.levelUpAfter) << c.xp;
        EXPECT_EQ(h.gui().levelUP, c.levelUpAfter) << c.xp;
        EXPECT_NEAR(h.gui().xpBar->value(), c.fill, 1e-4f) << c.xp;
    }
    // An enemy's death on a level without this controller asks for no bar.
    SimWorld bare(SimWorldOptions().Module(UseHeroModules));
    EXPECT_FALSE(UpdateModularXpBar(bare.world()));
}

TEST_F(Level, TheUseButtonPullsALeverOnceAndReadsASign) {
    HeroSim h("1_Home", true);
    h.Step();
    Entity& lever = h.sim().Find("LeverGroup/Switch");
    Collider& volume = *lever.Get<Collider>();
    // The trigger callbacks are called directly, so the test does not depend on walking the hero
    // into the volume.
    h.anim().OnTriggerEnter(volume);
    EXPECT_TRUE(Active(h.sim(), "HUD/UseButton"));
    EXPECT_EQ(h.gui().ObjPaky.Get(), &lever);
    h.gui().TahnoutPakou();
    EXPECT_FALSE(Active(h.sim(), "HUD/UseButton"));
    // The pull renames the lever, so the path used to find it no longer fits. The reference taken
    // earlier is still good.
    EXPECT_EQ(lever.name, "SwitchDone");
    EXPECT_EQ(h.sim().Get<skriptNaPaky>("LeverGroup").pocetPak, 1);
    EXPECT_EQ(h.anim().actionState, HeroAnim::ActionState::PushButton);
    // A second press on the same lever counts nothing more.
    h.gui().TahnoutPakou();
    EXPECT_EQ(h.sim().Get<skriptNaPaky>("LeverGroup").pocetPak, 1);
    h.anim().OnTriggerExit(volume);
    EXPECT_FALSE(Active(h.sim(), "HUD/UseButton"));

    Entity& sign = h.sim().Find("Text");
    h.anim().OnTriggerEnter(*sign.Get<Collider>());
    EXPECT_TRUE(Active(h.sim(), "HUD/UseButton"));
    h.gui().TahnoutPakou();
    EXPECT_TRUE(Active(h.sim(), "HUD/SignPanel"));
    EXPECT_EQ(h.sim().Get<Text>("HUD/SignPanel/Text").text, sign.Get<SkriptNaText>()->texxt);
    // Without this, two empty strings would satisfy the comparison above.
    EXPECT_FALSE(sign.Get<SkriptNaText>()->texxt.empty());
}

TEST_F(Level, EscapeTogglesPauseExceptBehindTheHintsAndTheDeathPanel) {
    HeroSim h("1_Home", true);
    h.Step();
    // Ignored while the control hints show.
    h.KeyDown(Key::Escape);
    h.Step();
    // The release gets a frame of its own, so the next KeyDown is a fresh press and not a key
    // still held.
    h.KeyUp(Key::Escape);
    h.Step();
    EXPECT_FALSE(h.gui().gamepaused);
    // Outlasts the 3 s for which the hints are shown, after which Escape works.
    h.StepSeconds(3.1);
    h.KeyDown(Key::Escape);
    h.Step();
    h.KeyUp(Key::Escape);
    h.Step();
    EXPECT_TRUE(h.gui().gamepaused);
    EXPECT_TRUE(Active(h.sim(), "HUD/ResumeButton"));
    EXPECT_FALSE(Active(h.sim(), "HUD/Jump"));
    h.gui().OptionsMethod();
    EXPECT_TRUE(Active(h.sim(), "HUD/PausePanel/OptionsPage2"));
    EXPECT_FALSE(Active(h.sim(), "HUD/PausePanel/OptionsPage1"));
    h.KeyDown(Key::Escape);
    h.Step();
    h.KeyUp(Key::Escape);
    h.Step();
    EXPECT_FALSE(h.gui().gamepaused);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    // Resuming from the second options page goes back to the first, so the next pause opens there.
    // The panel itself is hidden by now; only the page's own flag is read.
    EXPECT_TRUE(Active(h.sim(), "HUD/PausePanel/OptionsPage1"));
    h.gui().dead();
    h.KeyDown(Key::Escape);
    h.Step();
    // Death stops time without setting the pause flag. If Escape acted here it would set that
    // flag, and a following press could start time again behind the panel.
    EXPECT_FALSE(h.gui().gamepaused);
    EXPECT_EQ(Time::timeScale(), 0.0f);
}

TEST_F(Level, LosingTheFocusPausesAndMutesAndRegainingItUnmutesAndKeepsThePause) {
    struct Case {
        const char* what;
        int autoPause;  // the saved option; -1: absent (a store from before the option)
        bool dead;
        bool pauses;
    };
    const Case cases[] = {
        {"option on", 1, false, true},
        {"option from before it existed", -1, false, true},
        {"option off: the level runs on, unheard", 0, false, false},
        {"dead: the death panel stays alone", 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.autoPause < 0)
            saved::Delete(keys::autoPause);
        else
            saved::Set(keys::autoPause, c.autoPause);
        HeroSim h("1_Home", true);
        h.StepSeconds(3.1);  // past the control hints
        if (c.dead) h.gui().dead();
        World& world = h.sim().world();
        AudioSystem& audio = *world.System<AudioSystem>();
        const float master = audio.masterVolume();
        InputScript script;
        std::string error;
        ASSERT_TRUE(script.Parse("0 focus lost\n30 focus gained\n60 focus lost\n", "f", &error))
            << error;
        world.System<InputSystem>()->PlayScript(script);
        h.Step();
        EXPECT_TRUE(audio.muted());
        EXPECT_EQ(audio.masterVolume(), master);  // the volume options are untouched
        EXPECT_EQ(h.gui().gamepaused, c.pauses);
        EXPECT_EQ(Active(h.sim(), "HUD/PausePanel"), c.pauses);
        EXPECT_EQ(Time::timeScale(), c.pauses || c.dead ? 0.0f : 1.0f);
        h.Step(30);
        EXPECT_FALSE(audio.muted());
        EXPECT_EQ(h.gui().gamepaused, c.pauses);  // the panel waits for the player
        EXPECT_EQ(Active(h.sim(), "HUD/PausePanel"), c.pauses);
        // Losing it again while paused leaves the pause as it is (no toggle back).
        h.Step(30);
        EXPECT_TRUE(audio.muted());
        EXPECT_EQ(h.gui().gamepaused, c.pauses);
        EXPECT_EQ(Active(h.sim(), "HUD/DeathPanel"), c.dead);
    }
}

TEST_F(Level, ThePausePanelWorksWithKeysAndTheBackKeyResumesOnce) {
    HeroSim h("1_Home", true);
    h.StepSeconds(3.1);
    auto tap = [&](Key k) {
        h.KeyDown(k);
        h.Step();
        h.KeyUp(k);
        h.Step();
    };
    UiSystem& ui = *h.sim().world().System<UiSystem>();
    EXPECT_EQ(ui.focused(), nullptr);  // the play buttons take no focus: arrows walk the hero
    tap(Key::Escape);
    ASSERT_TRUE(h.gui().gamepaused);
    ASSERT_NE(ui.focused(), nullptr);
    EXPECT_EQ(ui.focused()->entity().name, "OptionsButton");  // the pause panel's first button
    tap(Key::Enter);  // to the options page: its first slider takes the focus
    EXPECT_TRUE(Active(h.sim(), "HUD/PausePanel/OptionsPage2"));
    EXPECT_EQ(ui.focused()->entity().name, "VerticalSlider");
    const float before = h.gui().VerticalFreeLook->value();
    tap(Key::Right);  // a tenth of the range, saved at once
    EXPECT_NEAR(h.gui().VerticalFreeLook->value(), before + 0.28f, 1e-4f);
    EXPECT_NEAR(saved::Get(keys::VerticalFreeLook), before + 0.28f, 1e-4f);
    // Escape presses the pause panel's back button (Resume) and the level does not take the
    // same press as a second toggle.
    tap(Key::Escape);
    EXPECT_FALSE(h.gui().gamepaused);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(ui.focused(), nullptr);
    tap(Key::Escape);
    EXPECT_TRUE(h.gui().gamepaused);
}

}  // namespace
}  // namespace ridge::hero_test
