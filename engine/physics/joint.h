#pragma once
/// Joints between two bodies, for rag dolls and hinged props.
///
/// A joint sits on an object with a Rigidbody and ties that body to `connectedBody` (or to a
/// fixed point in the world when none is set) at `anchor`. The relative pose of the two bodies
/// when the joint is created (first enabled, or after either body is rebuilt) is the rest pose.
/// A joint whose connected body has been destroyed does nothing. The two bodies of a joint do
/// not collide with each other unless `enableCollision` is set.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/math.h"
#include "engine/reflect/type_registry.h"

namespace ridge {

class Rigidbody;

namespace physics_detail {
struct JointProxy;
class PhysicsWorld;
}  // namespace physics_detail

/// Base of the joint kinds.
class Joint : public Component {
public:
    ~Joint() override = default;

    /// The other body; null ties this body to the world.
    Ref<Rigidbody> connectedBody;
    /// The joint's pivot in this object's local space, metres.
    Vec3 anchor{0, 0, 0};
    /// The joint's main axis in this object's local space (hinge axis, twist axis); need not be
    /// unit length, a zero axis counts as +x.
    Vec3 axis{1, 0, 0};
    /// Whether the two bodies still collide with each other.
    bool enableCollision = false;

    /// True while the joint acts in the simulation.
    bool IsActive() const;

    /// Joins the simulation (the engine calls this; not for game code).
    void OnEnable() override;
    /// Leaves the simulation (the engine calls this; not for game code).
    void OnDisable() override;

    /// Declares the editor-set fields for scene files and the inspector.
    static void Reflect(TypeInfo<Joint>& t);

protected:
    /// A default instance (the field defaults below).
    Joint() = default;
    /// Copies (Spawn) carry the tunables; the physics state starts fresh.
    Joint(const Joint& other);

private:
    friend class physics_detail::PhysicsWorld;
    physics_detail::JointProxy* proxy_ = nullptr;
};

/// Holds the two bodies in their relative pose.
class FixedJoint final : public Joint {
public:
    /// A default instance (the field defaults below).
    FixedJoint() = default;
    /// Copies (Spawn) carry the tunables; the physics state starts fresh.
    FixedJoint(const FixedJoint&) = default;
    /// Declares the editor-set fields for scene files and the inspector.
    static void Reflect(TypeInfo<FixedJoint>& t);
};

/// Lets the bodies turn about `axis` only (a door, a knee, an elbow).
class HingeJoint final : public Joint {
public:
    /// A default instance (the field defaults below).
    HingeJoint() = default;
    /// Copies (Spawn) carry the tunables; the physics state starts fresh.
    HingeJoint(const HingeJoint&) = default;

    /// Whether the angle is limited to [limitMin, limitMax].
    bool useLimits = false;
    /// Lowest angle from the rest pose, degrees (-180..0).
    float limitMin = -90.0f;
    /// Highest angle from the rest pose, degrees (0..180).
    float limitMax = 90.0f;

    /// Declares the editor-set fields for scene files and the inspector.
    static void Reflect(TypeInfo<HingeJoint>& t);
};

/// A ball joint with a cone for swinging and a limit for twisting (shoulders, hips, the spine,
/// the neck): twist about `axis`, swing about `swingAxis` and about the axis perpendicular to
/// both.
class ConeTwistJoint final : public Joint {
public:
    /// A default instance (the field defaults below).
    ConeTwistJoint() = default;
    /// Copies (Spawn) carry the tunables; the physics state starts fresh.
    ConeTwistJoint(const ConeTwistJoint&) = default;

    /// Second axis in this object's local space (made perpendicular to `axis`).
    Vec3 swingAxis{0, 1, 0};
    /// Swing limit about `swingAxis`, degrees (0..180).
    float swing1Limit = 45.0f;
    /// Swing limit about the axis perpendicular to `axis` and `swingAxis`, degrees (0..180).
    float swing2Limit = 45.0f;
    /// Twist limit either way about `axis`, degrees (0..180).
    float twistLimit = 20.0f;

    /// Declares the editor-set fields for scene files and the inspector.
    static void Reflect(TypeInfo<ConeTwistJoint>& t);
};

}  // namespace ridge
