// A fixture scene loaded as the game loads scenes: its colliders are baked when it starts, the
// NPC walks round the wall, waits at the link until it is completed and reaches the ledge; a
// second load of the same scene takes the mesh from the cache.
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_types.h"
#include "engine/nav/navigation_system.h"
#include "engine/nav/off_mesh_link.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/physics_types.h"
#include "nav_test_support.h"
#include "tests/support/sim_world.h"

namespace ridge::navtest {
namespace {

SimWorldOptions WithNavigation(const std::filesystem::path& cacheDir) {
    return SimWorldOptions().Module([cacheDir](SimWorld& sim) {
        RegisterPhysicsTypes();
        InstallPhysics(sim.world());
        RegisterNavTypes();
        InstallNavigation(sim.world()).cacheDirectory = cacheDir;
    });
}

float Flat(Vec3 a, Vec3 b) { return glm::distance(Vec2(a.x, a.z), Vec2(b.x, b.z)); }

TEST(NavScene, AFixtureSceneBakesOnLoadAndItsNpcCrossesTheLinkWhenReleased) {
    TempDir cache;
    const Vec3 goal(9, 2, 0);
    {
        SimWorld sim(WithNavigation(cache.path()));
        ASSERT_FALSE(sim.LoadSceneFile("nav/gap.json")->failed());
        NavigationSystem& nav = *sim.world().System<NavigationSystem>();
        sim.Step();
        ASSERT_TRUE(nav.HasMesh()) << nav.lastBake().error;
        EXPECT_FALSE(nav.lastBake().fromCache);
        EXPECT_EQ(nav.lastBake().links, 1);

        NavMeshAgent& npc = sim.Get<NavMeshAgent>("Npc");
        ASSERT_TRUE(npc.isOnNavMesh());
        EXPECT_TRUE(npc.SetDestination(goal));
        Vec3 last = npc.transform().position();
        ASSERT_TRUE(sim.StepUntil(
            [&] {
                const Vec3 p = npc.transform().position();
                // The wall stands at x = -5 for z < 2: crossing x = -5 happens only beyond it.
                if ((last.x - -5.0f) * (p.x - -5.0f) <= 0) {
                    EXPECT_GT(p.z, 2.0f);
                }
                last = p;
                return npc.isOnOffMeshLink();
            },
            60 * 15));
        EXPECT_EQ(npc.currentOffMeshLinkData().link.Get(), &sim.Get<OffMeshLink>("Gap link"));
        sim.Step(120);
        EXPECT_TRUE(npc.isOnOffMeshLink()) << "waits until released";
        EXPECT_LT(Flat(npc.transform().position(), Vec3(-1, 0, 0)), 0.1f);

        npc.CompleteOffMeshLink();
        ASSERT_TRUE(sim.StepUntil(
            [&] { return npc.remainingDistance() <= 0.35f && glm::length(npc.velocity()) < 0.05f; },
            60 * 10));
        EXPECT_NEAR(Flat(npc.transform().position(), goal), 0.3f, 0.12f) << "stopped 0.3 m short";
        EXPECT_NEAR(npc.transform().position().y, 2.0f, 0.1f);
        EXPECT_TRUE(sim.Errors().empty());
    }
    {
        SimWorld sim(WithNavigation(cache.path()));
        ASSERT_FALSE(sim.LoadSceneFile("nav/gap.json")->failed());
        sim.Step();
        const NavigationSystem& nav = *sim.world().System<NavigationSystem>();
        EXPECT_TRUE(nav.HasMesh());
        EXPECT_TRUE(nav.lastBake().fromCache) << "the second load reads the cached mesh";
        EXPECT_EQ(nav.lastBake().links, 1);
    }
}

}  // namespace
}  // namespace ridge::navtest
