// The controls page as a player meets it: the real main menu, opened from the options window,
// keys and gamepad buttons pressed into its cells, and the rebinding saved, read back by the
// next start and used by the hero.
#include "game/flow/controls_page.h"
#include "engine/core/paths.h"
#include "engine/input/input_system.h"
#include "engine/platform/device.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "game/ai/ai_types.h"
#include "game/flow/progress.h"
#include "tests/game/hero_modular/hero_sim.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace ridge {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPanel = "Menu/ControlsPanel";
constexpr const char* kOptionsPage = "Menu/OptionsWindow/Page1";

void UseGame(SimWorld& sim) {
    RegisterAiTypes();
    hero_test::UseHeroModules(sim);
}

// Every test starts with the page already open, on prefs and a data directory of its own, so a
// rebinding saved by one test cannot leak into the next. Within a test the directory outlives the
// simulation, which lets a second simulation start from what the first one saved.
class ControlsPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time apart. Clearing the
        // directory first removes what an earlier run with the same id may have left behind.
        dir_ = fs::temp_directory_path() / ("ridge-controls-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        // Set before the simulation is created, since the saved bindings are looked up under this
        // directory.
        paths::SetDataDirectory(dir_);
        Prefs::OpenInMemory();
        flow::SeedFirstRun();
        sim_ = std::make_unique<SimWorld>(SimWorldOptions().Module(UseGame));
        auto op = sim_->LoadScene("mainMenu");
        ASSERT_FALSE(op->failed()) << op->error();
        sim_->Step();
        // The player's way in: Options, then Controls.
        Click("Menu/MainPanel/EnableOptions");
        Click("Menu/OptionsWindow/Page1/Controls");
        sim_->Step();
    }
    void TearDown() override {
        // The simulation goes first, while the prefs and the data directory it was started on are
        // still in place.
        sim_.reset();
        Prefs::Close();
        paths::SetDataDirectory({});
        fs::remove_all(dir_);
    }

    void Click(std::string_view path) { sim_->Get<Button>(path).Press(); }
    ControlsPage& page() { return sim_->Get<ControlsPage>(kPanel); }
    InputSystem& input() { return *sim_->world().System<InputSystem>(); }
    // An unknown caption fails the test but does not stop it, and returns row 0 so that callers
    // still get an index they can use.
    int RowOf(std::string_view caption) {
        const auto& actions = page().actions();
        for (std::size_t i = 0; i < actions.size(); ++i)
            if (actions[i].caption == caption) return static_cast<int>(i);
        ADD_FAILURE() << "no row '" << caption << "'";
        return 0;
    }
    // Row objects stand in the same order as the actions, so the index of a caption also picks its
    // object. The row is looked up anew on each call, so a helper never holds one from before the
    // page was reopened.
    Entity& Row(std::string_view caption) {
        return *page().rowObjects()[static_cast<std::size_t>(RowOf(caption))].Get();
    }
    std::string Cell(std::string_view caption, std::string_view cell) {
        return Row(caption)
            .transform()
            .Find(std::string(cell) + "/Label")
            ->entity()
            .Get<Text>()
            ->text;
    }
    // The button sits on the cell itself, while its text is on the child named Label that Cell
    // reads. A press only starts the wait; the next Tap or TapPad supplies the input to bind.
    void PressCell(std::string_view caption, std::string_view cell) {
        Row(caption).transform().Find(cell)->entity().Get<Button>()->Press();
    }
    // Press and release get a step each, so the simulation sees the key go down before it comes up
    // again.
    void Tap(Key key) {
        input().PushEvent(InputEvent::KeyDown(key));
        sim_->Step();
        input().PushEvent(InputEvent::KeyUp(key));
        sim_->Step();
    }
    void TapPad(GamepadButton b) {
        input().PushEvent(InputEvent::PadButtonDown(0, b));
        sim_->Step();
        input().PushEvent(InputEvent::PadButtonUp(0, b));
        sim_->Step();
    }
    std::string Hint() { return sim_->Get<Text>(std::string(kPanel) + "/Hint").text; }
    bool Shown(std::string_view path) { return sim_->Find(path).activeInHierarchy(); }

    fs::path dir_;
    std::unique_ptr<SimWorld> sim_;
};

