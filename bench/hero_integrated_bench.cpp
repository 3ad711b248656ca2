// Cost of one whole frame of the integrated hero running on flat ground, beside the modular
// hero on the same ground: the whole engine and every game component type as the game installs
// them, headless, frames of 1/60 s, W held. The ground holds nothing but the hero, its camera
// and a HUD with the touch controls the hero reads, so the figure is the hero's frame: its input
// frame, grounded ray, parameters and Base step, the animation controller, root motion and the
// physics step of its body.
//
// The integrated hero plays the game's baseC controller when the game has one, otherwise the
// small fixture controller of its tests (the counter "game_controller" says which). The hero is
// put back at the start, outside the timing, every few seconds of running.
#include "app/game_types.h"
#include "engine/anim/animation_system.h"
#include "engine/core/paths.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/prefs/prefs.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene_manager.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

using namespace ridge;

constexpr double kFrame = 1.0 / 60.0;
/// Frames of running before the hero is put back (about 40 m at the jogging speed).
constexpr int kLapFrames = 360;

std::string GroundText(std::string_view hero, std::string_view hud) {
    return std::string(R"({"objects": [
      {"name": "Ground", "components": [{"type": "MeshCollider", "fields": {
         "vertices": [[-200, 0, -200], [200, 0, -200], [200, 0, 200], [-200, 0, 200]],
         "triangles": [0, 2, 1, 0, 3, 2]}}]},
      {"prefab": ")") +
           std::string(hero) + R"("}, )" + std::string(hud) + "]}";
}

/// The integrated hero's HUD: the stick, the look pad and the buttons it reads.
constexpr std::string_view kIntegratedHud = R"({"name": "HUD", "tag": "gui", "children": [
      {"name": "Stick", "components": [{"type": "TouchJoystick", "fields": {"name": "Stick",
         "position": [0.02, 0.6], "size": [0.2, 0.3]}}]},
      {"name": "Look", "components": [{"type": "TouchPad", "fields": {"name": "FreeLookTouchPad",
         "position": [0.5, 0.3], "size": [0.3, 0.3]}}]},
      {"name": "Jump", "components": [{"type": "TouchButton", "fields": {"name": "Jump", "position": [0.7, 0]}}]},
      {"name": "Attack", "components": [{"type": "TouchButton", "fields": {"name": "Attack", "position": [0.8, 0]}}]},
      {"name": "Kick", "components": [{"type": "TouchButton", "fields": {"name": "Kick", "position": [0.9, 0]}}]},
      {"name": "PushButton", "components": [{"type": "TouchButton", "fields": {"name": "PushButton", "position": [0.4, 0.85]}}]}]})";

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Ground {
    std::unique_ptr<World> world = std::make_unique<World>();
    Entity* hero = nullptr;
    bool gameController = true;

    explicit Ground(bool integrated) {
        paths::SetContentDirectory(RIDGE_TEST_CONTENT_DIR);
        Prefs::OpenInMemory();
        RegisterEngineTypes();
        app::RegisterGameTypes();
        InstallEngine(*world, {.headless = true});
        if (integrated) {
            const std::filesystem::path game =
                std::filesystem::path(RIDGE_TEST_CONTENT_DIR) / "anim/controllers/baseC.json";
            gameController = std::filesystem::exists(game);
            if (!gameController)
                InstallAnimation(*world).AddControllerText(
                    "baseC", ReadFile(std::filesystem::path(RIDGE_TEST_FIXTURE_DIR) /
                                      "hero_integrated/baseC_fixture.json"));
        }
        const std::string text = integrated
                                     ? GroundText("HeroIntegrated", kIntegratedHud)
                                     : GroundText("HeroModular", R"({"prefab": "HeroModularHud"})");
        auto op = world->System<SceneManager>()->LoadSceneFromText("Ground", text);
        if (op->failed()) throw std::runtime_error("the ground did not load: " + op->error());
        hero = world->FindWithTag("Player");
        if (!hero) throw std::runtime_error("the ground has no hero");
        world->Frames(30, kFrame);  // start, settle
        world->System<InputSystem>()->PushEvent(InputEvent::KeyDown(Key::W));
        world->Frames(60, kFrame);  // up to speed
    }
    void BackToStart() {
        Rigidbody* body = hero->Get<Rigidbody>();
        body->SetPosition(Vec3(0, 0, 0));
        world->Frames(2, kFrame);
    }
};

void RunFrames(benchmark::State& state, bool integrated) {
    Ground ground(integrated);
    const Vec3 from = ground.hero->transform().position();
    int frames = 0;
    for (auto _ : state) {
        ground.world->Frame(kFrame);
        if (++frames % kLapFrames == 0) {
            state.PauseTiming();
            ground.BackToStart();
            state.ResumeTiming();
        }
    }
    // Proof that the hero ran: metres covered since the last lap started.
    const Vec3 to = ground.hero->transform().position();
    state.counters["run_m"] = glm::length(to - from);
    if (integrated) state.counters["game_controller"] = ground.gameController ? 1 : 0;
}

void BM_IntegratedHeroFrameRunning(benchmark::State& state) { RunFrames(state, true); }
BENCHMARK(BM_IntegratedHeroFrameRunning)->Unit(benchmark::kMicrosecond);

void BM_ModularHeroFrameRunning(benchmark::State& state) { RunFrames(state, false); }
BENCHMARK(BM_ModularHeroFrameRunning)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
