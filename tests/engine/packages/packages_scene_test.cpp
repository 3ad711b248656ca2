// Package components declared in a scene file: an enemy ship on its route, markers and effects.
#include "engine/packages/camera_effects.h"
#include "engine/packages/packages_types.h"
#include "engine/packages/spline.h"
#include "engine/packages/waypoint.h"
#include "tests/support/sim_world.h"

#include <gtest/gtest.h>

#include <string>

namespace ridge {
namespace {

// Loads a small harbour scene from JSON text and checks that its package components arrive with
// the declared fields and then run. References between objects are written as names, such as the
// follower's path "Route", and enums as the names of their values, so the test covers resolving
// both. The component types are registered by the module before the text is loaded, because the
// scene names components by type.
constexpr const char* kHarbour = R"({
  "objects": [
    {"name": "Route", "transform": {"position": [0, 0, 50]},
     "components": [{"type": "SplinePath", "fields": {
        "points": [[0, 0, 0], [10, 0, 0], [20, 0, 0], [30, 0, 0]], "closed": false}}]},
    {"name": "Enemy ship", "components": [{"type": "SplineFollower", "fields": {
        "path": "Route", "speed": 6, "endMode": "PingPong"}}]},
    {"name": "Main Camera", "tag": "MainCamera",
     "components": [{"type": "BloomEffect", "fields": {"intensity": 1.5}},
                    {"type": "DesaturateEffect"}]},
    {"name": "Markers", "components": [{"type": "WaypointSettings", "fields": {
        "camera": "Main Camera", "offScreenStyle": "Compass", "safeMargin": 0.05}}]},
    {"name": "Tower", "transform": {"position": [0, 0, 20]},
     "components": [{"type": "Waypoint", "fields": {
        "label": "Tower", "style": "Pulsing", "tint": [1, 0, 0], "timer": 90}}]}
  ]
})";

TEST(PackagesScene, ComponentsFromASceneFileWork) {
    SimWorld sim(SimWorldOptions().Module([](SimWorld&) { RegisterPackagesTypes(); }));
    auto op = sim.LoadSceneText(kHarbour, "Harbour");
    ASSERT_FALSE(op->failed()) << op->Report();
    ASSERT_TRUE(op->problems().empty()) << op->Report();

    auto& ship = sim.Get<SplineFollower>("Enemy ship");
    EXPECT_EQ(ship.endMode, SplineEnd::PingPong);
    sim.Step(60);  // 6 m along a route that starts at z = 50
    // Route points are relative to the Route object: 6 m/s for one second gives local (6, 0, 0),
    // to which the object's z = 50 is added.
    EXPECT_NEAR(ship.transform().position().x, 6.0f, 1e-3);
    EXPECT_NEAR(ship.transform().position().z, 50.0f, 1e-3);
    ship.speed = 0;  // sunk
    sim.Step(60);
    EXPECT_NEAR(ship.transform().position().x, 6.0f, 1e-3);

    Entity& cam = sim.Find("Main Camera");
    EXPECT_FLOAT_EQ(cam.Get<BloomEffect>()->intensity, 1.5f);
    EXPECT_TRUE(CameraEffectOn<DesaturateEffect>(cam));

    auto& markers = sim.Get<WaypointSettings>("Markers");
    EXPECT_EQ(markers.offScreenStyle, OffScreenStyle::Compass);
    auto& tower = sim.Get<Waypoint>("Tower");
    EXPECT_EQ(tower.style, WaypointStyle::Pulsing);
    // Three tint components leave alpha at 1.
    EXPECT_EQ(tower.tint, (Color{1, 0, 0, 1}));
    // Main Camera declares no transform and so sits at the origin, which puts the tower at z = 20
    // exactly 20 m away.
    EXPECT_NEAR(tower.distance, 20.0f, 1e-4);
    EXPECT_TRUE(sim.Errors().empty());
}

}  // namespace
}  // namespace ridge
