// The moving water surface: its height query rides the drawn grid, stays within the summed
// amplitudes, moves with game time, and the grid stays bounded however fine it is asked for.
#include "engine/scenery/water_surface.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/scenery/scenery_types.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ridge {
namespace {

// These tests check a moving water surface by comparing its point queries with the mesh it draws.
// The fixture sets up a world with rendering and a tagged main camera, and a helper adds one
// surface at a chosen pose, size and resolution. Tests then step the world's frames and read back
// heights, normals, bounds and cell counts. Game time is what moves the waves, so results are
// compared only between samples whose frame is known.
class WaterSurfaceTest : public ::testing::Test {
protected:
    WaterSurfaceTest() {
        RegisterSceneryTypes();
        InstallRender(world);
        Entity& cam = world.CreateEntity("Main Camera");
        cam.tag = "MainCamera";
        cam.transform().SetPosition({0, 30, -60});
        cam.transform().LookAt({0, 0, 0});
        cam.Add<Camera>().farClipPlane = 2000;
    }

    // The world owns the entity, so the returned reference is good only while the world keeps it.
    // Each surface is named "Sea", which the logged error text in the last test relies on.
    WaterSurface& Water(Vec3 position, float yaw, Vec2 size, int resolution) {
        Entity& e = world.CreateEntity("Sea");
        e.transform().SetPosition(position);
        e.transform().SetRotation(math::FromEuler({0, yaw, 0}));
        WaterSurface& w = e.Add<WaterSurface>();
        w.size = size;
        w.resolution = resolution;
        return w;
    }

    World world;
};

TEST_F(WaterSurfaceTest, HeightQueryRidesTheDrawnVertices) {
    WaterSurface& w = Water({3, 2, -4}, 30, {60, 40}, 48);
    for (int frame = 0; frame < 40; ++frame) {
        world.Frame(1.0 / 60);
        // Checks frames 0, 13, 26 and 39, so the match is tested at four different wave phases.
        if (frame % 13 != 0) continue;
        const Mesh& m = *w.mesh();
        const Mat4 model = w.transform().localToWorldMatrix();
        ASSERT_EQ(m.vertices().size(), m.normals().size());
        for (std::size_t i = 0; i < m.vertices().size(); i += 37) {
            // Vertices are in the surface's local space, while HeightAt takes world x and z, so
            // the yaw and offset must be applied first.
            const Vec3 p = Vec3(model * Vec4(m.vertices()[i], 1));
            EXPECT_NEAR(w.HeightAt(p.x, p.z), p.y, 1e-4f) << "vertex " << i << " frame " << frame;
            // The plain 3x3 part is enough for normals because the helper sets only rotation and
            // translation; a non-uniform scale would need the inverse transpose.
            const Vec3 n = glm::normalize(glm::mat3(model) * m.normals()[i]);
            const Vec3 q = w.NormalAt(p.x, p.z);
            EXPECT_GT(glm::dot(n, q), 0.99999f) << "vertex " << i;
            EXPECT_TRUE(w.Contains(p.x, p.z));
        }
    }
    // Half the diagonal of a 60 by 40 sheet is about 36, so a point 60 from the centre is outside
    // at any yaw.
    EXPECT_FALSE(w.Contains(3 + 60, -4));
}

TEST_F(WaterSurfaceTest, StaysWithinTheSummedAmplitudesAndMovesWithTime) {
    WaterSurface& w = Water({0, 1.5f, 0}, 0, {400, 400}, 96);
    w.waves = {{0.5f, 20, 3, 10, 0}, {0.3f, 7, 2, 80, 30}, {0.1f, 3, 1, -40, 90}};
    EXPECT_FLOAT_EQ(w.MaxAmplitude(), 0.9f);
    // The starting bounds lie outside the possible 0.6 to 2.4 range, so the first sample replaces
    // both.
    float lo = 10, hi = -10, moved = 0;
    for (int step = 0; step < 30; ++step) {
        const float t0 = static_cast<float>(world.time().time);
        float before[11][11];
        for (int i = 0; i < 11; ++i)
            for (int j = 0; j < 11; ++j)
                before[i][j] = w.HeightAt(i * 17.3f - 90, j * 13.1f - 70);
        world.Frame(1.0 / 10);
        ASSERT_GT(world.time().time, t0);
        for (int i = 0; i < 11; ++i)
            for (int j = 0; j < 11; ++j) {
                const float h = w.HeightAt(i * 17.3f - 90, j * 13.1f - 70);
                lo = std::min(lo, h);
                hi = std::max(hi, h);
                moved = std::max(moved, std::abs(h - before[i][j]));
                const Vec3 n = w.NormalAt(i * 17.3f - 90, j * 13.1f - 70);
                EXPECT_GT(n.y, 0.5f);
            }
    }
    EXPECT_GE(lo, 1.5f - 0.9f - 1e-4f);
    EXPECT_LE(hi, 1.5f + 0.9f + 1e-4f);
    EXPECT_GT(hi - lo, 0.9f);  // real waves, not a flat plane
    EXPECT_GT(moved, 0.1f);
    // Paused, the surface stands still.
    world.time().timeScale = 0;
    const float still = w.HeightAt(12, 34);
    world.Frame(1.0 / 10);
    EXPECT_EQ(w.HeightAt(12, 34), still);
    world.time().timeScale = 1;
    // No waves: a flat surface at the object's height.
    w.waves.clear();
    EXPECT_EQ(w.HeightAt(12, 34), 1.5f);
}

TEST_F(WaterSurfaceTest, AFineSeaGridStaysUnderTheVertexLimit) {
    WaterSurface& sea = Water({0, 0, 0}, 0, {400, 200}, 5000);
    world.Frame(1.0 / 60);
    EXPECT_LE(sea.mesh()->vertices().size(), static_cast<std::size_t>(kMaxWaterVertices));
    EXPECT_GT(sea.cellsX(), 100);
    // The sea is half as deep as it is wide, so it gets half the cells, rounded up: 101 across
    // would give 51.
    EXPECT_EQ(sea.cellsZ(), (sea.cellsX() + 1) / 2);
    EXPECT_EQ(sea.mesh()->vertices().size(),
              static_cast<std::size_t>((sea.cellsX() + 1) * (sea.cellsZ() + 1)));
    // A small pond keeps the resolution it asks for.
    WaterSurface& pond = Water({50, 0, 0}, 0, {10, 10}, 16);
    EXPECT_EQ(pond.cellsX(), 16);
    EXPECT_EQ(pond.mesh()->vertices().size(), 17u * 17u);
}

TEST_F(WaterSurfaceTest, ABrokenWaveIsLeftOutWithOneError) {
    // Must exist before the frames run, or the error would be logged uncaught.
    LogCapture log;
    WaterSurface& w = Water({0, 0, 0}, 0, {20, 20}, 8);
    w.waves = {{0.4f, 0, 1, 0, 0}, {0.2f, 10, 1, 0, 0}, {NAN, 10, 1, 0, 0}};
    world.Frame(1.0 / 60);
    // The second frame would expose an error repeated every frame.
    world.Frame(1.0 / 60);
    EXPECT_FLOAT_EQ(w.MaxAmplitude(), 0.2f);
    for (const Vec3& p : w.mesh()->vertices()) {
        EXPECT_TRUE(std::isfinite(p.y));
        EXPECT_LE(std::abs(p.y), 0.2f + 1e-5f);
    }
    EXPECT_EQ(log.Count("WaterSurface on 'Sea': a wave with a non-finite value", LogLevel::Error),
              1);
}

}  // namespace
}  // namespace ridge
