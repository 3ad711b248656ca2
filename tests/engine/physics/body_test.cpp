// Rigid bodies: gravity and drag, force modes, teleports, kinematic motion, frozen axes,
// ownership of colliders and refusal of bad values.
#include "physics_fixture.h"

#include <cmath>
#include <functional>
#include <limits>

namespace ridge::test {
namespace {

// Runs a physics world step by step and compares poses and velocities with values worked out by
// hand. The usual path is to build bodies with the fixture's helpers, write to a Rigidbody or a
// transform, call Steps and read the result back, because a push such as AddForce is checked
// through the velocity after the next step. Parameterised suites take inputs and expected results
// from small case structs, while other tests loop over tables of lambdas. One step lasts 0.02 s.
// The last fixture starts its tests with a kinematic platform already asleep.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// ---------------------------------------------------------------- gravity with drag

struct DragCase {
    // Drag is a rate per second, so drag·dt is the share of speed lost in one step: 0.5 gives 0.01
    // and a factor f of 0.99.
    float drag;
    int steps;
};

// The fixture and the parameter interface are inherited separately, so the suite shares the
// helpers of PhysicsTest and adds only GetParam.
class FallWithDrag : public PhysicsTest, public ::testing::WithParamInterface<DragCase> {};

// Each step v ← (v − g·dt)·f with f = max(0, 1 − drag·dt), then y ← y + v·dt. Closed forms:
//   v_n = −g·dt·f·(1 − fⁿ)/(1 − f)            (−n·g·dt when f = 1)
//   y_n − y_0 = −g·dt²·f/(1 − f)·(n − f·(1 − fⁿ)/(1 − f))
TEST_P(FallWithDrag, SpeedAndHeightFollowTheDragFormula) {
    const DragCase c = GetParam();
    // The start height of 1000 m leaves the ball in free fall for the longest case, 300 steps or 6
    // s.
    Entity& ball = BodySphere("ball", Vec3(0, 1000, 0));
    auto& rb = *ball.Get<Rigidbody>();
    rb.drag = c.drag;
    Steps(c.steps);

    const double g = kG, dt = kDt, n = c.steps;
    const double f = std::max(0.0, 1.0 - c.drag * dt);
    double v, dy;
    // Without drag the closed form would divide by 1 − f = 0. Velocity is updated before position,
    // so step k moves the ball by k·g·dt² and the sum is n(n + 1)/2: 50 steps give 1275·g·dt² =
    // 0.51·g, not the 0.5·g of continuous motion.
    if (f == 1.0) {
        v = -n * g * dt;
        dy = -g * dt * dt * n * (n + 1) / 2;
    } else {
        const double fn = std::pow(f, n);
        v = -g * dt * f * (1 - fn) / (1 - f);
        dy = -g * dt * dt * f / (1 - f) * (n - f * (1 - fn) / (1 - f));
    }
    // The tolerance grows with the expected value, since rounding in float adds up over long
    // falls, but never drops below that for a magnitude of 1. This keeps the clamped case, where
    // both expected values are 0, from demanding an exact match.
    EXPECT_NEAR(rb.velocity().y, v, 1e-3 * std::max(1.0, std::abs(v)));
    EXPECT_NEAR(ball.transform().position().y, 1000 + dy, 2e-3 * std::max(1.0, std::abs(dy)));
    EXPECT_FLOAT_EQ(rb.velocity().x, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Drags, FallWithDrag,
                         ::testing::Values(DragCase{0.0f, 50}, DragCase{0.5f, 100},
                                           DragCase{2.0f, 200}, DragCase{5.0f, 300},
                                           // drag·dt > 1: the factor clamps to 0, no motion
                                           DragCase{60.0f, 10}));

TEST_F(PhysicsTest, TerminalSpeedIsGravityOverDragTimesTheStepFactor) {
    Entity& ball = BodySphere("ball", Vec3(0, 1000, 0));
    auto& rb = *ball.Get<Rigidbody>();
    rb.drag = 4.0f;
    // With drag 4 the factor per step is 0.92, so after 400 steps the remainder 0.92^400 is far
    // below the tolerance and the speed has settled at 0.23·g.
    Steps(400);
    // Fixed point of v = (v − g·dt)(1 − d·dt): |v| = g(1 − d·dt)/d.
    EXPECT_NEAR(-rb.velocity().y, kG * (1 - 4.0f * kDt) / 4.0f, 1e-3);
}

// ---------------------------------------------------------------- force modes

struct ModeCase {
    ForceMode mode;
    float mass;
    // The unit depends on the mode: a force, an acceleration, an impulse or a velocity.
    // AngularForceModes reuses the struct, so there it is the angular counterpart, and `expected`
    // is an angular velocity.
    Vec3 value;
    Vec3 expected;  // change of velocity after one step
};

class LinearForceModes : public PhysicsTest, public ::testing::WithParamInterface<ModeCase> {};

// Force and Impulse are divided by the mass, Acceleration and VelocityChange are not; Force and
// Acceleration are also multiplied by dt. So a force of 10 on 2 kg gives 10 / 2 · 0.02 = 0.1 m/s,
// while an impulse of 4 on 10 kg gives 0.4 m/s at once.
TEST_P(LinearForceModes, ChangeVelocityByModeAndMass) {
    const ModeCase c = GetParam();
    auto& rb = *BodySphere("ball", Vec3(0, 10, 0), 0.5f, c.mass).Get<Rigidbody>();
    rb.useGravity = false;
    rb.AddForce(c.value, c.mode);
    Steps(1);
    EXPECT_NEAR(glm::length(rb.velocity() - c.expected), 0.0f, 1e-5f);
    // Applied once, then cleared.
    Steps(1);
    EXPECT_NEAR(glm::length(rb.velocity() - c.expected), 0.0f, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, LinearForceModes,
    ::testing::Values(ModeCase{ForceMode::Force, 2.0f, {10, 0, 0}, {10 / 2.0f * kDt, 0, 0}},
                      ModeCase{ForceMode::Force, 0.5f, {10, 0, 0}, {10 / 0.5f * kDt, 0, 0}},
                      ModeCase{ForceMode::Acceleration, 2.0f, {0, 0, 5}, {0, 0, 5 * kDt}},
                      ModeCase{ForceMode::Acceleration, 10.0f, {0, 0, 5}, {0, 0, 5 * kDt}},
                      ModeCase{ForceMode::Impulse, 2.0f, {4, 0, 0}, {2, 0, 0}},
                      ModeCase{ForceMode::Impulse, 10.0f, {4, 0, 0}, {0.4f, 0, 0}},
                      ModeCase{ForceMode::VelocityChange, 2.0f, {0, 3, 0}, {0, 3, 0}},
                      ModeCase{ForceMode::VelocityChange, 10.0f, {0, 3, 0}, {0, 3, 0}}));

class AngularForceModes : public PhysicsTest, public ::testing::WithParamInterface<ModeCase> {};

// A solid sphere of mass m and radius r has inertia 0.4·m·r² about every axis.
TEST_P(AngularForceModes, ChangeAngularVelocityByModeAndInertia) {
    const ModeCase c = GetParam();
    auto& rb = *BodySphere("ball", Vec3(0, 10, 0), 0.5f, c.mass).Get<Rigidbody>();
    rb.useGravity = false;
    rb.angularDrag = 0;
    Steps(1);
    // For radius 0.5 the inertia is 0.4·m·0.25, that is 0.2 at 2 kg and 0.8 at 8 kg. These are the
    // divisors in the table below, so changing the radius here means changing the expected values
    // there too.
    EXPECT_NEAR(rb.inertiaTensor().x, 0.4f * c.mass * 0.25f, 1e-5f);
    rb.AddTorque(c.value, c.mode);
    Steps(1);
    EXPECT_NEAR(glm::length(rb.angularVelocity() - c.expected), 0.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, AngularForceModes,
    ::testing::Values(ModeCase{ForceMode::Force, 2.0f, {0, 1, 0}, {0, 1 / 0.2f * kDt, 0}},
                      ModeCase{ForceMode::Acceleration, 2.0f, {0, 0, 3}, {0, 0, 3 * kDt}},
                      ModeCase{ForceMode::Impulse, 2.0f, {0, 1, 0}, {0, 1 / 0.2f, 0}},
                      ModeCase{ForceMode::Impulse, 8.0f, {0, 1, 0}, {0, 1 / 0.8f, 0}},
                      ModeCase{ForceMode::VelocityChange, 8.0f, {2, 0, 0}, {2, 0, 0}}));

// Two impulses of 1 on 2 kg give 1 m/s along x, and the local push adds 2 m/s along the same world
// axis. The off-centre impulse adds 1 / 2 = 0.5 m/s along z and a spin of (1, 0, 0) × (0, 0, 1) =
// (0, −1, 0), divided by the inertia 0.2: −5 rad/s about y.
TEST_F(PhysicsTest, ForcesAccumulateWithinAStepInWorldOrLocalAxes) {
    Entity& e = BodySphere("ball", Vec3(0, 10, 0), 0.5f, 2.0f);
    e.transform().SetRotation(math::AngleAxis(90, math::kUp));  // local +z is world +x
    auto& rb = *e.Get<Rigidbody>();
    rb.useGravity = false;
    rb.angularDrag = 0;
    rb.AddForce(Vec3(1, 0, 0), ForceMode::Impulse);
    rb.AddForce(Vec3(1, 0, 0), ForceMode::Impulse);
    rb.AddRelativeForce(Vec3(0, 0, 2), ForceMode::VelocityChange);
    // Off-centre impulse: the centre moves by J/m and the body turns by (r × J)/I.
    rb.AddForceAtPosition(Vec3(0, 0, 1), e.transform().position() + Vec3(1, 0, 0),
                          ForceMode::Impulse);
    Steps(1);
    EXPECT_NEAR(glm::length(rb.velocity() - Vec3(1 + 2, 0, 0.5f)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::length(rb.angularVelocity() - Vec3(0, -1 / 0.2f, 0)), 0.0f, 1e-3f);
}

// ---------------------------------------------------------------- explosions

struct ExplosionCase {
    // Measured to the surface, not to the ball's centre, because the falloff uses the nearest
    // point. The test therefore adds the ball's radius when it places the body.
    float distance;  // from the explosion centre to the ball's surface
    float upwards;
};

class ExplosionFalloff : public PhysicsTest, public ::testing::WithParamInterface<ExplosionCase> {};

TEST_P(ExplosionFalloff, PushFallsOffLinearlyWithDistanceToTheNearestSurface) {
    const ExplosionCase c = GetParam();
    constexpr float kForce = 10, kRadius = 8, kBall = 0.25f;
    const Vec3 centre(0, 5, 0);
    auto& rb = *BodySphere("ball", centre + Vec3(c.distance + kBall, 0, 0), kBall).Get<Rigidbody>();
    rb.useGravity = false;
    Steps(1);
    rb.AddExplosionForce(kForce, centre, kRadius, c.upwards, ForceMode::VelocityChange);
    Steps(1);
    // With force 10 and radius 8, a surface 2 m away gets 7.5, one 4 m away gets 5, and from 8 m
    // on the push is 0. The upwards modifier does not enter here: it changes the direction of the
    // push but not its strength.
    const float expected = c.distance >= kRadius ? 0.0f : kForce * (1 - c.distance / kRadius);
    EXPECT_NEAR(glm::length(rb.velocity()), expected, 1e-3f);
    // Beyond the radius the velocity is zero and has no direction; normalising it would yield NaN.
    if (expected > 0) {
        // Away from the centre lowered by the upwards modifier.
        const Vec3 from = centre - Vec3(0, c.upwards, 0);
        // The ball travels along the line from this point, so reading its centre of mass after the
        // step still gives the direction it was pushed in.
        const Vec3 dir = glm::normalize(rb.worldCenterOfMass() - from);
        EXPECT_GT(glm::dot(glm::normalize(rb.velocity()), dir), 0.999f);
    }
}

INSTANTIATE_TEST_SUITE_P(Distances, ExplosionFalloff,
                         ::testing::Values(ExplosionCase{0.0f, 0}, ExplosionCase{2.0f, 0},
                                           ExplosionCase{4.0f, 0}, ExplosionCase{6.0f, 0},
                                           ExplosionCase{4.0f, 3}, ExplosionCase{8.0f, 0},
                                           ExplosionCase{12.0f, 0}));

// A radius of 0 switches the falloff off instead of dividing by it: the ball is 50 m away and
// still gets the full 3 m/s.
TEST_F(PhysicsTest, ExplosionWithoutRadiusPushesWithTheFullForce) {
    auto& rb = *BodySphere("ball", Vec3(50, 5, 0), 0.25f).Get<Rigidbody>();
    rb.useGravity = false;
    rb.AddExplosionForce(3, Vec3(0, 5, 0), 0, 0, ForceMode::VelocityChange);
    Steps(1);
    EXPECT_NEAR(rb.velocity().x, 3, 1e-4f);
}

// ---------------------------------------------------------------- transforms

TEST_F(PhysicsTest, WritingTheTransformTeleportsAndKeepsVelocity) {
    Entity& e = BodySphere("ball", Vec3(0, 10, 0));
    auto& rb = *e.Get<Rigidbody>();
    rb.useGravity = false;
    rb.angularDrag = 0;
    rb.SetVelocity(Vec3(3, 0, 0));
    rb.SetAngularVelocity(Vec3(0, 2, 0));
    Steps(1);
    EXPECT_NEAR(e.transform().position().x, 3 * kDt, 1e-5f);
    // The write falls between two steps, so the next step must first take over the new pose and
    // then move on from it with the old velocity, ending at 50 + 3 · 0.02 = 50.06.
    e.transform().SetPosition(Vec3(50, 10, 0));
    e.transform().SetRotation(math::AngleAxis(45, math::kRight));
    Steps(1);
    EXPECT_NEAR(glm::length(e.transform().position() - Vec3(50 + 3 * kDt, 10, 0)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::length(rb.velocity() - Vec3(3, 0, 0)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(rb.angularVelocity() - Vec3(0, 2, 0)), 0.0f, 1e-5f);
    // Turned 2 rad/s · dt about y on top of the written rotation.
    const Quat expected =
        math::AngleAxis(2 * kDt * math::kRad2Deg, math::kUp) * math::AngleAxis(45, math::kRight);
    // The spin about world y is multiplied on the left because it follows the written tilt. One
    // step adds 0.04 rad, about 2.3 degrees, far more than the tolerance of 0.05 degrees, so a
    // missing turn would show.
    EXPECT_LT(math::Angle(e.transform().rotation(), expected), 0.05f);
    // Rigidbody::SetPosition teleports at once.
    rb.SetPosition(Vec3(-7, 1, 2));
    // No step runs between the call and these checks, so SetPosition has to update both the body
    // and the entity's transform itself.
    EXPECT_NEAR(glm::length(rb.position() - Vec3(-7, 1, 2)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(e.transform().position() - Vec3(-7, 1, 2)), 0.0f, 1e-5f);
}

TEST_F(PhysicsTest, KinematicBodiesFollowTransformsAndMoveWithTheVelocityOfTheirMoves) {
    Entity& mover = BodyBox("mover", Vec3(0, 0.5f, 0), Vec3(1, 1, 1), 1.0f, true);
    auto& rb = *mover.Get<Rigidbody>();
    Steps(1);
    rb.MovePosition(Vec3(0.1f, 0.5f, 0));
    Steps(1);
    EXPECT_NEAR(glm::length(mover.transform().position() - Vec3(0.1f, 0.5f, 0)), 0.0f, 1e-5f);
    // MovePosition covers the distance during the next step and the velocity follows from it: 0.1
    // m in 0.02 s is 5 m/s. A transform write, checked below, moves the body just as far from its
    // old pose but must report no velocity.
    EXPECT_NEAR(rb.velocity().x, 0.1f / kDt, 1e-2f);
    // No gravity on kinematic bodies; a transform write is a teleport without velocity.
    mover.transform().SetPosition(Vec3(5, 0.5f, 0));
    Steps(3);
    EXPECT_NEAR(glm::length(mover.transform().position() - Vec3(5, 0.5f, 0)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(rb.velocity()), 0.0f, 1e-4f);
}

TEST_F(PhysicsTest, KinematicMovesPushDynamicBodies) {
    Ground();
    Entity& pusher = BodyBox("pusher", Vec3(0, 0.5f, 0), Vec3(1, 1, 1), 1.0f, true);
    // The faces start 0.2 m apart: the pusher reaches to x = 0.5 and the ball begins at 0.7. The
    // pusher travels 30 · 0.04 = 1.2 m, so it closes the gap and has to shove the ball for the
    // rest of the way.
    Entity& ball = BodySphere("ball", Vec3(1.2f, 0.5f, 0), 0.5f);
    Steps(20);
    auto& rb = *pusher.Get<Rigidbody>();
    for (int i = 0; i < 30; ++i) {
        // The target is built from the transform, so each move starts from where the previous step
        // left the pusher.
        rb.MovePosition(pusher.transform().position() + Vec3(0.04f, 0, 0));  // 2 m/s
        Steps(1);
    }
    // The ball was carried ahead of the pusher's face.
    EXPECT_GT(ball.transform().position().x, pusher.transform().position().x + 0.9f);
    EXPECT_GT(ball.Get<Rigidbody>()->velocity().x, 0.5f);
}

// ---------------------------------------------------------------- frozen axes

TEST_F(PhysicsTest, FrozenAxesStayPut) {
    auto& spin = *BodySphere("spin", Vec3(0, 10, 0)).Get<Rigidbody>();
    // Rotation is frozen through the setter here, while the other body gets its flags by
    // assignment, which replaces the whole set and leaves only x free to move.
    spin.SetFreezeRotation(true);
    auto& slide = *BodySphere("slide", Vec3(5, 10, 0)).Get<Rigidbody>();
    slide.constraints =
        RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezePositionZ;
    Steps(1);
    spin.AddTorque(Vec3(1, 2, 3), ForceMode::Impulse);
    // The z part of 5 m/s must be dropped by the frozen axis, and gravity must not act along y.
    // Only x advances: 2 m/s for 10 steps is 0.4 m.
    slide.SetVelocity(Vec3(2, 0, 5));
    Steps(10);
    EXPECT_EQ(spin.angularVelocity(), Vec3(0.0f));
    EXPECT_TRUE(spin.freezeRotation());
    EXPECT_NEAR(slide.transform().position().y, 10.0f, 1e-5f);
    EXPECT_NEAR(slide.transform().position().z, 0.0f, 1e-5f);
    EXPECT_NEAR(slide.transform().position().x, 5 + 2 * 10 * kDt, 1e-4f);
}

// ---------------------------------------------------------------- colliders and bodies

TEST_F(PhysicsTest, BallRestsOnAStaticColliderThenSleepsAndWakesOnAForce) {
    Ground();
    Entity& ball = BodySphere("ball", Vec3(0, 2, 0));
    auto& rb = *ball.Get<Rigidbody>();
    Steps(100);
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.02f);
    Steps(150);
    EXPECT_TRUE(rb.IsSleeping());
    // At 5 m/s one step lifts the ball by almost 0.1 m, from about 0.5 to above 0.59, so 0.55
    // separates a real launch from the resting tolerance.
    rb.AddForce(Vec3(0, 5, 0), ForceMode::VelocityChange);
    Steps(1);
    EXPECT_FALSE(rb.IsSleeping());
    EXPECT_GT(ball.transform().position().y, 0.55f);
}

// A sleeping body is passed by each step until something concerns it; each of these must still
// reach it in the next steps. The ball sits on a holder object and carries a small box on a
// child object; a second ball sleeps far off.
TEST(SleepingBody, NoticesWhatConcernsIt) {
    struct Case {
        const char* what;
        // Runs once the ball sleeps; `check` follows five steps later. `probe` is the second ball,
        // which takes part only in the case that drops it.
        std::function<void(Entity& ball, Entity& probe)> disturb;
        std::function<void(Entity& ball, PhysicsSystem& physics)> check;
    };
    const std::vector<Case> cases = {
        {"a write to its transform teleports it",
         [](Entity& ball, Entity&) { ball.transform().SetPosition(Vec3(3, 0.5f, 0)); },
         [](Entity& ball, PhysicsSystem&) {
             EXPECT_NEAR(ball.Get<Rigidbody>()->position().x, 3.0f, 1e-3f);
         }},
        {"a move of its parent teleports it",
         [](Entity& ball, Entity&) { ball.transform().parent()->SetPosition(Vec3(0, 0, 4)); },
         [](Entity& ball, PhysicsSystem&) {
             // The ball's local position stays the same while the holder moves, so the change is
             // visible only in its world pose.
             EXPECT_NEAR(ball.Get<Rigidbody>()->position().z, 4.0f, 1e-3f);
         }},
        {"a velocity moves it",
         [](Entity& ball, Entity&) { ball.Get<Rigidbody>()->SetVelocity(Vec3(5, 0, 0)); },
         [](Entity& ball, PhysicsSystem&) { EXPECT_GT(ball.transform().position().x, 0.2f); }},
        {"a ball dropped on it wakes it and its pose is written",
         [](Entity&, Entity& probe) {
             // The probe comes down 0.4 m to the right of the ball's centre, so the contact pushes
             // the ball towards −x. At 8 m/s it falls 0.16 m per step and touches in the second
             // one, well within the five steps that are run.
             probe.Get<Rigidbody>()->SetPosition(Vec3(0.4f, 1.7f, 0));
             probe.Get<Rigidbody>()->SetVelocity(Vec3(0, -8, 0));
         },
         [](Entity& ball, PhysicsSystem&) { EXPECT_LT(ball.transform().position().x, -0.01f); }},
        {"a collider moved on its child object reshapes it",
         [](Entity& ball, Entity&) {
             ball.transform().GetChild(0).SetLocalPosition(Vec3(0, 0, 2));
         },
         [](Entity& ball, PhysicsSystem& physics) {
             RaycastHit hit;
             // ASSERT_TRUE leaves only this lambda, which is enough to keep a missed ray from
             // reading `hit`. The moved box reaches up to y = 0.6 at z = 2, so the ray meets it
             // before the ground.
             ASSERT_TRUE(physics.Raycast(Vec3(0, 5, 2), Vec3(0, -1, 0), hit, 10));
             EXPECT_EQ(hit.collider.Get(), ball.transform().GetChild(0).entity().Get<Collider>());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world for each case keeps one disturbance from affecting the next.
        World world;
        RegisterPhysicsTypes();
        PhysicsSystem& physics = InstallPhysics(world);
        Entity& ground = world.CreateEntity("ground");
        ground.transform().SetPosition(Vec3(0, -0.5f, 0));
        ground.Add<BoxCollider>().size = Vec3(100, 1, 100);
        Entity& holder = world.CreateEntity("holder");
        Entity& ball = world.CreateEntity("ball", &holder.transform());
        ball.transform().SetLocalPosition(Vec3(0, 0.5f, 0));
        ball.Add<SphereCollider>().radius = 0.5f;
        ball.Add<Rigidbody>();
        Entity& bump = world.CreateEntity("bump", &ball.transform());
        // The box lies wholly inside the sphere of radius 0.5, so it does not change how the ball
        // rests until a case moves it out.
        bump.Add<BoxCollider>().size = Vec3(0.2f, 0.2f, 0.2f);
        Entity& probe = world.CreateEntity("probe");
        probe.transform().SetPosition(Vec3(20, 0.5f, 0));
        probe.Add<SphereCollider>().radius = 0.5f;
        probe.Add<Rigidbody>();
        for (int i = 0; i < 200; ++i)
            world.Frame(test::kDt);
        // If the ball were still awake, the case would pass without testing a sleeping body.
        ASSERT_TRUE(ball.Get<Rigidbody>()->IsSleeping());
        c.disturb(ball, probe);
        for (int i = 0; i < 5; ++i)
            world.Frame(test::kDt);
        c.check(ball, physics);
    }
}

TEST_F(PhysicsTest, ABodyOwnsTheCollidersOfItsChildren) {
    Ground();
    // The parent has a body but no collider of its own; its only shape is the child's sphere, 1 m
    // to the side.
    Entity& parent = Make("parent", Vec3(0, 3, 0));
    auto& rb = parent.Add<Rigidbody>();
    Entity& child = Make("shell", Vec3(1, 0, 0), &parent.transform());
    auto& sphere = child.Add<SphereCollider>();
    sphere.radius = 0.5f;
    Steps(1);
    EXPECT_EQ(sphere.attachedRigidbody(), &rb);
    // The centre of mass sits in the only solid, so the body falls without tipping.
    EXPECT_NEAR(glm::length(rb.centerOfMass() - Vec3(1, 0, 0)), 0.0f, 1e-5f);
    Steps(120);
    EXPECT_NEAR(child.transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(parent.transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(child.transform().position().x, 1.0f, 0.02f);
}

TEST_F(PhysicsTest, AddingOrRemovingABodyTurnsCollidersDynamicOrStatic) {
    Ground();
    Entity& crate = StaticBox("crate", Vec3(0, 3, 0), Vec3(1, 1, 1));
    Steps(10);
    EXPECT_FLOAT_EQ(crate.transform().position().y, 3.0f);
    EXPECT_EQ(crate.Get<BoxCollider>()->attachedRigidbody(), nullptr);
    // The collider already exists as a static one, so adding the body must turn it dynamic without
    // the collider being added again.
    auto& rb = crate.Add<Rigidbody>();
    Steps(100);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.02f);
    // Without its body the crate is static again: a ball dropped on it rests on top.
    world.Destroy(rb);
    Steps(1);
    Entity& ball = BodySphere("ball", Vec3(0, 3, 0));
    Steps(100);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.02f);
    // Only the body component was destroyed. The collider still holds the ball up: the crate's top
    // is at 1.0 and the ball's centre rests 0.5 above it.
    EXPECT_NEAR(ball.transform().position().y, 1.5f, 0.03f);
}

TEST_F(PhysicsTest, SpawnedCopiesSimulateOnTheirOwnWithJointsRemapped) {
    Ground();
    Entity& prefab = Make("pair", Vec3(0, 5, 0));
    Entity& a = Make("a", Vec3(0.0f), &prefab.transform());
    a.Add<SphereCollider>().radius = 0.25f;
    a.Add<Rigidbody>();
    Entity& b = Make("b", Vec3(1, 0, 0), &prefab.transform());
    b.Add<SphereCollider>().radius = 0.25f;
    b.Add<Rigidbody>();
    // This reference points inside the template. In a copy it must lead to the copy's own "a";
    // otherwise the copied joint would tie its body to the inactive original.
    b.Add<FixedJoint>().connectedBody = a.Get<Rigidbody>();
    prefab.SetActive(false);  // a template: nothing of it simulates
    Steps(2);
    Entity& copy = world.Spawn(prefab, Vec3(10, 3, 0), math::kIdentity);
    copy.SetActive(true);
    Steps(120);
    Entity& ca = copy.transform().Find("a")->entity();
    Entity& cb = copy.transform().Find("b")->entity();
    const auto& joint = *cb.Get<FixedJoint>();
    EXPECT_EQ(joint.connectedBody.Get(), ca.Get<Rigidbody>());
    EXPECT_TRUE(joint.IsActive());
    // The copy fell and landed in one piece; the template did not move.
    EXPECT_NEAR(ca.transform().position().y, 0.25f, 0.03f);
    EXPECT_NEAR(glm::length(cb.transform().position() - ca.transform().position()), 1.0f, 0.02f);
    EXPECT_FLOAT_EQ(a.transform().position().y, 5.0f);
}

struct CcdCase {
    CollisionDetectionMode mode;
    // Whether the bullet is expected to be held in front of the wall.
    bool stops;
};

class FastBodies : public PhysicsTest, public ::testing::WithParamInterface<CcdCase> {};

// Without continuous detection the bullet is at x = 3 after one step and at 6 after two, so it
// never overlaps the wall, which spans 4.975 to 5.025. Continuous detection has to find the
// contact along the way.
TEST_P(FastBodies, ContinuousDetectionStopsAtThinWalls) {
    StaticBox("wall", Vec3(5, 0, 0), Vec3(0.05f, 4, 4));
    auto& rb = *BodySphere("bullet", Vec3(0, 0, 0), 0.05f).Get<Rigidbody>();
    rb.useGravity = false;
    rb.collisionDetectionMode = GetParam().mode;
    rb.SetVelocity(Vec3(150, 0, 0));  // 3 m per step, 60 × its size
    Steps(4);
    if (GetParam().stops)
        EXPECT_LT(rb.transform().position().x, 5.0f);
    else
        EXPECT_GT(rb.transform().position().x, 5.0f);
}

INSTANTIATE_TEST_SUITE_P(Modes, FastBodies,
                         ::testing::Values(CcdCase{CollisionDetectionMode::Discrete, false},
                                           CcdCase{CollisionDetectionMode::Continuous, true}));

// ---------------------------------------------------------------- refused values

struct RefusalCase {
    const char* name;
    std::function<void(Rigidbody&)> act;
    // Returns true if the body still has the state given to it before `act`. The reference values
    // are those set in the loop: mass 2, no drag and a velocity of (1, 0, 0).
    std::function<bool(Rigidbody&)> unchanged;
};

TEST_F(PhysicsTest, NonFiniteAndInvalidValuesAreRefusedWithAnError) {
    const std::vector<RefusalCase> cases = {
        {"SetVelocity", [](Rigidbody& rb) { rb.SetVelocity(Vec3(kNaN, 0, 0)); },
         [](Rigidbody& rb) { return rb.velocity() == Vec3(1, 0, 0); }},
        {"SetAngularVelocity", [](Rigidbody& rb) { rb.SetAngularVelocity(Vec3(0, kInf, 0)); },
         [](Rigidbody& rb) { return rb.angularVelocity() == Vec3(0.0f); }},
        {"AddForce", [](Rigidbody& rb) { rb.AddForce(Vec3(kInf, 0, 0), ForceMode::Impulse); },
         [](Rigidbody& rb) { return rb.velocity() == Vec3(1, 0, 0); }},
        {"SetPosition", [](Rigidbody& rb) { rb.SetPosition(Vec3(0, kNaN, 0)); },
         [](Rigidbody& rb) { return math::IsFinite(rb.transform().position()); }},
        {"MovePosition", [](Rigidbody& rb) { rb.MovePosition(Vec3(kNaN)); },
         [](Rigidbody& rb) { return math::IsFinite(rb.transform().position()); }},
        {"mass", [](Rigidbody& rb) { rb.mass = kNaN; },
         [](Rigidbody& rb) { return rb.mass == 2.0f; }},
        {"mass", [](Rigidbody& rb) { rb.mass = -1; },
         [](Rigidbody& rb) { return rb.mass == 2.0f; }},
        {"drag", [](Rigidbody& rb) { rb.drag = -0.5f; },
         [](Rigidbody& rb) { return rb.drag == 0.0f && rb.velocity().x == 1.0f; }},
        {"AddExplosionForce",
         [](Rigidbody& rb) { rb.AddExplosionForce(kNaN, Vec3(0.0f), 5, 0, ForceMode::Impulse); },
         [](Rigidbody& rb) { return rb.velocity() == Vec3(1, 0, 0); }},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        Entity& e = BodySphere(std::string("ball ") + c.name, Vec3(0, 10, 0), 0.5f, 2.0f);
        auto& rb = *e.Get<Rigidbody>();
        // Gravity and angular drag are off so that the velocities stay exactly as set and can be
        // compared with ==.
        rb.useGravity = false;
        rb.angularDrag = 0;
        rb.SetVelocity(Vec3(1, 0, 0));
        Steps(1);
        LogCapture log;
        c.act(rb);
        // The comparison comes after another step, so a refused value must not reach the
        // simulation later either.
        Steps(1);
        EXPECT_GE(log.Count("refused", LogLevel::Error), 1);
        EXPECT_TRUE(c.unchanged(rb));
        // All the balls are created at the same place; one left behind would overlap the next and
        // disturb its velocity.
        world.Destroy(e);
    }
}

}  // namespace
}  // namespace ridge::test

namespace ridge::test {
namespace {

// A kinematic platform with a trigger child, inside a trigger zone, is put to sleep.
class SleepingKinematic : public PhysicsTest {
protected:
    // The zone spans y from −1 to 3 and so encloses both the platform, whose top is at 1.1, and
    // the sensor at 1.5. Two steps run before Sleep so that the bodies and their overlaps with the
    // zone exist by the time the platform stops being simulated actively.
    SleepingKinematic()
        : zone(StaticBox("zone", Vec3(0, 1, 0), Vec3(8, 4, 8), true)),
          platform(BodyBox("platform", Vec3(0, 1, 0), Vec3(2, 0.2f, 2), 1, true)) {
        zone.Add<EventLog>();
        Entity& sensor = Make("sensor", Vec3(0, 0.5f, 0), &platform.transform());
        auto& s = sensor.Add<SphereCollider>();
        s.radius = 0.2f;
        s.isTrigger = true;
        Steps(2);
        body().Sleep();
    }
    Rigidbody& body() { return *platform.Get<Rigidbody>(); }

    Entity& zone;
    Entity& platform;
};

TEST_F(SleepingKinematic, StaysSolidAndSeenWhileAsleep) {
    ASSERT_TRUE(body().IsSleeping());
    Entity& ball = BodySphere("ball", Vec3(0, 2, 0), 0.25f);
    // The steps in the constructor may already have logged stays, so the later check looks for
    // growth over this count, not just for a count above zero.
    const int staysBefore = zone.Get<EventLog>()->Count("TriggerStay:platform");
    Steps(60);
    EXPECT_TRUE(body().IsSleeping());
    // The resting ball overlaps the sensor, which must not hold it up because it is a trigger.
    EXPECT_NEAR(ball.transform().position().y, 1.1f + 0.25f, 0.03f);  // resting on it
    EXPECT_GT(zone.Get<EventLog>()->Count("TriggerStay:platform"), staysBefore);
    EXPECT_GT(zone.Get<EventLog>()->Count("TriggerStay:sensor"), 0);
    EXPECT_EQ(zone.Get<EventLog>()->Count("TriggerExit:platform"), 0);
    RaycastHit hit;
    // The ray is offset to 0.8 to miss the ball in the middle while staying within the platform's
    // half width of 1. It passes through the trigger zone first, yet the platform is the expected
    // hit.
    ASSERT_TRUE(physics->Raycast(Vec3(0.8f, 5, 0.8f), Vec3(0, -1, 0), hit, 10));
    EXPECT_EQ(hit.collider.Get(), platform.Get<Collider>());
}

TEST_F(SleepingKinematic, WakesOnAMoveATransformWriteOrWakeUpAndFollowsAgain) {
    struct Case {
        const char* what;
        std::function<void(Rigidbody&)> wake;
        // Where the body must be one step after `wake`. WakeUp on its own moves nothing, so its
        // entry is the start position.
        Vec3 expected;
    };
    const std::vector<Case> cases = {
        {"MovePosition", [](Rigidbody& rb) { rb.MovePosition(Vec3(1, 1, 0)); }, Vec3(1, 1, 0)},
        {"a transform write", [](Rigidbody& rb) { rb.transform().SetPosition(Vec3(0, 1, 2)); },
         Vec3(0, 1, 2)},
        {"WakeUp", [](Rigidbody& rb) { rb.WakeUp(); }, Vec3(0, 1, 0)},
    };
    // Turned dynamic while asleep (a character becoming a rag doll), it falls at once.
    {
        body().Sleep();
        Steps(2);
        ASSERT_TRUE(body().IsSleeping());
        body().isKinematic = false;
        // Five steps of free fall add up to 15·g·dt² = 0.006·g, roughly 6 cm, which clears the
        // limit of 0.99.
        Steps(5);
        EXPECT_LT(body().position().y, 0.99f);
        body().isKinematic = true;
        Steps(1);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case leaves the platform elsewhere, so it is put back first. The write
        // itself wakes the body, hence the step that takes it in before Sleep is called.
        body().transform().SetPosition(Vec3(0, 1, 0));
        Steps(1);
        body().Sleep();
        Steps(2);
        ASSERT_TRUE(body().IsSleeping());
        c.wake(body());
        Steps(1);
        EXPECT_FALSE(body().IsSleeping());
        EXPECT_NEAR(glm::distance(body().position(), c.expected), 0.0f, 1e-4f);
        // Awake, it follows its transform and carries its trigger along.
        body().transform().SetPosition(c.expected + Vec3(0, 0, 1));
        Steps(1);
        EXPECT_NEAR(glm::distance(body().position(), c.expected + Vec3(0, 0, 1)), 0.0f, 1e-4f);
        bool sensorThere = false;
        // The sensor sits 0.5 above the platform and must have moved 1 m along z with it. Triggers
        // have to be included in the query, and the result may also hold the enclosing zone, so
        // the loop searches for the sensor by name.
        for (const Ref<Collider>& found :
             physics->OverlapSphere(c.expected + Vec3(0, 0.5f, 1), 0.05f, LayerMask::Everything(),
                                    QueryTriggers::Collide))
            sensorThere = sensorThere || found->entity().name == "sensor";
        EXPECT_TRUE(sensorThere);
    }
}

}  // namespace
}  // namespace ridge::test
