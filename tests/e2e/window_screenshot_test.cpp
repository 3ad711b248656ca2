// The game in a real window with Mesa's software renderer: a screenshot of the demo scene shows
// the scene (not a blank or single-colour picture) and the label of its user interface.
#include "engine/render/image.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace ridge {
namespace {

namespace fs = std::filesystem;

struct Rgb {
    int r, g, b;
};

int Distance(const std::uint8_t* p, Rgb c) {
    return std::abs(p[0] - c.r) + std::abs(p[1] - c.g) + std::abs(p[2] - c.b);
}

// The demo's label (content/scenes/Demo.json): a 420 × 72 panel of #20183A whose top-left
// corner is 24 pixels from the screen's top-left corner, with "Ridgeblade demo" in #FFD84A
// centred on it.
constexpr Rgb kPanel{0x20, 0x18, 0x3A};
constexpr Rgb kText{0xFF, 0xD8, 0x4A};
constexpr int kPanelX = 24, kPanelY = 24, kPanelW = 420, kPanelH = 72;

/// How the window is made without a display of our own.
struct Display {
    const char* name;
    /// Command prefix that gives the program a display.
    std::string prefix;
    /// Program that must exist for this way to be tried.
    const char* needs;
};

void PrintTo(const Display& d, std::ostream* os) { *os << d.name; }

bool OnPath(const std::string& program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

class WindowScreenshot : public ::testing::TestWithParam<Display> {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("ridge-e2e-" + std::string(GetParam().name) + "-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(dir_);
    }

    /// Runs the game until it has written `frames` frames' screenshot; returns its exit code.
    int Run(int frames, std::string& log) {
        const fs::path repo = fs::path(RIDGE_TEST_CONTENT_DIR).parent_path();
        std::ostringstream cmd;
        // The game finds content/ from its working directory; Mesa draws in software.
        cmd << "cd '" << repo.string() << "' && env -u WAYLAND_DISPLAY LIBGL_ALWAYS_SOFTWARE=1 "
            << GetParam().prefix << " '" << RIDGE_GAME_BINARY << "' --scene Demo --frames " << frames
            << " --screenshot '" << (dir_ / "shot.png").string() << "' --data-dir '"
            << (dir_ / "data").string() << "' > '" << (dir_ / "log.txt").string() << "' 2>&1";
        const int status = std::system(cmd.str().c_str());
        std::ifstream in(dir_ / "log.txt");
        log.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path dir_;
};

TEST_P(WindowScreenshot, ShowsTheDemoSceneAndItsLabel) {
    if (!OnPath(GetParam().needs)) GTEST_SKIP() << GetParam().needs << " is not installed";
    std::string log;
    ASSERT_EQ(Run(45, log), 0) << log;
    EXPECT_EQ(log.find("[error]"), std::string::npos) << log;

    RgbaImage shot;
    std::string error;
    ASSERT_TRUE(ReadImage(dir_ / "shot.png", shot, &error)) << error << "\n" << log;
    ASSERT_EQ(shot.width, 1280);
    ASSERT_EQ(shot.height, 720);

    // The scene: many colours (sky, ground, lit and shaded shapes), no colour covering almost
    // everything, and brightness that varies across the picture.
    std::map<int, int> colours;  // 4-bit-per-channel colour -> pixel count
    long long sum = 0, sumSq = 0;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            const std::uint8_t* p = shot.At(x, y);
            ++colours[(p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4)];
            const int lum = (p[0] * 2 + p[1] * 5 + p[2]) / 8;
            sum += lum;
            sumSq += lum * lum;
        }
    }
    const double n = static_cast<double>(shot.width) * shot.height;
    int largest = 0;
    for (const auto& [c, count] : colours)
        largest = std::max(largest, count);
    const double mean = static_cast<double>(sum) / n;
    const double variance = static_cast<double>(sumSq) / n - mean * mean;
    EXPECT_GT(colours.size(), 60u) << "too few colours: the picture is nearly flat";
    EXPECT_LT(largest / n, 0.6) << "one colour covers most of the picture";
    EXPECT_GT(variance, 200.0) << "the brightness hardly varies";

    // The sky is above the ground: the top middle is bluer than the bottom middle.
    const std::uint8_t* sky = shot.At(640, 40);
    const std::uint8_t* ground = shot.At(200, 650);
    EXPECT_GT(sky[2], sky[0] + 40) << "no blue sky at the top";
    EXPECT_GT(ground[1], ground[2]) << "no green ground at the bottom left";

    // The label: its panel's colour fills the panel's rect, except where the text is, and
    // the text's yellow appears inside it and nowhere near its left and right margins.
    int panel = 0, text = 0, textInMargins = 0;
    for (int y = kPanelY; y < kPanelY + kPanelH; ++y) {
        for (int x = kPanelX; x < kPanelX + kPanelW; ++x) {
            const std::uint8_t* p = shot.At(x, y);
            if (Distance(p, kPanel) < 24) ++panel;
            if (Distance(p, kText) < 60) {
                ++text;
                if (x < kPanelX + 20 || x > kPanelX + kPanelW - 20) ++textInMargins;
            }
        }
    }
    const int area = kPanelW * kPanelH;
    EXPECT_GT(panel, area / 2) << "the label's panel is missing";
    EXPECT_GT(text, area / 50) << "the label's text is missing";
    EXPECT_LT(text, area / 3) << "the label's rect is filled with the text colour";
    EXPECT_EQ(textInMargins, 0) << "the text is not centred on its panel";
    // Just outside the panel the scene shows, not the panel.
    EXPECT_GT(Distance(shot.At(kPanelX + kPanelW + 10, kPanelY + kPanelH / 2), kPanel), 40);
    EXPECT_GT(Distance(shot.At(kPanelX + kPanelW / 2, kPanelY + kPanelH + 10), kPanel), 40);
}

INSTANTIATE_TEST_SUITE_P(
    Display, WindowScreenshot,
    ::testing::Values(Display{"Xvfb",
                              "env -u SDL_VIDEODRIVER xvfb-run -a -s '-screen 0 1600x1000x24'",
                              "xvfb-run"},
                      Display{"Offscreen", "env -u DISPLAY SDL_VIDEODRIVER=offscreen", "env"}),
    [](const ::testing::TestParamInfo<Display>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace ridge
