// The integrated hero's level controller on its real HUD prefab, in a small fixture level: the
// hero level and XP bar, the map and its one choice, pause, the next level, the shop on top of
// the level, the use button, and the prefab's references.
#include "game/flow/guiskript.h"
#include "engine/audio/audio_source.h"
#include "engine/core/entity.h"
#include "engine/core/time.h"
#include "engine/input/input_system.h"
#include "engine/input/touch_controls.h"
#include "engine/packages/camera_effects.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "game/flow/level_button.h"
#include "game/flow/progress.h"
#include "game/flow/saved_keys.h"
#include "game/hud/variable_manager.h"
#include "game/world/levers.h"
#include "tests/game/hero_modular/hero_sim.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ridge {
namespace {

/// The hero as the controller sees it: an object tagged "Player" that takes named messages.
class HeroMessages final : public Behaviour {
public:
    int ammunitionReread = 0;
    int meleeDamageReread = 0;
    void updateSipyAshurikeny() { ++ammunitionReread; }
    void UpdateShortDamage() { ++meleeDamageReread; }
    static void Reflect(TypeInfo<HeroMessages>& t) {
        t.method("updateSipyAshurikeny", &HeroMessages::updateSipyAshurikeny)
            .method("UpdateShortDamage", &HeroMessages::UpdateShortDamage);
    }
};

void UseLevel(SimWorld& sim) {
    hero_test::UseHeroModules(sim);
    TypeRegistry::Register<HeroMessages>("HeroMessages");
}

class Guiskript : public ::testing::Test {
protected:
    Guiskript() {
        Prefs::OpenInMemory();
        flow::SeedFirstRun();
    }
    ~Guiskript() override {
        sim_.reset();
        Prefs::Close();
    }

    /// Loads the fixture level and runs its first frame.
    guiskript& Start() {
        sim_ = std::make_unique<SimWorld>(SimWorldOptions().Module(UseLevel));
        auto op = sim_->LoadSceneFile("guiskript_level.json");
        EXPECT_FALSE(op->failed()) << op->error();
        EXPECT_TRUE(op->problems().empty())
            << (op->problems().empty() ? "" : op->problems().items().front().ToString());
        sim_->Step();
        return gui();
    }
    SimWorld& sim() { return *sim_; }
    guiskript& gui() { return sim_->Get<guiskript>("HUD"); }
    bool Active(std::string_view path) { return sim_->Find(path).activeSelf(); }
    std::string TextOf(std::string_view path) { return sim_->Get<Text>(path).text; }

    std::unique_ptr<SimWorld> sim_;
};

// ---------------------------------------------------------------- hero level and XP bar

TEST_F(Guiskript, HeroLevelTextXpFillAndTheLevelUpBands) {
    struct Case {
        float xp;
        int levelUpBefore;
        const char* text;
        int levelUpAfter;  // a signal is due in an even band at 0, an odd one at 1
        float fill;
    };
    const Case cases[] = {
        {3500, 1, "3 LVL", 0, 0.5f},     // odd band, parity 1: signal
        {3500, 0, "3 LVL", 0, 0.5f},     // odd band, parity 0: none
        {12500, 0, "12 LVL", 1, 0.5f},   // past the modular bar's last band
        {9999.5f, 1, "9 LVL", 0, 1.0f},  // the fill rounds to two decimals
        {10000, 0, "10 LVL", 0, 0.0f},   // exact thousands never signal
        {20500, 0, "20 LVL", 1, 0.5f},   // the last band
        {21500, 0, "21 LVL", 0, 0.0f},   // past it: no signal, an empty bar
        {1500, 0, "1 LVL", 0, 0.5f},
    };
    guiskript& g = Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xp);
        saved::Set(keys::xp, c.xp);
        saved::Set(keys::levelUP, c.levelUpBefore);
        g.XPBarCheck();
        EXPECT_EQ(TextOf("HUD/XpLevel"), c.text);
        EXPECT_EQ(saved::Get(keys::levelUP), c.levelUpAfter);
        EXPECT_NEAR(g.xpBar->value(), c.fill, 1e-4f);
    }
    EXPECT_EQ(guiskript::HeroLevelText(999), "0 LVL");
    EXPECT_EQ(guiskript::HeroLevelText(-5), "0 LVL");
}

