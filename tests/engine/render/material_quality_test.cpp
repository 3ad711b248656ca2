// Materials from a scene's renderer fields (colour, normal and roughness maps, roughness,
// metalness, world-space tiling) and the render settings the graphics quality level picks.
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/device.h"
#include "engine/platform/device_config.h"
#include "engine/platform/device_screenshot.h"
#include "engine/render/render_system.h"
#include "engine/render/render_types.h"
#include "engine/render/renderer.h"
#include "tests/engine/render/recording_backend.h"
#include "tests/support/sim_world.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace ridge {
namespace {

namespace fs = std::filesystem;

TEST(MaterialFields, SceneFieldsReachTheMaterialAndAMissingMapIsReportedOnce) {
    const fs::path content = fs::temp_directory_path() / "ridge-render-material-content";
    fs::remove_all(content);
    const std::uint8_t albedo[4] = {200, 120, 60, 255}, normal[4] = {128, 128, 255, 255};
    std::string error;
    ASSERT_TRUE(WritePng(content / "textures" / "rock_albedo.png", 1, 1, albedo, false, &error));
    ASSERT_TRUE(WritePng(content / "textures" / "rock_normal.png", 1, 1, normal, false, &error));
    SimWorld sim(SimWorldOptions().Content(content).Module([](SimWorld& s) {
        RegisterRenderTypes();
        InstallRender(s.world());
    }));
    const auto op = sim.LoadSceneText(R"({"objects": [
        {"name": "Cam", "transform": {"position": [0, 1, -6]}, "components": [{"type": "Camera"}]},
        {"name": "Rock", "transform": {"scale": [4, 1, 2]}, "components": [
            {"type": "MeshFilter", "fields": {"shape": "Box"}},
            {"type": "MeshRenderer", "fields": {
                "texture": "textures/rock_albedo.png", "normalMap": "textures/rock_normal.png",
                "roughnessMap": "textures/rock_rough.png", "roughness": 0.35,
                "metallic": 1.5, "tileSize": 2}}]},
        {"name": "Pebble", "components": [
            {"type": "MeshFilter", "fields": {"shape": "Sphere"}},
            {"type": "MeshRenderer", "fields": {"roughnessMap": "textures/rock_rough.png",
                                                 "tileSize": -1}}]}]})");
    ASSERT_FALSE(op->failed()) << op->error();
    sim.Step(3);
    auto& rock = sim.Get<MeshRenderer>("Rock");
    const Material& m = *rock.sharedMaterial();
    ASSERT_NE(m.mainTexture, nullptr);
    ASSERT_NE(m.normalTexture, nullptr);
    EXPECT_EQ(m.normalTexture->GetPixel(0, 0).b, 1.0f);
    EXPECT_EQ(m.roughnessTexture, nullptr);  // missing: drawn without it
    EXPECT_FLOAT_EQ(m.roughness, 0.35f);
    EXPECT_FLOAT_EQ(m.metallic, 1.0f);  // clamped to 0..1
    EXPECT_FLOAT_EQ(m.tileSize, 2.0f);
    EXPECT_EQ(sim.Get<MeshRenderer>("Pebble").sharedMaterial()->tileSize, 0.0f);
    EXPECT_TRUE(rock.isVisible());
    EXPECT_EQ(sim.log().Count("rock_rough.png", LogLevel::Error), 1);
    sim.log().Clear();
    fs::remove_all(content);
}

TEST(RenderQuality, TheDeviceLevelPicksTheSettingsAndTheLowestAreCheapest) {
    World world;
    std::vector<RecordingBackend::View> views;
    FrameScene scene;
    RenderSystem& render = InstallRender(world, std::make_unique<RecordingBackend>(&views, &scene));
    world.CreateEntity("Cam").Add<Camera>();
    world.Frame(1.0 / 60);
    EXPECT_EQ(scene.settings, RenderSettingsForQuality(3));  // no device system: "High"

    DeviceSystem& device = world.AddSystem<DeviceSystem>(ContentConfig());
    const RenderSettings high = RenderSettingsForQuality(3);
    EXPECT_GT(high.msaaSamples, 1);
    EXPECT_TRUE(high.normalMaps && high.fullShading);
    RenderSettings previous = RenderSettingsForQuality(0);
    for (int level = 0; level < DeviceSystem::kQualityLevels; ++level) {
        SCOPED_TRACE(level);
        device.SetQualityLevel(level);
        world.Frame(1.0 / 60);
        EXPECT_EQ(scene.settings, RenderSettingsForQuality(level));
        const RenderSettings& s = scene.settings;
        if (level <= 1) {
            EXPECT_EQ(s.msaaSamples, 1);
            EXPECT_FALSE(s.normalMaps);
            EXPECT_FALSE(s.fullShading);
            EXPECT_LT(s.shadowMapSize, high.shadowMapSize);
        }
        // Each level costs at least as much as the one below.
        EXPECT_GE(s.msaaSamples, previous.msaaSamples);
        EXPECT_GE(s.shadowMapSize, previous.shadowMapSize);
        EXPECT_GE(s.fullShading, previous.fullShading);
        EXPECT_GE(s.normalMaps, previous.normalMaps);
        previous = s;
    }
    EXPECT_EQ(RenderSettingsForQuality(-4), RenderSettingsForQuality(0));
    EXPECT_EQ(RenderSettingsForQuality(99), RenderSettingsForQuality(5));

    RenderSettings custom = RenderSettingsForQuality(0);
    custom.msaaSamples = 8;
    render.settingsOverride = custom;
    world.Frame(1.0 / 60);
    EXPECT_EQ(scene.settings, custom);
}

}  // namespace
}  // namespace ridge
