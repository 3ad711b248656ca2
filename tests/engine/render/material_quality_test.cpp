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

// Takes render settings from their source to the point of use and checks what arrives. Scene text
// is loaded into a simulated world and the resulting materials are read back from the renderers.
// Tangents are compared with directions worked out separately from positions and uvs. Quality
// levels are set on a device system, and a recording backend shows which settings the next frame
// was drawn with.
TEST(MaterialFields, SceneFieldsReachTheMaterialAndAMissingMapIsReportedOnce) {
    const fs::path content = fs::temp_directory_path() / "ridge-render-material-content";
    // The folder name is fixed, so leftovers of an aborted run are removed first; a stray file
    // there could stand in for the map that has to be missing.
    fs::remove_all(content);
    const std::uint8_t albedo[4] = {200, 120, 60, 255}, normal[4] = {128, 128, 255, 255};
    std::string error;
    ASSERT_TRUE(WritePng(content / "textures" / "rock_albedo.png", 1, 1, albedo, false, &error));
    ASSERT_TRUE(WritePng(content / "textures" / "rock_normal.png", 1, 1, normal, false, &error));
    SimWorld sim(SimWorldOptions().Content(content).Module([](SimWorld& s) {
        RegisterRenderTypes();
        InstallRender(s.world());
    }));
    // Both objects name the same absent roughness map, so the single error counted at the end
    // shows reporting per file, not per renderer. The metallic of 1.5 and the tile size of -1 are
    // out of range on purpose.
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
    // Several frames are run so that an error repeated on each frame would push the count above
    // one.
    sim.Step(3);
    auto& rock = sim.Get<MeshRenderer>("Rock");
    const Material& m = *rock.sharedMaterial();
    ASSERT_NE(m.mainTexture, nullptr);
    ASSERT_NE(m.normalTexture, nullptr);
    // Blue was written as 255, which reads back as 255 / 255 = 1, so an exact comparison holds.
    EXPECT_EQ(m.normalTexture->GetPixel(0, 0).b, 1.0f);
    EXPECT_EQ(m.roughnessTexture, nullptr);  // missing: drawn without it
    EXPECT_FLOAT_EQ(m.roughness, 0.35f);
    EXPECT_FLOAT_EQ(m.metallic, 1.0f);  // clamped to 0..1
    EXPECT_FLOAT_EQ(m.tileSize, 2.0f);
    // A negative tile size arrives as 0; it is neither kept nor turned positive.
    EXPECT_EQ(sim.Get<MeshRenderer>("Pebble").sharedMaterial()->tileSize, 0.0f);
    EXPECT_TRUE(rock.isVisible());
    EXPECT_EQ(sim.log().Count("rock_rough.png", LogLevel::Error), 1);
    sim.log().Clear();
    fs::remove_all(content);
}

TEST(Tangents, FollowIncreasingUAndVOnEveryTriangle) {
    // A quad whose u runs against x: its tangent frame is mirrored (w = -1).
    auto mirrored = meshes::Quad({2, 2});
    std::vector<Vec2> uv = mirrored->uv();
    for (Vec2& t : uv)
        t.x = 1 - t.x;
    mirrored->SetUV(uv);
    const struct {
        const char* name;
        MeshPtr mesh;
    } cases[] = {{"plane", meshes::Plane({4, 2}, 3)},
                 {"box", meshes::Box({2, 1, 3})},
                 {"quad", meshes::Quad({2, 2})},
                 {"mirrored quad", mirrored},
                 {"cylinder", meshes::Cylinder(0.5f, 2, 16)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Mesh& m = *c.mesh;
        const std::vector<Vec4> t = ComputeTangents(m);
        ASSERT_EQ(t.size(), m.vertices().size());
        for (std::size_t i = 0; i < t.size(); ++i) {
            const Vec3 n = glm::normalize(m.normals()[i]), tan(t[i]);
            EXPECT_NEAR(glm::length(tan), 1, 1e-4f);
            EXPECT_NEAR(glm::dot(tan, n), 0, 1e-4f);
            // w carries only the handedness, the sign that multiplies cross(normal, tangent)
            // further down, so it must be exactly 1 or -1.
            EXPECT_EQ(std::abs(t[i].w), 1.0f);
        }
        int checked = 0;
        const auto& tri = m.triangles();
        // Written as k + 2 < size because size() is unsigned: size() - 2 would wrap round for an
        // empty list.
        for (std::size_t k = 0; k + 2 < tri.size(); k += 3) {
            const std::uint32_t a = tri[k], b = tri[k + 1], cc = tri[k + 2];
            const Vec3 e1 = m.vertices()[b] - m.vertices()[a],
                       e2 = m.vertices()[cc] - m.vertices()[a];
            const Vec2 d1 = m.uv()[b] - m.uv()[a], d2 = m.uv()[cc] - m.uv()[a];
            const float det = d1.x * d2.y - d2.x * d1.y;
            // A triangle without uv area would divide by a zero determinant, and one without
            // surface area has no face normal to normalise.
            if (std::abs(det) < 1e-6f || glm::length(glm::cross(e1, e2)) < 1e-6f) continue;
            // Solves e1 = du * d1.x + dv * d1.y, and likewise e2, for the directions in which u
            // and v grow. With e1 = (1,0,0), e2 = (0,0,1), d1 = (-1,0) and d2 = (0,1), det is -1,
            // so du = (-1,0,0) and dv = (0,0,1): u runs against x.
            const Vec3 du = glm::normalize((e1 * d2.y - e2 * d1.y) / det);
            const Vec3 dv = glm::normalize((e2 * d1.x - e1 * d2.x) / det);
            const Vec3 n = glm::normalize(m.normals()[a]);
            // Only where the surface is flat along the triangle (not across a rounded side).
            if (std::abs(glm::dot(n, glm::normalize(glm::cross(e1, e2)))) < 0.99f) continue;
            const Vec3 tan(t[a]);
            // 0.95 allows about 18 degrees between the vertex tangent and the triangle's own
            // direction.
            EXPECT_GT(glm::dot(tan, du), 0.95f);
            EXPECT_GT(glm::dot(glm::cross(n, tan) * t[a].w, dv), 0.95f);
            ++checked;
        }
        // Without this, a mesh whose triangles were all skipped would pass untested.
        EXPECT_GT(checked, 0);
    }
    // No uv: still a unit tangent across each normal.
    Mesh bare;
    bare.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}});
    // The normals differ on purpose: a fixed fallback tangent along x would suit the first two but
    // be parallel to the third.
    bare.SetNormals({{0, 1, 0}, {0, 1, 0}, {1, 0, 0}});
    bare.SetTriangles({0, 1, 2});
    for (const Vec4& t : ComputeTangents(bare))
        EXPECT_NEAR(glm::length(Vec3(t)), 1, 1e-5f);
}

