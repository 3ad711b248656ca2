#pragma once
/// Attacks: `AttackState` (timed by a clip of the clip player, or by a simulated clip when the
/// player does not run), `AnimGraphAttackState` (timed by the animation controller's state), the
/// record an attack hands over (`AttackData`), the receiver that deals it
/// (`ExampleAttackComponent`) and its projectile (`ExampleProjectile`).

#include "engine/core/ref.h"
#include "engine/math/math.h"
#include "engine/scene/template.h"
#include "game/ai/base_state.h"

#include <string>

namespace ridge {

class AnimController;
class ClipPlayer;
class Collider;
class NpcBrain;
class Renderer;
class AttackState;
struct Contact;

/// What an attack state hands to the component that deals the damage.
struct AttackData {
    /// The attacked object (may be null: nobody in reach).
    Ref<Transform> target;
    /// Points of damage of the blow.
    float damage = 0;
    /// The state that attacked.
    Ref<AttackState> attackState;
};

/// Faces the nearest target, plays its first animation record and deals a blow each time the
/// clip passes `attackPoint` (a fraction of the clip): the message `methodName` with an
/// AttackData goes to `scriptWithAttackMethod`. After `attacksBeforeReload` + 1 blows it enters
/// `reloadState`. Each blow starts the cooldown, during which the state does not act.
class AttackState : public CooldownableState {
public:
    AttackState();
    AttackState(const AttackState&) = default;

    /// Points of damage per blow.
    float attackDamage = 10;
    /// Clip whose length times a simulated attack.
    std::string attackAnimName;
    /// Moment of the blow as a fraction of the clip, 0..1.
    float attackPoint = 0.5f;
    float animAttackTime = 0;
    /// Receiver of the attack message and the handler name ("MeleeAttack", "RangedAttack").
    Ref<Behaviour> scriptWithAttackMethod;
    std::string methodName;
    /// The clip player found on entry, the attack clip's length (1 s without one), and the
    /// sampled clip positions.
    Ref<ClipPlayer> attackAnimation;
    float animationLength = 1;
    float curAnimPosition = 0;
    float previousSamplePosition = 0;
    /// Blows before the state hands over to `reloadState`.
    int attacksBeforeReload = 10;
    int attackCount = 0;
    Ref<BaseState> reloadState;
    /// The character's drawn body (its rig renderer), found at start-up.
    Ref<Renderer> skinnedMeshRenderer;

    /// Deals one blow to `target` (may be null).
    virtual void Attack(NpcBrain& fsm, Transform* target);

    void Init(NpcBrain& fsm) override;
    bool Reason(NpcBrain&) override { return true; }
    void Action(NpcBrain& fsm) override;
    void StateEnded(NpcBrain&) override {}
    bool RotatesTowardTarget() const override { return true; }
    static void Reflect(TypeInfo<AttackState>& t);

protected:
    void Awake() override;

private:
    bool struckAtLastSample_ = false;
};

/// An attack timed by the animation controller: a blow when the controller's current state on
/// `animGraphLayerIndex` is the first animation record's state and its normalised time passes
/// `attackPoint` strictly between two frames. It neither moves nor requests animations.
class AnimGraphAttackState : public AttackState {
public:
    AnimGraphAttackState() = default;
    AnimGraphAttackState(const AnimGraphAttackState&) = default;

    /// The controller found at start-up among the children of the state's parent object.
    Ref<AnimController> animator;
    float prevNormalizedTime = 0;
    int animGraphLayerIndex = 0;

    void Init(NpcBrain& fsm) override;
    void Action(NpcBrain& fsm) override;
    static void Reflect(TypeInfo<AnimGraphAttackState>& t);

protected:
    void Awake() override;
};

/// Deals an enemy's attacks: melee blows to the hero controller ("HeroCtrl", its `utok` with the
/// damage), ranged shots as projectiles.
class ExampleAttackComponent : public Behaviour {
public:
    Template projectilePrefab;
    /// Muzzle effect spawned before the projectile.
    Template Partikly;
    /// Where projectiles leave from.
    Ref<Transform> launchPointWeapon;

    /// Hands the blow to the target's hero controller ("HeroCtrl", `utok` with the damage); a
    /// blow without a target, or at a target without that controller, is ignored.
    void MeleeAttack(const AttackData& attackData);
    /// Aims at the target (with a random offset) and fires a projectile.
    void RangedAttack(const AttackData& attackData);
    static void Reflect(TypeInfo<ExampleAttackComponent>& t);
};

/// A shot: pushed along its forward axis when created, gone after 10 s; it explodes when it
/// enters a trigger of an object tagged `hitTag` (which gets "Damage" with `damage`) or hits
/// anything solid (no damage).
class ExampleProjectile : public Behaviour {
public:
    float damage = 0;
    Template explosionPrefab;
    std::string hitTag = "Player";

    void OnCreate() override;
    void OnTriggerEnter(Collider& other) override;
    void OnCollisionEnter(const Contact& contact) override;
    static void Reflect(TypeInfo<ExampleProjectile>& t);

private:
    void Explode();
    bool exploded_ = false;
};

}  // namespace ridge
