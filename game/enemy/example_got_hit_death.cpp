// ExampleGotHitComponent: the death test, the death sequence (reward, "Dead", rag doll and
// knock-back, dropped weapons, a king's level end, removal) and KingLevelEnd.
#include "engine/anim/anim_controller.h"
#include "engine/anim/clip_player.h"
#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/message.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "game/ai/npc_brain.h"
#include "game/enemy/enemy_wake.h"
#include "game/enemy/example_got_hit.h"
#include "game/flow/guiskript.h"
#include "game/flow/saved_keys.h"

namespace ridge {

namespace {

constexpr std::string_view kStuckArrowName = "parent";
/// Knock-back of an arrow kill: below this damage a coin toss decides, above it always.
constexpr int kHardArrow = 180;
constexpr float kBodyPush = 0.005f;
constexpr float kHardWeaponPush = 0.0025f;
/// The hero's level end, sent to the object tagged "Player".
constexpr std::string_view kLevelEnd = "KonecLevelu";

void MakeSolid(Entity& e) {
    if (Rigidbody* body = e.Get<Rigidbody>()) body->isKinematic = false;
    if (Collider* c = e.Get<Collider>()) {
        c->SetEnabled(true);
        c->isTrigger = false;
    }
}

void EndLevel(World& world) {
    Entity* player = world.FindWithTag("Player");
    if (!player) {
        Log::Warn("king's level end: no object tagged \"Player\" to end the level");
        return;
    }
    if (Message(*player, kLevelEnd) == 0)
        Log::Warn("king's level end: '{}' has no {} to end the level with", player->name,
                  kLevelEnd);
}

}  // namespace

void ExampleGotHitComponent::DeathTest(Transform* cleanUpUnder) {
    NpcBrain* brain = fsm.Get();
    if (!brain || dead || brain->health >= kDeathHealth) return;
    dead = true;
    if (cleanUpUnder) ReleaseArrows(*cleanUpUnder);
    Dead();
}

void ExampleGotHitComponent::ReleaseArrows(Transform& under) {
    for (Transform* t : BonesUnder(under)) {
        if (t->entity().name != kStuckArrowName) continue;
        t->SetParent(nullptr, true);
        world().Destroy(t->entity(), kArrowRemoveAfter);
    }
}

void ExampleGotHitComponent::Dead() {
    // The reward is the enemy's scaled health, whatever the blow dealt.
    saved::Set(keys::xp, saved::Get(keys::xp) + hp / kXpDivisor);
    Log::Info("enemy '{}' died: +{:.2f} experience", entity().name, hp / kXpDivisor);
    // Only an integrated-hero level has the XP bar; elsewhere `gui` stays null.
    if (guiskript* controller = gui.Get()) controller->XPBarCheck();
    if (NpcBrain* brain = fsm.Get()) brain->ChangeActiveStateByName("Dead");
    for (CapsuleCollider* capsule : GetAll<CapsuleCollider>())
        capsule->SetEnabled(false);
    if (UseRagdoll) Ragdoll();
    if (King) {
        // The pending level end lives on an object of its own: the body goes 10 s from now.
        Entity& holder = world().CreateEntity("KingLevelEnd");
        KingLevelEnd& end = holder.Add<KingLevelEnd>();
        end.delay = prodlevaKing;
    }
    if (Transform* root = parent.Get()) world().Destroy(root->entity(), kRemoveAfter);
}

void ExampleGotHitComponent::Ragdoll() {
    std::vector<Rigidbody*> weaponBodies;
    for (const Ref<Transform>& w : Weapons) {
        Transform* weapon = w.Get();
        if (!weapon) continue;
        weapon->entity().SetActive(true);
        MakeSolid(weapon->entity());
        weapon->SetParent(nullptr, true);
        world().Destroy(weapon->entity(), kWeaponRemoveAfter);
        if (Rigidbody* body = weapon->entity().Get<Rigidbody>()) weaponBodies.push_back(body);
    }
    if (AnimController* anim = a.Get())
        anim->SetEnabled(false);
    else if (ClipPlayer* player = aa.Get())
        player->SetEnabled(false);
    if (Rigidbody* hips = rb.Get()) hips->isKinematic = false;
    for (const Ref<Transform>& bone : bones) {
        Transform* t = bone.Get();
        if (t && t->entity().Get<Rigidbody>()) MakeSolid(t->entity());
    }
    // Knock-back by the last arrow's damage (0 for other kills): a coin toss below 180, always
    // above, nothing at exactly 180.
    const Camera* cam = Camera::Main(world());
    const Vec3 forward = cam ? cam->transform().forward() : -transform().forward();
    const Vec3 push = forward * thrust * static_cast<float>(damage);
    float weaponFactor = 0;
    if (damage < kHardArrow && Random::Range(0, 2) == 0)
        weaponFactor = kBodyPush;
    else if (damage > kHardArrow)
        weaponFactor = kHardWeaponPush;
    if (weaponFactor == 0) return;
    if (Rigidbody* hips = rb.Get()) hips->AddForce(push * kBodyPush, ForceMode::Impulse);
    for (Rigidbody* body : weaponBodies)
        body->AddForce(push * weaponFactor, ForceMode::Impulse);
}

void ExampleGotHitComponent::konecKing() { EndLevel(world()); }

// ---------------------------------------------------------------- KingLevelEnd

void KingLevelEnd::Reflect(TypeInfo<KingLevelEnd>& t) {
    t.field("delay", &KingLevelEnd::delay).method("konecKing", &KingLevelEnd::konecKing);
}

void KingLevelEnd::OnStart() { Schedule("konecKing", delay); }

void KingLevelEnd::konecKing() {
    EndLevel(world());
    world().Destroy(entity());
}

}  // namespace ridge
