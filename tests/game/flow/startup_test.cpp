// The small components around the main flow: the start-up loader, the character spawner, the
// memory-based texture limit, the quality presets, the difficulty toggles and the frame-rate
// display.
#include "game/flow/startup.h"
#include "engine/core/time.h"
#include "engine/input/input_system.h"
#include "engine/platform/device.h"
#include "engine/prefs/prefs.h"
#include "engine/render/render_system.h"
#include "engine/ui/selectable.h"
#include "game/flow/dev_tools.h"
#include "game/flow/hud_utilities.h"
#include "game/flow/saved_keys.h"
#include "tests/game/hero_modular/hero_sim.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace ridge {
namespace {

// Each test runs on its own in-memory settings store, so keys such as `postava` saved by one test
// do not reach the next.
struct Startup : ::testing::Test {
    Startup() { Prefs::OpenInMemory(); }
    ~Startup() override { Prefs::Close(); }

    // Replaces the world held in `sim_`, so references taken from an earlier call dangle once this
    // returns. A load failure is only recorded: ASSERT macros need a function returning void, so
    // the caller carries on with whatever was loaded.
    SimWorld& Load(const std::string& scene) {
        sim_ = std::make_unique<SimWorld>(SimWorldOptions().Module(hero_test::UseHeroModules));
        auto op = sim_->LoadSceneText(scene);
        EXPECT_FALSE(op->failed()) << op->error();
        // The message after `<<` is evaluated only when the check fails, that is when the list is
        // not empty, so `front()` has an element to return.
        EXPECT_TRUE(op->problems().empty()) << op->problems().items().front().ToString();
        return *sim_;
    }
    std::unique_ptr<SimWorld> sim_;
};

TEST_F(Startup, TheLoaderLoadsItsSceneAndLogsLoadDoneOnceItTakesOver) {
    SimWorld& sim = Load(R"({"objects": [
      {"name": "Bar", "components": [{"type": "RectTransform"}, {"type": "Slider"}]},
      {"name": "Loader", "components": [{"type": "Loading", "fields": {
        "loadingUI": {"path": "Bar", "component": "Slider"}, "scena": "Empty"}}]}]})");
    // Stops the test if the switch has not come within the limit, because the log count below
    // means nothing before it.
    ASSERT_TRUE(sim.StepUntil([&] { return sim.scenes().activeSceneName() == "Empty"; }, 30));
    // The extra frames give a repeated message time to appear; the count has to be exactly 1.
    sim.Step(5);
    EXPECT_EQ(sim.log().Count("load done: 'Empty'", LogLevel::Info), 1);
}

TEST_F(Startup, TheChosenCharacterIsSpawnedAsNinja) {
    constexpr const char* kScene = R"({"objects": [
      {"name": "Ranger", "active": false, "children": [{"name": "Bow"}]},
      {"name": "Warden", "active": false, "children": [{"name": "Hammer"}]},
      {"name": "Spawn", "transform": {"position": [3, 0, 4]}, "components": [
        {"type": "vyberPostavu", "fields": {"postavy": ["Ranger", "Warden"],
                                            "Instancovat": true}}]}]})";
    // The saved number is a zero-based index into `postavy`: 1 picks Warden, recognised by its
    // Hammer. With two entries 5 is out of range, so the first character is used and a warning is
    // logged.
    struct Case {
        int postava;
        const char* child;  // what the copy carries
        bool logged;
    };
    for (const Case& c : {Case{1, "Hammer", false}, Case{0, "Bow", false}, Case{5, "Bow", true}}) {
        SCOPED_TRACE(c.postava);
        // Has to come before `Load`: the checks run without a single step, so the spawner has
        // already made its choice when loading returns.
        saved::Set(keys::postava, c.postava);
        SimWorld& sim = Load(kScene);
        vyberPostavu& spawner = sim.Get<vyberPostavu>("Spawn");
        ASSERT_TRUE(spawner.Ninja);
        EXPECT_EQ(spawner.Ninja->name, "_Ninja");
        EXPECT_TRUE(spawner.Ninja->activeSelf());
        EXPECT_NE(spawner.Ninja->transform().Find(c.child), nullptr);
        EXPECT_FLOAT_EQ(spawner.Ninja->transform().position().x, 3.0f);
        EXPECT_EQ(sim.log().Count("saved key 'postava' holds", LogLevel::Warn), c.logged ? 1 : 0);
    }
}

