// The simulation world: components coming and going, change polling, and the step itself.
#include "engine/physics/bullet/bullet_world.h"

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/physics/bullet/bullet_callbacks.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace ridge::physics_detail {
namespace {

// Hashes the addresses of a transform and its ancestors, in order. A different value means
// something was reparented at or above the object, so the body that owns the collider may have
// changed.
std::uintptr_t ChainOf(const Transform& t) {
    std::uintptr_t h = 1469598103934665603ull;
    for (const Transform* p = &t; p; p = p->parent())
        h = (h ^ reinterpret_cast<std::uintptr_t>(p)) * 1099511628211ull;
    return h;
}

// A root has depth 0 and its child 1. SortWriteOrder uses this to put parents before children.
int DepthOf(const Transform& t) {
    int d = 0;
    for (const Transform* p = t.parent(); p; p = p->parent())
        ++d;
    return d;
}

template <typename P>
void SwapRemove(std::vector<std::unique_ptr<P>>& list, P* item) {
    const std::size_t i = item->index;
    // The last entry fills the gap and takes over its index, so removal needs no search but does
    // not keep the order. Removing index 1 of 4 moves entry 3 to place 1. The item is destroyed
    // here, so callers clear other pointers to it first.
    if (i + 1 != list.size()) {
        list[i] = std::move(list.back());
        list[i]->index = i;
    }
    list.pop_back();
}

/// Relative poses of child colliders are recomputed from world poses, which carry rounding
/// noise; only a real move counts.
bool Moved(Vec3 a, Quat qa, Vec3 b, Quat qb, float scale) {
    // Rounding grows with distance from the origin, and so does the tolerance: a body 1000 m out
    // allows 0.0001 + 0.001 = 0.0011 m.
    const float tol = 1e-4f + scale * 1e-6f;
    if (glm::length(a - b) > tol) return true;
    // A quaternion and its negative are the same rotation, hence the absolute value.
    return 1.0f - std::abs(glm::dot(qa, qb)) > 1e-7f;
}

/// Bullet's tree broadphase, pairing the boxes that moved once per step. By default Bullet walks
/// both trees for each box that leaves its margin, at the moment the box is set; a character's
/// capsule and bone colliders all move together, so each of them walked the trees (meeting the
/// rest of its rig) on every step the character ran. Here a box leaving its margin only marks
/// the step (Bullet's clean-up flag), and the step pairs the dynamic tree, which holds every box
/// that moved, with both trees in two tree-against-tree walks. A step in which no box left its
/// margin walks nothing: no new overlap can have appeared, since an object coming in finds its
/// pairs at once and a change of filter takes the object out and puts it back.
class StepBroadphase final : public btDbvtBroadphase {
public:
    StepBroadphase() { m_deferedcollide = true; }

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax,
                                   int shapeType, void* userPtr, int group, int mask,
                                   btDispatcher* dispatcher) override {
        // An object coming in finds its pairs at once, in the order objects come, as Bullet
        // does it (so the pairs of a scene built in order stay in that order).
        m_deferedcollide = false;
        btBroadphaseProxy* proxy = btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType,
                                                                 userPtr, group, mask, dispatcher);
        m_deferedcollide = true;
        return proxy;
    }

    void calculateOverlappingPairs(btDispatcher* dispatcher) override {
        // The trees are walked against each other only when pairing is deferred.
        m_deferedcollide = m_needcleanup;
        btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
        m_deferedcollide = true;
    }
};

}  // namespace

PhysicsWorld::PhysicsWorld(World& world) : world_(world) {
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    broadphase_ = std::make_unique<StepBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    dynamics_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                          solver_.get(), config_.get());
    // Gravity, forces and drag are applied by this layer before each step (see PrepareBodies).
    dynamics_->setGravity(btVector3(0, 0, 0));
    // Static objects never move unless this layer moves them (and then updates their box).
    dynamics_->setForceUpdateAllAabbs(false);
    dispatcher_->setNearCallback(&TriggerAwareNearCallback);
    filter_ = MakeOverlapFilter(*this);
    broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
    InstallGlobalCallbacks();
    layerRows_.fill(~0u);
}

