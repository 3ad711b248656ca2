#pragma once
/// Registers the packages' component types with the type registry so scene files can create
/// them: "SplinePath", "SplineFollower", "Waypoint", "WaypointSettings", "BloomEffect",
/// "DesaturateEffect".

namespace ridge {

/// Idempotent; the application and the test harness call it at start-up.
void RegisterPackagesTypes();

}  // namespace ridge
