// Camera maths: projection to the screen, depth sign, rays from the screen, clip planes.
#include "engine/render/camera.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

namespace ridge {
namespace {

// Builds cameras in a World and compares their projections, rays, matrices and lookups with values
// worked out from the camera's own transform. Most projection tests get their camera from
// MakeCamera, change its public fields, then query it again, so a field change has to show in the
// very next call. Points are built from position, forward, right and up, which keeps the expected
// numbers the same for a tilted pose as for the one at the origin. The last tests leave projection
// aside and check which cameras a world reports, and in what order.
struct Pose {
    const char* name;
    Vec3 position;
    Vec3 euler;  // degrees: pitch, yaw, roll
};

// Poses away from the axes so a mix-up of axes or signs shows.
const Pose kPoses[] = {
    {"origin looking along +z", {0, 0, 0}, {0, 0, 0}},
    {"turned right and looking down", {3, 2, -5}, {20, 40, 0}},
    {"rolled and looking back", {-7, 1.5f, 12}, {-10, 190, 15}},
    {"steeply down", {0, 30, 0}, {80, 10, 0}},
};

class CameraTest : public ::testing::Test {
protected:
    // Each call adds one more camera entity to the fixture's world, so a loop over poses leaves
    // the earlier cameras in place. The tests therefore work on the returned reference and never
    // look the camera up. That reference belongs to the world and must not outlive it.
    Camera& MakeCamera(const Pose& p, Vec2 screen = {1280, 720}) {
        InstallRender(world).SetScreenSize(screen);
        Entity& e = world.CreateEntity("Camera");
        e.transform().SetPosition(p.position);
        e.transform().SetEulerAngles(p.euler);
        return e.Add<Camera>();
    }
    World world;
};

TEST_F(CameraTest, PointStraightBehindHasNegativeDepth) {
    for (const Pose& p : kPoses) {
        SCOPED_TRACE(p.name);
        Camera& cam = MakeCamera(p);
        for (bool ortho : {false, true}) {
            cam.orthographic = ortho;
            for (float d : {0.5f, 3.0f, 250.0f}) {
                const Vec3 behind = p.position - cam.transform().forward() * d;
                // Depth is the signed distance along forward. The tolerance grows with the
                // distance, 0.0005 at 0.5 m and 0.25 at 250 m, because float rounding grows with
                // the size of the coordinates.
                EXPECT_NEAR(cam.WorldToScreen(behind).z, -d, 1e-3f * d);
                EXPECT_LT(cam.WorldToViewport(behind).z, 0);
                EXPECT_FALSE(cam.IsInView(behind));
                // The mirrored point must give +d; without this check a projection that made every
                // depth negative would pass.
                const Vec3 ahead = p.position + cam.transform().forward() * d;
                EXPECT_NEAR(cam.WorldToScreen(ahead).z, d, 1e-3f * d);
            }
        }
    }
}

TEST_F(CameraTest, CentreOfViewProjectsToTheCentreOfTheRect) {
    struct Case {
        Vec2 screen;
        Vec4 rect;
        bool ortho;
    };
    const Case cases[] = {
        {{1280, 720}, {0, 0, 1, 1}, false},
        {{800, 600}, {0, 0, 1, 1}, true},
        {{1920, 1080}, {0.5f, 0, 0.5f, 0.5f}, false},  // a picture in picture, bottom right
        {{333, 777}, {0.1f, 0.2f, 0.3f, 0.4f}, true},
    };
    for (const Pose& p : kPoses) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(p.name) + (c.ortho ? " orthographic" : " perspective"));
            // A world of its own for each case, so the screen size and the camera of one case
            // cannot reach the next; the fixture's world stays unused here.
            World w;
            InstallRender(w).SetScreenSize(c.screen);
            Entity& e = w.CreateEntity("Camera");
            e.transform().SetPosition(p.position);
            e.transform().SetEulerAngles(p.euler);
            Camera& cam = e.Add<Camera>();
            cam.rect = c.rect;
            cam.orthographic = c.ortho;
            const Vec3 centre = p.position + e.transform().forward() * 17.0f;
            const Vec3 s = cam.WorldToScreen(centre);
            // The rect holds the left and bottom edges, then width and height, as fractions of the
            // screen. For the picture in picture the centre is x = 1920 * (0.5 + 0.25) = 1440 and
            // y = 1080 * (0 + 0.25) = 270.
            EXPECT_NEAR(s.x, c.screen.x * (c.rect.x + c.rect.z * 0.5f), 1e-2f);
            EXPECT_NEAR(s.y, c.screen.y * (c.rect.y + c.rect.w * 0.5f), 1e-2f);
            EXPECT_NEAR(s.z, 17.0f, 1e-3f);
            // Viewport coordinates are relative to the camera's rect and not to the screen, so the
            // centre is 0.5 even where the pixel checked above lies at three quarters of the
            // screen width.
            const Vec3 v = cam.WorldToViewport(centre);
            EXPECT_NEAR(v.x, 0.5f, 1e-5f);
            EXPECT_NEAR(v.y, 0.5f, 1e-5f);
        }
    }
}

