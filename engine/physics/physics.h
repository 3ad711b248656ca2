/*
 * Forwards plain functions to the physics system of the world being run, so a caller needs no
 * world or system at hand. Each wrapper asks Current() anew, hands its arguments on unchanged and
 * returns what the system returns, so with no world running it throws MissingReference instead of
 * reporting "no hit". The defaults repeat those of PhysicsSystem and are passed on explicitly, so
 * a default changed there has to be changed here too.
 */
#pragma once
/// The physics API in one include: bodies, colliders, joints, contacts, and the queries of the
/// world being run (`Physics::Raycast(...)` is `InstallPhysics(*World::Current()).Raycast(...)`).

#include "engine/physics/collider.h"
#include "engine/physics/contact.h"
#include "engine/physics/joint.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/raycast_hit.h"
#include "engine/physics/rigidbody.h"

namespace ridge::Physics {

/// The physics system of the world being run; throws MissingReference when no world runs.
PhysicsSystem& Current();

// The third argument picks the overload: a RaycastHit variable selects this one, while Raycast(o,
// d, 5.0f) selects the yes/no form with a 5 m limit.
inline bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit,
                    float maxDistance = kInfiniteDistance,
                    LayerMask layerMask = kDefaultRaycastLayers,
                    QueryTriggers triggers = QueryTriggers::Ignore) {
    return Current().Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}
// To give a mask here, pass a distance first; kInfiniteDistance serves, though the reach still
// ends at kMaxQueryDistance.
inline bool Raycast(Vec3 origin, Vec3 direction, float maxDistance = kInfiniteDistance,
                    LayerMask layerMask = kDefaultRaycastLayers,
                    QueryTriggers triggers = QueryTriggers::Ignore) {
    return Current().Raycast(origin, direction, maxDistance, layerMask, triggers);
}
inline std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction,
                                          float maxDistance = kInfiniteDistance,
                                          LayerMask layerMask = kDefaultRaycastLayers,
                                          QueryTriggers triggers = QueryTriggers::Ignore) {
    return Current().RaycastAll(origin, direction, maxDistance, layerMask, triggers);
}
// There is no distance parameter because the segment's own length is the limit; the argument after
// `hit` is the mask.
inline bool Linecast(Vec3 start, Vec3 end, RaycastHit& hit,
                     LayerMask layerMask = kDefaultRaycastLayers,
                     QueryTriggers triggers = QueryTriggers::Ignore) {
    return Current().Linecast(start, end, hit, layerMask, triggers);
}
// A collider that the sphere overlaps at `origin` is not reported, so a caller that cares about
// the start position also needs CheckSphere.
inline bool SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit,
                       float maxDistance = kInfiniteDistance,
                       LayerMask layerMask = kDefaultRaycastLayers,
                       QueryTriggers triggers = QueryTriggers::Ignore) {
    return Current().SphereCast(origin, radius, direction, hit, maxDistance, layerMask, triggers);
}
inline bool CapsuleCast(Vec3 point1, Vec3 point2, float radius, Vec3 direction, RaycastHit& hit,
                        float maxDistance = kInfiniteDistance,
                        LayerMask layerMask = kDefaultRaycastLayers,
                        QueryTriggers triggers = QueryTriggers::Ignore) {
    return Current().CapsuleCast(point1, point2, radius, direction, hit, maxDistance, layerMask,
                                 triggers);
}
// The default mask is every layer, unlike the casts: a collider on layer 2 (kIgnoreRaycastLayer)
// is found here but missed by a default Raycast.
inline std::vector<Ref<Collider>> OverlapSphere(Vec3 centre, float radius,
                                                LayerMask layerMask = LayerMask::Everything(),
                                                QueryTriggers triggers = QueryTriggers::Ignore) {
    return Current().OverlapSphere(centre, radius, layerMask, triggers);
}
inline bool CheckSphere(Vec3 centre, float radius, LayerMask layerMask = LayerMask::Everything(),
                        QueryTriggers triggers = QueryTriggers::Ignore) {
    return Current().CheckSphere(centre, radius, layerMask, triggers);
}
// Changes the running world's system rather than querying it; `ignore` = false lets the two layers
// collide again.
inline void IgnoreLayerCollision(int a, int b, bool ignore = true) {
    Current().IgnoreLayerCollision(a, b, ignore);
}
inline void IgnoreCollision(Collider& a, Collider& b, bool ignore = true) {
    Current().IgnoreCollision(a, b, ignore);
}

}  // namespace ridge::Physics
