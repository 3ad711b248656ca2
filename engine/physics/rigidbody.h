#pragma once
/// `Rigidbody`: puts its object under the physics simulation.
///
/// The body owns every collider on its object and on its children (down to the next body).
/// Bodies below another body form one rig with the topmost of them (a character's capsule, its
/// bones, what it carries): the colliders of one rig never touch or trigger each other. A
/// dynamic body moves under gravity, forces and contacts and writes its pose to the transform
/// after each physics step; a kinematic body follows its transform (or MovePosition /
/// MoveRotation) and pushes dynamic bodies without being pushed. Writing the transform of a body
/// teleports it and keeps its velocity.
///
/// Forces added between two physics steps are accumulated, applied in the next step and then
/// cleared. Each step a dynamic body's velocity becomes
///     v ← (v + (gravity + force / mass + acceleration) · dt + impulse / mass + velocityChange)
///         · max(0, 1 − drag · dt)
/// and its angular velocity likewise with torques, the inertia and angularDrag.
///
/// A dynamic body at rest falls asleep, and the step then passes it by until something concerns
/// it: a force, a velocity, a move, WakeUp(), a contact, or a write to its transform (or an
/// ancestor's) or to one of its colliders' objects. Changed fields, layers and event handlers
/// of a sleeping body and of its colliders are picked up once it wakes.

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/reflect/type_registry.h"

#include <cstdint>

namespace ridge {

namespace physics_detail {
struct BodyProxy;
class PhysicsWorld;
}  // namespace physics_detail

/// How AddForce and friends interpret their vector.
enum class ForceMode {
    /// Newtons (N·m for torques), applied over the next step: Δv = F / m · dt.
    Force,
    /// m/s² (rad/s²), regardless of mass: Δv = a · dt.
    Acceleration,
    /// N·s (N·m·s), at once: Δv = J / m.
    Impulse,
    /// m/s (rad/s), at once, regardless of mass.
    VelocityChange,
};

/// Axes along or about which a body may not move (world axes). Combine with `|`.
enum class RigidbodyConstraints : std::uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
    FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
    FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(a) |
                                             static_cast<std::uint32_t>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(a) &
                                             static_cast<std::uint32_t>(b));
}
/// True when every flag of `flags` is set in `set`.
constexpr bool HasAll(RigidbodyConstraints set, RigidbodyConstraints flags) {
    return (set & flags) == flags;
}

/// How a body's motion is checked against thin or fast-passed colliders.
enum class CollisionDetectionMode {
    /// Overlaps are found at each step's positions (fast; a quick small body may pass through a
    /// thin wall).
    Discrete,
    /// Fast motion is swept so the body stops at the first surface in its way.
    Continuous,
};

/// Most rigid bodies one scene load may make; those past it are left out with a problem.
inline constexpr std::size_t kMaxRigidbodiesPerLoad = 4096;

class Rigidbody final : public Component {
public:
    /// A default instance (the field defaults below).
    Rigidbody() = default;
    /// Copies (Spawn) carry the tunables; velocities, forces and the physics state start fresh.
    Rigidbody(const Rigidbody& other);
    ~Rigidbody() override = default;

    // ---- editor-set fields (picked up at the next physics step; invalid values are refused
    // ---- with a logged error and the last accepted value is kept)
    /// Mass in kilograms (> 0).
    float mass = 1.0f;
    /// Linear drag in 1/s (>= 0): each step v ← v · max(0, 1 − drag · dt).
    float drag = 0.0f;
    /// Angular drag in 1/s (>= 0), applied to the angular velocity the same way.
    float angularDrag = 0.05f;
    /// Whether gravity accelerates the body.
    bool useGravity = true;
    /// True: the body follows its transform and is not moved by forces or contacts.
    bool isKinematic = false;
    /// Frozen axes of motion and rotation.
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    /// Discrete or swept motion.
    CollisionDetectionMode collisionDetectionMode = CollisionDetectionMode::Discrete;

    /// True when all rotation axes are frozen.
    bool freezeRotation() const {
        return HasAll(constraints, RigidbodyConstraints::FreezeRotation);
    }
    /// Freezes or frees all three rotation axes (position constraints are kept).
    void SetFreezeRotation(bool freeze);

