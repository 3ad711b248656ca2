/*
 * Decides whether an enemy's brain may be switched on and searches its rig, reading the rag-doll,
 * damage and activity components without changing them. An absent component never forbids
 * anything.
 */
#include "game/enemy/enemy_wake.h"

#include "engine/core/entity.h"
#include "engine/core/transform.h"
#include "game/ai/npc_brain.h"
#include "game/enemy/example_got_hit.h"
#include "game/enemy/optimalization.h"
#include "game/enemy/ragdoll_helper.h"

namespace ridge {

bool BrainMayRun(const Entity& enemy) {
    if (const RagdollHelper* r = enemy.Get<RagdollHelper>(); r && r->KnockedDown()) return false;
    if (const ExampleGotHitComponent* h = enemy.Get<ExampleGotHitComponent>(); h && h->dead)
        return false;
    return true;
}

bool EnemyAwake(const Entity& enemy) {
    const OptimalizationScriptEnemy* m = enemy.Get<OptimalizationScriptEnemy>();
    return !m || m->EnableBool;
}

bool EnableBrain(NpcBrain& brain) {
    // This only switches on: a brain that is already running stays on even when BrainMayRun
    // refuses.
    if (BrainMayRun(brain.entity())) brain.SetEnabled(true);
    return brain.enabled();
}

namespace {

void Collect(Transform& t, std::vector<Transform*>& out) {
    for (int i = 0; i < t.childCount(); ++i) {
        Transform& child = t.GetChild(i);
        // Parents go in before their own children, which gives FindBone its depth-first choice
        // among equal names.
        out.push_back(&child);
        Collect(child, out);
    }
}

}  // namespace

std::vector<Transform*> BonesUnder(Transform& root) {
    std::vector<Transform*> out;
    Collect(root, out);
    return out;
}

Transform* FindBone(Transform& root, std::string_view name) {
    for (Transform* t : BonesUnder(root))
        if (t->entity().name == name) return t;
    return nullptr;
}

}  // namespace ridge
