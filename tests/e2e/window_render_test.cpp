// The OpenGL picture in a real window inside this process (SDL's offscreen driver with Mesa's
// software renderer): a skinned body shows where skinning on the CPU puts it (the shader's
// skinning and the joint matrices it is handed agree), and edges are smoothed (the edge filter)
// at the default quality level but not at the lowest.
#include "engine/anim/humanoid.h"
#include "engine/core/entity.h"
#include "engine/core/paths.h"
#include "engine/core/world.h"
#include "engine/platform/device.h"
#include "engine/platform/window.h"
#include "engine/render/camera.h"
#include "engine/render/image.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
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

class RenderWindow : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        dir = fs::temp_directory_path() / ("ridge-e2e-render-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        paths::SetContentDirectory(RIDGE_TEST_CONTENT_DIR);
        paths::SetDataDirectory(dir / "data");
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(dir);
    }
    /// Runs `world` in a window for a few frames and reads the last picture.
    RgbaImage Shoot(World& world, const std::string& name) {
        WindowOptions options;
        options.frames = 3;
        options.screenshot = (dir / (name + ".png")).string();
        EXPECT_EQ(RunWindowed(world, options), kExitOk);
        RgbaImage shot;
        std::string error;
        EXPECT_TRUE(ReadImage(options.screenshot, shot, &error)) << error;
        return shot;
    }
    fs::path dir;
};

TEST_F(RenderWindow, EdgesAreSmoothedAtTheDefaultQualityButNotAtTheLowest) {
    auto shoot = [&](int level) {
        World world;
        InstallDevice(world).SetQualityLevel(level);
        InstallRender(world);
        Entity& cam = world.CreateEntity("Cam");
        cam.Add<Camera>().backgroundColor = {0, 0, 0, 1};
        // A white square turned 30 degrees: long slanted edges against black.
        Entity& square = world.CreateEntity("Square");
        square.transform().SetPosition({0, 0, 3});
        square.transform().SetEulerAngles({0, 0, 30});
        square.Add<MeshFilter>().shape = MeshShape::Quad;
        auto& r = square.Add<MeshRenderer>();
        r.material().unlit = true;
        const RgbaImage shot = Shoot(world, "edges" + std::to_string(level));
        int between = 0;
        for (int y = 0; y < shot.height; ++y)
            for (int x = 0; x < shot.width; ++x) {
                const int lum = shot.At(x, y)[0];
                between += lum > 40 && lum < 215 ? 1 : 0;
            }
        return between;
    };
    const int smooth = shoot(3), hard = shoot(0);
    // The square's outline is some 800 pixels long: multisampled, much of it is a blend.
    EXPECT_GT(smooth, 300) << "hard edges: " << hard;
    EXPECT_LT(hard, smooth / 10) << "smooth edges: " << smooth;
}

TEST_F(RenderWindow, TheSkinnedArmIsDrawnWhereItsBonesPutIt) {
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

    const RgbaImage shot = Shoot(world, "skinned");
    ASSERT_TRUE(shot.IsValid());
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
}

}  // namespace
}  // namespace ridge
