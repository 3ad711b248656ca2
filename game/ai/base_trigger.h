#pragma once
/// `BaseTrigger`: a condition that switches an enemy's brain to another state.
///
/// A trigger is initialised (HandleInit) whenever its owner is entered — its state, or for a
/// global trigger every state change — and evaluated (HandleEvaluate) every frame while its
/// owner is checked. It fires when it is enabled and Evaluate differs from `invertResult`
/// (for kinds that allow inverting), and one of its sub-triggers fires too (when it has any);
/// firing changes the brain to `transitionState`. A sub-trigger that fires makes its own change
/// first; a parent without a `transitionState` then leaves that change as it is.
///
/// A concrete trigger implements Evaluate (and, when it needs to, Init, CanInvertResult or
/// ChangeToTransitionState).

#include "engine/core/errors.h"
#include "engine/core/ref.h"
#include "game/ai/savable_component.h"
#include "game/ai/tagged_object_finder.h"

namespace ridge {

class BaseState;
class NpcBrain;
class Transform;

class BaseTrigger : public SavableComponent {
public:
    ~BaseTrigger() override = default;

    /// State entered when the trigger fires.
    Ref<BaseState> transitionState;
    /// The trigger this one is a sub-trigger of (set at start-up).
    Ref<BaseTrigger> parentTrigger;
    /// Further conditions: the trigger fires only when one of them fires too.
    List<Ref<BaseTrigger>> subTriggers;
    /// True while this trigger uses its own finder (set on HandleInit from `useCustomTags`).
    bool ownsObjectFinder = false;
    /// The trigger's own target finder (used when its `useCustomTags` is set).
    TaggedObjectFinder objectFinder;
    /// Fire when the condition does not hold (for kinds that allow it).
    bool invertResult = false;

    // ---- what a kind implements ----
    virtual void Init(NpcBrain& /*fsm*/) {}
    virtual bool Evaluate(NpcBrain& fsm) = 0;
    /// False for kinds whose result must not be inverted.
    virtual bool CanInvertResult() const { return true; }
    /// The state change when the trigger fires: ChangeActiveState(transitionState).
    virtual void ChangeToTransitionState(NpcBrain& fsm);

    // ---- the protocol ----
    /// Adopts `parentFinderOwner`'s finder unless this trigger has custom tags, refreshes it
    /// (CachePoint StateChanged), runs Init, then initialises the sub-triggers with this
    /// trigger's finder.
    void HandleInit(NpcBrain& fsm, SavableComponent* parentFinderOwner);
    /// Evaluates, changes the state when the trigger fires, and returns whether it fired.
    bool HandleEvaluate(NpcBrain& fsm);
    /// True without sub-triggers; otherwise whether one of them fired (in order, stopping at
    /// the first).
    bool CheckSubTriggers(NpcBrain& fsm);
    /// Appends `trigger` to the sub-triggers and makes this its parent.
    void AddSubTrigger(BaseTrigger& trigger);

    /// The finder in use: its own, or the one adopted on HandleInit.
    TaggedObjectFinder& Finder();
    /// The owner of the finder in use.
    SavableComponent* FinderOwner();
    /// The targets of the finder in use (destroyed ones pruned).
    const List<Ref<Transform>>& Targets() { return Finder().GetTransforms(); }

    TaggedObjectFinder* OwnFinder() override { return &objectFinder; }
    void OnCreate() override;
    static void Reflect(TypeInfo<BaseTrigger>& t);

protected:
    BaseTrigger() = default;
    BaseTrigger(const BaseTrigger&) = default;
    /// The kind's start-up, run once when the component is created.
    virtual void Awake() {}
    /// Current game time, seconds.
    double Now() const;

private:
    Ref<SavableComponent> finderOwner_;
    bool subTriggerFired_ = false;
};

}  // namespace ridge
