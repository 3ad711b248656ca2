// What the render system hands its backend: views in depth order with their rects, culled
// items and post effects from the camera effects; and the humanoid rig drawn from its bones.
#include "engine/anim/humanoid.h"
#include "engine/core/entity.h"
#include "engine/core/world.h"
#include "engine/packages/camera_effects.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/render/rig_renderer.h"
#include "tests/engine/render/recording_backend.h"

#include <gtest/gtest.h>

namespace ridge {
namespace {

class BackendContract : public ::testing::Test {
protected:
    BackendContract()
        : render(InstallRender(world, std::make_unique<RecordingBackend>(&views, &scene))) {
        render.SetScreenSize({1000, 500});
    }
    Camera& MakeCamera(const char* name, float depth) {
        Entity& e = world.CreateEntity(name);
        Camera& c = e.Add<Camera>();
        c.depth = depth;
        return c;
    }
    World world;
    std::vector<RecordingBackend::View> views;
    FrameScene scene;
    RenderSystem& render;
};

TEST_F(BackendContract, ViewsComeInDepthOrderWithTheirRectsAndEffects) {
    Camera& overlay = MakeCamera("Map", 5);
    overlay.rect = {0.75f, 0.5f, 0.25f, 0.5f};
    overlay.clearFlags = CameraClear::Depth;
    Camera& main = MakeCamera("Main", -1);
    main.entity().Add<BloomEffect>().threshold = 0.5f;
    auto& grey = main.entity().Add<DesaturateEffect>();
    grey.amount = 0.4f;
    grey.SetEnabled(false);

    world.Frame(1.0 / 60);
    ASSERT_EQ(views.size(), 2u);
    const ViewDesc& first = views[0].desc;
    const ViewDesc& second = views[1].desc;
    EXPECT_EQ(first.width, 1000);
    EXPECT_EQ(first.height, 500);
    EXPECT_TRUE(first.post.bloom);
    EXPECT_NEAR(first.post.bloomThreshold, 0.2140f, 1e-4f);  // 0.5 on screen, in linear light
    EXPECT_FALSE(first.post.desaturate);
    EXPECT_EQ(second.x, 750);
    EXPECT_EQ(second.y, 250);
    EXPECT_EQ(second.width, 250);
    EXPECT_EQ(second.clear, CameraClear::Depth);
    EXPECT_FALSE(second.post.bloom);

    // Switched from game code, the effects follow at the next frame.
    main.entity().Get<BloomEffect>()->SetEnabled(false);
    grey.SetEnabled(true);
    world.Frame(1.0 / 60);
    EXPECT_FALSE(views[0].desc.post.bloom);
    EXPECT_TRUE(views[0].desc.post.desaturate);
    EXPECT_NEAR(views[0].desc.post.desaturateAmount, 0.4f, 1e-6f);
    main.entity().SetActive(false);  // an inactive camera draws nothing
    world.Frame(1.0 / 60);
    EXPECT_EQ(views.size(), 1u);
}

TEST_F(BackendContract, EachViewGetsTheItemsItSees) {
    Camera& forward = MakeCamera("Forward", 0);
    Camera& back = MakeCamera("Back", 1);
    back.transform().SetEulerAngles({0, 180, 0});
    for (float z : {5.0f, -5.0f, -8.0f}) {
        Entity& e = world.CreateEntity("Box");
        e.transform().SetPosition({0, 0, z});
        e.Add<MeshFilter>().shape = MeshShape::Box;
        e.Add<MeshRenderer>();
    }
    (void)forward;
    world.Frame(1.0 / 60);
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(views[0].items, 3u);  // every item is handed over (shadows may need them all)
    EXPECT_EQ(views[0].desc.visibleItems.size(), 1u);
    EXPECT_EQ(views[1].desc.visibleItems.size(), 2u);
    for (std::uint32_t i : views[1].desc.visibleItems)
        EXPECT_LT(scene.items[i].model[3].z, 0);
}

TEST_F(BackendContract, RigIsDrawnFromItsBonesAndFollowsThePose) {
    MakeCamera("Cam", 0).transform().SetPosition({0, 1, -4});
    Entity& hero = BuildHumanoidRig(world, "Hero");
    hero.transform().SetPosition({0, 0, 1});
    auto& rig = hero.Add<RigRenderer>();
    world.Frame(1.0 / 60);
    EXPECT_TRUE(rig.isVisible());
    // A limb and its two joints for every bone below the hips, plus pelvis, head, hands, feet.
    EXPECT_GT(views[0].desc.visibleItems.size(), 40u);
    const RenderBounds standing = rig.bounds();
    EXPECT_LT(standing.min().y, 0.1f);  // the feet
    EXPECT_GT(standing.max().y, 1.6f);  // the head
    EXPECT_NEAR(standing.center.z, 1, 0.3f);

    // Raising the right arm straight up moves the drawn hand above the head.
    Skeleton* skel = hero.Get<Skeleton>();
    ASSERT_NE(skel, nullptr);
    Transform* arm = skel->Bone(HumanBone::UpperArmR);
    ASSERT_NE(arm, nullptr);
    arm->SetLocalEulerAngles({0, 0, 180});
    world.Frame(1.0 / 60);
    EXPECT_GT(rig.bounds().max().y, standing.max().y + 0.3f);
    float highest = 0;
    for (const MeshDraw& d : scene.items)
        highest = std::max(highest, d.model[3].y);
    EXPECT_GT(highest, skel->Bone(HumanBone::Head)->position().y + 0.3f);
}

TEST_F(BackendContract, BelowTheShadowShaderLevelLightsThrowNoShadows) {
    MakeCamera("Main", 0);
    Light& sun = world.CreateEntity("Sun").Add<Light>();
    sun.type = LightType::Directional;
    sun.shadows = true;
    const struct {
        int lod;
        bool shadows;
    } cases[] = {{RenderSystem::kShadowShaderLod, true}, {1000, false}, {1001, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lod);
        render.maximumShaderLod = c.lod;
        world.Frame(1.0 / 60);
        ASSERT_EQ(scene.lights.size(), 1u);
        EXPECT_EQ(scene.lights[0].shadows, c.shadows);
    }
}

TEST_F(BackendContract, RigWithoutSkeletonDrawsNothing) {
    MakeCamera("Cam", 0);
    Entity& e = world.CreateEntity("Not a rig");
    e.transform().SetPosition({0, 0, 3});
    auto& rig = e.Add<RigRenderer>();
    world.Frame(1.0 / 60);
    EXPECT_EQ(scene.items.size(), 0u);
    EXPECT_EQ(rig.bounds().size(), Vec3(0));
}

}  // namespace
}  // namespace ridge
