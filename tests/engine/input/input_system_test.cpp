// Keys, buttons and axes as game code reads them through the Input facade.
#include "engine/input/input_system.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/world.h"
#include "engine/input/input.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace ridge {
namespace {

/// What one reader saw of the space key and the "Jump" button.
struct Seen {
    // The tests fill these by position, so their order matters: {true, true, false, true} reads as
    // held, pressed, not released, and Jump pressed.
    bool held, pressed, released, jumpPressed;
    // Compares all four flags, and is what lets whole vectors of readings be compared at once.
    friend bool operator==(const Seen&, const Seen&) = default;
};

/// Records the key state in every fixed step and every update.
class KeyReader : public Behaviour {
public:
    // Kept apart because a frame may run several fixed steps or none but has one update. The tests
    // clear the fixed list between phases and look at the latest entry of the other.
    std::vector<Seen> fixed, update;
    void OnFixedStep() override { fixed.push_back(Read()); }
    void OnUpdate() override { update.push_back(Read()); }

private:
    // Reads through the static facade, as game code does. Jump is bound to the space key by
    // default, so its press has to appear in the same readings as the key's.
    static Seen Read() {
        return {Input::KeyHeld(Key::Space), Input::KeyPressed(Key::Space),
                Input::KeyReleased(Key::Space), Input::ButtonPressed("Jump")};
    }
};

class InputTest : public ::testing::Test {
protected:
    // Must stay above the input member: members are initialised in the order they are declared,
    // and the input system is added to this world.
    World world;
    InputSystem& input = world.AddSystem<InputSystem>();
};

TEST_F(InputTest, AnEdgeReachesTheFirstFixedStepOfItsFrameOnly) {
    auto& reader = world.CreateEntity("reader").Add<KeyReader>();
    // Leaves 0.001 s over per frame, so the few frames of this test run three steps each and never
    // a fourth.
    const double threeSteps = 0.061;  // 3 fixed steps of 0.02 s in one frame

    input.PushEvent(InputEvent::KeyDown(Key::Space));
    world.Frame(threeSteps);
    // The key counts as held in all three steps, but the press shows only in the first. A jump
    // triggered from a fixed step therefore fires once and not three times.
    EXPECT_EQ(reader.fixed, (std::vector<Seen>{{true, true, false, true},
                                               {true, false, false, false},
                                               {true, false, false, false}}));
    // The update still sees the press, although the first fixed step of the same frame has already
    // seen it.
    EXPECT_EQ(reader.update.back(), (Seen{true, true, false, true}));

    reader.fixed.clear();
    // No new event arrives here, so the press must not come back with the first step of the next
    // frame.
    world.Frame(threeSteps);
    ASSERT_EQ(reader.fixed.size(), 3u);
    for (const Seen& s : reader.fixed)
        EXPECT_EQ(s, (Seen{true, false, false, false}));

    reader.fixed.clear();
    input.PushEvent(InputEvent::KeyUp(Key::Space));
    world.Frame(threeSteps);
    EXPECT_EQ(reader.fixed, (std::vector<Seen>{{false, false, true, false},
                                               {false, false, false, false},
                                               {false, false, false, false}}));
    EXPECT_EQ(reader.update.back(), (Seen{false, false, true, false}));

    world.Frame(threeSteps);
    EXPECT_EQ(reader.update.back(), (Seen{false, false, false, false}));
}

TEST_F(InputTest, EdgesOfFramesWithoutAFixedStepWaitForTheNextStep) {
    auto& reader = world.CreateEntity("reader").Add<KeyReader>();
    // Three frames add up to 0.021 s, so the first fixed step runs in the third.
    const double shortFrame = 0.007;  // about 3 frames per fixed step

    // Down and, two frames later, up again before any step has run: the next step sees both.
    world.Frame(shortFrame);
    ASSERT_TRUE(reader.fixed.empty());
    input.PushEvent(InputEvent::KeyDown(Key::Space));
    world.Frame(shortFrame);
    input.PushEvent(InputEvent::KeyUp(Key::Space));
    world.Frame(shortFrame);
    // By the time the step runs the key is up again, so it reads as not held, yet both edges are
    // delivered. Without this a quick tap at a high frame rate would be lost to code in fixed
    // steps.
    EXPECT_EQ(reader.fixed, (std::vector<Seen>{{false, true, true, true}}));
    reader.fixed.clear();
    world.Frames(6, shortFrame);
    for (const Seen& s : reader.fixed)
        EXPECT_EQ(s, (Seen{false, false, false, false}));

    // A press made while the game is paused is not replayed when it resumes.
    world.time().timeScale = 0;
    // With a time scale of 0 the frames go on but no fixed step runs, so the press is used up by
    // frames alone. The key is not let go, and the steps after the pause see it held without an
    // edge.
    input.PushEvent(InputEvent::KeyDown(Key::Space));
    world.Frames(3, shortFrame);
    world.time().timeScale = 1;
    reader.fixed.clear();
    world.Frames(6, shortFrame);
    // Without this check the loop below would also pass if no step had run at all.
    ASSERT_FALSE(reader.fixed.empty());
    for (const Seen& s : reader.fixed)
        EXPECT_EQ(s, (Seen{true, false, false, false}));
}

/// Counts the edges of the space key and the left mouse button each reader sees.
class EdgeCounter : public Behaviour {
public:
    int fixedDown = 0, fixedUp = 0, updateDown = 0, updateUp = 0;
    void OnFixedStep() override {
        // Adds the flags as numbers, so a step that saw both devices go down would count 2.
        fixedDown += Input::KeyPressed(Key::Space) + Input::MouseButtonPressed(MouseButton::Left);
        fixedUp += Input::KeyReleased(Key::Space) + Input::MouseButtonReleased(MouseButton::Left);
    }
    void OnUpdate() override {
        updateDown += Input::KeyPressed(Key::Space) + Input::MouseButtonPressed(MouseButton::Left);
        updateUp += Input::KeyReleased(Key::Space) + Input::MouseButtonReleased(MouseButton::Left);
    }
};

TEST_F(InputTest, EveryReaderSeesEachEdgeOnceAtAnyFrameRate) {
    // Taps of the space key and the mouse button of 1 to 4 frames, with gaps of 1 to 5 frames,
    // at frame rates where a frame runs 0, 1 or 2 fixed steps.
    for (const double fps : {30.0, 60.0, 144.0, 25.0}) {
        SCOPED_TRACE(fps);
        World w;
        InputSystem& in = w.AddSystem<InputSystem>();
        auto& counter = w.CreateEntity("counter").Add<EdgeCounter>();
        int taps = 0;
        for (int i = 0; i < 40; ++i) {
            // Every third tap uses the mouse button and the others the space key, so 14 of the 40
            // taps are clicks.
            const bool mouse = i % 3 == 0;
            in.PushEvent(mouse ? InputEvent::MouseDown(MouseButton::Left, {10, 10})
                               : InputEvent::KeyDown(Key::Space));
            // The lengths of taps and gaps repeat after 4 and 5 taps, so in 40 taps each pairing
            // of the two occurs twice.
            w.Frames(1 + i % 4, 1.0 / fps);
            in.PushEvent(mouse ? InputEvent::MouseUp(MouseButton::Left, {10, 10})
                               : InputEvent::KeyUp(Key::Space));
            w.Frames(1 + i % 5, 1.0 / fps);
            ++taps;
        }
        // Time for the last release to reach a fixed step. Even at 144 frames per second four
        // frames last about 0.028 s, longer than one step.
        w.Frames(4, 1.0 / fps);
        EXPECT_EQ(counter.fixedDown, taps);
        EXPECT_EQ(counter.fixedUp, taps);
        EXPECT_EQ(counter.updateDown, taps);
        EXPECT_EQ(counter.updateUp, taps);
    }
}

TEST_F(InputTest, TapShorterThanAFrameIsHeldForOneFrame) {
    // Down and up arrive before the same frame: the press shows this frame, the release next.
    input.PushEvent(InputEvent::KeyDown(Key::E));
    // The release arrives before any frame could show the press, so it is put off by a frame. The
    // second tap waits behind it, and the four events spread over four frames instead of merging
    // into one tap.
    input.PushEvent(InputEvent::KeyUp(Key::E));
    input.PushEvent(InputEvent::KeyDown(Key::E));  // and a second tap right after
    input.PushEvent(InputEvent::KeyUp(Key::E));
    std::vector<std::string> seen;
    for (int i = 0; i < 5; ++i) {
        world.Frame(1.0 / 60);
        // One letter per flag, so "PH" is a frame with the press and the key held, "R" one with
        // only the release, and an empty string an idle one.
        seen.push_back(std::string(input.KeyPressed(Key::E) ? "P" : "") +
                       (input.KeyHeld(Key::E) ? "H" : "") + (input.KeyReleased(Key::E) ? "R" : ""));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"PH", "R", "PH", "R", ""}));
}

