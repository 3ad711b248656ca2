/*
 * Converts a link's local end points to world space on each call, and passes the component's
 * enable and disable callbacks to the navigation system, which does the actual switching.
 */
#include "engine/nav/off_mesh_link.h"

#include "engine/core/entity.h"
#include "engine/core/world.h"
#include "engine/nav/navigation_system.h"
#include "engine/reflect/type_registry.h"

namespace ridge {

Vec3 OffMeshLink::WorldStart() const { return transform().TransformPoint(start); }

Vec3 OffMeshLink::WorldEnd() const { return transform().TransformPoint(end); }

void OffMeshLink::OnEnable() {
    // A world without a navigation system is accepted: the change is simply dropped.
    if (NavigationSystem* s = world().System<NavigationSystem>()) s->LinkStateChanged(*this, true);
}

void OffMeshLink::OnDisable() {
    if (NavigationSystem* s = world().System<NavigationSystem>()) s->LinkStateChanged(*this, false);
}

void OffMeshLink::Reflect(TypeInfo<OffMeshLink>& t) {
    t.field("start", &OffMeshLink::start)
        .field("end", &OffMeshLink::end)
        .field("radius", &OffMeshLink::radius)
        .field("twoWay", &OffMeshLink::twoWay);
}

}  // namespace ridge
