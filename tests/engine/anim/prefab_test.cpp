// The humanoid rig prefab matches the rig made in code and animates like it.
#include "anim_test_support.h"

#include "engine/anim/anim_controller.h"
#include "engine/anim/clip_player.h"
#include "engine/core/paths.h"
#include "engine/scene/scene_loader.h"

#include <functional>

namespace ridge::anim_test {
namespace {

// Builds the HumanoidRig prefab from the test content directory and checks it against the rig that
// Character() makes in code, both in structure and in motion. The fixture points the content path
// at the test data before each test and clears it afterwards, so Instantiate relies on SetUp
// having run. Walk goes through the two trees in step for the comparison. The last test stands
// apart from the fixture: it builds two rigs from scene text in a world of its own and lets their
// components animate them.
class RigPrefab : public AnimWorld {
protected:
    void SetUp() override {
        AnimWorld::SetUp();
        paths::SetContentDirectory(RIDGE_TEST_CONTENT_DIR);
    }
    void TearDown() override { paths::SetContentDirectory({}); }

    Entity& Instantiate() {
        Problem error;
        auto doc = LoadSceneDocument(SceneDocument::Kind::Prefab, "HumanoidRig", error);
        EXPECT_NE(doc, nullptr) << error.message;
        BuildResult built = BuildDocument(world, prefabs, *doc);
        // Problems from the build are recorded as test failures one by one, and the root is still
        // handed back. The ASSERT macros can't be used here, since they return without a value and
        // this function returns a reference.
        for (const auto& p : built.problems.items())
            ADD_FAILURE() << p.ToString();
        EXPECT_EQ(built.roots.size(), 1u);
        return *built.roots.front();
    }
    PrefabLibrary prefabs;
};

/// Calls `fn` for each pair of objects at the same place in two trees.
void Walk(const Transform& a, const Transform& b,
          const std::function<void(const Transform&, const Transform&)>& fn) {
    fn(a, b);
    // A differing child count leaves this call before the loop, so GetChild is not asked for a
    // child that only one tree has. The assertion ends only this call; the callers go on with the
    // siblings.
    ASSERT_EQ(a.childCount(), b.childCount()) << a.entity().name;
    for (int i = 0; i < a.childCount(); ++i)
        Walk(a.GetChild(i), b.GetChild(i), fn);
}

TEST_F(RigPrefab, HasTheLayoutOfTheRigMadeInCode) {
    Entity& fromFile = Instantiate();
    Entity& fromCode = Character();
    ASSERT_NE(fromFile.Get<Skeleton>(), nullptr);
    int count = 0;
    Walk(fromFile.transform(), fromCode.transform(), [&](const Transform& a, const Transform& b) {
        ++count;
        if (&a == &fromFile.transform()) return;  // the roots' names differ
        EXPECT_EQ(a.entity().name, b.entity().name);
        EXPECT_NEAR(glm::length(a.localPosition() - b.localPosition()), 0, 1e-6) << a.entity().name;
    });
    // The count is raised ahead of the early return for the root, so the 1 is the rig's own
    // object. The 4 covers the objects that are not bones.
    EXPECT_EQ(count, 1 + kHumanBoneCount + 4);
}

TEST_F(RigPrefab, InstanceIsAnimatedThroughItsSkeleton) {
    Entity& rig = Instantiate();
    auto& player = rig.Add<ClipPlayer>();
    player.Play("clamp");
    // Five frames of 0.25 s reach 1.25 s, past the end of the clip, so the hips must hold its last
    // yaw of 90.
    world.Frames(5, 0.25);
    EXPECT_TRUE(rig.Get<Skeleton>()->IsBound());
    EXPECT_NEAR(HipsYaw(rig), 90, 1e-3);
}

// Characters placed in a scene file: fields set by the loader, the game's controller asset and
// catalogue read from content/.
TEST(RigInScene, ComponentsFromTheFileAnimateWithTheGamesContent) {
    // RigPrefab's SetUp does not run for this test, so it sets the content directory itself and
    // resets it at the end.
    paths::SetContentDirectory(RIDGE_TEST_CONTENT_DIR);
    RegisterAnimTypes();
    World world;
    InstallAnimation(world);
    PrefabLibrary prefabs;
    Problem error;
    auto doc = ParseSceneDocument(SceneDocument::Kind::Scene, "Rigs", "Rigs.json", R"({"objects": [
        {"prefab": "HumanoidRig", "name": "Npc", "components": [{"type": "AnimController",
            "fields": {"controller": "humanoid", "speed": 1.5, "applyRootMotion": false}}]},
        {"prefab": "HumanoidRig", "name": "Hero", "transform": {"position": [3, 0, 0]},
         "components": [{"type": "ClipPlayer", "fields": {"defaultClip": "walk", "applyRootMotion": true}}]}
    ]})",
                                  error);
    ASSERT_NE(doc, nullptr) << error.message;
    BuildResult built = BuildDocument(world, prefabs, *doc);
    for (const auto& p : built.problems.items())
        ADD_FAILURE() << p.ToString();
    ASSERT_EQ(built.roots.size(), 2u);
    auto* npc = built.roots[0]->Get<AnimController>();
    auto* hero = built.roots[1]->Get<ClipPlayer>();
    ASSERT_NE(npc, nullptr);
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(npc->asset(), nullptr);
    EXPECT_EQ(npc->asset()->name, "humanoid");
    EXPECT_FLOAT_EQ(npc->speed, 1.5f);
    // Nothing here calls Play: the clip runs because defaultClip was set from the file by the time
    // the player was enabled.
    EXPECT_TRUE(hero->IsPlaying("walk"));
    npc->SetFloat("AxisY", 1);
    world.Frames(30);
    EXPECT_TRUE(npc->CurrentState(0).IsTag("MoveTree"));
    EXPECT_NEAR(glm::length(built.roots[0]->transform().position()), 0, 1e-6);  // root motion off
    // Hero is placed at (3, 0, 0), so its whole z comes from root motion.
    EXPECT_GT(built.roots[1]->transform().position().z, 0.5f);                  // walked forward
    paths::SetContentDirectory({});
}

}  // namespace
}  // namespace ridge::anim_test
