#pragma once
/// `BaseState`: one state of an enemy's brain, and `CooldownableState`, the base of the states
/// that may be entered only once a cooldown has run out (attack, defend, got hit, get help).
///
/// The brain drives a state through this protocol:
///  - InitState on entry: time bookkeeping, target finder (its own when `useCustomTags`, else
///    the brain's), its triggers' HandleInit, the kind's Init, one of its animation records;
///  - every frame HandleReason (its triggers in order: the first that fires changes the state
///    and stops the check; otherwise the kind's Reason) and, when that answered true,
///    HandleAction (delta time since the last action, then the kind's Action);
///  - EndState on exit (the kind's StateEnded), for a state that was entered.
///
/// A concrete state implements Init, Reason, Action and StateEnded.

#include "engine/audio/audio_clip.h"
#include "engine/core/errors.h"
#include "engine/core/ref.h"
#include "game/ai/savable_component.h"
#include "game/ai/tagged_object_finder.h"

#include <string>

namespace ridge {

class AIAnimationState;
class AIAnimationStates;
class BaseTrigger;
class NpcBrain;
class Transform;

class BaseState : public SavableComponent {
public:
    ~BaseState() override = default;

    /// The designer's switch for this state (a disabled patrol does not gather its points).
    bool isEnabled = true;
    /// The state's name; game code changes states by these names ("Attack", "Dead", ...).
    std::string name;
    /// Triggers checked every frame while this state is current, in order.
    List<Ref<BaseTrigger>> triggers;
    /// True while this state uses its own finder (set on entry from `useCustomTags`).
    bool ownsObjectFinder = false;
    /// The state's own target finder (used when its `useCustomTags` is set).
    TaggedObjectFinder objectFinder;
    /// Speed of the moves this state makes, m/s.
    float movementSpeed = 1;
    /// Turn speed of the moves this state makes, degrees per second.
    float rotationSpeed = 360;
    /// Game time of the last action (seconds) and the time since the one before it.
    double lastActionTime = 0;
    float deltaTime = 0;
    /// The animation table these records come from (for editing; not used at run time).
    Ref<AIAnimationStates> animationStatesComponent;
    /// Animation records; one is picked at random on entry. Starts with one empty slot.
    List<Ref<AIAnimationState>> animationStates{Ref<AIAnimationState>()};
    /// The state's sound (played from Init by most kinds), its volume 0..1, pitch and the
    /// random spread of the pitch (+-), and whether it loops.
    AudioClipPtr audioClip;
    float audioVolume = 1;
    float audioPitch = 1;
    float audioPitchRandomness = 0;
    bool loopAudio = false;

    /// The state's name.
    const std::string& ToString() const { return name; }

    // ---- what a kind implements ----
    virtual void Init(NpcBrain& fsm) = 0;
    /// False when the state has changed (or should not act this frame).
    virtual bool Reason(NpcBrain& fsm) = 0;
    virtual void Action(NpcBrain& fsm) = 0;
    virtual void StateEnded(NpcBrain& fsm) = 0;
    /// True when the brain should turn the body towards its turn target every frame.
    virtual bool RotatesTowardTarget() const { return false; }

    // ---- the protocol ----
    virtual void InitState(NpcBrain& fsm);
    virtual void HandleAction(NpcBrain& fsm);
    /// Ends the state (runs StateEnded when the state was entered).
    void EndState(NpcBrain& fsm);
    bool HandleReason(NpcBrain& fsm);
    /// The state's triggers in order; true when one fired (and changed the state).
    bool CheckTriggers(NpcBrain& fsm);
    void InitObjectFinder(NpcBrain& fsm);
    void InitTriggers(NpcBrain& fsm);
    /// deltaTime = now - lastActionTime; lastActionTime = now.
    void CalculateDeltaTime();
    /// Plays a random record of `animationStates` (an empty slot plays nothing).
    void PlayRandomAnimation(NpcBrain& fsm);

    /// The finder in use: its own, or the brain's adopted on entry.
    TaggedObjectFinder& Finder();
    /// The owner of the finder in use (this state or the brain), for triggers to adopt.
    SavableComponent* FinderOwner();
    /// The targets of the finder in use (destroyed ones pruned).
    const List<Ref<Transform>>& Targets() { return Finder().GetTransforms(); }
    /// The first animation record, or nullptr when the list is empty or its first slot is.
    AIAnimationState* FirstAnimationRecord() const;
    /// True between the ordinary entry (InitState) and the exit.
    bool entered() const { return entered_; }

    TaggedObjectFinder* OwnFinder() override { return &objectFinder; }
    void OnCreate() override;
    static void Reflect(TypeInfo<BaseState>& t);

protected:
    BaseState() = default;
    /// A copy (Spawn) carries the tunables; it has not been entered.
    BaseState(const BaseState& other);
    /// The kind's start-up, run once when the component is created (after the finder cached
    /// its targets).
    virtual void Awake() {}
    /// Current game time, seconds.
    double Now() const;
    /// The ordinary entry without any gate (what InitState does for a plain state).
    void Enter(NpcBrain& fsm);

private:
    Ref<SavableComponent> finderOwner_;
    bool entered_ = false;
};

class CooldownableState : public BaseState {
public:
    /// Seconds the cooldown lasts.
    float cooldownTime = 0;
    /// Game time at which the cooldown ends, seconds.
    double cooledDownTime = 0;
    /// Entering the state ends any running cooldown.
    bool initResetsCooldown = false;
    /// While cooling down, entering (or acting) goes to `stillCoolingDownState` instead.
    bool switchStateIfStillCoolingDown = false;
    Ref<BaseState> stillCoolingDownState;
    /// Limits how many cooled-down actions one visit may take.
    bool hasCooldownLimit = false;
    int cooldownLimit = 3;
    /// State entered once the limit is passed.
    Ref<BaseState> cooldownLimitExceededState;
    /// Cooled-down actions taken in this visit.
    int cooldowns = 0;

    /// Entry behind the cooldown gate (InitCooldown); the ordinary entry follows only when the
    /// gate lets the state in.
    void InitState(NpcBrain& fsm) override;
    /// Acts only once the cooldown has run out (see the limit), else waits or switches.
    void HandleAction(NpcBrain& fsm) override;
    /// Starts the cooldown: it ends `cooldownTime` seconds from now.
    void TriggerCooldown();
    /// True once the cooldown has ended.
    virtual bool CoolDownFinished() const;
    /// The gate: false when the state sent the brain elsewhere instead of being entered.
    bool InitCooldown(NpcBrain& fsm);

    static void Reflect(TypeInfo<CooldownableState>& t);

protected:
    CooldownableState() = default;
    CooldownableState(const CooldownableState&) = default;
};

}  // namespace ridge