PhysicsWorld::~PhysicsWorld() {
    // Components normally leave before the world's systems go; detach any that did not.
    for (auto& jp : joints_) {
        // Constraints go first because they refer to the bodies removed further down.
        DropConstraint(*jp);
        jp->joint->proxy_ = nullptr;
    }
    for (auto& cp : colliders_) {
        RemoveObject(*cp);
        cp->collider->proxy_ = nullptr;
    }
    for (auto& bp : bodies_) {
        if (bp->inWorld) dynamics_->removeRigidBody(bp->body.get());
        // The body lets go of shapes owned by collider proxies or by its compound.
        bp->body->setCollisionShape(&emptyShape_);
        bp->rb->proxy_ = nullptr;
    }
    // Colliders are cleared last: they own the shapes that the bodies' compounds still refer to.
    joints_.clear();
    bodies_.clear();
    colliders_.clear();
}

// ---------------------------------------------------------------- components

void PhysicsWorld::MarkDirty(ColliderProxy& cp) {
    // The flag keeps a proxy from being listed twice, however many changes arrive before the next
    // Flush. The body and joint versions work the same way.
    if (cp.dirty) return;
    cp.dirty = true;
    dirtyColliders_.push_back(&cp);
}

void PhysicsWorld::Stir(BodyProxy& bp) {
    if (!bp.resting) return;
    bp.resting = false;
    restChanged_ = true;
    if (!bp.kinematic) return;
    bp.body->forceActivationState(DISABLE_DEACTIVATION);
    for (ColliderProxy* cp : bp.colliders)
        if (cp->object) cp->object->forceActivationState(DISABLE_DEACTIVATION);
}

void PhysicsWorld::RestKinematic(BodyProxy& bp) {
    if (!bp.kinematic || !Live(&bp) || bp.resting) return;
    // A move asked for or a transform written since the last step is followed first.
    if (bp.hasMovePos || bp.hasMoveRot) {
        Transform& t = *bp.transform;
        t.SetPositionAndRotation(bp.hasMovePos ? bp.movePos : t.position(),
                                 bp.hasMoveRot ? bp.moveRot : t.rotation());
        bp.hasMovePos = bp.hasMoveRot = false;
    }
    if (bp.transform->poseVersion() != bp.poseVersion) TeleportBody(bp);
    bp.body->setLinearVelocity(btVector3(0, 0, 0));
    bp.body->setAngularVelocity(btVector3(0, 0, 0));
    bp.body->forceActivationState(ISLAND_SLEEPING);
    for (ColliderProxy* cp : bp.colliders)
        if (cp->object) cp->object->forceActivationState(ISLAND_SLEEPING);
    bp.resting = true;
    restChanged_ = true;
}

void PhysicsWorld::MarkDirty(BodyProxy& bp) {
    Stir(bp);
    if (bp.dirty) return;
    bp.dirty = true;
    dirtyBodies_.push_back(&bp);
}

void PhysicsWorld::MarkDirty(JointProxy& jp) {
    if (jp.dirty) return;
    jp.dirty = true;
    dirtyJoints_.push_back(&jp);
}

void PhysicsWorld::AddCollider(Collider& c) {
    if (c.proxy_) return;
    auto cp = std::make_unique<ColliderProxy>();
    cp->collider = &c;
    cp->transform = &c.transform();
    cp->ref = &c;
    cp->transformRef = cp->transform;
    cp->key = c.Id().Packed();
    cp->world = this;
    cp->index = colliders_.size();
    c.proxy_ = cp.get();
    MarkDirty(*cp);
    colliders_.push_back(std::move(cp));
    unownedDirty_ = true;
}

void PhysicsWorld::RemoveObject(ColliderProxy& cp) {
    if (!cp.object) return;
    // Bullet holds a raw pointer, so the object leaves the world before it is freed.
    dynamics_->removeCollisionObject(cp.object.get());
    cp.object.reset();
}

void PhysicsWorld::SuspendBody(BodyProxy& bp) {
    // Out of the world and off its shapes, so collider shapes can be replaced safely; the next
    // Flush builds it again.
    if (bp.inWorld) {
        dynamics_->removeRigidBody(bp.body.get());
        bp.inWorld = false;
    }
    bp.body->setCollisionShape(&emptyShape_);
    bp.compound.reset();
    bp.solids.clear();
    bp.single = nullptr;
    bp.direct = false;
    // The built flag is left set, so the coming BuildBody counts as a rebuild and keeps the body's
    // velocities.
    MarkDirty(bp);
}

