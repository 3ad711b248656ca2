// Which Bullet objects may touch: layers, ignored pairs, trigger rules, and the surface material
// of each contact point.
#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/physics/bullet/bullet_callbacks.h"
#include "engine/physics/bullet/bullet_world.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <bit>

namespace ridge::physics_detail {
namespace {

/// The collider a Bullet object (and compound child) stands for; works for any world.
ColliderProxy* ResolveAny(const btCollisionObject* obj, int childIndex) {
    // The user index says which proxy type the user pointer holds, so it has to be read before the
    // cast.
    switch (obj->getUserIndex()) {
        case kObjectCollider:
            return static_cast<ColliderProxy*>(obj->getUserPointer());
        case kObjectBody: {
            const auto* bp = static_cast<const BodyProxy*>(obj->getUserPointer());
            // A body with one solid answers with it whatever the index: its shape may sit on the
            // body directly, and the index is then no child number.
            if (bp->single) return bp->single;
            // Child numbers match positions in solids because BuildBody fills the compound and the
            // list in the same order. With three solids, index 2 gives the last one; -1 or 3 gives
            // null.
            if (childIndex >= 0 && static_cast<std::size_t>(childIndex) < bp->solids.size())
                return bp->solids[static_cast<std::size_t>(childIndex)];
            return nullptr;
        }
        // Objects that were never tagged, such as the temporary probes of the queries, stand for
        // no collider. Callers have to accept null.
        default:
            return nullptr;
    }
}

// Overwrites the friction and restitution Bullet worked out from the two objects. New points get
// here through ContactAdded, cached ones through UpdateMaterial, so both follow the same combine
// rules.
void CombineInto(btManifoldPoint& point, const ColliderProxy& a, const ColliderProxy& b) {
    point.m_combinedFriction =
        CombineMaterialValues(a.material.friction, a.material.frictionCombine, b.material.friction,
                              b.material.frictionCombine);
    point.m_combinedRestitution =
        CombineMaterialValues(a.material.bounciness, a.material.bounceCombine,
                              b.material.bounciness, b.material.bounceCombine);
}

// Bullet calls this for a new contact point only when one of the objects carries the custom
// material flag, which ApplyMaterialFlags sets. Other pairs keep Bullet's own product of the
// object values.
bool ContactAdded(btManifoldPoint& point, const btCollisionObjectWrapper* w0, int, int index0,
                  const btCollisionObjectWrapper* w1, int, int index1) {
    const ColliderProxy* a = ProxyOf(w0, index0);
    const ColliderProxy* b = ProxyOf(w1, index1);
    // A side without a collider leaves the point with the values Bullet gave it.
    if (a && b) CombineInto(point, *a, *b);
    return true;
}

// Body pairs pass the broadphase on the union of their layers, so children have to be sorted out
// here. If a body has solids on layers 1 and 2 and the other object meets only layer 2, the pair
// is accepted and the child on layer 1 is dropped by this test.
bool CompoundChildFilter(const btCollisionShape* s0, const btCollisionShape* s1) {
    const auto* a = static_cast<const ColliderProxy*>(s0->getUserPointer());
    const auto* b = static_cast<const ColliderProxy*>(s1->getUserPointer());
    // Shapes that carry no collider pass, since there is no rule to apply to them. The callback is
    // global to Bullet, so the world is taken from the colliders themselves.
    if (!a || !b || a->world != b->world) return true;
    return a->world->CollidersMayCollide(*a, *b);
}

// Once Bullet has such a callback it no longer compares groups and masks itself, which is why
// ProxiesMayCollide begins with that test. The filter holds a plain reference, so the world must
// outlive it.
class OverlapFilter final : public btOverlapFilterCallback {
public:
    explicit OverlapFilter(PhysicsWorld& world) : world_(world) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        return world_.ProxiesMayCollide(*p0, *p1);
    }

private:
    PhysicsWorld& world_;
};

// Layers are bit positions in 32-bit masks. A number outside 0..31 would index past the rows and
// make the shifts undefined, so callers must stop when this returns false.
bool ValidLayer(int layer, const char* what) {
    if (layer >= 0 && layer < 32) return true;
    Log::Error("{}: layer {} is outside 0..31; nothing changed", what, layer);
    return false;
}

}  // namespace