TEST_F(InputTest, KeyAxisSmoothingAndSnap) {
    // Horizontal: sensitivity 3/s towards the held key, gravity 3/s back to 0, snap on.
    auto h = [&] { return input.Axis("Horizontal"); };
    const double dt = 0.1;
    input.PushEvent(InputEvent::KeyDown(Key::D));
    std::vector<float> rising;
    // Each frame adds 3 × 0.1 = 0.3, giving 0.3, 0.6 and 0.9. The fourth would reach 1.2 and is
    // cut to 1.
    for (int i = 0; i < 4; ++i) {
        world.Frame(dt);
        rising.push_back(h());
    }
    EXPECT_NEAR(rising[0], 0.3f, 1e-5);
    EXPECT_NEAR(rising[1], 0.6f, 1e-5);
    EXPECT_NEAR(rising[2], 0.9f, 1e-5);
    EXPECT_FLOAT_EQ(rising[3], 1.0f);  // never beyond 1
    // The raw value skips the smoothing: it is 1 while the key is held and 0 in the frame of its
    // release, when the smoothed value is still 0.7.
    EXPECT_EQ(input.AxisRaw("Horizontal"), 1.0f);

    input.PushEvent(InputEvent::KeyUp(Key::D));
    world.Frame(dt);
    EXPECT_NEAR(h(), 0.7f, 1e-5);  // gravity pulls back
    EXPECT_EQ(input.AxisRaw("Horizontal"), 0.0f);

    // The opposite key while still positive: snap to 0, then move on towards -1.
    input.PushEvent(InputEvent::KeyDown(Key::A));
    // Snap drops the 0.7 to 0 first and the same frame then moves on by 0.3. Without snap the
    // value would be 0.4 here.
    world.Frame(dt);
    EXPECT_NEAR(h(), -0.3f, 1e-5);

    // Both directions held cancel out, and the value falls back by gravity.
    input.PushEvent(InputEvent::KeyDown(Key::Right));
    // A and the right arrow pull in opposite directions, so the target is 0 and gravity takes the
    // -0.3 back by 0.3.
    world.Frame(dt);
    EXPECT_NEAR(h(), 0.0f, 1e-5);

    // Without snap the reversal has to travel through 0.
    InputBindings b = InputBindings::Defaults();
    for (auto& a : b.axes)
        a.snap = false;
    input.SetBindings(b);
    // Both keys go up and a frame runs before the next press, so the climb with the new bindings
    // starts at 0 and reaches 0.9 after three frames.
    input.PushEvent(InputEvent::KeyUp(Key::A));
    input.PushEvent(InputEvent::KeyUp(Key::Right));
    world.Frame(dt);
    input.PushEvent(InputEvent::KeyDown(Key::D));
    for (int i = 0; i < 3; ++i)
        world.Frame(dt);
    EXPECT_NEAR(h(), 0.9f, 1e-5);
    input.PushEvent(InputEvent::KeyUp(Key::D));
    input.PushEvent(InputEvent::KeyDown(Key::A));
    world.Frame(dt);
    // Without snap the value only moves by one step, from 0.9 to 0.6. With snap it would already
    // read -0.3.
    EXPECT_NEAR(h(), 0.6f, 1e-5);
}

