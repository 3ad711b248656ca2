#pragma once
/// `Contact`: what OnCollisionEnter / Stay / Exit receive, seen from the receiving object.

#include "engine/core/ref.h"
#include "engine/math/math.h"

#include <vector>

namespace ridge {

class Collider;
class Entity;
class Rigidbody;
class Transform;

/// One point where two colliders touch.
struct ContactPoint {
    /// World position, metres (midway between the two surfaces).
    Vec3 point{0, 0, 0};
    /// Unit normal pointing from the other collider towards the receiving one.
    Vec3 normal{0, 1, 0};
    /// Distance between the surfaces at this point, metres (negative: they overlap).
    float separation = 0.0f;
    /// The receiving side's collider.
    Ref<Collider> thisCollider;
    /// The other side's collider.
    Ref<Collider> otherCollider;
};

/// A collision between the receiving object and another one.
struct Contact {
    /// The other collider.
    Ref<Collider> collider;
    /// The other collider's body (null when it is static).
    Ref<Rigidbody> rigidbody;
    /// The other body's transform, or the other collider's when it has no body.
    Ref<Transform> transform;
    /// The receiving side's collider.
    Ref<Collider> thisCollider;
    /// The other side's velocity minus the receiving side's, in m/s, measured before the step's
    /// contacts were solved (so an impact reports the speed it arrived with). Exit events give
    /// the velocities after the last step.
    Vec3 relativeVelocity{0, 0, 0};
    /// Total impulse the contact applied to the receiving side during the step, N·s.
    Vec3 impulse{0, 0, 0};
    /// The touching points (empty for exit events).
    std::vector<ContactPoint> contacts;

    /// The other object (the body's object when the other collider belongs to a body), or
    /// nullptr when it is gone.
    Entity* entity() const;
};

}  // namespace ridge
