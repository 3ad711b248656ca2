#pragma once
/// Colliders: the shapes that bodies collide with, that triggers detect and that queries hit.
///
/// A collider belongs to the nearest Rigidbody on its own object or an ancestor (a body on a
/// parent owns colliders on its children); a collider without a body is static. A trigger
/// collider takes no part in collisions: it raises OnTriggerEnter / Stay / Exit when it overlaps
/// another collider and at least one of the two has a body (kinematic ones included). The
/// colliders of one rig (see Rigidbody) never touch or trigger each other.
///
/// Fields may be changed at any time; the physics layer picks the change up at its next step
/// (or query), or, for a collider of a sleeping body, once that body wakes (see Rigidbody). Values
/// that cannot be built (non-finite, negative sizes) are refused with a logged error and the
/// collider keeps its last accepted value.

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/physics/bounds.h"
#include "engine/physics/collider_shape.h"
#include "engine/physics/physic_material.h"
#include "engine/reflect/type_registry.h"

#include <cstdint>

namespace ridge {

class Rigidbody;

namespace physics_detail {
struct ColliderProxy;
class PhysicsWorld;
}  // namespace physics_detail

/// Base of every collider kind.
/// Most colliders (of every kind together) one scene load may make; those past it are left out
/// with a problem.
inline constexpr std::size_t kMaxCollidersPerLoad = 16384;

class Collider : public Behaviour {
public:
    ~Collider() override = default;

    /// True: detects overlaps (trigger events) and is not solid.
    bool isTrigger = false;
    /// Friction and bounciness of the surface.
    PhysicMaterial material;

    /// The body this collider belongs to, or nullptr for a static collider.
    Rigidbody* attachedRigidbody() const;
    /// World-space box around the collider (from its current fields and transform).
    Bounds bounds() const;
    /// The point on or in the collider closest to a world point; a point inside is returned as
    /// it is. Meshes and heightfields return the closest point of their surface.
    Vec3 ClosestPoint(Vec3 point) const;

    /// The geometry the physics layer builds, from the accepted field values and the object's
    /// world scale.
    virtual ColliderShape Shape() const = 0;
    /// Checks fields changed since the last call; refuses invalid ones with a logged error and
    /// puts the last accepted value back. Returns true when any accepted value changed.
    bool AcceptFields();
    /// Counts changes of bulk geometry (mesh triangles, heights) so the physics layer knows when
    /// to rebuild.
    std::uint64_t geometryVersion() const { return geometryVersion_; }

    /// Joins the simulation (the engine calls this; not for game code).
    void OnEnable() override;
    /// Leaves the simulation; pairs it was in end with their exit events at once.
    void OnDisable() override;
    /// Forgets the collider's ignored pairs.
    void OnDestroy() override;

    /// Declares the editor-set fields for scene files and the inspector.
    static void Reflect(TypeInfo<Collider>& t);

protected:
    /// A default instance (the field defaults below).
    Collider() = default;
    /// Copies (Spawn) carry the tunables; the physics state starts fresh.
    Collider(const Collider& other);

    /// World pose of the shape frame (object pose moved by the shape's centre).
    void ShapePose(const ColliderShape& shape, Vec3& position, Quat& rotation) const;
    /// Closest point of a mesh or heightfield to a point in the shape frame.
    virtual Vec3 ClosestPointOnSurface(const ColliderShape& shape, Vec3 local) const;
    /// Box (in the shape frame) around a mesh or heightfield.
    virtual Bounds SurfaceBounds(const ColliderShape& shape) const;
    /// The kind's own part of AcceptFields.
    virtual bool AcceptShapeFields() = 0;
    /// Records a change of bulk geometry.
    void MarkGeometryChanged() { ++geometryVersion_; }
    /// Refuses a non-finite value or one below `minimum`: logs which object and field, the value
    /// and what is valid, and restores `accepted`. Returns true when `value` changed at all.
    bool AcceptFloat(const char* field, float& value, float& accepted, float minimum);
    bool AcceptVec3(const char* field, Vec3& value, Vec3& accepted, float minimum);

private:
    friend class physics_detail::PhysicsWorld;
    physics_detail::ColliderProxy* proxy_ = nullptr;
    std::uint64_t geometryVersion_ = 0;
    PhysicMaterial acceptedMaterial_;
};

/// A box centred on `center` with full size `size` along the object's axes.
class BoxCollider final : public Collider {
public:
    /// A default instance (the field defaults below).
    BoxCollider() = default;
    /// Copies (Spawn) carry the tunables; the physics state starts fresh.
    BoxCollider(const BoxCollider&) = default;

    /// Centre in the object's local space, metres.
    Vec3 center{0, 0, 0};
    /// Full size along the local axes, metres (each >= 0).
    Vec3 size{1, 1, 1};

    ColliderShape Shape() const override;
    /// Declares the editor-set fields for scene files and the inspector.
    static void Reflect(TypeInfo<BoxCollider>& t);

protected:
    bool AcceptShapeFields() override;

private:
    Vec3 acceptedCenter_{0, 0, 0};
    Vec3 acceptedSize_{1, 1, 1};
};

/// A sphere; under a non-uniform scale its radius follows the largest axis.
class SphereCollider final : public Collider {
public:
    /// A default instance (the field defaults below).
    SphereCollider() = default;
    /// Copies (Spawn) carry the tunables; the physics state starts fresh.
    SphereCollider(const SphereCollider&) = default;

    /// Centre in the object's local space, metres.
    Vec3 center{0, 0, 0};
    /// Radius in metres (>= 0).
    float radius = 0.5f;

    ColliderShape Shape() const override;
    /// Declares the editor-set fields for scene files and the inspector.
    static void Reflect(TypeInfo<SphereCollider>& t);

protected:
    bool AcceptShapeFields() override;

private:
    Vec3 acceptedCenter_{0, 0, 0};
    float acceptedRadius_ = 0.5f;
};

/// A capsule: a cylinder with hemispherical caps along one local axis.
class CapsuleCollider final : public Collider {
public:
    /// A default instance (the field defaults below).
    CapsuleCollider() = default;
    /// Copies (Spawn) carry the tunables; the physics state starts fresh.
    CapsuleCollider(const CapsuleCollider&) = default;

    /// Centre in the object's local space, metres.
    Vec3 center{0, 0, 0};
    /// Radius of the caps and the cylinder, metres (>= 0).
    float radius = 0.5f;
    /// Total length including both caps, metres (>= 0; below 2 × radius it is a sphere).
    float height = 2.0f;
    /// Local axis the capsule lies along: 0 = x, 1 = y, 2 = z.
    int direction = 1;

    ColliderShape Shape() const override;
    /// Declares the editor-set fields for scene files and the inspector.
    static void Reflect(TypeInfo<CapsuleCollider>& t);

protected:
    bool AcceptShapeFields() override;

private:
    Vec3 acceptedCenter_{0, 0, 0};
    float acceptedRadius_ = 0.5f;
    float acceptedHeight_ = 2.0f;
    int acceptedDirection_ = 1;
};

}  // namespace ridge
