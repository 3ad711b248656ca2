/*
 * Switches an enemy's costly parts off while the player is far away, and on again when the player
 * comes near or looks at it. OnStart caches the parts and sets up two timed calls: NajdiHrace
 * takes the player and forces a first sleep, and Detekce then measures the distance and calls
 * Enable or schedules Disable. Both end in SwitchParts, reached only when EnableBool really
 * changes. The camera component calls the same Enable through a ray, so an enemy woken from afar
 * needs its own delayed sleep.
 */
#include "game/enemy/optimalization.h"

#include "engine/anim/anim_controller.h"
#include "engine/anim/clip_player.h"
#include "engine/core/entity.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "game/ai/base_state.h"
#include "game/ai/npc_brain.h"
#include "game/enemy/enemy_wake.h"

#include <string_view>

namespace ridge {

namespace {

constexpr std::string_view kIdleClip = "idle";
constexpr std::string_view kAttackState = "Attack";

}  // namespace

OptimalizationScriptEnemy::OptimalizationScriptEnemy(const OptimalizationScriptEnemy& other)
    : Behaviour(other), Hide(other.Hide) {}

void OptimalizationScriptEnemy::Reflect(TypeInfo<OptimalizationScriptEnemy>& t) {
    t.field("EnableBool", &OptimalizationScriptEnemy::EnableBool)
        .field("zasahBool", &OptimalizationScriptEnemy::zasahBool)
        .field("Hide", &OptimalizationScriptEnemy::Hide)
        .field("Distance", &OptimalizationScriptEnemy::Distance)
        .method("Enable", &OptimalizationScriptEnemy::Enable)
        .method("Disable", &OptimalizationScriptEnemy::Disable)
        .method("Detekce", &OptimalizationScriptEnemy::Detekce)
        .method("NajdiHrace", &OptimalizationScriptEnemy::NajdiHrace);
}

void OptimalizationScriptEnemy::OnStart() {
    Ai = Get<NpcBrain>();
    Animace = Get<ClipPlayer>();
    navmesh = Get<NavMeshAgent>();
    animator = Get<AnimController>();
    if (NpcBrain* brain = Ai.Get()) {
        // The "Attack" bool follows the brain at once, also while the enemy is engaged.
        Ref<AnimController> anim = animator;
        // The handler captures a Ref to the controller and not this component, so it does nothing
        // once the controller is gone.
        brain->onStateChanged += [anim](BaseState* now, BaseState*) {
            if (AnimController* c = anim.Get())
                c->SetBool(kAttackState, now != nullptr && now->name == kAttackState);
        };
    }
    ScheduleRepeating("Detekce", kFirstCheck, kCheckPeriod);
    Schedule("NajdiHrace", kStartSleep);
}

void OptimalizationScriptEnemy::NajdiHrace() {
    if (Entity* player = world().FindWithTag("Player")) Player = &player->transform();
    // Disable returns early while EnableBool is false, its starting value, so it is raised first
    // to make the parts really switch off. If zasahBool is already set, Disable leaves at once and
    // the enemy counts as on.
    EnableBool = true;
    Disable();
}

void OptimalizationScriptEnemy::Detekce() {
    if (zasahBool) return;
    Transform* player = Player.Get();
    if (!player) return;
    Distance = glm::length(player->position() - transform().position());
    if (Distance < kWakeDistance) {
        if (!EnableBool) Enable();
    } else if (EnableBool) {
        Schedule("Disable", kSleepDelay);
    }
}

void OptimalizationScriptEnemy::Enable() {
    if (EnableBool) return;
    EnableBool = true;
    SwitchParts(true);
    // Distance is the last value Detekce measured, or 100 before the first check, so an early ray
    // counts as from afar. Woken at 60 m, the enemy gets a delayed sleep; woken by Detekce at 30
    // m, it gets none.
    if (!zasahBool && Distance > kWakeDistance) {
        // Woken from afar (by the camera ray): back to sleep unless engaged meanwhile.
        CancelScheduled("Disable");
        Schedule("Disable", kSleepDelay);
    }
}

void OptimalizationScriptEnemy::Disable() {
    if (zasahBool) return;
    // Drops a sleep still queued by an earlier check, which could otherwise switch the enemy off
    // soon after its next waking.
    CancelScheduled("Disable");
    if (!EnableBool) return;
    EnableBool = false;
    SwitchParts(false);
}

void OptimalizationScriptEnemy::SwitchParts(bool on) {
    if (!Hide.empty())
        if (Entity* shown = Hide.front().Get()) shown->SetActive(on);
    // A knocked-down or dead body keeps its rag doll: its brain, animation and agent stay off,
    // and its bodies fall on as they do.
    if (!BrainMayRun(entity())) {
        if (!on) return;
        for (Rigidbody* body : Bodies())
            body->WakeUp();
        return;
    }
    // An animated body asleep stops following its (still) bones: the physics step passes it by.
    for (Rigidbody* body : Bodies()) {
        if (on)
            body->WakeUp();
        else
            body->Sleep();
    }
    if (NpcBrain* brain = Ai.Get()) {
        if (on)
            EnableBrain(*brain);
        else
            brain->SetEnabled(false);
    }
    if (AnimController* anim = animator.Get()) {
        anim->SetEnabled(on);
    } else if (ClipPlayer* player = Animace.Get()) {
        if (ClipState* idle = player->State(kIdleClip)) idle->enabled = on;
    }
    if (NavMeshAgent* agent = navmesh.Get()) agent->SetEnabled(on);
}

std::vector<Rigidbody*> OptimalizationScriptEnemy::Bodies() const {
    std::vector<Rigidbody*> out;
    if (Rigidbody* own = Get<Rigidbody>()) out.push_back(own);
    for (Transform* t : BonesUnder(transform()))
        if (Rigidbody* body = t->entity().Get<Rigidbody>()) out.push_back(body);
    return out;
}

// ---------------------------------------------------------------- camera

void OptimalizationScriptCamera::Reflect(TypeInfo<OptimalizationScriptCamera>& t) {
    t.field("layerMask", &OptimalizationScriptCamera::layerMask)
        .field("interval", &OptimalizationScriptCamera::interval);
}

void OptimalizationScriptCamera::OnUpdate() {
    interval -= Time::deltaTime();
    if (interval > 0) return;
    // Restarts from the full period instead of adding it, so a long frame leads to one ray and no
    // catch-up.
    interval = kInterval;
    fwd = transform().forward();
    if (!Physics::Raycast(transform().position(), fwd, hit, kRayLength, layerMask)) return;
    Transform* t = hit.transform.Get();
    if (!t) return;
    OptimalizationScriptEnemy* manager = t->entity().Get<OptimalizationScriptEnemy>();
    // The ray may hit a child such as a bone, so the search goes on upwards from the hit object.
    // Enable returns at once for an enemy already awake, so a steady look does not put off a
    // pending sleep.
    if (!manager) manager = t->entity().GetInParent<OptimalizationScriptEnemy>();
    if (manager) manager->Enable();
}

}  // namespace ridge
