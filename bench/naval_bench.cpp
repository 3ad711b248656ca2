// Cost of a naval level's whole headless frame: the naval level controller, the player's ship,
// 10 enemy ships sailing a spline path 15 m round it with two cannons each (20 m ranges, so they
// fire at it), 8 shore towers 40 m out with four cannons each, and 100 of the player's balls
// kept in flight across the sea (refilled each frame as old ones reach the end of their 3 s),
// passing through the cannons' ranges and hitting ships and towers.
//
// Each iteration frames that level and the same sea with only the controller and the ship,
// alternating which goes first: "frame_us" is the full level's frame, "base_frame_us" the bare
// sea's, "balls" the balls alive at the end.
#include "app/game_types.h"
#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene_loader.h"
#include "game/flow/progress.h"
#include "game/flow/saved_keys.h"
#include "game/naval/controller.h"
#include "game/naval/enemies.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace ridge;

constexpr double kFrame = 1.0 / 60.0;
constexpr int kShips = 10;
constexpr int kTowers = 8;
constexpr int kBalls = 100;

/// The HUD, the player's ship at the origin and the ball's model.
std::string Sea() {
    return R"(
    {"name": "Camera", "tag": "MainCamera", "transform": {"position": [0, 14, -15]},
      "components": [{"type": "Camera"}, {"type": "FollowShip", "fields": {"target": "Ships/Ship0"}}]},
    {"name": "HUD", "tag": "gui", "components": [{"type": "guiskriptLode", "fields": {
        "labelLife": "HUD/Life", "labelGold": "HUD/Gold", "lode": ["Ships/Ship0"],
        "objectives": ["HUD/Ships", "HUD/Towers"], "popUp": "HUD/PopUp"}}],
      "children": [{"name": "Life", "components": [{"type": "Text"}]},
                   {"name": "Gold", "components": [{"type": "Text"}]},
                   {"name": "Ships", "components": [{"type": "Text"}]},
                   {"name": "Towers", "components": [{"type": "Text"}]},
                   {"name": "PopUp", "active": false,
                    "children": [{"name": "Label", "components": [{"type": "Text"}]}]}]},
    {"name": "Ships", "children": [{"name": "Ship0", "tag": "Player", "active": false,
      "components": [
        {"type": "Rigidbody", "fields": {"useGravity": false, "drag": 1, "angularDrag": 2}},
        {"type": "BoxCollider", "fields": {"size": [2, 1.5, 5]}},
        {"type": "Controller"}],
      "children": [{"name": "SpawnPoints"}]}]},
    {"name": "Models", "active": false, "children": [
      {"name": "Ball", "components": [
        {"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
        {"type": "SphereCollider", "fields": {"radius": 0.3, "isTrigger": true}},
        {"type": "moveProjektil", "fields": {"cislo": 2}}]},
      {"name": "EnemyBall", "components": [
        {"type": "Rigidbody", "fields": {"useGravity": false}},
        {"type": "SphereCollider", "fields": {"radius": 0.3, "isTrigger": true}},
        {"type": "moveProjektil", "fields": {"cislo": 3, "enemyProjectile": true}}]}]})";
}

std::string Cannon(std::string_view name, double x, double y, double z, int cislo) {
    return fmt::format(R"({{"name": "{}", "transform": {{"position": [{}, {}, {}]}},
        "components": [
          {{"type": "SphereCollider", "fields": {{"radius": 20, "isTrigger": true}}}},
          {{"type": "Towercanon", "fields": {{"Cannon_ball": "Models/EnemyBall", "cislo": {},
            "shooting_speed": 400}}}}]}})",
                       name, x, y, z, cislo);
}

/// The sea plus the enemies: ships on one closed path round the player, towers on a ring.
std::string Level(bool enemies) {
    std::string objects = Sea();
    if (enemies) {
        objects += fmt::format(R"(,
    {{"name": "Objectives", "components": [{{"type": "objectivesShips", "fields": {{
        "ShipsToDestroy": {}, "TowersToDestroy": {}}}}}]}},
    {{"name": "Path", "components": [{{"type": "SplinePath", "fields": {{"closed": true,
        "points": [[15, 0, 0], [0, 0, 15], [-15, 0, 0], [0, 0, -15]]}}}}]}})",
                               kShips, kTowers);
        for (int i = 0; i < kShips; ++i)
            objects += fmt::format(R"(,
    {{"name": "EnemyShip{0}", "tag": "Enemy",
      "components": [
        {{"type": "Rigidbody", "fields": {{"isKinematic": true, "useGravity": false}}}},
        {{"type": "BoxCollider", "fields": {{"size": [2, 1.5, 5]}}}},
        {{"type": "SplineFollower", "fields": {{"path": "Path", "speed": 4, "distance": {1}}}}},
        {{"type": "enemyship", "fields": {{"health": 1000000000, "goldyZaShip": 10,
          "kanony": ["EnemyShip{0}/CannonL", "EnemyShip{0}/CannonR"]}}}}],
      "children": [{2}, {3}]}})",
                                   i, i * 10.0, Cannon("CannonL", -1, 1, 0, 2),
                                   Cannon("CannonR", 1, 1, 0, 0));
        for (int i = 0; i < kTowers; ++i) {
            const double a = i * 2 * 3.14159265 / kTowers;
            objects += fmt::format(R"(,
    {{"name": "Tower{0}", "transform": {{"position": [{1:.2f}, 0, {2:.2f}]}},
      "components": [{{"type": "enemytower", "fields": {{"health": 1000000000, "goldyZaShip": 10,
        "poziceDel": ["Tower{0}/Gun0", "Tower{0}/Gun1", "Tower{0}/Gun2", "Tower{0}/Gun3"]}}}}],
      "children": [
        {{"name": "Body", "tag": "Enemy", "transform": {{"position": [0, 3, 0]}},
          "components": [{{"type": "BoxCollider", "fields": {{"size": [4, 6, 4]}}}}]}},
        {3}, {4}, {5}, {6}]}})",
                                   i, 40 * std::cos(a), 40 * std::sin(a),
                                   Cannon("Gun0", 2, 6, 0, 0), Cannon("Gun1", -2, 6, 0, 2),
                                   Cannon("Gun2", 0, 6, 2, 1), Cannon("Gun3", 0, 6, -2, 1));
        }
    }
    return "{\"objects\": [" + objects + "]}";
}

