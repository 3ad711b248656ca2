// A skinned body drawn through OpenGL in a real window inside this process (SDL's offscreen
// driver with Mesa's software renderer): the picture shows the mesh where skinning on the CPU
// puts it, so the shader's skinning and the joint matrices it is handed agree.
#include "engine/anim/humanoid.h"
#include "engine/core/entity.h"
#include "engine/core/paths.h"
#include "engine/core/world.h"
#include "engine/platform/window.h"
#include "engine/render/camera.h"
#include "engine/render/image.h"
#include "engine/render/render_system.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "tests/engine/render/skinned_body.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace ridge {
namespace {

namespace fs = std::filesystem;

TEST(SkinnedWindow, TheArmIsDrawnWhereItsBonesPutIt) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    const fs::path dir = fs::temp_directory_path() / ("ridge-e2e-skin-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    paths::SetContentDirectory(RIDGE_TEST_CONTENT_DIR);
    paths::SetDataDirectory(dir / "data");

    World world;
    RenderSystem& render = InstallRender(world);
    Entity& camObject = world.CreateEntity("Cam");
    Camera& cam = camObject.Add<Camera>();
    cam.backgroundColor = {0, 0, 0, 1};
    camObject.transform().SetPosition({0, 1.1f, -3.5f});
    Entity& hero = BuildHumanoidRig(world, "Hero");
    hero.transform().SetEulerAngles({0, 180, 0});  // facing the camera
    const testing::SkinnedBody body = testing::BuildSkinnedBody(hero);
    auto& r = hero.Add<SkinnedMeshRenderer>();
    auto red = std::make_shared<Material>();
    red->color = {1, 0, 0, 1};
    red->unlit = true;
    red->doubleSided = true;
    r.SetMesh(body.mesh, body.skin, red);
    Skeleton& skel = *hero.Get<Skeleton>();
    // Where the right hand hangs in the bind pose, before the arm is raised.
    const Vec3 hangingHand = skel.Bone(HumanBone::HandR)->position();
    skel.Bone(HumanBone::UpperArmR)->SetLocalEulerAngles({0, 0, 180});

    WindowOptions options;
    options.frames = 3;
    options.screenshot = (dir / "skinned.png").string();
    ASSERT_EQ(RunWindowed(world, options), kExitOk);
    RgbaImage shot;
    std::string error;
    ASSERT_TRUE(ReadImage(options.screenshot, shot, &error)) << error;
    auto redAt = [&](Vec3 point) {
        const Vec3 s = cam.WorldToScreen(point);
        const int x = static_cast<int>(s.x), y = shot.height - 1 - static_cast<int>(s.y);
        if (x < 1 || y < 1 || x >= shot.width - 1 || y >= shot.height - 1) return false;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const std::uint8_t* p = shot.At(x + dx, y + dy);
                if (p[0] > 150 && p[1] < 60 && p[2] < 60) return true;
            }
        return false;
    };

    // Every vertex of the raised forearm, skinned on the CPU, lands on red pixels.
    const std::vector<Mat4> joints = r.JointMatrices();
    const std::vector<Vec3> posed = SkinPositions(*body.mesh, joints);
    const Mat4& model = hero.transform().localToWorldMatrix();
    int checked = 0, onRed = 0;
    for (std::size_t i = 0; i < posed.size(); ++i) {
        const BoneWeights& w = body.mesh->boneWeights()[i];
        if (w.bones[0] != static_cast<int>(HumanBone::ForearmR) || body.along[i] != 0.5f) continue;
        ++checked;
        onRed += redAt(Vec3(model * Vec4(posed[i], 1))) ? 1 : 0;
    }
    ASSERT_GT(checked, 0);
    EXPECT_EQ(onRed, checked);
    EXPECT_GT(skel.Bone(HumanBone::HandR)->position().y, 1.9f);
    EXPECT_TRUE(redAt(skel.Bone(HumanBone::HandR)->position()));
    EXPECT_FALSE(redAt(hangingHand));  // the arm is no longer drawn where it hung
    (void)render;
    if (!HasFailure()) fs::remove_all(dir);
}

}  // namespace
}  // namespace ridge