// Looks at the shape first: inside a compound the wrapper holds the child shape, whose user
// pointer names the exact collider. Shapes without a pointer fall back to the object and the
// index.
const ColliderProxy* ProxyOf(const btCollisionObjectWrapper* w, int index) {
    if (const auto* p = static_cast<const ColliderProxy*>(w->getCollisionShape()->getUserPointer()))
        return p;
    return ResolveAny(w->getCollisionObject(), index);
}

std::unique_ptr<btOverlapFilterCallback> MakeOverlapFilter(PhysicsWorld& world) {
    return std::make_unique<OverlapFilter>(world);
}

// Splits pairs in two: those without a trigger, or with a shape that is not convex, take Bullet's
// normal path and get a manifold. A trigger between two convex shapes gets a plain distance test
// and is reported through NoteTriggerOverlap.
void TriggerAwareNearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                              const btDispatcherInfo& info) {
    auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    const btCollisionShape* s0 = o0->getCollisionShape();
    const btCollisionShape* s1 = o1->getCollisionShape();
    // When both objects are triggers the first one is taken. The choice has no effect on the
    // result, as the pointer only serves to reach the world.
    const btCollisionObject* trigger = (o0->getUserIndex3() & kFilterTrigger)   ? o0
                                       : (o1->getUserIndex3() & kFilterTrigger) ? o1
                                                                                : nullptr;
    // The convexity test also guards the casts to btConvexShape further down; compounds, meshes
    // and heightfields must not get that far.
    if (!trigger || !s0->isConvex() || !s1->isConvex()) {
        btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
        return;
    }
    // Overlapping is all a trigger needs to know: no manifold, no penetration depth. Asleep or
    // not, the pair is tested, so a trigger keeps seeing what rests in it.
    if ((o0->getUserIndex2() | o1->getUserIndex2()) == 0) return;  // nobody listens
    // The default callback makes this check itself, so the short path has to repeat it. It is
    // asked in both directions because either object may hold the exclusion.
    if (!o0->checkCollideWith(o1) || !o1->checkCollideWith(o0)) return;
    const auto* c0 = static_cast<const btConvexShape*>(s0);
    const auto* c1 = static_cast<const btConvexShape*>(s1);
    const btTransform& t0 = o0->getWorldTransform();
    const btTransform& t1 = o1->getWorldTransform();
    btGjkEpaSolver2::sResults result;
    // The distance of the shapes' cores, without their margins; a failed search counts as
    // overlapping (the boxes overlap already).
    const bool overlap =
        !btGjkEpaSolver2::Distance(c0, t0, c1, t1, t1.getOrigin() - t0.getOrigin(), result) ||
        result.distance < c0->getMargin() + c1->getMargin();
    if (overlap) {
        // The cast holds because AddObject gives kFilterTrigger only to objects that stand for a
        // collider, never to a body.
        auto* cp = static_cast<const ColliderProxy*>(trigger->getUserPointer());
        cp->world->NoteTriggerOverlap(o0, o1);
    }
}

// These hooks are process-wide variables of Bullet, shared by all worlds, so the functions behind
// them may not assume a particular world.
void InstallGlobalCallbacks() {
    gContactAddedCallback = &ContactAdded;
    gCompoundChildShapePairCallback = &CompoundChildFilter;
    gCompoundCompoundChildShapePairCallback = &CompoundChildFilter;
}

ColliderProxy* PhysicsWorld::Resolve(const btCollisionObject* obj, int childIndex) const {
    return ResolveAny(obj, childIndex);
}

