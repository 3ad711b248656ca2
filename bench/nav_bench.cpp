// Navigation costs, in one run:
//  - BM_CrowdLayer/N vs BM_CrowdRaw/N: one frame of a crowd of N agents walking to random
//    destinations on the same mesh, through NavMeshAgent and the NavigationSystem (positions
//    written to the objects) versus DetourCrowd driven directly (positions copied to an
//    array); BM_CrowdOverhead/N runs the two in turns and reports the layer's time over
//    DetourCrowd's as `ratio` (run with --benchmark_min_time=3 or more for a steady figure).
//  - BM_BakeLevel: baking a level-sized mesh (200 x 200 m ground with buildings, ramps and
//    platforms) from scratch; BM_LoadLevelFromCache: the same level read back from the cache.
#include "engine/core/entity.h"
#include "engine/core/world.h"
#include "engine/nav/detour/nav_mesh_data.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/navigation_system.h"

#include <DetourCrowd.h>
#include <benchmark/benchmark.h>

#include <glm/gtc/matrix_transform.hpp>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace ridge;

const Mat4 kIdentity{1.0f};
constexpr float kFrame = 1.0f / 60.0f;

// ---------------------------------------------------------------- geometry

/// An 80 x 80 m yard with a grid of pillars: room to walk, things to walk round.
NavGeometry CrowdYard() {
    NavGeometry g;
    g.AddBox(kIdentity, Vec3(0, -0.25f, 0), Vec3(80, 0.5f, 80));
    for (int x = -3; x <= 3; ++x)
        for (int z = -3; z <= 3; ++z)
            if ((x + z) % 2 == 0)
                g.AddBox(kIdentity,
                         Vec3(static_cast<float>(x) * 10, 1.5f, static_cast<float>(z) * 10),
                         Vec3(2, 3, 2), NavArea::NotWalkable);
    return g;
}

/// A 200 x 200 m level: rolling ground of 2 m quads, 300 buildings, ramps up to platforms.
NavGeometry Level() {
    NavGeometry g;
    const int n = 100;
    const float cell = 2.0f;
    std::vector<Vec3> verts;
    std::vector<std::uint32_t> tris;
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x) {
            const float fx = static_cast<float>(x) * cell - 100,
                        fz = static_cast<float>(z) * cell - 100;
            verts.push_back(Vec3(fx, 0.6f * std::sin(fx * 0.07f) * std::cos(fz * 0.05f), fz));
        }
    auto id = [&](int x, int z) { return static_cast<std::uint32_t>(z * (n + 1) + x); };
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            tris.insert(tris.end(), {id(x, z), id(x, z + 1), id(x + 1, z + 1)});
            tris.insert(tris.end(), {id(x, z), id(x + 1, z + 1), id(x + 1, z)});
        }
    g.AddMesh(kIdentity, verts, tris);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-95, 95), size(2, 9), height(3, 9), turn(0, 3.14f);
    for (int i = 0; i < 300; ++i) {
        const Mat4 m = glm::rotate(glm::translate(kIdentity, Vec3(pos(rng), 0, pos(rng))),
                                   turn(rng), Vec3(0, 1, 0));
        const float h = height(rng);
        g.AddBox(m, Vec3(0, h / 2, 0), Vec3(size(rng), h, size(rng)));
    }
    for (int i = 0; i < 40; ++i) {
        // A 1.5 m platform with a ramp up to it.
        const Mat4 m = glm::rotate(glm::translate(kIdentity, Vec3(pos(rng), 0, pos(rng))),
                                   turn(rng), Vec3(0, 1, 0));
        g.AddBox(m, Vec3(0, 0.75f, 0), Vec3(6, 1.5f, 6));
        const Mat4 ramp =
            glm::rotate(glm::translate(m, Vec3(0, 0.75f, -6.0f)), -0.26f, Vec3(1, 0, 0));
        g.AddBox(ramp, Vec3(0), Vec3(3, 0.2f, 6.2f));
    }
    return g;
}

std::filesystem::path BenchCacheDir() {
    return std::filesystem::temp_directory_path() / "ridge-nav-bench-cache";
}

// ---------------------------------------------------------------- crowds

/// Destinations shared by both crowd runs: every agent walks to the next point of its own
/// sequence once it is within 1 m of the current one.
class Destinations {
public:
    explicit Destinations(int agents) : rng_(42), dist_(-35, 35), current_(agents) {
        for (auto& d : current_)
            d = Next();
    }
    Vec3 Next() { return Vec3(dist_(rng_), 0, dist_(rng_)); }
    Vec3& operator[](std::size_t i) { return current_[i]; }

private:
    std::mt19937 rng_;
    std::uniform_real_distribution<float> dist_;
    std::vector<Vec3> current_;
};

