// Cost of animating humanoid characters: 200 driven by the humanoid animation controller and
// 200 by clip players, each advanced, handed its root motion and posed every frame.
//
// "per_character" is the frame's animation cost divided by the number of characters (goal:
// under 20 microseconds in a Release build).
#include "engine/anim/anim_controller.h"
#include "engine/anim/anim_types.h"
#include "engine/anim/animation_system.h"
#include "engine/anim/clip_player.h"
#include "engine/anim/humanoid.h"
#include "engine/core/entity.h"
#include "engine/core/paths.h"
#include "engine/core/world.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using namespace ridge;

/// Steers a controller the way the integrated hero does: damped axes every frame, a sword
/// stance and an attack now and then.
class ControllerDriver : public Behaviour {
public:
    float phase = 0;
    void OnUpdate() override {
        auto* a = Get<AnimController>();
        phase += Time::deltaTime();
        a->SetFloat("AxisY", 0.5f + 0.5f * std::sin(phase * 0.7f), 0.15f, Time::deltaTime());
        a->SetFloat("AxisX", 0.3f * std::sin(phase * 1.3f), 0.15f, Time::deltaTime());
        a->SetBool("Sword", std::fmod(phase, 8.0f) > 4.0f);
        a->SetBool("Attack1", std::fmod(phase, 2.0f) < 0.2f);
    }
};

/// Cross-fades clips by name every frame, as the modular hero's locomotion does.
class PlayerDriver : public Behaviour {
public:
    float phase = 0;
    void OnUpdate() override {
        auto* p = Get<ClipPlayer>();
        phase += Time::deltaTime();
        const float cycle = std::fmod(phase, 6.0f);
        if (cycle < 2)
            p->CrossFade("walk", 0.4f);
        else if (cycle < 4)
            p->CrossFade("jogging", 0.4f);
        else
            p->CrossFade("sword_slash1", 0.1f);
    }
};

void Populate(World& world, int controllers, int players) {
    RegisterAnimTypes();
    paths::SetContentDirectory(RIDGE_BENCH_CONTENT_DIR);
    InstallAnimation(world);
    for (int i = 0; i < controllers; ++i) {
        Entity& e = BuildHumanoidRig(world, "npc");
        e.transform().SetPosition({float(i % 20) * 2, 0, float(i / 20) * 2});
        e.Add<AnimController>().SetController("humanoid");
        e.Add<ControllerDriver>().phase = float(i) * 0.37f;
    }
    for (int i = 0; i < players; ++i) {
        Entity& e = BuildHumanoidRig(world, "hero");
        e.Add<ClipPlayer>().defaultClip = "idle";
        e.Add<PlayerDriver>().phase = float(i) * 0.53f;
    }
    world.time().fixedDeltaTime = 1e9f;  // measure animation, not empty fixed steps
    world.Frames(30);
}

void BM_AnimateCharacters(benchmark::State& state) {
    const int controllers = static_cast<int>(state.range(0));
    const int players = static_cast<int>(state.range(1));
    World world;
    Populate(world, controllers, players);
    for (auto _ : state)
        world.Frame(1.0 / 60);
    state.counters["per_character"] = benchmark::Counter(
        static_cast<double>(controllers + players),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AnimateCharacters)
    ->Args({200, 200})
    ->Args({200, 0})
    ->Args({0, 200})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
