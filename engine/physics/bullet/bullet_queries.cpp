// Ray, sweep and overlap queries.
#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/physics/bullet/bullet_callbacks.h"
#include "engine/physics/bullet/bullet_world.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace ridge::physics_detail {
namespace {

constexpr float kMinRadius = 1e-4f;
/// Ray hits this close to the start (metres) are checked against the start lying inside.
constexpr float kInsideSlop = 1e-3f;

/// Object-level part of a query's filter: the object's layers (none for a body without
/// solids), from its proxy alone. Triggers are told apart once something is hit, so the walk
/// through the broadphase touches nothing but the proxies.
bool ObjectPasses(const btBroadphaseProxy* proxy, LayerMask mask) {
    return (static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & mask.bits) != 0;
}

/// Collider-level part: the collider's own layer and trigger flag.
bool ColliderPasses(const ColliderProxy& cp, LayerMask mask, QueryTriggers triggers) {
    if (!mask.Contains(cp.layer)) return false;
    return !(cp.isTrigger && triggers == QueryTriggers::Ignore);
}

/// Exact entry of the segment from→to into a box object (slab test in the box's frame). Bullet's
/// convex ray cast drifts by centimetres on boxes tens of metres wide, which a character's ground
/// ray cannot afford; boxes are level grounds and walls, so they get the exact answer. Returns
/// false when the segment starts inside or misses (Bullet's own result then stands).
bool ExactBoxEntry(const btCollisionObject& obj, const btVector3& from, const btVector3& to,
                   btScalar& fraction, btVector3& worldNormal) {
    const btCollisionShape* shape = obj.getCollisionShape();
    if (!shape || shape->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
    const btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
    const btTransform inv = obj.getWorldTransform().inverse();
    const btVector3 a = inv * from;
    const btVector3 d = inv * to - a;
    btScalar enter = 0, leave = 1;
    int axis = -1;
    btScalar side = 0;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < SIMD_EPSILON) {
            if (a[i] < -half[i] || a[i] > half[i]) return false;
            continue;
        }
        btScalar t0 = (-half[i] - a[i]) / d[i];
        btScalar t1 = (half[i] - a[i]) / d[i];
        btScalar s = -1;  // entering through the -i face
        if (t0 > t1) {
            std::swap(t0, t1);
            s = 1;
        }
        if (t0 > enter) {
            enter = t0;
            axis = i;
            side = s;
        }
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    if (axis < 0) return false;  // starts inside
    btVector3 n(0, 0, 0);
    n[axis] = side;
    fraction = enter;
    worldNormal = obj.getWorldTransform().getBasis() * n;
    return true;
}

bool RefuseNonFinite(const char* query, bool finite) {
    if (finite) return false;
    Log::Error("Physics {}: refused a non-finite argument; the query finds nothing", query);
    return true;
}

/// Colliders touching or inside a temporary object at its pose.
struct OverlapCollector final : btCollisionWorld::ContactResultCallback {
    OverlapCollector(const btCollisionObject& p, LayerMask m, QueryTriggers t)
        : probe(p), mask(m), triggers(t) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return (!stopAtFirst || found.empty()) && ObjectPasses(proxy, mask);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
        if (cp.getDistance() > 0) return 0;
        const bool probeFirst = w0->getCollisionObject() == &probe;
        const ColliderProxy* other = ProxyOf(probeFirst ? w1 : w0, probeFirst ? i1 : i0);
        if (other && ColliderPasses(*other, mask, triggers)) found.insert(other);
        return 0;
    }
    const btCollisionObject& probe;
    LayerMask mask;
    QueryTriggers triggers;
    bool stopAtFirst = false;
    std::unordered_set<const ColliderProxy*> found;
};

}  // namespace

btTransform PhysicsWorld::ShapeWorldTransform(const ColliderProxy& cp) const {
    if (cp.object) return cp.object->getWorldTransform();
    if (cp.owner && cp.owner->direct) return cp.owner->body->getWorldTransform();
    if (cp.owner)
        return cp.owner->body->getWorldTransform() * Translation(-cp.owner->com) * cp.localToBody;
    return MakeTransform(cp.syncedPos, cp.syncedRot) * Translation(cp.shape.center) *
           cp.shapeOffset;
}

bool PhysicsWorld::Contains(const ColliderProxy& cp, const btVector3& point) const {
    if (!IsPrimitive(cp.shape.kind)) return false;
    const Vec3 local = ToVec(ShapeWorldTransform(cp).invXform(point));
    return ClosestPointOnPrimitive(cp.shape, local) == local;
}