Vec3 StartPoint(int i) {
    return Vec3(-30.0f + static_cast<float>(i % 15) * 4.3f, 0,
                -30.0f + static_cast<float>(i / 15) * 4.3f);
}

constexpr int kWarmupFrames = 60;
/// Frames timed per iteration: every iteration replays the same episode from a fresh crowd, so
/// both runs measure the same walks however many iterations they take.
constexpr int kEpisodeFrames = 300;

/// The layer: agents on objects, destinations set every frame, the system steps the crowd.
class LayerCrowd {
public:
    LayerCrowd(int count, const NavGeometry& yard) : nav_(InstallNavigation(world_)), dest_(count) {
        nav_.cacheDirectory = BenchCacheDir();
        ok = nav_.Bake(yard, {}).ok;
        for (int i = 0; i < count; ++i) {
            Entity& e = world_.CreateEntity("agent");
            e.transform().SetPosition(StartPoint(i));
            agents_.push_back(&e.Add<NavMeshAgent>());
        }
    }
    void Frame() {
        for (std::size_t i = 0; i < agents_.size(); ++i) {
            const Vec3 p = agents_[i]->transform().position();
            if (glm::distance(Vec2(p.x, p.z), Vec2(dest_[i].x, dest_[i].z)) < 1.0f)
                dest_[i] = dest_.Next();
            agents_[i]->SetDestination(dest_[i]);  // every frame, as game code does
        }
        nav_.Step(kFrame);
    }
    bool ok = false;

private:
    World world_;
    NavigationSystem& nav_;
    std::vector<NavMeshAgent*> agents_;
    Destinations dest_;
};

/// The same crowd driven through DetourCrowd directly, set up as the layer sets it up.
class RawCrowd {
public:
    RawCrowd(int count, const nav_detour::NavMeshData& mesh) : mesh_(mesh), dest_(count) {
        int capacity = 128;
        while (capacity < count)
            capacity *= 2;
        crowd_ = dtAllocCrowd();
        crowd_->init(capacity, mesh.agentRadius(), &mesh.mesh());
        dtObstacleAvoidanceParams oa = *crowd_->getObstacleAvoidanceParams(0);
        oa.velBias = 0.5f;
        oa.adaptiveDivs = 5;
        oa.adaptiveRings = 2;
        oa.adaptiveDepth = 2;
        crowd_->setObstacleAvoidanceParams(0, &oa);
        crowd_->getEditableFilter(0)->setIncludeFlags(nav_detour::kFlagWalk |
                                                      nav_detour::kFlagLink);
        dtCrowdAgentParams ap{};
        ap.radius = 0.5f;
        ap.height = 2.0f;
        ap.maxAcceleration = 8.0f;
        ap.maxSpeed = 3.5f;
        ap.collisionQueryRange = ap.radius * 12;
        ap.pathOptimizationRange = ap.radius * 30;
        ap.separationWeight = 2;
        ap.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE |
                         DT_CROWD_SEPARATION | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
        for (int i = 0; i < count; ++i) {
            dtPolyRef ref = 0;
            float snapped[3];
            Snap(StartPoint(i), ref, snapped);
            ids_.push_back(crowd_->addAgent(snapped, &ap));
        }
        requested_.assign(static_cast<std::size_t>(count), Vec3(1e9f));
        positions_.resize(static_cast<std::size_t>(count));
    }
    ~RawCrowd() { dtFreeCrowd(crowd_); }
    RawCrowd(const RawCrowd&) = delete;
    RawCrowd& operator=(const RawCrowd&) = delete;

    void Frame() {
        for (std::size_t i = 0; i < ids_.size(); ++i) {
            const float* p = crowd_->getAgent(ids_[i])->npos;
            if (glm::distance(Vec2(p[0], p[2]), Vec2(dest_[i].x, dest_[i].z)) < 1.0f)
                dest_[i] = dest_.Next();
            if (dest_[i] != requested_[i]) {
                dtPolyRef ref = 0;
                float snapped[3];
                Snap(dest_[i], ref, snapped);
                crowd_->requestMoveTarget(ids_[i], ref, snapped);
                requested_[i] = dest_[i];
            }
        }
        crowd_->update(kFrame, nullptr);
        for (std::size_t i = 0; i < ids_.size(); ++i)
            positions_[i] = nav_detour::ToVec3(crowd_->getAgent(ids_[i])->npos);
        benchmark::DoNotOptimize(positions_.data());
    }

private:
    void Snap(Vec3 p, dtPolyRef& ref, float* out) const {
        const float at[3] = {p.x, p.y, p.z}, ext[3] = {5, 3, 5};
        mesh_.query().findNearestPoly(at, ext, &mesh_.filter(), &ref, out);
    }

