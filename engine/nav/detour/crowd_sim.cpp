/*
 * Runs navigation agents on a Detour crowd and copies the results to their objects. Agents live in
 * numbered slots, and a slot stays in use even while its agent is off the mesh or out of the
 * crowd. Step drives a frame: it pushes changed settings into the crowd, re-places objects that
 * something else moved, advances the crowd in short sub-steps, reads the results back into the
 * slots and writes transforms. Place is the single way into the crowd, shared by adding, warping,
 * finishing a link and rebuilding, and it asks again for a destination the slot still holds. Slot
 * positions are feet points on the mesh; baseOffset is added or taken off where they meet the
 * object's transform.
 */
#include "engine/nav/detour/crowd_sim.h"

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/navigation_system.h"

#include <DetourCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace ridge::nav_detour {
namespace {

/// A destination closer than this to the current one is the same destination, metres.
constexpr float kSameTarget = 0.1f;
/// A destination that moved less than this is followed by stretching the current path instead
/// of planning a new one, metres.
constexpr float kNudgeTarget = 1.5f;
/// Extra distance beyond stoppingDistance before an arrived agent starts again, metres.
constexpr float kStopHysteresis = 0.1f;
/// An agent this close beyond stoppingDistance counts as arrived (braking approaches it slowly).
constexpr float kStopTolerance = 0.02f;
/// Longest crowd step, seconds; longer frames are split.
constexpr float kMaxStep = 0.05f;
/// An object further than this from where the agent last put it was moved by someone else.
constexpr float kMovedAside = 1e-3f;
// Sizes the stack arrays in RemainingDistance; a path with more corners than this has its tail
// measured as a straight line.
constexpr int kMaxCornersQuery = 256;

// True for the states between asking for a path and getting a result; a valid, failed or absent
// target is not pending.
bool Pending(unsigned char targetState) {
    return targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
           targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

void ToFloats(Vec3 v, float* out) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

}  // namespace

CrowdSim::CrowdSim(NavigationSystem& system, NavStats& stats) : system_(system), stats_(stats) {}

CrowdSim::~CrowdSim() { dtFreeCrowd(crowd_); }

// Null for a number out of range or a slot not in use, which is how the public methods turn bad
// slots into harmless defaults.
AgentSlot* CrowdSim::Get(int slot) {
    if (slot < 0 || slot >= static_cast<int>(slots_.size())) return nullptr;
    AgentSlot& s = slots_[static_cast<std::size_t>(slot)];
    return s.used ? &s : nullptr;
}

const AgentSlot* CrowdSim::Get(int slot) const { return const_cast<CrowdSim*>(this)->Get(slot); }

// Null while the agent is outside the crowd: off the mesh, or held at a link.
const dtCrowdAgent* CrowdSim::CrowdAgent(const AgentSlot& s) const {
    if (!crowd_ || s.crowdIdx < 0) return nullptr;
    return crowd_->getAgent(s.crowdIdx);
}

int CrowdSim::CrowdAgentCount() const {
    int n = 0;
    for (const AgentSlot& s : slots_)
        if (s.used && s.crowdIdx >= 0) ++n;
    return n;
}

// ---------------------------------------------------------------- crowd set-up

void CrowdSim::SetMesh(const NavMeshData* mesh) {
    // A null mesh is allowed: Rebuild then leaves no crowd, and Place turns the agents off until
    // another mesh is set.
    mesh_ = mesh;
    // Capacity does not shrink here, so a crowd that has grown keeps its size across mesh changes;
    // the floor is 8.
    Rebuild(std::max(capacity_, std::max(8, system_.initialCrowdCapacity)));
}

// Replaces the crowd with one of the given capacity and places the used slots again. Needed for a
// new mesh, too many agents or a radius above maxRadius_, since Detour fixes all three in init.
// Crowd indices and links do not survive it, but destinations do, through Place.
void CrowdSim::Rebuild(int capacity) {
    // Indices must be forgotten before the old crowd goes; otherwise LeaveCrowd, called from
    // Place, would remove whichever agent holds the same index in the new crowd.
    for (AgentSlot& s : slots_)
        s.crowdIdx = -1;
    dtFreeCrowd(crowd_);
    crowd_ = nullptr;
    capacity_ = capacity;
    if (mesh_) {
        // The widest used slot counts too, so the placements below do not find a radius above
        // maxRadius_ and rebuild again.
        float radius = mesh_->agentRadius();
        for (const AgentSlot& s : slots_)
            if (s.used) radius = std::max(radius, s.pushed.radius);
        maxRadius_ = radius;
        crowd_ = dtAllocCrowd();
        if (!crowd_ || !crowd_->init(capacity, maxRadius_, &mesh_->mesh())) {
            // With crowd_ null after a failure, Place returns false and the agents stay off the
            // mesh rather than using a half-built crowd.
            Log::Error("navigation: the crowd for {} agents could not be set up", capacity);
            dtFreeCrowd(crowd_);
            crowd_ = nullptr;
        } else {
            // One avoidance setting for everyone: a medium-quality adaptive sampling.
            dtObstacleAvoidanceParams p = *crowd_->getObstacleAvoidanceParams(0);
            p.velBias = 0.5f;
            p.adaptiveDivs = 5;
            p.adaptiveRings = 2;
            p.adaptiveDepth = 2;
            crowd_->setObstacleAvoidanceParams(0, &p);
            dtQueryFilter* f = crowd_->getEditableFilter(0);
            // Detour accepts a polygon carrying at least one include flag, so walkable ground and
            // links both count as passable.
            f->setIncludeFlags(kFlagWalk | kFlagLink);
            f->setExcludeFlags(0);
        }
    }
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        AgentSlot& s = slots_[i];
        if (!s.used) continue;
        // An agent that was on the mesh returns to its simulated feet position; one that was off
        // is tried from its object's transform. Place relies on this when it sets Walking and
        // position just before calling Rebuild.
        const bool known = s.mode != AgentMode::Off;
        s.mode = AgentMode::Off;
        const Vec3 feet =
            known ? s.position : s.agent->transform().position() - Vec3(0, s.agent->baseOffset, 0);
        Place(static_cast<int>(i), feet);
    }
}