// Gathers what the pair rules need from either kind of object. It reads the proxies rather than
// the flags stored by AddObject, which makes it the slower but complete source.
ObjectInfo PhysicsWorld::Describe(const btCollisionObject* obj) const {
    ObjectInfo info;
    switch (obj->getUserIndex()) {
        case kObjectCollider: {
            const auto* cp = static_cast<const ColliderProxy*>(obj->getUserPointer());
            info.body = cp->owner;
            info.single = const_cast<ColliderProxy*>(cp);
            info.trigger = cp->isTrigger;
            // A trigger riding on a dynamic body counts as dynamic itself; one without a body
            // never does.
            info.dynamic = cp->owner && !cp->owner->kinematic;
            info.layerBits = 1u << cp->layer;
            info.collidesWith = layerRows_[static_cast<std::size_t>(cp->layer)];
            break;
        }
        case kObjectBody: {
            auto* bp = static_cast<BodyProxy*>(obj->getUserPointer());
            info.body = bp;
            // Stays null for a body with several solids. Ignored pairs can't be decided for such a
            // body as a whole and are left to CompoundChildFilter.
            info.single = bp->solids.size() == 1 ? bp->solids[0] : nullptr;
            info.dynamic = !bp->kinematic;
            info.empty = bp->solids.empty();
            info.layerBits = bp->layerBits;
            info.collidesWith = bp->collidesWith;
            break;
        }
        // An unknown object matches every layer and counts as moving, but has no body, so
        // ObjectsMayCollide still turns it down against a static collider.
        default:
            info.layerBits = info.collidesWith = ~0u;
            info.dynamic = true;
            break;
    }
    return info;
}

// The full rule set for two objects. ProxiesMayCollide answers the common cases from flags and
// must agree with it, so a rule changed here has to be changed there too.
bool PhysicsWorld::ObjectsMayCollide(const btCollisionObject* a, const btCollisionObject* b) const {
    const ObjectInfo x = Describe(a), y = Describe(b);
    if (x.empty || y.empty) return false;
    // Something has to move: two static colliders never meet.
    if (!x.body && !y.body) return false;
    if (x.body && y.body && x.body->rig == y.body->rig) return false;  // one body or one rig
    // One direction is enough because IgnoreLayerCollision changes the rows of both layers
    // together.
    if ((x.collidesWith & y.layerBits) == 0) return false;
    // Solids meet only when one of them is dynamic; triggers see kinematic bodies too.
    if (!x.trigger && !y.trigger && !x.dynamic && !y.dynamic) return false;
    if (x.single && y.single && !ignored_.empty() && Ignored(x.single->key, y.single->key))
        return false;
    return true;
}

// Unites the rows of all layers in bits, giving the mask of everything an object on those layers
// may meet. No bits give 0, so a body without solids meets nothing.
std::uint32_t PhysicsWorld::RowsOf(std::uint32_t bits) const {
    // Clearing the lowest set bit leaves zero when at most one was set: 0b0100 goes straight to
    // row 2, whereas 0b0110 takes the loop and unites rows 1 and 2.
    if ((bits & (bits - 1)) == 0)
        return bits ? layerRows_[static_cast<std::size_t>(std::countr_zero(bits))] : 0u;
    std::uint32_t rows = 0;
    for (; bits; bits &= bits - 1)
        rows |= layerRows_[static_cast<std::size_t>(std::countr_zero(bits))];
    return rows;
}

// Group and mask are copies made when AddObject ran. A change to layers or rows takes effect here
// only after the object is added again.
bool PhysicsWorld::ProxiesMayCollide(const btBroadphaseProxy& a, const btBroadphaseProxy& b) const {
    // The same rules as ObjectsMayCollide, from Bullet's own data for the common cases.
    if ((a.m_collisionFilterGroup & b.m_collisionFilterMask) == 0) return false;  // layers
    const auto* oa = static_cast<const btCollisionObject*>(a.m_clientObject);
    const auto* ob = static_cast<const btCollisionObject*>(b.m_clientObject);
    const int fa = oa->getUserIndex3(), fb = ob->getUserIndex3();
    const int either = fa | fb;
    // Neither side belongs to a body, so both are static.
    if (!(either & kFilterBody)) return false;
    if (!(either & (kFilterTrigger | kFilterDynamic))) return false;
    // Triggers riding on a body must not meet that body, nor the parts of one rig each other;
    // ignored pairs need the colliders.
    if (((fa & fb & kFilterBody) && (either & (kFilterTrigger | kFilterRig))) || !ignored_.empty())
        return ObjectsMayCollide(oa, ob);
    return true;
}