TEST_F(InputTest, GamepadStickDeadZoneIsRadialAndRescaled) {
    struct Case {
        float x, y, horizontal, vertical;
    };
    // Dead zone 0.19: inside reads 0, the rim still reads full, in between is rescaled.
    const Case cases[] = {
        {0.10f, 0.0f, 0.0f, 0.0f},  {0.595f, 0.0f, 0.5f, 0.0f},       {1.0f, 0.0f, 1.0f, 0.0f},
        {0.0f, -1.0f, 0.0f, -1.0f}, {0.15f, 0.15f, 0.0193f, 0.0193f},  // each axis alone is inside,
                                                                       // the stick is not
    };
    // The 3 identifies the pad, and the axis, button and disconnect events below have to carry the
    // same number.
    input.PushEvent(InputEvent::PadConnected(3));
    for (const Case& c : cases) {
        input.PushEvent(InputEvent::PadAxis(3, GamepadAxis::LeftX, c.x));
        input.PushEvent(InputEvent::PadAxis(3, GamepadAxis::LeftY, c.y));
        // A single frame per case is enough, because the stick's value is taken over directly and
        // does not climb over time as a key's does.
        world.Frame(1.0 / 60);
        EXPECT_NEAR(input.Axis("Horizontal"), c.horizontal, 1e-3) << c.x << "," << c.y;
        EXPECT_NEAR(input.Axis("Vertical"), c.vertical, 1e-3) << c.x << "," << c.y;
    }
    // Keys and stick together: the stronger one wins.
    input.PushEvent(InputEvent::PadAxis(3, GamepadAxis::LeftX, 0.595f));
    input.PushEvent(InputEvent::PadAxis(3, GamepadAxis::LeftY, 0.0f));
    // The key pulls against the stick, and the larger magnitude decides. After 0.05 s the key is
    // at -0.15 and loses to 0.5; after 0.25 s it is at -0.75 and wins.
    input.PushEvent(InputEvent::KeyDown(Key::A));
    world.Frame(0.05);  // keys reach -0.15
    EXPECT_NEAR(input.Axis("Horizontal"), 0.5f, 1e-3);
    world.Frame(0.2);  // keys reach -0.75
    EXPECT_NEAR(input.Axis("Horizontal"), -0.75f, 1e-3);

    input.PushEvent(InputEvent::PadButtonDown(3, GamepadButton::South));
    world.Frame(1.0 / 60);
    EXPECT_TRUE(input.ButtonPressed("Jump"));
    // South is still down when the pad goes away. The disconnect itself must produce the release,
    // or Jump would stay held for good.
    input.PushEvent(InputEvent::PadDisconnected(3));
    world.Frame(1.0 / 60);
    EXPECT_TRUE(input.ButtonReleased("Jump"));
}

