// Queries: every kind hitting, missing, starting inside a collider, honouring masks and the
// trigger flag, and reporting the body's object for a body's child collider.
#include "physics_fixture.h"

#include <algorithm>
#include <functional>
#include <limits>

namespace ridge::test {
namespace {

enum class Kind { Ray, RayAll, Line, Sphere, Capsule, Overlap, Check };

// One row of the table below. The test turns whatever the query returns into a list of names, so
// rows of every kind are compared in the same way.
struct QueryCase {
    // Also becomes the test's name once other characters are replaced by underscores, so two rows
    // must still differ after that replacement.
    const char* name;
    Kind kind;
    Vec3 origin;
    Vec3 direction;  // Line: the end point
    // Line rows put 0 here and the value is not used, since the two end points already fix the
    // length.
    float reach;     // max distance; Overlap / Check: the radius
    LayerMask mask;
    QueryTriggers triggers;
    // For Overlap rows the names found are sorted, so list them alphabetically, not by distance.
    // Check rows use "any" for a positive answer.
    std::vector<std::string> expected;  // hit objects (transform names), nearest first
    // A negative value skips the distance check and the point and normal checks with it. Misses
    // use it, and so do hits on an edge, where the distance is not a simple difference of z
    // values.
    float distance;                     // expected distance of the first hit (casts)
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// QueryCase. Without it a failure would print the parameter as raw bytes.
void PrintTo(const QueryCase& c, std::ostream* os) { *os << c.name; }

/// Along +z from the origin:
///   "zone"   a trigger box, z 4..6 (layer 0)
///   "wall"   a static box, z 9..11 (layer 0)
///   "back"   a static box, z 19..21 (layer 3)
///   "body"   a kinematic body at (0, 0, 30) whose child "armor" carries a sphere of radius 1
///            (layer 5)
///   "ghost"  a static box on the ignore-queries layer at (0, 0, -5)
class Queries : public PhysicsTest, public ::testing::WithParamInterface<QueryCase> {
protected:
    void SetUp() override {
        StaticBox("zone", Vec3(0, 0, 5), Vec3(2, 2, 2), true);
        StaticBox("wall", Vec3(0, 0, 10), Vec3(2, 2, 2));
        StaticBox("back", Vec3(0, 0, 20), Vec3(2, 2, 2)).SetLayer(3);
        Entity& body = Make("body", Vec3(0, 0, 30));
        // Kinematic, so that gravity does not pull the body off the z axis during the step below;
        // the expected distances rely on it staying at (0, 0, 30).
        body.Add<Rigidbody>().isKinematic = true;
        // The position is local because a parent is given, so the armor coincides with the body
        // and its sphere spans z 29..31.
        Entity& armor = Make("armor", Vec3(0, 0, 0), &body.transform());
        armor.Add<SphereCollider>().radius = 1;
        armor.SetLayer(5);
        StaticBox("ghost", Vec3(0, 0, -5), Vec3(2, 2, 2)).SetLayer(kIgnoreRaycastLayer);
        Steps(1);
    }
};

// Single casts fill `found` and `hit`, RayAll fills `hits`, and the overlap kinds write straight
// into `names`. After the switch a single hit joins `hits`, so the name, distance and normal
// checks are written once for all casts.
TEST_P(Queries, FindWhatTheCaseExpects) {
    const QueryCase c = GetParam();
    std::vector<std::string> names;
    std::vector<RaycastHit> hits;
    RaycastHit hit;
    bool found = false;
    switch (c.kind) {
        case Kind::Ray:
            // The wall's front face is at z = 9, so a ray from the origin reports 9. A direction
            // of length 5 gives 9 as well and a reach of 9.5 still suffices: reach is measured in
            // world units, not in multiples of the direction. From z = 10, inside the wall, or z =
            // 9, on its face, the wall is left out and the face of "back" at 19 gives 9 and 10.
            found = physics->Raycast(c.origin, c.direction, hit, c.reach, c.mask, c.triggers);
            // The overload without a hit must give the same answer for the same arguments.
            EXPECT_EQ(found, physics->Raycast(c.origin, c.direction, c.reach, c.mask, c.triggers));
            break;
        case Kind::RayAll:
            // From the origin with triggers the front faces lie at 4, 9, 19 and 29, which gives
            // zone, wall, back, body. The row with a reach of 25 ends before the body at 29, and
            // its trigger flag drops the zone.
            hits = physics->RaycastAll(c.origin, c.direction, c.reach, c.mask, c.triggers);
            break;
        case Kind::Line:
            // `direction` is the end point here, not a direction. From z = 10.5 to 25 the line
            // starts inside the wall, so the first hit is "back" at 19 - 10.5 = 8.5.
            found = physics->Linecast(c.origin, c.direction, hit, c.mask, c.triggers);
            break;
        case Kind::Sphere:
            // The distance is how far the centre travels: 9 - 0.5 = 8.5 to the wall. At x = 1.6
            // the sphere's near side is at 1.1 and passes the wall's edge at 1; at x = 1.4 it is
            // at 0.9 and clips it. Starting at z = 11.3 it is 0.3 from the wall's rear face, less
            // than its radius, so the wall counts as overlapped at the start and is skipped,
            // leaving "back" at 19 - 0.5 - 11.3 = 7.2.
            found =
                physics->SphereCast(c.origin, 0.5f, c.direction, hit, c.reach, c.mask, c.triggers);
            break;
        case Kind::Capsule:
            // The two points are the centres of the caps, so the capsule reaches 1 above and below
            // the origin. At y = 1.9 its lowest point is 0.9, under the wall's top at 1, and it
            // hits; at y = 2.6 the lowest point is 1.6 and it passes over.
            found = physics->CapsuleCast(c.origin - Vec3(0, 0.5f, 0), c.origin + Vec3(0, 0.5f, 0),
                                         0.5f, c.direction, hit, c.reach, c.mask, c.triggers);
            break;
        case Kind::Overlap:
            // Overlaps return colliders instead of hits, so the body's name is looked up by hand
            // to match what a cast reports through `hit.transform`. A sphere of radius 1.6 at z =
            // 7.5 spans 5.9..9.1 and so touches both the zone, which ends at 6, and the wall,
            // which begins at 9.
            for (const Ref<Collider>& col :
                 physics->OverlapSphere(c.origin, c.reach, c.mask, c.triggers))
                names.push_back(col->attachedRigidbody() ? col->attachedRigidbody()->entity().name
                                                         : col->entity().name);
            // Sorting keeps the comparison independent of the order in which the overlap lists its
            // colliders.
            std::sort(names.begin(), names.end());
            break;
        case Kind::Check:
            // From z = 8.5 the wall is 0.5 away, so a radius of 0.6 finds it and 0.4 does not.
            if (physics->CheckSphere(c.origin, c.reach, c.mask, c.triggers)) names.push_back("any");
            break;
    }
    if (found) {
        hits.push_back(hit);
    }
    for (const RaycastHit& h : hits)
        names.push_back(h.transform->entity().name);
    EXPECT_EQ(names, c.expected);
    // Overlap and Check leave `hits` empty, so this part concerns casts alone. The front entry is
    // the nearest one, as the list of names just compared requires.
    if (!hits.empty() && c.distance >= 0) {
        EXPECT_NEAR(hits.front().distance, c.distance, 2e-3f);
        const RaycastHit& h = hits.front();
        // A Line row stores its end point, so its direction has to be derived from both ends. The
        // others are normalised because a row may give a longer vector.
        const Vec3 dir = c.kind == Kind::Line ? glm::normalize(c.direction - c.origin)
                                              : glm::normalize(c.direction);
        // Holds for thin rays only. A swept sphere stops with its centre at 8.5 while the point of
        // contact is on the wall at 9, so origin plus distance would be off by the radius.
        if (c.kind == Kind::Ray || c.kind == Kind::RayAll || c.kind == Kind::Line) {
            EXPECT_NEAR(glm::length(h.point - (c.origin + dir * h.distance)), 0.0f, 1e-3f);
        }
        // Hits face back along the query.
        EXPECT_LT(glm::dot(h.normal, dir), -0.5f);
        EXPECT_NEAR(glm::length(h.normal), 1.0f, 1e-4f);
    }
}

// Unlike the default mask below, this one includes the ignore-queries layer: along -z the "ghost"
// box is found with this mask and passed over with the default one.
const LayerMask kAll = LayerMask::Everything();
const LayerMask kDefault = kDefaultRaycastLayers;
constexpr QueryTriggers kIgnore = QueryTriggers::Ignore;
constexpr QueryTriggers kCollide = QueryTriggers::Collide;
constexpr float kFar = kInfiniteDistance;
const Vec3 kZ(0, 0, 1);

// Distances follow from the scene built in SetUp: each box reaches 1 to either side of its centre
// and the armor has radius 1. Moving or resizing an object there means recomputing the rows that
// meet it, including those that start inside it or are meant to stop short of it.
INSTANTIATE_TEST_SUITE_P(
    All, Queries,
    ::testing::Values(
        // Rays
        QueryCase{
            "ray hits the wall", Kind::Ray, Vec3(0.0f), kZ, kFar, kDefault, kIgnore, {"wall"}, 9},
        QueryCase{"ray direction is normalised",
                  Kind::Ray,
                  Vec3(0.0f),
                  kZ * 5.0f,
                  9.5f,
                  kDefault,
                  kIgnore,
                  {"wall"},
                  9},
        QueryCase{"ray stops short", Kind::Ray, Vec3(0.0f), kZ, 8.5f, kDefault, kIgnore, {}, -1},
        QueryCase{"ray misses sideways",
                  Kind::Ray,
                  Vec3(0.0f),
                  Vec3(1, 0, 0),
                  kFar,
                  kAll,
                  kCollide,
                  {},
                  -1},
        QueryCase{"ray sees the trigger when asked",
                  Kind::Ray,
                  Vec3(0.0f),
                  kZ,
                  kFar,
                  kDefault,
                  kCollide,
                  {"zone"},
                  4},
        QueryCase{"ray from inside the wall",
                  Kind::Ray,
                  Vec3(0, 0, 10),
                  kZ,
                  kFar,
                  kDefault,
                  kIgnore,
                  {"back"},
                  9},
        QueryCase{"ray from the face of the wall",
                  Kind::Ray,
                  Vec3(0, 0, 9),
                  kZ,
                  kFar,
                  kDefault,
                  kIgnore,
                  {"back"},
                  10},
        QueryCase{"ray from inside a trigger",
                  Kind::Ray,
                  Vec3(0, 0, 5),
                  kZ,
                  kFar,
                  kDefault,
                  kCollide,
                  {"wall"},
                  4},
        QueryCase{"ray mask leaves the wall out",
                  Kind::Ray,
                  Vec3(0.0f),
                  kZ,
                  kFar,
                  LayerMask::Of({3, 5}),
                  kIgnore,
                  {"back"},
                  19},
        QueryCase{"ray child collider reports its body",
                  Kind::Ray,
                  Vec3(0, 0, 25),
                  kZ,
                  kFar,
                  kDefault,
                  kIgnore,
                  {"body"},
                  4},
        QueryCase{"ray default mask skips the ignore layer",
                  Kind::Ray,
                  Vec3(0.0f),
                  -kZ,
                  kFar,
                  kDefault,
                  kIgnore,
                  {},
                  -1},
        QueryCase{"ray explicit mask finds the ignore layer",
                  Kind::Ray,
                  Vec3(0.0f),
                  -kZ,
                  kFar,
                  kAll,
                  kIgnore,
                  {"ghost"},
                  4},
        // All hits along a ray, nearest first
        QueryCase{"ray all",
                  Kind::RayAll,
                  Vec3(0.0f),
                  kZ,
                  kFar,
                  kDefault,
                  kCollide,
                  {"zone", "wall", "back", "body"},
                  4},
        QueryCase{"ray all without triggers",
                  Kind::RayAll,
                  Vec3(0.0f),
                  kZ,
                  25,
                  kDefault,
                  kIgnore,
                  {"wall", "back"},
                  9},
        QueryCase{"ray all from inside",
                  Kind::RayAll,
                  Vec3(0, 0, 10),
                  kZ,
                  kFar,
                  LayerMask::Of({0, 3}),
                  kIgnore,
                  {"back"},
                  9},
        // Segments
        QueryCase{
            "line hits", Kind::Line, Vec3(0.0f), Vec3(0, 0, 15), 0, kDefault, kIgnore, {"wall"}, 9},
        QueryCase{"line ends before",
                  Kind::Line,
                  Vec3(0.0f),
                  Vec3(0, 0, 8),
                  0,
                  kDefault,
                  kIgnore,
                  {},
                  -1},
        QueryCase{"line from inside",
                  Kind::Line,
                  Vec3(0, 0, 10.5f),
                  Vec3(0, 0, 25),
                  0,
                  kDefault,
                  kIgnore,
                  {"back"},
                  8.5f},
        QueryCase{"line mask",
                  Kind::Line,
                  Vec3(0.0f),
                  Vec3(0, 0, 40),
                  0,
                  LayerMask::Of({5}),
                  kIgnore,
                  {"body"},
                  29},
        // Swept spheres of radius 0.5
        QueryCase{
            "sphere hits", Kind::Sphere, Vec3(0.0f), kZ, kFar, kDefault, kIgnore, {"wall"}, 8.5f},
        QueryCase{"sphere grazes past",
                  Kind::Sphere,
                  Vec3(1.6f, 0, 0),
                  kZ,
                  kFar,
                  kDefault,
                  kIgnore,
                  {},
                  -1},
        QueryCase{"sphere clips an edge",
                  Kind::Sphere,
                  Vec3(1.4f, 0, 0),
                  kZ,
                  15,
                  kDefault,
                  kIgnore,
                  {"wall"},
                  -1},
        QueryCase{"sphere trigger",
                  Kind::Sphere,
                  Vec3(0.0f),
                  kZ,
                  kFar,
                  kDefault,
                  kCollide,
                  {"zone"},
                  3.5f},
        QueryCase{"sphere starting in the wall",
                  Kind::Sphere,
                  Vec3(0, 0, 10),
                  kZ,
                  kFar,
                  kDefault,
                  kIgnore,
                  {"back"},
                  8.5f},
        QueryCase{"sphere starting touching the wall",
                  Kind::Sphere,
                  Vec3(0, 0, 11.3f),
                  kZ,
                  kFar,
                  kDefault,
                  kIgnore,
                  {"back"},
                  7.2f},
        QueryCase{"sphere mask",
                  Kind::Sphere,
                  Vec3(0.0f),
                  kZ,
                  kFar,
                  LayerMask::Of({5}),
                  kIgnore,
                  {"body"},
                  28.5f},
        QueryCase{"sphere too short", Kind::Sphere, Vec3(0.0f), kZ, 8, kDefault, kIgnore, {}, -1},
        // Swept capsules (caps at y ± 0.5, radius 0.5)
        QueryCase{
            "capsule hits", Kind::Capsule, Vec3(0.0f), kZ, kFar, kDefault, kIgnore, {"wall"}, 8.5f},
        QueryCase{"capsule lower cap clips the top",
                  Kind::Capsule,
                  Vec3(0, 1.9f, 0),
                  kZ,
                  kFar,
                  kDefault,
                  kIgnore,
                  {"wall"},
                  -1},
        QueryCase{"capsule misses above",
                  Kind::Capsule,
                  Vec3(0, 2.6f, 0),
                  kZ,
                  kFar,
                  kDefault,
                  kIgnore,
                  {},
                  -1},
        QueryCase{"capsule from inside",
                  Kind::Capsule,
                  Vec3(0, 0, 10),
                  kZ,
                  kFar,
                  kDefault,
                  kIgnore,
                  {"back"},
                  8.5f},
        QueryCase{"capsule trigger",
                  Kind::Capsule,
                  Vec3(0.0f),
                  kZ,
                  kFar,
                  kDefault,
                  kCollide,
                  {"zone"},
                  3.5f},
        // Overlaps
        QueryCase{"overlap touching two",
                  Kind::Overlap,
                  Vec3(0, 0, 7.5f),
                  {},
                  1.6f,
                  kAll,
                  kCollide,
                  {"wall", "zone"},
                  -1},
        QueryCase{"overlap without triggers",
                  Kind::Overlap,
                  Vec3(0, 0, 7.5f),
                  {},
                  1.6f,
                  kAll,
                  kIgnore,
                  {"wall"},
                  -1},
        QueryCase{"overlap inside a box",
                  Kind::Overlap,
                  Vec3(0, 0, 10),
                  {},
                  0.1f,
                  kAll,
                  kIgnore,
                  {"wall"},
                  -1},
        QueryCase{"overlap nothing", Kind::Overlap, Vec3(0, 0, 15), {}, 1, kAll, kCollide, {}, -1},
        QueryCase{"overlap child collider",
                  Kind::Overlap,
                  Vec3(0, 0, 31.5f),
                  {},
                  1,
                  kAll,
                  kIgnore,
                  {"body"},
                  -1},
        QueryCase{"overlap mask",
                  Kind::Overlap,
                  Vec3(0, 0, 7.5f),
                  {},
                  1.6f,
                  LayerMask::Of({3}),
                  kCollide,
                  {},
                  -1},
        QueryCase{"check hit", Kind::Check, Vec3(0, 0, 8.5f), {}, 0.6f, kAll, kIgnore, {"any"}, -1},
        QueryCase{"check miss", Kind::Check, Vec3(0, 0, 8.5f), {}, 0.4f, kAll, kIgnore, {}, -1},
        QueryCase{
            "check trigger only", Kind::Check, Vec3(0, 0, 5), {}, 0.5f, kAll, kIgnore, {}, -1},
        QueryCase{"check trigger when asked",
                  Kind::Check,
                  Vec3(0, 0, 5),
                  {},
                  0.5f,
                  kAll,
                  kCollide,
                  {"any"},
                  -1}),
    [](const ::testing::TestParamInfo<QueryCase>& p) {
        std::string s = p.param.name;
        // GoogleTest accepts only letters, digits and underscores in these names, so "ray hits the
        // wall" becomes "ray_hits_the_wall". The cast to unsigned char matters because isalnum is
        // undefined for negative values.
        for (char& ch : s)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return s;
    });

TEST_F(PhysicsTest, HitsReportTheColliderItsBodyAndTheBodysTransform) {
    Entity& body = Make("body", Vec3(0, 0, 10));
    auto& rb = body.Add<Rigidbody>();
    // Without this the body would begin to fall in the step before the ray is cast.
    rb.useGravity = false;
    Entity& armor = Make("armor", Vec3(0.0f), &body.transform());
    auto& sphere = armor.Add<SphereCollider>();
    Entity& crate = StaticBox("crate", Vec3(0, 0, 20), Vec3(1, 1, 1));
    Steps(1);
    RaycastHit hit;
    ASSERT_TRUE(physics->Raycast(Vec3(0.0f), math::kForward, hit));
    // The collider is the one on the child, while the rigidbody and the transform belong to the
    // parent that carries the body.
    EXPECT_EQ(hit.collider.Get(), &sphere);
    EXPECT_EQ(hit.rigidbody.Get(), &rb);
    EXPECT_EQ(hit.transform.Get(), &body.transform());
    // A sphere has no triangles, which is reported as -1; hits on a mesh give an index of 0 or
    // more.
    EXPECT_EQ(hit.triangleIndex, -1);
    // Starts beyond the body at z = 10, so the crate is the first thing ahead. It has no body, so
    // the transform is that of the collider's own object. The same `hit` is reused, which also
    // shows that the rigidbody of the previous hit is cleared.
    ASSERT_TRUE(physics->Raycast(Vec3(0, 0, 15), math::kForward, hit));
    EXPECT_EQ(hit.collider.Get(), crate.Get<Collider>());
    EXPECT_EQ(hit.rigidbody.Get(), nullptr);
    EXPECT_EQ(hit.transform.Get(), &crate.transform());
}

TEST_F(PhysicsTest, RaysOntoLargeBoxesMeasureTheTrueDistance) {
    // Level grounds are big boxes; a character's ground ray starts a few centimetres above them.
    for (float size : {1.0f, 20.0f, 140.0f, 400.0f}) {
        Entity& ground = StaticBox("ground", Vec3(0, -0.5f, 0), Vec3(size, 1, size));
        Steps(1);
        // Sample points relative to the size, the last one close to the edge: for 400 they are 0,
        // 26, -74 and 196, with the slab ending at 200. The top face is at y = 0, so a start at
        // 0.1 must measure 0.1 at each of them.
        for (float x : {0.0f, 0.13f * size / 2, -0.37f * size / 2, 0.49f * size}) {
            RaycastHit hit;
            ASSERT_TRUE(physics->Raycast(Vec3(x, 0.1f, -x / 3), -math::kUp, hit, 1.0f))
                << "size " << size << " x " << x;
            EXPECT_NEAR(hit.distance, 0.1f, 1e-3f) << "size " << size << " x " << x;
            EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
        }
        // Removed at once, so the next size is tested alone. A slab left behind has its top at the
        // same height and could answer the rays in place of the new one.
        world.DestroyImmediate(ground);
    }
}

TEST_F(PhysicsTest, QueriesRefuseNonFiniteInputAndFindNothingForZeroDirections) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    StaticBox("wall", Vec3(0, 0, 10), Vec3(2, 2, 2));
    RaycastHit hit;
    LogCapture log;
    // Each of these four calls has NaN in a different argument: origin, radius, centre and end
    // point. Each must return false and log one error, hence the count of 4.
    EXPECT_FALSE(physics->Raycast(Vec3(kNaN, 0, 0), math::kForward, hit));
    EXPECT_FALSE(physics->SphereCast(Vec3(0.0f), kNaN, math::kForward, hit));
    EXPECT_FALSE(physics->CheckSphere(Vec3(0, 0, kNaN), 1));
    EXPECT_FALSE(physics->Linecast(Vec3(0.0f), Vec3(0, kNaN, 0), hit));
    EXPECT_EQ(log.Count("refused", LogLevel::Error), 4);
    // Cleared so that the empty-log check below covers just the zero directions, which find
    // nothing but are not treated as errors.
    log.Clear();
    EXPECT_FALSE(physics->Raycast(Vec3(0.0f), Vec3(0.0f), hit));
    EXPECT_FALSE(physics->SphereCast(Vec3(0.0f), 0.5f, Vec3(0.0f), hit));
    EXPECT_TRUE(log.Lines().empty());
    // A collider added this frame is found before any step has run.
    EXPECT_TRUE(physics->Raycast(Vec3(0.0f), math::kForward, hit));
}

TEST_F(PhysicsTest, QueriesSeeMovedTransformsAfterTheStepOrASync) {
    Entity& wall = StaticBox("wall", Vec3(0, 0, 10), Vec3(2, 2, 2));
    Steps(1);
    // Moving the transform does not by itself move the collider that queries see. The ray still
    // meets the old front face at 9 until the sync carries the new position over, and then finds
    // it at 19.
    wall.transform().SetPosition(Vec3(0, 0, 20));
    RaycastHit hit;
    ASSERT_TRUE(physics->Raycast(Vec3(0.0f), math::kForward, hit));
    EXPECT_NEAR(hit.distance, 9, 1e-3f);  // as of the last step
    physics->SyncTransforms();
    ASSERT_TRUE(physics->Raycast(Vec3(0.0f), math::kForward, hit));
    EXPECT_NEAR(hit.distance, 19, 1e-3f);
}

// ---------------------------------------------------------------- meshes and heightfields

TEST_F(PhysicsTest, MeshCollidersAreHitOnTheirFrontFacesOnly) {
    // A closed cube of side 2 around (0, 0, 10), faces wound counter-clockwise from outside.
    std::vector<Vec3> v = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                           {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
    // Two triangles for each face, twelve in all. The winding decides which side can be hit: 0, 2,
    // 1 gives a normal along -z, which points out of the cube on its near face. Reversing a
    // triangle would turn it inwards and let rays from outside pass.
    std::vector<std::uint32_t> t = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                                    3, 7, 6, 3, 6, 2, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5};
    Entity& e = Make("cube", Vec3(0, 0, 10));
    auto& mesh = e.Add<MeshCollider>();
    ASSERT_TRUE(mesh.SetMesh(v, t));
    Steps(1);
    RaycastHit hit;
    // The offset keeps the ray off the diagonal x = y where the near face's two triangles meet, so
    // it lands inside a single triangle.
    ASSERT_TRUE(physics->Raycast(Vec3(0.2f, 0.1f, 0), math::kForward, hit));
    EXPECT_NEAR(hit.distance, 9, 1e-3f);
    EXPECT_NEAR(glm::length(hit.normal - Vec3(0, 0, -1)), 0.0f, 1e-4f);
    EXPECT_GE(hit.triangleIndex, 0);
    // From inside, the ray leaves through back faces without a hit.
    EXPECT_FALSE(physics->Raycast(Vec3(0, 0, 10), math::kForward, hit));
    // Spheres rest on the mesh.
    Entity& ball = BodySphere("ball", Vec3(0.3f, 3, 10), 0.5f);
    // The cube's top is at y = 1, so a ball of radius 0.5 comes to rest at 1.5. The 2 s of steps
    // leave ample time for the drop of 1.5 m.
    Steps(100);
    EXPECT_NEAR(ball.transform().position().y, 1.5f, 0.03f);
    // Bad meshes are refused and the old one is kept.
    LogCapture log;
    // Index 9 lies beyond the eight vertices; the next call has two indices, which do not make up
    // a whole triangle.
    EXPECT_FALSE(mesh.SetMesh(v, {0, 1, 9}));
    EXPECT_FALSE(mesh.SetMesh(v, {0, 1}));
    EXPECT_EQ(log.Count("refused", LogLevel::Error), 2);
    // The refused calls must leave the 36 indices of the first mesh in place.
    EXPECT_EQ(mesh.triangles().size(), t.size());
}

// An offset in metres from the terrain's origin corner. Three samples 2 m apart cover 0..4 on both
// axes.
struct HeightCase {
    float x, z;
};

class Heightfields : public PhysicsTest, public ::testing::WithParamInterface<HeightCase> {};

// A 3 × 3 grid with spacing 2 m at (10, 0, 10); each cell splits along the diagonal from
// (x + 1, z) to (x, z + 1), so the surface is planar over each of those triangles.
TEST_P(Heightfields, RaysLandOnTheTriangulatedSurface) {
    // Stored row by row along z, so the sample at (x, z) is h[z * 3 + x].
    const std::vector<float> h = {0, 1, 2,   //  z = 0
                                  1, 3, 1,   //  z = 1
                                  0, 0, 4};  //  z = 2
    Entity& e = Make("terrain", Vec3(10, 0, 10));
    auto& hf = e.Add<HeightfieldCollider>();
    ASSERT_TRUE(hf.SetHeights(3, 3, Vec2(2, 2), h));
    Steps(1);
    const HeightCase c = GetParam();
    // Expected from the grid: local cell coordinates and barycentric interpolation.
    const float gx = c.x / 2, gz = c.z / 2;
    // The upper limit of 1 keeps a point on the far edge in the last cell: x = 4 gives gx = 2, and
    // a cell 2 would need a fourth column of samples.
    const int cx = std::min(static_cast<int>(gx), 1), cz = std::min(static_cast<int>(gz), 1);
    const float u = gx - static_cast<float>(cx), w = gz - static_cast<float>(cz);
    auto H = [&](int x, int z) { return h[static_cast<std::size_t>(z * 3 + x)]; };
    // `u + w <= 1` picks the triangle at the cell's near corner, otherwise the one at the far
    // corner, and the height is interpolated from that corner along both edges. For (3.5, 3.5) the
    // cell is (1, 1) with u = w = 0.75, so the far corner applies: 4 + 0.25 * (0 - 4) + 0.25 * (1
    // - 4) = 2.25.
    const float expected =
        u + w <= 1 ? H(cx, cz) + u * (H(cx + 1, cz) - H(cx, cz)) + w * (H(cx, cz + 1) - H(cx, cz))
                   : H(cx + 1, cz + 1) + (1 - u) * (H(cx, cz + 1) - H(cx + 1, cz + 1)) +
                         (1 - w) * (H(cx + 1, cz) - H(cx + 1, cz + 1));
    RaycastHit hit;
    // Starts at y = 20, well above the highest sample of 4. The grid offset is added to the
    // terrain's position to get world coordinates.
    ASSERT_TRUE(physics->Raycast(Vec3(10 + c.x, 20, 10 + c.z), -math::kUp, hit));
    EXPECT_NEAR(hit.point.y, expected, 1e-3f);
    EXPECT_GT(hit.normal.y, 0.0f);
    float sampled = 0;
    // SampleHeight takes a world position too, and its result is held to the same expected surface
    // as the ray, with a tighter tolerance.
    ASSERT_TRUE(hf.SampleHeight(Vec3(10 + c.x, 0, 10 + c.z), sampled));
    EXPECT_NEAR(sampled, expected, 1e-4f);
    // From below the surface the ray passes out without a hit.
    EXPECT_FALSE(physics->Raycast(Vec3(10 + c.x, expected - 0.5f, 10 + c.z), math::kUp, hit));
}

// (0.5, 0.5) lies in a near triangle and (1.5, 1) in a far one; (3, 1) is exactly on the diagonal,
// where both formulas give 2.5; (1, 3.9) is close to the far edge.
INSTANTIATE_TEST_SUITE_P(Points, Heightfields,
                         ::testing::Values(HeightCase{0.5f, 0.5f}, HeightCase{1.5f, 1.0f},
                                           HeightCase{3.0f, 1.0f}, HeightCase{3.5f, 3.5f},
                                           HeightCase{1.0f, 3.9f}));

}  // namespace
}  // namespace ridge::test

