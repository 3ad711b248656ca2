// Scripted input (the --input file): parsing, errors, and replays that give identical frames.
#include "engine/input/input_script.h"
#include "engine/core/entity.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/input/touch_controls.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace ridge {
namespace {

// Frames count from 0, so it takes 19 frames to play through frame 18. Mouse and touch positions
// are fractions of the window: 0.6 and 0.5 become 768 and 360 on 1280 x 720. The first mouse move
// sets the point from which the motion of frame 5 is measured.
constexpr const char* kScript =
    R"(# walk forward, jump twice, look around, press the on-screen button
0 key down W
0 mouse move 0.5 0.5
2 key tap Space
3 axis Horizontal -0.5
5 mouse move 0.6 0.5         # 128 px to the right on 1280 x 720
6 button down Fire1
8 button up Fire1
9 key up W
9 axis Horizontal 0
10 touch down 1 0.85 0.5
12 touch move 1 0.86 0.55
14 touch up 1
15 pad axis LeftY 0.8
16 pad tap South
18 wheel -1
18 "key" down LeftShift
)";

/// Everything a game could read in one frame, as text.
std::string Snapshot(const InputSystem& in, const TouchControlsSystem& touch) {
    // The flags print as true or false with nothing between them, and the checks search for these
    // runs of text, so changing the order here breaks them. Keys and Fire1 print held, pressed,
    // released, but the Attack button prints pressed, held, released: "Afalsetruefalse" means held
    // with no edge.
    return fmt::format(
        "W{}{}{} Sp{}{} Sh{} Jump{}{} Fire1{}{}{} H{:.4f} V{:.4f} MX{:.3f} Wh{:.2f} A{}{}{} "
        "pos{},{}",
        in.KeyHeld(Key::W), in.KeyPressed(Key::W), in.KeyReleased(Key::W), in.KeyHeld(Key::Space),
        in.KeyPressed(Key::Space), in.KeyHeld(Key::LeftShift), in.ButtonHeld("Jump"),
        in.ButtonPressed("Jump"), in.ButtonHeld("Fire1"), in.ButtonPressed("Fire1"),
        in.ButtonReleased("Fire1"), in.Axis("Horizontal"), in.Axis("Vertical"), in.Axis("Mouse X"),
        in.Axis("Mouse ScrollWheel"), touch.Pressed("Attack"), touch.Held("Attack"),
        touch.Released("Attack"), in.MousePosition().x, in.MousePosition().y);
}

/// Runs the script in a fresh world with an on-screen button and returns every frame.
std::vector<std::string> Replay(const InputScript& script, int frames) {
    World world;
    TouchControlsSystem& touch = InstallTouchControls(world);
    // Dereferenced without a check, so this relies on the touch controls having been installed on
    // the line before, which also brings in the input system.
    InputSystem& input = *world.System<InputSystem>();
    TouchButton& attack = world.CreateEntity("Attack").Add<TouchButton>();
    attack.name = "Attack";
    // Position plus half the size gives 0.85, 0.5, the very point at which the script first
    // touches down.
    attack.position = {0.8f, 0.4f};
    attack.size = {0.1f, 0.2f};
    input.PlayScript(script);
    std::vector<std::string> out;
    for (int i = 0; i < frames; ++i) {
        // The snapshot is taken after the frame has run, so entry i of the result shows the state
        // that script frame i produced.
        world.Frame(1.0 / 60);
        out.push_back(Snapshot(input, touch));
    }
    return out;
}

TEST(InputScript, ReplayedTwiceGivesIdenticalFrames) {
    InputScript script;
    std::string error;
    ASSERT_TRUE(script.Parse(kScript, "walk.input", &error)) << error;
    // 24 frames run five past the last command, so the comparison also covers the idle frames
    // after the script has ended. Each replay builds its own world and shares only the parsed
    // script.
    const std::vector<std::string> first = Replay(script, 24);
    const std::vector<std::string> second = Replay(script, 24);
    EXPECT_EQ(first, second);

    // And the frames are the ones the script describes.
    auto has = [&](int frame, const char* text) {
        // Uses at(), so asking for a frame that was not recorded throws instead of reading past
        // the end.
        return first.at(static_cast<std::size_t>(frame)).find(text) != std::string::npos;
    };
    EXPECT_TRUE(has(0, "Wtruetruefalse"));
    // A tap is held and pressed in its own frame and is up again in the next, as the check of
    // frame 3 shows.
    EXPECT_TRUE(has(2, "Sptruetrue"));
    EXPECT_TRUE(has(2, "Jumptruetrue"));
    EXPECT_TRUE(has(3, "Spfalsefalse"));
    EXPECT_TRUE(has(3, "H-0.5000"));
    // The 128 px of motion times the mouse axis factor of 0.1.
    EXPECT_TRUE(has(5, "MX12.800"));
    EXPECT_TRUE(has(5, "pos768,360"));
    EXPECT_TRUE(has(6, "Fire1truetruefalse"));
    EXPECT_TRUE(has(8, "Fire1falsefalsetrue"));
    EXPECT_TRUE(has(9, "Wfalsefalsetrue"));
    EXPECT_TRUE(has(10, "Atruetruefalse"));  // 0.85 × 1280 lies on the button
    EXPECT_TRUE(has(13, "Afalsetruefalse"));
    EXPECT_TRUE(has(14, "Afalsefalsetrue"));
    EXPECT_TRUE(has(15, "V0.7531"));  // (0.8 − 0.19) / 0.81 from the stick
    // The gamepad's South button drives the same Jump button that the space key drove in frame 2.
    EXPECT_TRUE(has(16, "Jumptruetrue"));
    EXPECT_TRUE(has(17, "Jumpfalsefalse"));
    EXPECT_TRUE(has(18, "Wh-0.10"));
    EXPECT_TRUE(has(18, "Shtrue"));
}

