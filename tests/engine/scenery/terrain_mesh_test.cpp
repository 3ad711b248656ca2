// The drawn ground of a heightfield: the collider's surface, normals along its slopes, the
// ground layers and the painted strokes, rebuilt when the heights change.
#include "engine/scenery/terrain_mesh.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_types.h"
#include "engine/render/render_system.h"
#include "engine/scenery/scenery_types.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace ridge {
namespace {

bool Near(Color a, Color b) {
    return std::abs(a.r - b.r) < 1e-5f && std::abs(a.g - b.g) < 1e-5f &&
           std::abs(a.b - b.b) < 1e-5f && std::abs(a.a - b.a) < 1e-5f;
}

class TerrainMeshTest : public ::testing::Test {
protected:
    TerrainMeshTest() {
        RegisterPhysicsTypes();
        RegisterSceneryTypes();
        InstallRender(world);
    }

    /// A terrain object at `position` with a grid of `nx` × `nz` samples.
    TerrainMesh& Terrain(Vec3 position, int nx, int nz, Vec2 spacing, std::vector<float> h) {
        Entity& e = world.CreateEntity("Terrain");
        e.transform().SetPosition(position);
        collider = &e.Add<HeightfieldCollider>();
        EXPECT_TRUE(collider->SetHeights(nx, nz, spacing, std::move(h)));
        return e.Add<TerrainMesh>();
    }

    /// World height of the drawn triangles under world (x, z), if any triangle lies there.
    static std::optional<float> DrawnHeight(TerrainMesh& t, float x, float z) {
        const Mesh& m = *t.mesh();
        const Mat4 model = t.transform().localToWorldMatrix();
        const auto& tri = m.triangles();
        for (std::size_t i = 0; i + 2 < tri.size(); i += 3) {
            Vec3 p[3];
            for (int k = 0; k < 3; ++k)
                p[k] = Vec3(model * Vec4(m.vertices()[tri[i + static_cast<std::size_t>(k)]], 1));
            // Barycentric coordinates in the xz-plane.
            const Vec2 a{p[0].x, p[0].z}, b{p[1].x, p[1].z}, c{p[2].x, p[2].z}, q{x, z};
            const float d = (b.y - c.y) * (a.x - c.x) + (c.x - b.x) * (a.y - c.y);
            if (std::abs(d) < 1e-9f) continue;
            const float u = ((b.y - c.y) * (q.x - c.x) + (c.x - b.x) * (q.y - c.y)) / d;
            const float v = ((c.y - a.y) * (q.x - c.x) + (a.x - c.x) * (q.y - c.y)) / d;
            const float w = 1 - u - v;
            if (u < -1e-5f || v < -1e-5f || w < -1e-5f) continue;
            return u * p[0].y + v * p[1].y + w * p[2].y;
        }
        return std::nullopt;
    }