void PhysicsWorld::FillHit(const ColliderProxy& cp, RaycastHit& hit) const {
    hit.collider = cp.ref;
    if (cp.owner) {
        hit.rigidbody = cp.owner->ref;
        hit.transform = cp.owner->transformRef;
    } else {
        hit.rigidbody = nullptr;
        hit.transform = cp.transformRef;
    }
}

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask,
                           QueryTriggers triggers, RaycastHit* hit, std::vector<RaycastHit>* all) {
    if (RefuseNonFinite("ray cast", math::IsFinite(origin) && math::IsFinite(direction) &&
                                        !std::isnan(maxDistance)))
        return false;
    const float len = glm::length(direction);
    if (len < math::kEpsilon || !(maxDistance > 0)) return false;
    const Vec3 dir = direction / len;
    const float reach = std::min(maxDistance, kMaxQueryDistance);
    Flush();

    struct Collector final : btCollisionWorld::RayResultCallback {
        struct Found {
            const btCollisionObject* object;
            int part;
            const ColliderProxy* cp;  // null until needed (Resolve)
            btScalar fraction;
            btVector3 normal;
        };
        const PhysicsWorld* world = nullptr;
        LayerMask mask;
        QueryTriggers triggers = QueryTriggers::Ignore;
        btVector3 from;
        btVector3 to;
        btScalar insideFraction = 0;          // hits this close to the start are checked
        std::vector<Found>* every = nullptr;  // RaycastAll: every hit, several per collider
        Found best{nullptr, -1, nullptr, 1, btVector3(0, 0, 0)};

        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return ObjectPasses(proxy, mask);
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
            const btCollisionObject* obj = r.m_collisionObject;
            const int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            const ColliderProxy* cp = nullptr;
            // The object-level filter settled the layers, except for the children of compound
            // bodies, which may differ.
            const int flags = obj->getUserIndex3();
            if (flags & kFilterCompound) {
                cp = world->Resolve(obj, part);
                if (!cp || !ColliderPasses(*cp, mask, triggers)) return m_closestHitFraction;
            } else if ((flags & kFilterTrigger) && triggers == QueryTriggers::Ignore) {
                return m_closestHitFraction;
            }
            // A ray never reports the collider it starts in. Rays starting inside a solid shape
            // find no hit in it but one right at the start, so only those are looked at.
            if (r.m_hitFraction <= insideFraction) {
                if (!cp) cp = world->Resolve(obj, part);
                if (!cp || world->Contains(*cp, from)) return m_closestHitFraction;
            }
            btVector3 normal = normalInWorld
                                   ? r.m_hitNormalLocal
                                   : obj->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            btScalar fraction = r.m_hitFraction;
            ExactBoxEntry(*obj, from, to, fraction, normal);
            const Found f{obj, part, cp, fraction, normal};
            if (every) {
                every->push_back(f);
                return m_closestHitFraction;
            }
            if (!best.object || f.fraction < best.fraction) {
                best = f;
                m_closestHitFraction = f.fraction;
                m_collisionObject = obj;
            }
            return f.fraction;
        }
    };
    Collector c;
    c.world = this;
    c.mask = mask;
    c.triggers = triggers;
    c.from = ToBt(origin);
    c.to = ToBt(origin + dir * reach);
    c.insideFraction = kInsideSlop / reach;
    std::vector<Collector::Found> every;
    if (all) c.every = &every;
    // Back faces of meshes and heightfields are never hit. (Bullet's GJK ray cast would also
    // find surfaces within a millimetre of the start, but costs twice as much among piles.)
    c.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
    dynamics_->rayTest(c.from, c.to, c);

    auto fill = [&](const Collector::Found& f, const ColliderProxy& cp, RaycastHit& h) {
        h.distance = static_cast<float>(f.fraction) * reach;
        h.point = origin + dir * h.distance;
        const Vec3 n = ToVec(f.normal);
        const float nl = glm::length(n);
        h.normal = nl > 0 ? n / nl : Vec3(0.0f);
        h.triangleIndex = IsPrimitive(cp.shape.kind) ? -1 : f.part;
        FillHit(cp, h);
    };
    if (all) {
        // One hit per collider, its nearest; nearest first.
        std::sort(every.begin(), every.end(),
                  [](const Collector::Found& x, const Collector::Found& y) {
                      return x.fraction < y.fraction;
                  });
        all->clear();
        std::unordered_set<const ColliderProxy*> seen;
        for (const Collector::Found& f : every) {
            const ColliderProxy* cp = f.cp ? f.cp : Resolve(f.object, f.part);
            if (!cp || !seen.insert(cp).second) continue;
            RaycastHit h;
            fill(f, *cp, h);
            all->push_back(h);
        }
        return !all->empty();
    }
    if (!c.best.object) return false;
    const ColliderProxy* cp = c.best.cp ? c.best.cp : Resolve(c.best.object, c.best.part);
    if (!cp) return false;
    if (hit) fill(c.best, *cp, *hit);
    return true;
}

