// Agents: paths around obstacles, stopping, unreachable targets, placement, repeated
// destinations, walls, time scale and the tunables.
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "nav_test_support.h"

#include <cmath>
#include <limits>
#include <vector>

namespace ridge::navtest {
namespace {

/// The wall across the middle of the arena: z in [-0.25, 0.25], x in [-10, 5]; the gap to
/// get through is x in [5, 10].
constexpr float kWallX0 = -10, kWallX1 = 5, kWallZ0 = -0.25f, kWallZ1 = 0.25f;

/// A 20 x 20 m arena with the wall.
NavGeometry Arena() {
    // The floor spans -10..10 both ways. The wall is given by its centre and size, here x = -2.5
    // with 15 m by 0.5 m, so it meets the left edge of the floor and leaves a way round only on
    // the right.
    NavGeometry g;
    AddFloor(g, 0, 0, 20, 20);
    AddWall(g, (kWallX0 + kWallX1) / 2, 0, kWallX1 - kWallX0, kWallZ1 - kWallZ0);
    return g;
}

/// True when segment a-b (seen from above) touches the wall's footprint grown by `grow`.
bool TouchesWall(Vec3 a, Vec3 b, float grow = 0.0f) {
    // Growing the footprint turns a test of the agent's centre line into a test of its clearance
    // from the wall.
    const float x0 = kWallX0 - grow, x1 = kWallX1 + grow, z0 = kWallZ0 - grow, z1 = kWallZ1 + grow;
    // Clips the segment against the x range and then the z range, keeping the part t0..t1 that
    // lies inside both. For (0, -5) to (0, 5), x sets no limit and z gives 0.475..0.525, so the
    // segment touches.
    float t0 = 0, t1 = 1;
    const float d[2] = {b.x - a.x, b.z - a.z}, p[2] = {a.x, a.z};
    const float lo[2] = {x0, z0}, hi[2] = {x1, z1};
    for (int k = 0; k < 2; ++k) {
        // A segment that does not move along this axis is either outside the range for its whole
        // length or not limited by it. Handling that here avoids dividing by almost zero, and
        // makes a motionless agent a plain point test.
        if (std::abs(d[k]) < 1e-9f) {
            if (p[k] < lo[k] || p[k] > hi[k]) return false;
            continue;
        }
        float ta = (lo[k] - p[k]) / d[k], tb = (hi[k] - p[k]) / d[k];
        // When moving in the negative direction the far side is met first, so the two are put in
        // order of entry and exit.
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        // Entering one range after leaving the other means never being inside both. Equality
        // counts as touching.
        if (t0 > t1) return false;
    }
    return true;
}

using NavAgent = NavTest;

TEST_F(NavAgent, PathAroundTheWallReachesTheTargetWithinTheStoppingDistance) {
    Bake(Arena());
    const Vec3 start(0, 0, -5), target(0, 0, 5);
    NavMeshPath path;
    ASSERT_EQ(nav.CalculatePath(start, target, path), NavMeshPathStatus::Complete);
    // The shortest way round the wall's end at x = 5 is 2 * 6.9 + 0.5, about 14.3 m, so a shorter
    // path would have to cut through the wall.
    EXPECT_GT(path.Length(), 14.0f) << "the straight line through the wall is 10 m";
    for (float stop : {0.0f, 0.5f, 1.5f}) {
        SCOPED_TRACE("stoppingDistance " + std::to_string(stop));
        NavMeshAgent& agent = SpawnAgent("npc", start);
        agent.stoppingDistance = stop;
        ASSERT_TRUE(agent.isOnNavMesh());
        ASSERT_TRUE(agent.SetDestination(target));
        // Planning may still be under way right after the call, so a pending path is as good as a
        // finished one here.
        EXPECT_TRUE(agent.hasPath() || agent.pathPending());
        Vec3 previous = agent.transform().position();
        float maxX = previous.x;
        // The condition also records the motion and checks the stretch covered since the last
        // look, so a jump across the wall is caught even if both end points are clear. Arrival
        // needs low speed as well as a short remaining distance; otherwise an agent just passing
        // through the stopping distance would count.
        const bool arrived = RunUntil(
            [&] {
                const Vec3 now = agent.transform().position();
                // Growing the wall by 0.2 m demands that the agent's centre keeps that clearance,
                // not merely that it avoids the wall itself.
                EXPECT_FALSE(TouchesWall(previous, now, 0.2f))
                    << "(" << previous.x << ", " << previous.z << ") -> (" << now.x << ", " << now.z
                    << ")";
                previous = now;
                maxX = std::max(maxX, now.x);
                return !agent.pathPending() && agent.remainingDistance() <= stop + 0.05f &&
                       glm::length(agent.velocity()) < 0.05f;
            },
            60 * 20);
        ASSERT_TRUE(arrived) << "at (" << previous.x << ", " << previous.z << ")";
        EXPECT_EQ(agent.pathStatus(), NavMeshPathStatus::Complete);
        EXPECT_TRUE(agent.hasPath());
        EXPECT_GT(maxX, 5.0f) << "went round through the gap";
        const float left = Flat(agent.transform().position(), target);
        EXPECT_LE(left, stop + 0.15f);
        if (stop > 0) {
            // Together with the limit above, a stopping distance of 1.5 must leave the agent
            // between 1.2 and 1.65 m from the target.
            EXPECT_GE(left, stop - 0.3f) << "stopped at the stopping distance, not at the target";
        }
        EXPECT_NEAR(agent.transform().position().y, 0.0f, 0.15f);
        // This agent stands near the target that the next round's agent walks to, so it is removed
        // before that one is spawned.
        world.Destroy(agent.entity());
        world.Frame(1.0 / 60.0);
    }
}

TEST_F(NavAgent, UnreachableTargetGivesAPartialPathAndTheAgentStopsAtTheNearestPoint) {
    NavGeometry g;
    AddFloor(g, -5, 0, 10, 10);  // x in [-10, 0]
    AddFloor(g, 8, 0, 10, 10);   // x in [3, 13], 3 m away: no way across
    Bake(g);
    const Vec3 target(8, 0, 0);
    NavMeshPath path;
    EXPECT_EQ(nav.CalculatePath(Vec3(-5, 0, 0), target, path), NavMeshPathStatus::Partial);
    EXPECT_EQ(path.status, NavMeshPathStatus::Partial);
    ASSERT_FALSE(path.corners.empty());
    // The floor ends at x = 0 and the mesh a little before it, so the last corner must lie just
    // inside that edge.
    EXPECT_GT(path.corners.back().x, -1.0f) << "ends at the near edge";
    EXPECT_LT(path.corners.back().x, 0.0f);

    NavMeshAgent& agent = SpawnAgent("npc", Vec3(-5, 0, 0));
    // A partial path still counts as success. Only an invalid one makes this call return false, as
    // the last check of the test shows.
    EXPECT_TRUE(agent.CalculatePath(target, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::Partial);
    ASSERT_TRUE(agent.SetDestination(target));
    ASSERT_TRUE(RunUntil(
        [&] {
            // The agent is also at rest before it has set off, so low speed alone could be
            // satisfied immediately. Requiring more than a second on the clock lets the walk begin
            // first.
            return !agent.pathPending() && glm::length(agent.velocity()) < 0.02f &&
                   Time::time() > 1.0;
        },
        60 * 10));
    EXPECT_EQ(agent.pathStatus(), NavMeshPathStatus::Partial);
    EXPECT_TRUE(agent.hasPath());
    const Vec3 at = agent.transform().position();
    EXPECT_GT(at.x, -1.2f);
    EXPECT_LT(at.x, 0.0f);

    // A target nowhere near the mesh: refused, with one warning however often it is asked.
    LogCapture log;
    const Vec3 sky(8, 60, 0);
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(agent.SetDestination(sky));
    EXPECT_EQ(log.Count("has no navigation mesh within", LogLevel::Warn), 1);
    EXPECT_EQ(agent.pathStatus(), NavMeshPathStatus::Invalid);
    EXPECT_EQ(nav.CalculatePath(Vec3(-5, 0, 0), sky, path), NavMeshPathStatus::Invalid);
    // The path object still held the corners of the earlier partial result; a failed query has to
    // clear them.
    EXPECT_TRUE(path.corners.empty());
    EXPECT_FALSE(agent.CalculatePath(sky, path));
}

TEST_F(NavAgent, ReEnabledAwayFromTheMeshItSnapsToTheNearestPoint) {
    NavGeometry g;
    AddFloor(g, 0, 0, 10, 10);  // mesh edge near x = 4.5 after the agent radius
    Bake(g);
    NavMeshAgent& agent = SpawnAgent("npc", Vec3(0, 0, 0));
    ASSERT_TRUE(agent.isOnNavMesh());
    ASSERT_TRUE(agent.SetDestination(Vec3(-3, 0, -3)));
    // Gets the agent walking, so that there is a path for the disabling below to drop.
    world.Frames(5);

    agent.SetEnabled(false);
    EXPECT_FALSE(agent.isOnNavMesh());
    EXPECT_EQ(nav.stats().agents, 0);
    // About 2.5 m outside the mesh edge and 0.8 m above the floor, within reach of the nearest
    // mesh point.
    const Vec3 off(7, 0.8f, 1);
    agent.transform().SetPosition(off);
    agent.SetEnabled(true);
    ASSERT_TRUE(agent.isOnNavMesh());
    const Vec3 placed = agent.transform().position();
    // The agent must land where a direct query puts the nearest point. The edge is straight along
    // z, so x is pulled back to about 4.5 while z stays at 1.
    NavMeshHit nearest;
    ASSERT_TRUE(nav.SamplePosition(off, 5.0f, nearest));
    EXPECT_NEAR(glm::distance(placed, nearest.position), 0.0f, 0.05f);
    EXPECT_GT(placed.x, 4.2f);
    EXPECT_LT(placed.x, 5.0f);
    EXPECT_NEAR(placed.z, 1.0f, 0.1f);
    EXPECT_NEAR(placed.y, 0.0f, 0.15f);
    EXPECT_FALSE(agent.hasPath()) << "disabling forgot the path";
    world.Frames(30);
    EXPECT_NEAR(glm::distance(agent.transform().position(), placed), 0.0f, 0.01f) << "stands still";

    // Too far from any mesh: the agent stays off it (and says so once) until warped back.
    agent.SetEnabled(false);
    // 30 m beyond the floor's edge, too far to snap. The transform must then keep exactly the
    // position it was given, now and through later frames.
    agent.transform().SetPosition(Vec3(40, 0, 0));
    LogCapture log;
    agent.SetEnabled(true);
    EXPECT_FALSE(agent.isOnNavMesh());
    EXPECT_EQ(log.Count("no navigation mesh within", LogLevel::Warn), 1);
    EXPECT_EQ(agent.transform().position(), Vec3(40, 0, 0));
    // The destination itself is on the mesh; the call is refused because the agent is not.
    EXPECT_FALSE(agent.SetDestination(Vec3(0)));
    world.Frames(10);
    EXPECT_EQ(agent.transform().position(), Vec3(40, 0, 0));
    // Warping puts the agent back on the mesh without disabling and enabling it again.
    EXPECT_TRUE(agent.Warp(Vec3(1, 0, 1)));
    EXPECT_TRUE(agent.isOnNavMesh());
    EXPECT_NEAR(Flat(agent.transform().position(), Vec3(1, 0, 1)), 0.0f, 0.01f);
}

TEST_F(NavAgent, TheSameDestinationEveryFramePlansOnceAndStillArrives) {
    Bake(Arena());
    NavMeshAgent& agent = SpawnAgent("npc", Vec3(-3, 0, -5));
    const Vec3 target(-3, 0, 5);
    // The counter keeps running, so the test compares differences from a remembered value.
    const std::uint64_t before = nav.stats().pathRequests;
    const bool arrived = RunUntil(
        [&] {
            // Repeating an unchanged destination still returns true, although no new plan is made
            // for it.
            EXPECT_TRUE(agent.SetDestination(target));
            return Flat(agent.transform().position(), target) < 0.2f;
        },
        60 * 20);
    EXPECT_TRUE(arrived) << "at (" << agent.transform().position().x << ", "
                         << agent.transform().position().z << ")";
    EXPECT_EQ(nav.stats().pathRequests - before, 1u);

    // A target creeping along (2 cm a frame) is followed without planning every frame...
    const std::uint64_t creepStart = nav.stats().pathRequests;
    Vec3 moving = target;
    // The target drifts 2 m in all, and at most two of these 100 calls may lead to a new plan.
    for (int i = 0; i < 100; ++i) {
        moving.x += 0.02f;
        EXPECT_TRUE(agent.SetDestination(moving));
        world.Frame(1.0 / 60.0);
    }
    EXPECT_LE(nav.stats().pathRequests - creepStart, 2u);
    ASSERT_TRUE(
        RunUntil([&] { return Flat(agent.transform().position(), moving) < 0.2f; }, 60 * 5));
    // ...while a jump of the target plans again at once.
    const std::uint64_t jumpStart = nav.stats().pathRequests;
    EXPECT_TRUE(agent.SetDestination(Vec3(8, 0, -8)));
    // No frame has run since the call, so the request must be counted inside SetDestination
    // itself.
    EXPECT_EQ(nav.stats().pathRequests - jumpStart, 1u);
    EXPECT_TRUE(RunUntil([&] { return Flat(agent.transform().position(), Vec3(8, 0, -8)) < 0.2f; },
                         60 * 20));
}

TEST_F(NavAgent, NoAgentOfACrowdPassesThroughTheWall) {
    Bake(Arena());
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 12; ++i) {
        // Two rows of six, from x = -8 to 4.5 and at z = -3 and -5, all in front of the wall.
        // Halving x for the targets keeps them behind the wall's span too, so the whole crowd has
        // to squeeze through the one gap.
        const float x = -8.0f + static_cast<float>(i % 6) * 2.5f;
        const float z = -3.0f - static_cast<float>(i / 6) * 2.0f;
        NavMeshAgent& a = SpawnAgent("npc" + std::to_string(i), Vec3(x, 0, z));
        a.speed = 5.0f;
        // Straight behind the wall: every straight line crosses it.
        ASSERT_TRUE(a.SetDestination(Vec3(x * 0.5f, 0, 2.0f + static_cast<float>(i % 3))));
        agents.push_back(&a);
    }
    std::vector<Vec3> previous;
    for (NavMeshAgent* a : agents)
        previous.push_back(a->transform().position());
    for (int frame = 0; frame < 60 * 25; ++frame) {
        world.Frame(1.0 / 60.0);
        for (std::size_t i = 0; i < agents.size(); ++i) {
            const Vec3 now = agents[i]->transform().position();
            // Here the wall is not grown: agents pushing one another may come closer than a lone
            // one, but their centres may not cross. The whole movement of the frame is tested, and
            // the first breach ends the test.
            ASSERT_FALSE(TouchesWall(previous[i], now))
                << "agent " << i << " at frame " << frame << ": (" << previous[i].x << ", "
                << previous[i].z << ") -> (" << now.x << ", " << now.z << ")";
            previous[i] = now;
        }
    }
    int north = 0;
    for (NavMeshAgent* a : agents)
        north += a->transform().position().z > 0.5f ? 1 : 0;
    // The wall ends at z = 0.25 and the nearest target is at z = 2, so 0.5 tells the sides apart
    // without requiring a jostled agent to reach its exact spot.
    EXPECT_EQ(north, 12) << "all went round through the gap";
}

TEST_F(NavAgent, TimeScaleZeroFreezesAgentsAndHalfSpeedHalvesTheirPace) {
    Bake(Arena());
    NavMeshAgent& agent = SpawnAgent("npc", Vec3(-8, 0, -8));
    ASSERT_TRUE(agent.SetDestination(Vec3(8, 0, -8)));
    world.Frames(60);  // up to speed
    // Runs the given number of frames and returns the straight distance covered. It is meaningful
    // as a pace only while the agent walks steadily, hence the frames run before the calls.
    auto travelled = [&](int frames) {
        const Vec3 a = agent.transform().position();
        world.Frames(frames);
        return Flat(a, agent.transform().position());
    };
    const float full = travelled(30);
    // 30 frames of 1/60 s at a speed of 3.5 m/s should cover 1.75 m.
    EXPECT_NEAR(full, 3.5f * 0.5f, 0.2f);

    Time::SetTimeScale(0);
    const Vec3 frozen = agent.transform().position();
    const float remaining = agent.remainingDistance();
    world.Frames(120);
    // Compared exactly: with time stopped, no drift at all is allowed over 120 frames.
    EXPECT_EQ(agent.transform().position(), frozen);
    EXPECT_EQ(agent.remainingDistance(), remaining);

    Time::SetTimeScale(0.5f);
    // Leaves out the first frames after the freeze, so that the ratio compares steady walking with
    // steady walking.
    world.Frames(10);
    EXPECT_NEAR(travelled(30) / full, 0.5f, 0.1f);
    // The scale is set on Time, not on the agent, so it has to be put back to 1 for the rest of
    // the walk to run at normal speed.
    Time::SetTimeScale(1);
    EXPECT_TRUE(
        RunUntil([&] { return Flat(agent.transform().position(), Vec3(8, 0, -8)) < 0.2f; }, 600));
}

TEST_F(NavAgent, PositionAndRotationAreWrittenOnlyAsAsked) {
    Bake(Arena());
    struct Case {
        const char* what;
        bool updatePosition, updateRotation;
        float angularSpeed;
        bool moves, turns;
    };
    // Each row turns off one thing and states what may still change. A zero turning speed and a
    // cleared updateRotation must look the same from outside.
    const Case cases[] = {
        {"defaults", true, true, 120, true, true},
        {"no turning speed", true, true, 0, true, false},
        {"rotation off", true, false, 120, true, false},
        {"position off", false, false, 120, false, false},
    };
    // The start is a quarter turn away from the walking direction, so both turning and not turning
    // show clearly.
    const Quat facing = math::FromEuler(Vec3(0, 180, 0));  // facing -z; the walk goes +x
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NavMeshAgent& agent = SpawnAgent(c.what, Vec3(-8, 0, -8));
        agent.transform().SetRotation(facing);
        agent.updatePosition = c.updatePosition;
        agent.updateRotation = c.updateRotation;
        agent.angularSpeed = c.angularSpeed;
        const Vec3 start = agent.transform().position();
        ASSERT_TRUE(agent.SetDestination(Vec3(8, 0, -8)));
        world.Frames(120);
        // nextPosition follows the simulated agent, which keeps walking even when the transform is
        // not to be written.
        EXPECT_GT(Flat(agent.nextPosition(), start), 3.0f) << "the simulation moves either way";
        EXPECT_EQ(Flat(agent.transform().position(), start) > 3.0f, c.moves);
        if (c.turns) {
            EXPECT_GT(glm::dot(agent.transform().forward(), Vec3(1, 0, 0)), 0.95f);
        } else {
            // Exact equality: the rotation must not be written at all, not even with a nearly
            // equal value.
            EXPECT_EQ(agent.transform().rotation(), facing);
        }
        world.Destroy(agent.entity());
        world.Frame(1.0 / 60.0);
    }
}

TEST_F(NavAgent, InvalidTunablesAreRefusedWithAMessageAndTheLastGoodValueKept) {
    Bake(Arena());
    NavMeshAgent& agent = SpawnAgent("npc", Vec3(-8, 0, -8));
    ASSERT_TRUE(agent.SetDestination(Vec3(8, 0, -8)));
    // The frames that follow let the agent take up this speed, making 2 the last good value that
    // the refused ones must fall back to.
    agent.speed = 2.0f;
    world.Frames(60);
    LogCapture log;
    agent.speed = -2.0f;
    agent.acceleration = std::numeric_limits<float>::quiet_NaN();
    for (int i = 0; i < 3; ++i) {
        agent.speed = -2.0f;  // game code insisting every frame is reported once
        world.Frame(1.0 / 60.0);
    }
    EXPECT_EQ(log.Count("NavMeshAgent on 'npc': speed -2 is refused", LogLevel::Error), 1);
    EXPECT_EQ(log.Count("acceleration nan is refused", LogLevel::Error), 1);
    // The bad value is replaced in the public field too, so code reading it sees what the agent
    // really uses. Acceleration was never set before the NaN, so it returns to its initial 8.
    EXPECT_EQ(agent.speed, 2.0f);
    EXPECT_EQ(agent.acceleration, 8.0f);
    EXPECT_NEAR(glm::length(agent.velocity()), 2.0f, 0.1f) << "still walking at the good speed";
}

TEST_F(NavAgent, StoppedAndResetAgentsBrakeWhereTheyAre) {
    Bake(Arena());
    NavMeshAgent& agent = SpawnAgent("npc", Vec3(-8, 0, -8));
    const Vec3 target(8, 0, -8);
    ASSERT_TRUE(agent.SetDestination(target));
    world.Frames(60);
    agent.isStopped = true;
    // The first 60 frames allow for braking. Only the position after them is held against the next
    // 60.
    world.Frames(60);
    const Vec3 held = agent.transform().position();
    world.Frames(60);
    EXPECT_LT(Flat(agent.transform().position(), held), 0.02f);
    // Stopping is a pause: the path is kept, and clearing the flag below resumes the walk without
    // another SetDestination.
    EXPECT_TRUE(agent.hasPath());
    agent.isStopped = false;
    EXPECT_TRUE(RunUntil([&] { return Flat(agent.transform().position(), target) < 0.2f; }, 600));

    ASSERT_TRUE(agent.SetDestination(Vec3(-8, 0, -8)));
    world.Frames(60);
    // Resetting, by contrast, drops the path. With none left the remaining distance reads 0,
    // although the old destination has not been reached.
    agent.ResetPath();
    EXPECT_FALSE(agent.hasPath());
    EXPECT_EQ(agent.remainingDistance(), 0.0f);
    world.Frames(60);
    const Vec3 rest = agent.transform().position();
    world.Frames(30);
    EXPECT_LT(Flat(agent.transform().position(), rest), 0.02f);
    EXPECT_GT(Flat(rest, Vec3(-8, 0, -8)), 2.0f) << "it did not go on to the old destination";
}

TEST_F(NavAgent, MoreAgentsThanTheCrowdHeldGrowItAndSpawnedCopiesAreTheirOwnAgents) {
    // Less than half of the 20 agents fit in this capacity, so the crowd has to grow while some
    // are already in it, without losing them.
    nav.initialCrowdCapacity = 8;
    Bake(Arena());
    NavMeshAgent& original = SpawnAgent("template", Vec3(-8, 0, -8));
    // Set before copying, so the copies can be checked for having taken over a changed value and
    // not the default.
    original.speed = 4.0f;
    std::vector<NavMeshAgent*> agents{&original};
    // Starts at 1 because the original occupies the first place of the grid, five across and four
    // deep at 1.5 m spacing.
    for (int i = 1; i < 20; ++i) {
        Entity& copy = world.Spawn(original.entity(),
                                   Vec3(-8.0f + static_cast<float>(i % 5) * 1.5f, 0,
                                        -8.0f + static_cast<float>(i / 5) * 1.5f),
                                   math::kIdentity);
        agents.push_back(copy.Get<NavMeshAgent>());
    }
    EXPECT_EQ(nav.stats().agents, 20);
    for (NavMeshAgent* a : agents) {
        ASSERT_TRUE(a->isOnNavMesh());
        EXPECT_EQ(a->speed, 4.0f);
        // Each agent gets a target 5 m from its own position. Copies that shared one agent could
        // not all get there.
        ASSERT_TRUE(a->SetDestination(a->transform().position() + Vec3(5, 0, 0)));
    }
    // Four seconds at 4 m/s is ample for 5 m, and the 2 m allowed below leaves room for agents
    // crowding each other.
    world.Frames(240);
    EXPECT_EQ(nav.stats().crowdAgents, 20);
    for (NavMeshAgent* a : agents)
        EXPECT_LT(a->remainingDistance(), 2.0f) << a->entity().name;
}

}  // namespace
}  // namespace ridge::navtest
