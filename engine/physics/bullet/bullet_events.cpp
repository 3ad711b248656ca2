// Trigger and collision events: this step's touching pairs compared with the last step's, then
// delivered to the live components of each side (never from inside a Bullet callback).
#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/physics/bullet/bullet_world.h"

#include <algorithm>

namespace ridge::physics_detail {
namespace {

// TouchPair tests these masks as a whole: a listener for just one phase is enough to have the pair
// tracked, because telling the phases apart needs its history.
constexpr std::uint32_t kTriggerHooks = kHookTriggerEnter | kHookTriggerStay | kHookTriggerExit;
constexpr std::uint32_t kCollisionHooks =
    kHookCollisionEnter | kHookCollisionStay | kHookCollisionExit;

bool IsCompound(const btCollisionObject* obj) {
    // The user pointer is a BodyProxy only for objects of this kind, so the kind must be tested
    // before the cast.
    if (obj->getUserIndex() != kObjectBody) return false;
    const auto* bp = static_cast<const BodyProxy*>(obj->getUserPointer());
    return !bp->direct && bp->solids.size() > 1;
}

}  // namespace

Vec3 PhysicsWorld::SideVelocity(const ColliderProxy& cp, bool preSolve) const {
    const BodyProxy* bp = cp.owner;
    // A collider without a live body counts as standing still.
    if (!Live(bp)) return Vec3(0.0f);
    // A kinematic body's velocity is the one its move gave it during the step.
    if (preSolve && !bp->kinematic) return bp->preVel;
    return ToVec(bp->body->getLinearVelocity());
}

PendingEvent PhysicsWorld::MakeEvent(bool exit, const PairKey& key, const PairState& ps) {
    PendingEvent e;
    e.exit = exit;
    e.trigger = ps.trigger;
    e.key = key;
    // An exit goes only to a side that was given the enter. Enters and stays are addressed to both
    // sides here, and Dispatch decides who is live to hear them.
    e.toA = !exit || ps.enteredA;
    e.toB = !exit || ps.enteredB;
    // Refs are stored instead of pointers because handlers may destroy either object before the
    // event is delivered; Deliver looks them up again.
    e.a = ps.a->ref;
    e.b = ps.b->ref;
    if (ps.a->owner) e.bodyA = ps.a->owner->ref;
    if (ps.b->owner) e.bodyB = ps.b->owner->ref;
    // Enters and stays report the velocities the solver started from; exits the ones it left.
    e.velA = SideVelocity(*ps.a, !exit);
    e.velB = SideVelocity(*ps.b, !exit);
    if (!exit) e.samples = ps.samples;
    return e;
}

void PhysicsWorld::DropPairs(ColliderProxy& cp, std::vector<PendingEvent>& exits) {
    for (const PairKey& key : cp.pairs) {
        auto it = pairs_.find(key);
        if (it == pairs_.end()) continue;
        PairState& ps = it->second;
        // The event has to be made before the pair is erased, since MakeEvent reads the pair's
        // state and both proxies.
        if (ps.enteredA || ps.enteredB) exits.push_back(MakeEvent(true, key, ps));
        ColliderProxy* other = ps.a == &cp ? ps.b : ps.a;
        // Only the other side's list is edited inside the loop. This collider's own list is being
        // iterated, so it is cleared in one go at the end.
        std::erase(other->pairs, key);
        pairs_.erase(it);
    }
    cp.pairs.clear();
}

PairState* PhysicsWorld::TouchPair(ColliderProxy& c0, ColliderProxy& c1) {
    const bool trigger = c0.isTrigger || c1.isTrigger;
    const std::uint32_t want = trigger ? kTriggerHooks : kCollisionHooks;
    // Null tells the caller that neither collider listens for this kind of event, and no pair is
    // recorded.
    if (!((c0.listenHooks | c1.listenHooks) & want)) return nullptr;
    const PairKey key = MakePairKey(c0.key, c1.key);
    auto [it, inserted] = pairs_.try_emplace(key);
    PairState* ps = &it->second;
    if (inserted) {
        // The sides follow the order in the key, not the order of the arguments, so A and B stay
        // the same when Bullet reports the pair the other way round in a later step.
        ps->a = key.a == c0.key ? &c0 : &c1;
        ps->b = key.a == c0.key ? &c1 : &c0;
        ps->trigger = trigger;
        c0.pairs.push_back(key);
        c1.pairs.push_back(key);
    }
    // The first touch in a step drops the samples of the previous one. Further manifolds or points
    // of the same pair in this step add to them.
    if (ps->seenStep != stepCount_) {
        ps->seenStep = stepCount_;
        ps->samples.clear();
    }
    return ps;
}

void PhysicsWorld::GatherAndDispatch() {
    // The count goes up before any pair is touched, so after the scans below a pair whose seenStep
    // differs from it has not touched in this step.
    ++stepCount_;
    if (anyListener_)
        for (const auto& [o0, o1] : triggerOverlaps_) {
            ColliderProxy* c0 = Resolve(o0, -1);
            ColliderProxy* c1 = Resolve(o1, -1);
            if (c0 && c1 && c0 != c1) TouchPair(*c0, *c1);
        }
    // With nobody listening there is nothing to find; pairs already known still end below.
    const int manifolds = anyListener_ ? dispatcher_->getNumManifolds() : 0;
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        // Bullet keeps a manifold while the pair's boxes overlap, so one without contact points
        // does not mean touching.
        if (n == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        if ((o0->getUserIndex2() | o1->getUserIndex2()) == 0) continue;  // nobody listens
        // Points of compound bodies may belong to different colliders; others share one pair.
        const bool perPoint = IsCompound(o0) || IsCompound(o1);
        ColliderProxy* last0 = nullptr;
        ColliderProxy* last1 = nullptr;
        PairState* ps = nullptr;
        for (int j = 0; j < n; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            ColliderProxy* c0 = Resolve(o0, pt.m_index0);
            ColliderProxy* c1 = Resolve(o1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            // The pair is looked up again only when the colliders change from one point to the
            // next: points on children X, X, Y cost two lookups, not three.
            if (c0 != last0 || c1 != last1) {
                last0 = c0;
                last1 = c1;
                ps = TouchPair(*c0, *c1);
            }
            if (!ps) {
                // Without a compound all points share the same two colliders, so the answer cannot
                // change. With one, the next point may belong to a pair that has a listener.
                if (!perPoint) break;  // nobody listens to this pair
                continue;
            }
            if (ps->trigger) {
                if (!perPoint) break;  // overlapping is all a trigger needs to know
                continue;
            }
            // Bullet's normal points from body 1 towards body 0.
            const btVector3 n0 = pt.m_normalWorldOnB;
            // The stored normal points towards side A of the pair, so it is flipped when A is
            // Bullet's body 1. Deliver relies on this.
            const Vec3 towardsA = ToVec(ps->a == c0 ? n0 : -n0);
            ps->samples.push_back(
                {ToVec((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f), towardsA,
                 static_cast<float>(pt.getDistance()), static_cast<float>(pt.getAppliedImpulse())});
        }
    }

    std::vector<PendingEvent> events;
    // Events already waiting are taken into this step's list, and the swap leaves deferred_ empty.
    events.swap(deferred_);
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        PairState& ps = it->second;
        if (ps.seenStep == stepCount_) {
            events.push_back(MakeEvent(false, it->first, ps));
            ++it;
            continue;
        }
        // Untouched pairs end here. The exit is made while the entry still exists, and erase
        // returns the next iterator, which is why only the branch above increments.
        if (ps.enteredA || ps.enteredB) events.push_back(MakeEvent(true, it->first, ps));
        std::erase(ps.a->pairs, it->first);
        std::erase(ps.b->pairs, it->first);
        it = pairs_.erase(it);
    }
    // A fixed order (exits first, then pairs by id) keeps runs reproducible.
    std::sort(events.begin(), events.end(), [](const PendingEvent& x, const PendingEvent& y) {
        if (x.exit != y.exit) return x.exit;
        return x.key < y.key;
    });
    Dispatch(events);
}

void PhysicsWorld::Dispatch(std::vector<PendingEvent>& events) {
    ++dispatchDepth_;
    for (const PendingEvent& e : events) {
        if (e.exit) {
            // No lookup in pairs_ is made for an exit, because its pair was erased when the event
            // was made.
            if (e.toA) Deliver(e, true, Phase::Exit);
            if (e.toB) Deliver(e, false, Phase::Exit);
        } else {
            // Skipped when a handler earlier in the list ended the pair.
            auto it = pairs_.find(e.key);
            Collider* a = e.a.Get();
            Collider* b = e.b.Get();
            if (it != pairs_.end() && a && b) {
                // Both sides are decided before either hears of it, so a handler that ends the
                // pair cannot leave the other side with an exit it never had the enter for.
                PairState& ps = it->second;
                // Liveness and phases are copied to locals because the first Deliver may run a
                // handler that erases this entry; ps must not be used after it.
                const bool liveA = a->isActiveAndEnabled(), liveB = b->isActiveAndEnabled();
                const Phase pa = ps.enteredA ? Phase::Stay : Phase::Enter;
                const Phase pb = ps.enteredB ? Phase::Stay : Phase::Enter;
                // A side that is not live keeps its flag false, so if the pair lasts, its first
                // message is still an Enter: with B live only from the second step, A gets Enter
                // then Stay while B gets nothing then Enter.
                ps.enteredA = ps.enteredA || liveA;
                ps.enteredB = ps.enteredB || liveB;
                if (liveA) Deliver(e, true, pa);
                if (liveB) Deliver(e, false, pb);
            }
        }
        // Exits raised by the handlers of this event follow it.
        while (!nested_.empty()) {
            std::vector<PendingEvent> raised;
            // Swapping empties nested_ before the recursive call, so exits raised by those
            // handlers collect separately and are delivered right after the event that caused
            // them.
            raised.swap(nested_);
            Dispatch(raised);
        }
    }
    --dispatchDepth_;
}

void PhysicsWorld::Deliver(const PendingEvent& e, bool sideA, Phase phase) {
    Collider* self = sideA ? e.a.Get() : e.b.Get();
    Collider* other = sideA ? e.b.Get() : e.a.Get();
    // If either collider is gone nothing is sent, not even an exit, since the handlers take the
    // other collider by reference.
    if (!self || !other) return;
    Rigidbody* selfBody = sideA ? e.bodyA.Get() : e.bodyB.Get();
    Rigidbody* otherBody = sideA ? e.bodyB.Get() : e.bodyA.Get();
    static constexpr std::uint32_t kTriggerBits[] = {kHookTriggerEnter, kHookTriggerStay,
                                                     kHookTriggerExit};
    static constexpr std::uint32_t kCollisionBits[] = {kHookCollisionEnter, kHookCollisionStay,
                                                       kHookCollisionExit};
    static constexpr const char* kTriggerNames[] = {"OnTriggerEnter", "OnTriggerStay",
                                                    "OnTriggerExit"};
    static constexpr const char* kCollisionNames[] = {"OnCollisionEnter", "OnCollisionStay",
                                                      "OnCollisionExit"};
    // The tables are indexed by the phase, so their order has to match the enumerators of Phase.
    const auto p = static_cast<std::size_t>(phase);
    const std::uint32_t bit = e.trigger ? kTriggerBits[p] : kCollisionBits[p];
    const char* name = e.trigger ? kTriggerNames[p] : kCollisionNames[p];

    Entity* targets[2] = {&self->entity(), nullptr};
    // The body's object is a second target only when it differs from the collider's, so a
    // component on a shared object is called once.
    if (selfBody && &selfBody->entity() != targets[0]) targets[1] = &selfBody->entity();

    Contact contact;
    bool contactReady = false;
    for (Entity* target : targets) {
        if (!target || target->IsDestroying() || !target->activeInHierarchy()) continue;
        // The receivers are collected first because a handler may add or remove components, which
        // would upset a loop over the live list.
        std::vector<Component*> receivers;
        for (const auto& c : target->components())
            if (c->Hooks() & bit) receivers.push_back(c.get());
        for (Component* c : receivers) {
            // This is tested again before each call, as an earlier receiver may have disabled this
            // component or deactivated the object.
            if (!c->IsEnabled() || !target->activeInHierarchy()) continue;
            if (e.trigger) {
                switch (phase) {
                    case Phase::Enter:
                        world_.Invoke(*c, name, [&] { c->OnTriggerEnter(*other); });
                        break;
                    case Phase::Stay:
                        world_.Invoke(*c, name, [&] { c->OnTriggerStay(*other); });
                        break;
                    case Phase::Exit:
                        world_.Invoke(*c, name, [&] { c->OnTriggerExit(*other); });
                        break;
                }
                continue;
            }
            // The contact is filled in for the first receiver that needs it and shared by the
            // rest; trigger events never get this far.
            if (!contactReady) {
                contactReady = true;
                contact.collider = other;
                contact.rigidbody = otherBody;
                contact.transform = otherBody ? &otherBody->transform() : &other->transform();
                contact.thisCollider = self;
                // This is the other side's velocity as seen from this one: moving at 5 m/s along
                // +x into something at rest gives -5 along x.
                contact.relativeVelocity = sideA ? e.velB - e.velA : e.velA - e.velB;
                contact.contacts.reserve(e.samples.size());
                for (const PairState::Sample& s : e.samples) {
                    // Flipping for side B makes the normal point towards the receiver on both
                    // sides. The summed impulse follows it, so samples of 2 and 3 along one normal
                    // give A 5 along it and B 5 the opposite way. Exits carry no samples and so no
                    // contact points.
                    const Vec3 n = sideA ? s.normal : -s.normal;
                    contact.contacts.push_back({s.point, n, s.separation, self, other});
                    contact.impulse += n * s.impulse;
                }
            }
            switch (phase) {
                case Phase::Enter:
                    world_.Invoke(*c, name, [&] { c->OnCollisionEnter(contact); });
                    break;
                case Phase::Stay:
                    world_.Invoke(*c, name, [&] { c->OnCollisionStay(contact); });
                    break;
                case Phase::Exit:
                    world_.Invoke(*c, name, [&] { c->OnCollisionExit(contact); });
                    break;
            }
        }
    }
}

}  // namespace ridge::physics_detail