// Translates the checked copies in s.pushed, not the component's raw fields. A negative maxSpeed
// means SyncParams has not stored a limit yet, so the plain speed is used.
dtCrowdAgentParams CrowdSim::ParamsFor(const AgentSlot& s) const {
    dtCrowdAgentParams p{};
    p.radius = s.pushed.radius;
    p.height = s.pushed.height;
    p.maxAcceleration = s.pushed.acceleration;
    p.maxSpeed = s.pushed.maxSpeed < 0 ? s.pushed.speed : s.pushed.maxSpeed;
    // Both ranges scale with the agent: a radius of 0.5 looks for neighbours within 6 m and
    // shortcuts its path within 15 m.
    p.collisionQueryRange = s.pushed.radius * 12.0f;
    p.pathOptimizationRange = s.pushed.radius * 30.0f;
    p.separationWeight = 2.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_SEPARATION | DT_CROWD_OPTIMIZE_VIS |
                    DT_CROWD_OPTIMIZE_TOPO;
    // Avoidance is dropped while AfterUpdate reports the agent near its goal; separation stays on.
    if (s.pushed.avoid) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    // These zeros pick the avoidance settings and query filter that Rebuild configures at index 0.
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = 0;
    p.userData = nullptr;
    return p;
}

// ---------------------------------------------------------------- agents in and out

int CrowdSim::Add(NavMeshAgent& agent) {
    int slot;
    if (!free_.empty()) {
        // Freed numbers are reused, last released first, so a number kept after Remove may come to
        // mean another agent.
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<int>(slots_.size());
        slots_.emplace_back();
    }
    AgentSlot& s = slots_[static_cast<std::size_t>(slot)];
    s = AgentSlot{};
    s.agent = &agent;
    s.used = true;
    // Must come before Place, which reads the radius and baseOffset that this checks and stores in
    // s.pushed.
    SyncParams(s);
    Place(slot, agent.transform().position() - Vec3(0, s.pushed.baseOffset, 0));
    return slot;
}