// Judges two colliders of a pair of objects that was already let through. Two static colliders
// both have a null owner, which must not be mistaken for sharing a body.
bool PhysicsWorld::CollidersMayCollide(const ColliderProxy& a, const ColliderProxy& b) const {
    if (a.owner && a.owner == b.owner) return false;
    if ((layerRows_[static_cast<std::size_t>(a.layer)] & (1u << b.layer)) == 0) return false;
    return ignored_.empty() || !Ignored(a.key, b.key);
}

bool PhysicsWorld::Ignored(std::uint64_t a, std::uint64_t b) const {
    return ignored_.count(MakePairKey(a, b)) != 0;
}

// Bit b of row a holds the answer. Layers out of range quietly count as not colliding.
bool PhysicsWorld::LayersCollide(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return (layerRows_[static_cast<std::size_t>(a)] & (1u << b)) != 0;
}

// Adds an object and stores its filter in two forms, the flags in user index 3 and Bullet's group
// and mask. The object must be out of the world, and a body's layerBits must be up to date,
// because they are read here.
void PhysicsWorld::AddObject(btCollisionObject& obj) {
    std::uint32_t layers = 0;
    int flags = 0;
    if (obj.getUserIndex() == kObjectBody) {
        const auto* bp = static_cast<const BodyProxy*>(obj.getUserPointer());
        layers = bp->layerBits;
        // The rig flag marks bodies that have another body above them. The topmost one has its own
        // key as rig and no flag, but ProxiesMayCollide needs the flag on one side only.
        flags = kFilterBody | (bp->kinematic ? 0 : kFilterDynamic) |
                (bp->solids.size() > 1 ? kFilterCompound : 0) |
                (bp->rig != bp->key ? kFilterRig : 0);
    } else {
        const auto* cp = static_cast<const ColliderProxy*>(obj.getUserPointer());
        layers = 1u << cp->layer;
        const BodyProxy* owner = cp->owner;
        // A trigger takes the body, dynamic and rig flags from its owner. Without the body flag, a
        // trigger on a body would be taken for a static one and miss static colliders.
        flags = (cp->isTrigger ? kFilterTrigger : 0) |
                (owner ? kFilterBody | (owner->kinematic ? 0 : kFilterDynamic) |
                             (owner->rig != owner->key ? kFilterRig : 0)
                       : 0);
    }
    obj.setUserIndex3(flags);
    const int group = static_cast<int>(layers), mask = static_cast<int>(RowsOf(layers));
    if (btRigidBody* body = btRigidBody::upcast(&obj))
        dynamics_->addRigidBody(body, group, mask);
    else
        dynamics_->addCollisionObject(&obj, group, mask);
}

void PhysicsWorld::ReAdd(btCollisionObject& obj) {
    // Taking the object out of the broadphase drops its pairs and their contact caches; putting
    // it back finds the pairs again under the current filter.
    if (btRigidBody* body = btRigidBody::upcast(&obj)) {
        dynamics_->removeRigidBody(body);
        AddObject(obj);
        // A dynamic body may have been resting on something it no longer meets, so it has to wake
        // to notice.
        if (!body->isStaticOrKinematicObject()) {
            body->activate(true);
            Stir(*static_cast<BodyProxy*>(body->getUserPointer()));
        }
    } else {
        // The state chosen in BuildOwnObject is carried over by force, since a plain change can't
        // leave DISABLE_DEACTIVATION.
        const int state = obj.getActivationState();
        dynamics_->removeCollisionObject(&obj);
        AddObject(obj);
        obj.forceActivationState(state);
    }
}

