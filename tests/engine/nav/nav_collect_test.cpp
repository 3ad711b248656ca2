// Gathering the bake input from the physics layer's colliders.
#include "engine/nav/nav_collect.h"
#include "engine/nav/nav_scene_settings.h"
#include "engine/physics/collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/rigidbody.h"
#include "nav_test_support.h"

#include <functional>

namespace ridge::navtest {
namespace {

// Checks which colliders of a world end up as bake triangles, and with which area. Each test
// spawns its entities, mostly through Make, and compares what CollectStaticGeometry returns with
// the colliders' own bounds or with expected counts. The last test goes further: NavSceneSettings
// requests the bake, one frame runs it, and an agent then walks over the result. The constructor
// registers the physics types, so they are known before a test body adds its first collider.
class NavCollect : public NavTest {
protected:
    NavCollect() { RegisterPhysicsTypes(); }

    // The entity is placed before the collider is added and setUp runs last, so the callback can
    // adjust or extend a finished object.
    template <typename C>
    C& Make(const std::string& name, Vec3 at, const std::function<void(Entity&, C&)>& setUp = {}) {
        Entity& e = world.CreateEntity(name);
        e.transform().SetPosition(at);
        C& c = e.Add<C>();
        // Calling an empty std::function throws, and setUp is empty by default.
        if (setUp) setUp(e, c);
        return c;
    }