TEST_F(Guiskript, ALevelUpAtTheLevelStartSoundsOnTheHud) {
    saved::Set(keys::xp, 4200);
    saved::Set(keys::levelUP, 0);
    Start();
    EXPECT_EQ(gui().levelUP, 1);
    EXPECT_TRUE(sim().Get<AudioSource>("HUD").isPlaying());
    EXPECT_EQ(TextOf("HUD/XpLevel"), "4 LVL");
}

// ---------------------------------------------------------------- pause and the map

TEST_F(Guiskript, PauseShowsOnlyTheResumeButtonAndResumeBringsThePlayButtonsBack) {
    guiskript& g = Start();
    const char* play[] = {"HUD/PauseButton", "HUD/MapButton", "HUD/Controls/Movement",
                          "HUD/Controls/Actions", "HUD/FreeLook"};
    g.pauseGame();
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(Active("HUD/PausePanel"));
    EXPECT_TRUE(Active("HUD/ResumeButton"));
    EXPECT_FALSE(Active("HUD/AttackButton"));
    EXPECT_FALSE(Active("HUD/Crosshair"));
    for (const char* path : play)
        EXPECT_FALSE(Active(path)) << path;
    // The level timer stands still while paused.
    const float seconds = g.cass;
    sim().StepSeconds(2);
    EXPECT_EQ(g.cass, seconds);
    g.OptionsMethod();
    EXPECT_TRUE(Active("HUD/PausePanel/OptionsPage2"));
    g.pauseGame();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(Active("HUD/PausePanel"));
    EXPECT_FALSE(Active("HUD/ResumeButton"));
    EXPECT_TRUE(Active("HUD/AttackButton"));
    for (const char* path : play)
        EXPECT_TRUE(Active(path)) << path;
    EXPECT_TRUE(Active("HUD/PausePanel/OptionsPage1"));
    EXPECT_FALSE(Active("HUD/PausePanel/OptionsPage2"));
}

TEST_F(Guiskript, TheMapPausesOnTheFrontierPageAndClosesBackToPlay) {
    struct Case {
        int maxlevel;
        int page;  // -1: none
    };
    for (const Case& c :
         {Case{1, 0}, Case{20, 0}, Case{25, 1}, Case{45, 2}, Case{61, 3}, Case{81, -1}}) {
        SCOPED_TRACE(c.maxlevel);
        saved::Set(keys::maxlevel, c.maxlevel);
        guiskript& g = Start();
        sim().Find("HUD/Weapons").SetActive(false);  // prompt panel 5, hidden by the level
        g.mapa();
        sim().Step(2);  // the shown page's buttons refresh as they become visible
        EXPECT_TRUE(g.gamepaused);
        EXPECT_EQ(Time::timeScale(), 0.0f);  // the frontier button leaves the clock stopped
        EXPECT_TRUE(Active("HUD/Map"));
        EXPECT_FALSE(Active("HUD/ResumeButton"));
        EXPECT_FALSE(Active("HUD/ResultPanel"));
        for (int p = 0; p < 4; ++p)
            EXPECT_EQ(Active("HUD/Map/Page" + std::to_string(p + 1)), p == c.page) << p;
        if (c.page >= 0) {
            const std::string button =
                "HUD/Map/Page" + std::to_string(c.page + 1) + "/Grid/" + std::to_string(c.maxlevel);
            EXPECT_TRUE(sim().Get<setStars>(button).frontier());
        }
        g.mapa();
        EXPECT_FALSE(g.gamepaused);
        EXPECT_EQ(Time::timeScale(), 1.0f);
        EXPECT_FALSE(Active("HUD/Map"));
        EXPECT_TRUE(Active("HUD/Weapons"));
        EXPECT_TRUE(Active("HUD/MapButton"));
    }
}

TEST_F(Guiskript, EscapeClosesTheOpenMapAndOtherwiseTogglesPause) {
    guiskript& g = Start();
    sim().StepSeconds(3.1);  // past the control hints, behind which Escape does nothing
    InputSystem& input = *sim().world().System<InputSystem>();
    auto escape = [&] {
        input.PushEvent(InputEvent::KeyDown(Key::Escape));
        sim().Step();
        input.PushEvent(InputEvent::KeyUp(Key::Escape));
        sim().Step();
    };
    g.mapa();
    escape();
    EXPECT_FALSE(Active("HUD/Map"));
    EXPECT_FALSE(g.gamepaused);
    escape();
    EXPECT_TRUE(g.gamepaused);
    EXPECT_FALSE(Active("HUD/Map"));
}

// ---------------------------------------------------------------- choosing the next level

