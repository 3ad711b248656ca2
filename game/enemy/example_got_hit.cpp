// ExampleGotHitComponent: scaling at creation, the passive rig, the hit table and the entry
// points. The death sequence is in example_got_hit_death.cpp.
#include "game/enemy/example_got_hit.h"

#include "engine/anim/anim_controller.h"
#include "engine/anim/clip_player.h"
#include "engine/anim/humanoid.h"
#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/scene/scene_manager.h"
#include "game/ai/attack_state.h"
#include "game/ai/npc_brain.h"
#include "game/ai/states_combat.h"
#include "game/enemy/enemy_wake.h"
#include "game/enemy/optimalization.h"
#include "game/enemy/ragdoll_helper.h"
#include "game/flow/guiskript.h"
#include "game/flow/saved_keys.h"
#include "game/projectiles/move.h"
#include "game/world/past.h"

namespace ridge {

namespace {

// These are compared whole and case-sensitively: the punch, kick and kStarName strings with an
// object's name, the Tag ones with its tag.
constexpr std::string_view kPunch = "Punch";
constexpr std::string_view kKick = "Kick";
constexpr std::string_view kArrowTag = "Arrow";
constexpr std::string_view kTrapTag = "past";
constexpr std::string_view kStarTag = "shurikenHozenej";
constexpr std::string_view kStarName = "hvezda";
constexpr std::string_view kStuckArrowName = "parent";
/// Height of the hit effect above the enemy's feet, metres.
constexpr float kEffectHeight = 1.5f;

}  // namespace

// Members left out of this list take their defaults, so created_ is false and the copy scales
// itself in its own OnCreate, with no remembered projectiles or contacts. A new tunable has to be
// added here by hand or copies lose it.
ExampleGotHitComponent::ExampleGotHitComponent(const ExampleGotHitComponent& other)
    : Behaviour(other),
      projectileDamage(other.projectileDamage),
      fsm(other.fsm),
      partikly(other.partikly),
      UseRagdoll(other.UseRagdoll),
      a(other.a),
      aa(other.aa),
      bones(other.bones),
      Hip(other.Hip),
      rb(other.rb),
      thrust(other.thrust),
      Weapons(other.Weapons),
      automatika(other.automatika),
      King(other.King),
      prodlevaKing(other.prodlevaKing) {}

// Left out are bones, gui, attk and parent, which OnCreate and OnStart fill in again. The method
// names matter as much as the pointers, since projectiles report through the name
// "ZasahProjektilem".
void ExampleGotHitComponent::Reflect(TypeInfo<ExampleGotHitComponent>& t) {
    t.field("projectileDamage", &ExampleGotHitComponent::projectileDamage)
        .field("fsm", &ExampleGotHitComponent::fsm)
        .field("partikly", &ExampleGotHitComponent::partikly)
        .field("UseRagdoll", &ExampleGotHitComponent::UseRagdoll)
        .field("a", &ExampleGotHitComponent::a)
        .field("aa", &ExampleGotHitComponent::aa)
        .field("Hip", &ExampleGotHitComponent::Hip)
        .field("rb", &ExampleGotHitComponent::rb)
        .field("thrust", &ExampleGotHitComponent::thrust)
        .field("Weapons", &ExampleGotHitComponent::Weapons)
        .field("automatika", &ExampleGotHitComponent::automatika)
        .field("King", &ExampleGotHitComponent::King)
        .field("prodlevaKing", &ExampleGotHitComponent::prodlevaKing)
        .field("dead", &ExampleGotHitComponent::dead)
        .field("prvniRana", &ExampleGotHitComponent::prvniRana)
        .field("damage", &ExampleGotHitComponent::damage)
        .field("hp", &ExampleGotHitComponent::hp)
        .method("Damage", &ExampleGotHitComponent::Damage)
        .method("utok", &ExampleGotHitComponent::utok)
        .method("egyptan", &ExampleGotHitComponent::egyptan)
        .method("StartRagdoll", &ExampleGotHitComponent::StartRagdoll)
        .method("Dead", &ExampleGotHitComponent::Dead)
        .method("konecKing", &ExampleGotHitComponent::konecKing)
        .method("ZasahProjektilem", &ExampleGotHitComponent::ZasahProjektilem);
}

float ExampleGotHitComponent::DifficultyFactor(int diff) {
    switch (diff) {
        case 0:
            return 0.3f;
        case 1:
            return 0.6f;
        case 2:
            return 1.3f;
        default:
            return 1.0f;
    }
}

// "1_ostrov" ignores the given health, so health and full health both become 20 there. The other
// scenes multiply, which keeps their ratio: 100 becomes 70 on "2_ostrov" and 120 on "4_ostrov".
float ExampleGotHitComponent::LevelHealth(std::string_view scene, float health) {
    if (scene == "1_ostrov") return 20;
    if (scene == "2_ostrov") return health * 0.7f;
    if (scene == "4_ostrov") return health * 1.2f;
    return health;
}

// ---------------------------------------------------------------- creation and first frame

void ExampleGotHitComponent::OnCreate() {
    // OnStart calls this method again, and the scaling below multiplies in place. Without the
    // guard an attack of 10 at difficulty 0 would go to 3 and then to 0.9.
    if (created_) return;
    created_ = true;
    // The enemy's own root goes at death, never a parent it may share with others.
    parent = &transform();
    fsm = Get<NpcBrain>();
    if (UseRagdoll) {
        if (Transform* hip = Hip.Get()) rb = hip->entity().Get<Rigidbody>();
        a = Get<AnimController>();
        aa = Get<ClipPlayer>();
    }
    attk = GetInChildren<AttackState>(true);
    if (AttackState* attack = attk.Get())
        attack->attackDamage *= DifficultyFactor(saved::Get(keys::diff));
    if (NpcBrain* brain = fsm.Get()) {
        const SceneManager* scenes = world().System<SceneManager>();
        const std::string scene = scenes ? scenes->activeSceneName() : std::string();
        // Full health follows, or the first scratch would read as a wound on a scaled enemy.
        brain->health = LevelHealth(scene, brain->health);
        brain->maxHealth = LevelHealth(scene, brain->maxHealth);
    }
}

// OnCreate has to come first, because hp must be read after the level scaling; Dead divides it by
// kXpDivisor for the reward, so 70 scaled health pays about 26.9.
void ExampleGotHitComponent::OnStart() {
    OnCreate();
    if (Entity* hud = world().FindWithTag("gui")) gui = hud->Get<guiskript>();
    if (NpcBrain* brain = fsm.Get()) hp = brain->health;
    if (const RagdollHelper* helper = Get<RagdollHelper>()) bones = helper->bones;
    if (automatika) {
        for (const Ref<Transform>& bone : bones) {
            Transform* t = bone.Get();
            if (!t) continue;
            Rigidbody* body = t->entity().Get<Rigidbody>();
            // Bones without a body are skipped whole, so their colliders stay as they were.
            if (!body) continue;
            if (Collider* c = t->entity().Get<Collider>()) c->SetEnabled(false);
            body->isKinematic = true;
        }
        // This must follow the loop: if the hips are among the bones, the loop has just switched
        // off their collider, and the living enemy needs that box as its hit trigger.
        if (Transform* hip = Hip.Get()) {
            if (BoxCollider* box = hip->entity().Get<BoxCollider>()) {
                box->SetEnabled(true);
                box->isTrigger = true;
            }
        }
    }
    // The hips trigger has a body of its own, so its contacts land on the bone.
    if (Transform* hip = Hip.Get(); hip && hip != &transform() && !hip->entity().Get<GotHitRelay>())
        hip->entity().Add<GotHitRelay>();
}

// ---------------------------------------------------------------- entry points

void ExampleGotHitComponent::Damage(float dmg) {
    // Without a brain the blow has no effect at all, not even the particles.
    NpcBrain* brain = fsm.Get();
    if (!brain) return;
    brain->GotHit(dmg);
    Effect();
    // A null argument means there is no projectile to search for stuck arrows; the death itself
    // runs the same.
    DeathTest(nullptr);
}

void ExampleGotHitComponent::utok(float dmg) {
    Damage(dmg);
    Engage();
}

void ExampleGotHitComponent::egyptan() {
    // No DeathTest follows, so dead is not set here even when health falls below kDeathHealth; a
    // later hit that runs the test picks it up.
    if (NpcBrain* brain = fsm.Get()) brain->GotHit(100);
}

void ExampleGotHitComponent::StartRagdoll() {
    if (!UseRagdoll) return;
    for (const Ref<Transform>& w : Weapons) {
        Transform* weapon = w.Get();
        if (!weapon) continue;
        if (Rigidbody* body = weapon->entity().Get<Rigidbody>()) body->isKinematic = false;
        if (Collider* c = weapon->entity().Get<Collider>()) c->isTrigger = false;
    }
    // The clip player is stopped only when there is no controller. Both references are fetched in
    // OnCreate with UseRagdoll set.
    if (AnimController* anim = a.Get())
        anim->SetEnabled(false);
    else if (ClipPlayer* player = aa.Get())
        player->SetEnabled(false);
}

// Setting the flag here keeps Hit from sending an enemy that has already defended into "Defend" at
// its first wound.
void ExampleGotHitComponent::OnStartDefending(const DefendState&) { prvniRana = true; }

void ExampleGotHitComponent::OnStopDefending(const DefendState&) {}

void ExampleGotHitComponent::Engage() {
    // An enemy without an activity manager is left as it is.
    if (OptimalizationScriptEnemy* manager = Get<OptimalizationScriptEnemy>()) {
        manager->zasahBool = true;
        manager->Enable();
    }
}

void ExampleGotHitComponent::Effect() {
    if (partikly.IsSet())
        partikly.Instantiate(world(), transform().position() + Vec3(0, kEffectHeight, 0),
                             math::kIdentity);
}

// ---------------------------------------------------------------- the hit table

void ExampleGotHitComponent::OnTriggerEnter(Collider& other) { Contact(other); }

// The same collider is handed on, not the bone's own, so Contact recognises it when the capsule
// has reported it in the same frame.
void GotHitRelay::OnTriggerEnter(Collider& other) {
    if (ExampleGotHitComponent* handler = GetInParent<ExampleGotHitComponent>())
        handler->Contact(other);
}

void ExampleGotHitComponent::Contact(Collider& other) {
    NpcBrain* brain = fsm.Get();
    if (!brain) return;
    // The capsule and the hips trigger may both meet a collider in one step: one hit.
    const std::int64_t frame = world().time().frameCount;
    // The list holds one frame's contacts only, so a fist or a foot that enters again in a later
    // frame counts as a new hit.
    if (frame != contactFrame_) {
        contactFrame_ = frame;
        contactsThisFrame_.clear();
    }
    for (ObjectId id : contactsThisFrame_)
        if (id == other.Id()) return;
    contactsThisFrame_.push_back(other.Id());

    Hit(other.entity(), other.transform());
}

void ExampleGotHitComponent::ZasahProjektilem(Ref<Entity> projectile) {
    Entity* e = projectile.Get();
    if (!e) return;
    // This goes round the frame check in Contact, so the projectiles_ list in Hit is what stops an
    // arrow from counting here and again as a contact.
    Hit(*e, e->transform());
}

// The rows are separate tests, so an object that matches by name and by tag is counted in both.
// Each row applies GotHit before DeathTest, which reads the lowered health and returns at once if
// an earlier row has already killed. cleanUp is the transform whose children are searched for
// stuck arrows when the blow kills.
void ExampleGotHitComponent::Hit(Entity& o, Transform& cleanUp) {
    NpcBrain* brain = fsm.Get();
    if (!brain) return;
    const bool projectile = o.tag == kArrowTag || o.tag == kStarTag;
    if (projectile) {
        // The id is remembered for the life of this component, not for one frame. The check comes
        // before all rows, so a repeated projectile gives neither damage nor effect.
        const ObjectId shot = o.Id();
        for (ObjectId seen : projectiles_)
            if (seen == shot) return;
        projectiles_.push_back(shot);
    }
    if (o.name == kSwordTipName) {
        brain->GotHit(projectileDamage);
        Effect();
        DeathTest(nullptr);
    }
    if (o.name == kPunch) {
        brain->GotHit(kPunchDamage);
        Effect();
        DeathTest(nullptr);
    }
    if (o.name == kKick) {
        brain->GotHit(kKickDamage);
        Effect();
        DeathTest(nullptr);
    }
    if (o.tag == kArrowTag) {
        const move* arrow = o.Get<move>();
        if (!arrow) arrow = o.GetInParent<move>();
        // The value is kept in the field because Ragdoll, reached through DeathTest, scales the
        // knock-back by it. An arrow with no move on it or above it deals 0 but still wakes and
        // engages the enemy.
        damage = arrow ? arrow->damage : 0;
        // A corpse is not woken, engaged or sent to attack by an arrow.
        if (!dead) {
            EnableBrain(*brain);
            Engage();
        }
        Effect();
        brain->GotHit(static_cast<float>(damage));
        // The switch comes before DeathTest, so a killing arrow passes through "LongAttack" and
        // ends in "Dead"; the other way round the corpse would be sent to attack.
        if (!dead) brain->ChangeActiveStateByName("LongAttack");
        DeathTest(&cleanUp);
    }
    if (o.tag == kTrapTag) {
        const past* trap = o.Get<past>();
        if (!trap) trap = o.GetInParent<past>();
        Effect();
        // A tagged object with no past on it or above it still shows the effect and runs the death
        // test, with 0 damage.
        brain->GotHit(trap ? static_cast<float>(trap->Dmg) : 0.0f);
        DeathTest(&cleanUp);
    }
    if (o.tag == kStarTag) {
        Effect();
        Log::Info("damageShuriken {}", kShurikenDamage);
        brain->GotHit(kShurikenDamage);
        // Only a star named kStarName has its children searched for stuck arrows. At 37 health the
        // hit leaves 4, below kDeathHealth, so the enemy dies; at 38 it leaves 5 and the enemy
        // lives.
        DeathTest(o.name == kStarName ? &cleanUp : nullptr);
    }
    // A blow that kills from full health leaves the enemy "Dead", not defending.
    if (!dead && brain->health < brain->maxHealth && !prvniRana) {
        // The flag is set before the switch, so this block runs at most once per enemy. For a
        // first wound by an arrow it comes after the "LongAttack" request, so "Defend" is asked
        // for last.
        prvniRana = true;
        brain->ChangeActiveStateByName("Defend");
    }
}

}  // namespace ridge
