// Off-mesh links: holding at the start until completed, letting go by disabling, crossing by
// itself, one-way links and switching links off.
#include "engine/core/log.h"
#include "nav_test_support.h"

namespace ridge::navtest {
namespace {

/// Ground A (x in [-10, 0], y = 0) and a ledge B (x in [3, 13], y = 2) 3 m away, joined only by
/// a link from (-1, 0, 0) to (4, 2, 0).
class NavLink : public NavTest {
protected:
    // Both link ends lie 1 m inside their floors: A stops at x = 0 and B begins at x = 3. The goal
    // is 5 m beyond the link's end, so reaching it takes a walk on B as well as the crossing.
    static constexpr Vec3 kStart{-1, 0, 0};
    static constexpr Vec3 kEnd{4, 2, 0};
    static constexpr Vec3 kGoal{9, 2, 0};

    // Built anew on each call with the same numbers. The switching test relies on that: its second
    // bake must find the mesh of the first in the cache.
    NavGeometry Level() const {
        NavGeometry g;
        AddFloor(g, -5, 0, 10, 10, 0.0f);
        AddFloor(g, 8, 0, 10, 10, 2.0f);
        return g;
    }

    // Must run before the bake for the link to be counted in it. The world owns the entity, so the
    // returned reference is good only until that entity is destroyed. The name "gap link" is also
    // looked for in a warning by the last test.
    OffMeshLink& AddLink(bool twoWay = true) {
        Entity& e = world.CreateEntity("gap link");
        OffMeshLink& link = e.Add<OffMeshLink>();
        link.start = kStart;
        link.end = kEnd;
        link.twoWay = twoWay;
        return link;
    }