TEST_F(Guiskript, TheFirstMapChoiceWinsAndLoadsBehindARealTimeHold) {
    saved::Set(keys::level, 1);
    guiskript& g = Start();
    g.mapa();
    // A button calls the number, then the scene; a second button's pair is ignored whole.
    g.cisloLevelu(3);
    g.nazevLevelu("1_Home");
    g.cisloLevelu(5);
    g.nazevLevelu("mainMenu");
    EXPECT_EQ(saved::Get(keys::level), 3);
    EXPECT_EQ(g.nazevLevelu2, "1_Home");
    EXPECT_EQ(Time::timeScale(), 1.0f);
    // The next-level button after a choice would count one past it: it does nothing.
    g.NextLevel();
    EXPECT_EQ(saved::Get(keys::level), 3);
    EXPECT_FALSE(g.heldLoad());
    sim().StepSeconds(0.55);
    ASSERT_TRUE(g.heldLoad());
    EXPECT_EQ(g.heldLoad()->sceneName(), "1_Home");
    EXPECT_TRUE(Active("HUD/LoadingBar"));
    g.NextLevel();
    EXPECT_EQ(saved::Get(keys::level), 3);
    // The hold counts real time: a stopped clock does not keep the level waiting.
    sim().SetTimeScale(0);
    sim().StepSeconds(1);
    EXPECT_FALSE(g.heldLoad()->allowSceneActivation);
    EXPECT_GE(g.a, 0.89f);
    sim().StepSeconds(2.2);
    ASSERT_TRUE(sim().StepUntil([&] { return sim().scenes().activeSceneName() == "1_Home"; }, 30));
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(Guiskript, NextLevelWithoutAChoiceLoadsTheTablesNextSceneOnce) {
    struct Case {
        int saved;
        const char* scene;
    };
    for (const Case& c : {Case{0, "1_Home"}, Case{30, "mainMenu"}, Case{40, "mainMenu"}}) {
        SCOPED_TRACE(c.saved);
        saved::Set(keys::level, c.saved);
        guiskript& g = Start();
        g.nazev[1] = "1_Home";  // a built scene for level 1 in this tree
        g.NextLevel();
        g.NextLevel();  // a double tap
        EXPECT_EQ(saved::Get(keys::level), c.saved + 1);
        ASSERT_TRUE(g.heldLoad());
        EXPECT_EQ(g.heldLoad()->sceneName(), c.scene);
    }
    // A level whose scene is not built: nothing loads and "level" stays.
    saved::Set(keys::level, 7);
    guiskript& g = Start();
    g.nazev[8] = "no such scene";
    g.NextLevel();
    EXPECT_FALSE(g.heldLoad());
    EXPECT_EQ(saved::Get(keys::level), 7);
}

TEST_F(Guiskript, MapButtonsCarryTheLevelTableAndLevelsWithoutASceneLoadNothing) {
    Start();
    struct Case {
        int level;
        const char* scene;  // "" none
    };
    for (const Case& c :
         {Case{1, "1_les"}, Case{7, "1_les"}, Case{8, "2_stroghold"}, Case{20, "3_farma"},
          Case{26, "5_zimni hrad"}, Case{31, "piratiocean mise"}, Case{33, "piratiocean ostrovy"},
          Case{34, ""}, Case{80, ""}}) {
        SCOPED_TRACE(c.level);
        const int page = (c.level - 1) / 20 + 1;
        const std::string path =
            "HUD/Map/Page" + std::to_string(page) + "/Grid/" + std::to_string(c.level);
        Button& button = sim().Get<Button>(path);
        EXPECT_EQ(sim().Get<setStars>(path).level, c.level);
        EXPECT_EQ(LevelSceneOf(button), c.scene);
        if (*c.scene) {
            ASSERT_GE(button.onClick.calls.size(), 2u);
            EXPECT_EQ(button.onClick.calls[0].method, "cisloLevelu");
            EXPECT_EQ(std::get<int>(button.onClick.calls[0].argument), c.level);
            EXPECT_EQ(button.onClick.calls[1].method, "nazevLevelu");
        } else {
            EXPECT_TRUE(button.onClick.calls.empty());
        }
    }
    // A locked button (no scene) takes no press and saves nothing.
    saved::Set(keys::level, 1);
    sim().Find("HUD/Map").SetActive(true);
    sim().Find("HUD/Map/Page2").SetActive(true);
    sim().Step();
    Button& locked = sim().Get<Button>("HUD/Map/Page2/Grid/34");
    EXPECT_FALSE(locked.interactable);
    locked.Press();
    EXPECT_EQ(saved::Get(keys::level), 1);
    EXPECT_FALSE(gui().done);
}

// ---------------------------------------------------------------- shop, use button

TEST_F(Guiskript, TheShopHidesTheHeroAndTheHudAndClosingItRereadsAmmunitionAndMeleeDamage) {
    saved::Set(keys::ingame, 1);
    guiskript& g = Start();
    Entity& hero = sim().Find("Hero");
    g.openShop();
    EXPECT_FALSE(hero.activeSelf());
    EXPECT_FALSE(sim().Get<Canvas>("HUD").enabled());
    EXPECT_FALSE(Active("HUD/Controls"));
    EXPECT_FALSE(Active("HUD/FreeLook"));
    EXPECT_FALSE(Active("HUD/MapButton"));
    EXPECT_TRUE(sim().StepUntil([&] { return sim().scenes().IsLoaded("shop"); }, 60));
    saved::Set(keys::gold, 345);  // a purchase in the shop
    g.closeShop();
    EXPECT_TRUE(hero.activeSelf());
    const HeroMessages& messages = sim().Get<HeroMessages>("Hero");
    EXPECT_EQ(messages.ammunitionReread, 1);
    EXPECT_EQ(messages.meleeDamageReread, 1);
    EXPECT_TRUE(sim().Get<Canvas>("HUD").enabled());
    EXPECT_TRUE(Active("HUD/Controls"));
    EXPECT_TRUE(Active("HUD/MapButton"));
    EXPECT_EQ(TextOf("HUD/CoinPanel/CoinLabel"), "345");
    EXPECT_TRUE(sim().StepUntil([&] { return !sim().scenes().IsLoaded("shop"); }, 60));
}

TEST_F(Guiskript, TheUseButtonPullsALeverOnceAndLetsItGoAndReadsASign) {
    guiskript& g = Start();
    Entity& lever = sim().Find("Levers/Switch");
    const skriptNaPaky& counter = sim().Get<skriptNaPaky>("Levers");
    g.ObjPaky = &lever;
    sim().Find("HUD/UseButton").SetActive(true);
    sim().Get<Button>("HUD/UseButton").Press();  // the scene's binding
    EXPECT_FALSE(Active("HUD/UseButton"));
    EXPECT_EQ(lever.name, "SwitchDone");
    EXPECT_EQ(counter.pocetPak, 1);
    EXPECT_FALSE(g.ObjPaky);
    // Pressed again with the lever still at hand (a stale reference): nothing more is counted.
    g.ObjPaky = &lever;
    g.TahnoutPakou();
    EXPECT_EQ(counter.pocetPak, 1);
    EXPECT_FALSE(g.ObjPaky);
    g.TahnoutPakou();  // nothing at hand
    EXPECT_EQ(counter.pocetPak, 1);

    g.ObjPaky = &sim().Find("Text");
    g.TahnoutPakou();
    EXPECT_TRUE(Active("HUD/SignPanel"));
    EXPECT_EQ(TextOf("HUD/SignPanel/Text"), "The ford is north");
    sim().Get<Button>("HUD/SignPanel/Close").Press();
    EXPECT_FALSE(Active("HUD/SignPanel"));
}

TEST_F(Guiskript, DeathStopsTheGameBehindTheDeathPanel) {
    guiskript& g = Start();
    g.dead();
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(Active("HUD/DeathPanel"));
    for (const char* path :
         {"HUD/CoinPanel", "HUD/TimerBack", "HUD/Status", "HUD/Ammo", "HUD/Weapons"})
        EXPECT_FALSE(Active(path)) << path;
}

// ---------------------------------------------------------------- the prefab

TEST_F(Guiskript, ThePrefabFillsEveryReferenceAndNamesEveryTouchControl) {
    guiskript& g = Start();
    EXPECT_TRUE(sim().Errors().empty()) << sim().Errors().front();
    EXPECT_EQ(sim().Find("HUD").tag, "gui");
    struct ListCase {
        const char* name;
        const List<Ref<Entity>>& list;
        int count;
    };
    for (const ListCase& c :
         {ListCase{"tlacitka", g.tlacitka, 6}, ListCase{"dalsiToasty", g.dalsiToasty, 11},
          ListCase{"dalsiToasty2", g.dalsiToasty2, 9}, ListCase{"Options", g.Options, 2},
          ListCase{"mapy", g.mapy, 4}, ListCase{"shopObj", g.shopObj, 2}}) {
        EXPECT_EQ(c.list.Count(), c.count) << c.name;
        for (int i = 0; i < c.list.Count(); ++i)
            EXPECT_TRUE(c.list[i]) << c.name << "[" << i << "]";
    }
    EXPECT_TRUE(g.attack && g.casLabel2 && g.loadingUI && g.VerticalFreeLook &&
                g.HorizontalFreeLook && g.sightOfview && g.CheckboxBloom && g.xpBar && g.xpLevel &&
                g.mapaObj && g.shopButton && g.CanonButton && g.coinLabel && g.TlacitkoNaSwitch &&
                g.textVgui && g.Music && g.Bloom && g.audio);
    ASSERT_EQ(g.soundForLoading.Count(), 1);
    EXPECT_TRUE(g.soundForLoading[0]);
    // The indices the hero reads: result panel, its three stars, the jump-down hint.
    EXPECT_EQ(g.dalsiToasty2[1]->name, "ResultPanel");
    EXPECT_EQ(g.dalsiToasty2[5]->name, "Star0");
    EXPECT_EQ(g.dalsiToasty2[7]->name, "Star2");
    EXPECT_EQ(g.dalsiToasty2[3]->name, "JumpDownHint");
    EXPECT_EQ(g.dalsiToasty[10].Get(), g.CanonButton.Get());

    const VariableManager& vars = sim().Get<VariableManager>("HUD");
    for (const Ref<Entity>* r : {&vars.Zivoty, &vars.TextShuricken, &vars.NejsouSipy,
                                 &vars.SipyText, &vars.NabojeText, &vars.GoldText}) {
        ASSERT_TRUE(*r);
        EXPECT_NE((*r)->GetInChildren<Text>(true), nullptr) << (*r)->name;
    }
    // The buttons the hero and the player use, bound to the controller by name.
    struct Binding {
        const char* button;
        const char* method;
    };
    for (const Binding& b :
         {Binding{"HUD/PauseButton", "pauseGame"}, Binding{"HUD/MapButton", "mapa"},
          Binding{"HUD/ShopButton", "openShop"}, Binding{"HUD/UseButton", "TahnoutPakou"},
          Binding{"HUD/ResumeButton", "pauseGame"}, Binding{"HUD/Map/Close", "mapa"},
          Binding{"HUD/ResultPanel/NextButton", "NextLevel"}}) {
        const Button& button = sim().Get<Button>(b.button);
        ASSERT_EQ(button.onClick.calls.size(), 1u) << b.button;
        EXPECT_EQ(button.onClick.calls[0].method, b.method) << b.button;
        EXPECT_EQ(button.onClick.calls[0].target.Get(), &sim().Find("HUD")) << b.button;
    }
    Entity* cross = sim().world().FindWithTag("CrosHair");
    ASSERT_NE(cross, nullptr);
    EXPECT_NE(cross->Get<Image>(), nullptr);

    // Controls by name, the cannon's among them (hidden until the hero is at a cannon).
    std::map<std::string, const TouchControl*> controls;
    sim().world().ForEachEntity([&](Entity& e) {
        if (const TouchControl* c = e.Get<TouchControl>()) controls[c->name] = c;
    });
    for (const char* name :
         {"Joystick", "Up", "Down", "Left", "Right", "Jump", "Attack", "Kick", "Climb",
          "PushButton", "Weapon", "WeaponLuk", "WeaponGun", "weaponShuriken", "canonButton",
          "canonButtonLeave", "CanonAtack", "FreeLookTouchPad"})
        EXPECT_TRUE(controls.count(name)) << name;
    const auto* look = dynamic_cast<const TouchPad*>(controls["FreeLookTouchPad"]);
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->horizontalAxis, "HorizontalFreeLook");
    EXPECT_EQ(look->verticalAxis, "VerticalFreeLook");
    const auto* stick = dynamic_cast<const TouchJoystick*>(controls["Joystick"]);
    ASSERT_NE(stick, nullptr);
    EXPECT_EQ(stick->horizontalAxis, "Horizontal");
    EXPECT_EQ(stick->verticalAxis, "Vertical");
    // Every map button is a level button named by its number.
    for (int n = 1; n <= 80; ++n) {
        const std::string path =
            "HUD/Map/Page" + std::to_string((n - 1) / 20 + 1) + "/Grid/" + std::to_string(n);
        EXPECT_EQ(sim().Get<setStars>(path).level, n);
    }
}

}  // namespace
}  // namespace ridge