namespace ridge::test {
namespace {

struct InsideCase {
    const char* name;
    // Adds the colliders, and a body where the case needs one, to an entity that has already been
    // placed and rotated.
    std::function<void(Entity&)> build;
};

class RaysFromInside : public PhysicsTest, public ::testing::WithParamInterface<InsideCase> {};

// Whatever the shape and the direction, a ray starting inside a collider does not report it.
TEST_P(RaysFromInside, NeverReportTheColliderTheyStartIn) {
    Entity& e = Make("shape", Vec3(3, 2, 1));
    // Moved and rotated away from the axes, so that mixing up local and world space would show in
    // the results.
    e.transform().SetRotation(math::FromEuler(Vec3(20, 35, 10)));
    GetParam().build(e);
    Steps(1);
    // Slightly off the centre, by about 0.06, which keeps the start within the shape while the
    // rays avoid its exact middle.
    const Vec3 start = e.transform().position() + Vec3(0.05f, -0.03f, 0.02f);
    int checked = 0;
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y)
            for (int z = -1; z <= 1; ++z) {
                // A zero direction finds nothing in any case, so it would pass without testing the
                // rule. That leaves 27 - 1 = 26 directions.
                if (x == 0 && y == 0 && z == 0) continue;
                RaycastHit hit;
                // Triggers are included on purpose: otherwise the "trigger box" case would pass
                // because of the flag and not because the ray starts inside.
                EXPECT_FALSE(physics->Raycast(start, Vec3(x, y, z), hit, 10,
                                              LayerMask::Everything(), QueryTriggers::Collide))
                    << x << " " << y << " " << z << " hit at " << hit.distance;
                EXPECT_TRUE(physics
                                ->RaycastAll(start, Vec3(x, y, z), 10, LayerMask::Everything(),
                                             QueryTriggers::Collide)
                                .empty());
                ++checked;
            }
    // Guards the loop itself, since a skip condition that is too wide would leave the expectations
    // above unrun.
    EXPECT_EQ(checked, 26);
    // From outside, the same collider is hit.
    EXPECT_TRUE(physics->Raycast(start + Vec3(0, 20, 0), -math::kUp, 30, LayerMask::Everything(),
                                 QueryTriggers::Collide));
}

// Prints the name, because the std::function in the struct has no readable form.
void PrintTo(const InsideCase& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(
    Shapes, RaysFromInside,
    ::testing::Values(InsideCase{"box",
                                 [](Entity& e) { e.Add<BoxCollider>().size = Vec3(2, 1, 3); }},
                      InsideCase{"sphere", [](Entity& e) { e.Add<SphereCollider>().radius = 1; }},
                      InsideCase{"capsule",
                                 [](Entity& e) {
                                     auto& c = e.Add<CapsuleCollider>();
                                     c.radius = 0.5f;
                                     c.height = 3;
                                     c.direction = 2;
                                 }},
                      InsideCase{"trigger box",
                                 [](Entity& e) {
                                     auto& b = e.Add<BoxCollider>();
                                     b.isTrigger = true;
                                 }},
                      InsideCase{"body box",
                                 [](Entity& e) {
                                     // Shifts the collider away from the body's origin, so the two
                                     // centres differ in this case.
                                     e.Add<BoxCollider>().center = Vec3(0.1f, 0, 0);
                                     e.Add<Rigidbody>().isKinematic = true;
                                 }},
                      InsideCase{"compound child",
                                 [](Entity& e) {
                                     e.Add<Rigidbody>().isKinematic = true;
                                     // The rays start in this sphere, not in the arm, whose origin
                                     // is 3 m away along the rotated x axis. The loop still
                                     // expects an empty result in all 26 directions, so none of
                                     // them may report the arm either.
                                     e.Add<SphereCollider>().radius = 0.6f;
                                     Entity& child = e.world().CreateEntity("arm", &e.transform());
                                     child.transform().SetLocalPosition(Vec3(3, 0, 0));
                                     child.Add<BoxCollider>();
                                 }}),
    [](const ::testing::TestParamInfo<InsideCase>& p) {
        std::string s = p.param.name;
        // The case names contain just letters and spaces, so spaces are all that is replaced; a
        // name with other punctuation would not be a valid test name.
        for (char& ch : s)
            if (ch == ' ') ch = '_';
        return s;
    });

}  // namespace
}  // namespace ridge::test
