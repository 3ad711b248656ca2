// Collider geometry (closest points, bounds, scale), refused field values, materials and the
// editor-set fields each physics type declares.
#include "physics_fixture.h"

#include "engine/reflect/type_registry.h"

#include <limits>

namespace ridge::test {
namespace {

// Checks collider shapes against hand-computed geometry, then the handling of bad field values,
// the combining of materials and the type registry. Closest points and bounds are read straight
// after the colliders are set up, while the raycast tests step the world first so that the query
// meets the current shapes. The material tests go from the bare combine function to its visible
// effect on a sliding box and a bouncing ball. The registry test needs no world and looks up types
// and fields by name.
struct ClosestCase {
    const char* name;
    Vec3 query;
    Vec3 expected;
};

// GoogleTest finds this overload through the namespace of ClosestCase, so it has to stay beside
// the type. Failures then show the case name instead of raw bytes.
void PrintTo(const ClosestCase& c, std::ostream* os) { *os << c.name; }

// A box of size (2, 4, 6) centred at (10, 0, 0) + center (0, 1, 0), turned 90° about y so its
// local x runs along world -z; a sphere of radius 1 at (0, 0, 0) scaled by 2; a capsule along
// local z of radius 0.5, height 3, at (-10, 0, 0).
class ClosestPoints : public PhysicsTest, public ::testing::WithParamInterface<ClosestCase> {
protected:
    void SetUp() override {
        Entity& b = Make("box", Vec3(10, 0, 0));
        b.transform().SetRotation(math::AngleAxis(90, math::kUp));
        auto& box = b.Add<BoxCollider>();
        box.size = Vec3(2, 4, 6);
        box.center = Vec3(0, 1, 0);
        Entity& s = Make("sphere", Vec3(0, 0, 0));
        s.transform().SetLocalScale(Vec3(2, 1, 1));  // radius follows the largest axis
        s.Add<SphereCollider>().radius = 1;
        Entity& c = Make("capsule", Vec3(-10, 0, 0));
        auto& cap = c.Add<CapsuleCollider>();
        cap.radius = 0.5f;
        cap.height = 3;
        // The axis index 2 selects local z; the default of 1 is y.
        cap.direction = 2;
    }
    // Both the lookup and the component are dereferenced unchecked, so name must be that of an
    // object from SetUp.
    Collider& Named(const std::string& name) { return *world.Find(name)->Get<Collider>(); }
};

TEST_P(ClosestPoints, AreOnTheSurfaceOrThePointItselfInside) {
    const ClosestCase c = GetParam();
    const std::string name = c.name;
    // The first word of the case name picks the collider, so "box corner" queries "box". A new
    // case must begin with one of the three object names, followed by a space.
    const Vec3 got = Named(name.substr(0, name.find(' '))).ClosestPoint(c.query);
    EXPECT_NEAR(glm::length(got - c.expected), 0.0f, 1e-4f)
        << got.x << " " << got.y << " " << got.z;
}

// Outside points land on the surface: the box corner query (20, -5, 4) is clamped on each axis to
// (13, -1, 1). The capsule's core reaches 3/2 − 0.5 = 1 from the middle, and its cap adds the
// radius, which gives 1.5.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ClosestPoints,
    ::testing::Values(
        // The box spans world x 7..13 (local z ±3), y -1..3, z -1..1 (local x ±1).
        ClosestCase{"box inside", Vec3(11, 2, 0.5f), Vec3(11, 2, 0.5f)},
        ClosestCase{"box above", Vec3(10, 9, 0), Vec3(10, 3, 0)},
        ClosestCase{"box corner", Vec3(20, -5, 4), Vec3(13, -1, 1)},
        ClosestCase{"sphere outside", Vec3(0, 5, 0), Vec3(0, 2, 0)},
        ClosestCase{"sphere inside", Vec3(0.5f, 0.5f, 0), Vec3(0.5f, 0.5f, 0)},
        // The capsule's core runs along world z from -1 to 1.
        ClosestCase{"capsule side", Vec3(-10, 3, 0.5f), Vec3(-10, 0.5f, 0.5f)},
        ClosestCase{"capsule cap", Vec3(-10, 0, 9), Vec3(-10, 0, 1.5f)},
        ClosestCase{"capsule inside", Vec3(-10, 0.2f, -1.2f), Vec3(-10, 0.2f, -1.2f)}));

TEST_F(PhysicsTest, BoundsFollowRotationScaleAndCentre) {
    Entity& b = Make("box", Vec3(10, 0, 0));
    b.transform().SetRotation(math::AngleAxis(90, math::kUp));
    b.transform().SetLocalScale(Vec3(1, 2, 1));
    auto& box = b.Add<BoxCollider>();
    box.size = Vec3(2, 4, 6);
    box.center = Vec3(0, 1, 0);
    const Bounds bb = box.bounds();
    // Scale applies to the offset as well, so the local centre y of 1 becomes 2.
    EXPECT_NEAR(glm::length(bb.center - Vec3(10, 2, 0)), 0.0f, 1e-4f);
    // The half size (1, 2, 3) becomes (1, 4, 3) by scale, and the quarter turn swaps x and z to
    // give (3, 4, 1).
    EXPECT_NEAR(glm::length(bb.extents - Vec3(3, 4, 1)), 0.0f, 1e-4f);
    auto& cap = Make("capsule", Vec3(0, 0, 0)).Add<CapsuleCollider>();
    cap.radius = 0.5f;
    cap.height = 3;
    // The height includes both caps, so the half height is 1.5 and not 1.5 plus the radius.
    EXPECT_NEAR(glm::length(cap.bounds().extents - Vec3(0.5f, 1.5f, 0.5f)), 0.0f, 1e-5f);
}

TEST_F(PhysicsTest, ScaledCollidersAreHitWhereTheyAppear) {
    Entity& s = Make("ball", Vec3(0, 0, 10));
    s.Add<SphereCollider>().radius = 0.5f;
    Steps(1);
    RaycastHit hit;
    ASSERT_TRUE(physics->Raycast(Vec3(0.0f), math::kForward, hit));
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
    s.transform().SetLocalScale(Vec3(4.0f));
    // The step lets the new scale reach the shape that rays are tested against. The radius grows
    // to 0.5 · 4 = 2, so the hit moves from 9.5 to 8.
    Steps(1);
    ASSERT_TRUE(physics->Raycast(Vec3(0.0f), math::kForward, hit));
    EXPECT_NEAR(hit.distance, 8.0f, 1e-3f);
}

TEST_F(PhysicsTest, InvalidColliderFieldsAreRefusedAndRestored) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    auto& sphere = Make("ball", Vec3(0, 0, 10)).Add<SphereCollider>();
    auto& box = Make("crate", Vec3(5, 0, 10)).Add<BoxCollider>();
    auto& cap = Make("pill", Vec3(-5, 0, 10)).Add<CapsuleCollider>();
    // The default values go through one step before the bad ones are written; they are what the
    // fields must return to.
    Steps(1);
    LogCapture log;
    sphere.radius = -2;
    box.size = Vec3(1, kNaN, 1);
    cap.direction = 7;
    sphere.material.bounciness = 3;
    Steps(1);
    // Exactly one error per bad field, even though radius and bounciness belong to the same
    // sphere.
    EXPECT_EQ(log.Count("refused", LogLevel::Error), 4);
    EXPECT_EQ(sphere.radius, 0.5f);
    EXPECT_EQ(box.size, Vec3(1, 1, 1));
    EXPECT_EQ(cap.direction, 1);
    EXPECT_EQ(sphere.material.bounciness, 0.0f);
    // The refused sphere still collides with its old radius.
    RaycastHit hit;
    ASSERT_TRUE(physics->Raycast(Vec3(0.0f), math::kForward, hit));
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
}

