// Start-up, the main loop and shut-down of the game.
#include "app/app_options.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/platform/demo_scene.h"
#include "engine/platform/window.h"
#include "engine/prefs/prefs.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>

namespace ridge::app {
namespace {

volatile std::sig_atomic_t gStop = 0;

void OnSignal(int) { gStop = 1; }

/// Frame length of a headless run: fixed so that runs are reproducible.
constexpr double kHeadlessFrame = 1.0 / 60.0;

}  // namespace

int RunGame(const AppOptions& options) {
    if (!options.dataDir.empty()) paths::SetDataDirectory(options.dataDir);
    Log::OpenFile(paths::DataDirectory().string());
    Random::Seed(options.seed.value_or(
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())));

    Prefs::OpenDefault();
    World world;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    // With a display the game runs in a window; until the game's own scenes exist it shows the
    // demo scene there.
    if (!options.headless && DisplayAvailable()) {
        if (options.scene.empty() || options.scene == kDemoScene) LoadDemoScene(world);
        WindowOptions window;
        window.frames = options.frames;
        window.screenshot = options.screenshot;
        window.stopRequested = [] { return gStop != 0; };
        const int code = RunWindowed(world, window);
        if (code != kExitNoWindow) {
            Prefs::Close();
            return code;
        }
        Log::Warn("ridgeblade: no window could be opened; running headless");
    }

    // Until the window exists the game runs headless on an empty world.
    Log::Info("ridgeblade: running headless (no window yet); data in {}",
              paths::DataDirectory().string());
    const std::int64_t frames = options.frames > 0 ? options.frames : 600;
    for (std::int64_t i = 0; i < frames && !gStop; ++i) world.Frame(kHeadlessFrame);
    Log::Info("ridgeblade: {} frames, {:.2f} s of game time", world.time().frameCount,
              world.time().time);
    Prefs::Close();
    return 0;
}

int RunValidate() {
    Log::Info("validate: content in {}", paths::ContentDirectory().string());
    return 0;
}

}  // namespace ridge::app
