// What it costs to make and unmake a world, and how that grows with its size.
//
// BM_TeardownRoots: a world of N root objects is destroyed (the World going away, as at the end
// of a run). BM_DestroyRoots: the same N roots are destroyed by game code in one frame (Destroy
// on each, gone at the end of the frame). Both should grow linearly: N = 100 000 under 30 ms.
//
// BM_BuildEnemies: N enemies built from the real Enemy prefab into a headless world with every
// engine system and game type installed as the game does it, beside a player; the time is the
// N instantiations (each runs OnCreate and OnEnable of the enemy's brain, triggers and states).
// The time divided by N shows whether one enemy costs more the more there already are; 400 should
// take under 100 ms.
#include "app/game_types.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene_manager.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace {

using namespace ridge;
using Clock = std::chrono::steady_clock;

void AddRoots(World& world, int n) {
    for (int i = 0; i < n; ++i)
        world.CreateEntity("root");
}

void BM_TeardownRoots(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        auto world = std::make_unique<World>();
        AddRoots(*world, n);
        const auto start = Clock::now();
        world.reset();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}
BENCHMARK(BM_TeardownRoots)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_DestroyRoots(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        World world;
        AddRoots(world, n);
        const auto start = Clock::now();
        for (Transform* root : std::vector<Transform*>(world.Roots()))
            world.Destroy(root->entity());
        world.Frame(1.0 / 60);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (world.EntityCount() != 0) state.SkipWithError("roots were left behind");
    }
}
BENCHMARK(BM_DestroyRoots)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

/// A headless world as the game makes it, with ground and a player for the enemies to look for.
std::unique_ptr<World> GameWorld() {
    paths::SetContentDirectory(RIDGE_BENCH_CONTENT_DIR);
    Log::SetConsoleLevel(LogLevel::Error);
    Prefs::OpenInMemory();
    RegisterEngineTypes();
    app::RegisterGameTypes();
    auto world = std::make_unique<World>();
    InstallEngine(*world, {.headless = true});
    auto op = world->System<SceneManager>()->LoadSceneFromText("Yard", R"({"objects": [
        {"name": "Ground", "transform": {"position": [0, -0.5, 0]},
         "components": [{"type": "BoxCollider", "fields": {"size": [200, 1, 200]}}]},
        {"name": "Player", "tag": "Player", "layer": 8,
         "components": [{"type": "CapsuleCollider", "fields": {"radius": 0.35, "height": 1.8}}]}
    ]})");
    if (op->failed() || !op->problems().empty())
        throw std::runtime_error("the bench yard does not load cleanly");
    return world;
}

void BM_BuildEnemies(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        auto world = GameWorld();
        SceneManager& scenes = *world->System<SceneManager>();
        // The prefab file is read once, outside the timing.
        if (!scenes.Instantiate("Enemy", Vec3(0, 0, -90), math::kIdentity))
            throw std::runtime_error("the Enemy prefab does not build");
        const auto start = Clock::now();
        for (int i = 0; i < n; ++i) {
            const float a = static_cast<float>(i) * 2.39996f;  // golden angle: an even spread
            const float r = 5 + static_cast<float>(i % 20) * 4;
            scenes.Instantiate("Enemy", Vec3(r * std::cos(a), 0, r * std::sin(a)), math::kIdentity);
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}
BENCHMARK(BM_BuildEnemies)
    ->Arg(10)
    ->Arg(50)
    ->Arg(200)
    ->Arg(400)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
