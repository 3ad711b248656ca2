// The physics components' operations that reach into the simulation, and PhysicsSystem.
#include "engine/core/entity.h"
#include "engine/core/errors.h"
#include "engine/core/log.h"
#include "engine/physics/bullet/bullet_world.h"
#include "engine/physics/physics.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ridge {

using physics_detail::PhysicsWorld;
using physics_detail::ToBt;
using physics_detail::ToVec;

namespace {

// The system is looked up on each call and never created here, so the result is null when the
// component's world has no PhysicsSystem. The enabling paths go through InstallPhysics instead,
// which adds one.
PhysicsWorld* BackendOf(const Component& c) {
    PhysicsSystem* s = c.world().System<PhysicsSystem>();
    return s ? &s->backend() : nullptr;
}

// A proxy can exist before its Bullet body does, so both are tested. Where this is false the
// accessors below fall back to pending values or the transform and leave proxy_->body alone.
bool Built(const physics_detail::BodyProxy* bp) { return bp && bp->built; }

/// Something was asked of the body: the next step looks at it even if it sleeps.
void Stir(const Component& c, physics_detail::BodyProxy* bp) {
    // Stir does nothing for a null proxy or one that is not resting, so callers need no test of
    // their own.
    if (!bp || !bp->resting) return;
    if (PhysicsWorld* w = BackendOf(c)) w->Stir(*bp);
}

}  // namespace

// ---------------------------------------------------------------- PhysicsSystem

PhysicsSystem::PhysicsSystem(World& world) : impl_(std::make_unique<PhysicsWorld>(world)) {}

PhysicsSystem::~PhysicsSystem() = default;

void PhysicsSystem::OnFixedStep(float dt) { impl_->Step(dt); }

Vec3 PhysicsSystem::gravity() const { return impl_->gravity(); }

void PhysicsSystem::SetGravity(Vec3 g) {
    // One NaN or infinity in gravity would spread into the velocity, and then the position, of
    // each body it acts on.
    if (!math::IsFinite(g)) {
        Log::Error("Physics: refused non-finite gravity ({}, {}, {}); it stays as it was", g.x, g.y,
                   g.z);
        return;
    }
    impl_->SetGravity(g);
}

void PhysicsSystem::IgnoreLayerCollision(int a, int b, bool ignore) {
    impl_->IgnoreLayerCollision(a, b, ignore);
}

bool PhysicsSystem::GetIgnoreLayerCollision(int a, int b) const {
    // The backend answers whether the layers collide, the caller asks whether they are ignored,
    // hence the negation.
    return !impl_->LayersCollide(a, b);
}

void PhysicsSystem::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
    impl_->IgnoreCollision(a, b, ignore);
}

bool PhysicsSystem::GetIgnoreCollision(const Collider& a, const Collider& b) const {
    // The lookup uses the components' ids and not their proxies, so it can be asked about
    // colliders that have no proxy at the moment.
    return impl_->Ignored(a.Id().Packed(), b.Id().Packed());
}

bool PhysicsSystem::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance,
                            LayerMask layerMask, QueryTriggers triggers) {
    // The last two arguments choose the output: a single hit here, a list in RaycastAll, and
    // neither in the overload that only answers yes or no.
    return impl_->Raycast(origin, direction, maxDistance, layerMask, triggers, &hit, nullptr);
}

bool PhysicsSystem::Raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask layerMask,
                            QueryTriggers triggers) {
    return impl_->Raycast(origin, direction, maxDistance, layerMask, triggers, nullptr, nullptr);
}

std::vector<RaycastHit> PhysicsSystem::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                                  LayerMask layerMask, QueryTriggers triggers) {
    std::vector<RaycastHit> hits;
    impl_->Raycast(origin, direction, maxDistance, layerMask, triggers, nullptr, &hits);
    return hits;
}

bool PhysicsSystem::Linecast(Vec3 start, Vec3 end, RaycastHit& hit, LayerMask layerMask,
                             QueryTriggers triggers) {
    const Vec3 d = end - start;
    const float len = glm::length(d);
    // Testing the length covers both end points at once, since a NaN or infinity in either carries
    // through. It also catches finite points too far apart for float: a difference of 1e20 squares
    // to 1e40, which overflows to infinity.
    if (!std::isfinite(len)) {
        Log::Error("Physics line cast: refused a non-finite argument; the query finds nothing");
        return false;
    }
    // Coinciding end points give no direction to cast along, so this counts as no hit, even for a
    // point inside a collider.
    if (len < math::kEpsilon) return false;
    return impl_->Raycast(start, d, len, layerMask, triggers, &hit, nullptr);
}

