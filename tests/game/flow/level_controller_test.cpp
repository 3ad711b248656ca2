// The level side of the modular-hero level controller on the first level: the timer, pause,
// the options, the death panel, the scene table and the next level's loading.
#include "engine/core/time.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "game/flow/saved_keys.h"
#include "tests/game/hero_modular/hero_sim.h"

#include <gtest/gtest.h>

namespace ridge::hero_test {
namespace {

struct Level : ::testing::Test {
    Level() { Prefs::OpenInMemory(); }
};

bool Active(SimWorld& sim, std::string_view path) { return sim.Find(path).activeSelf(); }

TEST_F(Level, TimerShowsMinutesAndSecondsAndStopsWhilePaused) {
    HeroSim h("1_Home", true);
    guiskriptZaloha& gui = h.gui();
    // A tick comes on the first frame more than a second after the last one, so each second
    // of the read-out lasts one frame longer than a second.
    ASSERT_TRUE(h.sim().StepUntil([&] { return gui.cass >= 7; }, 1000));
    EXPECT_EQ(gui.cass, 7.0f);
    EXPECT_GT(Time::time(), 7.0);
    EXPECT_LT(Time::time(), 7.2);
    EXPECT_EQ(h.sim().Get<Text>("HUD/Timer").text, "0:07");
    gui.pauseGame();
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(h.anim().pauza);
    h.StepSeconds(5);
    EXPECT_EQ(gui.cass, 7.0f);
    EXPECT_EQ(h.sim().Get<Text>("HUD/Timer").text, "0:07");
    gui.pauseGame();
    EXPECT_FALSE(h.anim().pauza);
    ASSERT_TRUE(h.sim().StepUntil([&] { return gui.cass >= 65; }, 5000));
    EXPECT_EQ(gui.sekundy, 5);
    EXPECT_EQ(gui.minuty, 1);
    EXPECT_EQ(h.sim().Get<Text>("HUD/Timer").text, "1:05");
}

TEST_F(Level, ResumeClearsTheHeroPauseFlagWhetherOrNotTheAttackButtonWasUp) {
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
    EXPECT_EQ(table[14], "mainMenu");
    struct Case {
        std::string_view scene;
        int level;
    };
    for (const Case& c : {Case{"1_Home", 1}, Case{"10_Cave", 10}, Case{"13_Docks", 13},
                          Case{"0_Combat tutorial", 0}, Case{"mainMenu", 0}, Case{"20_X", 20},
                          Case{"21_X", 0}})  // only 1..20 are tried, and "2_" is not "21_"
        EXPECT_EQ(HeroAnim::LevelNumberOfScene(c.scene), c.level) << c.scene;
}

TEST_F(Level, NextLevelActsOnceAndFallsBackToTheMainMenu) {
    struct Case {
        int saved;
        const char* scene;
    };
    for (const Case& c :
         {Case{0, "1_Home"}, Case{13, "mainMenu"}, Case{14, "mainMenu"}, Case{40, "mainMenu"}}) {
        HeroSim h("1_Home", true);
        h.Step();
        saved::Set(keys::level, c.saved);
        h.gui().NextLevel();
        h.gui().NextLevel();  // a double tap
        EXPECT_EQ(saved::Get(keys::level), c.saved + 1);
        ASSERT_TRUE(h.gui().nextLevelLoad());
        EXPECT_EQ(h.gui().nextLevelLoad()->sceneName(), c.scene);
        EXPECT_TRUE(Active(h.sim(), "HUD/LoadingBar"));
        // "mainMenu" does not exist: the failure is logged, nothing crashes.
        h.sim().log().Clear();
        h.Step(3);
        if (std::string_view(c.scene) == "mainMenu") {
            EXPECT_FALSE(h.gui().nextLevelLoad());
            EXPECT_FALSE(h.sim().Errors().empty());
        }
    }
}

TEST_F(Level, TheLoadedLevelWaitsThreeRealSecondsEvenWithTimeStopped) {
    HeroSim h("1_Home", true);
    h.Step();
    saved::Set(keys::level, 0);
    h.gui().dead();  // game time stands still behind the death panel
    h.gui().NextLevel();
    auto op = h.gui().nextLevelLoad();
    ASSERT_TRUE(op);
    h.StepSeconds(1);
    EXPECT_FALSE(op->allowSceneActivation);
    h.StepSeconds(2.1);
    EXPECT_TRUE(op->allowSceneActivation || op->isDone());
}

}  // namespace
}  // namespace ridge::hero_test