    /// Walks a held agent from ground A towards the goal until it reports the link.
    NavMeshAgent& AgentAtLink() {
        // Needs a mesh baked with the link in it, or the agent never reports one.
        NavMeshAgent& agent = SpawnAgent("npc", Vec3(-6, 0, 0));
        // Without this the agent would cross by itself instead of holding at the start.
        agent.autoTraverseOffMeshLink = false;
        // These checks are EXPECT because gtest's ASSERT macros return void and cannot be used in
        // a function that returns a reference. A failure here therefore does not stop the test,
        // and callers assert again before they use the link data.
        EXPECT_TRUE(agent.SetDestination(kGoal));
        EXPECT_TRUE(RunUntil([&] { return agent.isOnOffMeshLink(); }, 60 * 10));
        return agent;
    }
};

TEST_F(NavLink, AHeldAgentWaitsAtTheLinkStartUntilTheLinkIsCompleted) {
    OffMeshLink& link = AddLink();
    Bake(Level());
    EXPECT_EQ(nav.lastBake().links, 1);
    NavMeshPath path;
    // Planning is checked before an agent exists, so a failure here points at the mesh or the link
    // and not at movement.
    ASSERT_EQ(nav.CalculatePath(Vec3(-6, 0, 0), kGoal, path), NavMeshPathStatus::Complete)
        << "the link joins the two pieces";

    NavMeshAgent& agent = AgentAtLink();
    ASSERT_TRUE(agent.isOnOffMeshLink());
    const OffMeshLinkData data = agent.currentOffMeshLinkData();
    ASSERT_TRUE(data.valid);
    // The reported ends are compared with a 15 cm margin, not for equality with the authored
    // points.
    EXPECT_LT(glm::distance(data.start, kStart), 0.15f);
    EXPECT_LT(glm::distance(data.end, kEnd), 0.15f);
    EXPECT_EQ(data.link.Get(), &link);
    // Holding at a link still counts as being on the mesh, and the path is kept for the walk after
    // the crossing.
    EXPECT_TRUE(agent.isOnNavMesh());
    EXPECT_TRUE(agent.hasPath());

    // It walks the last stretch to the start and holds there, however long it takes.
    world.Frames(60);
    // Sampled after a second of frames because the link is reported before the agent stands
    // exactly on its start. The loop compares every later second with this one sample, so slow
    // drift would add up and show.
    const Vec3 held = agent.transform().position();
    EXPECT_LT(Flat(held, data.start), 0.05f);
    for (int i = 0; i < 5; ++i) {
        world.Frames(60);
        EXPECT_TRUE(agent.isOnOffMeshLink());
        EXPECT_LT(glm::distance(agent.transform().position(), held), 1e-4f);
        EXPECT_LT(glm::length(agent.velocity()), 1e-3f);
    }

    // No frame runs between this call and the checks below, so completing must clear the link and
    // move the agent to its end within the call itself.
    agent.CompleteOffMeshLink();
    EXPECT_FALSE(agent.isOnOffMeshLink());
    EXPECT_FALSE(agent.currentOffMeshLinkData().valid);
    EXPECT_LT(glm::distance(agent.transform().position(), data.end), 0.1f);
    EXPECT_TRUE(
        RunUntil([&] { return Flat(agent.transform().position(), kGoal) < 0.2f; }, 60 * 10));
    // Flat leaves out y, so an agent at the goal's x and z but down at y = 0 would pass the check
    // above. The height is tested by itself.
    EXPECT_NEAR(agent.transform().position().y, 2.0f, 0.15f);
    EXPECT_EQ(agent.pathStatus(), NavMeshPathStatus::Complete);
}

TEST_F(NavLink, DisablingAHeldAgentLetsGoAndEnablingPlacesItWhereItLanded) {
    AddLink();
    Bake(Level());
    NavMeshAgent& agent = AgentAtLink();
    // Held by value, so the end points stay usable after the agent has dropped the link.
    const OffMeshLinkData data = agent.currentOffMeshLinkData();
    ASSERT_TRUE(data.valid);

    // What a scripted jump does: take the agent off, carry the object across, hand it back.
    agent.SetEnabled(false);
    EXPECT_FALSE(agent.isOnOffMeshLink());
    EXPECT_FALSE(agent.currentOffMeshLinkData().valid);
    // Half a metre past the end in the direction of the jump. With the authored ends that
    // direction is (5, 2, 0) / 5.39, which gives about (4.46, 2.19, 0): 0.19 m above the ledge and
    // just inside the 0.2 m allowed once the agent is enabled.
    const Vec3 landing = data.end + math::Normalized(data.end - data.start) * 0.5f;
    agent.transform().SetPosition(landing);
    world.Frames(10);
    EXPECT_EQ(agent.transform().position(), landing) << "a disabled agent leaves the object alone";
    agent.SetEnabled(true);
    ASSERT_TRUE(agent.isOnNavMesh());
    EXPECT_FALSE(agent.isOnOffMeshLink());
    EXPECT_LT(glm::distance(agent.transform().position(), landing), 0.2f);
    // The destination is given again, so the test does not depend on the old path outliving the
    // disabling.
    ASSERT_TRUE(agent.SetDestination(kGoal));
    EXPECT_TRUE(
        RunUntil([&] { return Flat(agent.transform().position(), kGoal) < 0.2f; }, 60 * 10));
}

TEST_F(NavLink, WithAutomaticTraversalTheAgentCrossesByItself) {
    AddLink();
    Bake(Level());
    NavMeshAgent& agent = SpawnAgent("npc", Vec3(-6, 0, 0));
    ASSERT_TRUE(agent.SetDestination(kGoal));
    // Arriving alone would not show that the link was reported on the way, so the predicate, which
    // runs before each frame, records it.
    bool sawLink = false;
    const bool arrived = RunUntil(
        [&] {
            if (agent.isOnOffMeshLink()) {
                sawLink = true;
                EXPECT_LT(glm::distance(agent.currentOffMeshLinkData().end, kEnd), 0.15f);
            }
            return Flat(agent.transform().position(), kGoal) < 0.2f;
        },
        60 * 15);
    EXPECT_TRUE(arrived);
    EXPECT_TRUE(sawLink);
    EXPECT_FALSE(agent.isOnOffMeshLink());
    EXPECT_NEAR(agent.transform().position().y, 2.0f, 0.15f);
}

TEST_F(NavLink, OneWayLinksAreUsedOnlyFromStartToEnd) {
    struct Case {
        bool twoWay;
        NavMeshPathStatus back;
    };
    // The way there must be complete in both cases; only the way back depends on twoWay.
    for (const Case c :
         {Case{true, NavMeshPathStatus::Complete}, Case{false, NavMeshPathStatus::Partial}}) {
        SCOPED_TRACE(c.twoWay ? "two-way" : "one-way");
        OffMeshLink& link = AddLink(c.twoWay);
        Bake(Level());
        NavMeshPath path;
        EXPECT_EQ(nav.CalculatePath(Vec3(-6, 0, 0), kGoal, path), NavMeshPathStatus::Complete);
        EXPECT_EQ(nav.CalculatePath(kGoal, Vec3(-6, 0, 0), path), c.back);
        // The link must go before the next pass. A two-way link left over from the first case
        // would make the way back complete in the one-way case too.
        world.Destroy(link.entity());
        world.Frame(1.0 / 60.0);
    }
}

TEST_F(NavLink, SwitchingALinkOffTakesItOutOfPlanningAtOnce) {
    OffMeshLink& link = AddLink();
    Bake(Level());
    NavMeshPath path;
    // Neither a bake nor a frame follows before the path is asked for, so planning must read the
    // switch as it stands now.
    link.SetEnabled(false);
    EXPECT_EQ(nav.CalculatePath(Vec3(-6, 0, 0), kGoal, path), NavMeshPathStatus::Partial);
    // A disabled link stays in the mesh's list, marked as off, which is why enabling it needs no
    // new bake.
    ASSERT_EQ(nav.DebugView().links.size(), 1u);
    EXPECT_FALSE(nav.DebugView().links[0].enabled);
    link.SetEnabled(true);
    EXPECT_EQ(nav.CalculatePath(Vec3(-6, 0, 0), kGoal, path), NavMeshPathStatus::Complete);
    EXPECT_TRUE(nav.DebugView().links[0].enabled);

    // A link disabled when the mesh is baked (or loaded from the cache) starts switched off.
    link.SetEnabled(false);
    // Called on nav directly because the fixture's Bake does not return the report. Geometry and
    // settings equal those of the first bake, so disabling the link must not cause a cache miss.
    EXPECT_TRUE(nav.Bake(Level(), {}).fromCache);
    EXPECT_EQ(nav.CalculatePath(Vec3(-6, 0, 0), kGoal, path), NavMeshPathStatus::Partial);

    // Links that cannot be used are reported by object and left out.
    struct Bad {
        Vec3 start, end;
        const char* needle;
    };
    // Enabled again so that a count of 0 links below comes from the bad end points and not from
    // the switch.
    link.SetEnabled(true);
    for (const Bad& b :
         {Bad{kStart, kStart, "do not make a link"},
          Bad{Vec3(-1, 6, 0), kEnd, "'gap link': no navigation mesh within its radius"}}) {
        link.start = b.start;
        link.end = b.end;
        // A new capture for each case, so the count of 1 covers that case's bake alone. The bake
        // itself still succeeds: a bad link costs only the link.
        LogCapture log;
        EXPECT_TRUE(nav.Bake(Level(), {}).ok);
        EXPECT_EQ(nav.lastBake().links, 0) << b.needle;
        EXPECT_EQ(log.Count(b.needle, LogLevel::Warn), 1) << b.needle;
    }
}

}  // namespace
}  // namespace ridge::navtest