bool PhysicsWorld::SphereCast(Vec3 p1, Vec3 p2, float radius, Vec3 direction, float maxDistance,
                              LayerMask mask, QueryTriggers triggers, RaycastHit& hit) {
    if (RefuseNonFinite("sphere or capsule cast",
                        math::IsFinite(p1) && math::IsFinite(p2) && math::IsFinite(direction) &&
                            std::isfinite(radius) && !std::isnan(maxDistance)))
        return false;
    if (radius < 0) {
        Log::Error("Physics sphere or capsule cast: refused radius {} (must be >= 0)", radius);
        return false;
    }
    const float len = glm::length(direction);
    if (len < math::kEpsilon || !(maxDistance > 0)) return false;
    const Vec3 dir = direction / len;
    const float reach = std::min(maxDistance, kMaxQueryDistance);
    Flush();

    const float r = std::max(radius, kMinRadius);
    const Vec3 axis = p2 - p1;
    const float segment = glm::length(axis);
    std::unique_ptr<btConvexShape> shape;
    Quat rot = math::kIdentity;
    if (segment < math::kEpsilon) {
        shape = std::make_unique<btSphereShape>(r);
    } else {
        shape = std::make_unique<btCapsuleShape>(r, segment);
        rot = math::FromToRotation(math::kUp, axis / segment);
    }
    const Vec3 centre = (p1 + p2) * 0.5f;
    const btTransform start = MakeTransform(centre, rot);
    const btTransform end = MakeTransform(centre + dir * reach, rot);

    // What the shape overlaps where it starts is never reported.
    btCollisionObject probe;
    probe.setCollisionShape(shape.get());
    probe.setWorldTransform(start);
    OverlapCollector overlaps(probe, mask, triggers);
    dynamics_->contactTest(&probe, overlaps);

    struct Collector final : btCollisionWorld::ConvexResultCallback {
        const PhysicsWorld* world = nullptr;
        const std::unordered_set<const ColliderProxy*>* excluded = nullptr;
        LayerMask mask;
        QueryTriggers triggers = QueryTriggers::Ignore;
        const ColliderProxy* best = nullptr;
        btVector3 point, normal;
        int triangle = -1;

        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return ObjectPasses(proxy, mask);
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r,
                                 bool normalInWorld) override {
            const int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            const ColliderProxy* cp = world->Resolve(r.m_hitCollisionObject, part);
            if (!cp || !ColliderPasses(*cp, mask, triggers) || excluded->count(cp))
                return m_closestHitFraction;
            if (best && r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
            best = cp;
            m_closestHitFraction = r.m_hitFraction;
            point = r.m_hitPointLocal;  // world space for sweeps
            normal = normalInWorld ? r.m_hitNormalLocal
                                   : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                         r.m_hitNormalLocal;
            triangle = IsPrimitive(cp->shape.kind) ? -1 : part;
            return r.m_hitFraction;
        }
    };
    Collector c;
    c.world = this;
    c.excluded = &overlaps.found;
    c.mask = mask;
    c.triggers = triggers;
    dynamics_->convexSweepTest(shape.get(), start, end, c, 0);
    if (!c.best) return false;
    hit.distance = static_cast<float>(c.m_closestHitFraction) * reach;
    hit.point = ToVec(c.point);
    hit.normal = math::Normalized(ToVec(c.normal));
    hit.triangleIndex = c.triangle;
    FillHit(*c.best, hit);
    return true;
}

bool PhysicsWorld::Overlap(Vec3 centre, float radius, LayerMask mask, QueryTriggers triggers,
                           std::vector<Ref<Collider>>* out) {
    if (RefuseNonFinite("overlap test", math::IsFinite(centre) && std::isfinite(radius)))
        return false;
    if (radius < 0) {
        Log::Error("Physics overlap test: refused radius {} (must be >= 0)", radius);
        return false;
    }
    Flush();
    btSphereShape sphere(std::max(radius, kMinRadius));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(Translation(centre));
    OverlapCollector c(probe, mask, triggers);
    c.stopAtFirst = out == nullptr;
    dynamics_->contactTest(&probe, c);
    if (out) {
        out->clear();
        for (const ColliderProxy* cp : c.found)
            out->emplace_back(cp->collider);
        // Sorted by id so the order does not depend on memory addresses.
        std::sort(out->begin(), out->end(), [](const Ref<Collider>& x, const Ref<Collider>& y) {
            return x.Id().Packed() < y.Id().Packed();
        });
    }
    return !c.found.empty();
}

}  // namespace ridge::physics_detail
