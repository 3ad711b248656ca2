/*
 * Evaluates a tree of conditions and changes the brain's state when one holds. HandleInit walks
 * down the tree handing each trigger a target finder, and HandleEvaluate tests a trigger, then its
 * sub-triggers, and makes the change on the way back up. HandleInit has to run first, so that the
 * finder set for the current state is the one evaluated.
 */
#include "game/ai/base_trigger.h"

#include "engine/core/entity.h"
#include "engine/core/world.h"
#include "game/ai/base_state.h"
#include "game/ai/npc_brain.h"

namespace ridge {

void BaseTrigger::Reflect(TypeInfo<BaseTrigger>& t) {
    t.base<SavableComponent>()
        .field("transitionState", &BaseTrigger::transitionState)
        .field("parentTrigger", &BaseTrigger::parentTrigger)
        .field("subTriggers", &BaseTrigger::subTriggers)
        .field("ownsObjectFinder", &BaseTrigger::ownsObjectFinder)
        .field("objectFinder", &BaseTrigger::objectFinder)
        .field("invertResult", &BaseTrigger::invertResult);
}

double BaseTrigger::Now() const { return world().time().time; }

void BaseTrigger::OnCreate() {
    objectFinder.CacheTransforms(world(), CachePoint::Awake);
    // Rebuilds the back links from the parent's list, so that list decides the tree.
    for (const Ref<BaseTrigger>& s : subTriggers)
        if (BaseTrigger* sub = s.Get()) sub->parentTrigger = this;
    Awake();
}

TaggedObjectFinder& BaseTrigger::Finder() {
    if (SavableComponent* owner = finderOwner_.Get())
        if (TaggedObjectFinder* f = owner->OwnFinder()) return *f;
    return objectFinder;
}

SavableComponent* BaseTrigger::FinderOwner() {
    SavableComponent* owner = finderOwner_.Get();
    return owner && owner->OwnFinder() ? owner : this;
}

void BaseTrigger::HandleInit(NpcBrain& fsm, SavableComponent* parentFinderOwner) {
    // A trigger with custom tags, or one given no owner, falls back on its own finder.
    if (objectFinder.useCustomTags || !parentFinderOwner) {
        ownsObjectFinder = true;
        finderOwner_ = this;
    } else {
        ownsObjectFinder = false;
        finderOwner_ = parentFinderOwner;
    }
    // Runs on the finder just chosen, which may be the shared one of the state or brain, and
    // before Init so that Init sees the fresh targets.
    Finder().CacheTransforms(world(), CachePoint::StateChanged);
    Init(fsm);
    // Sub-triggers inherit from this trigger, not from the state: if it has custom tags, its
    // children without their own use its targets.
    SavableComponent* owner = FinderOwner();
    for (const Ref<BaseTrigger>& s : subTriggers)
        if (BaseTrigger* sub = s.Get()) sub->HandleInit(fsm, owner);
}

bool BaseTrigger::HandleEvaluate(NpcBrain& fsm) {
    const bool invert = CanInvertResult() ? invertResult : false;
    bool result = false;
    subTriggerFired_ = false;
    // Being disabled beats inversion, so a disabled trigger does not fire even when inverted.
    // Otherwise an inverted trigger passes when Evaluate answers false.
    if (enabled() && Evaluate(fsm) != invert) result = CheckSubTriggers(fsm);
    Finder().CacheTransforms(world(), CachePoint::EveryFrame);
    if (result) {
        // A group without a target of its own leaves the change its sub-trigger made.
        if (!(subTriggerFired_ && !transitionState)) ChangeToTransitionState(fsm);
    }
    return result;
}

bool BaseTrigger::CheckSubTriggers(NpcBrain& fsm) {
    // A trigger without sub-triggers is decided by its own condition alone; with them, at least
    // one must fire as well.
    if (subTriggers.empty()) return true;
    for (std::size_t i = 0; i < subTriggers.size(); ++i)
        if (BaseTrigger* sub = subTriggers[static_cast<std::ptrdiff_t>(i)].Get())
            if (sub->HandleEvaluate(fsm)) {
                // The sub-trigger has already made its own change by now. If this trigger has a
                // `transitionState` too, its change follows as the second one.
                subTriggerFired_ = true;
                return true;
            }
    return false;
}

void BaseTrigger::AddSubTrigger(BaseTrigger& trigger) {
    subTriggers.emplace_back(&trigger);
    trigger.parentTrigger = this;
}

void BaseTrigger::ChangeToTransitionState(NpcBrain& fsm) {
    fsm.ChangeActiveState(transitionState.Get());
}

}  // namespace ridge
