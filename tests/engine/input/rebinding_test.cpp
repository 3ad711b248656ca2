// Rebinding as a controls page does it: the rule for a key or button another action has, the
// player's saved copy read back by a fresh input system, the reset, and the raw presses a page
// waits for.
#include "engine/input/rebinding.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace ridge {
namespace {

namespace fs = std::filesystem;

// One action spans two slots: a direction of an axis and a touch control. Binding a key writes
// both, and ActionKeys merges them back into one list for the row.
const BindingAction kForward{
    {{SlotKind::AxisPositive, "Vertical"}, {SlotKind::TouchControl, "Up"}}};
const BindingAction kBack{{{SlotKind::AxisNegative, "Vertical"}, {SlotKind::TouchControl, "Down"}}};
const BindingAction kJump{{{SlotKind::Button, "Jump"}}};
const BindingAction kAttack{{{SlotKind::Button, "Fire1"}, {SlotKind::TouchControl, "Attack"}}};
// The order must match Row below, because BindKey and BindGamepadButton take an index into this
// list and report the rows that lost something by index too.
const std::vector<BindingAction> kPage = {kForward, kBack, kJump, kAttack};
// Unscoped, so the names convert to std::size_t where a row index or a list of lost rows is
// expected.
enum Row : std::size_t { Forward, Back, Jump, Attack };

// Returns a reference into the caller's list, so the bindings must outlive it. A missing name
// throws, which fails the test instead of reading past the end.
const ButtonBinding& Entry(const std::vector<ButtonBinding>& list, std::string_view name) {
    for (const ButtonBinding& b : list)
        if (b.name == name) return b;
    throw std::runtime_error("no entry " + std::string(name));
}

TEST(Rebinding, SlotsAreListedOncePerAxisDirectionButtonAndTouchControl) {
    const auto slots = BindingSlots(InputBindings::Defaults());
    // Two key axes (negative, positive each), six buttons, 22 touch controls.
    ASSERT_EQ(slots.size(), 2u * 2u + 6u + 22u);
    // The order is axes, then buttons, then touch controls, with negative before positive. Two
    // axes fill indices 0 to 3, so the first button is at 4 and the last touch control at 31.
    EXPECT_EQ(slots[0], (BindingSlot{SlotKind::AxisNegative, "Horizontal"}));
    EXPECT_EQ(slots[3], (BindingSlot{SlotKind::AxisPositive, "Vertical"}));
    EXPECT_EQ(slots[4], (BindingSlot{SlotKind::Button, "Jump"}));
    EXPECT_EQ(slots.back(), (BindingSlot{SlotKind::TouchControl, "CanonAtack"}));
    EXPECT_FALSE(HasSlot(InputBindings::Defaults(), {SlotKind::AxisPositive, "Mouse X"}));
    // What a row shows: its slots' controls, each once.
    const InputBindings d = InputBindings::Defaults();
    // Keys are compared in order as well as by value.
    EXPECT_EQ(ActionKeys(d, kForward), (std::vector<Key>{Key::W, Key::Up}));
    EXPECT_EQ(ActionMouseButtons(d, kAttack), (std::vector<MouseButton>{MouseButton::Left}));
    EXPECT_EQ(ActionGamepadButtons(d, kForward),
              (std::vector<GamepadButton>{GamepadButton::DpadUp}));
    // One slot that can hold a pad button is enough. Forward qualifies through its touch control;
    // the axis direction alone, as in the next check, does not.
    EXPECT_TRUE(ActionTakesGamepadButtons(d, kForward));
    EXPECT_FALSE(ActionTakesGamepadButtons(d, {{{SlotKind::AxisNegative, "Horizontal"}}}));
}

TEST(Rebinding, AKeyBecomesTheActionsOnlyKeyAndLeavesEveryOtherRowOfThePage) {
    struct Case {
        const char* what;
        std::size_t row;
        Key key;
        // Rows expected to lose the key, as BindKey returns them. The row being bound is not among
        // them.
        std::vector<std::size_t> lost;
        std::function<void(const InputBindings&)> check;
    };
    const Case cases[] = {
        {"taken from both slots of Attack; its mouse button stays",
         Jump,
         Key::LeftCtrl,
         {Attack},
         [](const InputBindings& b) {
             EXPECT_EQ(Entry(b.buttons, "Jump").keys, std::vector<Key>{Key::LeftCtrl});
             // Left Ctrl was the only key in both slots of Attack, so both end up empty, yet the
             // row is reported once.
             EXPECT_TRUE(Entry(b.buttons, "Fire1").keys.empty());
             EXPECT_TRUE(Entry(b.touchControls, "Attack").keys.empty());
             EXPECT_EQ(Entry(b.buttons, "Fire1").mouseButtons,
                       std::vector<MouseButton>{MouseButton::Left});
         }},
        {"an axis direction and its pad button get the key together",
         Forward,
         Key::S,
         {Back},
         [](const InputBindings& b) {
             // S replaces both W and Up rather than joining them.
             EXPECT_EQ(ActionKeys(b, kForward), std::vector<Key>{Key::S});
             // Checked by itself because ActionKeys merges the slots: the line above would still
             // pass if only the axis had received S.
             EXPECT_EQ(Entry(b.touchControls, "Up").keys, std::vector<Key>{Key::S});
             EXPECT_EQ(ActionKeys(b, kBack), std::vector<Key>{Key::Down}) << "keeps the rest";
         }},
        {"keys of entries outside the page are not touched",
         Jump,
         Key::Enter,
         {},
         [](const InputBindings& b) {
             EXPECT_EQ(Entry(b.buttons, "Jump").keys, std::vector<Key>{Key::Enter});
             // Submit is not on kPage, so Jump and Submit now share Enter and no row is reported
             // as having lost it.
             EXPECT_EQ(Entry(b.buttons, "Submit").keys,
                       (std::vector<Key>{Key::Enter, Key::KeypadEnter}));
         }},
        {"a row's own key again",
         Jump,
         Key::Space,
         {},
         [](const InputBindings& b) { EXPECT_EQ(b.ToJson(), InputBindings::Defaults().ToJson()); }},
        {"a row out of range changes nothing",
         9,
         Key::K,
         {},
         [](const InputBindings& b) { EXPECT_EQ(b.ToJson(), InputBindings::Defaults().ToJson()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh defaults for each case, so that a key moved by one case cannot affect the next.
        InputBindings b = InputBindings::Defaults();
        // Row 9 lies past the four rows of kPage; the call must return an empty list and leave the
        // bindings as they were.
        EXPECT_EQ(BindKey(b, kPage, c.row, c.key), c.lost);
        c.check(b);
    }
}

TEST(Rebinding, AGamepadButtonMovesTheSameWayAndAxisOnlyRowsTakeNone) {
    InputBindings b = InputBindings::Defaults();
    // South is Jump's by default, so giving it to Attack reports Jump as the losing row.
    EXPECT_EQ(BindGamepadButton(b, kPage, Attack, GamepadButton::South),
              std::vector<std::size_t>{Jump});
    EXPECT_EQ(Entry(b.buttons, "Fire1").gamepadButtons,
              std::vector<GamepadButton>{GamepadButton::South});
    EXPECT_EQ(Entry(b.touchControls, "Attack").gamepadButtons,
              std::vector<GamepadButton>{GamepadButton::South});
    EXPECT_TRUE(Entry(b.buttons, "Jump").gamepadButtons.empty());
    EXPECT_EQ(Entry(b.buttons, "Submit").gamepadButtons,
              std::vector<GamepadButton>{GamepadButton::South})
        << "the menus keep their confirm button";

    const std::vector<BindingAction> sticks = {{{{SlotKind::AxisNegative, "Horizontal"}}}, kJump};
    // Taken after the first binding, so it holds the moved South button and not the defaults.
    const std::string before = b.ToJson();
    EXPECT_TRUE(BindGamepadButton(b, sticks, 0, GamepadButton::North).empty());
    EXPECT_EQ(b.ToJson(), before);
}

// Gives each test its own data directory, so a saved copy never lands among real player files, and
// takes the shipped bindings from the test content.
class PlayerBindings : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test runs in parallel processes apart; the removal below clears
        // what an interrupted run may have left.
        dir_ = fs::temp_directory_path() / ("ridge_rebinding_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        paths::SetDataDirectory(dir_);
        paths::SetContentDirectory(RIDGE_TEST_CONTENT_DIR);
    }
    void TearDown() override {
        paths::SetDataDirectory({});
        paths::SetContentDirectory({});
        fs::remove_all(dir_);
    }
    // Presses and releases a key over two frames and tells whether Jump fired. InstallInput is
    // called again on a world that already has its input, and the callers rely on getting that
    // same system back.
    static bool Jumps(World& world, Key key) {
        InputSystem& input = InstallInput(world);
        input.PushEvent(InputEvent::KeyDown(key));
        world.Frame(1.0 / 60);
        // Read before the release frame, since a press is only reported for the frame in which it
        // happened.
        const bool jumped = input.ButtonPressed("Jump");
        // Without the release the key would stay held, and the next call with it would see no new
        // press.
        input.PushEvent(InputEvent::KeyUp(key));
        world.Frame(1.0 / 60);
        return jumped;
    }
    fs::path dir_;
};

TEST_F(PlayerBindings, ASavedRebindingAppliesAtOnceAndToTheNextStartUntilReset) {
    World running;
    InputSystem& input = InstallInput(running);
    // A copy: editing it leaves the running input alone until SavePlayerBindings hands it over.
    InputBindings b = input.bindings();
    BindKey(b, kPage, Jump, Key::K);
    std::string error;
    ASSERT_TRUE(SavePlayerBindings(input, std::move(b), &error)) << error;
    EXPECT_TRUE(fs::exists(PlayerBindingsFile()));
    EXPECT_EQ(PlayerBindingsFile(), dir_ / "input" / "bindings.json");
    EXPECT_TRUE(Jumps(running, Key::K)) << "the running input uses it without a restart";
    EXPECT_FALSE(Jumps(running, Key::Space));

    // Shares nothing with the first world but the file on disk, so K can only come from the saved
    // copy.
    World next;  // the next start on the same data directory
    EXPECT_TRUE(Jumps(next, Key::K));
    EXPECT_FALSE(Jumps(next, Key::Space));

    ASSERT_TRUE(ResetPlayerBindings(InstallInput(next), &error)) << error;
    EXPECT_FALSE(fs::exists(PlayerBindingsFile()));
    EXPECT_TRUE(Jumps(next, Key::Space));
    EXPECT_FALSE(Jumps(next, Key::K));
    // A third world shows that the reset reached the disk and not just the input it was called on.
    World afterReset;
    EXPECT_TRUE(Jumps(afterReset, Key::Space));
    // Resetting with no copy saved is no failure.
    EXPECT_TRUE(ResetPlayerBindings(InstallInput(afterReset), &error)) << error;
}

TEST_F(PlayerBindings, AMalformedCopyIsLoggedAndIgnoredAndResetRemovesIt) {
    // An ofstream does not create missing folders, so the parent has to exist first.
    fs::create_directories(PlayerBindingsFile().parent_path());
    // The temporary stream closes at the end of the statement, so the text is on disk before Jumps
    // installs the input that reads it.
    std::ofstream(PlayerBindingsFile()) << R"({"buttons": [{"name": "Jump", "keys": ["Kay"]}]})";
    // Must exist before the input is installed, as the warnings are logged while the copy is
    // loaded.
    LogCapture log;
    World world;
    EXPECT_TRUE(Jumps(world, Key::Space)) << "the shipped bindings are used";
    EXPECT_TRUE(log.Contains("the saved bindings are ignored"));
    EXPECT_TRUE(log.Contains("names no key: 'Kay'"));
    std::string error;
    ASSERT_TRUE(ResetPlayerBindings(InstallInput(world), &error)) << error;
    EXPECT_FALSE(fs::exists(PlayerBindingsFile()));
}

TEST_F(PlayerBindings, AnUnwritableCopyIsReportedAndTheBindingStillApplies) {
    // A folder where the file should be: the save cannot replace it.
    fs::create_directories(PlayerBindingsFile());
    World world;
    InputSystem& input = InstallInput(world);
    InputBindings b = input.bindings();
    BindKey(b, kPage, Jump, Key::K);
    std::string error;
    // False reports only the failed write; the new bindings are in use all the same, as the last
    // check shows.
    EXPECT_FALSE(SavePlayerBindings(input, std::move(b), &error));
    EXPECT_NE(error.find("bindings file"), std::string::npos) << error;
    EXPECT_NE(error.find(PlayerBindingsFile().string()), std::string::npos) << error;
    // K cannot have come from disk here, so it proves the running input took the bindings.
    EXPECT_TRUE(Jumps(world, Key::K));
}

TEST(RawPresses, EveryKeyAndPadButtonThatWentDownIsListedOnceInEventOrder) {
    World world;
    // Added directly rather than through InstallInput, as this test sets up no data directory.
    InputSystem& input = world.AddSystem<InputSystem>();
    input.PushEvent(InputEvent::KeyDown(Key::F7));  // bound to nothing
    input.PushEvent(InputEvent::KeyDown(Key::B));
    input.PushEvent(InputEvent::PadButtonDown(0, GamepadButton::North));
    world.Frame(1.0 / 60);
    EXPECT_EQ(input.KeysWentDown(), (std::vector<Key>{Key::F7, Key::B}));
    EXPECT_EQ(input.GamepadButtonsWentDown(), std::vector<GamepadButton>{GamepadButton::North});
    // Held keys, and a repeated down of a held key, are no new presses.
    input.PushEvent(InputEvent::KeyDown(Key::B));
    world.Frame(1.0 / 60);
    // The lists cover the latest frame only. B was never released, so its second down does not
    // count.
    EXPECT_TRUE(input.KeysWentDown().empty());
    EXPECT_TRUE(input.GamepadButtonsWentDown().empty());
}

}  // namespace
}  // namespace ridge
