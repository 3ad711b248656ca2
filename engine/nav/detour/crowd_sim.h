#pragma once
/// Backend: the crowd of navigation agents over DetourCrowd, with the agent rules of
/// NavMeshAgent (placement, destinations, stopping, off-mesh link holding). Internal to
/// engine/nav.

#include "engine/nav/detour/nav_mesh_data.h"
#include "engine/nav/nav_query.h"
#include "engine/nav/off_mesh_link.h"

#include <DetourCrowd.h>

#include <cstdint>
#include <vector>

namespace ridge {
class NavMeshAgent;
class NavigationSystem;
struct NavStats;
}  // namespace ridge

namespace ridge::nav_detour {

/// What an agent is doing.
enum class AgentMode : std::uint8_t {
    Off,       ///< not on the mesh (no mesh, or none near it)
    Walking,   ///< moving in the crowd
    LinkAuto,  ///< crossing an off-mesh link by itself (in the crowd)
    LinkHeld,  ///< holding at a link's start, out of the crowd, until the link is completed
};

/// The tunables last accepted from the component.
struct PushedParams {
    float speed = 0, acceleration = 0, angularSpeed = 0, stoppingDistance = 0, radius = 0,
          height = 0, baseOffset = 0;
    float maxSpeed = -1;  // what the crowd was given (0 while stopped or arrived)
    bool avoid = true;    // steering round other agents and walls is on
};

struct AgentSlot {
    NavMeshAgent* agent = nullptr;  // valid while used (the agent removes itself when disabled)
    bool used = false;
    int crowdIdx = -1;
    AgentMode mode = AgentMode::Off;
    bool hasDestination = false;
    Vec3 requested{0, 0, 0};  // destination as asked for
    Vec3 target{0, 0, 0};     // destination snapped onto the mesh
    NavMeshPathStatus status = NavMeshPathStatus::Invalid;
    bool arrived = false;
    /// Speed from which the agent can still stop at stoppingDistance, m/s.
    float brakeSpeed = 1e30f;
    /// Within two radii of the end of its path: steering round walls there would keep the agent
    /// from a destination at the edge of the mesh.
    bool nearGoal = false;
    Vec3 position{0, 0, 0};  // simulated feet position
    Vec3 velocity{0, 0, 0};  // while out of the crowd
    Vec3 lastWritten{0, 0, 0};
    bool written = false;
    PushedParams pushed;
    OffMeshLinkData link;
    bool warnedPlacement = false;
    bool warnedDestination = false;
    std::uint32_t reportedFields = 0;
};

class CrowdSim {
public:
    CrowdSim(NavigationSystem& system, NavStats& stats);
    ~CrowdSim();
    CrowdSim(const CrowdSim&) = delete;
    CrowdSim& operator=(const CrowdSim&) = delete;

    /// Switches to another mesh (or none): the crowd is rebuilt and every agent placed again.
    void SetMesh(const NavMeshData* mesh);
    /// Adds an enabled agent and places it at the nearest mesh point; returns its slot.
    int Add(NavMeshAgent& agent);
    void Remove(int slot);
    /// Advances the crowd by `dt` game seconds and writes the agents' objects.
    void Step(float dt);

    bool SetDestination(int slot, Vec3 target);
    void ResetPath(int slot);
    bool Warp(int slot, Vec3 position);
    void CompleteLink(int slot);

    Vec3 Destination(int slot) const;
    float RemainingDistance(int slot);
    bool HasPath(int slot) const;
    bool PathPending(int slot) const;
    NavMeshPathStatus Status(int slot) const;
    Vec3 Velocity(int slot) const;
    Vec3 Position(int slot) const;
    bool OnMesh(int slot) const;
    bool OnLink(int slot) const;
    OffMeshLinkData LinkData(int slot) const;

    int CrowdAgentCount() const;

private:
    AgentSlot* Get(int slot);
    const AgentSlot* Get(int slot) const;
    const dtCrowdAgent* CrowdAgent(const AgentSlot& s) const;
    /// Rebuilds the crowd with room for `capacity` agents and re-places every agent.
    void Rebuild(int capacity);
    /// Puts the agent on the mesh at the point nearest to `feet`; false when none is near.
    bool Place(int slot, Vec3 feet);
    void LeaveCrowd(AgentSlot& s);
    bool RequestTarget(AgentSlot& s);
    dtCrowdAgentParams ParamsFor(const AgentSlot& s) const;
    /// Checks the component's tunables and gives changes to the crowd.
    void SyncParams(AgentSlot& s);
    void AfterUpdate(AgentSlot& s);
    void Write(AgentSlot& s, float dt);
    float DistanceLowerBound(const dtCrowdAgent& ag) const;

    NavigationSystem& system_;
    NavStats& stats_;
    const NavMeshData* mesh_ = nullptr;
    dtCrowd* crowd_ = nullptr;
    int capacity_ = 0;
    float maxRadius_ = 0;
    std::vector<AgentSlot> slots_;
    std::vector<int> free_;
};

}  // namespace ridge::nav_detour