TEST(InputScript, FileReplayMatchesTextReplay) {
    const auto file = std::filesystem::temp_directory_path() / "ridge_input_script_test.input";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // script is opened.
    std::ofstream(file) << kScript;
    World world;
    InputSystem& input = world.AddSystem<InputSystem>();
    std::string error;
    ASSERT_TRUE(input.PlayScriptFile(file, &error)) << error;
    EXPECT_TRUE(input.ScriptPlaying());
    // Exactly enough for frames 0 to 18, after which the script no longer counts as playing.
    // LeftShift went down in frame 18 and has no release in the script, so it stays held after the
    // end.
    world.Frames(19);
    EXPECT_FALSE(input.ScriptPlaying());
    EXPECT_TRUE(input.KeyHeld(Key::LeftShift));
    EXPECT_FALSE(input.PlayScriptFile(file.string() + ".missing", &error));
    EXPECT_NE(error.find("cannot be opened"), std::string::npos);
    std::filesystem::remove(file);
}

TEST(InputScript, ErrorsNameTheLineAndWhatIsValid) {
    struct Case {
        const char* text;
        // Only a part of the message, so rows can leave out the file and line where these are not
        // the point.
        const char* expected;
    };
    const Case cases[] = {
        {"x key down W", "s.input:1: 'x' is not a frame number"},
        {"# ok\n\n3 key down Kay", "s.input:3: 'Kay' is no key name"},
        {"5 key down W\n3 key up W", "s.input:2: frame 3 comes after frame 5"},
        {"1 jump",
         "unknown command 'jump' (valid: key, button, axis, mouse, wheel, touch, pad, focus)"},
        {"1 focus away", "s.input:1: 'away' must be lost or gained"},
        {"1 axis Horizontal 2", "'2' is not a valid axis value (a number from -1 to 1)"},
        {"1 key press W", "'press' must be down, up or tap"},
        {"1 touch down 1 0.5", "expected \"<frame> touch down|move <finger> <x 0..1> <y 0..1>\""},
        {"1 mouse move 1.5 0", "not a valid x position"},
        {"1 pad down Triangle", "'Triangle' is no gamepad button"},
        {"1 axis \"Mouse X 0.5", "not closed"},
        {"9223372036854775807 key tap W",
         "s.input:1: frame 9223372036854775807 is out of range (frames are 0 to 1000000000)"},
        {"0 key down W\n99999999999999999999 key up W",
         "s.input:2: frame 99999999999999999999 is out of range"},
        {"1000000001 button down Jump", "s.input:1: frame 1000000001 is out of range"},
        {"-1 key down W", "s.input:1: '-1' is not a frame number (a whole number 0 to 1000000000)"},
    };
    for (const Case& c : cases) {
        InputScript script;
        std::string error;
        EXPECT_FALSE(script.Parse(c.text, "s.input", &error)) << c.text;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.text << " -> " << error;
        // A failed parse keeps nothing, even where an earlier line was valid, as in the row whose
        // second line goes back from frame 5 to frame 3.
        EXPECT_TRUE(script.commands().empty());
    }
}

TEST(InputScript, TheLastFrameAllowedStillTakesATap) {
    InputScript script;
    std::string error;
    ASSERT_TRUE(script.Parse(std::to_string(InputScript::kMaxFrame) + " key tap E", "t", &error))
        << error;
    // The release of a tap falls one frame after the press, so the last frame of a script can lie
    // one past the highest frame a line may name.
    EXPECT_EQ(script.lastFrame(), InputScript::kMaxFrame + 1);
}

TEST(InputScript, ScriptsThatAreNoRegularFilesFailAtOnce) {
    namespace fs = std::filesystem;
    const fs::path dir =
        fs::temp_directory_path() / ("ridge_input_fifo_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Nothing ever opens this FIFO for writing, so a plain blocking open for reading would hang
    // the test. /dev/zero is the opposite case: it opens at once but never ends.
    ASSERT_EQ(::mkfifo((dir / "script.input").c_str(), 0600), 0);
    for (const fs::path& file : {fs::path("/dev/zero"), dir / "script.input"}) {
        World world;
        InputSystem& input = world.AddSystem<InputSystem>();
        std::string error;
        EXPECT_FALSE(input.PlayScriptFile(file, &error));
        // Compared whole, unlike the parse errors above, so any change to this wording must be
        // made here too.
        EXPECT_EQ(error, "the input script '" + file.string() +
                             "' is not a regular file (a device, FIFO or socket)");
        EXPECT_FALSE(input.ScriptPlaying());
    }
    fs::remove_all(dir);
}

TEST(InputScript, TapsAndQuotedNames) {
    InputScript script;
    std::string error;
    ASSERT_TRUE(script.Parse("4 key tap E\n4 axis \"Mouse ScrollWheel\" 0.5", "t", &error))
        << error;
    // Two lines give three commands, because the tap becomes a press in frame 4 and a release in
    // frame 5. The release sorts behind the axis command of frame 4, although it comes from the
    // line before it.
    ASSERT_EQ(script.commands().size(), 3u);
    EXPECT_EQ(script.commands()[0].frame, 4);
    EXPECT_EQ(script.commands()[1].kind, ScriptCommand::Kind::AxisValue);
    EXPECT_EQ(script.commands()[1].name, "Mouse ScrollWheel");
    EXPECT_EQ(script.commands()[2].frame, 5);  // the tap's release, kept in frame order
    EXPECT_EQ(script.commands()[2].event.type, InputEventType::KeyUp);
    EXPECT_EQ(script.lastFrame(), 5);
}

}  // namespace
}  // namespace ridge
