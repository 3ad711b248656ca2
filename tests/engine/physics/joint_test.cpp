// Joints: a rag-doll chain that comes to rest without exploding, hinge limits, fixed joints.
#include "physics_fixture.h"

#include <cmath>

namespace ridge::test {
namespace {

constexpr int kBones = 6;
constexpr float kBoneLength = 0.5f;
constexpr float kBoneRadius = 0.1f;

class RagdollChain : public PhysicsTest, public ::testing::WithParamInterface<bool> {
protected:
    /// Bones along +x at height 1.5, each tied to the one before at their shared end: a box
    /// "pelvis" first (a chain of round bones alone would roll on forever), then capsules.
    void Build(bool kinematic) {
        Ground();
        for (int i = 0; i < kBones; ++i) {
            Entity& bone = Make("bone" + std::to_string(i),
                                Vec3(kBoneLength * static_cast<float>(i), 1.5f, 0));
            if (i == 0) {
                bone.Add<BoxCollider>().size =
                    Vec3(kBoneLength - 0.02f, 2 * kBoneRadius, 3 * kBoneRadius);
            } else {
                auto& cap = bone.Add<CapsuleCollider>();
                cap.radius = kBoneRadius;
                cap.height = kBoneLength - 0.02f;
                cap.direction = 0;
            }
            auto& rb = bone.Add<Rigidbody>();
            rb.isKinematic = kinematic;
            rb.mass = 1.0f;
            if (i > 0) {
                auto& joint = bone.Add<ConeTwistJoint>();
                joint.connectedBody = bones.back()->Get<Rigidbody>();
                joint.anchor = Vec3(-kBoneLength / 2, 0, 0);
                joint.axis = Vec3(1, 0, 0);
                joint.swing1Limit = 45;
                joint.swing2Limit = 45;
                joint.twistLimit = 20;
            }
            bones.push_back(&bone);
        }
    }
    /// Largest distance between the two ends a joint ties together.
    float WorstGap() const {
        float worst = 0;
        for (int i = 1; i < kBones; ++i) {
            const Vec3 a = bones[i]->transform().TransformPoint(Vec3(-kBoneLength / 2, 0, 0));
            const Vec3 b = bones[i - 1]->transform().TransformPoint(Vec3(kBoneLength / 2, 0, 0));
            worst = std::max(worst, glm::length(a - b));
        }
        return worst;
    }
    /// Largest bend between neighbouring bones, degrees.
    float WorstBend() const {
        float worst = 0;
        for (int i = 1; i < kBones; ++i)
            worst = std::max(worst, math::Angle(bones[i]->transform().right(),
                                                bones[i - 1]->transform().right()));
        return worst;
    }
    std::vector<Entity*> bones;
};

TEST_P(RagdollChain, FallsAndComesToRestInOnePiece) {
    const bool startKinematic = GetParam();
    Build(startKinematic);
    if (startKinematic) {
        // Following "animation" first: the bones stay where their transforms are.
        Steps(20);
        EXPECT_NEAR(bones[3]->transform().position().y, 1.5f, 1e-5f);
        for (Entity* b : bones)
            b->Get<Rigidbody>()->isKinematic = false;
    }
    float fastest = 0, worstGap = 0;
    for (int step = 0; step < 500; ++step) {
        Steps(1);
        for (Entity* b : bones) {
            const Vec3 p = b->transform().position();
            ASSERT_TRUE(math::IsFinite(p));
            fastest = std::max(fastest, glm::length(b->Get<Rigidbody>()->velocity()));
        }
        worstGap = std::max(worstGap, WorstGap());
    }
    // Falling 1.5 m gives about 5.4 m/s; a chain that blows apart goes far faster.
    EXPECT_LT(fastest, 8.0f);
    EXPECT_LT(worstGap, 0.05f);
    EXPECT_LT(WorstGap(), 0.01f);
    EXPECT_LT(WorstBend(), 50.0f);  // the 45° swing cone, with some give
    for (Entity* b : bones) {
        const auto& rb = *b->Get<Rigidbody>();
        EXPECT_TRUE(rb.IsSleeping() || glm::length(rb.velocity()) < 0.05f) << b->name;
        EXPECT_NEAR(b->transform().position().y, kBoneRadius, 0.03f) << b->name;
    }
}

INSTANTIATE_TEST_SUITE_P(Start, RagdollChain, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             return p.param ? std::string("FromKinematic") : std::string("Dynamic");
                         });

struct HingeCase {
    bool useLimits;
    float minAngle;  // the door must at least reach this far
    float maxAngle;  // and never beyond
};

class Doors : public PhysicsTest, public ::testing::WithParamInterface<HingeCase> {};

// A door 1 m wide hinged to the world at its left edge about +y, pushed at its free edge.
TEST_P(Doors, SwingWithinTheirLimits) {
    const HingeCase c = GetParam();
    Entity& door = BodyBox("door", Vec3(0.5f, 1, 0), Vec3(1, 2, 0.1f), 5.0f);
    auto& rb = *door.Get<Rigidbody>();
    rb.useGravity = false;
    auto& hinge = door.Add<HingeJoint>();
    hinge.anchor = Vec3(-0.5f, 0, 0);
    hinge.axis = Vec3(0, 1, 0);
    hinge.useLimits = c.useLimits;
    hinge.limitMin = -30;
    hinge.limitMax = 30;
    Steps(1);
    EXPECT_TRUE(hinge.IsActive());
    rb.AddForceAtPosition(Vec3(0, 0, 5), door.transform().TransformPoint(Vec3(0.5f, 0, 0)),
                          ForceMode::Impulse);
    float widest = 0, hingeDrift = 0;
    for (int i = 0; i < 100; ++i) {
        Steps(1);
        widest = std::max(widest, math::Angle(door.transform().right(), math::kRight));
        hingeDrift = std::max(
            hingeDrift, glm::length(door.transform().TransformPoint(hinge.anchor) - Vec3(0, 1, 0)));
    }
    EXPECT_GE(widest, c.minAngle);
    EXPECT_LE(widest, c.maxAngle);
    EXPECT_LT(hingeDrift, 0.02f);
    // Turning about y only.
    EXPECT_NEAR(door.transform().up().y, 1.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Limits, Doors,
                         ::testing::Values(HingeCase{true, 25.0f, 33.0f},
                                           HingeCase{false, 60.0f, 180.0f}));

TEST_F(PhysicsTest, FixedJointsHoldBodiesTogether) {
    Ground();
    Entity& a = BodyBox("a", Vec3(0, 3, 0), Vec3(1, 1, 1));
    Entity& b = BodyBox("b", Vec3(1.2f, 3, 0), Vec3(1, 1, 1));
    b.Add<FixedJoint>().connectedBody = a.Get<Rigidbody>();
    a.Get<Rigidbody>()->AddForce(Vec3(0, 0, 2), ForceMode::VelocityChange);
    float drift = 0;
    for (int i = 0; i < 200; ++i) {
        Steps(1);
        drift = std::max(
            drift,
            std::abs(glm::length(b.transform().position() - a.transform().position()) - 1.2f));
    }
    EXPECT_LT(drift, 0.02f);
    EXPECT_NEAR(a.transform().position().y, 0.5f, 0.03f);
    EXPECT_NEAR(b.transform().position().y, 0.5f, 0.03f);
}

TEST_F(PhysicsTest, JointsWithoutUsableBodiesDoNothing) {
    LogCapture log;
    Entity& lone = Make("lone", Vec3(0, 5, 0));
    auto& joint = lone.Add<HingeJoint>();
    Steps(2);
    EXPECT_FALSE(joint.IsActive());
    EXPECT_EQ(log.Count("needs a Rigidbody", LogLevel::Error), 1);
    // A joint whose connected body is destroyed lets go.
    Entity& a = BodySphere("a", Vec3(0, 5, 0));
    Entity& b = BodySphere("b", Vec3(1, 5, 0));
    auto& fixed = b.Add<FixedJoint>();
    fixed.connectedBody = a.Get<Rigidbody>();
    Steps(1);
    EXPECT_TRUE(fixed.IsActive());
    world.Destroy(a);
    Steps(2);
    EXPECT_FALSE(fixed.IsActive());
}

}  // namespace
}  // namespace ridge::test
