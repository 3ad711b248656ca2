// Cost of the main campaign's enemies (the Guard prefab: the brain on the rag-doll rig, the
// damage handler, the rag-doll helper and interactor, the activity manager).
//
// BM_SleepingGuards/200: 200 guards more than 35 m from the hero, put to sleep by their own
// activity managers (brain, controller and agent off), framed alternately with the same yard
// without guards; "per_enemy_us" is the difference per guard (goal: under 1).
//
// BM_FightingGuards/N: N awake guards chasing and striking a hero who walks a circle: brains,
// sight casts, the crowd, the physics step and the animation of the whole frame; "frame_ms" is
// the world's full frame (goal: under 2 ms for 50), "per_enemy_us" that divided by N.
#include "bench/alternating_frames.h"
#include "bench/fight_frames.h"
#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/scene_types.h"
#include "game/ai/ai_types.h"
#include "game/ai/base_state.h"
#include "game/ai/npc_brain.h"
#include "game/enemy/enemy_types.h"
#include "game/enemy/optimalization.h"
#include "game/flow/flow_types.h"
#include "game/world/world_types.h"
#include "player_stand_in.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

using namespace ridge;

constexpr double kFrame = 1.0 / 60.0;

/// A 140 x 140 m yard with the hero stand-in walking a 6 m circle round `hero`, and `n` guards
/// on rings 3 to 25 m round the middle, facing it and starting in their seek state.
std::string Yard(int n, float heroZ) {
    std::string objects = fmt::format(R"(
    {{"name": "Navigation", "components": [{{"type": "NavSceneSettings",
        "fields": {{"agentRadius": 0.4, "cellSize": 0.3}}}}]}},
    {{"name": "Ground", "transform": {{"position": [0, -0.5, 0]}},
     "components": [{{"type": "BoxCollider", "fields": {{"size": [140, 1, 140]}}}}]}},
    {{"name": "Player", "tag": "Player", "layer": 8, "transform": {{"position": [0, 0, {}]}},
      "components": [
        {{"type": "CapsuleCollider", "fields": {{"center": [0, 0.9, 0], "radius": 0.35, "height": 1.8}}}},
        {{"type": "Rigidbody", "fields": {{"isKinematic": true, "useGravity": false}}}},
        {{"type": "NavStatic", "fields": {{"area": "Ignore"}}}},
        {{"type": "HeroCtrl", "fields": {{"health": 1e9, "circleRadius": 6, "circleSpeed": 1.5}}}}]}})",
                                      heroZ);
    for (int i = 0; i < n; ++i) {
        const double ring = 3 + (i % 12) * 2.0;
        const double a = i * 2.39996;  // golden angle: an even spread
        const double x = ring * std::cos(a), z = ring * std::sin(a);
        const double yaw = std::atan2(-x, -z) * 57.29578;
        objects += fmt::format(R"(,
    {{"prefab": "enemies/Guard", "name": "Guard{}",
      "transform": {{"position": [{:.2f}, 0, {:.2f}], "rotation": [0, {:.1f}, 0]}},
      "overrides": [{{"component": "NpcBrain", "fields": {{"initialState":
          {{"path": "Guard{}/States", "component": "SeekState"}}, "health": 1e9, "maxHealth": 1e9}}}}]}})",
                               i, x, z, yaw, i);
    }
    return "{\"objects\": [" + objects + "]}";
}

struct Yardful {
    std::unique_ptr<World> world;
    PrefabLibrary prefabs;
};

std::unique_ptr<Yardful> MakeYard(int n, float heroZ) {
    paths::SetContentDirectory(RIDGE_BENCH_CONTENT_DIR);
    // Blows and hits are logged: keep the console to errors so printing is not what is measured.
    Log::SetConsoleLevel(LogLevel::Error);
    RegisterEngineTypes();
    RegisterFlowTypes();
    RegisterWorldTypes();
    RegisterAiTypes();
    RegisterEnemyTypes();
    RegisterPlayerStandIn();
    Random::Seed(7);
    auto y = std::make_unique<Yardful>();
    y->world = std::make_unique<World>();
    World& w = *y->world;
    InstallEngine(w, {.headless = true});
    Problem error;
    auto doc =
        ParseSceneDocument(SceneDocument::Kind::Scene, "Yard", "Yard.json", Yard(n, heroZ), error);
    if (!doc) {
        Log::Error("bench_enemy: {}", error.message);
        return nullptr;
    }
    BuildResult built = BuildDocument(w, y->prefabs, *doc);
    for (const auto& p : built.problems.items())
        Log::Error("bench_enemy: {}", p.ToString());
    // Three seconds: the bake, the activity managers' first checks, the first blows.
    w.Frames(180, kFrame);
    return y;
}

int Count(World& w, bool awake) {
    int count = 0;
    w.ForEachEntity([&](Entity& e) {
        if (auto* m = e.Get<OptimalizationScriptEnemy>(); m && m->EnableBool == awake) ++count;
    });
    return count;
}

void BM_SleepingGuards(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto yard = MakeYard(n, -69);
    auto empty = MakeYard(0, -69);
    if (!yard || !empty) {
        state.SkipWithError("the yard could not be built");
        return;
    }
    World& w = *yard->world;
    World& e = *empty->world;
    bench::AlternatingFrames times;
    for (auto _ : state)
        times.Frame(w, e, kFrame);
    state.counters["asleep"] = Count(w, false);
    state.counters["frame_us"] = times.MeasuredUs();
    state.counters["empty_frame_us"] = times.BaselineUs();
    state.counters["per_enemy_us"] = times.PerItemUs(n);
}

BENCHMARK(BM_SleepingGuards)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_FightingGuards(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto yard = MakeYard(n, 0);
    if (!yard) {
        state.SkipWithError("the yard could not be built");
        return;
    }
    World& w = *yard->world;
    const double frame = bench::TimeFrames(state, w, kFrame);
    state.counters["frame_ms"] = frame * 1e3;
    state.counters["per_enemy_us"] = frame / n * 1e6;
    state.counters["awake"] = Count(w, true);
    bench::ReportFight(state, w);
}

BENCHMARK(BM_FightingGuards)->Arg(10)->Arg(25)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
