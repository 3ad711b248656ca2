// Cost of a whole level with enemies: 1_Home loaded as the game loads it (every engine and game
// type registered, the whole engine installed headless), the hero standing at the start and N
// awake enemies (the Enemy prefab) chasing and attacking it on a navigation mesh baked from the
// level, for N = 50 and 200.
//
// Each iteration frames the level with enemies and the same level without them, alternating
// which goes first, in one process: "frame_us" is the frame with the enemies, "base_frame_us"
// the frame without, and "per_enemy_us" the difference divided by N.
#include "app/game_types.h"
#include "bench/alternating_frames.h"
#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/nav/navigation_system.h"
#include "engine/prefs/prefs.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/scene_manager.h"
#include "game/ai/base_state.h"
#include "game/ai/npc_brain.h"
#include "game/hero_modular/hero_anim.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <cmath>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

using namespace ridge;

constexpr double kFrame = 1.0 / 60.0;

/// A navigation mesh for the level and `n` enemies on rings 3 to 14 m in front of the hero's
/// start, facing it, all starting in their seek state.
std::string Enemies(int n) {
    std::string objects = R"(
    {"name": "Navigation", "components": [{"type": "NavSceneSettings",
        "fields": {"agentRadius": 0.4, "cellSize": 0.3}}]})";
    for (int i = 0; i < n; ++i) {
        const double ring = 3 + (i % 12);
        const double a = 0.35 + (i * 2.39996 - std::floor(i * 2.39996 / 2.44) * 2.44);
        const double x = ring * std::cos(a), z = ring * std::sin(a);
        const double yaw = std::atan2(-x, -z) * 57.29578;
        objects += fmt::format(R"(,
    {{"prefab": "Enemy", "name": "Enemy{}",
      "transform": {{"position": [{:.2f}, 0, {:.2f}], "rotation": [0, {:.1f}, 0]}},
      "overrides": [{{"component": "NpcBrain", "fields": {{"initialState":
          {{"path": "Enemy{}/States", "component": "SeekState"}}, "health": 1e9}}}}]}})",
                               i, x, z, yaw, i);
    }
    return "{\"objects\": [" + objects + "]}";
}

struct Level {
    std::unique_ptr<World> world = std::make_unique<World>();
    PrefabLibrary prefabs;
    Entity* hero = nullptr;

    explicit Level(int enemies) {
        paths::SetContentDirectory(RIDGE_BENCH_CONTENT_DIR);
        // Blows are logged; keep the console to errors so that printing is not what is measured.
        Log::SetConsoleLevel(LogLevel::Error);
        Prefs::OpenInMemory();
        RegisterEngineTypes();
        app::RegisterGameTypes();
        Random::Seed(7);
        InstallEngine(*world, {.headless = true});
        world->System<NavigationSystem>()->useCache = false;
        auto op = world->System<SceneManager>()->LoadSceneNow("1_Home");
        if (op->failed()) throw std::runtime_error("1_Home did not load: " + op->error());
        hero = world->FindWithTag("Player");
        if (!hero) throw std::runtime_error("1_Home has no hero");
        // The hero takes the blows without dying, so the fight goes on.
        if (auto* anim = hero->Get<HeroAnim>()) anim->zivoty = 1000000000;
        Problem error;
        auto doc = ParseSceneDocument(SceneDocument::Kind::Scene, "Enemies", "Enemies.json",
                                      Enemies(enemies), error);
        if (!doc) throw std::runtime_error("enemies: " + error.message);
        BuildResult built = BuildDocument(*world, prefabs, *doc);
        for (const auto& p : built.problems.items())
            Log::Error("bench_level: {}", p.ToString());
        // The bake, the chase, the first blows.
        world->Frames(180, kFrame);
    }
};

void BM_HomeWithEnemies(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Level level(n);
    Level base(0);
    bench::AlternatingFrames times;
    for (auto _ : state)
        times.Frame(*level.world, *base.world, kFrame);
    std::map<std::string, int> states;
    level.world->ForEachEntity([&](Entity& e) {
        if (NpcBrain* b = e.Get<NpcBrain>(); b && b->currentState())
            ++states[b->currentState()->name];
    });
    state.counters["frame_us"] = times.MeasuredUs();
    state.counters["base_frame_us"] = times.BaselineUs();
    state.counters["per_enemy_us"] = times.PerItemUs(n);
    state.counters["attacking"] = states["Attack"];
    state.counters["chasing"] = states["Seek"] + states["Follow"];
    // Defending, helping, patrolling after losing the hero in the crowd, and so on.
    state.counters["other_states"] = n - states["Attack"] - states["Seek"] - states["Follow"];
}

BENCHMARK(BM_HomeWithEnemies)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
