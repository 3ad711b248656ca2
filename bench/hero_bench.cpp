// Cost of one frame of the first level (1_Home, about a hundred objects) with the modular hero
// running: the whole engine and every game component type as the game installs them, headless,
// frames of 1/60 s. The level must load without a single problem, or the figures would describe
// a smaller level than the one the player gets.
//
// BM_HomeFrameHeroRunning holds W (the hero jogs along the lane) and puts the hero back at the
// start, outside the timing, before it reaches the ramp; BM_HomeFrameHeroStanding is the same
// level with the hero idle, so the difference is what running costs.
#include "app/game_types.h"
#include "engine/core/paths.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/prefs/prefs.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene_manager.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

namespace {

using namespace ridge;

constexpr double kFrame = 1.0 / 60.0;
/// Frames of jogging before the hero is put back (it starts at z = 0; the ramp is at z = 32).
constexpr int kLapFrames = 300;

struct Level {
    std::unique_ptr<World> world = std::make_unique<World>();
    Entity* hero = nullptr;

    Level() {
        paths::SetContentDirectory(RIDGE_TEST_CONTENT_DIR);
        Prefs::OpenInMemory();
        RegisterEngineTypes();
        app::RegisterGameTypes();
        InstallEngine(*world, {.headless = true});
        auto op = world->System<SceneManager>()->LoadSceneNow("1_Home");
        if (op->failed()) throw std::runtime_error("1_Home did not load: " + op->error());
        if (!op->problems().empty())
            throw std::runtime_error("1_Home loads with problems, first: " +
                                     op->problems().items().front().ToString());
        hero = world->FindWithTag("Player");
        if (!hero) throw std::runtime_error("1_Home has no hero");
        world->Frames(30, kFrame);  // start, land, settle
    }
    void BackToStart() {
        Rigidbody* body = hero->Get<Rigidbody>();
        body->SetPosition(Vec3(0, 0, 0));
        world->Frames(2, kFrame);
    }
};

void BM_HomeFrameHeroRunning(benchmark::State& state) {
    Level level;
    level.world->System<InputSystem>()->PushEvent(InputEvent::KeyDown(Key::W));
    int frames = 0;
    for (auto _ : state) {
        level.world->Frame(kFrame);
        if (++frames % kLapFrames == 0) {
            state.PauseTiming();
            level.BackToStart();
            state.ResumeTiming();
        }
    }
    state.counters["hero_z"] = level.hero->transform().position().z;
}
BENCHMARK(BM_HomeFrameHeroRunning)->Unit(benchmark::kMicrosecond);

void BM_HomeFrameHeroStanding(benchmark::State& state) {
    Level level;
    for (auto _ : state)
        level.world->Frame(kFrame);
}
BENCHMARK(BM_HomeFrameHeroStanding)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