void CrowdSim::Remove(int slot) {
    AgentSlot* s = Get(slot);
    if (!s) return;
    LeaveCrowd(*s);
    *s = AgentSlot{};
    free_.push_back(slot);
}

void CrowdSim::LeaveCrowd(AgentSlot& s) {
    if (crowd_ && s.crowdIdx >= 0) crowd_->removeAgent(s.crowdIdx);
    s.crowdIdx = -1;
}

// Puts the agent at the mesh point nearest to `feet` and returns whether it is on the mesh
// afterwards. It first leaves the crowd and goes Off, so each early return below without a
// placement leaves a consistent off-mesh slot. The search is limited to placementExtents.
bool CrowdSim::Place(int slot, Vec3 feet) {
    AgentSlot& s = slots_[static_cast<std::size_t>(slot)];
    LeaveCrowd(s);
    s.mode = AgentMode::Off;
    s.link = {};
    s.velocity = Vec3(0);
    Entity& e = s.agent->entity();
    if (!mesh_ || !crowd_) return false;
    Vec3 point;
    dtPolyRef ref = 0;
    if (!math::IsFinite(feet) || !mesh_->Nearest(feet, system_.placementExtents, point, ref)) {
        // Warns once per run of failures; a successful search re-arms the warning.
        if (!s.warnedPlacement) {
            const Vec3 x = system_.placementExtents;
            Log::Warn(
                "NavMeshAgent on '{}': no navigation mesh within ({}, {}, {}) m of ({}, {}, "
                "{}); the agent stays off the mesh until it is warped or enabled near it",
                e.name, x.x, x.y, x.z, feet.x, feet.y, feet.z);
            s.warnedPlacement = true;
        }
        return false;
    }
    s.warnedPlacement = false;
    if (s.pushed.radius > maxRadius_) {
        // A wider agent than the crowd was made for: rebuild it (this places the agent too).
        s.mode = AgentMode::Walking;
        // Rebuild reads mode and position to place this slot again from the snapped point, so both
        // are set first; the mode it leaves behind tells whether that worked.
        s.position = point;
        Rebuild(capacity_);
        return s.mode != AgentMode::Off;
    }
    float pos[3];
    ToFloats(point, pos);
    const dtCrowdAgentParams params = ParamsFor(s);
    int idx = crowd_->addAgent(pos, &params);
    // A negative index means the crowd is full. Doubling, say from 8 to 16, makes room, and the
    // nested Place adds this agent.
    if (idx < 0) {
        s.mode = AgentMode::Walking;
        s.position = point;
        Rebuild(capacity_ * 2);
        return s.mode != AgentMode::Off;
    }
    s.crowdIdx = idx;
    s.mode = AgentMode::Walking;
    s.position = point;
    s.arrived = false;
    if (s.agent->updatePosition) {
        const Vec3 p = point + Vec3(0, s.pushed.baseOffset, 0);
        s.agent->transform().SetPosition(p);
        // Remembering what was written lets Step tell this move from one made by other code.
        s.lastWritten = p;
        s.written = true;
    }
    // A newly added crowd agent has no target, so a destination kept through a warp or rebuild is
    // requested again here.
    if (s.hasDestination) RequestTarget(s);
    return true;
}

// ---------------------------------------------------------------- destinations

bool CrowdSim::RequestTarget(AgentSlot& s) {
    Vec3 point;
    dtPolyRef ref = 0;
    if (!mesh_->Nearest(s.requested, system_.placementExtents, point, ref)) {
        s.hasDestination = false;
        s.status = NavMeshPathStatus::Invalid;
        return false;
    }
    s.target = point;
    s.hasDestination = true;
    s.arrived = false;
    if (s.crowdIdx < 0) return true;  // asked for again once the agent is back in the crowd
    float pos[3];
    ToFloats(point, pos);
    crowd_->requestMoveTarget(s.crowdIdx, ref, pos);
    ++stats_.pathRequests;
    return true;
}

