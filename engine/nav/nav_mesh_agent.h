#pragma once
/// `NavMeshAgent`: moves its object over the navigation mesh towards a destination, avoiding
/// walls and other agents. Needs a NavigationSystem in the world (InstallNavigation).
///
/// Enabling the agent (or its object) places it at the nearest mesh point to the object's
/// position (searching NavigationSystem::placementExtents); disabling takes it out of the crowd
/// and forgets its path. While enabled, the navigation system advances it every frame with
/// scaled game time (nothing moves at time scale 0) and writes the object's position — never
/// its rotation, unless `updateRotation` is on and `angularSpeed` above 0.
///
/// Off-mesh links: with `autoTraverseOffMeshLink` on, the agent crosses links by itself. With it
/// off, an agent that reaches a link walks to the link's start and holds there, reporting
/// `isOnOffMeshLink()` and `currentOffMeshLinkData()`, until CompleteOffMeshLink() puts it at
/// the link's end or the agent is disabled (game code then moves the object and enables the
/// agent again, which places it on the mesh where it landed).

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/nav/nav_query.h"
#include "engine/nav/off_mesh_link.h"

namespace ridge {

template <typename T>
class TypeInfo;
class NavigationSystem;

/// Most navigation agents one scene load may make; those past it are left out with a problem.
inline constexpr std::size_t kMaxNavAgentsPerLoad = 1024;

class NavMeshAgent final : public Behaviour {
public:
    NavMeshAgent() = default;
    /// Copies carry the tunables; the copy is placed on the mesh when it is enabled.
    NavMeshAgent(const NavMeshAgent& other);
    ~NavMeshAgent() override;

    // ---- tunables (checked every frame; an invalid value is refused with a logged error and
    //      the previous one kept) ----
    /// Top speed along the path, m/s (>= 0; 0 stands still).
    float speed = 3.5f;
    /// Largest change of velocity, m/s² (> 0).
    float acceleration = 8.0f;
    /// Turning speed when `updateRotation` is on, degrees/s (>= 0; 0 never turns the object).
    float angularSpeed = 120.0f;
    /// The agent stops once it is this close to its destination along the path, metres (>= 0).
    float stoppingDistance = 0.0f;
    /// Radius used to avoid other agents, metres (> 0). Walls keep the bake's agent radius.
    float radius = 0.5f;
    /// Height of the agent, metres (> 0).
    float height = 2.0f;
    /// Height of the object's origin above the mesh surface, metres.
    float baseOffset = 0.0f;
    /// Write the simulated position to the object every frame.
    bool updatePosition = true;
    /// Turn the object towards its horizontal velocity at `angularSpeed`.
    bool updateRotation = true;
    /// Cross off-mesh links without help (see the file comment).
    bool autoTraverseOffMeshLink = true;
    /// Brakes and holds the agent where it is, keeping its path.
    bool isStopped = false;

    // ---- movement ----
    /// Sets the point to move to (snapped onto the mesh). The path is planned again only when
    /// the target moved noticeably: setting the same destination every frame costs nothing.
    /// False (with one logged warning per agent) when the agent is not on the mesh or the
    /// target is not near it.
    bool SetDestination(Vec3 target);
    /// The destination as snapped onto the mesh (the object's position when there is none).
    Vec3 destination() const;
    /// Forgets the destination and brakes.
    void ResetPath();
    /// Moves the agent to the nearest mesh point to `position` at once, keeping its destination.
    /// False when there is no mesh within NavigationSystem::placementExtents.
    bool Warp(Vec3 position);

    // ---- state ----
    /// Distance left along the path, metres: 0 without a destination, infinity while the first
    /// path is still being planned.
    float remainingDistance() const;
    /// True while the agent has a planned path (also after arriving, until ResetPath).
    bool hasPath() const;
    /// True while a path is being planned and none is known yet.
    bool pathPending() const;
    /// Status of the current path (Invalid without one).
    NavMeshPathStatus pathStatus() const;
    /// Current velocity, m/s.
    Vec3 velocity() const;
    /// The simulated position (what is written to the object when `updatePosition` is on).
    Vec3 nextPosition() const;
    /// True while the agent is placed on the mesh (also while on a link).
    bool isOnNavMesh() const;

    // ---- off-mesh links ----
    /// True while the agent is on an off-mesh link (crossing it, or holding at its start).
    bool isOnOffMeshLink() const;
    /// The link the agent is on (valid == false when none).
    OffMeshLinkData currentOffMeshLinkData() const;
    /// Ends the link the agent is on: the agent is placed at the link's end and goes on
    /// towards its destination. Does nothing when the agent is not on a link.
    void CompleteOffMeshLink();

    // ---- queries ----
    /// Plans a path from the agent's position to `target` without moving; returns true when a
    /// complete or partial path was found.
    bool CalculatePath(Vec3 target, NavMeshPath& path) const;
    /// Nearest mesh point to `source` within `maxDistance` metres.
    bool SamplePosition(Vec3 source, float maxDistance, NavMeshHit& hit) const;

    /// Joins the crowd at the nearest mesh point (see the file comment).
    void OnEnable() override;
    /// Leaves the crowd and forgets the path and any link.
    void OnDisable() override;
    /// Fields for scene files and the inspector; named methods ResetPath, CompleteOffMeshLink.
    static void Reflect(TypeInfo<NavMeshAgent>& t);

private:
    friend class NavigationSystem;
    NavigationSystem* System() const;
    /// Slot of this agent in the navigation system while enabled, -1 otherwise.
    int slot_ = -1;
    /// SetDestination on a disabled agent was reported (once per agent).
    bool warnedDisabled_ = false;
};

}  // namespace ridge