TEST_F(InputTest, MouseAxesAreThisFramesMotion) {
    input.PushEvent(InputEvent::MouseMove({100, 100}, {10, -20}));
    // The motions of both events add up to 15 and -30, while the position is simply the latest
    // one. Pixels count downwards, so the vertical axis turns the sign and reads 3.
    input.PushEvent(InputEvent::MouseMove({105, 90}, {5, -10}));
    input.PushEvent(InputEvent::Wheel(2));
    world.Frame(1.0 / 60);
    EXPECT_FLOAT_EQ(input.Axis("Mouse X"), 1.5f);  // 15 px × 0.1
    EXPECT_FLOAT_EQ(input.Axis("Mouse Y"), 3.0f);  // upwards is positive
    EXPECT_FLOAT_EQ(input.Axis("Mouse ScrollWheel"), 0.2f);
    EXPECT_EQ(input.MousePosition(), Vec2(105, 90));
    // No event arrives before this frame, so motion and wheel fall back to 0 at once, without the
    // gravity that key axes have.
    world.Frame(1.0 / 60);
    EXPECT_EQ(input.Axis("Mouse X"), 0.0f);
    EXPECT_EQ(input.Axis("Mouse ScrollWheel"), 0.0f);
}

TEST_F(InputTest, FireButtonFromMouseAndFocusLossReleasesEverything) {
    input.PushEvent(InputEvent::MouseDown(MouseButton::Left, {5, 5}));
    input.PushEvent(InputEvent::KeyDown(Key::W));
    world.Frame(1.0 / 60);
    EXPECT_TRUE(input.ButtonPressed("Fire1"));
    EXPECT_TRUE(input.KeyHeld(Key::W));
    // No release event follows for the mouse button or for W. The loss of focus must stand in for
    // both, and game code sees ordinary release edges.
    input.PushEvent(InputEvent::LostFocus());
    world.Frame(1.0 / 60);
    EXPECT_TRUE(input.ButtonReleased("Fire1"));
    EXPECT_TRUE(input.KeyReleased(Key::W));
    EXPECT_FALSE(input.KeyHeld(Key::W));
}

