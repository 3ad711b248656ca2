// The collision matrix and ignored pairs: taking effect at once on bodies already in contact.
#include "physics_fixture.h"

namespace ridge::test {
namespace {

/// A box resting on a slab: the box on `boxLayer`, the slab on `groundLayer`.
class Resting : public PhysicsTest {
protected:
    // The slab's top face lies at `at.y` and the box of side 1 starts centred 0.5 above it, so the
    // two touch from the start. Only the box is returned; tests reach the slab by its name.
    Entity& Setup(int groundLayer, int boxLayer, Vec3 at = Vec3(0.0f)) {
        Entity& slab = StaticBox("slab", at + Vec3(0, -0.5f, 0), Vec3(4, 1, 4));
        slab.SetLayer(groundLayer);
        Entity& box = BodyBox("box", at + Vec3(0, 0.5f, 0), Vec3(1, 1, 1));
        box.SetLayer(boxLayer);
        return box;
    }
};

TEST_F(Resting, IgnoreLayerCollisionDropsContactsAlreadyThere) {
    Entity& box = Setup(8, 9);
    auto& log = box.Add<EventLog>();
    Steps(150);  // long enough to fall asleep on the slab
    ASSERT_TRUE(box.Get<Rigidbody>()->IsSleeping());
    ASSERT_EQ(log.Count("CollisionEnter:slab"), 1);
    // The box is asleep here, so the change also has to get it moving again; a box left asleep
    // would stay at y = 0.5.
    physics->IgnoreLayerCollision(8, 9);
    // Asked with the layers swapped, because the matrix has to be symmetric.
    EXPECT_TRUE(physics->GetIgnoreLayerCollision(9, 8));
    Steps(1);
    EXPECT_EQ(log.events.back(), "CollisionExit:slab");
    // With the step above this makes 31 steps, 0.62 s of free fall or about 1.9 m, which takes the
    // centre from 0.5 to roughly -1.4.
    Steps(30);
    EXPECT_LT(box.transform().position().y, -1.0f);  // fell through
    // Switching back: a box dropped now lands.
    physics->IgnoreLayerCollision(8, 9, false);
    Entity& second = BodyBox("second", Vec3(0, 2, 0), Vec3(1, 1, 1));
    second.SetLayer(9);
    Steps(80);
    EXPECT_NEAR(second.transform().position().y, 0.5f, 0.03f);
}

struct MatrixCase {
    int ignoreA, ignoreB;  // the pair switched off
    int groundLayer, boxLayer;
    bool falls;
};

class LayerMatrix : public Resting, public ::testing::WithParamInterface<MatrixCase> {};

TEST_P(LayerMatrix, OnlyTheIgnoredPairPassesThrough) {
    const MatrixCase c = GetParam();
    // Set before the bodies exist, so the pair is filtered from the first step instead of being
    // dropped from a live contact.
    physics->IgnoreLayerCollision(c.ignoreA, c.ignoreB);
    Entity& box = Setup(c.groundLayer, c.boxLayer);
    Steps(40);
    if (c.falls)
        EXPECT_LT(box.transform().position().y, -1.0f);
    else
        EXPECT_NEAR(box.transform().position().y, 0.5f, 0.03f);
}

// The rows cover the pair in both orders, one partner on another layer, two objects sharing a
// layer of the pair, a layer ignoring itself, and the end layers 0 and 31.
INSTANTIATE_TEST_SUITE_P(
    Pairs, LayerMatrix,
    ::testing::Values(MatrixCase{8, 9, 8, 9, true}, MatrixCase{8, 9, 9, 8, true},
                      MatrixCase{8, 9, 8, 10, false}, MatrixCase{8, 9, 9, 9, false},
                      MatrixCase{8, 8, 8, 8, true}, MatrixCase{8, 8, 8, 0, false},
                      MatrixCase{0, 31, 31, 0, true}));

TEST_F(Resting, ChangingAnObjectsLayerTakesEffectAtTheNextStep) {
    physics->IgnoreLayerCollision(8, 9);
    Entity& box = Setup(8, 0);
    Steps(30);
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.03f);
    box.SetLayer(9);
    Steps(30);
    EXPECT_LT(box.transform().position().y, -1.0f);
}

TEST_F(Resting, IgnoreCollisionSeparatesJustThatPair) {
    Entity& box = Setup(0, 0);
    // Spans x 1..2, still over the slab (-2..2) and 0.5 clear of the first box, so it rests by its
    // own contact.
    Entity& other = BodyBox("other", Vec3(1.5f, 0.5f, 0), Vec3(1, 1, 1));
    Steps(100);
    physics->IgnoreCollision(*box.Get<Collider>(), *world.Find("slab")->Get<Collider>());
    EXPECT_TRUE(
        physics->GetIgnoreCollision(*world.Find("slab")->Get<Collider>(), *box.Get<Collider>()));
    Steps(30);
    EXPECT_LT(box.transform().position().y, -1.0f);
    EXPECT_NEAR(other.transform().position().y, 0.5f, 0.03f);
    // Queries still see both: the matrix and ignored pairs are about collisions only.
    RaycastHit hit;
    // The reach ends at y = -0.2: far enough for the slab's top at distance 5, but short of the
    // box, which is still sinking inside the slab.
    ASSERT_TRUE(physics->Raycast(Vec3(0, 5, 0), -math::kUp, hit, 5.2f));
    EXPECT_EQ(hit.transform->entity().name, "slab");
}

TEST_F(Resting, IgnoreCollisionWorksForOneColliderOfABodyWithSeveral) {
    StaticBox("slab", Vec3(0, -0.5f, 0), Vec3(10, 1, 10));
    Entity& body = Make("raft", Vec3(0, 0.5f, 0));
    body.Add<Rigidbody>();
    // The body's own object has no collider; its two children at x = -2 and 2 form the shape, so
    // one end can lose its support while the other keeps it.
    Entity& leftObject = Make("left", Vec3(-2, 0, 0), &body.transform());
    auto& left = leftObject.Add<BoxCollider>();
    auto& leftLog = leftObject.Add<EventLog>();
    Entity& rightObject = Make("right", Vec3(2, 0, 0), &body.transform());
    rightObject.Add<BoxCollider>();
    Steps(30);
    ASSERT_NEAR(leftObject.transform().position().y, 0.5f, 0.03f);
    physics->IgnoreCollision(left, *world.Find("slab")->Get<Collider>());
    Steps(60);
    // The left end sinks through the slab while the right one still rests on it.
    EXPECT_LT(leftObject.transform().position().y, 0.0f);
    EXPECT_GT(rightObject.transform().position().y, 0.0f);
    EXPECT_EQ(leftLog.Count("CollisionExit:slab"), 1);
}

TEST_F(PhysicsTest, BadLayersAreRefused) {
    LogCapture log;
    physics->IgnoreLayerCollision(-1, 3);
    physics->IgnoreLayerCollision(3, 32);
    EXPECT_EQ(log.Count("outside 0..31", LogLevel::Error), 2);
    // Layer 3 was the valid half of both refused calls, and its own entry must be unchanged.
    EXPECT_FALSE(physics->GetIgnoreLayerCollision(3, 3));
}

}  // namespace
}  // namespace ridge::test