TEST_F(CameraTest, ScreenAxesFollowTheCameraRightAndUp) {
    Camera& cam = MakeCamera(kPoses[1]);
    const Transform& t = cam.transform();
    const Vec3 centre = t.position() + t.forward() * 10.0f;
    const Vec3 c = cam.WorldToScreen(centre);
    // The margin of one pixel keeps rounding noise from passing as movement to the right or up.
    EXPECT_GT(cam.WorldToScreen(centre + t.right()).x, c.x + 1);  // right is +x on screen
    EXPECT_GT(cam.WorldToScreen(centre + t.up()).y, c.y + 1);     // up is +y (bottom-left origin)
    // The edge of the vertical field of view lands on the top edge of the screen.
    cam.fieldOfView = 50;
    // Half of the 50 degree field of view is 25 degrees, and forward plus up * tan(25°) points
    // exactly that far above the axis. Normalising only changes the distance, which the
    // perspective divide cancels, so the point still lands on y = 720, the height MakeCamera sets
    // by default.
    const Vec3 top =
        t.position() + glm::normalize(t.forward() + t.up() * std::tan(25 * math::kDeg2Rad));
    EXPECT_NEAR(cam.WorldToScreen(top).y, 720, 0.05f);
    // An orthographic camera shows orthographicSize metres above the centre.
    cam.orthographic = true;
    cam.orthographicSize = 4;
    EXPECT_NEAR(cam.WorldToScreen(centre + t.up() * 4.0f).y, 720, 0.05f);
    // Half the width is half the height times the aspect ratio, 4 * 1280 / 720 = 7.11 m. The float
    // has to come first: 1280 / 720 on its own is an integer division and gives 1.
    EXPECT_NEAR(cam.WorldToScreen(centre + t.right() * (4.0f * 1280 / 720)).x, 1280, 0.05f);
}

TEST_F(CameraTest, ScreenRayPassesThroughTheProjectedPoint) {
    for (const Pose& p : kPoses) {
        for (bool ortho : {false, true}) {
            SCOPED_TRACE(std::string(p.name) + (ortho ? " orthographic" : " perspective"));
            Camera& cam = MakeCamera(p, {1024, 768});
            cam.orthographic = ortho;
            const Transform& t = cam.transform();
            // Off the axis in both directions, so a ray that merely followed forward, or swapped
            // the sign of x or y, would miss it.
            const Vec3 target =
                t.position() + t.forward() * 12.0f + t.right() * 2.5f - t.up() * 1.5f;
            const Vec3 screen = cam.WorldToScreen(target);
            const Ray ray = cam.ScreenRay({screen.x, screen.y});
            // The dot product below is a distance in metres only if the direction has length 1, so
            // this is checked first.
            EXPECT_NEAR(glm::length(ray.direction), 1, 1e-5f);
            // The closest point of the ray to the target is the target itself.
            const float along = glm::dot(target - ray.origin, ray.direction);
            EXPECT_GT(along, 0);
            EXPECT_LT(glm::length(ray.GetPoint(along) - target), 1e-3f);
            // The ray starts on the near plane.
            EXPECT_NEAR(glm::dot(ray.origin - t.position(), t.forward()), cam.nearClipPlane, 1e-4f);
            // WorldToScreen leaves the depth in z, which lets ScreenToWorld recover the exact
            // point, while ScreenRay gets only x and y and can return no more than a line.
            EXPECT_LT(glm::length(cam.ScreenToWorld(screen) - target), 1e-3f);
        }
    }
}