bool PhysicsSystem::SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit,
                               float maxDistance, LayerMask layerMask, QueryTriggers triggers) {
    // A sphere cast is the capsule cast with both end points in the same place.
    return impl_->SphereCast(origin, origin, radius, direction, maxDistance, layerMask, triggers,
                             hit);
}

bool PhysicsSystem::CapsuleCast(Vec3 point1, Vec3 point2, float radius, Vec3 direction,
                                RaycastHit& hit, float maxDistance, LayerMask layerMask,
                                QueryTriggers triggers) {
    return impl_->SphereCast(point1, point2, radius, direction, maxDistance, layerMask, triggers,
                             hit);
}

std::vector<Ref<Collider>> PhysicsSystem::OverlapSphere(Vec3 centre, float radius,
                                                        LayerMask layerMask,
                                                        QueryTriggers triggers) {
    std::vector<Ref<Collider>> found;
    impl_->Overlap(centre, radius, layerMask, triggers, &found);
    return found;
}

bool PhysicsSystem::CheckSphere(Vec3 centre, float radius, LayerMask layerMask,
                                QueryTriggers triggers) {
    return impl_->Overlap(centre, radius, layerMask, triggers, nullptr);
}

void PhysicsSystem::SyncTransforms() { impl_->SyncTransforms(); }

PhysicsSystem& InstallPhysics(World& world) {
    // Returning the existing system makes repeated calls harmless, so colliders, joints and bodies
    // can each call this from OnEnable in whatever order they come up; the first one creates the
    // system.
    if (PhysicsSystem* s = world.System<PhysicsSystem>()) return *s;
    return world.AddSystem<PhysicsSystem>(world);
}

PhysicsSystem& Physics::Current() {
    World* w = World::Current();
    // The function returns a reference, so the absence of a running world can only be reported by
    // throwing.
    if (!w) throw MissingReference("physics query with no world running");
    return InstallPhysics(*w);
}

// ---------------------------------------------------------------- Collider

void Collider::OnEnable() { InstallPhysics(world()).backend().AddCollider(*this); }

void Collider::OnDisable() {
    if (!proxy_) return;
    if (PhysicsWorld* w = BackendOf(*this)) w->RemoveCollider(*this);
}