// ---------------------------------------------------------------- materials

struct CombineCase {
    float a;
    PhysicMaterialCombine ma;
    float b;
    PhysicMaterialCombine mb;
    float expected;
};

TEST(PhysicMaterialTest, CombineUsesTheStrongerOfTheTwoModes) {
    using M = PhysicMaterialCombine;
    // Each row mixes values 0.2 and 0.6. Maximum wins over Minimum and Multiply, and both of those
    // win over Average: Average with Multiply gives 0.2 · 0.6 = 0.12, not 0.4.
    const CombineCase cases[] = {
        {0.2f, M::Average, 0.6f, M::Average, 0.4f},   {0.2f, M::Minimum, 0.6f, M::Average, 0.2f},
        {0.2f, M::Average, 0.6f, M::Multiply, 0.12f}, {0.2f, M::Maximum, 0.6f, M::Minimum, 0.6f},
        {0.2f, M::Multiply, 0.6f, M::Maximum, 0.6f},
    };
    for (const CombineCase& c : cases)
        EXPECT_NEAR(CombineMaterialValues(c.a, c.ma, c.b, c.mb), c.expected, 1e-6f);
}

struct SlideCase {
    float boxFriction;
    float groundFriction;
    PhysicMaterialCombine mode;
    float combined;
};

class Sliding : public PhysicsTest, public ::testing::WithParamInterface<SlideCase> {};

