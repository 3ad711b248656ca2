// The brain's start-up, frame and state machine. Its services to the states are in
// npc_brain_services.cpp.
#include "game/ai/npc_brain.h"

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/nav/nav_mesh_agent.h"
#include "game/ai/ai_animation.h"
#include "game/ai/base_state.h"
#include "game/ai/base_trigger.h"

#include <algorithm>

namespace ridge {

// Starts an NpcBrain, runs its frame and carries out its state changes. StartUp prepares the
// finder, the global triggers and the eye. After that, OnUpdate enters the initial state once and
// on each active frame lets the triggers act before the state does. The initial state and the
// lookups by name and by index all go through ChangeActiveState, which keeps the order of ending,
// entering and notifying in one place. Triggers can call it in the middle of a frame, so OnUpdate
// reads currentState_ again after they have run.
void NpcBrain::Reflect(TypeInfo<NpcBrain>& t) {
    t.base<SavableComponent>()
        .field("isActive", &NpcBrain::isActive)
        .field("isDefending", &NpcBrain::isDefending)
        .field("damageMultiplier", &NpcBrain::damageMultiplier)
        .field("thisTFM", &NpcBrain::thisTFM)
        .field("thisPos", &NpcBrain::thisPos)
        .field("navMeshAgent", &NpcBrain::navMeshAgent)
        .field("useSightTransform", &NpcBrain::useSightTransform)
        .field("sightTransform", &NpcBrain::sightTransform)
        .field("initialState", &NpcBrain::initialState)
        .field("states", &NpcBrain::states)
        .field("triggers", &NpcBrain::triggers)
        .field("objectFinder", &NpcBrain::objectFinder)
        .field("raycastLayers", &NpcBrain::raycastLayers)
        .field("useSightFalloff", &NpcBrain::useSightFalloff)
        .field("sightFOV", &NpcBrain::sightFOV)
        .field("sightDistance", &NpcBrain::sightDistance)
        .field("eyePosition", &NpcBrain::eyePosition)
        .field("health", &NpcBrain::health)
        .field("maxHealth", &NpcBrain::maxHealth)
        .field("animationCallbackComponent", &NpcBrain::animationCallbackComponent)
        .field("animationCallbackMethodName", &NpcBrain::animationCallbackMethodName)
        .field("animationStates", &NpcBrain::animationStates)
        .field("lastKnownTarget", &NpcBrain::lastKnownTarget)
        .field("targetRotationPoint", &NpcBrain::targetRotationPoint)
        .field("rotationSpeed", &NpcBrain::rotationSpeed)
        .method("ChangeActiveStateByName", &NpcBrain::ChangeActiveStateByName)
        .method("ChangeActiveStateByIndex", &NpcBrain::ChangeActiveStateByIndex)
        .method("GotHit", &NpcBrain::GotHit)
        .method("SetActive", &NpcBrain::SetActive)
        .method("SetHealthValue", &NpcBrain::SetHealthValue)
        .method("AddHealthValue", &NpcBrain::AddHealthValue)
        .method("SubtractHealthValue", &NpcBrain::SubtractHealthValue);
}

// The private run-time fields and the three callbacks are left out of this list, so they take
// their defaults: startedUp_ and enteredInitial_ are false, and the copy goes through StartUp and
// its first frame itself. Health is carried over as it stands, so a copy of a brain at 40 of 100
// begins at 40. A new tunable must be added here by hand, or copies silently get its default
// value.
NpcBrain::NpcBrain(const NpcBrain& other)
    : SavableComponent(other),
      isActive(false),
      isDefending(false),
      damageMultiplier(other.damageMultiplier),
      thisTFM(other.thisTFM),
      thisPos(other.thisPos),
      navMeshAgent(other.navMeshAgent),
      useSightTransform(other.useSightTransform),
      sightTransform(other.sightTransform),
      initialState(other.initialState),
      states(other.states),
      triggers(other.triggers),
      objectFinder(other.objectFinder),
      raycastLayers(other.raycastLayers),
      useSightFalloff(other.useSightFalloff),
      sightFOV(other.sightFOV),
      sightDistance(other.sightDistance),
      eyePosition(other.eyePosition),
      health(other.health),
      maxHealth(other.maxHealth),
      animationCallbackComponent(other.animationCallbackComponent),
      animationCallbackMethodName(other.animationCallbackMethodName),
      animationStates(other.animationStates),
      lastKnownTarget(other.lastKnownTarget),
      targetRotationPoint(other.targetRotationPoint),
      rotationSpeed(other.rotationSpeed) {}

BaseState* NpcBrain::currentState() const { return currentState_.Get(); }
BaseState* NpcBrain::previousState() const { return previousState_.Get(); }

void NpcBrain::OnStart() { StartUp(); }

void NpcBrain::StartUp() {
    // A spawner may call StartUp before the engine calls OnStart; the flag turns the second call
    // into a no-op, so no second eye is made.
    if (startedUp_) return;
    startedUp_ = true;
    thisTFM = &transform();
    thisPos = transform().position();
    if (!animationStates) animationStates = Get<AIAnimationStates>();
    if (!navMeshAgent) navMeshAgent = Get<NavMeshAgent>();
    objectFinder.CacheTransforms(world(), CachePoint::Awake);
    // The brain passes itself as finder owner, and triggers without custom tags adopt its finder.
    // That is why the finder is cached before this loop.
    for (std::size_t i = 0; i < triggers.size(); ++i)
        if (BaseTrigger* t = triggers[static_cast<std::ptrdiff_t>(i)].Get())
            t->HandleInit(*this, this);
    Transform* madeEye = sightTransform.Get();
    // With useSightTransform off, a set sightTransform counts as this brain's own eye only if it
    // is a direct child carrying the name given at creation below. Any other transform is dropped
    // and a fresh eye is made. The two name literals must stay equal, or a copied brain would gain
    // a second eye.
    if (madeEye && !useSightTransform &&
        (madeEye->parent() != &transform() || madeEye->entity().name != "Sight Transform"))
        madeEye = nullptr;
    if (madeEye) {
        // A copy of a brain that had made its eye: the copied eye serves.
    } else if (!useSightTransform || !sightTransform) {
        // As a child with identity rotation, the eye follows the body and looks along its forward
        // axis. eyePosition is read just this once, so changing it later does not move the eye.
        // Clearing useSightTransform marks the eye as made by the brain, which the test above
        // relies on when a copy starts up.
        Entity& eye = world().CreateEntity("Sight Transform", &transform(), entity().scene());
        eye.transform().SetLocalRotation(Quat(1, 0, 0, 0));
        eye.transform().SetLocalPosition(eyePosition);
        sightTransform = &eye.transform();
        useSightTransform = false;
    }
    currentDestination_ = transform().position();
    isActive = true;
}

void NpcBrain::OnUpdate() {
    // This block stands before the isActive and time-scale tests, so a paused or switched-off
    // brain still enters its initial state. The flag is set first, so an initialState assigned
    // after this frame is not picked up.
    if (!enteredInitial_) {
        enteredInitial_ = true;
        // Another character may have changed this brain's state before its first frame (a
        // call for help): that change stands.
        if (currentState_) {
        } else if (BaseState* first = initialState.Get()) {
            ChangeActiveState(first);
        } else if (!warnedNoInitial_) {
            warnedNoInitial_ = true;
            Log::Warn("NpcBrain on '{}': no initialState is set, so the brain has no state to run",
                      entity().name);
        }
    }
    if (!isActive || world().time().timeScale <= 0) return;
    if (!currentState_) return;

    objectFinder.CacheTransforms(world(), CachePoint::EveryFrame);
    if (BaseState* s = currentState_.Get(); s && s->RotatesTowardTarget()) RotateAgent();
    // The position is refreshed before the triggers because GetClosestPlayer and the sight range
    // test measure from thisPos.
    thisPos = transform().position();

    // Every global trigger runs every frame, also after one has fired; each change stands as it
    // left the brain.
    for (std::size_t i = 0; i < triggers.size(); ++i)
        if (BaseTrigger* t = triggers[static_cast<std::ptrdiff_t>(i)].Get())
            t->HandleEvaluate(*this);

    // A trigger may have changed the state from A to B just above, in which case B reasons in this
    // same frame. The pointer is then held over both calls, so the action run belongs to the state
    // whose reason answered true.
    BaseState* s = currentState_.Get();
    if (!s) return;
    if (s->HandleReason(*this)) s->HandleAction(*this);
}

void NpcBrain::ChangeActiveState(BaseState* newState) {
    if (!newState) {
        // The warning is given once per state, keyed by the state's id, so a trigger that fires
        // every frame without a target does not flood the log. Being in no state uses the default
        // id as its key.
        const BaseState* cur = currentState_.Get();
        const ObjectId key = cur ? cur->Id() : ObjectId{};
        if (std::find(warnedNoState_.begin(), warnedNoState_.end(), key) == warnedNoState_.end()) {
            warnedNoState_.push_back(key);
            Log::Warn(
                "NpcBrain on '{}': a change to no state was asked for while in state '{}' (a "
                "trigger or cooldown without a target state); the brain stays in its state",
                entity().name, cur ? cur->name : std::string("none"));
        }
        return;
    }
    // The finder is refreshed before the triggers that share it are initialised. Both steps happen
    // while the old state is still current.
    objectFinder.CacheTransforms(world(), CachePoint::StateChanged);
    for (std::size_t i = 0; i < triggers.size(); ++i)
        if (BaseTrigger* t = triggers[static_cast<std::ptrdiff_t>(i)].Get())
            t->HandleInit(*this, this);
    // EndState still sees the old state as current, while InitState already sees the new one. If
    // InitState changes the state again, that inner change completes first, and its listeners are
    // told before those of the outer change.
    BaseState* previous = currentState_.Get();
    previousState_ = previous;
    if (previous) previous->EndState(*this);
    currentState_ = newState;
    newState->InitState(*this);
    if (!onStateChanged.empty()) onStateChanged(newState, previous);
}

void NpcBrain::ChangeActiveStateByName(const std::string& stateName) {
    if (BaseState* s = GetStateByName(stateName)) ChangeActiveState(s);
}

void NpcBrain::ChangeActiveStateByIndex(int index) {
    if (BaseState* s = GetStateByIndex(index)) {
        ChangeActiveState(s);
        return;
    }
    Log::Warn("NpcBrain on '{}': no state at index {} (the brain has {} state slots)",
              entity().name, index, states.size());
}

BaseState* NpcBrain::GetStateByIndex(int index) const {
    // An empty slot also yields nullptr, so ChangeActiveStateByIndex reports it with the same
    // warning as an index out of range.
    if (index < 0 || index >= states.Count()) return nullptr;
    return states[index].Get();
}

BaseState* NpcBrain::GetStateByName(const std::string& stateName) const {
    for (const Ref<BaseState>& r : states)
        if (BaseState* s = r.Get(); s && s->name == stateName) return s;
    return nullptr;
}

std::vector<BaseState*> NpcBrain::GetAllStates() const {
    std::vector<BaseState*> out;
    // Positions in the result can differ from slot indices: slots A, empty, B give A, B, which
    // puts B at 1 instead of 2.
    for (const Ref<BaseState>& r : states)
        if (BaseState* s = r.Get()) out.push_back(s);
    return out;
}

void NpcBrain::ReplaceStateAtIndex(BaseState* newState, int index) {
    if (index < 0 || index >= states.Count()) {
        Log::Warn(
            "NpcBrain on '{}': cannot replace the state at index {} (the brain has {} "
            "state slots)",
            entity().name, index, states.size());
        return;
    }
    // Only the slot changes. A replaced state that is current keeps running until the next state
    // change, and a null newState leaves an empty slot.
    states[index] = newState;
}

}  // namespace ridge
