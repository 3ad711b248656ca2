#pragma once
// Hooks the backend installs into Bullet: the broadphase filter of one world and the
// process-wide callbacks (surface materials, compound child filtering). Internal.

#include <memory>

class btOverlapFilterCallback;
class btCollisionDispatcher;
struct btBroadphasePair;
struct btCollisionObjectWrapper;
struct btDispatcherInfo;

namespace ridge::physics_detail {

class PhysicsWorld;
struct ColliderProxy;

/// The broadphase filter that applies layers, ignored pairs and the trigger rules.
std::unique_ptr<btOverlapFilterCallback> MakeOverlapFilter(PhysicsWorld& world);

/// The dispatcher's pair handler: pairs with a trigger between convex shapes are only tested
/// for overlap (and reported to the trigger's world), every other pair gets Bullet's contact
/// manifold as usual.
void TriggerAwareNearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                              const btDispatcherInfo& info);

/// Installs the material-combining and compound-child filtering callbacks (once per process;
/// they find their world through the objects they are given).
void InstallGlobalCallbacks();

/// The collider behind one side of a contact or a contact query: the child shape names it for
/// compound children, the object for everything else (mesh triangles arrive as temporary
/// shapes). Null for objects of no collider.
const ColliderProxy* ProxyOf(const btCollisionObjectWrapper* w, int index);

}  // namespace ridge::physics_detail
