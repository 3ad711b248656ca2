// Cost of a frame with many behaviours, of which one in ten overrides OnUpdate.
//
// Compare "per_update" of BM_Frame with BM_PlainVirtualLoop (the same objects called through a
// plain loop of virtual calls) and BM_FrameWithoutIdle (the same updating behaviours alone):
// idle behaviours should add nothing measurable.
#include "engine/core/world.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using namespace ridge;

class Busy : public Behaviour {
public:
    int ticks = 0;
    void OnUpdate() override { benchmark::DoNotOptimize(++ticks); }
};

class Idle : public Behaviour {
public:
    int state = 0;
};

void Populate(World& world, int count, bool withIdle) {
    for (int i = 0; i < count; ++i) {
        Entity& e = world.CreateEntity("b");
        if (i % 10 == 0)
            e.Add<Busy>();
        else if (withIdle)
            e.Add<Idle>();
    }
    world.time().fixedDeltaTime = 1e9f;  // measure the update walk, not empty fixed steps
    world.Frame(1.0 / 60);               // run OnStart once
}

void ReportPerUpdate(benchmark::State& state, int count) {
    state.counters["per_update"] = benchmark::Counter(
        static_cast<double>(count / 10),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Frame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    World world;
    Populate(world, count, true);
    for (auto _ : state) world.Frame(1.0 / 60);
    ReportPerUpdate(state, count);
}

void BM_FrameWithoutIdle(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    World world;
    Populate(world, count, false);
    for (auto _ : state) world.Frame(1.0 / 60);
    ReportPerUpdate(state, count);
}

void BM_PlainVirtualLoop(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    World world;
    Populate(world, count, true);
    std::vector<Component*> busy;
    world.ForEachEntity([&](Entity& e) {
        if (auto* b = e.Get<Busy>()) busy.push_back(b);
    });
    for (auto _ : state) {
        for (Component* c : busy) c->OnUpdate();
        benchmark::ClobberMemory();
    }
    ReportPerUpdate(state, count);
}

/// The fixed cost of a frame with nothing in it, to subtract from the figures above.
void BM_EmptyFrame(benchmark::State& state) {
    World world;
    world.time().fixedDeltaTime = 1e9f;
    for (auto _ : state) world.Frame(1.0 / 60);
}

BENCHMARK(BM_EmptyFrame);
BENCHMARK(BM_Frame)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_FrameWithoutIdle)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_PlainVirtualLoop)->Arg(1000)->Arg(10000)->Arg(100000);

}  // namespace

BENCHMARK_MAIN();
