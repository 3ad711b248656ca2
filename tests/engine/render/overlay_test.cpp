// Inspector overlays: what they add to the 3D view when switched on, and nothing when off.
#include "engine/core/world.h"
#include "engine/nav/navigation_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/platform/imgui/inspector.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

namespace ridge {
namespace {

/// Keeps the lines of the last frame.
class LineBackend final : public RenderBackend {
public:
    // The vector is borrowed, not owned: whoever builds the backend keeps it alive for as long as
    // frames are run.
    explicit LineBackend(std::vector<DebugLine>* out) : lines(out) {}
    std::vector<DebugLine>* lines;
    std::string_view Name() const override { return "lines"; }
    bool Draws() const override { return false; }
    // Clearing here means a frame in which no view is drawn leaves the list empty instead of
    // showing the lines of the frame before.
    void BeginFrame(Vec2) override { lines->clear(); }
    // Assignment replaces rather than appends, so with several cameras just the lines of the last
    // view drawn would remain. The fixture has one camera, so the counts below are per frame.
    void DrawView(const ViewDesc&, const FrameScene& scene) override { *lines = scene.lines; }
    void EndFrame() override {}
    bool ReadPixels(RgbaImage&, std::string*) override { return false; }
    std::uintptr_t TextureHandle(const Texture&) override { return 0; }
};

class Overlays : public ::testing::Test {
protected:
    // The initialiser of render uses both world and lines, so those two have to stay declared
    // above it; members are built in order of declaration.
    Overlays() : render(InstallRender(world, std::make_unique<LineBackend>(&lines))) {
        // Without a camera there would be no view, and DrawView is the one place that fills the
        // list.
        world.CreateEntity("Cam").Add<Camera>();
        // Connects the inspector's switches to the frame: each time overlays are gathered, the
        // inspector adds lines for those that are on.
        render.onGatherOverlays += [this](RenderSystem* rs) { inspector.DrawOverlays(world, *rs); };
    }
    // Returns a reference so that a test can flip the switch in place. A non-void function cannot
    // use a fatal assertion, so an unknown name records a failure and falls back to the first
    // overlay, which requires a list that is not empty.
    InspectorOverlay& Overlay(const std::string& name) {
        for (InspectorOverlay& o : inspector.overlays)
            if (o.name == name) return o;
        ADD_FAILURE() << "no overlay " << name;
        return inspector.overlays.front();
    }
    World world;
    std::vector<DebugLine> lines;
    RenderSystem& render;
    Inspector inspector;
};

TEST_F(Overlays, RendererBoundsAreTwelveEdgesPerRenderer) {
    for (float x : {-1.0f, 1.0f}) {
        Entity& e = world.CreateEntity("Box");
        e.transform().SetPosition({x, 0, 5});
        e.Add<MeshFilter>().shape = MeshShape::Box;
        e.Add<MeshRenderer>();
    }
    world.Frame(1.0 / 60);
    EXPECT_TRUE(lines.empty());  // overlays start off
    Overlay("Renderer bounds").on = true;
    world.Frame(1.0 / 60);
    // Two boxes of 12 edges each.
    ASSERT_EQ(lines.size(), 24u);
    for (const DebugLine& l : lines) {
        // The boxes are centred at z = 5 and one unit deep, so each line end lies at 4.5 or 5.5.
        EXPECT_NEAR(std::fabs(l.a.z - 5), 0.5f, 1e-4f);
        EXPECT_NEAR(std::fabs(l.b.z - 5), 0.5f, 1e-4f);
    }
}

TEST_F(Overlays, CollidersAreOutlinedInTheirShapeAndKind) {
    InstallPhysics(world);
    Entity& crate = world.CreateEntity("Crate");
    crate.transform().SetPosition({0, 0, 5});
    auto& box = crate.Add<BoxCollider>();
    box.size = {2, 1, 1};
    Entity& zone = world.CreateEntity("Zone");
    zone.transform().SetPosition({3, 0, 5});
    auto& sphere = zone.Add<SphereCollider>();
    sphere.radius = 0.5f;
    sphere.isTrigger = true;
    Overlay("Colliders").on = true;
    world.Frame(1.0 / 60);
    int boxLines = 0, sphereLines = 0;
    for (const DebugLine& l : lines) {
        // The crate spans x from -1 to 1 and the zone from 2.5 to 3.5, so 1.5 tells their lines
        // apart.
        if (l.a.x < 1.5f) {
            ++boxLines;
            for (const Vec3& p : {l.a, l.b}) {
                // Half of the size {2, 1, 1}: corners at x = ±1 and y = ±0.5.
                EXPECT_NEAR(std::fabs(p.x), 1, 1e-4f);
                EXPECT_NEAR(std::fabs(p.y), 0.5f, 1e-4f);
            }
            EXPECT_EQ(l.color.g, 1.0f);  // a static solid is green
        } else {
            ++sphereLines;
            EXPECT_NEAR(glm::length(l.a - Vec3(3, 0, 5)), 0.5f, 1e-3f);
            EXPECT_EQ(l.color.r, 1.0f);  // a trigger is orange
        }
    }
    EXPECT_EQ(boxLines, 12);
    EXPECT_GT(sphereLines, 24);
    box.SetEnabled(false);
    sphere.SetEnabled(false);
    world.Frame(1.0 / 60);
    EXPECT_TRUE(lines.empty());
}

TEST_F(Overlays, NavigationMeshFollowsTheBakedFloor) {
    NavigationSystem& nav = InstallNavigation(world);
    nav.useCache = false;
    Overlay("Navigation mesh").on = true;
    world.Frame(1.0 / 60);
    EXPECT_TRUE(lines.empty());  // nothing baked yet

    NavGeometry floor;
    floor.AddBox(Mat4(1.0f), {0, -0.5f, 0}, {12, 1, 12});  // top at y = 0
    nav.Bake(floor, nav.defaultSettings);
    ASSERT_TRUE(nav.HasMesh());
    world.Frame(1.0 / 60);
    ASSERT_FALSE(lines.empty());
    for (const DebugLine& l : lines) {
        EXPECT_NEAR(l.a.y, 0.05f, 0.3f);  // on the floor, lifted a little
        // The floor is 12 wide and centred on the origin, so its edges are at ±6; the rest is
        // rounding room.
        EXPECT_LE(std::fabs(l.a.x), 6.01f);
        EXPECT_LE(std::fabs(l.a.z), 6.01f);
    }
    Overlay("Navigation mesh").on = false;
    world.Frame(1.0 / 60);
    EXPECT_TRUE(lines.empty());
}

}  // namespace
}  // namespace ridge