    // ---- state
    /// Linear velocity in m/s (world).
    Vec3 velocity() const;
    /// Sets the linear velocity (m/s); non-finite values are refused with a logged error.
    void SetVelocity(Vec3 v);
    /// Angular velocity in rad/s (world axes).
    Vec3 angularVelocity() const;
    /// Sets the angular velocity (rad/s); non-finite values are refused with a logged error.
    void SetAngularVelocity(Vec3 w);
    /// Velocity in m/s of the body's material point at a world position.
    Vec3 GetPointVelocity(Vec3 worldPoint) const;
    /// World position of the body's object (as the transform will show it after the step).
    Vec3 position() const;
    /// World rotation of the body's object.
    Quat rotation() const;
    /// Teleports the body (and its transform) to a world position; the velocity is kept.
    void SetPosition(Vec3 p);
    /// Teleports the body (and its transform) to a world rotation; the velocity is kept.
    void SetRotation(Quat q);
    /// Moves the body to a world position during the next step. A kinematic body sweeps there
    /// and pushes what is in the way; a dynamic body is teleported there keeping its velocity.
    void MovePosition(Vec3 p);
    /// Turns the body to a world rotation during the next step (see MovePosition).
    void MoveRotation(Quat q);
    /// Centre of mass in the object's local frame (metres): the volume centre of its solid
    /// colliders.
    Vec3 centerOfMass() const;
    /// Centre of mass in world space.
    Vec3 worldCenterOfMass() const;
    /// Diagonal of the inertia tensor about the centre of mass (kg·m²).
    Vec3 inertiaTensor() const;
    /// True when the body is at rest and not simulated until something wakes it.
    bool IsSleeping() const;
    /// Wakes the body up (a kinematic one follows its transform again from the next step).
    void WakeUp();
    /// Puts the body to sleep at once. A dynamic body wakes when touched or pushed. A kinematic
    /// body (a character switched off) stops following its transform, and its triggers stay
    /// where they are, until WakeUp(), a move, a write to its transform or turning it dynamic
    /// (isKinematic = false); it still blocks, is hit by queries and is seen by triggers.
    void Sleep();

    // ---- forces (accumulated, applied in the next step, then cleared; see ForceMode)
    /// Adds a force or velocity change along a world vector at the centre of mass.
    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    /// AddForce with the vector in the body's local axes.
    void AddRelativeForce(Vec3 force, ForceMode mode = ForceMode::Force);
    /// Adds a torque or angular velocity change about world axes.
    void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    /// AddTorque with the vector in the body's local axes.
    void AddRelativeTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    /// Adds a force at a world point: the force at the centre of mass plus the torque it exerts
    /// about it.
    void AddForceAtPosition(Vec3 force, Vec3 position, ForceMode mode = ForceMode::Force);
    /// Pushes the body away from an explosion. The explosion centre is moved down by
    /// `upwardsModifier` metres to direct the push upwards; the push points from that centre to
    /// the body's centre of mass (straight up when they coincide) and has magnitude
    /// force × (1 − d / radius), where d is the distance from `centre` to the nearest point of
    /// the body's colliders (its centre of mass when it has none). Bodies with d >= radius are
    /// not touched; a radius of 0 or less pushes every body with the full force.
    void AddExplosionForce(float force, Vec3 centre, float radius, float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Force);

    /// Joins the simulation (the engine calls this; not for game code).
    void OnEnable() override;
    /// Leaves the simulation (the engine calls this; not for game code).
    void OnDisable() override;

    /// Declares the editor-set fields for scene files and the inspector.
    static void Reflect(TypeInfo<Rigidbody>& t);

private:
    friend class physics_detail::PhysicsWorld;
    friend struct physics_detail::BodyProxy;

    bool RefuseNonFinite(const char* what, Vec3 v) const;
    void Accumulate(Vec3 v, ForceMode mode, bool angular);
    /// Refuses invalid field values (restoring the last accepted one); true when any accepted
    /// value changed.
    bool AcceptFields();

    physics_detail::BodyProxy* proxy_ = nullptr;
    // Accumulated since the last step: linear [force N, acceleration m/s², impulse N·s,
    // velocity change m/s] and the angular counterparts.
    Vec3 linear_[4] = {};
    Vec3 angular_[4] = {};
    bool hasForces_ = false;
    // Values used until the body exists in the simulation.
    Vec3 pendingVelocity_{0, 0, 0};
    Vec3 pendingAngularVelocity_{0, 0, 0};
    // Last accepted field values.
    float acceptedMass_ = 1.0f;
    float acceptedDrag_ = 0.0f;
    float acceptedAngularDrag_ = 0.05f;
};

}  // namespace ridge

RIDGE_ENUM_NAMES(ridge::ForceMode, "Force", "Acceleration", "Impulse", "VelocityChange");
RIDGE_ENUM_NAMES(ridge::CollisionDetectionMode, "Discrete", "Continuous");
