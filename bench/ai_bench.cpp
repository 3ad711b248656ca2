// Cost of enemies: one frame of a yard with N awake enemies (the Enemy prefab) chasing and
// attacking a player who walks a circle — their brains (triggers, sight casts, seek, follow and
// attack states), the navigation crowd, the physics step and their animation — for N = 10, 50
// and 200.
//
// BM_SleepingEnemies/N: N enemies switched off as the activity manager does with far ones (brain,
// clip player and navigation agent off, bodies asleep), framed alternately with the same yard
// without enemies in one process; "per_enemy_us" is the difference per enemy (goal: under 0.1).
//
// "per_enemy_us" of the chase is the whole frame's time divided by N, in microseconds (goal: under
// 50 us). The frame is the world's full frame, so it also holds costs that do not grow with N (the
// player, the systems' fixed overhead); the figures for the three sizes show how it grows.
#include "bench/alternating_frames.h"
#include "bench/fight_frames.h"
#include "engine/anim/anim_types.h"
#include "engine/anim/animation_system.h"
#include "engine/anim/clip_player.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/audio_types.h"
#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_types.h"
#include "engine/nav/navigation_system.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/render_types.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/scene_types.h"
#include "game/ai/ai_types.h"
#include "game/ai/base_state.h"
#include "game/ai/npc_brain.h"
#include "player_stand_in.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

using namespace ridge;

constexpr double kFrame = 1.0 / 60.0;

/// The yard: 80 x 80 m, a ring of pillars, the player in the middle walking a 6 m circle, and
/// `n` enemies on rings 8 to 30 m out, all starting in their seek state (chasing the player).
std::string Yard(int n) {
    std::string objects = R"(
    {"name": "Navigation", "components": [{"type": "NavSceneSettings",
        "fields": {"agentRadius": 0.4, "cellSize": 0.25}}]},
    {"name": "Ground", "transform": {"position": [0, -0.5, 0]},
     "components": [{"type": "BoxCollider", "fields": {"size": [80, 1, 80]}}]},
    {"name": "Player", "tag": "Player", "layer": 8, "components": [
        {"type": "CapsuleCollider", "fields": {"center": [0, 0.9, 0], "radius": 0.35, "height": 1.8}},
        {"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
        {"type": "NavStatic", "fields": {"area": "Ignore"}},
        {"type": "PlayerStandIn", "fields": {"health": 1e9, "circleRadius": 6, "circleSpeed": 1.5}}]})";
    for (int i = 0; i < 8; ++i) {
        const double a = i * 0.785398;
        objects += fmt::format(R"(,
    {{"name": "Pillar{}", "transform": {{"position": [{:.2f}, 1.5, {:.2f}]}}, "components": [
        {{"type": "BoxCollider", "fields": {{"size": [2, 3, 2]}}}},
        {{"type": "NavStatic", "fields": {{"area": "NotWalkable"}}}}]}})",
                               i, 18 * std::cos(a), 18 * std::sin(a));
    }
    for (int i = 0; i < n; ++i) {
        const double ring = 8 + (i % 12) * 2.0;
        const double a = i * 2.39996;  // golden angle: an even spread
        const double x = ring * std::cos(a), z = ring * std::sin(a);
        const double yaw = std::atan2(-x, -z) * 57.29578;  // facing the middle
        objects += fmt::format(R"(,
    {{"prefab": "Enemy", "name": "Enemy{}",
      "transform": {{"position": [{:.2f}, 0, {:.2f}], "rotation": [0, {:.1f}, 0]}},
      "overrides": [{{"component": "NpcBrain", "fields": {{"initialState":
          {{"path": "Enemy{}/States", "component": "SeekState"}}, "health": 1e9}}}}]}})",
                               i, x, z, yaw, i);
    }
    return "{\"objects\": [" + objects + "]}";
}

struct Yardful {
    std::unique_ptr<World> world;
    PrefabLibrary prefabs;
    int enemies = 0;
};

std::unique_ptr<Yardful> MakeYard(int n) {
    paths::SetContentDirectory(RIDGE_BENCH_CONTENT_DIR);
    // Blows are logged ("Melee attack"), and enemies that lose the player patrol without points:
    // keep the console to errors so that printing is not what is measured.
    Log::SetConsoleLevel(LogLevel::Error);
    RegisterSceneTypes();
    RegisterPhysicsTypes();
    RegisterNavTypes();
    RegisterAnimTypes();
    RegisterAudioTypes();
    RegisterRenderTypes();
    RegisterAiTypes();
    RegisterPlayerStandIn();
    Random::Seed(7);
    auto y = std::make_unique<Yardful>();
    y->world = std::make_unique<World>();
    World& w = *y->world;
    InstallPhysics(w);
    InstallNavigation(w).useCache = false;
    InstallAnimation(w);
    InstallAudio(w).AddClip(
        AudioClip::FromSamples("sword_swing_1", 8000, 1, std::vector<float>(800, 0.2f)));
    Problem error;
    auto doc = ParseSceneDocument(SceneDocument::Kind::Scene, "Yard", "Yard.json", Yard(n), error);
    if (!doc) {
        Log::Error("bench_ai: {}", error.message);
        return nullptr;
    }
    BuildResult built = BuildDocument(w, y->prefabs, *doc);
    for (const auto& p : built.problems.items())
        Log::Error("bench_ai: {}", p.ToString());
    y->enemies = n;
    // Let the fight develop: the bake, the chase, the first blows.
    w.Frames(180, kFrame);
    return y;
}

void BM_EnemiesChaseAndAttack(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto yard = MakeYard(n);
    if (!yard) {
        state.SkipWithError("the yard could not be built");
        return;
    }
    World& w = *yard->world;
    state.counters["per_enemy_us"] = bench::TimeFrames(state, w, kFrame) / n * 1e6;
    bench::ReportFight(state, w);
    state.SetItemsProcessed(state.iterations() * n);
}

BENCHMARK(BM_EnemiesChaseAndAttack)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

/// Switches an enemy off the way the activity manager does.
void SwitchOff(Entity& enemy) {
    if (auto* brain = enemy.Get<NpcBrain>()) brain->SetEnabled(false);
    if (auto* player = enemy.Get<ClipPlayer>()) player->SetEnabled(false);
    if (auto* agent = enemy.Get<NavMeshAgent>()) agent->SetEnabled(false);
    if (auto* body = enemy.Get<Rigidbody>()) body->Sleep();
}

void BM_SleepingEnemies(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto yard = MakeYard(n);
    auto empty = MakeYard(0);
    if (!yard || !empty) {
        state.SkipWithError("the yard could not be built");
        return;
    }
    World& w = *yard->world;
    World& e = *empty->world;
    w.ForEachEntity([](Entity& x) {
        if (x.Get<NpcBrain>()) SwitchOff(x);
    });
    w.Frames(30, kFrame);  // let the bodies settle into sleep
    e.Frames(30, kFrame);
    bench::AlternatingFrames times;
    for (auto _ : state)
        times.Frame(w, e, kFrame);
    state.counters["frame_us"] = times.MeasuredUs();
    state.counters["empty_frame_us"] = times.BaselineUs();
    state.counters["per_enemy_us"] = times.PerItemUs(n);
}

BENCHMARK(BM_SleepingEnemies)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
