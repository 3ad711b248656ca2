// Start-up, the main loop and shut-down of the game.
#include "app/app_options.h"
#include "app/game_types.h"
#include "app/version.h"
#include "engine/anim/anim_validate.h"
#include "engine/audio/audio_system.h"
#include "engine/core/crash_report.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/platform/demo_scene.h"
#include "engine/platform/device.h"
#include "engine/platform/window.h"
#include "engine/prefs/data_lock.h"
#include "engine/prefs/prefs.h"
#include "engine/render/render_system.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/validate.h"
#include "game/flow/progress.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>
#include <utility>

#include <sys/mman.h>

namespace ridge::app {
namespace {

// Set from a signal handler, so it has the type the language lets a handler store to; the headless
// loop polls it before each frame.
volatile std::sig_atomic_t gStop = 0;

void OnSignal(int) { gStop = 1; }

/// Frame length of a headless run: fixed so that runs are reproducible.
constexpr double kHeadlessFrame = 1.0 / 60.0;

/// Frames a headless run lasts when no --frames is given: ten seconds of the attract mode.
constexpr std::int64_t kHeadlessDefaultFrames = 600;

/// Crashes the way `--crash-test` names: "segv", "abort" or "throw".
[[noreturn]] void CrashOnPurpose(const std::string& kind) {
    Log::Warn("ridgeblade: crashing on purpose (--crash-test {})", kind);
    if (kind == "segv") {
        // A page that may not be touched: a real invalid access, not a raised signal.
        void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (page != MAP_FAILED) *static_cast<volatile int*>(page) = 1;
        std::raise(SIGSEGV);
    }
    if (kind == "throw") throw std::runtime_error("crash test: an exception nobody catches");
    std::abort();
}

/// Tells the crash report which frame is running and which scene is active, and crashes on
/// purpose at `crashFrame` when `crashTest` names a way.
class CrashNotes final : public WorldSystem {
public:
    CrashNotes(const World& world, std::string crashTest, std::int64_t crashFrame)
        : world_(world), crashTest_(std::move(crashTest)), crashFrame_(crashFrame) {}
    void OnInput() override {
        const std::int64_t frame = world_.time().frameCount;
        crash::NoteFrame(frame);
        if (!crashTest_.empty() && frame >= crashFrame_) CrashOnPurpose(crashTest_);
    }

private:
    const World& world_;
    std::string crashTest_;
    std::int64_t crashFrame_;
};

/// Names, once each, the crash reports earlier runs left in the data directory.
void AnnounceCrashReports() {
    for (const std::filesystem::path& report : crash::TakeNewReports(paths::DataDirectory()))
        Log::Warn("ridgeblade: an earlier run crashed; its crash report is {}", report.string());
}

/// Loads the scene the command line asked for (the first scene of the build list when none was
/// named) at once.
bool OpenFirstScene(World& world, const AppOptions& options) {
    if (options.scene == kDemoScene) return LoadDemoScene(world);
    SceneManager& scenes = *world.System<SceneManager>();
    std::string name = options.scene;
    if (name.empty()) {
        const BuildList& list = scenes.buildList();
        if (list.scenes.empty()) {
            Log::Error("ridgeblade: the build list {} names no scene to start with",
                       kBuildListPath);
            return false;
        }
        name = list.scenes.front();
    } else {
        // A level started directly skips the main menu, which seeds a new player's progress
        // (gold, the ship's strength, the owned items); without it a ship would sail with no
        // life at all.
        flow::SeedFirstRun();
    }
    auto op = scenes.LoadSceneNow(name);
    if (op->failed()) {
        Log::Error("ridgeblade: scene '{}' could not be opened: {}", name, op->error());
        return false;
    }
    return true;
}

/// Saves and closes the store, then the log (writing the counts of repeated messages).
void CloseDataDirectory() {
    Prefs::Close();
    Log::CloseFile();
}

/// Takes the data directory, opens the log file and the settings store in it, and says once
/// when this run's progress will not be saved, and why. `lock` holds the directory for the run.
/// False when another instance holds the directory (and this one leaves its files alone).
bool OpenDataDirectory(DataDirectoryLock& lock) {
    const std::filesystem::path data = paths::DataDirectory();
    std::string why;
    const DataDirectoryLock::Result locked = lock.Acquire(data, why);
    if (locked == DataDirectoryLock::Result::HeldElsewhere) {
        // The other instance owns the log file and the store: neither is touched.
        Prefs::OpenInMemory();
        Log::Error(
            "ridgeblade: {}; this one runs without saving progress (the other instance's "
            "progress is left untouched) and logs to the console only",
            why);
        return false;
    }
    Log::OpenFile(data.string());
    if (locked == DataDirectoryLock::Result::Unavailable)
        Log::Warn(
            "ridgeblade: the data directory cannot be held for this run: {}; a second instance "
            "started on it now would not be kept from saving over this one's progress",
            why);
    if (!Prefs::OpenDefault())
        Log::Error("ridgeblade: progress will NOT be saved in this run: {}", Prefs::WhyNotSaved());
    return true;
}

}  // namespace

int RunGame(const AppOptions& options) {
    if (!options.dataDir.empty()) paths::SetDataDirectory(options.dataDir);
    crash::InstallHandlers(paths::DataDirectory(), kGameTitle);
    DataDirectoryLock dataLock;
    if (OpenDataDirectory(dataLock)) AnnounceCrashReports();
    Random::Seed(options.seed.value_or(
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())));