bool CrowdSim::SetDestination(int slot, Vec3 target) {
    AgentSlot* s = Get(slot);
    if (!s) return false;
    const std::string& name = s->agent->entity().name;
    if (!math::IsFinite(target)) {
        Log::Error("NavMeshAgent on '{}': SetDestination({}, {}, {}) is not a finite point", name,
                   target.x, target.y, target.z);
        return false;
    }
    if (s->mode == AgentMode::Off) {
        if (!s->warnedDestination)
            Log::Warn(
                "NavMeshAgent on '{}': SetDestination needs an agent placed on the "
                "navigation mesh (is the mesh baked, and the object near it?)",
                name);
        s->warnedDestination = true;
        return false;
    }
    // Compares with the point asked for, not the snapped one, and leaves it unchanged on a match.
    // Small drifts therefore add up: with moves of 0.04 m, the first two (0.04, 0.08) are ignored
    // and the third (0.12) passes.
    if (s->hasDestination && glm::distance(target, s->requested) < kSameTarget) return true;

    Vec3 point;
    dtPolyRef ref = 0;
    if (!mesh_->Nearest(target, system_.placementExtents, point, ref)) {
        if (!s->warnedDestination) {
            const Vec3 x = system_.placementExtents;
            Log::Warn(
                "NavMeshAgent on '{}': destination ({}, {}, {}) has no navigation mesh "
                "within ({}, {}, {}) m",
                name, target.x, target.y, target.z, x.x, x.y, x.z);
        }
        s->warnedDestination = true;
        s->status = NavMeshPathStatus::Invalid;
        // The earlier destination is left in place, so the agent keeps following it.
        return false;
    }
    s->warnedDestination = false;

    // A small move of a target already reached by a complete path: stretch the path.
    if (s->hasDestination && s->crowdIdx >= 0 && s->status == NavMeshPathStatus::Complete &&
        glm::distance(point, s->target) < kNudgeTarget) {
        dtCrowdAgent* ag = crowd_->getEditableAgent(s->crowdIdx);
        if (ag && ag->state == DT_CROWDAGENT_STATE_WALKING &&
            ag->targetState == DT_CROWDAGENT_TARGET_VALID && !ag->partial && !ag->targetReplan) {
            float pos[3];
            ToFloats(point, pos);
            // The corridor's end slides along the surface and can stop short at a wall. Unless it
            // lands within 5 cm of the new point, a full path request follows below.
            if (ag->corridor.moveTargetPosition(pos, &mesh_->query(), &mesh_->filter()) &&
                dtVdist(ag->corridor.getTarget(), pos) < 0.05f) {
                // The crowd replans from targetPos and targetRef, so they must match the
                // corridor's new end or a later replan would head for the old goal.
                dtVcopy(ag->targetPos, ag->corridor.getTarget());
                ag->targetRef = ag->corridor.getLastPoly();
                s->requested = target;
                s->target = point;
                return true;
            }
        }
    }
    s->requested = target;
    return RequestTarget(*s);
}

// Drops the goal but leaves the agent in place. Clearing `arrived` also lifts the zero speed limit
// that SyncParams applies to arrived agents.
void CrowdSim::ResetPath(int slot) {
    AgentSlot* s = Get(slot);
    if (!s) return;
    s->hasDestination = false;
    s->arrived = false;
    s->status = NavMeshPathStatus::Invalid;
    if (crowd_ && s->crowdIdx >= 0) crowd_->resetMoveTarget(s->crowdIdx);
}

// Takes an object position, so baseOffset comes off to get the feet. It also works for an agent
// that is off the mesh, and a held destination is planned afresh from the new place.
bool CrowdSim::Warp(int slot, Vec3 position) {
    AgentSlot* s = Get(slot);
    if (!s) return false;
    s->link = {};
    return Place(slot, position - Vec3(0, s->pushed.baseOffset, 0));
}

void CrowdSim::CompleteLink(int slot) {
    AgentSlot* s = Get(slot);
    if (!s || (s->mode != AgentMode::LinkHeld && s->mode != AgentMode::LinkAuto)) return;
    // Copied first because the link is cleared here and again in Place. Link ends are already feet
    // points, so baseOffset is not taken off.
    const Vec3 end = s->link.end;
    s->link = {};
    Place(slot, end);
}