void PhysicsWorld::Detach(ColliderProxy& cp) {
    if (!cp.owner) return;
    BodyProxy& bp = *cp.owner;
    std::erase(bp.colliders, &cp);
    // Beyond dropping the collider from the list, the body must stop using its shape, since the
    // caller may be about to replace or destroy it.
    SuspendBody(bp);
    cp.owner = nullptr;
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    ColliderProxy* cp = c.proxy_;
    if (!cp) return;
    // Exits are gathered while the collider is still described, then delivered once it is gone.
    std::vector<PendingEvent> exits;
    DropPairs(*cp, exits);
    Detach(*cp);
    RemoveObject(*cp);
    if (cp->dirty) std::erase(dirtyColliders_, cp);
    c.proxy_ = nullptr;
    if (!cp->owner) std::erase(unowned_, cp);
    SwapRemove(colliders_, cp);
    if (dispatchDepth_ > 0)
        nested_.insert(nested_.end(), std::make_move_iterator(exits.begin()),
                       std::make_move_iterator(exits.end()));
    else
        Dispatch(exits);
}

void PhysicsWorld::ForgetCollider(Collider& c) {
    const std::uint64_t key = c.Id().Packed();
    // Removes the ignored pairs that name this collider on either side. It works from the id
    // alone, so it does not need the proxy.
    std::erase_if(ignored_, [&](const PairKey& k) { return k.a == key || k.b == key; });
}

void PhysicsWorld::AddBody(Rigidbody& rb) {
    if (rb.proxy_) return;
    auto bp = std::make_unique<BodyProxy>();
    bp->rb = &rb;
    bp->transform = &rb.transform();
    bp->ref = &rb;
    bp->transformRef = bp->transform;
    bp->key = rb.Id().Packed();
    bp->index = bodies_.size();
    // Mass, inertia and shape are placeholders until BuildBody. There is no motion state, so this
    // layer sets and reads poses on the body itself.
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &emptyShape_, btVector3(1, 1, 1));
    bp->body = std::make_unique<btRigidBody>(info);
    bp->body->setUserIndex(kObjectBody);
    bp->body->setUserPointer(bp.get());
    // Set before the colliders below are rebuilt, since BuildCollider finds its owner through this
    // pointer.
    rb.proxy_ = bp.get();
    MarkDirty(*bp);
    bodies_.push_back(std::move(bp));
    writeOrderDirty_ = true;
    // Colliders below it now belong to it (or to a nearer body).
    for (Collider* c : rb.entity().GetAllInChildren<Collider>())
        if (c->proxy_) MarkDirty(*c->proxy_);
    // Joints waiting for a body may build now.
    for (auto& jp : joints_)
        if (!jp->constraint) MarkDirty(*jp);
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
    BodyProxy* bp = rb.proxy_;
    if (!bp) return;
    if (bp->built) {
        rb.pendingVelocity_ = ToVec(bp->body->getLinearVelocity());
        rb.pendingAngularVelocity_ = ToVec(bp->body->getAngularVelocity());
    }
    for (auto& jp : joints_)
        if (jp->a == bp || jp->b == bp) {
            DropConstraint(*jp);
            MarkDirty(*jp);
        }
    if (bp->inWorld) dynamics_->removeRigidBody(bp->body.get());
    bp->inWorld = false;
    bp->body->setCollisionShape(&emptyShape_);
    for (ColliderProxy* cp : bp->colliders) {
        cp->owner = nullptr;
        RemoveObject(*cp);
        MarkDirty(*cp);
    }
    if (bp->dirty) std::erase(dirtyBodies_, bp);
    std::erase(writeOrder_, bp);
    std::erase(awake_, bp);
    std::erase_if(resting_, [bp](const Resting& r) { return r.bp == bp; });
    unownedDirty_ = true;
    rb.proxy_ = nullptr;
    SwapRemove(bodies_, bp);
}

void PhysicsWorld::AddJoint(Joint& j) {
    if (j.proxy_) return;
    auto jp = std::make_unique<JointProxy>();
    jp->joint = &j;
    jp->index = joints_.size();
    j.proxy_ = jp.get();
    // If no constraint can be made yet, AddBody and BuildBody mark the joint again later.
    MarkDirty(*jp);
    joints_.push_back(std::move(jp));
}

