#pragma once
// The Bullet backend of the physics layer: the simulation world and the records that tie
// colliders, bodies and joints to their Bullet objects. Internal to engine/physics.

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/math/math.h"
#include "engine/physics/collider.h"
#include "engine/physics/collider_shape.h"
#include "engine/physics/contact.h"
#include "engine/physics/joint.h"
#include "engine/physics/physic_material.h"
#include "engine/physics/raycast_hit.h"
#include "engine/physics/rigidbody.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace ridge::physics_detail {

// ---------------------------------------------------------------- conversions

inline btVector3 ToBt(Vec3 v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 ToVec(const btVector3& v) {
    return Vec3(static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z()));
}
inline btQuaternion ToBt(Quat q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quat ToQuat(const btQuaternion& q) {
    return Quat(static_cast<float>(q.w()), static_cast<float>(q.x()), static_cast<float>(q.y()),
                static_cast<float>(q.z()));
}
inline btTransform MakeTransform(Vec3 p, Quat q) { return btTransform(ToBt(q), ToBt(p)); }
inline btTransform Translation(Vec3 p) { return btTransform(btQuaternion::getIdentity(), ToBt(p)); }

/// World position and rotation of a transform. Roots read their local values, which are exactly
/// what position() and rotation() give, without building the matrix.
inline void WorldPose(const Transform& t, Vec3& p, Quat& q) {
    if (t.parent()) {
        p = t.position();
        q = t.rotation();
    } else {
        p = t.localPosition();
        q = t.localRotation();
    }
}

/// What a Bullet collision object stands for (its user index).
enum ObjectKind : int { kObjectBody = 1, kObjectCollider = 2 };

/// What filtering needs sits in Bullet's own data, so the broadphase and the queries decide
/// without reaching into the proxies: an object's broadphase filter group holds its layer bits
/// (0 for a body without solids), its filter mask the layers those collide with (so Bullet's own
/// group-and-mask test, which continuous collision uses, follows the collision matrix), and its
/// user index 3 these flags.
enum FilterFlag : int {
    kFilterTrigger = 1,   // a trigger collider
    kFilterBody = 2,      // a body or a collider that belongs to one
    kFilterDynamic = 4,   // ... and that body is dynamic
    kFilterCompound = 8,  // a body whose solids may differ in layer or trigger flag
    kFilterRig = 16,      // a body (or its collider) below another body: part of a rig
};

/// Surfaces with the default material touch with their values combined natively by Bullet (which
/// multiplies the two): each object carries the square root of the default friction and no
/// restitution. Objects with any other material ask for the material callback instead.
inline bool IsDefaultMaterial(const PhysicMaterial& m) { return m == PhysicMaterial{}; }

/// Hooks that make a collider's pairs worth tracking.
inline constexpr std::uint32_t kEventHooks = kHookTriggerEnter | kHookTriggerStay |
                                             kHookTriggerExit | kHookCollisionEnter |
                                             kHookCollisionStay | kHookCollisionExit;

class PhysicsWorld;
struct BodyProxy;
struct JointProxy;

/// Two colliders, by packed id, smaller first.
struct PairKey {
    std::uint64_t a = 0, b = 0;
    friend bool operator==(const PairKey&, const PairKey&) = default;
    friend bool operator<(const PairKey& x, const PairKey& y) {
        return x.a != y.a ? x.a < y.a : x.b < y.b;
    }
};
struct PairKeyHash {
    std::size_t operator()(const PairKey& k) const {
        return std::hash<std::uint64_t>()(k.a * 0x9E3779B97F4A7C15ull ^ k.b);
    }
};
inline PairKey MakePairKey(std::uint64_t x, std::uint64_t y) {
    return x < y ? PairKey{x, y} : PairKey{y, x};
}

/// A live collider in the simulation.
struct ColliderProxy {
    Collider* collider = nullptr;
    Transform* transform = nullptr;  // the collider's object's
    Ref<Collider> ref;               // for hits and events
    Ref<Transform> transformRef;
    std::uint64_t key = 0;  // collider id, packed
    PhysicsWorld* world = nullptr;
    std::size_t index = 0;       // position in PhysicsWorld::colliders_
    BodyProxy* owner = nullptr;  // null: static

    // What the Bullet side was built from.
    ColliderShape shape;
    Vec3 scale{1, 1, 1};  // the object's world scale the shape was built with
    bool isTrigger = false;
    PhysicMaterial material;
    int layer = 0;
    std::uint64_t geometryVersion = 0;
    std::uintptr_t chain = 0;  // identity of the ancestor chain (to notice re-parenting)
    bool built = false;
    bool refused = false;  // reported once that its body cannot use it

    // Bullet shape and, for meshes and heightfields, the data it reads.
    std::unique_ptr<btCollisionShape> btShape;
    std::unique_ptr<btTriangleIndexVertexArray> meshInterface;
    std::vector<btScalar> meshVertices;
    std::vector<int> meshIndices;
    std::vector<float> heights;
    /// From the collider's shape frame to the Bullet shape's origin (heightfield centring).
    btTransform shapeOffset = btTransform::getIdentity();

    /// Its own collision object: static colliders and triggers (null for a body's solids).
    std::unique_ptr<btCollisionObject> object;
    /// Bullet shape origin relative to the owner's object frame (owned colliders only).
    btTransform localToBody = btTransform::getIdentity();
    /// Pose of its object as last synced (static colliders), or relative to the owner's object
    /// (colliders on a body's child objects).
    Vec3 syncedPos{0, 0, 0};
    Quat syncedRot{1, 0, 0, 0};
    /// Its transform's pose version when the pose above was taken.
    std::uint32_t poseVersion = 0;

    /// Keys of the event pairs it is part of.
    std::vector<PairKey> pairs;
    bool dirty = false;
    /// Event hooks of the components on its object and its body's object (refreshed each step).
    std::uint32_t listenHooks = 0;
    /// What the hooks were worked out from: the objects' component counts and last components
    /// (components are only ever appended, so any change of the set changes one of these).
    std::size_t hooksCount = 0, ownerHooksCount = 0;
    std::uint64_t hooksLast = 0, ownerHooksLast = 0;
    std::uint32_t ownHooks = 0, ownerHooks = 0;
};

/// A live rigid body in the simulation.
struct BodyProxy {
    Rigidbody* rb = nullptr;
    Transform* transform = nullptr;  // the body's object's
    Ref<Rigidbody> ref;              // for hits and events
    Ref<Transform> transformRef;
    std::uint64_t key = 0;
    std::size_t index = 0;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<ColliderProxy*> colliders;  // every collider it owns
    std::vector<ColliderProxy*> solids;     // in compound child order
    ColliderProxy* single = nullptr;        // the only solid, when there is one
    bool direct = false;                    // its single solid's shape is used as it is
    bool hasTriggers = false;  // some of its colliders are triggers with objects of their own
    Vec3 com{0, 0, 0};         // centre of mass in the object's frame (metres, rigid)
    /// The rig it belongs to: the packed id of the topmost body in its object's ancestry (its
    /// own for a body with no body above it). Bodies of one rig never meet.
    std::uint64_t rig = 0;

    // Accepted state.
    float mass = 1.0f;
    bool kinematic = false;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    CollisionDetectionMode detection = CollisionDetectionMode::Discrete;
    std::uint32_t layerBits = 0;     // layers of its solids
    std::uint32_t collidesWith = 0;  // layers any of its solids collides with

    // Transform sync.
    Vec3 syncedPos{0, 0, 0};
    Quat syncedRot{1, 0, 0, 0};
    bool hasMovePos = false, hasMoveRot = false;
    Vec3 movePos{0, 0, 0};
    Quat moveRot{1, 0, 0, 0};
    bool moved = false;  // a kinematic move or a dynamic step changed the pose this step
    /// Asleep after the last step, with nothing asked of it since (no force, velocity, move,
    /// wake-up or rebuild): the step passes it by while its transform keeps its pose version.
    bool resting = false;
    std::uint32_t poseVersion = 0;  // its transform's pose version at the last sync
    bool childColliders = false;    // some collider sits on a child object (kept once set)
    bool listens = false;           // some collider had an event hook when last polled
    int depth = 0;                  // hierarchy depth (parents write their pose first)

    Vec3 preVel{0, 0, 0};  // velocities before the solver, this step
    Vec3 preAngVel{0, 0, 0};
    bool built = false;
    bool inWorld = false;
    bool dirty = false;
};

/// A live joint and its constraint.
struct JointProxy {
    Joint* joint = nullptr;
    std::size_t index = 0;
    std::unique_ptr<btTypedConstraint> constraint;
    BodyProxy* a = nullptr;
    BodyProxy* b = nullptr;  // null: tied to the world
    bool framesKnown = false;
    btTransform frameInObjectA;  // joint frame in A's object frame
    btTransform frameInObjectB;  // in B's object frame, or in the world
    std::uint64_t fieldsHash = 0;
    bool reported = false;  // a set-up problem was logged
    bool dirty = false;
};

/// Velocities of a collider's side of a contact.
struct Motion {
    Vec3 linear{0, 0, 0};
};

/// A pair of colliders that touched (collisions) or overlapped (triggers).
struct PairState {
    ColliderProxy* a = nullptr;  // a->key < b->key
    ColliderProxy* b = nullptr;
    bool trigger = false;
    bool enteredA = false;  // side a was given its enter
    bool enteredB = false;
    std::uint64_t seenStep = 0;  // the last step it was touching in
    struct Sample {
        Vec3 point, normal;  // normal towards a
        float separation, impulse;
    };
    std::vector<Sample> samples;  // this step's points (collisions)
};

/// An event of one pair: it ended (exit), or it is present this step (enter for a side that
/// has not had its enter yet, stay otherwise).
struct PendingEvent {
    bool exit = false;
    bool trigger = false;
    bool toA = true, toB = true;  // exits: the sides that had their enter
    PairKey key;
    Ref<Collider> a, b;
    Ref<Rigidbody> bodyA, bodyB;
    Vec3 velA{0, 0, 0}, velB{0, 0, 0};
    std::vector<PairState::Sample> samples;
};

/// Summary of a collision object for filtering.
struct ObjectInfo {
    BodyProxy* body = nullptr;        // owner body (or the body itself)
    ColliderProxy* single = nullptr;  // the only collider it stands for, if one
    bool trigger = false;
    bool dynamic = false;
    bool empty = false;  // a body without solids
    std::uint32_t layerBits = 0;
    std::uint32_t collidesWith = 0;
};

class PhysicsWorld {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    World& world() { return world_; }

    // ---- components coming and going (bullet_world.cpp)
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void ForgetCollider(Collider& c);
    void AddBody(Rigidbody& rb);
    void RemoveBody(Rigidbody& rb);
    void AddJoint(Joint& j);
    void RemoveJoint(Joint& j);

    // ---- stepping (bullet_world.cpp)
    void Step(float dt);
    /// Builds what was added or changed (before steps and queries).
    void Flush();
    void SyncTransforms();
    Vec3 gravity() const { return gravity_; }
    void SetGravity(Vec3 g) { gravity_ = g; }

    // ---- body operations for Rigidbody (bullet_components.cpp)
    static bool Live(const BodyProxy* bp) { return bp && bp->built && bp->inWorld; }
    /// Something was asked of the body: the next step looks at it even if it sleeps (and a
    /// kinematic body put to sleep follows its transform again).
    void Stir(BodyProxy& bp);
    /// Puts a kinematic body to sleep: it stops following its transform (and its triggers stop
    /// with it) until it is stirred.
    void RestKinematic(BodyProxy& bp);
    void TeleportBody(BodyProxy& bp);
    Vec3 ObjectPosition(const BodyProxy& bp) const;
    Quat ObjectRotation(const BodyProxy& bp) const;

    // ---- layers (bullet_filter.cpp)
    void IgnoreLayerCollision(int a, int b, bool ignore);
    bool LayersCollide(int a, int b) const;
    void IgnoreCollision(Collider& a, Collider& b, bool ignore);
    bool Ignored(std::uint64_t a, std::uint64_t b) const;
    ObjectInfo Describe(const btCollisionObject* obj) const;
    bool ObjectsMayCollide(const btCollisionObject* a, const btCollisionObject* b) const;
    /// The broadphase filter, from what the two proxies carry.
    bool ProxiesMayCollide(const btBroadphaseProxy& a, const btBroadphaseProxy& b) const;
    bool CollidersMayCollide(const ColliderProxy& a, const ColliderProxy& b) const;
    /// The collider a Bullet object (and compound child index) stands for.
    ColliderProxy* Resolve(const btCollisionObject* obj, int childIndex) const;

    // ---- queries (bullet_queries.cpp)
    bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask,
                 QueryTriggers triggers, RaycastHit* hit, std::vector<RaycastHit>* all);
    bool SphereCast(Vec3 p1, Vec3 p2, float radius, Vec3 direction, float maxDistance,
                    LayerMask mask, QueryTriggers triggers, RaycastHit& hit);
    bool Overlap(Vec3 centre, float radius, LayerMask mask, QueryTriggers triggers,
                 std::vector<Ref<Collider>>* out);
    /// Fills the collider, body and transform of a hit.
    void FillHit(const ColliderProxy& cp, RaycastHit& hit) const;
    /// True when a world point lies inside a box, sphere or capsule collider as simulated.
    bool Contains(const ColliderProxy& cp, const btVector3& point) const;
    /// World transform of a collider's Bullet shape as simulated.
    btTransform ShapeWorldTransform(const ColliderProxy& cp) const;

    btDiscreteDynamicsWorld& dynamics() { return *dynamics_; }

    /// A trigger pair found overlapping during this step's collision detection.
    void NoteTriggerOverlap(const btCollisionObject* a, const btCollisionObject* b) {
        triggerOverlaps_.emplace_back(a, b);
    }

private:
    friend struct MaterialCallbacks;

    // bullet_world.cpp
    void MarkDirty(ColliderProxy& cp);
    void MarkDirty(BodyProxy& bp);
    void MarkDirty(JointProxy& jp);
    void PollColliders();
    void PollCollider(ColliderProxy& cp);
    void PollBodies();
    /// Sorts the bodies of the write order into awake and resting ones.
    void SplitByRest();
    void PrepareBodies(float dt);
    void WriteBack();
    void PlaceAttachedTriggers(BodyProxy& bp);
    void SortWriteOrder();
    void RemoveObject(ColliderProxy& cp);
    void SuspendBody(BodyProxy& bp);
    void Detach(ColliderProxy& cp);

    // bullet_shapes.cpp
    void BuildCollider(ColliderProxy& cp);
    bool BuildShape(ColliderProxy& cp);
    void BuildOwnObject(ColliderProxy& cp);
    void BuildBody(BodyProxy& bp);
    /// Works out the rig of a body from its object's ancestry.
    void UpdateRig(BodyProxy& bp);
    void UpdateMass(BodyProxy& bp);
    void UpdateFactors(BodyProxy& bp);
    void UpdateMaterial(ColliderProxy& cp);
    /// Native friction and restitution, and the material callback flag, for an object.
    void ApplyMaterialFlags(btCollisionObject& obj, bool custom);

    // bullet_joints.cpp
    void BuildJoint(JointProxy& jp);
    void DropConstraint(JointProxy& jp);
    void PollJoints();

    // bullet_events.cpp
    enum class Phase { Enter, Stay, Exit };
    void GatherAndDispatch();
    /// Notes that two colliders touch this step; their pair when someone listens to it.
    PairState* TouchPair(ColliderProxy& c0, ColliderProxy& c1);
    void DropPairs(ColliderProxy& cp, std::vector<PendingEvent>& exits);
    void Dispatch(std::vector<PendingEvent>& events);
    void Deliver(const PendingEvent& e, bool sideA, Phase phase);
    void UpdateListenHooks(ColliderProxy& cp);
    Vec3 SideVelocity(const ColliderProxy& cp, bool preSolve) const;
    PendingEvent MakeEvent(bool exit, const PairKey& key, const PairState& ps);

    // bullet_filter.cpp
    void RefreshFilter(ColliderProxy& cp);
    void RefreshFilter(BodyProxy& bp);
    /// Adds an object to the world with the filter data its proxy must carry.
    void AddObject(btCollisionObject& obj);
    void ReAdd(btCollisionObject& obj);
    /// The layers any of the layers in `bits` collides with.
    std::uint32_t RowsOf(std::uint32_t bits) const;

    World& world_;
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics_;
    std::unique_ptr<btOverlapFilterCallback> filter_;
    btEmptyShape emptyShape_;

    std::vector<std::unique_ptr<ColliderProxy>> colliders_;
    std::vector<std::unique_ptr<BodyProxy>> bodies_;
    std::vector<std::unique_ptr<JointProxy>> joints_;
    std::vector<ColliderProxy*> dirtyColliders_;
    std::vector<BodyProxy*> dirtyBodies_;
    std::vector<JointProxy*> dirtyJoints_;
    std::vector<BodyProxy*> writeOrder_;
    bool writeOrderDirty_ = true;
    /// The write order split into bodies a step must look at and resting ones (SplitByRest),
    /// and whether a body changed sides since.
    /// What a step checks of a resting body, kept together so the check stays off the proxy.
    struct Resting {
        BodyProxy* bp;
        const Transform* transform;
        const btRigidBody* body;
        std::uint32_t poseVersion;  // the body's pose version at its last sync
        bool childColliders;
        bool listens;
        bool kinematic;  // put to sleep by hand: turning it dynamic wakes it too
    };
    std::vector<BodyProxy*> awake_;
    std::vector<Resting> resting_;
    bool restChanged_ = false;
    /// Colliders without a body, rebuilt from colliders_ when ownership changed.
    std::vector<ColliderProxy*> unowned_;
    bool unownedDirty_ = true;

    std::array<std::uint32_t, 32> layerRows_{};
    std::unordered_set<PairKey, PairKeyHash> ignored_;
    std::unordered_map<PairKey, PairState, PairKeyHash> pairs_;
    /// Exits raised while building (a collider turned into or out of a trigger), delivered
    /// with the next step's events.
    std::vector<PendingEvent> deferred_;
    /// Exits raised by handlers while events are being delivered; they follow the event that
    /// is being delivered, so both of its sides see it before the exit.
    std::vector<PendingEvent> nested_;
    int dispatchDepth_ = 0;
    /// Trigger pairs of convex shapes overlapping in this step (they have no manifolds).
    std::vector<std::pair<const btCollisionObject*, const btCollisionObject*>> triggerOverlaps_;
    /// Whether any collider had an event hook at the last refresh.
    bool anyListener_ = false;
    std::uint64_t stepCount_ = 0;
    Vec3 gravity_{0.0f, -9.81f, 0.0f};
    bool stepping_ = false;
};

}  // namespace ridge::physics_detail
