/*
 * Ties a component to one slot in the crowd run by the world's NavigationSystem and forwards its
 * calls there. OnEnable obtains the slot, OnDisable or the destructor gives it back, and a
 * negative slot_ means the agent is in no crowd. Methods that use the slot look the system up
 * afresh on each call; without a slot or a system they fall back to the object's own position,
 * zero, false or an Invalid status. CalculatePath and SamplePosition need only the system, so they
 * do not depend on the agent being enabled.
 */
#include "engine/nav/nav_mesh_agent.h"

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/nav/detour/crowd_sim.h"
#include "engine/nav/navigation_system.h"
#include "engine/reflect/type_registry.h"

namespace ridge {

// slot_ and warnedDisabled_ are left out on purpose of the list, so the copy starts with -1 and
// false. With a copied slot, two agents would remove the same crowd entry and lower the agent
// count twice. A new tunable has to be added here as well as in Reflect.
NavMeshAgent::NavMeshAgent(const NavMeshAgent& o)
    : Behaviour(o),
      speed(o.speed),
      acceleration(o.acceleration),
      angularSpeed(o.angularSpeed),
      stoppingDistance(o.stoppingDistance),
      radius(o.radius),
      height(o.height),
      baseOffset(o.baseOffset),
      updatePosition(o.updatePosition),
      updateRotation(o.updateRotation),
      autoTraverseOffMeshLink(o.autoTraverseOffMeshLink),
      isStopped(o.isStopped) {}

NavMeshAgent::~NavMeshAgent() {
    // OnDisable normally took the agent out already; this covers a teardown without it.
    if (slot_ >= 0)
        if (NavigationSystem* s = System()) {
            s->crowd_->Remove(slot_);
            // Balances the increment in OnEnable. After a normal OnDisable slot_ is -1, so this is
            // not reached a second time.
            --s->stats_.agents;
        }
}

NavigationSystem* NavMeshAgent::System() const { return world().System<NavigationSystem>(); }

void NavMeshAgent::OnEnable() {
    NavigationSystem* s = System();
    if (!s) {
        Log::Error(
            "NavMeshAgent on '{}': the world has no navigation system (call "
            "InstallNavigation at start-up); the agent does nothing",
            entity().name);
        return;
    }
    // A repeated enable keeps the slot it has; adding again would lose the old slot number and
    // count the agent twice.
    if (slot_ >= 0) return;
    slot_ = s->crowd_->Add(*this);
    ++s->stats_.agents;
}

void NavMeshAgent::OnDisable() {
    // Also covers an earlier OnEnable that found no system: nothing was added, so nothing is
    // removed or counted down.
    if (slot_ < 0) return;
    if (NavigationSystem* s = System()) {
        s->crowd_->Remove(slot_);
        --s->stats_.agents;
    }
    // Cleared even when the system is gone, so the destructor has nothing left to remove and the
    // next OnEnable can take a new slot.
    slot_ = -1;
}

bool NavMeshAgent::SetDestination(Vec3 target) {
    NavigationSystem* s = slot_ >= 0 ? System() : nullptr;
    if (!s) {
        if (!warnedDisabled_)
            Log::Warn("NavMeshAgent on '{}': SetDestination on a disabled agent does nothing",
                      entity().name);
        warnedDisabled_ = true;
        return false;
    }
    // Re-arms the warning: three calls in a row while disabled log once, but a call made while
    // enabled lets the next disabled one log again.
    warnedDisabled_ = false;
    return s->crowd_->SetDestination(slot_, target);
}

Vec3 NavMeshAgent::destination() const {
    NavigationSystem* s = slot_ >= 0 ? System() : nullptr;
    return s ? s->crowd_->Destination(slot_) : transform().position();
}

void NavMeshAgent::ResetPath() {
    if (NavigationSystem* s = slot_ >= 0 ? System() : nullptr) s->crowd_->ResetPath(slot_);
}

bool NavMeshAgent::Warp(Vec3 position) {
    NavigationSystem* s = slot_ >= 0 ? System() : nullptr;
    // NaN and infinite coordinates are turned away before they reach the crowd.
    if (!s || !math::IsFinite(position)) return false;
    return s->crowd_->Warp(slot_, position);
}

float NavMeshAgent::remainingDistance() const {
    NavigationSystem* s = slot_ >= 0 ? System() : nullptr;
    // Zero is also the answer without a slot, so the distance alone cannot tell arrival from a
    // disabled agent.
    return s ? s->crowd_->RemainingDistance(slot_) : 0.0f;
}

bool NavMeshAgent::hasPath() const {
    NavigationSystem* s = slot_ >= 0 ? System() : nullptr;
    return s && s->crowd_->HasPath(slot_);
}

bool NavMeshAgent::pathPending() const {
    NavigationSystem* s = slot_ >= 0 ? System() : nullptr;
    return s && s->crowd_->PathPending(slot_);
}

NavMeshPathStatus NavMeshAgent::pathStatus() const {
    NavigationSystem* s = slot_ >= 0 ? System() : nullptr;
    return s ? s->crowd_->Status(slot_) : NavMeshPathStatus::Invalid;
}

Vec3 NavMeshAgent::velocity() const {
    NavigationSystem* s = slot_ >= 0 ? System() : nullptr;
    return s ? s->crowd_->Velocity(slot_) : Vec3(0);
}

Vec3 NavMeshAgent::nextPosition() const {
    NavigationSystem* s = slot_ >= 0 ? System() : nullptr;
    // An agent can hold a slot without being on the mesh; the object's own position is used then
    // too.
    return s && s->crowd_->OnMesh(slot_) ? s->crowd_->Position(slot_) : transform().position();
}

bool NavMeshAgent::isOnNavMesh() const {
    NavigationSystem* s = slot_ >= 0 ? System() : nullptr;
    return s && s->crowd_->OnMesh(slot_);
}

bool NavMeshAgent::isOnOffMeshLink() const {
    NavigationSystem* s = slot_ >= 0 ? System() : nullptr;
    return s && s->crowd_->OnLink(slot_);
}

OffMeshLinkData NavMeshAgent::currentOffMeshLinkData() const {
    NavigationSystem* s = slot_ >= 0 ? System() : nullptr;
    return s ? s->crowd_->LinkData(slot_) : OffMeshLinkData{};
}

void NavMeshAgent::CompleteOffMeshLink() {
    if (NavigationSystem* s = slot_ >= 0 ? System() : nullptr) s->crowd_->CompleteLink(slot_);
}

bool NavMeshAgent::CalculatePath(Vec3 target, NavMeshPath& path) const {
    NavigationSystem* s = System();
    if (!s) {
        // Emptied so that the caller does not read a path left from an earlier query.
        path.Clear();
        return false;
    }
    // Takes the origin's height above the mesh off again: with baseOffset 0.5, an origin at y 1.5
    // plans from y 1.0.
    const Vec3 from = nextPosition() - Vec3(0, baseOffset, 0);
    return s->CalculatePath(from, target, path) != NavMeshPathStatus::Invalid;
}

bool NavMeshAgent::SamplePosition(Vec3 source, float maxDistance, NavMeshHit& hit) const {
    NavigationSystem* s = System();
    if (!s) {
        hit = {};
        return false;
    }
    return s->SamplePosition(source, maxDistance, hit);
}

void NavMeshAgent::Reflect(TypeInfo<NavMeshAgent>& t) {
    static constexpr LoadLimit kAgents{"navigation agents", kMaxNavAgentsPerLoad};
    t.limit(kAgents)
        .field("speed", &NavMeshAgent::speed)
        .field("acceleration", &NavMeshAgent::acceleration)
        .field("angularSpeed", &NavMeshAgent::angularSpeed)
        .field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .field("radius", &NavMeshAgent::radius)
        .field("height", &NavMeshAgent::height)
        .field("baseOffset", &NavMeshAgent::baseOffset)
        .field("updatePosition", &NavMeshAgent::updatePosition)
        .field("updateRotation", &NavMeshAgent::updateRotation)
        .field("autoTraverseOffMeshLink", &NavMeshAgent::autoTraverseOffMeshLink)
        .field("isStopped", &NavMeshAgent::isStopped)
        .method("ResetPath", &NavMeshAgent::ResetPath)
        .method("CompleteOffMeshLink", &NavMeshAgent::CompleteOffMeshLink);
}

}  // namespace ridge