TEST_F(ControlsPageTest, OpensOverTheOptionsWithARowPerActionOfTheBindings) {
    EXPECT_TRUE(Shown(kPanel));
    EXPECT_FALSE(Shown(kOptionsPage));
    std::vector<std::string> captions;
    for (const ControlsAction& a : page().actions())
        captions.push_back(a.caption);
    EXPECT_EQ(captions,
              (std::vector<std::string>{"Move forward", "Move back", "Move left", "Move right",
                                        "Jump", "Attack", "Draw sword", "Draw bow"}));
    EXPECT_EQ(Cell("Move forward", "Key"), "W, Up arrow");
    EXPECT_EQ(Cell("Move forward", "Pad"), "D-pad up, Left stick");
    EXPECT_EQ(Cell("Attack", "Key"), "Left Ctrl, Left mouse");
    EXPECT_EQ(Cell("Jump", "Pad"), "South (A)");
    // No gamepad button is bound to this action at first, so the cell shows the placeholder rather
    // than an empty label.
    EXPECT_EQ(Cell("Draw bow", "Pad"), ControlsPage::kUnbound);
    EXPECT_EQ(Hint(), ControlsPage::kIdleHint);

    Click(std::string(kPanel) + "/Back");
    EXPECT_FALSE(Shown(kPanel));
    EXPECT_TRUE(Shown(kOptionsPage));
    EXPECT_TRUE(sim_->Errors().empty()) << sim_->Errors().front();
}

TEST_F(ControlsPageTest, AKeyPressedIntoACellIsAppliedAtOnceSavedAndTakenFromItsOtherRow) {
    PressCell("Jump", "Key");
    EXPECT_EQ(Cell("Jump", "Key"), ControlsPage::kPressAKey);
    Tap(Key::LeftCtrl);
    EXPECT_EQ(Cell("Jump", "Key"), "Left Ctrl");
    // Attack began with Left Ctrl and Left mouse; only the key that moved is gone, and the other
    // binding stays.
    EXPECT_EQ(Cell("Attack", "Key"), "Left mouse") << "the other row shows it lost the key";
    EXPECT_EQ(Hint(), "Jump: Left Ctrl (taken from Attack)");
    // A capture row of -1 means that no cell is waiting for input.
    EXPECT_EQ(page().captureRow(), -1);

    // Applied to the running input without a restart.
    input().PushEvent(InputEvent::KeyDown(Key::LeftCtrl));
    sim_->Step();
    EXPECT_TRUE(input().ButtonHeld("Jump"));
    // Had the key been added to Jump without being taken from Attack, one press would set off
    // both.
    EXPECT_FALSE(input().ButtonHeld("Fire1"));
    input().PushEvent(InputEvent::KeyUp(Key::LeftCtrl));
    sim_->Step();

    // Saved as the player's copy, which a fresh load reads the same.
    InputBindings saved;
    std::string error;
    ASSERT_TRUE(saved.Load(PlayerBindingsFile(), &error)) << error;
    // Comparing the whole JSON also catches a change to a row that the test never touched.
    EXPECT_EQ(saved.ToJson(), input().bindings().ToJson());
}

TEST_F(ControlsPageTest, EscapeCancelsTheWaitThenLeavesThePageButNeverTheGame) {
    PressCell("Jump", "Key");
    // The wait uses up this first Escape, so the page stays open and Jump keeps Space.
    Tap(Key::Escape);
    EXPECT_EQ(page().captureRow(), -1);
    EXPECT_EQ(Cell("Jump", "Key"), "Space");
    EXPECT_TRUE(Shown(kPanel));
    EXPECT_FALSE(fs::exists(PlayerBindingsFile())) << "nothing changed, nothing saved";
    // Waiting for a gamepad button, a key cancels too, and is not bound.
    PressCell("Jump", "Pad");
    Tap(Key::K);
    EXPECT_EQ(Cell("Jump", "Pad"), "South (A)");
    EXPECT_EQ(Cell("Jump", "Key"), "Space");

    // No cell is waiting now, so the same key closes the page and returns to the options.
    Tap(Key::Escape);
    EXPECT_FALSE(Shown(kPanel));
    EXPECT_TRUE(Shown(kOptionsPage));
    EXPECT_FALSE(Device::System()->quitRequested());
}