    /// Number of collected vertices inside `b` grown by 1 cm.
    static int VerticesIn(const NavGeometry& g, const Bounds& b) {
        // A box's corners lie exactly on its bounds, where rounding could put them just outside.
        const Bounds grown{b.center, b.extents + Vec3(0.01f)};
        int n = 0;
        // A vertex counts whichever collider it came from, so a zero says something about one
        // shape only if the other shapes have no vertices near it.
        for (Vec3 v : g.vertices)
            n += grown.Contains(v) ? 1 : 0;
        return n;
    }
};

TEST_F(NavCollect, StaticAndKinematicSolidsAreGatheredAndEverythingElseLeftOut) {
    auto& ground = Make<BoxCollider>("ground", Vec3(0, -0.5f, 0),
                                     [](Entity&, BoxCollider& b) { b.size = Vec3(20, 1, 20); });
    auto& pillar = Make<BoxCollider>("pillar", Vec3(4, 1.5f, 4),
                                     [](Entity&, BoxCollider& b) { b.size = Vec3(2, 3, 2); });
    // Having a Rigidbody is not enough to be left out: isKinematic keeps this one in, while the
    // crate's plain Rigidbody keeps it out.
    auto& lift = Make<SphereCollider>(
        "kinematic lift", Vec3(-6, 1, 6),
        [](Entity& e, SphereCollider&) { e.Add<Rigidbody>().isKinematic = true; });
    auto& pipe = Make<CapsuleCollider>("pipe", Vec3(6, 0.5f, -6),
                                       [](Entity&, CapsuleCollider& c) { c.direction = 0; });
    auto& ramp = Make<MeshCollider>("ramp", Vec3(-6, 0, -6), [](Entity&, MeshCollider& m) {
        // Rises 1 m over 2 m, about 27 degrees, with both triangles wound to face up.
        m.SetMesh({Vec3(0, 0, 0), Vec3(0, 1, 2), Vec3(2, 1, 2), Vec3(2, 0, 0)}, {0, 1, 2, 0, 2, 3});
    });
    auto& hill =
        Make<HeightfieldCollider>("hill", Vec3(7, 0, 7), [](Entity&, HeightfieldCollider& h) {
            h.SetHeights(3, 3, Vec2(1, 1), {0, 0, 0, 0, 0.5f, 0, 0, 0, 0});
        });
    // Left out: a falling crate, a trigger, a switched-off collider, an ignored decoration.
    auto& crate = Make<BoxCollider>("crate", Vec3(-3, 5, 0),
                                    [](Entity& e, BoxCollider&) { e.Add<Rigidbody>(); });
    auto& trigger = Make<BoxCollider>("trigger", Vec3(0, 5, 3),
                                      [](Entity&, BoxCollider& b) { b.isTrigger = true; });
    auto& off = Make<BoxCollider>("off", Vec3(3, 5, 0),
                                  [](Entity&, BoxCollider& b) { b.SetEnabled(false); });
    auto& plant = Make<BoxCollider>("plant", Vec3(0, 5, -3), [](Entity& e, BoxCollider&) {
        e.Add<NavStatic>().area = NavArea::Ignore;
    });
    // A child of a falling body belongs to the body: left out too.
    Entity& child = world.CreateEntity("crate lid", &crate.transform());
    child.transform().SetLocalPosition(Vec3(0, 1, 0));
    // The lid has no Rigidbody of its own, so only the one on its parent can exclude it.
    auto& lid = child.Add<BoxCollider>();

    const NavGeometry g = CollectStaticGeometry(world, false);
    std::string error;
    ASSERT_TRUE(g.Validate(&error)) << error;
    for (const Collider* c :
         std::initializer_list<const Collider*>{&ground, &pillar, &lift, &pipe, &ramp, &hill})
        EXPECT_GT(VerticesIn(g, c->bounds()), 0) << c->entity().name << " is gathered";
    // These shapes float 5 m up or higher, above the pillar's top at 3 m, so no gathered vertex
    // falls into their bounds by accident.
    for (const Collider* c :
         std::initializer_list<const Collider*>{&crate, &trigger, &off, &plant, &lid})
        EXPECT_EQ(VerticesIn(g, c->bounds()), 0) << c->entity().name << " is left out";
    // Boxes 12 triangles each, the ramp 2, the 3 x 3 grid 8; the shells at least a few dozen.
    EXPECT_GT(g.TriangleCount(), 12u * 2 + 2 + 8 + 48);
    Vec3 lo, hi;
    ASSERT_TRUE(g.Bounds(lo, hi));
    EXPECT_NEAR(lo.x, -10, 1e-4f);
    EXPECT_NEAR(hi.y, 3.0f, 1e-4f) << "the pillar's top is the highest point";
}

TEST_F(NavCollect, ScaledAndTurnedShapesMatchTheirColliderBounds) {
    auto& box = Make<BoxCollider>("box", Vec3(1, 2, 3), [](Entity& e, BoxCollider& b) {
        e.transform().SetEulerAngles(Vec3(0, 30, 0));
        e.transform().SetLocalScale(Vec3(4, 1, 2));
        // The offset is local: the scale of 4 makes it 2 m, then it turns with the entity, which
        // puts the box's centre at x = 1 + 2 cos 30°, about 2.73.
        b.center = Vec3(0.5f, 0, 0);
    });
    const NavGeometry g = CollectStaticGeometry(world, false);
    Vec3 lo, hi;
    ASSERT_TRUE(g.Bounds(lo, hi));
    const Bounds b = box.bounds();
    EXPECT_NEAR(glm::distance(lo, b.min()), 0.0f, 1e-3f);
    EXPECT_NEAR(glm::distance(hi, b.max()), 0.0f, 1e-3f);
    // Every face still points out of the box.
    for (std::size_t t = 0; t < g.TriangleCount(); ++t) {
        const Vec3 a = g.vertices[g.indices[t * 3]], c1 = g.vertices[g.indices[t * 3 + 1]],
                   c2 = g.vertices[g.indices[t * 3 + 2]];
        // The winding gives the normal. Its dot product with the direction from the box's centre
        // to the triangle's centre is positive just when the face looks outward.
        EXPECT_GT(glm::dot(glm::cross(c1 - a, c2 - a), (a + c1 + c2) / 3.0f - b.center), 0);
    }
}

TEST_F(NavCollect, MarksSetTheAreaAndMarkedOnlyKeepsJustTheMarkedTrees) {
    Make<BoxCollider>("ground", Vec3(0, -0.5f, 0),
                      [](Entity&, BoxCollider& b) { b.size = Vec3(20, 1, 20); });
    Entity& yard = world.CreateEntity("yard");
    // The yard has no collider and so adds no triangles itself; its mark is there for the children
    // to inherit, as the bench does.
    yard.Add<NavStatic>();
    Entity& crate = world.CreateEntity("crate", &yard.transform());
    crate.Add<BoxCollider>();
    // The crate's own mark wins over the yard's. Unlike Ignore, NotWalkable keeps the triangles in
    // the input.
    crate.Add<NavStatic>().area = NavArea::NotWalkable;
    Entity& bench = world.CreateEntity("bench", &yard.transform());
    bench.transform().SetLocalPosition(Vec3(3, 0.5f, 0));
    bench.Add<BoxCollider>();

    const NavGeometry all = CollectStaticGeometry(world, false);
    // Ground, crate and bench at 12 triangles each.
    EXPECT_EQ(all.TriangleCount(), 36u);
    EXPECT_EQ(std::count(all.areas.begin(), all.areas.end(), NavArea::NotWalkable), 12);
    const NavGeometry marked = CollectStaticGeometry(world, true);
    EXPECT_EQ(marked.TriangleCount(), 24u) << "the crate and the bench, not the unmarked ground";
    EXPECT_EQ(std::count(marked.areas.begin(), marked.areas.end(), NavArea::NotWalkable), 12);
}

TEST_F(NavCollect, ASceneOfCollidersBakesAndAgentsWalkRoundItsSolids) {
    Make<BoxCollider>("ground", Vec3(0, -0.5f, 0),
                      [](Entity&, BoxCollider& b) { b.size = Vec3(20, 1, 20); });
    // Covers x from -10 to 5, so the only way past is the gap between x = 5 and the floor's edge
    // at x = 10.
    Make<BoxCollider>("wall", Vec3(-2.5f, 1.5f, 0),
                      [](Entity&, BoxCollider& b) { b.size = Vec3(15, 3, 0.5f); });
    // Stands right on the later destination, so gathering it by mistake would block the goal.
    Make<BoxCollider>("crate", Vec3(0, 0.5f, 5),
                      [](Entity& e, BoxCollider&) { e.Add<Rigidbody>(); });
    world.CreateEntity("navigation").Add<NavSceneSettings>();
    world.Frame(1.0 / 60.0);  // the requested bake runs
    ASSERT_TRUE(nav.HasMesh()) << nav.lastBake().error;
    NavMeshHit hit;
    // The mesh keeps about an agent radius away from solids, so with the crate baked in, nothing
    // would lie within 0.2 m of this point.
    EXPECT_TRUE(nav.SamplePosition(Vec3(0, 0, 5), 0.2f, hit)) << "a falling crate is not a wall";
    NavMeshAgent& agent = SpawnAgent("npc", Vec3(0, 0, -5));
    // The straight line is 10 m but crosses the wall; even hugging the wall's end at x = 5 the way
    // is about 14.3 m.
    ASSERT_TRUE(agent.SetDestination(Vec3(0, 0, 5)));
    EXPECT_TRUE(RunUntil([&] { return Flat(agent.transform().position(), Vec3(0, 0, 5)) < 0.3f; },
                         60 * 15));
    EXPECT_EQ(agent.pathStatus(), NavMeshPathStatus::Complete);
}

}  // namespace
}  // namespace ridge::navtest