// ---------------------------------------------------------------- state

Vec3 CrowdSim::Destination(int slot) const {
    const AgentSlot* s = Get(slot);
    if (!s) return Vec3(0);
    return s->hasDestination ? s->target : s->position + Vec3(0, s->pushed.baseOffset, 0);
}

// Sums the legs through the few corners the crowd keeps for steering. The path may continue past
// the last of them, so the true length can be greater.
float CrowdSim::DistanceLowerBound(const dtCrowdAgent& ag) const {
    Vec3 at = ToVec3(ag.npos);
    float d = 0;
    if (ag.ncorners == 0) return glm::distance(at, ToVec3(ag.corridor.getTarget()));
    for (int i = 0; i < ag.ncorners; ++i) {
        const Vec3 c = ToVec3(&ag.cornerVerts[i * 3]);
        d += glm::distance(at, c);
        at = c;
    }
    return d;
}

// Path length left from the agent's feet: infinity while a path is pending, 0 without a usable
// one. On a link it adds straight legs to the start, across, and on to the target, so the part
// beyond the link is an estimate.
float CrowdSim::RemainingDistance(int slot) {
    AgentSlot* s = Get(slot);
    if (!s || !s->hasDestination) return 0;
    if (s->mode == AgentMode::LinkHeld || s->mode == AgentMode::LinkAuto)
        return glm::distance(s->position, s->link.start) +
               glm::distance(s->link.start, s->link.end) + glm::distance(s->link.end, s->target);
    if (PathPending(slot)) return std::numeric_limits<float>::infinity();
    dtCrowdAgent* ag = s->crowdIdx >= 0 ? crowd_->getEditableAgent(s->crowdIdx) : nullptr;
    if (!ag || ag->targetState != DT_CROWDAGENT_TARGET_VALID) return 0;
    std::array<float, kMaxCornersQuery * 3> verts;
    std::array<unsigned char, kMaxCornersQuery> flags;
    std::array<dtPolyRef, kMaxCornersQuery> polys;
    const int n = ag->corridor.findCorners(verts.data(), flags.data(), polys.data(),
                                           kMaxCornersQuery, &mesh_->query(), &mesh_->filter());
    Vec3 at = ToVec3(ag->npos);
    float d = 0;
    for (int i = 0; i < n; ++i) {
        const Vec3 c = ToVec3(&verts[static_cast<std::size_t>(i * 3)]);
        d += glm::distance(at, c);
        at = c;
    }
    // The list lacks the end flag when it is full or when Detour cuts it at an off-mesh link; the
    // rest is then added as a straight line.
    if (n == 0 || !(flags[static_cast<std::size_t>(n - 1)] & DT_STRAIGHTPATH_END))
        d += glm::distance(at, ToVec3(ag->corridor.getTarget()));
    return d;
}

bool CrowdSim::HasPath(int slot) const {
    const AgentSlot* s = Get(slot);
    if (!s || !s->hasDestination) return false;
    if (s->mode == AgentMode::LinkHeld || s->mode == AgentMode::LinkAuto) return true;
    const dtCrowdAgent* ag = CrowdAgent(*s);
    // targetReplan marks the crowd renewing a path the agent already had, so it counts as having
    // one here and not as pending in PathPending.
    return ag && (ag->targetState == DT_CROWDAGENT_TARGET_VALID || ag->targetReplan);
}

bool CrowdSim::PathPending(int slot) const {
    const AgentSlot* s = Get(slot);
    if (!s || !s->hasDestination || s->mode != AgentMode::Walking) return false;
    const dtCrowdAgent* ag = CrowdAgent(*s);
    return ag && Pending(ag->targetState) && !ag->targetReplan;
}

NavMeshPathStatus CrowdSim::Status(int slot) const {
    const AgentSlot* s = Get(slot);
    return s ? s->status : NavMeshPathStatus::Invalid;
}

Vec3 CrowdSim::Velocity(int slot) const {
    const AgentSlot* s = Get(slot);
    if (!s) return Vec3(0);
    const dtCrowdAgent* ag = CrowdAgent(*s);
    // Outside the crowd the slot's own velocity stands in, which Step fills while the agent walks
    // to a held link.
    return ag ? ToVec3(ag->vel) : s->velocity;
}