TEST(RenderQuality, TheDeviceLevelPicksTheSettingsAndTheLowestAreCheapest) {
    World world;
    std::vector<RecordingBackend::View> views;
    FrameScene scene;
    // The backend is given pointers to views and scene, so what a frame was drawn with can be read
    // from scene once Frame returns.
    RenderSystem& render = InstallRender(world, std::make_unique<RecordingBackend>(&views, &scene));
    world.CreateEntity("Cam").Add<Camera>();
    world.Frame(1.0 / 60);
    EXPECT_EQ(scene.settings, RenderSettingsForQuality(3));  // no device system: "High"

    DeviceSystem& device = world.AddSystem<DeviceSystem>(ContentConfig());
    const RenderSettings high = RenderSettingsForQuality(3);
    EXPECT_TRUE(high.msaaSamples > 1 || high.edgeFilter);  // the default smooths its edges
    EXPECT_TRUE(high.normalMaps && high.fullShading);
    // Starts at level 0, so the first pass compares that level with itself.
    RenderSettings previous = RenderSettingsForQuality(0);
    for (int level = 0; level < DeviceSystem::kQualityLevels; ++level) {
        SCOPED_TRACE(level);
        device.SetQualityLevel(level);
        // The new level shows in scene only after another frame has been drawn.
        world.Frame(1.0 / 60);
        EXPECT_EQ(scene.settings, RenderSettingsForQuality(level));
        const RenderSettings& s = scene.settings;
        if (level <= 1) {
            EXPECT_EQ(s.msaaSamples, 1);
            EXPECT_FALSE(s.normalMaps);
            EXPECT_FALSE(s.fullShading);
            EXPECT_FALSE(s.edgeFilter);
            EXPECT_LT(s.shadowMapSize, high.shadowMapSize);
        }
        // Each level costs at least as much as the one below.
        EXPECT_GE(s.msaaSamples, previous.msaaSamples);
        EXPECT_GE(s.shadowMapSize, previous.shadowMapSize);
        // For bools false < true, so a feature that is on at one level may not be off at a higher
        // one. edgeFilter is not part of this ordering.
        EXPECT_GE(s.fullShading, previous.fullShading);
        EXPECT_GE(s.normalMaps, previous.normalMaps);
        EXPECT_GE(s.anisotropy, previous.anisotropy);
        // Must be a copy: s refers to scene.settings, which the next frame overwrites.
        previous = s;
    }
    // Levels outside the range take the nearest end, 0 or 5.
    EXPECT_EQ(RenderSettingsForQuality(-4), RenderSettingsForQuality(0));
    EXPECT_EQ(RenderSettingsForQuality(99), RenderSettingsForQuality(5));

    // Level 0 with 8 samples matches no level: the loop showed levels 0 and 1 use one sample, and
    // the device still stands at the highest. Equality therefore means the override wins over the
    // device.
    RenderSettings custom = RenderSettingsForQuality(0);
    custom.msaaSamples = 8;
    render.settingsOverride = custom;
    world.Frame(1.0 / 60);
    EXPECT_EQ(scene.settings, custom);
}

}  // namespace
}  // namespace ridge