void Collider::OnDestroy() {
    // There is no test of proxy_ here, unlike in OnDisable, so the backend is told of the
    // destruction even when the collider has no proxy.
    if (PhysicsWorld* w = BackendOf(*this)) w->ForgetCollider(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    // Once the collider is built, the simulation's own grouping answers, with null for a collider
    // without an owning body. Before that the hierarchy is searched.
    if (proxy_ && proxy_->built) return proxy_->owner ? proxy_->owner->rb : nullptr;
    return GetInParent<Rigidbody>();
}

// ---------------------------------------------------------------- Joint

void Joint::OnEnable() { InstallPhysics(world()).backend().AddJoint(*this); }

void Joint::OnDisable() {
    if (!proxy_) return;
    if (PhysicsWorld* w = BackendOf(*this)) w->RemoveJoint(*this);
}

// An enabled joint may have a proxy but no constraint yet, and it counts as active only once the
// constraint exists.
bool Joint::IsActive() const { return proxy_ && proxy_->constraint; }

// ---------------------------------------------------------------- Rigidbody

void Rigidbody::OnEnable() { InstallPhysics(world()).backend().AddBody(*this); }

void Rigidbody::OnDisable() {
    if (!proxy_) return;
    if (PhysicsWorld* w = BackendOf(*this)) w->RemoveBody(*this);
}

Vec3 Rigidbody::velocity() const {
    return Built(proxy_) ? ToVec(proxy_->body->getLinearVelocity()) : pendingVelocity_;
}

void Rigidbody::SetVelocity(Vec3 v) {
    Stir(*this, proxy_);
    if (RefuseNonFinite("SetVelocity", v)) return;
    if (!Built(proxy_)) {
        // With no body to receive it, the value is kept in the component, and velocity() reads it
        // back from there.
        pendingVelocity_ = v;
        return;
    }
    proxy_->body->setLinearVelocity(ToBt(v));
    // Bullet does not wake a sleeping body when its velocity is set, so without this the new
    // velocity would have no effect on it. A zero velocity is left out so that stopping a sleeping
    // body does not wake it.
    if (!proxy_->kinematic && v != Vec3(0.0f)) proxy_->body->activate(true);
}

Vec3 Rigidbody::angularVelocity() const {
    return Built(proxy_) ? ToVec(proxy_->body->getAngularVelocity()) : pendingAngularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vec3 w) {
    Stir(*this, proxy_);
    if (RefuseNonFinite("SetAngularVelocity", w)) return;
    if (!Built(proxy_)) {
        pendingAngularVelocity_ = w;
        return;
    }
    proxy_->body->setAngularVelocity(ToBt(w));
    if (!proxy_->kinematic && w != Vec3(0.0f)) proxy_->body->activate(true);
}

Vec3 Rigidbody::GetPointVelocity(Vec3 worldPoint) const {
    // Velocity of the centre of mass plus the spin's share, w x r. A body spinning at (0, 2, 0)
    // rad/s without moving gives (0, 0, -6) m/s at a point 3 m along +x from its centre of mass.
    return velocity() + glm::cross(angularVelocity(), worldPoint - worldCenterOfMass());
}

Vec3 Rigidbody::position() const {
    // The Bullet body's origin is the centre of mass, not the object's origin, so the backend has
    // to convert it.
    if (Built(proxy_)) return BackendOf(*this)->ObjectPosition(*proxy_);
    return transform().position();
}

Quat Rigidbody::rotation() const {
    if (Built(proxy_)) return BackendOf(*this)->ObjectRotation(*proxy_);
    return transform().rotation();
}

void Rigidbody::SetPosition(Vec3 p) {
    if (RefuseNonFinite("SetPosition", p)) return;
    // TeleportBody is handed only the proxy and no pose, so the transform must hold the new
    // position before it is called.
    transform().SetPosition(p);
    if (Built(proxy_)) BackendOf(*this)->TeleportBody(*proxy_);
}

void Rigidbody::SetRotation(Quat q) {
    if (!math::IsFinite(q) || glm::length(q) < math::kEpsilon) {
        Log::Error("Rigidbody on '{}': SetRotation refused a non-finite or zero rotation",
                   entity().name);
        return;
    }
    transform().SetRotation(q);
    if (Built(proxy_)) BackendOf(*this)->TeleportBody(*proxy_);
}

void Rigidbody::MovePosition(Vec3 p) {
    Stir(*this, proxy_);
    if (RefuseNonFinite("MovePosition", p)) return;
    // Without a proxy no step would carry out the move, so the transform is set at once. Otherwise
    // the target is only recorded, and a second call before it is used replaces the first.
    if (!proxy_) {
        transform().SetPosition(p);
        return;
    }
    proxy_->hasMovePos = true;
    proxy_->movePos = p;
}

void Rigidbody::MoveRotation(Quat q) {
    Stir(*this, proxy_);
    if (!math::IsFinite(q) || glm::length(q) < math::kEpsilon) {
        Log::Error("Rigidbody on '{}': MoveRotation refused a non-finite or zero rotation",
                   entity().name);
        return;
    }
    // The length was checked above, so this cannot divide by zero, and both the transform and the
    // recorded target get a unit quaternion.
    q = glm::normalize(q);
    if (!proxy_) {
        transform().SetRotation(q);
        return;
    }
    proxy_->hasMoveRot = true;
    proxy_->moveRot = q;
}

Vec3 Rigidbody::centerOfMass() const { return proxy_ ? proxy_->com : Vec3(0.0f); }

Vec3 Rigidbody::worldCenterOfMass() const {
    if (Built(proxy_)) return ToVec(proxy_->body->getWorldTransform().getOrigin());
    return position() + rotation() * centerOfMass();
}

Vec3 Rigidbody::inertiaTensor() const {
    if (!Built(proxy_) || proxy_->kinematic) return Vec3(0.0f);
    const Vec3 inv = ToVec(proxy_->body->getInvInertiaDiagLocal());
    // Bullet stores the inverse inertia, where 0 means the axis cannot be turned by torque. Such
    // an axis is reported as 0 and not as infinity: an inverse of (0.5, 0.25, 0) gives (2, 4, 0).
    auto invert = [](float x) { return x > 0 ? 1.0f / x : 0.0f; };
    return Vec3(invert(inv.x), invert(inv.y), invert(inv.z));
}

bool Rigidbody::IsSleeping() const {
    if (!Built(proxy_)) return false;
    // Rest of a kinematic body is tracked by the proxy's own flag, that of a dynamic one by
    // Bullet's activation state.
    return proxy_->kinematic ? proxy_->resting : !proxy_->body->isActive();
}

void Rigidbody::WakeUp() {
    Stir(*this, proxy_);
    if (Built(proxy_) && !proxy_->kinematic) proxy_->body->activate(true);
}

void Rigidbody::Sleep() {
    Stir(*this, proxy_);
    if (!Built(proxy_)) return;
    if (proxy_->kinematic) {
        if (PhysicsWorld* w = BackendOf(*this)) w->RestKinematic(*proxy_);
        return;
    }
    // Both velocities are cleared first, or the body would carry on with its old motion when
    // something wakes it.
    proxy_->body->setLinearVelocity(btVector3(0, 0, 0));
    proxy_->body->setAngularVelocity(btVector3(0, 0, 0));
    proxy_->body->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
    if (RefuseNonFinite("AddForce", force)) return;
    Accumulate(force, mode, false);
    Stir(*this, proxy_);
}

void Rigidbody::AddRelativeForce(Vec3 force, ForceMode mode) {
    if (RefuseNonFinite("AddRelativeForce", force)) return;
    // The force is turned into world space with the rotation at the time of the call, so turning
    // the body afterwards does not change it.
    Accumulate(rotation() * force, mode, false);
    Stir(*this, proxy_);
}

void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
    if (RefuseNonFinite("AddTorque", torque)) return;
    Accumulate(torque, mode, true);
    Stir(*this, proxy_);
}