void PhysicsWorld::RemoveJoint(Joint& j) {
    JointProxy* jp = j.proxy_;
    if (!jp) return;
    // The constraint comes out of the world while the proxy that holds it still exists.
    DropConstraint(*jp);
    if (jp->dirty) std::erase(dirtyJoints_, jp);
    j.proxy_ = nullptr;
    SwapRemove(joints_, jp);
}

// ---------------------------------------------------------------- building

void PhysicsWorld::Flush() {
    // Colliders first (they mark their bodies), then bodies (they mark their joints), then joints.
    while (!dirtyColliders_.empty() || !dirtyBodies_.empty() || !dirtyJoints_.empty()) {
        std::vector<ColliderProxy*> colliders;
        // Swapping the list out lets the builds mark more work without changing the list being
        // walked; the outer loop picks that work up.
        colliders.swap(dirtyColliders_);
        for (ColliderProxy* cp : colliders) {
            // Cleared before the build, so a mark made during it is not lost.
            cp->dirty = false;
            BuildCollider(*cp);
        }
        std::vector<BodyProxy*> bodies;
        bodies.swap(dirtyBodies_);
        for (BodyProxy* bp : bodies) {
            bp->dirty = false;
            BuildBody(*bp);
        }
        std::vector<JointProxy*> joints;
        joints.swap(dirtyJoints_);
        for (JointProxy* jp : joints) {
            jp->dirty = false;
            BuildJoint(*jp);
        }
    }
    if (writeOrderDirty_) SortWriteOrder();
}

void PhysicsWorld::BuildCollider(ColliderProxy& cp) {
    Collider& c = *cp.collider;
    c.AcceptFields();
    Rigidbody* rb = c.GetInParent<Rigidbody>();
    BodyProxy* owner = rb ? rb->proxy_ : nullptr;
    if (owner != cp.owner) {
        Detach(cp);
        cp.owner = owner;
        if (owner) {
            owner->colliders.push_back(&cp);
            owner->childColliders = owner->childColliders || cp.transform != owner->transform;
        }
        unownedDirty_ = true;
    }
    // The owner lets go of the old shape before it is replaced.
    if (owner) SuspendBody(*owner);
    RemoveObject(cp);
    // Turning into or out of a trigger ends the pairs of the old kind.
    if (cp.built && c.isTrigger != cp.isTrigger) DropPairs(cp, deferred_);
    cp.isTrigger = c.isTrigger;
    cp.material = c.material;
    cp.layer = c.entity().layer();
    cp.geometryVersion = c.geometryVersion();
    cp.chain = ChainOf(c.transform());
    BuildShape(cp);
    WorldPose(c.transform(), cp.syncedPos, cp.syncedRot);
    if (owner) UpdateRig(*owner);  // its own object finds its pairs as it is added
    if (!owner || cp.isTrigger) BuildOwnObject(cp);
    UpdateListenHooks(cp);
    cp.built = true;
}

void PhysicsWorld::PlaceAttachedTriggers(BodyProxy& bp) {
    if (!bp.hasTriggers) return;
    // The body's transform sits at the centre of mass, while localToBody starts from the object's
    // origin, so the offset is taken off again.
    const btTransform objectPose = bp.body->getWorldTransform() * Translation(-bp.com);
    for (ColliderProxy* cp : bp.colliders) {
        if (!cp->isTrigger || !cp->object) continue;
        cp->object->setWorldTransform(objectPose * cp->localToBody);
        // Outside a step the broadphase box is refreshed by hand, so that overlap tests do not use
        // the old place.
        if (!stepping_) dynamics_->updateSingleAabb(cp->object.get());
    }
}

void PhysicsWorld::SortWriteOrder() {
    writeOrder_.clear();
    for (auto& bp : bodies_) {
        bp->depth = DepthOf(*bp->transform);
        writeOrder_.push_back(bp.get());
    }
    std::stable_sort(writeOrder_.begin(), writeOrder_.end(),
                     [](const BodyProxy* x, const BodyProxy* y) { return x->depth < y->depth; });
    writeOrderDirty_ = false;
    SplitByRest();
}

void PhysicsWorld::SplitByRest() {
    awake_.clear();
    resting_.clear();
    for (BodyProxy* bp : writeOrder_)
        if (bp->resting)
            resting_.push_back({bp, bp->transform, bp->body.get(), bp->poseVersion,
                                bp->childColliders, bp->listens, bp->kinematic});
        else
            awake_.push_back(bp);
    restChanged_ = false;
}

// ---------------------------------------------------------------- polling

