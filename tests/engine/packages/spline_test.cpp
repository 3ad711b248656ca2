// Catmull-Rom paths and the follower that travels them at a speed.
#include "engine/packages/spline.h"
#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ridge {
namespace {

// Frame counts divide evenly by this step: 60 frames are one second.
constexpr double kFrame = 1.0 / 60;

class SplineTest : public ::testing::Test {
protected:
    // The component belongs to the fixture's world, so references to it are good for the whole
    // test.
    SplinePath& Path(List<Vec3> points, bool closed) {
        SplinePath& p = world.CreateEntity("path").Add<SplinePath>();
        p.points = std::move(points);
        p.closed = closed;
        return p;
    }
    SplineFollower& Follower(SplinePath& path, float speed) {
        SplineFollower& f = world.CreateEntity("ship").Add<SplineFollower>();
        f.path = Ref<SplinePath>(&path);
        f.speed = speed;
        return f;
    }
    Vec3 Pos(const SplineFollower& f) const { return f.transform().position(); }

    World world;
};

TEST_F(SplineTest, StraightPathOfKnownLengthAtKnownSpeed) {
    SplinePath& path = Path({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}}, false);
    // The four points are evenly spaced on a line, so the curve has no bends to add length: 3 × 10
    // m.
    EXPECT_NEAR(path.Length(), 30.0f, 1e-3);
    SplineFollower& ship = Follower(path, 5);
    world.Frames(120, kFrame);  // 2 s at 5 m/s
    EXPECT_NEAR(Pos(ship).x, 10.0f, 1e-3);
    EXPECT_NEAR(Pos(ship).z, 0.0f, 1e-5);
    EXPECT_NEAR(ship.transform().forward().x, 1.0f, 1e-4);  // facing the way it goes

    ship.speed = 10;  // changed while running
    world.Frames(60, kFrame);
    EXPECT_NEAR(Pos(ship).x, 20.0f, 1e-3);

    ship.speed = 0;  // a sinking ship stops
    world.Frames(60, kFrame);
    EXPECT_NEAR(Pos(ship).x, 20.0f, 1e-3);

    // A negative speed travels back along the path: 20 − 10 × 0.5 = 15. The ship turns to face the
    // way it moves.
    ship.speed = -10;
    world.Frames(30, kFrame);
    EXPECT_NEAR(Pos(ship).x, 15.0f, 1e-3);
    EXPECT_NEAR(ship.transform().forward().x, -1.0f, 1e-4);
}

TEST_F(SplineTest, ClosedCircleGoesRoundAtConstantSpeed) {
    List<Vec3> points;
    for (int k = 0; k < 16; ++k) {
        const float a = 2 * math::kPi * static_cast<float>(k) / 16;
        // Point 0 is (10, 0, 0) and point 4 is (0, 0, 10), so the first quarter runs from +x to
        // +z. The first point is not repeated at the end; the closed flag joins them.
        points.push_back({10 * std::cos(a), 0, 10 * std::sin(a)});
    }
    SplinePath& path = Path(points, true);
    const float circumference = 2 * math::kPi * 10;
    // A curve through 16 points only comes close to a circle, so half a percent is allowed, about
    // 0.31 m of 62.8.
    EXPECT_NEAR(path.Length(), circumference, circumference * 0.005f);

    SplineFollower& ship = Follower(path, path.Length() / 4);  // a quarter round per second
    world.Frames(60, kFrame);
    EXPECT_NEAR(Pos(ship).x, 0.0f, 0.02f);
    EXPECT_NEAR(Pos(ship).z, 10.0f, 0.02f);
    // With the 60 frames above this makes 4 s, a full round back to the first point.
    world.Frames(180, kFrame);
    EXPECT_NEAR(Pos(ship).x, 10.0f, 0.02f);
    EXPECT_NEAR(Pos(ship).z, 0.0f, 0.02f);
}

