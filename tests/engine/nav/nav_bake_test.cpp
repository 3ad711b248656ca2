// Baking: what the mesh covers, the debug view, bake errors, the on-disk cache, scene-driven
// bakes and queries on the result.
#include "engine/core/log.h"
#include "engine/nav/nav_scene_settings.h"
#include "nav_test_support.h"

#include <fstream>
#include <iterator>

namespace ridge::navtest {
namespace {

/// A 20 x 20 m floor around the origin with a 2 x 2 m pillar at (4, 4).
NavGeometry FloorWithPillar() {
    NavGeometry g;
    AddFloor(g, 0, 0, 20, 20);
    AddWall(g, 4, 4, 2, 2);
    return g;
}

bool InsideXZ(Vec3 p, float x0, float z0, float x1, float z1) {
    return p.x > x0 && p.x < x1 && p.z > z0 && p.z < z1;
}

using NavBake = NavTest;

TEST_F(NavBake, MeshCoversTheFloorKeepsClearOfThePillarAndShowsInTheDebugView) {
    Bake(FloorWithPillar());
    EXPECT_TRUE(nav.HasMesh());
    const NavDebugView view = nav.DebugView();
    ASSERT_FALSE(view.triangles.empty());
    ASSERT_EQ(view.triangles.size() % 3, 0u);
    EXPECT_GT(view.polygons, 0);
    EXPECT_EQ(view.tiles, nav.lastBake().tiles);
    float area = 0;
    for (std::size_t i = 0; i < view.triangles.size(); i += 3) {
        const Vec3 a = view.triangles[i], b = view.triangles[i + 1], c = view.triangles[i + 2];
        const Vec3 centre = (a + b + c) / 3.0f;
        EXPECT_NEAR(centre.y, 0.0f, 0.15f) << "the mesh lies on the floor's top";
        // The pillar's footprint, grown by the agent radius less a voxel, is never walkable,
        // and neither is its top (3 m up).
        EXPECT_FALSE(InsideXZ(centre, 3 - 0.3f, 3 - 0.3f, 5 + 0.3f, 5 + 0.3f))
            << "triangle centre (" << centre.x << ", " << centre.z << ") is in the pillar";
        area += 0.5f * glm::length(glm::cross(b - a, c - a));
    }
    // The floor less a rim of about the agent radius, less the pillar grown by as much: with a
    // rim between 0.4 and 0.9 m that is 317 to 361 m².
    EXPECT_GT(area, 18.2f * 18.2f - 3.8f * 3.8f);
    EXPECT_LT(area, 19.2f * 19.2f - 2.8f * 2.8f);

    int boundary = 0, inner = 0;
    for (const NavDebugEdge& e : view.edges)
        (e.boundary ? boundary : inner)++;
    EXPECT_GT(boundary, 8) << "outline of the floor and around the pillar";
    EXPECT_GT(inner, 0);

    NavMeshHit hit;
    ASSERT_TRUE(nav.SamplePosition(Vec3(4, 0, 4), 3.0f, hit)) << "nearest point beside the pillar";
    EXPECT_TRUE(hit.hit);
    EXPECT_FALSE(InsideXZ(hit.position, 3.2f, 3.2f, 4.8f, 4.8f));
    EXPECT_NEAR(hit.distance, glm::distance(hit.position, Vec3(4, 0, 4)), 1e-4f);
    EXPECT_FALSE(nav.SamplePosition(Vec3(4, 0, 4), 0.5f, hit)) << "too far for 0.5 m";
    EXPECT_FALSE(hit.hit);
}

TEST_F(NavBake, LargeLevelsAreTiledAndPathsCrossTileSeams) {
    NavGeometry g;
    AddFloor(g, 0, 0, 60, 40);
    NavBakeSettings s;
    s.tileSize = 32;  // 6.4 m tiles: 10 x 7 of them
    Bake(g, s);
    EXPECT_GE(nav.lastBake().tiles, 60);
    NavMeshPath path;
    EXPECT_EQ(nav.CalculatePath(Vec3(-28, 0, -18), Vec3(28, 0, 18), path),
              NavMeshPathStatus::Complete);
    ASSERT_GE(path.corners.size(), 2u);
    // Planning runs over polygons, so across a grid of tiles the path may bend a little.
    const float straight = glm::distance(Vec3(-28, 0, -18), Vec3(28, 0, 18));
    EXPECT_GE(path.Length(), straight - 0.01f);
    EXPECT_LT(path.Length(), straight * 1.03f);
}

TEST_F(NavBake, FailuresSayWhyAndLeaveNoMesh) {
    Bake(FloorWithPillar());
    struct Case {
        const char* what;
        NavGeometry geometry;
        NavBakeSettings settings;
        const char* needle;
    };
    NavGeometry steep;
    steep.AddTriangle(Vec3(0, 0, 0), Vec3(0, 10, 1), Vec3(10, 0, 0));  // 84 degrees
    NavGeometry narrow;
    AddFloor(narrow, 0, 0, 0.6f, 10);  // narrower than two agent radii
    NavBakeSettings badSlope;
    badSlope.agentSlope = -5;
    std::vector<Case> cases;
    cases.push_back({"empty", NavGeometry{}, {}, "no geometry"});
    cases.push_back({"steep", steep, {}, "nothing walkable"});
    cases.push_back({"narrow", narrow, {}, "nothing walkable"});
    cases.push_back({"settings", FloorWithPillar(), badSlope, "agentSlope is -5"});
    for (const Case& c : cases) {
        Bake(FloorWithPillar());
        LogCapture log;
        const NavBakeReport r = nav.Bake(c.geometry, c.settings);
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_NE(r.error.find(c.needle), std::string::npos) << c.what << ": " << r.error;
        EXPECT_EQ(log.Count("bake failed", LogLevel::Error), 1) << c.what;
        EXPECT_FALSE(nav.HasMesh()) << c.what;
        NavMeshPath path;
        EXPECT_EQ(nav.CalculatePath(Vec3(0), Vec3(1, 0, 1), path), NavMeshPathStatus::Invalid);
    }
}

TEST_F(NavBake, SecondBakeLoadsFromTheCacheAndADamagedFileIsRebuilt) {
    const NavGeometry g = FloorWithPillar();
    const NavBakeReport first = nav.Bake(g, {});
    ASSERT_TRUE(first.ok);
    EXPECT_FALSE(first.fromCache);
    ASSERT_TRUE(std::filesystem::exists(first.cacheFile));
    EXPECT_EQ(first.cacheFile.parent_path(), cache.path());
    const int polygons = first.polygons;

    const NavBakeReport second = nav.Bake(g, {});
    EXPECT_TRUE(second.ok);
    EXPECT_TRUE(second.fromCache);
    EXPECT_EQ(second.key, first.key);
    EXPECT_EQ(second.polygons, polygons);
    EXPECT_EQ(nav.stats().bakes, 1u);
    EXPECT_EQ(nav.stats().cacheLoads, 1u);

    NavBakeSettings other;
    other.agentRadius = 0.4f;
    const NavBakeReport third = nav.Bake(g, other);
    EXPECT_FALSE(third.fromCache);
    EXPECT_NE(third.key, first.key);
    EXPECT_NE(third.cacheFile, first.cacheFile);

    // Damage the first file in three ways: a flipped byte, a cut, and someone else's key.
    std::ifstream in(first.cacheFile, std::ios::binary);
    const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    auto write = [&](const std::string& bytes) {
        std::ofstream out(first.cacheFile, std::ios::binary | std::ios::trunc);
        out << bytes;
    };
    std::string flipped = good;
    flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x5a);
    const std::string damages[] = {flipped, good.substr(0, good.size() / 3), "not a mesh"};
    for (const std::string& bad : damages) {
        write(bad);
        LogCapture log;
        const NavBakeReport r = nav.Bake(g, {});
        EXPECT_TRUE(r.ok);
        EXPECT_FALSE(r.fromCache);
        EXPECT_EQ(r.polygons, polygons);
        EXPECT_EQ(log.Count("is ignored", LogLevel::Warn), 1);
        // The rebuilt mesh replaced the damaged file: the next bake reads it.
        EXPECT_TRUE(nav.Bake(g, {}).fromCache);
    }
    // A copy of a valid file under another key is someone else's mesh.
    std::filesystem::copy_file(third.cacheFile, first.cacheFile,
                               std::filesystem::copy_options::overwrite_existing);
    LogCapture log;
    EXPECT_FALSE(nav.Bake(g, {}).fromCache);
    EXPECT_EQ(log.Count("holds key", LogLevel::Warn), 1);
}

TEST_F(NavBake, CacheCanBeSwitchedOff) {
    nav.useCache = false;
    const NavBakeReport r = nav.Bake(FloorWithPillar(), {});
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.cacheFile.empty());
    EXPECT_TRUE(std::filesystem::is_empty(cache.path()));
}

