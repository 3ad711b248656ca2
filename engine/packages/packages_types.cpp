/*
 * Adds the packages' component types to the type registry. Scene files refer to the strings given
 * here, so changing one breaks existing scenes, while renaming only the C++ class does not.
 */
#include "engine/packages/packages_types.h"

#include "engine/packages/camera_effects.h"
#include "engine/packages/spline.h"
#include "engine/packages/waypoint.h"
#include "engine/reflect/type_registry.h"

namespace ridge {

void RegisterPackagesTypes() {
    TypeRegistry::Register<SplinePath>("SplinePath");
    TypeRegistry::Register<SplineFollower>("SplineFollower");
    TypeRegistry::Register<Waypoint>("Waypoint");
    TypeRegistry::Register<WaypointSettings>("WaypointSettings");
    TypeRegistry::Register<BloomEffect>("BloomEffect");
    TypeRegistry::Register<DesaturateEffect>("DesaturateEffect");
}

}  // namespace ridge