struct Naval {
    std::unique_ptr<World> world = std::make_unique<World>();
    PrefabLibrary prefabs;
    Entity* ball = nullptr;
    bool withBalls;

    explicit Naval(bool enemies) : withBalls(enemies) {
        Log::SetConsoleLevel(LogLevel::Error);
        RegisterEngineTypes();
        app::RegisterGameTypes();
        InstallEngine(*world, {.headless = true});
        Problem error;
        auto doc = ParseSceneDocument(SceneDocument::Kind::Scene, "NavalBench", "NavalBench.json",
                                      Level(enemies), error);
        if (!doc) throw std::runtime_error("naval bench scene: " + error.message);
        BuildResult built = BuildDocument(*world, prefabs, *doc);
        for (const auto& p : built.problems.items())
            Log::Error("bench_naval: {}", p.ToString());
        world->ForEachEntity([&](Entity& e) {
            if (e.name == "Ball") ball = &e;
        });
        if (!ball) throw std::runtime_error("naval bench scene: no ball model");
        // The controller's start, the ships under way, the cannons' first shots.
        for (int i = 0; i < 60; ++i)
            Frame();
    }

    /// Tops the balls in flight up to kBalls, then one frame.
    void Frame() {
        if (withBalls) {
            int live = Balls();
            while (live++ < kBalls) {
                const Vec3 at(Random::Range(-35.0f, 35.0f), 1.0f, Random::Range(-35.0f, 35.0f));
                world->Spawn(*ball, at, math::FromEuler(Vec3(0, Random::Range(0.0f, 360.0f), 0)));
            }
        }
        world->Frame(kFrame);
    }

    int Balls() const {
        int n = 0;
        for (Transform* root : world->Roots())
            if (root->entity().name == "Ball" && !root->entity().IsDestroying()) ++n;
        return n;
    }
};

void BM_NavalLevel(benchmark::State& state) {
    Prefs::OpenInMemory();
    flow::SeedFirstRun();
    // The player's ship outlives every enemy ball of the run.
    saved::Set(keys::shipLife, 1000000000);
    saved::Set(keys::piratesPole, std::vector<std::int32_t>(30, 0));
    Random::Seed(7);
    Naval level(true);
    Naval base(false);
    // As bench::AlternatingFrames, with the balls' refill inside the measured frame: the player
    // keeps firing.
    using Clock = std::chrono::steady_clock;
    double measured = 0, baseline = 0;
    std::int64_t pairs = 0;
    for (auto _ : state) {
        for (int k = 0; k < 2; ++k) {
            const bool measuredNow = (k == 0) == (pairs % 2 == 0);
            const auto t0 = Clock::now();
            (measuredNow ? level : base).Frame();
            (measuredNow ? measured : baseline) +=
                std::chrono::duration<double>(Clock::now() - t0).count();
        }
        ++pairs;
    }
    state.counters["frame_us"] = measured / static_cast<double>(pairs) * 1e6;
    state.counters["base_frame_us"] = baseline / static_cast<double>(pairs) * 1e6;
    state.counters["balls"] = level.Balls();
    // What the level did meanwhile: the life the player's ship lost to the enemies' balls and
    // the hits the enemy ships took.
    int shipLost = 0, enemyHits = 0;
    level.world->ForEachEntity([&](Entity& e) {
        if (const Controller* c = e.Get<Controller>()) shipLost = 1000000000 - c->Health;
        if (const enemyship* ship = e.Get<enemyship>())
            enemyHits += (1000000000 - ship->health) / 40;
    });
    state.counters["ship_life_lost"] = shipLost;
    state.counters["enemy_ship_hits"] = enemyHits;
    Prefs::Close();
}

BENCHMARK(BM_NavalLevel)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
