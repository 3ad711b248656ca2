// The developer inspector drawn over the demo scene in a real window (SDL's offscreen driver
// with Mesa's software renderer, inside this process).
#include "engine/core/entity.h"
#include "engine/core/paths.h"
#include "engine/core/world.h"
#include "engine/platform/demo_scene.h"
#include "engine/platform/window.h"
#include "engine/render/image.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace ridge {
namespace {

namespace fs = std::filesystem;

TEST(Inspector, IsDrawnOverTheSceneAndTheInterface) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    const fs::path dir = fs::temp_directory_path() / "ridge-e2e-inspector";
    fs::remove_all(dir);
    paths::SetContentDirectory(RIDGE_TEST_CONTENT_DIR);
    paths::SetDataDirectory(dir / "data");

    World world;
    ASSERT_TRUE(LoadDemoScene(world));
    WindowOptions options;
    options.inspector = true;
    options.inspect = "Walker";
    options.frames = 8;
    options.screenshot = (dir / "inspector.png").string();
    ASSERT_EQ(RunWindowed(world, options), kExitOk);

    RgbaImage shot;
    std::string error;
    ASSERT_TRUE(ReadImage(options.screenshot, shot, &error)) << error;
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
    fs::remove_all(dir);
}

}  // namespace
}  // namespace ridge