// The layer sums have to be rebuilt before ReAdd, as AddObject takes the body's group and mask
// from them.
void PhysicsWorld::RefreshFilter(BodyProxy& bp) {
    bp.layerBits = 0;
    bp.collidesWith = 0;
    for (const ColliderProxy* s : bp.solids) {
        bp.layerBits |= 1u << s->layer;
        bp.collidesWith |= layerRows_[static_cast<std::size_t>(s->layer)];
    }
    if (bp.inWorld) ReAdd(*bp.body);
    for (ColliderProxy* cp : bp.colliders)
        if (cp->object) ReAdd(*cp->object);
}

// A solid's layer is part of its body's sums, so the whole body is refreshed. A trigger only
// concerns its own object.
void PhysicsWorld::RefreshFilter(ColliderProxy& cp) {
    if (cp.object) ReAdd(*cp.object);
    if (cp.owner && !cp.isTrigger) RefreshFilter(*cp.owner);
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (!ValidLayer(a, "IgnoreLayerCollision") || !ValidLayer(b, "IgnoreLayerCollision")) return;
    // Nothing to do when the layers already behave as asked; this spares every affected object
    // being added again and woken.
    if (LayersCollide(a, b) == !ignore) return;
    auto& ra = layerRows_[static_cast<std::size_t>(a)];
    auto& rb = layerRows_[static_cast<std::size_t>(b)];
    // Both rows change, which keeps the table symmetric: ignoring 3 and 5 clears bit 5 in row 3
    // and bit 3 in row 5. With a equal to b the same bit is written twice.
    if (ignore) {
        ra &= ~(1u << b);
        rb &= ~(1u << a);
    } else {
        ra |= 1u << b;
        rb |= 1u << a;
    }
    const std::uint32_t affected = (1u << a) | (1u << b);
    for (auto& bp : bodies_)
        if (bp->built && (bp->layerBits & affected)) RefreshFilter(*bp);
    // A trigger's layer can differ from those of its body's solids, so objects are also checked by
    // their own layer. Some may be added twice, with the same result.
    for (auto& cp : colliders_)
        if (cp->object && ((1u << cp->layer) & affected)) ReAdd(*cp->object);
}

void PhysicsWorld::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
    const PairKey key = MakePairKey(a.Id().Packed(), b.Id().Packed());
    // Returns when the pair was already in the wanted state. Pairs are kept by id, so one can be
    // recorded for a collider that has no proxy yet.
    if (ignore ? !ignored_.insert(key).second : ignored_.erase(key) == 0) return;
    for (Collider* c : {&a, &b}) {
        ColliderProxy* cp = c->proxy_;
        if (!cp) continue;
        if (cp->object) ReAdd(*cp->object);
        // Layers are unchanged, so the body is only added again and its sums stay as they are.
        if (cp->owner && cp->owner->inWorld && !cp->isTrigger) ReAdd(*cp->owner->body);
    }
}

void PhysicsWorld::UpdateMaterial(ColliderProxy& cp) {
    cp.material = cp.collider->material;
    if (cp.object) {
        ApplyMaterialFlags(*cp.object, !IsDefaultMaterial(cp.material));
    } else if (cp.owner) {
        // The material flag belongs to the whole body: it has to stay on while any solid has a
        // custom material, even if this one went back to the default.
        bool custom = false;
        for (const ColliderProxy* s : cp.owner->solids)
            custom = custom || !IsDefaultMaterial(s->material);
        ApplyMaterialFlags(*cp.owner->body, custom);
    }
    // Contacts already cached keep the values combined when they were made; refresh them.
    const int n = dispatcher_->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        for (int j = 0; j < m->getNumContacts(); ++j) {
            btManifoldPoint& pt = m->getContactPoint(j);
            const ColliderProxy* a = Resolve(m->getBody0(), pt.m_index0);
            const ColliderProxy* b = Resolve(m->getBody1(), pt.m_index1);
            // Recombines whatever the flag now says, so points also return to default values when
            // a custom material is removed.
            if (a && b && (a == &cp || b == &cp)) CombineInto(pt, *a, *b);
        }
    }
}

}  // namespace ridge::physics_detail