TEST_F(Startup, WithoutInstancovatTheChosenCharacterItselfIsActivated) {
    saved::Set(keys::postava, 1);
    SimWorld& sim = Load(R"({"objects": [
      {"name": "Ranger", "active": false}, {"name": "Warden", "active": false},
      {"name": "Spawn", "components": [{"type": "vyberPostavu", "fields": {
        "postavy": ["Ranger", "Warden"]}}]}]})");
    // Without a copy the listed object itself changes state, so the character that was not chosen
    // has to stay inactive.
    EXPECT_FALSE(sim.Find("Ranger").activeSelf());
    EXPECT_TRUE(sim.Find("Warden").activeSelf());
    EXPECT_EQ(sim.TryFind("_Ninja"), nullptr);
}

TEST_F(Startup, TheTextureLimitFollowsTheDeviceMemory) {
    struct Case {
        int megabytes;
        int limit;  // texture limit after the start (0: untouched)
    };
    // The values sit on both sides of each boundary: up to 260 MB gives limit 2, 261 to 512 gives
    // 1, and 513 upwards leaves 0. The 513 case follows one that ended at 1, so it also shows that
    // the limit does not carry over.
    for (const Case& c :
         {Case{256, 2}, Case{260, 2}, Case{261, 1}, Case{512, 1}, Case{513, 0}, Case{1024, 0}}) {
        SCOPED_TRACE(c.megabytes);
        // `Load` would build the world and read the scene in one go; here the memory override has
        // to go in between.
        sim_ = std::make_unique<SimWorld>(SimWorldOptions().Module(hero_test::UseHeroModules));
        Device::System()->OverrideSystemMemoryMB(c.megabytes);
        ASSERT_FALSE(
            sim_->LoadSceneText(
                    R"({"objects": [{"name": "M", "components": [{"type": "GetMemory"}]}]})")
                ->failed());
        sim_->Step();
        EXPECT_EQ(sim_->Get<GetMemory>("M").memory, c.megabytes);
        EXPECT_EQ(Device::TextureLimit(), c.limit);
    }
}

TEST_F(Startup, QualityLevelZeroDrawsNoVegetationAndHidesThePresetsObjects) {
    sim_ = std::make_unique<SimWorld>(SimWorldOptions().Module(hero_test::UseHeroModules));
    // Set before the scene loads, so that the level is already in place when `QualityScript` comes
    // to life.
    Device::SetQualityLevel(0);
    ASSERT_FALSE(sim_->LoadSceneText(R"({"objects": [{"name": "Bush"}, {"name": "Rock"},
      {"name": "Q", "components": [{"type": "QualityScript", "fields": {
        "verylow": {"HideObjects": ["Bush"]}}}]}]})")
                     ->failed());
    sim_->Step();
    const TerrainDetail& d = Device::System()->terrainDetail();
    EXPECT_FALSE(d.drawTreesAndFoliage);
    EXPECT_EQ(d.treeDistance, 0.0f);
    EXPECT_EQ(d.basemapDistance, 50.0f);
    EXPECT_FALSE(sim_->Find("Bush").activeSelf());
    // Rock is not in the preset's `HideObjects`, which shows that only listed objects are hidden.
    EXPECT_TRUE(sim_->Find("Rock").activeSelf());
    EXPECT_EQ(sim_->Get<QualityScript>("Q").QualityType_, QualityType::VeryLow);
}

TEST_F(Startup, EachDifficultyToggleSwitchesTheOtherTwoOff) {
    SimWorld& sim = Load(R"({"objects": [
      {"name": "E", "components": [{"type": "Toggle", "fields": {"isOn": false}}]},
      {"name": "M", "components": [{"type": "Toggle", "fields": {"isOn": true}}]},
      {"name": "H", "components": [{"type": "Toggle", "fields": {"isOn": false}}]},
      {"name": "D", "components": [{"type": "SelectDifficulty", "fields": {
        "easy": {"path": "E", "component": "Toggle"}, "medium": {"path": "M", "component": "Toggle"},
        "hard": {"path": "H", "component": "Toggle"}}}]}]})");
    SelectDifficulty& d = sim.Get<SelectDifficulty>("D");
    auto on = [&](const char* name) { return sim.Get<Toggle>(name).isOn(); };
    // Medium starts on, and each later call finds the toggle of the previous one on, so every
    // selection has something to switch off. No frame is stepped: the toggles have to change
    // within the call.
    d.SelectHard();
    EXPECT_TRUE(!on("E") && !on("M") && on("H"));
    d.SelectEasy();
    EXPECT_TRUE(on("E") && !on("M") && !on("H"));
    d.SelectMed();
    EXPECT_TRUE(!on("E") && on("M") && !on("H"));
}