TEST_F(ControlsPageTest, AGamepadButtonMovesLikeAKeyAndResetRestoresTheShippedControls) {
    PressCell("Attack", "Pad");
    EXPECT_EQ(Cell("Attack", "Pad"), ControlsPage::kPressAButton);
    // South was Jump's only gamepad button, so moving it to Attack leaves Jump unbound.
    TapPad(GamepadButton::South);
    EXPECT_EQ(Cell("Attack", "Pad"), "South (A)");
    EXPECT_EQ(Cell("Jump", "Pad"), ControlsPage::kUnbound);
    PressCell("Draw sword", "Key");
    // A second change, this time to a key, gives Reset both kinds of binding to restore.
    Tap(Key::W);
    EXPECT_EQ(Cell("Move forward", "Key"), "Up arrow");
    // Without this check, the one after Reset would also pass if nothing had ever been saved.
    ASSERT_TRUE(fs::exists(PlayerBindingsFile()));

    Click(std::string(kPanel) + "/Reset");
    // Reset removes the player's copy instead of saving the shipped controls over it.
    EXPECT_FALSE(fs::exists(PlayerBindingsFile()));
    EXPECT_EQ(Cell("Jump", "Pad"), "South (A)");
    EXPECT_EQ(Cell("Move forward", "Key"), "W, Up arrow");
    EXPECT_EQ(Hint(), ControlsPage::kResetHint);
    EXPECT_EQ(input().bindings().ToJson(), ShippedBindings().ToJson());
}

TEST_F(ControlsPageTest, TheHeroOfTheNextStartJumpsWithTheNewKeyAndNoLongerWithTheOld) {
    PressCell("Jump", "Key");
    Tap(Key::K);
    ASSERT_EQ(Cell("Jump", "Key"), "K");
    sim_.reset();  // the game ends; a level starts on the same data directory

    hero_test::HeroSim h;
    // Gives the hero time to reach its normal state, so that a later change to Jumping can only
    // come from a key.
    h.StepSeconds(0.5);
    ASSERT_EQ(h.anim().mainState, HeroAnim::MainState::Normal);
    h.KeyDown(Key::Space);
    // The key is held for a few steps so the hero has time to react. The old key is tried first,
    // while the hero still stands; after a jump the state would prove nothing.
    h.Step(3);
    h.KeyUp(Key::Space);
    EXPECT_EQ(h.anim().mainState, HeroAnim::MainState::Normal) << "the old key does nothing";
    h.KeyDown(Key::K);
    h.Step(3);
    h.KeyUp(Key::K);
    EXPECT_EQ(h.anim().mainState, HeroAnim::MainState::Jumping);
}

TEST_F(ControlsPageTest, RowsComeFromTheLiveBindingsAtOpenAndTakeTwoColumnsWhenMany) {
    // Starts from a copy of the live bindings, so the eight existing rows stay as they are and the
    // three new buttons are added at the end with nothing bound.
    InputBindings more = input().bindings();
    for (const char* name : {"Crouch", "Climb", "SwitchWeapon"})
        more.buttons.push_back({name, {}, {}, {}});
    std::string error;
    ASSERT_TRUE(SavePlayerBindings(input(), more, &error)) << error;
    // Rows are built when the page opens, so it has to be closed and opened again to show the
    // added buttons.
    Click(std::string(kPanel) + "/Back");
    Click("Menu/OptionsWindow/Page1/Controls");
    sim_->Step();

    // Eight rows from the start plus the three added make 11. The caption of the last one is its
    // button name split at the capital letter.
    ASSERT_EQ(page().actions().size(), 11u);
    EXPECT_EQ(page().actions().back().caption, "Switch Weapon");
    EXPECT_EQ(Cell("Crouch", "Key"), ControlsPage::kUnbound);
    // The left anchor tells the columns apart: 0 is the first column, and a value above 0.5 lies
    // in the right half.
    auto x = [&](std::string_view caption) {
        return Row(caption).Get<RectTransform>()->anchorMin.x;
    };
    EXPECT_EQ(x("Move forward"), 0.0f);
    EXPECT_GT(x("Switch Weapon"), 0.5f) << "the second column";
    EXPECT_TRUE(Shown(std::string(kPanel) + "/Header2"));
    // A new row binds like the others.
    PressCell("Crouch", "Key");
    Tap(Key::C);
    EXPECT_EQ(Cell("Crouch", "Key"), "C");
    EXPECT_TRUE(sim_->Errors().empty()) << sim_->Errors().front();
}

}  // namespace
}  // namespace ridge