TEST_F(SplineTest, SpeedIsMeasuredAlongTheCurveNotPerSegment) {
    // Segments of very different lengths: a follower stepping the curve's parameter evenly
    // would crawl on the short one and race on the long one.
    SplinePath& path = Path({{0, 0, 0}, {1, 0, 0}, {10, 0, 5}, {12, 0, 20}, {30, 0, 20}}, false);
    // 6 m/s at 60 frames a second is the 0.1 m step checked in the loop.
    SplineFollower& ship = Follower(path, 6);
    ship.endMode = SplineEnd::Stop;
    // One frame before measuring starts, so that last is a place on the path. Both sums after the
    // loop add this frame back.
    world.Frame(kFrame);
    Vec3 last = Pos(ship);
    float travelled = 0;
    int frames = 0;
    // The cap keeps the test from hanging if the end is never reported.
    while (!ship.atEnd() && frames < 2000) {
        world.Frame(kFrame);
        const float step = glm::length(Pos(ship) - last);
        last = Pos(ship);
        ++frames;
        // The last step is cut short by the end of the path, so it is neither checked against 0.1
        // m nor added.
        if (ship.atEnd()) break;
        travelled += step;
        EXPECT_NEAR(step, 0.1f, 0.004f) << "frame " << frames;
    }
    EXPECT_NEAR(travelled + 0.1f, path.Length(), 0.15f);
    // Time multiplied by speed may exceed the length only by the unused part of the last frame,
    // under 0.1 m.
    EXPECT_NEAR(static_cast<float>(frames + 1) / 60 * 6, path.Length(), 0.11f);
}

TEST_F(SplineTest, EndsOfAnOpenPath) {
    struct Case {
        SplineEnd mode;
        float expectedX;  // after 4 s at 10 m/s on a 30 m path
    };
    // Each travels 40 m. Loop starts over after 30 and has gone 10; PingPong turns at 30 and comes
    // back 10 to 20; Stop stays at 30.
    const Case cases[] = {{SplineEnd::Loop, 10}, {SplineEnd::PingPong, 20}, {SplineEnd::Stop, 30}};
    for (const Case& c : cases) {
        // A world of its own for each case, so no follower from an earlier one is still running.
        World w;
        SplinePath& path = w.CreateEntity("path").Add<SplinePath>();
        path.points = {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}};
        SplineFollower& f = w.CreateEntity("f").Add<SplineFollower>();
        f.path = Ref<SplinePath>(&path);
        f.speed = 10;
        f.endMode = c.mode;
        w.Frames(240, kFrame);
        EXPECT_NEAR(f.transform().position().x, c.expectedX, 1e-2) << static_cast<int>(c.mode);
        EXPECT_EQ(f.atEnd(), c.mode == SplineEnd::Stop);
        EXPECT_EQ(f.speed, 10.0f) << "the set speed is not changed by the follower";
    }
}

TEST_F(SplineTest, PathFollowsItsObjectAndBadSetupIsReported) {
    SplinePath& path = Path({{0, 0, 0}, {0, 0, 10}}, false);
    path.transform().SetPosition({100, 0, 0});
    // A local point (0, 0, z) lands at (100 + z, 0, 0), so 5 m of travel ends at x = 105.
    path.transform().SetRotation(math::FromEuler({0, 90, 0}));  // local +z is world +x
    SplineFollower& ship = Follower(path, 5);
    world.Frames(60, kFrame);
    EXPECT_NEAR(Pos(ship).x, 105.0f, 1e-3);
    EXPECT_NEAR(Pos(ship).z, 0.0f, 1e-3);

    LogCapture log;
    SplineFollower& lost = world.CreateEntity("lost").Add<SplineFollower>();
    world.Frames(3, kFrame);
    // Three frames ran without a path but one error is expected: it is reported once, not every
    // frame.
    EXPECT_EQ(log.Count("spline follower on 'lost' has no path", LogLevel::Error), 1);
    EXPECT_EQ(lost.transform().position(), Vec3(0, 0, 0));

    // Changing the points directly is enough; Length must notice without being told to rebuild.
    path.points.push_back({NAN, 0, 0});
    EXPECT_NEAR(path.Length(), 10.0f, 1e-3);  // the bad point is left out
    EXPECT_TRUE(log.Contains("are not finite"));

    SplinePath& single = Path({{3, 3, 3}}, false);
    EXPECT_EQ(single.Length(), 0.0f);
    // A single point has no length to travel, so a distance of 5 also gives that point.
    EXPECT_EQ(single.Curve().PointAt(5), Vec3(3, 3, 3));
}

}  // namespace
}  // namespace ridge
