// The demo scene in a real window inside this process (SDL's offscreen driver with Mesa's
// software renderer): the developer inspector drawn over it, and the post effects switched on
// and off.
#include "engine/core/entity.h"
#include "engine/core/paths.h"
#include "engine/core/world.h"
#include "engine/packages/camera_effects.h"
#include "engine/platform/demo_scene.h"
#include "engine/platform/window.h"
#include "engine/render/image.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include <unistd.h>

namespace ridge {
namespace {

namespace fs = std::filesystem;

class InProcessWindow : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        dir_ = fs::temp_directory_path() / ("ridge-e2e-inprocess-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        paths::SetContentDirectory(RIDGE_TEST_CONTENT_DIR);
        paths::SetDataDirectory(dir_ / "data");
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(dir_);
    }
    /// Runs the demo for a few frames, `setup` first, and reads the last frame's picture.
    RgbaImage Shoot(const std::string& name, const std::function<void(World&)>& setup,
                    WindowOptions options = {}) {
        World world;
        EXPECT_TRUE(LoadDemoScene(world));
        if (setup) setup(world);
        options.frames = 6;
        options.screenshot = (dir_ / (name + ".png")).string();
        EXPECT_EQ(RunWindowed(world, options), kExitOk);
        RgbaImage shot;
        std::string error;
        EXPECT_TRUE(ReadImage(options.screenshot, shot, &error)) << error;
        return shot;
    }
    fs::path dir_;
};

/// Mean brightness of a rect.
double MeanLum(const RgbaImage& img, int x0, int y0, int w, int h) {
    double sum = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const std::uint8_t* p = img.At(x, y);
            sum += (p[0] + p[1] + p[2]) / 3.0;
        }
    return sum / (w * h);
}

TEST_F(InProcessWindow, InspectorIsDrawnOverTheSceneAndTheInterface) {
    WindowOptions options;
    options.inspector = true;
    options.inspect = "Walker";
    const RgbaImage shot = Shoot("inspector", {}, options);
    ASSERT_TRUE(shot.IsValid());
    // The inspector's window opens at (10, 10), 460 × 620 pixels, in ImGui's dark style: its
    // inside is dark grey with light text, and it covers the label's panel.
    int dark = 0, light = 0, total = 0;
    for (int y = 60; y < 600; ++y) {
        for (int x = 20; x < 460; ++x) {
            const std::uint8_t* p = shot.At(x, y);
            const int lum = (p[0] + p[1] + p[2]) / 3;
            if (lum < 45 && std::abs(p[0] - p[2]) < 20) ++dark;
            if (lum > 170) ++light;
            ++total;
        }
    }
    EXPECT_GT(dark, total / 2) << "no inspector window";
    EXPECT_GT(light, total / 200) << "no text in the inspector";
    // Right of it the scene is untouched: sky above, ground below.
    EXPECT_GT(shot.At(900, 40)[2], shot.At(900, 40)[0] + 40);
    EXPECT_GT(shot.At(1000, 650)[1], shot.At(1000, 650)[2]);
}

TEST_F(InProcessWindow, DesaturateGreysTheSceneButNotTheInterface) {
    const RgbaImage grey =
        Shoot("grey", [](World& w) { w.Find("Main Camera")->Add<DesaturateEffect>().amount = 1; });
    ASSERT_TRUE(grey.IsValid());
    // Below the label, the 3D picture has no colour left.
    int coloured = 0, total = 0;
    for (int y = 120; y < 720; y += 4)
        for (int x = 0; x < 1280; x += 4) {
            const std::uint8_t* p = grey.At(x, y);
            if (std::abs(p[0] - p[1]) > 6 || std::abs(p[1] - p[2]) > 6) ++coloured;
            ++total;
        }
    EXPECT_LT(coloured, total / 100);
    // The label's yellow text is drawn after the effect and keeps its colour.
    int yellow = 0;
    for (int y = 24; y < 96; ++y)
        for (int x = 24; x < 444; ++x) {
            const std::uint8_t* p = grey.At(x, y);
            if (p[0] > 200 && p[1] > 170 && p[2] < 120) ++yellow;
        }
    EXPECT_GT(yellow, 300);
}

TEST_F(InProcessWindow, BloomSwitchesTheGlowAroundTheCrystal) {
    auto bloom = [](bool on) {
        return [on](World& w) { SetCameraEffect<BloomEffect>(*w.Find("Main Camera"), on); };
    };
    const RgbaImage with = Shoot("bloom-on", bloom(true));
    const RgbaImage without = Shoot("bloom-off", bloom(false));
    ASSERT_TRUE(with.IsValid() && without.IsValid());
    // Left of the glowing crystal (at about x 850..900, y 285..355) only the glow differs.
    const double glowOn = MeanLum(with, 815, 290, 25, 60);
    const double glowOff = MeanLum(without, 815, 290, 25, 60);
    EXPECT_GT(glowOn, glowOff + 8) << "on " << glowOn << ", off " << glowOff;
    // Far from bright things the two pictures agree.
    EXPECT_NEAR(MeanLum(with, 100, 600, 80, 80), MeanLum(without, 100, 600, 80, 80), 3);
}

}  // namespace
}  // namespace ridge