Vec3 CrowdSim::Position(int slot) const {
    const AgentSlot* s = Get(slot);
    return s ? s->position + Vec3(0, s->pushed.baseOffset, 0) : Vec3(0);
}

bool CrowdSim::OnMesh(int slot) const {
    const AgentSlot* s = Get(slot);
    return s && s->mode != AgentMode::Off;
}

bool CrowdSim::OnLink(int slot) const {
    const AgentSlot* s = Get(slot);
    return s && (s->mode == AgentMode::LinkHeld || s->mode == AgentMode::LinkAuto);
}

OffMeshLinkData CrowdSim::LinkData(int slot) const {
    const AgentSlot* s = Get(slot);
    return s && OnLink(slot) ? s->link : OffMeshLinkData{};
}

// ---------------------------------------------------------------- the step

void CrowdSim::SyncParams(AgentSlot& s) {
    NavMeshAgent& a = *s.agent;
    PushedParams& p = s.pushed;
    const float maxSpeed = (a.isStopped || s.arrived) ? 0.0f : std::min(a.speed, s.brakeSpeed);
    // Skips the work when nothing changed. NaN compares unequal even to itself, so a NaN setting
    // gets past this test and reaches the checks below.
    if (a.speed == p.speed && a.acceleration == p.acceleration && a.radius == p.radius &&
        a.height == p.height && a.angularSpeed == p.angularSpeed &&
        a.stoppingDistance == p.stoppingDistance && a.baseOffset == p.baseOffset &&
        maxSpeed == p.maxSpeed && p.avoid == !s.nearGoal)
        return;
    p.avoid = !s.nearGoal;
    const bool fresh = p.maxSpeed < 0;
    struct Field {
        const char* name;
        float& value;
        float& good;
        float fallback;
        bool positive;  // > 0 rather than >= 0
        bool anySign;
        const char* valid;
    };
    Field fields[] = {
        {"speed", a.speed, p.speed, 3.5f, false, false, "a finite speed >= 0 m/s"},
        {"acceleration", a.acceleration, p.acceleration, 8.0f, true, false,
         "a finite acceleration > 0 m/s²"},
        {"angularSpeed", a.angularSpeed, p.angularSpeed, 120.0f, false, false,
         "a finite turning speed >= 0 degrees/s"},
        {"stoppingDistance", a.stoppingDistance, p.stoppingDistance, 0.0f, false, false,
         "a finite distance >= 0 m"},
        {"radius", a.radius, p.radius, 0.5f, true, false, "a finite radius > 0 m"},
        {"height", a.height, p.height, 2.0f, true, false, "a finite height > 0 m"},
        {"baseOffset", a.baseOffset, p.baseOffset, 0.0f, false, true, "a finite offset in m"},
    };
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        Field& f = fields[i];
        const bool ok =
            std::isfinite(f.value) && (f.anySign || (f.positive ? f.value > 0 : f.value >= 0));
        if (ok) {
            f.good = f.value;
            continue;
        }
        // The first sync has no earlier good value to return to. A radius of -1 becomes 0.5 on a
        // new agent, but stays 0.6 on one that last had 0.6.
        const float keep = fresh ? f.fallback : f.good;
        // One bit per field, so a setting that is refused repeatedly is logged once for as long as
        // the agent holds the slot.
        const std::uint32_t bit = 1u << i;
        if (!(s.reportedFields & bit))
            Log::Error("NavMeshAgent on '{}': {} {} is refused (valid: {}); keeping {}",
                       a.entity().name, f.name, f.value, f.valid, keep);
        s.reportedFields |= bit;
        f.value = keep;
        f.good = keep;
    }
    p.maxSpeed = (a.isStopped || s.arrived) ? 0.0f : std::min(p.speed, s.brakeSpeed);
    if (crowd_ && s.crowdIdx >= 0) {
        if (p.radius > maxRadius_) {
            // Rebuild adds this agent again with the new parameters, so no separate update is
            // needed.
            Rebuild(capacity_);
            return;
        }
        const dtCrowdAgentParams params = ParamsFor(s);
        crowd_->updateAgentParameters(s.crowdIdx, &params);
    }
}