TEST_F(InputTest, RemappedKeysTakeEffect) {
    InputBindings b = InputBindings::Defaults();
    // Rebinding replaces the old keys instead of adding to them, so Space no longer triggers Jump
    // afterwards.
    ASSERT_TRUE(b.RebindButtonKeys("Jump", {Key::J}));
    ASSERT_TRUE(b.RebindAxisKeys("Vertical", {Key::K}, {Key::I}));
    // An unknown button name is refused with false, and no new button is made for it.
    EXPECT_FALSE(b.RebindButtonKeys("Fly", {Key::F}));
    input.SetBindings(b);
    input.PushEvent(InputEvent::KeyDown(Key::Space));
    input.PushEvent(InputEvent::KeyDown(Key::W));
    world.Frame(0.1);
    EXPECT_FALSE(input.ButtonHeld("Jump"));
    EXPECT_EQ(input.Axis("Vertical"), 0.0f);
    input.PushEvent(InputEvent::KeyDown(Key::J));
    input.PushEvent(InputEvent::KeyDown(Key::I));
    world.Frame(0.1);
    EXPECT_TRUE(input.ButtonPressed("Jump"));
    EXPECT_NEAR(input.Axis("Vertical"), 0.3f, 1e-5);
}

TEST_F(InputTest, UnknownNamesReadIdleAndAreReportedOnce) {
    // Must exist before the first lookup, so that it catches the messages which the reads below
    // cause.
    LogCapture log;
    world.Frame(1.0 / 60);
    EXPECT_EQ(input.Axis("Horizonal"), 0.0f);
    // The same wrong name a second time. The count of 1 below shows that code asking every frame
    // does not fill the log.
    EXPECT_EQ(input.Axis("Horizonal"), 0.0f);
    EXPECT_FALSE(input.ButtonHeld("Jmup"));
    EXPECT_EQ(log.Count("no axis named 'Horizonal'", LogLevel::Error), 1);
    EXPECT_EQ(log.Count("no button named 'Jmup'", LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("'Horizontal'"));  // the message lists what exists
}

TEST_F(InputTest, FacadeReadsTheWorldBeingRun) {
    input.PushEvent(InputEvent::KeyDown(Key::Q));
    world.Frame(1.0 / 60);
    EXPECT_TRUE(Input::KeyHeld(Key::Q));
    // Merely creating this world moves the facade over to it. Q is still held in the first world,
    // but the facade no longer reads that one.
    World other;  // a world without input reads idle
    EXPECT_FALSE(Input::KeyHeld(Key::Q));
}

TEST(DeviceAxisRule, DeviceWinsOnlyAboveTheThreshold) {
    struct Case {
        float device, onScreen, expected;
    };
    // This is not a contest of strength: -0.3 from the device beats a full 1 on screen. A
    // magnitude of exactly 0.005 still counts as idle, and 0.0051 is the first value here that
    // wins. The winner is returned unchanged, so the results are compared exactly.
    const Case cases[] = {
        {0.0f, 1.0f, 1.0f},       {0.005f, 1.0f, 1.0f}, {-0.005f, -1.0f, -1.0f},
        {0.0051f, 1.0f, 0.0051f}, {-0.3f, 1.0f, -0.3f}, {1.0f, 0.0f, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PreferDeviceAxis(c.device, c.onScreen), c.expected) << c.device;
}

// ---------------------------------------------------------------- bindings files

TEST(Keys, EveryKeyNameRoundTripsLettersIncluded) {
    for (Key k : {Key::A, Key::V, Key::X, Key::Z, Key::Space, Key::LeftShift}) {
        const auto back = KeyFromName(KeyName(k));
        // Ends the test here if the name is not found, because the next line reads the optional
        // without a check.
        ASSERT_TRUE(back.has_value()) << KeyName(k);
        EXPECT_EQ(*back, k) << KeyName(k);
    }
    // The loop would also pass if both directions shared the same wrong name, so one name is
    // checked against plain text.
    EXPECT_EQ(KeyName(Key::X), "X");
}

TEST(Bindings, ShippedFileMatchesTheDefaults) {
    InputBindings shipped;
    std::string error;
    ASSERT_TRUE(
        shipped.Load(std::filesystem::path(RIDGE_TEST_CONTENT_DIR) / "input/bindings.json", &error))
        << error;
    // The defaults exist twice, in code and in the shipped file. A change to one has to be made in
    // the other as well, or this comparison fails.
    EXPECT_EQ(shipped.ToJson(), InputBindings::Defaults().ToJson());
}

TEST(Bindings, SaveAndLoadRoundTrip) {
    InputBindings b = InputBindings::Defaults();
    // One change to a list of keys and one to a flag make the saved bindings differ from the
    // defaults, so loading cannot pass by just producing those.
    b.RebindButtonKeys("Jump", {Key::LeftShift, Key::Digit1});
    b.axes[0].invert = true;
    const auto file = std::filesystem::temp_directory_path() / "ridge_input_bindings_test.json";
    std::string error;
    ASSERT_TRUE(b.Save(file, &error)) << error;
    InputBindings back;
    ASSERT_TRUE(back.Load(file, &error)) << error;
    EXPECT_EQ(back.ToJson(), b.ToJson());
    std::filesystem::remove(file);
}

TEST(Bindings, SaveReplacesTheFileWholeThroughARename) {
    namespace fs = std::filesystem;
    const fs::path dir =
        fs::temp_directory_path() / ("ridge_input_save_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "bindings.json";
    std::ofstream(file) << "old bindings";
    // A second name for the old file: rewriting in place would change what it shows.
    fs::create_hard_link(file, dir / "old.json");
    std::string error;
    ASSERT_TRUE(InputBindings::Defaults().Save(file, &error)) << error;
    std::ifstream old(dir / "old.json");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), "old bindings");
    InputBindings back;
    ASSERT_TRUE(back.Load(file, &error)) << error;
    EXPECT_EQ(back.ToJson(), InputBindings::Defaults().ToJson());
    EXPECT_FALSE(fs::exists(dir / "bindings.json.tmp")) << "no temporary file is left";
    fs::remove_all(dir);
}

TEST(Bindings, SaveNeverWritesThroughALinkAtTheTemporaryName) {
    namespace fs = std::filesystem;
    const fs::path dir =
        fs::temp_directory_path() / ("ridge_input_link_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "bindings.json";
    std::ofstream(dir / "other.txt") << "another file";
    // The link sits at the name that saving uses for its temporary file. Opening that name for
    // writing would follow the link and overwrite other.txt.
    fs::create_symlink(dir / "other.txt", dir / "bindings.json.tmp");
    std::string error;
    ASSERT_TRUE(InputBindings::Defaults().Save(file, &error)) << error;
    std::ifstream other(dir / "other.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(other), {}), "another file");
    // Renaming the link itself into place would leave bindings.json as a link to the other file,
    // so this is checked separately from the content.
    EXPECT_FALSE(fs::is_symlink(file)) << "the saved file is a file of its own";
    InputBindings back;
    ASSERT_TRUE(back.Load(file, &error)) << error;
    EXPECT_EQ(back.ToJson(), InputBindings::Defaults().ToJson());

    // A save that cannot land says which file and why, and leaves no temporary file.
    fs::remove(file);
    // Makes the target a directory with something in it. A file cannot be renamed onto that, so
    // the save fails at its very last step, when the temporary file already exists.
    fs::create_directories(file / "taken");
    EXPECT_FALSE(InputBindings::Defaults().Save(file, &error));
    EXPECT_NE(error.find("the bindings file '" + file.string() + "' was not saved: cannot move"),
              std::string::npos)
        << error;
    EXPECT_FALSE(fs::exists(dir / "bindings.json.tmp")) << "no temporary file is left";
    fs::remove_all(dir);
}

TEST(Bindings, ErrorsNameThePlaceAndTheFix) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // Messages give the path to the entry, counted from 0, and add its name when it has one: the
    // second of two touch controls is touchControls[1]. The second row fails because an axis names
    // both a key and the mouse.
    const Case cases[] = {
        {R"({"axes": [{"name": "H", "positive": ["Kay"]}]})",
         "axes[0] ('H'): 'positive' names no key: 'Kay'"},
        {R"({"axes": [{"name": "H", "positive": ["D"], "mouse": "X"}]})", "exactly one source"},
        {R"({"axes": [{"name": "H", "mouse": "Z"}]})", "'mouse' must be \"X\", \"Y\" or \"Wheel\""},
        {R"({"axes": [{"name": "H", "positive": ["D"], "dead": 2}]})", "'dead' is 2 (valid: 0 to"},
        {R"({"buttons": [{"name": "Jump", "key": ["Space"]}]})",
         "unknown field 'key' (valid: gamepad, keys, mouse, name)"},
        {R"({"buttons": [{"name": "J"}, {"name": "J"}]})", "a second button named 'J'"},
        {R"({"buttons": [{"keys": []}]})", "'name' must be a non-empty string"},
        {R"({"touchControls": [{"name": "Attack"}, {"name": "Attack"}]})",
         "touchControls[1]: a second touch control named 'Attack'"},
        {R"({"touchControls": [{"name": "Attack", "mouse": ["Thumb"]}]})",
         "touchControls[0] ('Attack'): 'mouse' names no mouse button: 'Thumb'"},
        {R"({"axes": [}")", "not valid JSON"},
    };
    for (const Case& c : cases) {
        // Starts from the defaults, so a parse that applied part of a bad file before failing
        // would show in the last comparison.
        InputBindings b = InputBindings::Defaults();
        std::string error;
        EXPECT_FALSE(b.Parse(c.text, "bindings.json", &error)) << c.text;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        // Searching backwards from position 0 can only match at the very start, so this checks
        // that the message begins with the file's name.
        EXPECT_EQ(error.rfind("bindings.json: ", 0), 0u) << error;
        EXPECT_EQ(b.ToJson(), InputBindings::Defaults().ToJson()) << "left untouched";
    }
}

TEST(Bindings, InstallPrefersThePlayersSavedCopy) {
    const auto dir = std::filesystem::temp_directory_path() / "ridge_input_install_test";
    std::filesystem::remove_all(dir);
    // Both directories have to be set before the install, which looks for the player's copy under
    // the first and the shipped file under the second.
    paths::SetDataDirectory(dir);
    paths::SetContentDirectory(RIDGE_TEST_CONTENT_DIR);
    InputBindings mine = InputBindings::Defaults();
    mine.RebindButtonKeys("Jump", {Key::B});
    std::string error;
    ASSERT_TRUE(mine.Save(dir / "input" / "bindings.json", &error)) << error;

    World world;
    InputSystem& input = InstallInput(world);
    // A second install returns the system already there, so several callers may ask for it without
    // replacing bindings or state.
    EXPECT_EQ(&InstallInput(world), &input);  // once only
    input.PushEvent(InputEvent::KeyDown(Key::B));
    world.Frame(1.0 / 60);
    // Only the saved copy binds Jump to B, so this press shows which of the two files was read.
    EXPECT_TRUE(input.ButtonPressed("Jump"));

    // A damaged saved copy is reported and the shipped file is used instead.
    std::ofstream(dir / "input" / "bindings.json") << "{ broken";
    LogCapture log;
    // A new world is needed, because installing again in the first one would only return its
    // existing system and not read the file.
    World second;
    InputSystem& shipped = InstallInput(second);
    EXPECT_TRUE(log.Contains("the saved bindings are ignored"));
    shipped.PushEvent(InputEvent::KeyDown(Key::Space));
    second.Frame(1.0 / 60);
    EXPECT_TRUE(shipped.ButtonPressed("Jump"));

    // These settings belong to the process and outlast the test, so they are set back before later
    // tests run.
    paths::SetDataDirectory({});
    paths::SetContentDirectory({});
    std::filesystem::remove_all(dir);
}

TEST(Bindings, SavedCopiesThatCannotServeTheGameAreRefusedForTheShippedOnes) {
    namespace fs = std::filesystem;
    const auto dir =
        fs::temp_directory_path() / ("ridge_input_refused_" + std::to_string(::getpid()));
    const fs::path saved = dir / "input" / "bindings.json";
    paths::SetDataDirectory(dir);
    paths::SetContentDirectory(RIDGE_TEST_CONTENT_DIR);
    struct Case {
        const char* name;
        // Puts the unusable file at the saved path. It is called after the folder has been made
        // anew, since neither a stream nor a link creates missing parent folders.
        std::function<void()> make;
        const char* expect;
    };
    // The first two files are valid JSON and are refused only for what they leave out. The message
    // lists just the missing names: the first row has Mouse X and Jump, so neither is named.
    const Case cases[] = {
        {"no movement axes",
         [&] {
             std::ofstream(saved) << R"({"axes": [{"name": "Mouse X", "mouse": "X"}],
                                         "buttons": [{"name": "Jump", "keys": ["B"]}]})";
         },
         "lacks the axes 'Horizontal', 'Vertical', 'Mouse Y' and the button 'Fire1', which the "
         "game reads; using the shipped bindings"},
        {"nothing at all", [&] { std::ofstream(saved) << R"({"axes": [], "buttons": []})"; },
         "lacks the axes 'Horizontal', 'Vertical', 'Mouse X', 'Mouse Y' and the buttons 'Jump', "
         "'Fire1', which"},
        {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", saved); },
         "is not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without a saved file. Creating the link fails if something already
        // exists at that path.
        fs::remove_all(dir);
        fs::create_directories(saved.parent_path());
        c.make();
        LogCapture log;
        World world;
        InputSystem& input = InstallInput(world);
        // The count is exact: however many names are missing, one error reports them together.
        EXPECT_EQ(log.Count("input: the saved bindings are ignored", LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains(c.expect));
        EXPECT_TRUE(input.bindings().HasAxis("Horizontal")) << "the shipped bindings are used";
        // The first case binds Jump to B alone and the second has no buttons, so Space can only
        // work through the shipped bindings.
        input.PushEvent(InputEvent::KeyDown(Key::Space));
        world.Frame(1.0 / 60);
        EXPECT_TRUE(input.ButtonPressed("Jump"));
    }
    paths::SetDataDirectory({});
    paths::SetContentDirectory({});
    fs::remove_all(dir);
}

}  // namespace
}  // namespace ridge