TEST_F(NavBake, SceneSettingsBakeAtTheStartOfTheNextFrameBeforeAgentsStart) {
    // A strip 1.6 m wide: walkable for agents of radius 0.2, too narrow for the default 0.5.
    NavGeometry strip;
    AddFloor(strip, 0, 0, 1.6f, 10);
    ASSERT_FALSE(nav.Bake(strip, {}).ok);
    bool markedOnly = true;
    int calls = 0;
    nav.SetGeometrySource([&](World&, bool marked) {
        ++calls;
        markedOnly = marked;
        return strip;
    });

    /// Records whether the agent on its object was on the mesh at its OnStart.
    class Probe : public Behaviour {
    public:
        bool onMeshAtStart = false;
        bool started = false;
        void OnStart() override {
            started = true;
            onMeshAtStart = Get<NavMeshAgent>()->isOnNavMesh();
        }
    };
    Probe* probe = nullptr;
    NavMeshAgent* agent = nullptr;
    {
        World::ActivationBatch batch(world);  // as a scene load does
        Entity& settings = world.CreateEntity("navigation");
        settings.Add<NavSceneSettings>().agentRadius = 0.2f;
        agent = &SpawnAgent("npc", Vec3(0, 0, -3));
        probe = &agent->entity().Add<Probe>();
    }
    EXPECT_FALSE(nav.HasMesh());
    EXPECT_FALSE(agent->isOnNavMesh());
    world.Frame(1.0 / 60.0);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(markedOnly);
    ASSERT_TRUE(nav.HasMesh()) << "baked with the scene's radius 0.2: " << nav.lastBake().error;
    EXPECT_TRUE(probe->started);
    EXPECT_TRUE(probe->onMeshAtStart);

    // Unloading the scene's settings drops the mesh at the next frame.
    world.Destroy(*world.Find("navigation"));
    world.Frame(1.0 / 60.0);
    world.Frame(1.0 / 60.0);
    EXPECT_FALSE(nav.HasMesh());
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(agent->isOnNavMesh());
}

}  // namespace
}  // namespace ridge::navtest
