/*
 * Runs the life of one brain state: entry, a reasoning step with triggers, an action step and
 * exit, with an optional cooldown gate around entry and action. Enter sets the clock and picks the
 * target finder before the triggers and the kind's Init, because both build on it. HandleReason
 * refreshes targets and lets triggers change the state, and HandleAction measures the time since
 * the last action. CooldownableState overrides entry and action, and falls through to the plain
 * versions when its gate is open.
 */
#include "game/ai/base_state.h"

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/ai/ai_animation.h"
#include "game/ai/ai_random.h"
#include "game/ai/base_trigger.h"
#include "game/ai/npc_brain.h"

namespace ridge {

// ---------------------------------------------------------------- BaseState

void BaseState::Reflect(TypeInfo<BaseState>& t) {
    t.base<SavableComponent>()
        .field("isEnabled", &BaseState::isEnabled)
        .field("name", &BaseState::name)
        .field("triggers", &BaseState::triggers)
        .field("ownsObjectFinder", &BaseState::ownsObjectFinder)
        .field("objectFinder", &BaseState::objectFinder)
        .field("movementSpeed", &BaseState::movementSpeed)
        .field("rotationSpeed", &BaseState::rotationSpeed)
        .field("lastActionTime", &BaseState::lastActionTime)
        .field("deltaTime", &BaseState::deltaTime)
        .field("animationStatesComponent", &BaseState::animationStatesComponent)
        .field("animationStates", &BaseState::animationStates)
        .field("audioClip", &BaseState::audioClip)
        .field("audioVolume", &BaseState::audioVolume)
        .field("audioPitch", &BaseState::audioPitch)
        .field("audioPitchRandomness", &BaseState::audioPitchRandomness)
        .field("loopAudio", &BaseState::loopAudio);
}

// Written by hand so that `finderOwner_` and `entered_` stay at their defaults: a copy uses its
// own finder and has nothing to end until it is entered. A new tunable has to be added to this
// list, or copies lose its value.
BaseState::BaseState(const BaseState& other)
    : SavableComponent(other),
      isEnabled(other.isEnabled),
      name(other.name),
      triggers(other.triggers),
      ownsObjectFinder(other.ownsObjectFinder),
      objectFinder(other.objectFinder),
      movementSpeed(other.movementSpeed),
      rotationSpeed(other.rotationSpeed),
      lastActionTime(other.lastActionTime),
      deltaTime(other.deltaTime),
      animationStatesComponent(other.animationStatesComponent),
      animationStates(other.animationStates),
      audioClip(other.audioClip),
      audioVolume(other.audioVolume),
      audioPitch(other.audioPitch),
      audioPitchRandomness(other.audioPitchRandomness),
      loopAudio(other.loopAudio) {}

double BaseState::Now() const { return world().time().time; }

void BaseState::OnCreate() {
    // The targets are gathered before Awake, so a kind's start-up can already read them.
    objectFinder.CacheTransforms(world(), CachePoint::Awake);
    Awake();
}

TaggedObjectFinder& BaseState::Finder() {
    // The owner is resolved on each call. Before the first entry, or when the owner yields no
    // finder, the state's own finder serves.
    if (SavableComponent* owner = finderOwner_.Get())
        if (TaggedObjectFinder* f = owner->OwnFinder()) return *f;
    return objectFinder;
}

SavableComponent* BaseState::FinderOwner() {
    SavableComponent* owner = finderOwner_.Get();
    // Applies the same test as Finder(), so the owner handed to triggers is the one whose finder
    // this state uses.
    return owner && owner->OwnFinder() ? owner : this;
}

AIAnimationState* BaseState::FirstAnimationRecord() const {
    return animationStates.empty() ? nullptr : animationStates.front().Get();
}

void BaseState::InitState(NpcBrain& fsm) { Enter(fsm); }

void BaseState::Enter(NpcBrain& fsm) {
    lastActionTime = Now();
    deltaTime = 0;
    // Set before Init, so if Init itself leads to EndState, StateEnded still runs.
    entered_ = true;
    // Must come before InitTriggers, which passes the chosen finder's owner on to the triggers.
    InitObjectFinder(fsm);
    InitTriggers(fsm);
    Init(fsm);
    PlayRandomAnimation(fsm);
}

void BaseState::InitObjectFinder(NpcBrain& fsm) {
    if (objectFinder.useCustomTags) {
        ownsObjectFinder = true;
        finderOwner_ = this;
        // Only the state's own finder is refreshed here; the brain's is merely adopted.
        objectFinder.CacheTransforms(world(), CachePoint::StateChanged);
    } else {
        ownsObjectFinder = false;
        finderOwner_ = &fsm;
    }
}

void BaseState::InitTriggers(NpcBrain& fsm) {
    SavableComponent* owner = FinderOwner();
    for (const Ref<BaseTrigger>& t : triggers)
        if (BaseTrigger* trigger = t.Get()) trigger->HandleInit(fsm, owner);
}

void BaseState::EndState(NpcBrain& fsm) {
    // A state the cooldown gate turned away was never entered: it has nothing to end.
    if (!entered_) return;
    // Cleared before StateEnded, so a nested EndState call returns at once instead of ending the
    // state twice.
    entered_ = false;
    StateEnded(fsm);
}

bool BaseState::HandleReason(NpcBrain& fsm) {
    // Refreshed first, so the triggers and Reason below judge by this frame's targets.
    Finder().CacheTransforms(world(), CachePoint::EveryFrame);
    // A fired trigger has already asked the brain for another state; answering false keeps this
    // one from acting afterwards.
    if (CheckTriggers(fsm)) return false;
    return Reason(fsm);
}

bool BaseState::CheckTriggers(NpcBrain& fsm) {
    // Indexing and reading the size on each pass leave no iterator to go stale if a trigger
    // changes the list while it is evaluated.
    for (std::size_t i = 0; i < triggers.size(); ++i)
        if (BaseTrigger* trigger = triggers[static_cast<std::ptrdiff_t>(i)].Get())
            if (trigger->HandleEvaluate(fsm)) return true;
    return false;
}

void BaseState::HandleAction(NpcBrain& fsm) {
    CalculateDeltaTime();
    Action(fsm);
}

void BaseState::CalculateDeltaTime() {
    const double now = Now();
    // The subtraction is done in double and only the small difference is narrowed, so long game
    // times cost no precision. A last action at 10.0 and one now at 12.5 give 2.5.
    deltaTime = static_cast<float>(now - lastActionTime);
    lastActionTime = now;
}

void BaseState::PlayRandomAnimation(NpcBrain& fsm) {
    if (animationStates.empty()) return;
    const int n = animationStates.Count();
    // Scales the draw to an index: with 3 records, 0.5 gives 1.5 and so index 1. The minimum
    // covers a product that reaches n, which would index past the end.
    const int index = std::min(n - 1, static_cast<int>(UnitRandom() * static_cast<float>(n)));
    if (AIAnimationState* record = animationStates[index].Get()) fsm.PlayAnimation(record);
}

// ---------------------------------------------------------------- CooldownableState

void CooldownableState::Reflect(TypeInfo<CooldownableState>& t) {
    t.base<BaseState>()
        .field("cooldownTime", &CooldownableState::cooldownTime)
        .field("cooledDownTime", &CooldownableState::cooledDownTime)
        .field("initResetsCooldown", &CooldownableState::initResetsCooldown)
        .field("switchStateIfStillCoolingDown", &CooldownableState::switchStateIfStillCoolingDown)
        .field("stillCoolingDownState", &CooldownableState::stillCoolingDownState)
        .field("hasCooldownLimit", &CooldownableState::hasCooldownLimit)
        .field("cooldownLimit", &CooldownableState::cooldownLimit)
        .field("cooldownLimitExceededState", &CooldownableState::cooldownLimitExceededState)
        .field("cooldowns", &CooldownableState::cooldowns);
}

void CooldownableState::InitState(NpcBrain& fsm) {
    if (InitCooldown(fsm)) Enter(fsm);
}

bool CooldownableState::InitCooldown(NpcBrain& fsm) {
    // Reset before the gate decides, so even an entry that is turned away starts the tally afresh.
    cooldowns = 0;
    // AttackState turns this on in its constructor, so an attack does not inherit the wait left by
    // its last blow.
    if (initResetsCooldown) {
        cooledDownTime = 0;
        return true;
    }
    // `>=` is the exact opposite of the test in CoolDownFinished: at the very moment the cooldown
    // ends, both still treat it as running.
    if (switchStateIfStillCoolingDown && cooledDownTime >= Now()) {
        if (stillCoolingDownState.Get() == this) {
            Log::Warn(
                "Switching back to the same state when a cooldown isn't finished would lock up "
                "the system, choose another state other than '{}' in the state '{}'",
                name, name);
            return true;
        }
        // The brain is sent on from inside the entry. The false result then stops InitState from
        // calling Enter, which would initialise this state after the change.
        fsm.ChangeActiveState(stillCoolingDownState.Get());
        return false;
    }
    // Without the switch option a state may be entered while still cooling down; it then waits in
    // HandleAction.
    return true;
}

void CooldownableState::HandleAction(NpcBrain& fsm) {
    // While the cooldown runs the base HandleAction is skipped, so `lastActionTime` stands still
    // and the first action afterwards gets the whole wait as its `deltaTime`. AttackState's
    // simulated clip relies on this.
    if (CoolDownFinished()) {
        if (hasCooldownLimit) {
            // Tested before the increment: with `cooldownLimit` 3, the counts 0, 1, 2 and 3 each
            // allow an action, and the fifth attempt finds 4 and changes the state.
            if (cooldowns > cooldownLimit) {
                fsm.ChangeActiveState(cooldownLimitExceededState.Get());
                return;
            }
            ++cooldowns;
        }
        BaseState::HandleAction(fsm);
    } else if (switchStateIfStillCoolingDown) {
        fsm.ChangeActiveState(stillCoolingDownState.Get());
    }
}

void CooldownableState::TriggerCooldown() { cooledDownTime = Now() + cooldownTime; }

// Strictly later than the end: a 2 s cooldown started at 10.0 still holds at 12.0 and is over at
// the next later time.
bool CooldownableState::CoolDownFinished() const { return cooledDownTime < Now(); }

}  // namespace ridge