void PhysicsWorld::PollColliders() {
    // Colliders without a body, then those of the bodies awake; a resting body's colliders
    // wait until it wakes or one of them moves (PollBodies).
    if (unownedDirty_) {
        unowned_.clear();
        for (auto& cp : colliders_)
            if (!cp->owner) unowned_.push_back(cp.get());
        unownedDirty_ = false;
    }
    for (ColliderProxy* cp : unowned_)
        PollCollider(*cp);
    for (BodyProxy* bp : awake_) {
        bool listens = false;
        for (ColliderProxy* cp : bp->colliders) {
            PollCollider(*cp);
            listens = listens || cp->listenHooks != 0;
        }
        bp->listens = listens;
    }
}

void PhysicsWorld::PollCollider(ColliderProxy& cp) {
    if (cp.dirty || !cp.built) return;
    Collider& c = *cp.collider;
    const Transform& t = *cp.transform;
    const bool fieldsChanged = c.AcceptFields();
    const Vec3 scale = t.lossyScale();
    if (c.isTrigger != cp.isTrigger || c.geometryVersion() != cp.geometryVersion ||
        ((fieldsChanged || scale != cp.scale) && !(c.Shape() == cp.shape)) ||
        ChainOf(t) != cp.chain) {
        MarkDirty(cp);
        return;
    }
    UpdateListenHooks(cp);
    if (!(c.material == cp.material)) UpdateMaterial(cp);
    if (const int layer = c.entity().layer(); layer != cp.layer) {
        cp.layer = layer;
        RefreshFilter(cp);
    }
    if (!cp.owner) {
        Vec3 p;
        Quat q;
        WorldPose(t, p, q);
        if (p != cp.syncedPos || q != cp.syncedRot) {
            cp.syncedPos = p;
            cp.syncedRot = q;
            if (cp.object) {
                cp.object->setWorldTransform(MakeTransform(p, q) * Translation(cp.shape.center) *
                                             cp.shapeOffset);
                dynamics_->updateSingleAabb(cp.object.get());
            }
        }
    } else if (const Transform& bt = *cp.owner->transform; &t != &bt) {
        // A collider on a child object: a change of its pose relative to the body rebuilds
        // the body's shape.
        const Quat inv = glm::inverse(bt.rotation());
        const Vec3 relPos = inv * (t.position() - bt.position());
        const Quat relRot = inv * t.rotation();
        if (Moved(relPos, relRot, cp.syncedPos, cp.syncedRot, glm::length(bt.position())))
            MarkDirty(cp);
    }
    cp.poseVersion = t.poseVersion();
}

namespace {

/// Event hooks of an object's components, recounted only when its set of components changed.
std::uint32_t HooksOf(const Entity& e, std::size_t& count, std::uint64_t& last,
                      std::uint32_t& cached) {
    const auto& list = e.components();
    const std::uint64_t lastId = list.empty() ? 0 : list.back()->Id().Packed();
    // The count and the last component's id stand in for the whole set, so an unchanged object
    // costs no walk over its components.
    if (list.size() == count && lastId == last) return cached;
    std::uint32_t hooks = 0;
    for (const auto& c : list)
        hooks |= c->Hooks();
    count = list.size();
    last = lastId;
    cached = hooks & kEventHooks;
    return cached;
}

}  // namespace

void PhysicsWorld::UpdateListenHooks(ColliderProxy& cp) {
    // Objects carry the event hooks of what they stand for in their user index 2, so the walk
    // over the contact manifolds can pass by pairs nobody listens to (bodies: PrepareBodies).
    std::uint32_t hooks = HooksOf(cp.collider->entity(), cp.hooksCount, cp.hooksLast, cp.ownHooks);
    // Components on the body's object listen too. If the collider sits on that same object, they
    // are already counted.
    if (cp.owner && cp.owner->transform != cp.transform)
        hooks |=
            HooksOf(cp.owner->rb->entity(), cp.ownerHooksCount, cp.ownerHooksLast, cp.ownerHooks);
    cp.listenHooks = hooks;
    anyListener_ = anyListener_ || hooks != 0;
    // Solids of a body have no object here; PrepareBodies joins their hooks on the body.
    if (cp.object) cp.object->setUserIndex2(static_cast<int>(hooks));
}

