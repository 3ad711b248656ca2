// hero_level_run: plays a level of the modular hero the way `ridgeblade --scene NAME --headless
// --input FILE` will once the application loads scenes: it loads the scene, replays the input
// script and prints every change of the hero's states. With a display (and without --headless)
// it runs in a window instead, and --screenshot saves the last frame as a PNG.
//
//     hero_level_run --scene 1_Home --headless --input 1_home_walk.txt --frames 1200
//
// Exit code 0 when the scene loaded and nothing logged an error; 1 otherwise.
#include "engine/anim/anim_types.h"
#include "engine/anim/animation_system.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/input/input_types.h"
#include "engine/input/touch_controls.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_types.h"
#include "engine/platform/window.h"
#include "engine/prefs/prefs.h"
#include "engine/render/render_system.h"
#include "engine/render/render_types.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_types.h"
#include "engine/ui/ui_types.h"
#include "game/flow/flow_types.h"
#include "game/hero_modular/hero_modular_types.h"
#include "game/hero_modular/hero_state_log.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace ridge {
// Declared by hand instead of through a header, so a change to the signature in
// hero_level_run_ui.cpp has to be repeated here or the program no longer links.
void InstallLevelUi(World& world);
}  // namespace ridge

namespace {

struct Options {
    std::string scene = "1_Home";
    std::string input;
    std::string screenshot;
    // Zero means no count was given; the headless loop then picks its own length, while the window
    // receives the zero unchanged.
    long long frames = 0;
    bool headless = false;
};

// An option that needs a value but stands last fails its hasValue test and falls through to the
// final branch, so a trailing "--frames" is reported just like an unknown word. When an option is
// repeated, the last value wins.
bool Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--scene" && hasValue) {
            o.scene = argv[++i];
        } else if (a == "--input" && hasValue) {
            o.input = argv[++i];
        } else if (a == "--screenshot" && hasValue) {
            o.screenshot = argv[++i];
        } else if (a == "--frames" && hasValue) {
            o.frames = std::atoll(argv[++i]);
        } else {
            std::fprintf(stderr,
                         "hero_level_run: unknown or incomplete argument '%s'\n"
                         "usage: hero_level_run [--scene NAME] [--headless] [--input FILE] "
                         "[--frames N] [--screenshot FILE]\n",
                         argv[i]);
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace ridge;
    Options options;
    // A bad command line ends with 2 before anything is set up, which sets it apart from the 1
    // returned below for a failed load or logged errors.
    if (!Parse(argc, argv, options)) return 2;

    paths::SetContentDirectory(RIDGE_TEST_CONTENT_DIR);
    // Created ahead of the world and the scene load, so that errors from set-up count in the total
    // taken at the end, not just those from the frames.
    LogCapture errors;
    errors.echo = true;
    Prefs::OpenInMemory();
    // A fixed seed gives each run the same random sequence, so the same script can be compared
    // from run to run.
    Random::Seed(1);

    World world;
    RegisterPhysicsTypes();
    RegisterAnimTypes();
    RegisterInputTypes();
    RegisterUiTypes();
    RegisterRenderTypes();
    RegisterSceneTypes();
    RegisterHeroModularTypes();
    RegisterFlowTypes();
    InstallTouchControls(world);
    InstallPhysics(world);
    InstallAnimation(world);
    InstallLevelUi(world);
    InstallRender(world);
    SceneManager& scenes = InstallSceneManager(world);

    auto op = scenes.LoadSceneNow(options.scene);
    // A load that finished but recorded problems is refused too, and each problem is printed under
    // the summary line.
    if (op->failed() || !op->problems().empty()) {
        std::fprintf(stderr, "hero_level_run: scene '%s' did not load: %s\n", options.scene.c_str(),
                     op->error().c_str());
        for (const Problem& p : op->problems().items())
            std::fprintf(stderr, "  %s\n", p.ToString().c_str());
        return 1;
    }
    Entity* hero = world.FindWithTag("Player");
    if (!hero) {
        std::fprintf(stderr, "hero_level_run: scene '%s' has no object tagged \"Player\"\n",
                     options.scene.c_str());
        return 1;
    }
    // Added before the first frame, so that state changes are logged from the start of the script.
    hero->Add<HeroStateLog>();
    if (!options.input.empty()) {
        std::string error;
        if (!world.System<InputSystem>()->PlayScriptFile(options.input, &error)) {
            std::fprintf(stderr, "hero_level_run: %s\n", error.c_str());
            return 1;
        }
    }

    int code = 0;
    // Without a display the run drops to the headless loop even if --headless was not given. The
    // screenshot path is used only in the window branch.
    if (!options.headless && DisplayAvailable()) {
        WindowOptions window;
        window.frames = options.frames;
        window.screenshot = options.screenshot;
        code = RunWindowed(world, window);
    } else {
        // A count of zero or less becomes 600 frames, which is ten seconds of game time at the
        // step used below.
        const long long frames = options.frames > 0 ? options.frames : 600;
        // Every frame advances by the same sixtieth of a second whatever the real time taken, so
        // 1200 frames are always 20 seconds of play.
        for (long long i = 0; i < frames; ++i)
            world.Frame(1.0 / 60.0);
    }
    const HeroStateLog* log = hero->Get<HeroStateLog>();
    std::printf("hero_level_run: %lld frames, %d state changes; last: %s\n",
                static_cast<long long>(world.time().frameCount), log ? log->lines() : 0,
                log ? log->lastLine().c_str() : "");
    const int errorCount = errors.Count("", LogLevel::Error);
    if (errorCount > 0) {
        std::fprintf(stderr, "hero_level_run: %d errors were logged\n", errorCount);
        // A nonzero code from the window run takes precedence; logged errors turn only a zero into
        // 1.
        return code != 0 ? code : 1;
    }
    return code;
}