TEST_F(CameraTest, GpuMatricesAgreeWithTheScreenProjection) {
    // The backend draws with ProjectionMatrix * ViewMatrix; it must put points where
    // WorldToViewport says they are, and map the clip planes to depth -1 and 1.
    for (const Pose& p : kPoses) {
        for (bool ortho : {false, true}) {
            SCOPED_TRACE(std::string(p.name) + (ortho ? " orthographic" : " perspective"));
            Camera& cam = MakeCamera(p, {1600, 900});
            cam.orthographic = ortho;
            cam.farClipPlane = 80;
            // The right-hand matrix applies first: world to view, then view to clip space.
            const Mat4 clip = cam.ProjectionMatrix() * cam.ViewMatrix();
            const Transform& t = cam.transform();
            const Vec3 w = t.position() + t.forward() * 20.0f + t.right() * 3.0f + t.up() * 2.0f;
            const Vec4 c = clip * Vec4(w, 1);
            const Vec3 v = cam.WorldToViewport(w);
            // Dividing by w gives -1 to 1 across the view, and * 0.5 + 0.5 turns that into the
            // viewport's 0 to 1; for example 0 becomes 0.5.
            EXPECT_NEAR(c.x / c.w * 0.5f + 0.5f, v.x, 1e-4f);
            EXPECT_NEAR(c.y / c.w * 0.5f + 0.5f, v.y, 1e-4f);
            const Vec4 n = clip * Vec4(t.position() + t.forward() * cam.nearClipPlane, 1);
            // The 80 must match the farClipPlane set above, or the point is no longer on the far
            // plane.
            const Vec4 f = clip * Vec4(t.position() + t.forward() * 80.0f, 1);
            EXPECT_NEAR(n.z / n.w, -1, 1e-3f);
            EXPECT_NEAR(f.z / f.w, 1, 1e-3f);
        }
    }
}

TEST_F(CameraTest, FarClipFollowsTheSetting) {
    Camera& cam = MakeCamera(kPoses[1]);
    const Transform& t = cam.transform();
    auto at = [&](float d) { return t.position() + t.forward() * d; };
    // Pins the default, because the check at 0.05 m further down relies on the near plane lying
    // beyond that.
    EXPECT_FLOAT_EQ(cam.nearClipPlane, 0.1f);
    cam.farClipPlane = 100;  // the view-distance setting
    EXPECT_TRUE(cam.IsInView(at(99)));
    EXPECT_FALSE(cam.IsInView(at(101)));
    cam.farClipPlane = 300;
    // The same point was out of view at a far plane of 100, so a result cached from the earlier
    // setting would fail here.
    EXPECT_TRUE(cam.IsInView(at(101)));
    EXPECT_TRUE(cam.IsInView(at(299)));
    EXPECT_FALSE(cam.IsInView(at(301)));
    EXPECT_FALSE(cam.IsInView(at(0.05f)));  // nearer than the near plane
    const Mat4 proj = cam.ProjectionMatrix();
    const Vec4 far = proj * cam.ViewMatrix() * Vec4(at(300), 1);
    EXPECT_NEAR(far.z / far.w, 1, 1e-3f);
    // Nonsense settings are kept usable: far never at or before near.
    cam.farClipPlane = -5;
    // Compares the values the camera really works with, not the raw fields, which were set to a
    // far plane of -5 against a near plane of 0.1.
    EXPECT_GT(cam.UsedFar(), cam.UsedNear());
}

TEST_F(CameraTest, MainCameraIsFoundByTag) {
    EXPECT_EQ(Camera::Main(world), nullptr);
    Entity& other = world.CreateEntity("Side");
    other.Add<Camera>();
    EXPECT_EQ(Camera::Main(world), nullptr);  // untagged cameras are not the main camera
    Entity& a = world.CreateEntity("A");
    a.tag = "MainCamera";
    Camera& first = a.Add<Camera>();
    Entity& b = world.CreateEntity("B");
    b.tag = "MainCamera";
    Camera& second = b.Add<Camera>();
    // With two tagged cameras the one created first wins.
    EXPECT_EQ(Camera::Main(world), &first);
    EXPECT_EQ(Camera::main(), &first);
    // A camera drops out in two ways, both tried here: its component is disabled, or its whole
    // entity is made inactive. The untagged camera is still enabled at the end, so the final null
    // also shows that there is no fallback to it.
    first.SetEnabled(false);
    EXPECT_EQ(Camera::Main(world), &second);
    b.SetActive(false);
    EXPECT_EQ(Camera::Main(world), nullptr);
}

TEST_F(CameraTest, EnabledCamerasComeInDepthOrder) {
    InstallRender(world);
    Camera* made[3];
    const float depths[3] = {5, -1, 2};
    for (int i = 0; i < 3; ++i) {
        made[i] = &world.CreateEntity("Cam").Add<Camera>();
        made[i]->depth = depths[i];
    }
    // Ascending depth, -1, 2, 5, which differs from the order of creation, so a list in creation
    // order would fail. Pointers are compared, so these must be the very same cameras.
    EXPECT_EQ(Camera::AllEnabled(world), (std::vector<Camera*>{made[1], made[2], made[0]}));
    made[2]->SetEnabled(false);
    EXPECT_EQ(Camera::AllEnabled(world), (std::vector<Camera*>{made[1], made[0]}));
}

}  // namespace
}  // namespace ridge
