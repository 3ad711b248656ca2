#pragma once
/// Registration of the physics component types with the type registry.

namespace ridge {

/// Registers Rigidbody, the colliders (BoxCollider, SphereCollider, CapsuleCollider,
/// MeshCollider, HeightfieldCollider) and the joints (FixedJoint, HingeJoint, ConeTwistJoint)
/// under their class names. Safe to call more than once.
void RegisterPhysicsTypes();

}  // namespace ridge