void PhysicsWorld::PollBodies() {
    anyListener_ = false;
    // A resting body wakes when its transform or that of one of its colliders changed.
    if (restChanged_) SplitByRest();
    for (const Resting& r : resting_) {
        bool moved =
            r.transform->poseVersion() != r.poseVersion || (r.kinematic && !r.bp->rb->isKinematic);
        if (!moved && r.childColliders)
            for (const ColliderProxy* cp : r.bp->colliders)
                moved = moved || cp->transform->poseVersion() != cp->poseVersion;
        if (moved)
            Stir(*r.bp);
        else
            anyListener_ = anyListener_ || r.listens;
    }
    if (restChanged_) SplitByRest();
    for (BodyProxy* bpp : awake_) {
        BodyProxy& bp = *bpp;
        if (bp.dirty || !bp.built) continue;
        Rigidbody& rb = *bp.rb;
        rb.AcceptFields();
        if (rb.isKinematic != bp.kinematic || rb.collisionDetectionMode != bp.detection) {
            MarkDirty(bp);
            continue;
        }
        if (rb.mass != bp.mass) {
            bp.mass = rb.mass;
            UpdateMass(bp);
        }
        if (rb.constraints != bp.constraints) {
            bp.constraints = rb.constraints;
            UpdateFactors(bp);
        }
        if (DepthOf(*bp.transform) != bp.depth) writeOrderDirty_ = true;
        // A transform written since the last step teleports the body.
        Vec3 p;
        Quat q;
        WorldPose(*bp.transform, p, q);
        if (p != bp.syncedPos || q != bp.syncedRot) TeleportBody(bp);
        bp.poseVersion = bp.transform->poseVersion();
    }
}

// ---------------------------------------------------------------- the step

Vec3 PhysicsWorld::ObjectPosition(const BodyProxy& bp) const {
    const btTransform& w = bp.body->getWorldTransform();
    // Undoes the centre of mass offset. With com = (0, 1, 0), no rotation and the body at y = 3,
    // the object is at y = 2.
    return ToVec(w.getOrigin() - w.getBasis() * ToBt(bp.com));
}

Quat PhysicsWorld::ObjectRotation(const BodyProxy& bp) const {
    return ToQuat(bp.body->getWorldTransform().getRotation());
}

void PhysicsWorld::TeleportBody(BodyProxy& bp) {
    Stir(bp);
    WorldPose(*bp.transform, bp.syncedPos, bp.syncedRot);
    bp.poseVersion = bp.transform->poseVersion();
    const btTransform pose = MakeTransform(bp.syncedPos, bp.syncedRot) * Translation(bp.com);
    bp.body->setWorldTransform(pose);
    bp.body->setInterpolationWorldTransform(pose);
    if (!bp.kinematic) bp.body->activate(true);
    if (bp.inWorld && !stepping_) dynamics_->updateSingleAabb(bp.body.get());
    PlaceAttachedTriggers(bp);
}

void PhysicsWorld::SyncTransforms() {
    PollBodies();
    PollColliders();
    Flush();
}