    World world;
    HeightfieldCollider* collider = nullptr;
};

TEST_F(TerrainMeshTest, DrawsTheCollidersSurfaceAndFollowsNewHeights) {
    // A bumpy 9 × 7 grid, 2 m by 1.5 m cells, placed and scaled away from the origin.
    std::vector<float> h;
    for (int z = 0; z < 7; ++z)
        for (int x = 0; x < 9; ++x)
            h.push_back(std::sin(static_cast<float>(x) * 1.3f) * 2 +
                        std::cos(static_cast<float>(z) * 0.9f) * 1.5f +
                        static_cast<float>((x * 7 + z * 3) % 5) * 0.4f);
    TerrainMesh& t = Terrain({5, 1, -3}, 9, 7, {2, 1.5f}, h);
    t.transform().SetLocalScale({1, 1.5f, 1});
    world.Frame(1.0 / 60);
    ASSERT_NE(t.mesh(), nullptr);
    EXPECT_EQ(t.mesh()->vertices().size(), 63u);
    EXPECT_EQ(t.mesh()->TriangleCount(), 8u * 6u * 2u);
    EXPECT_EQ(t.mesh()->colors().size(), 63u);
    // uv are metres along the ground.
    EXPECT_EQ(t.mesh()->uv()[9 * 2 + 3], Vec2(6, 3));

    const auto agree = [&](const char* when) {
        for (float gz = 0; gz <= 6.0f; gz += 0.37f)
            for (float gx = 0; gx <= 8.0f; gx += 0.41f) {
                const float x = 5 + gx * 2, z = -3 + gz * 1.5f;
                float expected = 0;
                ASSERT_TRUE(collider->SampleHeight({x, 0, z}, expected));
                const std::optional<float> drawn = DrawnHeight(t, x, z);
                ASSERT_TRUE(drawn.has_value()) << when << " at " << x << ", " << z;
                EXPECT_NEAR(*drawn, expected, 1e-4f) << when << " at " << x << ", " << z;
            }
    };
    agree("first build");

    const std::uint64_t id = t.mesh()->id(), version = t.mesh()->version();
    for (float& v : h)
        v = -v * 0.5f + 3;
    ASSERT_TRUE(collider->SetHeights(9, 7, {2, 1.5f}, h));
    world.Frame(1.0 / 60);
    EXPECT_EQ(t.mesh()->id(), id);  // the same mesh, uploaded again
    EXPECT_GT(t.mesh()->version(), version);
    agree("after new heights");
}

TEST_F(TerrainMeshTest, NormalsTiltDownhillAndSteepGroundIsRock) {
    // Rising towards +x: gentle (0.2 m per m) on the first half, 45 degrees on the second.
    std::vector<float> h;
    for (int z = 0; z < 5; ++z)
        for (int x = 0; x < 11; ++x)
            h.push_back(x <= 5 ? 0.2f * static_cast<float>(x)
                               : 1.0f + 1.0f * static_cast<float>(x - 5));
    TerrainMesh& t = Terrain({0, 0, 0}, 11, 5, {1, 1}, h);
    t.variation = 0;
    t.sandHeight = -10;
    t.MarkDirty();
    const Mesh& m = *t.mesh();
    const auto n = [&](int x, int z) { return m.normals()[static_cast<std::size_t>(z * 11 + x)]; };
    const auto c = [&](int x, int z) { return m.colors()[static_cast<std::size_t>(z * 11 + x)]; };
    const Vec3 gentle = glm::normalize(Vec3(-0.2f, 1, 0)), steep = glm::normalize(Vec3(-1, 1, 0));
    for (int z = 0; z < 5; ++z) {
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(n(2, z)[k], gentle[k], 1e-5f) << "z " << z;
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(n(8, z)[k], steep[k], 1e-5f) << "z " << z;
        EXPECT_TRUE(Near(c(2, z), t.grassColor)) << "z " << z;
        EXPECT_TRUE(Near(c(8, z), t.rockColor)) << "z " << z;
    }
    // Turned half round, the same ground tilts the other way in the world.
    t.transform().SetRotation(math::FromEuler({0, 180, 0}));
    const Vec3 turned = glm::mat3(t.transform().localToWorldMatrix()) * n(8, 2);
    EXPECT_GT(turned.x, 0.5f);
}

TEST_F(TerrainMeshTest, PaintedStrokesAndDiscsColourTheVerticesTheyCover) {
    TerrainMesh& t = Terrain({-10, 0, -10}, 21, 21, {1, 1}, std::vector<float>(441, 2.0f));
    t.variation = 0;
    // A bent path across the middle, 4 m wide with a hard edge, and a sandy clearing.
    t.PaintStroke({{{2, 10}, {10, 10}, {10, 18}}, 4, GroundLayer::Path, 0});
    t.PaintDisc({{16, 4}, 2.5f, GroundLayer::Sand, 0});
    const Mesh& m = *t.mesh();
    const auto toPath = [](Vec2 q) {
        const Vec2 pts[] = {{2, 10}, {10, 10}, {10, 18}};
        float best = 1e9f;
        for (int i = 0; i < 2; ++i) {
            const Vec2 a = pts[i], ab = pts[i + 1] - a;
            const float s = std::clamp(glm::dot(q - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
            best = std::min(best, glm::length(q - (a + ab * s)));
        }
        return best;
    };
    int path = 0, sand = 0;
    for (int z = 0; z < 21; ++z)
        for (int x = 0; x < 21; ++x) {
            const Vec2 q{static_cast<float>(x), static_cast<float>(z)};
            const float d = toPath(q);
            if (std::abs(d - 2) < 1e-4f) continue;  // exactly on the border of the band
            const bool onPath = d < 2;
            const bool onDisc = glm::length(q - Vec2(16, 4)) < 2.5f;
            const Color got = m.colors()[static_cast<std::size_t>(z * 21 + x)];
            const Color want = onPath ? t.pathColor : onDisc ? t.sandColor : t.grassColor;
            EXPECT_TRUE(Near(got, want)) << "vertex " << x << ", " << z;
            path += onPath;
            sand += onDisc;
        }
    EXPECT_GT(path, 40);
    EXPECT_GT(sand, 10);

    // A soft edge blends: halfway into the fade the colour lies between path and grass.
    TerrainStroke soft{{{0, 0}, {20, 0}}, 8, GroundLayer::Path, 0.5f};
    EXPECT_EQ(TerrainMesh::Coverage(soft, {5, 1.9f}), 1.0f);
    EXPECT_NEAR(TerrainMesh::Coverage(soft, {5, 3}), 0.5f, 1e-5f);
    EXPECT_EQ(TerrainMesh::Coverage(soft, {5, 4.1f}), 0.0f);
}

TEST_F(TerrainMeshTest, VariationKeepsWideGrassFromOneFlatColour) {
    TerrainMesh& t = Terrain({0, 0, 0}, 65, 65, {2, 2}, std::vector<float>(65 * 65, 3.0f));
    const Mesh& m = *t.mesh();
    float lo = 10, hi = -10;
    for (const Color& c : m.colors()) {
        lo = std::min(lo, c.g);
        hi = std::max(hi, c.g);
        EXPECT_LE(std::abs(c.g - t.grassColor.g), 0.2f);  // still grass, only lighter or darker
    }
    EXPECT_GT(hi - lo, 0.05f);
}

TEST_F(TerrainMeshTest, WithoutAColliderItSaysSoOnceAndDrawsNothing) {
    LogCapture log;
    TerrainMesh& t = world.CreateEntity("Bare").Add<TerrainMesh>();
    world.Frame(1.0 / 60);
    world.Frame(1.0 / 60);
    EXPECT_EQ(t.mesh(), nullptr);
    EXPECT_EQ(
        log.Count("TerrainMesh on 'Bare': the object has no HeightfieldCollider", LogLevel::Error),
        1);
}

}  // namespace
}  // namespace ridge