TEST_F(Startup, TheFrameRateIsAveragedAndStaysANumberAtTimeScaleZero) {
    SimWorld& sim = Load(R"({"objects": [{"name": "F", "components": [
      {"type": "FramesPerSecond"}]}]})");
    FramesPerSecond& f = sim.Get<FramesPerSecond>("F");
    sim.StepSeconds(0.6);
    EXPECT_EQ(f.fps, "60.00");
    // At time scale 0 the scaled frame time is zero. A division by it would put infinity or NaN
    // into `accum`, and adding further frames would not make the sum finite again.
    sim.SetTimeScale(0);
    sim.StepSeconds(1.1);  // one whole interval of frames at time scale 0
    EXPECT_EQ(f.fps, "0.00");
    EXPECT_TRUE(std::isfinite(f.accum));
}

TEST(ProcentaSliderLabel, RoundsHalvesToTheEvenNeighbour) {
    // 0.125 and 0.375 are exact in binary, so 12.5 and 37.5 are true ties. They go to the even 12
    // and 38, where rounding halves up would print 13 for the first.
    EXPECT_EQ(ProcentaSlider::Label(0.125f, 100), "12 %");
    EXPECT_EQ(ProcentaSlider::Label(0.375f, 100), "38 %");
    EXPECT_EQ(ProcentaSlider::Label(1.0f, 100), "100 %");
    // -0.4 rounds to a negative zero, which has to be printed without its sign.
    EXPECT_EQ(ProcentaSlider::Label(-0.004f, 100), "0 %");
}

// The nearest float to 1e17 is 99999998430674944, and a hundred times that is the expected text. A
// float cannot hold this product exactly, so the multiplication has to be done in a wider type.
// The result also exceeds the signed 64-bit maximum of about 9.22e18.
TEST(ProcentaSliderLabel, APercentagePastTheIntegerRangeIsPrintedWhole) {
    // 1e17 (as a float) times 100 is beyond any 64-bit integer.
    EXPECT_EQ(ProcentaSlider::Label(1e17f, 100), "9999999843067494400 %");
    // An infinite scale makes the product infinite, which has no integer form and is printed as
    // text.
    EXPECT_EQ(ProcentaSlider::Label(1.0f, std::numeric_limits<float>::infinity()), "inf %");
}

TEST_F(Startup, TheShadowOptionHoldsTheShaderLevelOfDetail) {
    SimWorld& sim = Load(R"({"objects": [{"name": "Q", "components": [
      {"type": "THSOptions", "fields": {"noShadowsMode": true}}]}]})");
    RenderSystem* render = sim.world().System<RenderSystem>();
    ASSERT_NE(render, nullptr);
    sim.Step(1);
    EXPECT_EQ(render->maximumShaderLod, 1000);
    render->maximumShaderLod = 5000;  // someone else changed it: put back on the next frame
    sim.Step(1);
    EXPECT_EQ(render->maximumShaderLod, 1000);
    // The option is read while the game runs, not just at the start: clearing it moves the value
    // from 1000 to 1001 one frame later.
    sim.Get<THSOptions>("Q").noShadowsMode = false;
    sim.Step(1);
    EXPECT_EQ(render->maximumShaderLod, 1001);
}

TEST_F(Startup, TheSceneReloadKeysAnswerOnlyWithTheDeveloperFlag) {
    // The same key press is played in a fresh world with the flag off and then on, so the flag
    // alone accounts for the different scene.
    for (bool dev : {false, true}) {
        SCOPED_TRACE(dev);
        flow::SetDeveloperTools(dev);
        SimWorld& sim =
            Load(R"({"objects": [{"name": "Dev", "components": [{"type": "ReloadLvl"}]}]})");
        sim.world().System<InputSystem>()->PushEvent(InputEvent::KeyDown(Key::Digit9));
        sim.Step(2);
        // Key 9 loads the second scene of the build list, the title card.
        EXPECT_EQ(sim.scenes().activeSceneName(), dev ? "Start" : "Fixture");
    }
    // The flag is set outside the world and outlives it, so it is cleared for the tests that
    // follow. The checks in the loop do not end the test when they fail, so this line is still
    // reached.
    flow::SetDeveloperTools(false);
}

}  // namespace
}  // namespace ridge