void PhysicsWorld::PrepareBodies(float dt) {
    if (restChanged_) SplitByRest();
    for (BodyProxy* bpp : awake_) {
        BodyProxy& bp = *bpp;
        bp.moved = false;
        if (!Live(&bp)) continue;
        btRigidBody& b = *bp.body;
        Rigidbody& rb = *bp.rb;
        std::uint32_t hooks = 0;
        for (const ColliderProxy* s : bp.solids)
            hooks |= s->listenHooks;
        b.setUserIndex2(static_cast<int>(hooks));
        const bool hasMove = bp.hasMovePos || bp.hasMoveRot;
        if (hasMove) {
            const Vec3 p = bp.hasMovePos ? bp.movePos : ObjectPosition(bp);
            const Quat q = bp.hasMoveRot ? bp.moveRot : ObjectRotation(bp);
            const btTransform pose = MakeTransform(p, q) * Translation(bp.com);
            // A kinematic body keeps its previous pose as the start of the sweep, so the step
            // gives it the velocity of the move; a dynamic one is placed there.
            b.setWorldTransform(pose);
            if (!bp.kinematic) {
                b.setInterpolationWorldTransform(pose);
                b.activate(true);
            }
            bp.moved = true;
        }
        if (bp.kinematic) {
            PlaceAttachedTriggers(bp);
            for (Vec3& v : rb.linear_)
                v = Vec3(0.0f);
            for (Vec3& v : rb.angular_)
                v = Vec3(0.0f);
            rb.hasForces_ = false;
            continue;
        }
        bp.hasMovePos = bp.hasMoveRot = false;
        if (!b.isActive()) {
            if (!rb.hasForces_) {
                bp.preVel = Vec3(0.0f);
                bp.preAngVel = Vec3(0.0f);
                continue;
            }
            b.activate(true);
        }
        const Vec3 g = rb.useGravity ? gravity_ : Vec3(0.0f);
        const Vec3 lf = ToVec(b.getLinearFactor()), af = ToVec(b.getAngularFactor());
        Vec3 dv = g * dt;
        Vec3 dw(0.0f);
        if (rb.hasForces_) {
            const float m = bp.mass;
            const Vec3* L = rb.linear_;
            const Vec3* A = rb.angular_;
            dv += (L[0] / m + L[1]) * dt + L[2] / m + L[3];
            dw = ToVec(b.getInvInertiaTensorWorld() * ToBt(A[0] * dt + A[2])) + A[1] * dt + A[3];
            for (Vec3& x : rb.linear_)
                x = Vec3(0.0f);
            for (Vec3& x : rb.angular_)
                x = Vec3(0.0f);
            rb.hasForces_ = false;
        }
        Vec3 v = (ToVec(b.getLinearVelocity()) + dv * lf) * lf;
        Vec3 w = (ToVec(b.getAngularVelocity()) + dw * af) * af;
        v *= std::max(0.0f, 1.0f - rb.drag * dt);
        w *= std::max(0.0f, 1.0f - rb.angularDrag * dt);
        b.setLinearVelocity(ToBt(v));
        b.setAngularVelocity(ToBt(w));
        bp.preVel = v;
        bp.preAngVel = w;
        bp.moved = true;
        PlaceAttachedTriggers(bp);
    }
}

void PhysicsWorld::WriteBack() {
    // Resting bodies woken by a contact during the step moved too.
    if (restChanged_) SplitByRest();
    for (const Resting& r : resting_)
        if (r.body->isActive()) Stir(*r.bp);
    if (restChanged_) SplitByRest();
    bool fellAsleep = false;
    for (BodyProxy* bpp : awake_) {
        BodyProxy& bp = *bpp;
        if (!Live(&bp)) continue;
        if (!bp.moved && (bp.kinematic || !bp.body->isActive())) {
            if (!bp.kinematic && !bp.dirty) {
                bp.resting = true;
                fellAsleep = true;
            }
            continue;
        }
        Transform& t = *bp.transform;
        if (bp.kinematic) {
            const Vec3 p = bp.hasMovePos ? bp.movePos : t.position();
            const Quat q = bp.hasMoveRot ? bp.moveRot : t.rotation();
            bp.hasMovePos = bp.hasMoveRot = false;
            t.SetPositionAndRotation(p, q);
        } else {
            const Vec3 p = ObjectPosition(bp);
            const Quat q = ObjectRotation(bp);
            if (!math::IsFinite(p) || !math::IsFinite(q)) {
                // The solver blew up; put the body back where it was, at rest.
                Log::Error(
                    "Rigidbody on '{}': the simulation gave a non-finite pose; the body "
                    "is put back at its last pose and stopped",
                    bp.rb->entity().name);
                bp.body->setLinearVelocity(btVector3(0, 0, 0));
                bp.body->setAngularVelocity(btVector3(0, 0, 0));
                TeleportBody(bp);
                continue;
            }
            if (t.parent()) {
                t.SetPositionAndRotation(p, q);
            } else {
                t.SetLocalPosition(p);
                t.SetLocalRotation(q);
            }
        }
        WorldPose(t, bp.syncedPos, bp.syncedRot);
        bp.poseVersion = t.poseVersion();
    }
    if (fellAsleep) SplitByRest();
}

void PhysicsWorld::Step(float dt) {
    if (!(dt > 0) || !std::isfinite(dt)) return;
    // From here on the step itself updates the boxes of the objects that are awake, which is
    // every body and attached trigger this layer moves or teleports before it.
    stepping_ = true;
    PollBodies();
    PollColliders();
    PollJoints();
    Flush();
    PrepareBodies(dt);
    triggerOverlaps_.clear();
    dynamics_->stepSimulation(dt, 0, dt);
    stepping_ = false;
    WriteBack();
    GatherAndDispatch();
}

}  // namespace ridge::physics_detail