// Copies one agent's crowd result into its slot after a sub-step: position, link entry and exit,
// path status, and the braking values for the next SyncParams.
void CrowdSim::AfterUpdate(AgentSlot& s) {
    const dtCrowdAgent* ag = CrowdAgent(s);
    if (!ag) return;
    s.position = ToVec3(ag->npos);
    if (s.mode == AgentMode::Walking && ag->state == DT_CROWDAGENT_STATE_OFFMESH) {
        // The crowd just took the agent onto a link: its corridor already sits at the link's
        // far end.
        const Vec3 far = ToVec3(ag->corridor.getPos());
        bool forward = true;
        const LinkInfo* info = mesh_->FindLinkTo(far, s.position, forward);
        OffMeshLinkData d;
        d.valid = true;
        if (info) {
            d.start = forward ? info->a : info->b;
            d.end = forward ? info->b : info->a;
            const auto& baked = system_.bakedLinks_;
            if (info->userId < baked.size()) d.link = baked[info->userId];
        } else {
            // Without a matching link record, the segment from the agent to the corridor's
            // position stands in, with no link object attached.
            d.start = s.position;
            d.end = far;
        }
        s.link = d;
        if (s.agent->autoTraverseOffMeshLink) {
            // The crowd carries the agent across by itself; the check below returns it to Walking
            // once Detour reports that state again.
            s.mode = AgentMode::LinkAuto;
        } else {
            s.mode = AgentMode::LinkHeld;
            // A held agent is taken out so the crowd cannot move it across. Step walks it to the
            // start, and CompleteLink puts it back on the mesh at the far end.
            LeaveCrowd(s);
        }
        return;
    }
    if (s.mode == AgentMode::LinkAuto && ag->state == DT_CROWDAGENT_STATE_WALKING) {
        s.mode = AgentMode::Walking;
        s.link = {};
    }
    if (!s.hasDestination) {
        s.nearGoal = false;
        s.brakeSpeed = 1e30f;
        return;
    }
    if (ag->targetState == DT_CROWDAGENT_TARGET_VALID)
        s.status = ag->partial ? NavMeshPathStatus::Partial : NavMeshPathStatus::Complete;
    else if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED)
        s.status = NavMeshPathStatus::Invalid;
    const bool endInSight =
        ag->ncorners == 0 || (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END);
    // With a radius of 0.5 this holds within 1 m of the goal, provided the last known corner is
    // the path's end.
    s.nearGoal = ag->targetState == DT_CROWDAGENT_TARGET_VALID && endInSight &&
                 DistanceLowerBound(*ag) <= 2.0f * s.pushed.radius;
    const float stop = s.pushed.stoppingDistance;
    s.brakeSpeed = 1e30f;
    if (stop > 0 && s.mode == AgentMode::Walking && ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
        // Brake so as to come to rest at stoppingDistance: from distance d beyond it, the
        // highest speed that can still stop in time is sqrt(2 a d).
        const float accel = s.pushed.acceleration;
        // Full-speed braking distance plus half a metre. With speed 3.5, acceleration 8 and stop
        // 1, the zone is 1 + 12.25 / 16 + 0.5, about 2.27 m.
        const float brakeZone = stop + s.pushed.speed * s.pushed.speed / (2.0f * accel) + 0.5f;
        float d = DistanceLowerBound(*ag);
        // The cheap bound cannot exceed the path length, so a bound outside the zone settles the
        // matter; the full corner query runs only when the bound is inside it and the path's end
        // is not known.
        if (d <= brakeZone && !endInSight)
            d = RemainingDistance(static_cast<int>(&s - slots_.data()));
        // Two thresholds prevent flicker: with stop 1, the agent arrives at 1.02 m and sets off
        // again beyond 1.1 m.
        s.arrived = d <= stop + (s.arrived ? kStopHysteresis : kStopTolerance);
        // Continuing the example, at d = 1.5 the limit is sqrt(2 * 8 * 0.5), about 2.83 m/s, and
        // it falls to 0 at the stopping distance.
        if (d <= brakeZone) s.brakeSpeed = std::sqrt(2.0f * accel * std::max(0.0f, d - stop));
    }
}