// A box sliding at v on a floor with friction μ stops after v² / (2 μ g).
TEST_P(Sliding, StopsAfterTheDistanceTheCombinedFrictionGives) {
    const SlideCase c = GetParam();
    Entity& ground = Ground();
    // Only the friction of the ground is set. Its combine mode stays at the default, so the box's
    // mode has to decide the result.
    ground.Get<Collider>()->material.friction = c.groundFriction;
    Entity& box = BodyBox("box", Vec3(0, 0.5f, 0), Vec3(1, 1, 1));
    auto& col = *box.Get<Collider>();
    col.material.friction = c.boxFriction;
    col.material.frictionCombine = c.mode;
    auto& rb = *box.Get<Rigidbody>();
    // Friction acts at the bottom face and would tip the box, which would spoil the sliding
    // distance.
    rb.SetFreezeRotation(true);
    // The box settles first, so that it has full contact with the floor when it gets its speed.
    Steps(25);
    constexpr float v = 4;
    rb.SetVelocity(Vec3(v, 0, 0));
    Steps(200);
    // With a combined friction of 0.4 the box slides about 2 m, with 0.8 about half as far. The
    // 200 steps last 4 s, and even the slowest stop takes only about 1 s.
    const float expected = v * v / (2 * c.combined * kG);
    EXPECT_NEAR(box.transform().position().x, expected, 0.08f * expected + 0.05f);
}

INSTANTIATE_TEST_SUITE_P(
    Combines, Sliding,
    ::testing::Values(SlideCase{0.4f, 0.8f, PhysicMaterialCombine::Average, 0.6f},
                      SlideCase{0.4f, 0.8f, PhysicMaterialCombine::Minimum, 0.4f},
                      SlideCase{0.4f, 0.8f, PhysicMaterialCombine::Maximum, 0.8f},
                      SlideCase{0.5f, 0.8f, PhysicMaterialCombine::Multiply, 0.4f}));

TEST_F(PhysicsTest, BouncinessReturnsTheImpactSpeed) {
    Entity& ground = Ground();
    // Both sides get 1, so averaging, multiplying or taking either extreme all give 1 and the
    // combine mode does not matter.
    ground.Get<Collider>()->material.bounciness = 1;
    Entity& ball = BodySphere("ball", Vec3(0, 3, 0));
    ball.Get<Collider>()->material.bounciness = 1;
    auto& rb = *ball.Get<Rigidbody>();
    float fastestDown = 0, fastestUpAfter = 0;
    bool bounced = false;
    for (int i = 0; i < 60; ++i) {
        Steps(1);
        const float vy = rb.velocity().y;
        // The fall speed is recorded until the velocity first turns upwards. The flag can change
        // within this step, so the check below already counts the same sample as rebound speed.
        if (!bounced) {
            fastestDown = std::max(fastestDown, -vy);
            bounced = vy > 0;
        }
        if (bounced) fastestUpAfter = std::max(fastestUpAfter, vy);
    }
    // Without a bounce the comparison below would set a rebound of 0 against the fall speed and
    // hide the real cause.
    ASSERT_TRUE(bounced);
    EXPECT_NEAR(fastestUpAfter, fastestDown, 0.1f * fastestDown);
}

// ---------------------------------------------------------------- registration

TEST(PhysicsTypesTest, RegisterDeclaresTheEditorFields) {
    RegisterPhysicsTypes();
    RegisterPhysicsTypes();  // a second call changes nothing
    // The lists name fields that must exist; a type may declare more without failing here.
    const std::pair<const char*, std::vector<const char*>> types[] = {
        {"Rigidbody",
         {"mass", "drag", "angularDrag", "useGravity", "isKinematic", "constraints",
          "collisionDetectionMode"}},
        {"BoxCollider", {"isTrigger", "material", "center", "size"}},
        {"SphereCollider", {"isTrigger", "material", "center", "radius"}},
        {"CapsuleCollider", {"isTrigger", "material", "center", "radius", "height", "direction"}},
        {"MeshCollider", {"isTrigger", "material", "vertices", "triangles"}},
        {"HeightfieldCollider", {"isTrigger", "samplesX", "samplesZ", "spacing", "heights"}},
        {"HingeJoint", {"connectedBody", "anchor", "axis", "useLimits", "limitMin", "limitMax"}},
        {"ConeTwistJoint",
         {"connectedBody", "anchor", "axis", "swingAxis", "swing1Limit", "swing2Limit",
          "twistLimit"}},
        {"FixedJoint", {"connectedBody", "anchor", "enableCollision"}},
    };
    for (const auto& [name, fields] : types) {
        const ComponentType* type = TypeRegistry::Find(name);
        // Stops the test at a missing type, because the next lines dereference the pointer. The
        // field lookup below is guarded in the same way.
        ASSERT_NE(type, nullptr) << name;
        EXPECT_NE(type->create, nullptr) << name;
        for (const char* f : fields) {
            const FieldInfo* info = type->FindField(f);
            ASSERT_NE(info, nullptr) << name << "." << f;
            EXPECT_NE(info->codec, nullptr) << name << "." << f << " cannot be read from files";
        }
    }
}

}  // namespace
}  // namespace ridge::test