    const nav_detour::NavMeshData& mesh_;
    dtCrowd* crowd_ = nullptr;
    Destinations dest_;
    std::vector<int> ids_;
    std::vector<Vec3> requested_;
    std::vector<Vec3> positions_;
};

template <typename Crowd, typename Make>
void RunEpisodes(benchmark::State& state, Make make) {
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<Crowd> crowd = make();
        for (int i = 0; i < kWarmupFrames; ++i)
            crowd->Frame();
        state.ResumeTiming();
        for (int i = 0; i < kEpisodeFrames; ++i)
            crowd->Frame();
        state.PauseTiming();
        crowd.reset();
        state.ResumeTiming();
    }
    state.counters["agents"] = static_cast<double>(state.range(0));
    state.counters["s_per_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kEpisodeFrames,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_CrowdLayer(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const NavGeometry yard = CrowdYard();
    {
        LayerCrowd probe(count, yard);
        if (!probe.ok) {
            state.SkipWithError("bake failed");
            return;
        }
    }
    RunEpisodes<LayerCrowd>(state, [&] { return std::make_unique<LayerCrowd>(count, yard); });
}

void BM_CrowdRaw(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::string error;
    auto mesh = nav_detour::NavMeshData::Build(CrowdYard(), {}, {}, &error);
    if (!mesh) {
        state.SkipWithError(error.c_str());
        return;
    }
    RunEpisodes<RawCrowd>(state, [&] { return std::make_unique<RawCrowd>(count, *mesh); });
}

BENCHMARK(BM_CrowdLayer)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrowdRaw)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- baking

void BM_BakeLevel(benchmark::State& state) {
    const NavGeometry level = Level();
    World world;
    NavigationSystem& nav = InstallNavigation(world);
    nav.useCache = false;
    NavBakeReport r;
    for (auto _ : state)
        r = nav.Bake(level, {});
    if (!r.ok) state.SkipWithError(r.error.c_str());
    state.counters["triangles"] = static_cast<double>(r.triangles);
    state.counters["tiles"] = r.tiles;
    state.counters["polygons"] = r.polygons;
}

void BM_LoadLevelFromCache(benchmark::State& state) {
    const NavGeometry level = Level();
    World world;
    NavigationSystem& nav = InstallNavigation(world);
    nav.cacheDirectory = BenchCacheDir();
    NavBakeReport r = nav.Bake(level, {});  // writes the cache file if it is not there yet
    for (auto _ : state)
        r = nav.Bake(level, {});
    if (!r.ok || !r.fromCache) state.SkipWithError("the level did not come from the cache");
    state.counters["polygons"] = r.polygons;
}

BENCHMARK(BM_BakeLevel)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_LoadLevelFromCache)->Unit(benchmark::kMillisecond)->Iterations(5);

// ---------------------------------------------------------------- the overhead

/// Both crowds in turns, one episode each per iteration, so a busy machine slows both alike;
/// `ratio` is the layer's time over DetourCrowd's.
void BM_CrowdOverhead(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const NavGeometry yard = CrowdYard();
    std::string error;
    auto mesh = nav_detour::NavMeshData::Build(yard, {}, {}, &error);
    if (!mesh) {
        state.SkipWithError(error.c_str());
        return;
    }
    using Clock = std::chrono::steady_clock;
    double layerSeconds = 0, rawSeconds = 0;
    auto episode = [](auto& crowd) {
        for (int i = 0; i < kWarmupFrames; ++i)
            crowd.Frame();
        const auto t0 = Clock::now();
        for (int i = 0; i < kEpisodeFrames; ++i)
            crowd.Frame();
        return std::chrono::duration<double>(Clock::now() - t0).count();
    };
    for (auto _ : state) {
        double spent = 0;
        {
            LayerCrowd layer(count, yard);
            const double t = episode(layer);
            layerSeconds += t;
            spent += t;
        }
        {
            RawCrowd raw(count, *mesh);
            const double t = episode(raw);
            rawSeconds += t;
            spent += t;
        }
        state.SetIterationTime(spent);
    }
    const double episodes = static_cast<double>(state.iterations());
    state.counters["agents"] = count;
    state.counters["layer_ms"] = 1e3 * layerSeconds / episodes;
    state.counters["raw_ms"] = 1e3 * rawSeconds / episodes;
    state.counters["ratio"] = rawSeconds > 0 ? layerSeconds / rawSeconds : 0;
}

BENCHMARK(BM_CrowdOverhead)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