void CrowdSim::Write(AgentSlot& s, float dt) {
    NavMeshAgent& a = *s.agent;
    Transform& t = a.transform();
    if (a.updatePosition) {
        const Vec3 p = s.position + Vec3(0, s.pushed.baseOffset, 0);
        // An unchanged position is not written again. Once a held agent stands at its link's
        // start, other code can therefore move the object across without being overwritten.
        if (!s.written || p != s.lastWritten) {
            if (math::IsFinite(p)) t.SetPosition(p);
            s.lastWritten = p;
            s.written = true;
        }
    }
    if (a.updateRotation && s.pushed.angularSpeed > 0 && dt > 0) {
        const Vec3 v = Velocity(static_cast<int>(&s - slots_.data()));
        // Below 0.1 m/s horizontally the heading means little, so the object keeps its facing.
        if (v.x * v.x + v.z * v.z > 0.01f) {
            // Turn about the vertical only, towards the heading of the velocity.
            const Vec3 f = t.forward();
            const float yaw = std::atan2(f.x, f.z) * math::kRad2Deg;
            const float want = std::atan2(v.x, v.z) * math::kRad2Deg;
            const float turn = math::DeltaAngle(yaw, want);
            // A tilted forward forces a write even when the heading already matches, because the
            // rotation below is built from yaw alone.
            const bool upright = std::abs(f.y) < 1e-4f;
            if (std::abs(turn) > 1e-3f || !upright) {
                const float step = s.pushed.angularSpeed * dt;
                // At 120 degrees/s and dt 0.05 the step is 6: from yaw 170 towards -170 the
                // shortest turn is +20, so the new yaw is 176.
                t.SetRotation(math::AngleAxis(yaw + std::clamp(turn, -step, step), math::kUp));
            }
        }
    }
}

void CrowdSim::Step(float dt) {
    // Written as a negation so that NaN is rejected along with zero and negative times.
    if (!(dt > 0) || !std::isfinite(dt)) return;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        AgentSlot& s = slots_[i];
        if (!s.used) continue;
        SyncParams(s);
        // An object found away from where it was last written is treated as warped there. Agents
        // held at a link are outside the crowd and skip this, as do those that do not write their
        // position.
        if (s.crowdIdx >= 0 && s.agent->updatePosition && s.written) {
            const Vec3 now = s.agent->transform().position();
            if (glm::distance(now, s.lastWritten) > kMovedAside)
                Place(static_cast<int>(i), now - Vec3(0, s.pushed.baseOffset, 0));
        }
    }
    if (crowd_) {
        // A frame of 0.12 s gives ceil(2.4) = 3 sub-steps of 0.04 s.
        const int steps = std::max(1, static_cast<int>(std::ceil(dt / kMaxStep)));
        const float h = dt / static_cast<float>(steps);
        for (int k = 0; k < steps; ++k) {
            crowd_->update(h, nullptr);
            // Runs after every sub-step so that an agent entering a held link leaves the crowd
            // before the next update can carry it across.
            for (AgentSlot& s : slots_)
                if (s.used && s.crowdIdx >= 0) AfterUpdate(s);
        }
    }
    for (AgentSlot& s : slots_) {
        if (!s.used || s.mode == AgentMode::Off) continue;
        if (s.mode == AgentMode::LinkHeld) {
            // Walk the last stretch to the link's start, then hold there.
            const Vec3 before = s.position;
            if (!s.agent->isStopped)
                s.position = math::MoveTowards(s.position, s.link.start, s.pushed.speed * dt);
            // Velocity reports this while the agent is out of the crowd, and Write uses it to turn
            // the object towards the link.
            s.velocity = (s.position - before) / dt;
        }
        Write(s, dt);
    }
    stats_.crowdAgents = CrowdAgentCount();
}

}  // namespace ridge::nav_detour