void Rigidbody::AddRelativeTorque(Vec3 torque, ForceMode mode) {
    if (RefuseNonFinite("AddRelativeTorque", torque)) return;
    Accumulate(rotation() * torque, mode, true);
    Stir(*this, proxy_);
}

void Rigidbody::AddForceAtPosition(Vec3 force, Vec3 position, ForceMode mode) {
    // Both arguments are checked before anything is accumulated, so a refused call never leaves
    // the force without its torque.
    if (RefuseNonFinite("AddForceAtPosition", force) ||
        RefuseNonFinite("AddForceAtPosition", position))
        return;
    Accumulate(force, mode, false);
    Stir(*this, proxy_);
    // A force off the centre of mass equals the same force through it plus the torque r x F. A
    // force of (0, 0, 10) applied 2 m along +x from the centre adds a torque of (0, -20, 0).
    Accumulate(glm::cross(position - worldCenterOfMass(), force), mode, true);
    Stir(*this, proxy_);
}

void Rigidbody::AddExplosionForce(float force, Vec3 centre, float radius, float upwardsModifier,
                                  ForceMode mode) {
    if (!std::isfinite(force) || !std::isfinite(radius) || !std::isfinite(upwardsModifier) ||
        !math::IsFinite(centre)) {
        Log::Error("Rigidbody on '{}': AddExplosionForce refused a non-finite argument",
                   entity().name);
        return;
    }
    const Vec3 com = worldCenterOfMass();
    // Distance to the nearest point of the body's solid colliders.
    float d = std::numeric_limits<float>::infinity();
    if (proxy_ && proxy_->built) {
        for (const physics_detail::ColliderProxy* cp : proxy_->colliders)
            if (!cp->isTrigger)
                d = std::min(d, glm::length(cp->collider->ClosestPoint(centre) - centre));
    } else {
        // Before the body is built the hierarchy stands in for the proxy's list, and the
        // attachedRigidbody test leaves out colliders that belong to another body further down.
        for (Collider* c : entity().GetAllInChildren<Collider>())
            if (!c->isTrigger && c->attachedRigidbody() == this)
                d = std::min(d, glm::length(c->ClosestPoint(centre) - centre));
    }
    // The distance is still infinite when there is no solid collider, and the centre of mass is
    // used in its place.
    if (!std::isfinite(d)) d = glm::length(com - centre);
    if (radius > 0 && d >= radius) return;
    // The push falls linearly to 0 at the radius: force 100 with radius 10 at distance 4 gives 60.
    // A radius of 0 or less means no range limit and no fall-off.
    const float magnitude = radius > 0 ? force * (1.0f - d / radius) : force;
    // Lowering the centre tilts the push upwards but leaves its strength alone, as the distance
    // was measured from the real centre. With the body 3 m to the side and a modifier of 4, the
    // direction is 0.6 sideways and 0.8 up.
    const Vec3 from = centre - math::kUp * upwardsModifier;
    Vec3 dir = math::Normalized(com - from);
    // An explosion exactly at the centre of mass has no direction, so it pushes straight up.
    if (dir == Vec3(0.0f)) dir = math::kUp;
    Accumulate(dir * magnitude, mode, false);
    Stir(*this, proxy_);
}

}  // namespace ridge