    World world;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    const bool windowed = !options.headless && DisplayAvailable();
    RegisterEngineTypes();
    RegisterGameTypes();
    EnableDeveloperTools(options.dev);
    InstallEngine(world, {.headless = !windowed});
    if (options.debugRig)
        world.System<RenderSystem>()->characterView = RenderSystem::CharacterView::DebugRig;
    world.AddSystem<CrashNotes>(world, options.crashTest,
                                std::max<std::int64_t>(options.frames, 1));
    world.System<SceneManager>()->sceneLoaded += [](const std::string& name, LoadSceneMode mode) {
        if (mode == LoadSceneMode::Single) crash::NoteScene(name);
    };
    if (!options.inputFile.empty()) {
        std::string error;
        if (!InstallInput(world).PlayScriptFile(options.inputFile, &error)) {
            Log::Error("ridgeblade: {}", error);
            CloseDataDirectory();
            return 1;
        }
    }
    if (!OpenFirstScene(world, options)) {
        CloseDataDirectory();
        return 1;
    }

    if (windowed) {
        world.System<DeviceSystem>()->urlOpener().SetLaunching(true);
        WindowOptions window;
        window.frames = options.frames;
        window.screenshot = options.screenshot;
        if (options.windowWidth > 0) {
            window.width = options.windowWidth;
            window.height = options.windowHeight;
        }
        const int code = RunWindowed(world, window);
        if (code != kExitNoWindow) {
            CloseDataDirectory();
            return code;
        }
        world.System<DeviceSystem>()->urlOpener().SetLaunching(false);
        Log::Warn("ridgeblade: no window could be opened; running headless");
    }

    Log::Info("ridgeblade: running headless; data in {}", paths::DataDirectory().string());
    if (!options.screenshot.empty())
        Log::Warn("ridgeblade: --screenshot needs a window; no picture is taken headless");
    const std::int64_t frames = options.frames > 0 ? options.frames : kHeadlessDefaultFrames;
    const DeviceSystem* device = world.System<DeviceSystem>();
    for (std::int64_t i = 0; i < frames && !gStop && !device->quitRequested(); ++i)
        world.Frame(kHeadlessFrame);
    Log::Info("ridgeblade: {} frames, {:.2f} s of game time", world.time().frameCount,
              world.time().time);
    CloseDataDirectory();
    return 0;
}

int RunValidate() {
    RegisterEngineTypes();
    RegisterGameTypes();
    std::cout << "validate: content in " << paths::ContentDirectory().string() << "\n";
    // Adding the counts runs both checks even when one finds problems: 2 and 1 print "3 problems".
    const int problems = ValidateContent(std::cout) + ValidateAnimationContent(std::cout);
    std::cout << "validate: " << problems << (problems == 1 ? " problem" : " problems") << "\n";
    // The count is reduced to 0 or 1 because POSIX keeps just the low eight bits of an exit
    // status, where 256 would read as success.
    return problems == 0 ? 0 : 1;
}

}  // namespace ridge::app
