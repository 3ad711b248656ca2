/*
 * Enters the physics components in the type registry, one call per type, so a new component type
 * needs its own line here.
 */
#include "engine/physics/physics_types.h"

#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/reflect/type_registry.h"

namespace ridge {

void RegisterPhysicsTypes() {
    // Register<T> returns at once for a type that is already registered.
    TypeRegistry::Register<Rigidbody>("Rigidbody");
    TypeRegistry::Register<BoxCollider>("BoxCollider");
    TypeRegistry::Register<SphereCollider>("SphereCollider");
    TypeRegistry::Register<CapsuleCollider>("CapsuleCollider");
    TypeRegistry::Register<MeshCollider>("MeshCollider");
    TypeRegistry::Register<HeightfieldCollider>("HeightfieldCollider");
    // The name is a separate string, so renaming a class does not change the name it is registered
    // under.
    TypeRegistry::Register<FixedJoint>("FixedJoint");
    TypeRegistry::Register<HingeJoint>("HingeJoint");
    TypeRegistry::Register<ConeTwistJoint>("ConeTwistJoint");
}

}  // namespace ridge
