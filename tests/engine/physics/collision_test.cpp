// Collision events: enter with the relative speed before the solver, normals towards the
// receiver, stays while resting, exit on separation.
#include "physics_fixture.h"

#include <cmath>

namespace ridge::test {
namespace {

class DropHeights : public PhysicsTest, public ::testing::WithParamInterface<float> {};

// Dropped from rest with its lowest point h above the ground, a ball arrives at √(2·g·h). The
// steps are 0.02 s, so the contact can be found up to one step (g·dt ≈ 0.2 m/s) early or late.
TEST_P(DropHeights, EnterReportsTheImpactSpeedBeforeTheSolver) {
    const float h = GetParam();
    Entity& ground = Ground();
    auto& groundLog = ground.Add<EventLog>();
    Entity& ball = BodySphere("ball", Vec3(2, h + 0.5f, -1), 0.5f, 3.0f);
    auto& ballLog = ball.Add<EventLog>();
    Steps(static_cast<int>(std::sqrt(2 * h / kG) / kDt) + 15);

    ASSERT_EQ(ballLog.contacts.size(), 1u);
    ASSERT_EQ(groundLog.contacts.size(), 1u);
    const Contact& onBall = ballLog.contacts[0];
    const Contact& onGround = groundLog.contacts[0];
    const float expected = std::sqrt(2 * kG * h);
    EXPECT_NEAR(glm::length(onBall.relativeVelocity), expected, 0.25f);
    // The other side's velocity minus the receiver's: the ground sees the ball coming down,
    // the ball sees the ground coming up.
    EXPECT_GT(onBall.relativeVelocity.y, 0.0f);
    EXPECT_LT(onGround.relativeVelocity.y, 0.0f);
    EXPECT_NEAR(glm::length(onBall.relativeVelocity + onGround.relativeVelocity), 0.0f, 1e-5f);
    // Who is on the other side.
    EXPECT_EQ(onBall.collider.Get(), ground.Get<Collider>());
    EXPECT_EQ(onBall.rigidbody.Get(), nullptr);
    EXPECT_EQ(onGround.rigidbody.Get(), ball.Get<Rigidbody>());
    EXPECT_EQ(onGround.entity(), &ball);
    EXPECT_EQ(onGround.thisCollider.Get(), ground.Get<Collider>());
    // Points under the ball, normals towards the receiver.
    ASSERT_FALSE(onBall.contacts.empty());
    for (const ContactPoint& p : onBall.contacts) {
        EXPECT_NEAR(glm::length(p.point - Vec3(2, 0, -1)), 0.0f, 0.05f);
        EXPECT_GT(p.normal.y, 0.99f);
        EXPECT_EQ(p.otherCollider.Get(), ground.Get<Collider>());
    }
    for (const ContactPoint& p : onGround.contacts)
        EXPECT_LT(p.normal.y, -0.99f);
    // The solver stopped the ball: its impulse is about m·v upwards.
    EXPECT_NEAR(onBall.impulse.y, 3.0f * expected, 0.35f * 3.0f + 0.1f * 3.0f * expected);
    // Resting afterwards: stays, no second enter.
    EXPECT_GT(ballLog.Count("CollisionStay:ground"), 5);
    EXPECT_EQ(ballLog.Count("CollisionExit:ground"), 0);
}

INSTANTIATE_TEST_SUITE_P(Heights, DropHeights, ::testing::Values(0.5f, 1.0f, 2.0f, 5.0f, 10.0f));

TEST_F(PhysicsTest, LiftingABodyOffRaisesExitAndRestingContactsCarryItsWeight) {
    Ground();
    Entity& box = BodyBox("box", Vec3(0, 0.5f, 0), Vec3(1, 1, 1), 2.0f);
    auto& log = box.Add<EventLog>();
    Steps(30);
    ASSERT_FALSE(log.stays.empty());
    // At rest the contact holds the weight: m·g·dt of impulse per step.
    EXPECT_NEAR(log.stays.back().impulse.y, 2.0f * kG * kDt, 0.1f * 2.0f * kG * kDt);
    box.transform().SetPosition(Vec3(0, 5, 0));
    Steps(1);
    EXPECT_EQ(log.events.back(), "CollisionExit:ground");
    ASSERT_EQ(log.exits.size(), 1u);
    EXPECT_TRUE(log.exits[0].contacts.empty());
}

TEST_F(PhysicsTest, CollisionsOfAChildColliderReachTheBodyObjectWithTheChildAsCollider) {
    Entity& ground = Ground();
    auto& groundLog = ground.Add<EventLog>();
    Entity& body = Make("body", Vec3(0, 2, 0));
    body.Add<Rigidbody>();
    auto& bodyLog = body.Add<EventLog>();
    Entity& foot = Make("foot", Vec3(0, -0.5f, 0), &body.transform());
    foot.Add<SphereCollider>().radius = 0.25f;
    auto& footLog = foot.Add<EventLog>();
    Steps(60);
    EXPECT_EQ(bodyLog.events.front(), "CollisionEnter:ground");
    EXPECT_EQ(footLog.events.front(), "CollisionEnter:ground");
    ASSERT_FALSE(groundLog.contacts.empty());
    EXPECT_EQ(groundLog.events.front(), "CollisionEnter:foot");
    EXPECT_EQ(groundLog.contacts[0].transform.Get(), &body.transform());
    EXPECT_EQ(groundLog.contacts[0].entity(), &body);
}

TEST_F(PhysicsTest, CollidersOfOneBodyAreToldApartInItsContacts) {
    Ground();
    // A dumbbell: two spheres on one body, each hitting its own crate.
    Entity& body = Make("dumbbell", Vec3(0, 3, 0));
    body.Add<Rigidbody>();
    Make("left", Vec3(-2, 0, 0), &body.transform()).Add<SphereCollider>().radius = 0.5f;
    Make("right", Vec3(2, 0, 0), &body.transform()).Add<SphereCollider>().radius = 0.5f;
    auto& leftCrate = StaticBox("left crate", Vec3(-2, 0.5f, 0), Vec3(1, 1, 1)).Add<EventLog>();
    auto& rightCrate = StaticBox("right crate", Vec3(2, 0.5f, 0), Vec3(1, 1, 1)).Add<EventLog>();
    Steps(80);
    EXPECT_EQ(leftCrate.events.front(), "CollisionEnter:left");
    EXPECT_EQ(rightCrate.events.front(), "CollisionEnter:right");
    EXPECT_EQ(leftCrate.Count("CollisionEnter:right"), 0);
    EXPECT_NEAR(body.transform().position().y, 1.5f, 0.03f);
}

}  // namespace
}  // namespace ridge::test
