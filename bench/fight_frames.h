#pragma once
// Framing a yard of fighting enemies round the player stand-in (tests/game/ai), and what they
// are doing at the end, for the AI and enemy benchmarks.

#include "engine/core/entity.h"
#include "engine/core/world.h"
#include "game/ai/base_state.h"
#include "game/ai/npc_brain.h"
#include "player_stand_in.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <string>

namespace ridge::bench {

/// Frames `world` once per benchmark iteration, `dt` seconds a frame; returns the mean wall time
/// of a frame in seconds (0 when the benchmark ran no iteration).
inline double TimeFrames(benchmark::State& state, World& world, double dt) {
    using Clock = std::chrono::steady_clock;
    double seconds = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        world.Frame(dt);
        seconds += std::chrono::duration<double>(Clock::now() - t0).count();
        ++frames;
    }
    return frames > 0 ? seconds / static_cast<double>(frames) : 0.0;
}

/// Reports what the enemies do at the end, to see that they do chase and attack: counters
/// "attacking" (brains in "Attack"), "chasing" (in "Seek" or "Follow") and "blows" (the hits the
/// player stand-in has taken).
inline void ReportFight(benchmark::State& state, World& world) {
    std::map<std::string, int> states;
    int blows = 0;
    world.ForEachEntity([&](Entity& e) {
        if (NpcBrain* b = e.Get<NpcBrain>(); b && b->currentState()) ++states[b->currentState()->name];
        if (auto* p = e.Get<PlayerStandIn>()) blows = p->hits;
    });
    state.counters["attacking"] = states["Attack"];
    state.counters["chasing"] = states["Seek"] + states["Follow"];
    state.counters["blows"] = blows;
}

}  // namespace ridge::bench
