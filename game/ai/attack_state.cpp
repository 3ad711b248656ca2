/*
 * Turns the passing of a moment in an attack clip into a blow and carries that blow to whatever
 * deals the damage. An attack state's Action samples the clip position each time it runs, and when
 * the sample crosses attackPoint it starts the cooldown and calls Attack. Attack packs target,
 * damage and state into an AttackData and sends it by handler name, so the state never needs the
 * receiver's type. A melee handler passes the damage straight to the hero controller, while a
 * ranged handler spawns a projectile that later reports its own hit. Init must run on each entry
 * before Action, because it finds the clip player and the length that the timing divides by.
 */
#include "game/ai/attack_state.h"

#include "engine/anim/anim_controller.h"
#include "engine/anim/clip_player.h"
#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/message.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/renderer.h"
#include "engine/render/rig_renderer.h"
#include "game/ai/ai_animation.h"
#include "game/ai/ai_message.h"
#include "game/ai/npc_brain.h"
#include "game/world/hero_contact.h"

namespace ridge {

// ---------------------------------------------------------------- AttackState

AttackState::AttackState() { initResetsCooldown = true; }

// The strings are registered separately from the C++ identifiers, so renaming a member does not
// rename its field. struckAtLastSample_ is left out and stays purely run-time state.
void AttackState::Reflect(TypeInfo<AttackState>& t) {
    t.base<CooldownableState>()
        .field("attackDamage", &AttackState::attackDamage)
        .field("attackAnimName", &AttackState::attackAnimName)
        .field("attackPoint", &AttackState::attackPoint)
        .field("animAttackTime", &AttackState::animAttackTime)
        .field("scriptWithAttackMethod", &AttackState::scriptWithAttackMethod)
        .field("methodName", &AttackState::methodName)
        .field("attackAnimation", &AttackState::attackAnimation)
        .field("animationLength", &AttackState::animationLength)
        .field("curAnimPosition", &AttackState::curAnimPosition)
        .field("previousSamplePosition", &AttackState::previousSamplePosition)
        .field("attacksBeforeReload", &AttackState::attacksBeforeReload)
        .field("attackCount", &AttackState::attackCount)
        .field("reloadState", &AttackState::reloadState)
        .field("skinnedMeshRenderer", &AttackState::skinnedMeshRenderer);
}

void AttackState::Awake() {
    // The body drawn for this character: the brain's object and what hangs below it.
    const Component* owner = GetInParent<NpcBrain>();
    // Without a brain above it, the search starts at the state's own object.
    if (!owner) owner = this;
    // A renderer that is already wired is kept; otherwise a rig renderer is preferred over a plain
    // one.
    if (!skinnedMeshRenderer) {
        if (RigRenderer* rig = owner->GetInChildren<RigRenderer>(true))
            skinnedMeshRenderer = rig;
        else
            skinnedMeshRenderer = owner->GetInChildren<Renderer>(true);
    }
}

// attackCount is not reset here, so blows from several visits add up towards the reload.
void AttackState::Init(NpcBrain& fsm) {
    // Moving to its own position at speed 0 halts travel left over from the previous state. Action
    // supplies a real target afterwards.
    fsm.MoveAgent(fsm.transform(), 0, rotationSpeed);
    attackAnimation = fsm.GetInChildren<ClipPlayer>();
    struckAtLastSample_ = false;
    animationLength = 1;
    if (ClipPlayer* player = attackAnimation.Get(); player && !attackAnimName.empty())
        if (ClipState* clip = player->State(attackAnimName)) animationLength = clip->length();
    // Action divides by this length, so zero or negative becomes 1; writing the test as a negation
    // also catches NaN.
    if (!(animationLength > 0)) animationLength = 1;
}

void AttackState::Action(NpcBrain& fsm) {
    // The nearest target is taken without a sight test and may be null; the clip is still timed
    // and a blow can still be sent.
    Transform* target = fsm.GetClosestPlayer(Targets());
    AIAnimationState* record = FirstAnimationRecord();
    const std::string stateName = record ? record->name : std::string();
    // Our clip players animate whether or not the body is on screen, so the clip runs whenever
    // its player does; a switched-off player leaves the timing to the simulated clip below.
    ClipPlayer* player = attackAnimation.Get();
    const bool reallyPlaying = player && player->isActiveAndEnabled();

    if (target) fsm.MoveAgent(*target, movementSpeed, rotationSpeed);
    // An empty first record asks for no animation.
    if (record) {
        AIAnimationStates* table = fsm.animationStates.Get();
        if (AIAnimationState* named = table ? table->GetStateWithName(stateName) : nullptr)
            fsm.PlayAnimation(named);
    }
    // Without a receiver or handler name the state only moves and animates: it samples nothing,
    // starts no cooldown and counts no blow.
    if (!scriptWithAttackMethod || methodName.empty()) return;

    // The real clip is looked up by the animation record's name, whereas animationLength came from
    // attackAnimName. When that record's clip is not playing, the simulated position takes over.
    const ClipState* clip = reallyPlaying && !stateName.empty() && player->IsPlaying(stateName)
                                ? player->FindState(stateName)
                                : nullptr;
    // The simulated clip runs on while the attack cools down, like a real one: it advances by
    // the time since the state's last action, not by one frame.
    float a = 0;
    // The simulated sum is left unwrapped until the next sample so that a hit moment near the end
    // is not skipped. From 0.9, with deltaTime 0.3 and length 2, it reaches 1.05 and passes an
    // attackPoint of 0.95; wrapped to 0.05 it would miss.
    if (clip)
        a = math::Repeat(clip->normalizedTime(), 1);
    else
        a = math::Repeat(curAnimPosition, 1) + deltaTime / animationLength;
    curAnimPosition = a;
    const float prev = previousSamplePosition;
    previousSamplePosition = a;
    // Both bounds count, so a sample exactly on the hit moment strikes; the next sample then
    // starts from that same position and must not strike again.
    const bool strike = prev <= attackPoint && attackPoint <= a && !struckAtLastSample_;
    struckAtLastSample_ = strike;
    if (strike) {
        // Set before Attack, because Attack may change the brain's state and run another state's
        // entry.
        cooledDownTime = Now() + cooldownTime;
        Attack(fsm, target);
    }
}

void AttackState::Attack(NpcBrain& fsm, Transform* target) {
    if (Component* receiver = scriptWithAttackMethod.Get()) {
        AttackData data;
        data.target = target;
        data.damage = attackDamage;
        data.attackState = this;
        // Send returns how many handlers took the message. Zero is only logged: the sound still
        // plays and the blow still counts.
        if (AiMessages<AttackData>::Send(receiver->entity(), methodName, data) == 0)
            Log::Error(
                "AttackState '{}' on '{}': no component of '{}' handles '{}' (an attack "
                "receiver such as ExampleAttackComponent offers MeleeAttack and RangedAttack)",
                name, fsm.entity().name, receiver->entity().name, methodName);
    }
    fsm.PlayAudio();
    ++attackCount;
    // The comparison is strict: with attacksBeforeReload at 2, counts 1 and 2 stay here and the
    // third blow reloads. The count is cleared before the change so the next visit starts afresh.
    // With an empty reloadState the brain warns and this state carries on.
    if (attackCount > attacksBeforeReload) {
        attackCount = 0;
        fsm.ChangeActiveState(reloadState.Get());
    }
}

// ---------------------------------------------------------------- AnimGraphAttackState

void AnimGraphAttackState::Reflect(TypeInfo<AnimGraphAttackState>& t) {
    t.base<AttackState>()
        .field("animator", &AnimGraphAttackState::animator)
        .field("prevNormalizedTime", &AnimGraphAttackState::prevNormalizedTime)
        .field("animGraphLayerIndex", &AnimGraphAttackState::animGraphLayerIndex);
}

void AnimGraphAttackState::Awake() {
    AttackState::Awake();
    if (!animator) {
        if (Transform* parent = transform().parent())
            animator = parent->GetInChildren<AnimController>(true);
    }
    // A missing controller is only warned about; Action then returns early every time.
    if (!animator)
        Log::Warn("An Animator component must be attached when using the {}", TypeName());
}

void AnimGraphAttackState::Init(NpcBrain& fsm) {
    // Starting from 0 means a first sample already beyond attackPoint strikes at once, for example
    // 0.7 against 0.5.
    prevNormalizedTime = 0;
    AttackState::Init(fsm);
}

void AnimGraphAttackState::Action(NpcBrain& fsm) {
    AnimController* controller = animator.Get();
    AIAnimationState* record = FirstAnimationRecord();
    if (!controller || !record) return;
    // The index is a plain field, so it is checked against the controller before use; outside the
    // range the state does nothing.
    if (animGraphLayerIndex < 0 || animGraphLayerIndex >= controller->layerCount()) return;
    const StateInfo info = controller->CurrentState(animGraphLayerIndex);
    if (!info.valid || !info.IsName(record->name)) return;
    const float a = math::Repeat(info.normalizedTime, 1);
    // Samples 0.4 then 0.6 strike at 0.5. When the clip loops from 0.9 to 0.1 nothing strikes, but
    // storing 0.1 arms the next pass.
    if (a > attackPoint && attackPoint > prevNormalizedTime && scriptWithAttackMethod) {
        cooledDownTime = Now() + cooldownTime;
        // Unlike the base state, the target must be in sight, with the random edge fall-off
        // switched off. If nobody is seen, the blow goes out with a null target and still costs
        // the cooldown.
        Attack(fsm, fsm.GetClosestPlayerWithinSight(Targets(), false));
    }
    prevNormalizedTime = a;
}

// ---------------------------------------------------------------- ExampleAttackComponent

void ExampleAttackComponent::Reflect(TypeInfo<ExampleAttackComponent>& t) {
    t.field("projectilePrefab", &ExampleAttackComponent::projectilePrefab)
        .field("Partikly", &ExampleAttackComponent::Partikly)
        .field("launchPointWeapon", &ExampleAttackComponent::launchPointWeapon);
}

void ExampleAttackComponent::MeleeAttack(const AttackData& attackData) {
    Log::Info("Melee attack");
    Transform* target = attackData.target.Get();
    if (!target) return;
    // The hero controller takes the blow through its damage intake; no other component of the
    // target (the modular hero's among them) is told of it.
    if (!DamageHeroCtrl(target->entity(), attackData.damage))
        Log::Debug("Melee attack on '{}' ignored: it has no {} to take the blow",
                   target->entity().name, kHeroCtrlType);
}

// attackData.damage is not read here; a projectile carries its own damage field.
void ExampleAttackComponent::RangedAttack(const AttackData& attackData) {
    Transform* target = attackData.target.Get();
    if (!target) {
        const AttackState* state = attackData.attackState.Get();
        const Transform* parent = state ? state->transform().parent() : nullptr;
        Log::Warn(
            "attackData.target is null, you may want to have a NoPlayerInSight trigger on the "
            "AI '{}'",
            parent ? parent->entity().name : std::string());
        return;
    }
    // Without a launch point, the component's own object is turned to aim.
    Transform& launch = launchPointWeapon ? *launchPointWeapon : transform();
    launch.LookAt(target->position());
    // The offset is in world axes and raises the aim by 1.0 to 1.3 above the target's origin. A
    // target at (0, 0, 10) is aimed at somewhere between (0, 1, 10) and (1.3, 1.3, 11.3).
    const Vec3 offset(Random::Range(0.0f, 1.3f), Random::Range(1.0f, 1.3f),
                      Random::Range(0.0f, 1.3f));
    launch.LookAt(target->position() + offset);
    if (Partikly.IsSet()) Partikly.Instantiate(world(), launch.position(), launch.rotation());
    // The launch rotation is what aims the shot, since ExampleProjectile pushes itself along its
    // forward axis when created. The aiming must therefore come first.
    projectilePrefab.Instantiate(world(), launch.position(), launch.rotation());
}

// ---------------------------------------------------------------- ExampleProjectile

void ExampleProjectile::Reflect(TypeInfo<ExampleProjectile>& t) {
    t.field("damage", &ExampleProjectile::damage)
        .field("explosionPrefab", &ExampleProjectile::explosionPrefab)
        .field("hitTag", &ExampleProjectile::hitTag);
}

void ExampleProjectile::OnCreate() {
    if (Rigidbody* body = Get<Rigidbody>()) body->AddForce(transform().forward() * 1000.0f);
    // The timed removal is set even without a rigidbody, so a shot that hits nothing does not
    // linger.
    world().Destroy(entity(), 10);
}

void ExampleProjectile::OnTriggerEnter(Collider& other) {
    // Only the first hit counts, and triggers of objects with another tag are passed through
    // without exploding.
    if (exploded_ || other.entity().tag != hitTag) return;
    Entity& hit = other.entity();
    Explode();
    Message(hit, "Damage", MethodArg(damage));
}

void ExampleProjectile::OnCollisionEnter(const Contact&) {
    if (!exploded_) Explode();
}

void ExampleProjectile::Explode() {
    // Set before anything is spawned or destroyed, so later contact callbacks find the shot
    // already spent.
    exploded_ = true;
    if (explosionPrefab.IsSet())
        explosionPrefab.Instantiate(world(), transform().position(), Quat(1, 0, 0, 0));
    world().Destroy(entity());
}

}  // namespace ridge
