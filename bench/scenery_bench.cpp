// What the scenery costs on the CPU each frame and once per build.
//
// BM_SeaGridFrame moves a 400 m sea at the largest grid (kMaxWaterVertices) to a new time, as
// the render phase does every frame the sea is seen; BM_HeightQuery is one ship's HeightAt.
// BM_TerrainBuild builds a 257 × 257 ground with two painted paths (once per level load or
// height change).

#include "engine/core/world.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_types.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/scenery/scenery_types.h"
#include "engine/scenery/terrain_mesh.h"
#include "engine/scenery/water_surface.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

using namespace ridge;

struct SeaWorld {
    World world;
    WaterSurface* sea = nullptr;
    SeaWorld() {
        RegisterSceneryTypes();
        InstallRender(world);
        Entity& cam = world.CreateEntity("Main Camera");
        cam.tag = "MainCamera";
        cam.transform().SetPosition({0, 10, -20});
        cam.Add<Camera>();
        sea = &world.CreateEntity("Sea").Add<WaterSurface>();
        sea->size = {400, 400};
        sea->resolution = 1000;  // cut down to the vertex limit
    }
};

void BM_SeaGridFrame(benchmark::State& state) {
    SeaWorld w;
    double t = 0;
    for (auto _ : state) {
        t += 1.0 / 60;
        w.sea->UpdateGrid(t);
        benchmark::DoNotOptimize(w.sea->mesh()->vertices().data());
    }
    state.counters["vertices"] = static_cast<double>(w.sea->mesh()->vertices().size());
}
BENCHMARK(BM_SeaGridFrame)->Unit(benchmark::kMicrosecond);

void BM_HeightQuery(benchmark::State& state) {
    SeaWorld w;
    float x = 0;
    for (auto _ : state) {
        x += 0.37f;
        benchmark::DoNotOptimize(w.sea->HeightAt(x, 12.5f));
        benchmark::DoNotOptimize(w.sea->NormalAt(x, 12.5f));
    }
}
BENCHMARK(BM_HeightQuery);

void BM_TerrainBuild(benchmark::State& state) {
    RegisterPhysicsTypes();
    RegisterSceneryTypes();
    World world;
    InstallRender(world);
    Entity& e = world.CreateEntity("Terrain");
    auto& hf = e.Add<HeightfieldCollider>();
    const int n = 257;
    std::vector<float> h;
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x)
            h.push_back(3 * std::sin(static_cast<float>(x) * 0.05f) *
                        std::cos(static_cast<float>(z) * 0.04f));
    hf.SetHeights(n, n, {1, 1}, h);
    auto& t = e.Add<TerrainMesh>();
    t.PaintStroke({{{10, 10}, {80, 60}, {120, 200}, {240, 240}}, 3, GroundLayer::Path, 0.5f});
    t.PaintStroke({{{200, 10}, {150, 90}, {30, 220}}, 2, GroundLayer::Path, 0.5f});
    for (auto _ : state) {
        t.MarkDirty();
        benchmark::DoNotOptimize(t.mesh()->colors().data());
    }
    state.counters["vertices"] = static_cast<double>(n * n);
}
BENCHMARK(BM_TerrainBuild)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
