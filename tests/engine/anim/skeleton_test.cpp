// The humanoid rig: its bones and slots, and posing every frame before OnLateUpdate so bone
// adjustments made there never pile up.
#include "anim_test_support.h"

#include "engine/anim/clip_player.h"
#include "engine/core/log.h"

namespace ridge::anim_test {
namespace {

/// Turns the spine after animation, as the heroes' aiming does, and notes what it found.
class SpineTwister : public Behaviour {
public:
    // Yaw of spine2 at the start of each late update, in degrees, taken before this class adds its
    // own turn.
    std::vector<float> seen;
    void OnLateUpdate() override {
        Transform* spine = Get<Skeleton>()->Bone(HumanBone::Spine2);
        seen.push_back(YawOf(spine->localRotation()));
        // The turn comes after the reading. If the bone were not posed afresh each frame, the next
        // reading would be 10 degrees higher.
        spine->Rotate({0, 10, 0});
    }
};

using SkeletonTest = AnimWorld;

TEST_F(SkeletonTest, RigHasEveryBoneAndSlotUnderTheCharacter) {
    Entity& e = Character();
    Skeleton* sk = e.Get<Skeleton>();
    ASSERT_NE(sk, nullptr);
    for (int b = 0; b < kHumanBoneCount; ++b) {
        const auto bone = static_cast<HumanBone>(b);
        Transform* t = sk->Bone(bone);
        ASSERT_NE(t, nullptr) << HumanBoneName(bone);
        EXPECT_EQ(t->entity().name, HumanBoneName(bone));
        const int parent = HumanBoneParent(b);
        // A negative parent index marks a bone that hangs directly under the character's own
        // object.
        EXPECT_EQ(t->parent(),
                  parent < 0 ? &e.transform() : sk->Bone(static_cast<HumanBone>(parent)));
    }
    // The slots are not in the HumanBone list, so they are looked up by their path from the
    // character, which also pins down the nesting.
    Transform* tip =
        e.transform().Find("root/hips/spine/spine2/upperArmR/forearmR/handR/handSlotR/swordTip");
    ASSERT_NE(tip, nullptr);
    EXPECT_NE(e.transform().Find("root/hips/spine/spine2/upperArmL/forearmL/handL/handSlotL"),
              nullptr);
    EXPECT_NE(e.transform().Find("root/hips/spine/spine2/backSlot"), nullptr);
    // A standing figure: head above the hips, feet at the ground, left on -x.
    const Vec3 head = sk->Bone(HumanBone::Head)->position();
    const Vec3 footL = sk->Bone(HumanBone::FootL)->position();
    EXPECT_GT(head.y, 1.5f);
    EXPECT_LT(footL.y, 0.1f);
    EXPECT_LT(footL.x, 0);
    EXPECT_GT(sk->Bone(HumanBone::HandR)->position().x, 0);
}

TEST_F(SkeletonTest, BonesArePosedBeforeLateUpdateAndAdjustmentsNeverAccumulate) {
    Entity& e = Character();
    auto& player = e.Add<ClipPlayer>();
    auto& twister = e.Add<SpineTwister>();
    player.Play("loop");  // holds spine2 at yaw 30
    world.Frames(4, 0.25);
    ASSERT_EQ(twister.seen.size(), 4u);
    for (float yaw : twister.seen)
        EXPECT_NEAR(yaw, 30, 1e-3);  // never 40, 50, 60
    // Once the frame is over the bone still carries the late turn: 30 from the clip plus 10 makes
    // 40. It is not 70, as it would be had all four turns added up.
    EXPECT_NEAR(YawOf(e.Get<Skeleton>()->Bone(HumanBone::Spine2)->localRotation()), 40, 1e-3);
}

TEST_F(SkeletonTest, NothingPlayingPosesTheBindPose) {
    Entity& e = Character();
    e.Add<ClipPlayer>();
    Transform* hips = e.Get<Skeleton>()->Bone(HumanBone::Hips);
    // Both rotation and position are disturbed, so the test fails if an idle player leaves either
    // of them alone.
    hips->SetLocalRotation(math::FromEuler({0, 45, 0}));
    hips->SetLocalPosition({0, 2, 0});
    world.Frame(0.25);
    EXPECT_NEAR(math::Angle(hips->localRotation(), math::kIdentity), 0, 1e-3);
    EXPECT_NEAR(hips->localPosition().y, HumanBoneBindPosition(static_cast<int>(HumanBone::Hips)).y,
                1e-6);
}

TEST_F(SkeletonTest, MissingBonesAreReportedAndTheRestIsPosed) {
    Entity& e = Character("Stump");
    // Only the shin is destroyed, but the foot hangs below it and goes too, which is why both
    // names are expected in the log.
    world.Destroy(e.Get<Skeleton>()->Bone(HumanBone::ShinL)->entity());
    world.Frame(0);
    LogCapture log;
    EXPECT_FALSE(e.Get<Skeleton>()->Bind());
    EXPECT_TRUE(log.Contains("'shinL'"));
    EXPECT_TRUE(log.Contains("'footL'"));
    auto& player = e.Add<ClipPlayer>();
    // Bind returned false, yet the bones it did find must still be driven: the hips reach the
    // clip's final 90.
    player.Play("clamp");
    world.Frames(5, 0.25);
    EXPECT_NEAR(HipsYaw(e), 90, 1e-3);
}

TEST_F(SkeletonTest, PoseBlenderFillsMissingWeightWithTheBindPose) {
    Pose turned;
    turned.SetBind();
    turned.rotation[1] = math::FromEuler({0, 90, 0});
    turned.offset[1] = {0, 1, 0};
    PoseBlender b;
    // Half the weight is missing, so the bind pose supplies it: yaw 90 * 0.5 = 45 and offset 1 *
    // 0.5 = 0.5.
    b.Add(turned, 0.5f);
    Pose out;
    b.Finish(out);
    EXPECT_NEAR(YawOf(out.rotation[1]), 45, 1e-3);
    EXPECT_NEAR(out.offset[1].y, 0.5f, 1e-6);
    b.Add(turned, 1.5f);  // weights above 1 are normalised
    b.Finish(out);
    // With a total weight above 1 the bind pose has no share and the sum is divided back down. The
    // result is the turned pose itself, not yaw 135 and offset 1.5.
    EXPECT_NEAR(YawOf(out.rotation[1]), 90, 1e-3);
    EXPECT_NEAR(out.offset[1].y, 1.0f, 1e-6);
}

}  // namespace
}  // namespace ridge::anim_test
