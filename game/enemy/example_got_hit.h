#pragma once
/// `ExampleGotHitComponent`: the damage handler of an enemy, next to its brain. It turns the
/// hero's blows, arrows, throwing stars, traps and explosions into hits of the brain (GotHit),
/// scales the enemy by difficulty and level, and runs its death: the experience reward, the
/// "Dead" state, the rag doll with its knock-back, dropped weapons, a king's level end and the
/// removal of the body.
///
/// Creation: the difficulty ("diff": 0 ×0.3, 1 ×0.6, 2 ×1.3) scales the first attack state's
/// `attackDamage`; the scene's name scales health and full health alike ("1_ostrov" 20,
/// "2_ostrov" ×0.7, "4_ostrov" ×1.2). First frame: `hp` is the scaled health; with `automatika`
/// the rig is made passive (bone colliders off, bodies kinematic, the hips box an enabled
/// trigger, through which the living enemy is hit).
///
/// Contacts (a collider entering the enemy's capsule or its hips trigger; one collider counts
/// once a physics step; a projectile once, also when it reports its hit itself), in this order,
/// a collider may match several rows:
///   object "swordTip" projectileDamage · "Punch" 10 · "Kick" 15 · tag "Arrow" the arrow's
///   damage (the enemy is engaged and woken first, and switched to "LongAttack" after the hit)
///   · tag "past" the trap's Dmg · tag "shurikenHozenej" 33;
/// each row spawns the hit effect and runs the death test (health below 5 and not yet dead).
/// After the rows, the first contact that leaves a living enemy below full health switches it
/// to "Defend", once. A dead enemy takes no switch and is not woken: it stays "Dead".
#include "engine/core/component.h"
#include "engine/core/errors.h"
#include "engine/core/ref.h"
#include "engine/core/time.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/template.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace ridge {

class AnimController;
class AttackState;
class ClipPlayer;
class Collider;
class DefendState;
class NpcBrain;
class Rigidbody;
class Transform;
class guiskript;

class ExampleGotHitComponent final : public Behaviour {
public:
    /// Damage of the blows that come as contacts, health points.
    static constexpr float kPunchDamage = 10;
    static constexpr float kKickDamage = 15;
    static constexpr float kShurikenDamage = 33;
    /// An enemy dies at any health below this.
    static constexpr float kDeathHealth = 5;
    /// Experience paid per point of (scaled) health.
    static constexpr float kXpDivisor = 2.6f;
    /// Seconds from death to the removal of the body, and of dropped weapons.
    static constexpr float kRemoveAfter = 10.0f;
    static constexpr float kWeaponRemoveAfter = 7.9f;
    /// Seconds after which stuck arrows released at death disappear.
    static constexpr float kArrowRemoveAfter = 3.0f;

    ExampleGotHitComponent() = default;
    /// A copy (Spawn) carries the tunables and wiring; it starts alive and unscaled.
    ExampleGotHitComponent(const ExampleGotHitComponent& other);

    // ---- tunables and wiring
    /// Damage of a sword-tip contact.
    float projectileDamage = 10;
    /// The brain on this object (fetched at creation).
    Ref<NpcBrain> fsm;
    /// Spawned 1.5 m above the enemy's feet on every hit.
    Template partikly;
    /// The body becomes a rag doll on death.
    bool UseRagdoll = false;
    /// The controller and clip player of this object (fetched at creation with UseRagdoll).
    Ref<AnimController> a;
    Ref<ClipPlayer> aa;
    /// Rag-doll bones (from the RagdollHelper on this object), the hips bone and its body.
    std::vector<Ref<Transform>> bones;
    Ref<Transform> Hip;
    Ref<Rigidbody> rb;
    /// Death knock-back factor.
    float thrust = 100;
    /// Weapons held by the enemy, dropped on death.
    List<Ref<Transform>> Weapons;
    /// Makes the rig passive at the first frame.
    bool automatika = false;
    /// This enemy's death ends the level, `prodlevaKing` seconds later.
    bool King = false;
    float prodlevaKing = 2;

    // ---- state
    /// The death has been processed (it is processed once).
    bool dead = false;
    /// The first wound has switched the enemy to "Defend" (or its defend state has started).
    bool prvniRana = false;
    /// Damage of the last arrow that hit.
    int damage = 0;
    /// The level controller of an integrated-hero level (null elsewhere).
    Ref<guiskript> gui;
    /// Health after level scaling: the basis of the experience reward.
    float hp = 0;
    /// The first attack state among the enemy's children (its damage scaled by difficulty).
    Ref<AttackState> attk;
    /// The enemy's own root object, removed 10 s after death.
    Ref<Transform> parent;

    // ---- entry points
    /// A short-range blow of the hero: GotHit, the effect and the death test.
    void Damage(float dmg);
    /// An explosion's damage: as Damage, then the enemy is engaged and woken.
    void utok(float dmg);
    /// GotHit(100) only (scene set-ups call it).
    void egyptan();
    /// With UseRagdoll: the weapons turn physical and the animation stops.
    void StartRagdoll();
    /// Start and end messages of the defend state.
    void OnStartDefending(const DefendState& defendState);
    void OnStopDefending(const DefendState& defendState);
    /// The hit table for a collider that touched the enemy.
    void Contact(Collider& other);
    /// The hit table for a projectile (an arrow, a thrown star) whose flight found this enemy
    /// before any contact could: projectiles sweep their way and stop in what they hit, so
    /// they report the hit themselves (by the name "ZasahProjektilem"). A projectile counts
    /// once per enemy, however it arrives.
    void ZasahProjektilem(Ref<Entity> projectile);
    /// The death sequence.
    void Dead();
    /// The level end of a king (see KingLevelEnd).
    void konecKing();

    /// Difficulty factor of enemy attacks for a saved "diff" (1 for an unknown value).
    static float DifficultyFactor(int diff);
    /// Health after level scaling of `health` on the scene `scene`.
    static float LevelHealth(std::string_view scene, float health);

    void OnCreate() override;
    void OnStart() override;
    void OnTriggerEnter(Collider& other) override;
    static void Reflect(TypeInfo<ExampleGotHitComponent>& t);

private:
    void Effect();
    void DeathTest(Transform* cleanUpUnder);
    void Hit(Entity& o, Transform& cleanUp);
    void ReleaseArrows(Transform& under);
    void Ragdoll();
    void Engage();
    bool created_ = false;
    std::int64_t contactFrame_ = -1;
    std::vector<ObjectId> contactsThisFrame_;
    /// Projectiles that have hit this enemy (each counts once).
    std::vector<ObjectId> projectiles_;
};

/// Holds a king's level end: made at the scene's top when a king dies, so that the pending
/// call outlives the enemy's body. After `delay` seconds it sends "KonecLevelu" to the object
/// tagged "Player" (the hero's level end) and removes itself.
class KingLevelEnd final : public Behaviour {
public:
    /// Seconds from the king's death to the level end.
    float delay = 2;
    void OnStart() override;
    void konecKing();
    static void Reflect(TypeInfo<KingLevelEnd>& t);
};

/// Passes the contacts of a bone (the hips trigger, which has a body of its own) to the damage
/// handler of the enemy above it. Added to `Hip` by the handler.
class GotHitRelay final : public Behaviour {
public:
    void OnTriggerEnter(Collider& other) override;
    static void Reflect(TypeInfo<GotHitRelay>&) {}
};

}  // namespace ridge
