#pragma once
/// `PhysicsSystem`: the world's physics service. It runs one simulation step in every fixed step
/// of the frame (after the components' OnFixedStep), then the trigger and collision callbacks of
/// that step, and answers the queries.
///
/// One step, in order:
///  1. colliders, bodies and joints added, changed or moved since the last step are brought in
///     (moved transforms teleport their bodies and keep the velocity; kinematic bodies follow);
///  2. accumulated forces, gravity and drag change the velocities of dynamic bodies;
///  3. one simulation step of `dt`;
///  4. dynamic bodies write their poses to their transforms (parents before children);
///  5. the touching pairs of this step are compared with the last step's, and OnTriggerEnter /
///     Stay / Exit and OnCollisionEnter / Stay / Exit are called on the live components of each
///     collider's object and, when different, its body's object.
///
/// Queries see the simulation as of the last step plus colliders added since; call
/// SyncTransforms() first to make them see transforms moved since the last step too.

#include "engine/core/layer_mask.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/math/math.h"
#include "engine/physics/raycast_hit.h"

#include <memory>
#include <vector>

namespace ridge {

class Collider;

namespace physics_detail {
class PhysicsWorld;
}  // namespace physics_detail

class PhysicsSystem final : public WorldSystem {
public:
    explicit PhysicsSystem(World& world);
    ~PhysicsSystem() override;
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;

    /// One physics step of `dt` seconds and its callbacks (see above).
    void OnFixedStep(float dt) override;

    /// Acceleration of gravity in m/s² (default (0, -9.81, 0)).
    Vec3 gravity() const;
    /// Sets gravity; non-finite values are refused with a logged error.
    void SetGravity(Vec3 g);

    // ---- layers (a change drops the cached contacts of the affected colliders at once)
    /// Whether colliders on layers `a` and `b` (0..31) pass through each other.
    void IgnoreLayerCollision(int a, int b, bool ignore = true);
    bool GetIgnoreLayerCollision(int a, int b) const;
    /// Whether two particular colliders pass through each other (kept until either is
    /// destroyed).
    void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
    bool GetIgnoreCollision(const Collider& a, const Collider& b) const;

    // ---- queries (directions need not be unit length; a zero or non-finite input finds
    // ---- nothing, non-finite inputs are also logged). A query never reports a collider that
    // ---- contains its start point or overlaps its start shape.
    /// Nearest collider along a ray within `maxDistance` metres.
    bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit,
                 float maxDistance = kInfiniteDistance, LayerMask layerMask = kDefaultRaycastLayers,
                 QueryTriggers triggers = QueryTriggers::Ignore);
    /// Whether a ray meets any collider.
    bool Raycast(Vec3 origin, Vec3 direction, float maxDistance = kInfiniteDistance,
                 LayerMask layerMask = kDefaultRaycastLayers,
                 QueryTriggers triggers = QueryTriggers::Ignore);
    /// Every collider along a ray (one hit each, its nearest), nearest first.
    std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction,
                                       float maxDistance = kInfiniteDistance,
                                       LayerMask layerMask = kDefaultRaycastLayers,
                                       QueryTriggers triggers = QueryTriggers::Ignore);
    /// Nearest collider on the segment from `start` to `end`.
    bool Linecast(Vec3 start, Vec3 end, RaycastHit& hit,
                  LayerMask layerMask = kDefaultRaycastLayers,
                  QueryTriggers triggers = QueryTriggers::Ignore);
    /// Nearest collider met by a sphere of `radius` metres swept from `origin`.
    bool SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit,
                    float maxDistance = kInfiniteDistance,
                    LayerMask layerMask = kDefaultRaycastLayers,
                    QueryTriggers triggers = QueryTriggers::Ignore);
    /// Nearest collider met by a capsule swept along `direction`; `point1` and `point2` are the
    /// centres of its two caps.
    bool CapsuleCast(Vec3 point1, Vec3 point2, float radius, Vec3 direction, RaycastHit& hit,
                     float maxDistance = kInfiniteDistance,
                     LayerMask layerMask = kDefaultRaycastLayers,
                     QueryTriggers triggers = QueryTriggers::Ignore);
    /// Every collider touching or inside a sphere, in no particular order.
    std::vector<Ref<Collider>> OverlapSphere(Vec3 centre, float radius,
                                             LayerMask layerMask = LayerMask::Everything(),
                                             QueryTriggers triggers = QueryTriggers::Ignore);
    /// Whether any collider touches or lies inside a sphere.
    bool CheckSphere(Vec3 centre, float radius, LayerMask layerMask = LayerMask::Everything(),
                     QueryTriggers triggers = QueryTriggers::Ignore);

    /// Brings transforms moved since the last step into the simulation now (teleports).
    void SyncTransforms();

    /// The backend (for the physics components).
    physics_detail::PhysicsWorld& backend() { return *impl_; }

private:
    std::unique_ptr<physics_detail::PhysicsWorld> impl_;
};

/// Adds the physics system to `world` unless it has one, and returns it.
PhysicsSystem& InstallPhysics(World& world);

}  // namespace ridge
