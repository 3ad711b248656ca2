#pragma once
/// `NpcBrain`: the state machine that drives one enemy (or a scripted character).
///
/// The brain owns nothing enemy-specific: its states and triggers are components that designers
/// put on the enemy (usually on a child object that holds only states) and wire together in the
/// scene or prefab file. A trigger names the state it switches to; a state lists the triggers it
/// checks; the brain lists every state and the global triggers it checks whatever the state.
///
/// Life of a brain:
///  - start-up (OnStart, once every object of its scene exists and has been created): caches
///    its transform, animation table and navigation agent, its target finder (CachePoint Awake),
///    initialises the global triggers, makes its eye ("Sight Transform") unless one is given,
///    and switches itself on (`isActive`);
///  - its first frame: enters `initialState`, unless something changed its state before (a
///    brain without any state warns once and then does nothing every frame);
///  - every frame while `isActive` and the game's time scale is above 0: refreshes the finder
///    (CachePoint EveryFrame), turns towards its turn target when the state asks for it,
///    refreshes `thisPos`, evaluates the global triggers in order (each may change the state),
///    then runs the current state's reason and, if that answered true, its action.
///
/// A state change (ChangeActiveState) re-initialises the global triggers, ends the current
/// state, enters the new one and tells the `onStateChanged` listeners. Changing to no state is
/// refused with a warning. The services the states use (hits, sight, movement, turning,
/// animation and sound) are in npc_brain_services.cpp.

#include "engine/core/callback.h"
#include "engine/core/errors.h"
#include "engine/core/layer_mask.h"
#include "engine/core/ref.h"
#include "engine/math/math.h"
#include "game/ai/savable_component.h"
#include "game/ai/tagged_object_finder.h"

#include <limits>
#include <string>
#include <vector>

namespace ridge {

class AIAnimationState;
class AIAnimationStates;
class BaseState;
class BaseTrigger;
class NavMeshAgent;
class Transform;

class NpcBrain : public SavableComponent {
public:
    NpcBrain() = default;
    /// A copy (Spawn) carries the tunables and the wiring; it starts up afresh, in no state and
    /// with no listeners.
    NpcBrain(const NpcBrain& other);

    // ---- fields (editor-set unless noted) ----
    /// Per-frame processing on or off (switched on at start-up; see SetActive).
    bool isActive = false;
    /// Set while a defend state is current.
    bool isDefending = false;
    /// Factor applied to every hit in GotHit.
    float damageMultiplier = 1;
    /// Own transform, cached at start-up.
    Ref<Transform> thisTFM;
    /// Own world position, refreshed every frame before triggers and states run, metres.
    Vec3 thisPos{0, 0, 0};
    /// The navigation agent on the same object, if any (cached at start-up).
    Ref<NavMeshAgent> navMeshAgent;
    /// True: `sightTransform` is the designer's eye; false: the brain makes one.
    bool useSightTransform = false;
    /// The eye used for sight tests (made at start-up unless supplied).
    Ref<Transform> sightTransform;
    /// State entered on the first frame.
    Ref<BaseState> initialState;
    /// Every state of this brain.
    List<Ref<BaseState>> states;
    /// Global triggers, checked every frame whatever the state.
    List<Ref<BaseTrigger>> triggers;
    /// The brain's target finder (by default every object tagged "Player", cached at start-up).
    TaggedObjectFinder objectFinder;
    /// Layers whose colliders block sight.
    LayerMask raycastLayers = LayerMask::Everything();
    /// Random misses growing towards the edge of the view cone.
    bool useSightFalloff = true;
    /// Full view-cone angle, degrees (0..360).
    float sightFOV = 180;
    /// Sight range, metres.
    float sightDistance = 50;
    /// Eye offset from the origin in the object's axes, metres (for a brain without an eye).
    Vec3 eyePosition{0, 1.5f, 0};
    /// Current and full health.
    float health = 100;
    float maxHealth = 100;
    /// Receiver of animation requests (an animation adapter) and the handler name used.
    Ref<Behaviour> animationCallbackComponent;
    std::string animationCallbackMethodName;
    /// The animation table (on the same object unless set).
    Ref<AIAnimationStates> animationStates;
    /// Listeners told (new state, previous state) after every state change; either may be null.
    Callback<BaseState*, BaseState*> onStateChanged;
    /// Listener for animation requests; when it has handlers, the message is not sent.
    Callback<AIAnimationState*> onPlayAnimation;
    /// (destination, speed m/s, turn speed degrees/s) for bodies moved by other means.
    Callback<Vec3, float, float> externalMove;
    /// Target being turned towards (forgotten when the view to it is blocked).
    Ref<Transform> lastKnownTarget;
    /// Point being turned towards, world space.
    Vec3 targetRotationPoint{0, 0, 0};
    /// Turn speed for the per-frame turn, degrees per second (0: turn at once).
    float rotationSpeed = 0;

    // ---- state machine ----
    BaseState* currentState() const;
    BaseState* previousState() const;
    /// Ends the current state and enters `newState` (see the file comment). Changing to a
    /// state to itself ends and enters it again. nullptr changes nothing and warns.
    void ChangeActiveState(BaseState* newState);
    /// The first state whose `name` is `stateName`; no match changes nothing.
    void ChangeActiveStateByName(const std::string& stateName);
    /// The state at `index` of `states`; an index outside the list changes nothing (warned).
    void ChangeActiveStateByIndex(int index);
    /// The state at `index`, or nullptr outside the list or for an empty slot.
    BaseState* GetStateByIndex(int index) const;
    /// The first state named `stateName`, or nullptr.
    BaseState* GetStateByName(const std::string& stateName) const;
    /// Every state (empty slots left out).
    std::vector<BaseState*> GetAllStates() const;
    const List<Ref<BaseState>>& GetStates() const { return states; }
    void ReplaceAllStates(List<Ref<BaseState>> newStates) { states = std::move(newStates); }
    /// Replaces one slot; an index outside the list is refused (warned).
    void ReplaceStateAtIndex(BaseState* newState, int index);
    int stateCount() const { return states.Count(); }
    /// The first state of kind T, or nullptr.
    template <typename T>
    T* GetState() const;
    /// Switches per-frame processing on or off.
    void SetActive(bool active) { isActive = active; }
    /// Runs the brain's start-up at once if it has not run (tests and spawners that need the
    /// brain ready before its first frame). Normally OnStart does it.
    void StartUp();

    // ---- hits and health ----
    /// A hit of `damage` points: needs a GotHitState; when the enemy can be hit (it is not
    /// dead), health drops by damageMultiplier x damage and, once the got-hit state's cooldown
    /// has run out, the brain enters it.
    void GotHit(float damage);
    float GetHealthValue() const { return health; }
    void SetHealthValue(float healthAmount) { health = healthAmount; }
    void AddHealthValue(float healthAmount) { health += healthAmount; }
    void SubtractHealthValue(float healthAmount) { health -= healthAmount; }

    // ---- movement and turning ----
    /// Turns towards `target` (RotateAgent) and moves to its position.
    void MoveAgent(Transform& target, float targetSpeed, float turnSpeed);
    /// Drives the navigation agent to `targetPoint` at `targetSpeed` m/s (0 stops it there),
    /// turning the body towards the agent's velocity by at most `turnSpeed` degrees per second,
    /// scaled by how close the agent is to that speed; then tells `externalMove`.
    void MoveAgent(Vec3 targetPoint, float targetSpeed, float turnSpeed);
    /// Sets the turn target and speed for the per-frame turn.
    void RotateAgent(Transform& target, float turnSpeed);
    /// The per-frame turn towards the turn target (for states whose RotatesTowardTarget is true).
    void RotateAgent();
    /// Last destination given to MoveAgent (own position before the first).
    Vec3 currentDestination() const { return currentDestination_; }

    // ---- targets and sight ----
    /// The nearest element to `thisPos` (destroyed ones skipped), or nullptr for none;
    /// `squareDistance` gets its squared distance (infinity for none).
    Transform* GetClosestPlayer(const List<Ref<Transform>>& playerTransforms,
                                float& squareDistance) const;
    Transform* GetClosestPlayer(const List<Ref<Transform>>& playerTransforms) const;
    /// The nearest element that this brain sees: within sightDistance, inside the view cone of
    /// the eye, not lost to the edge fall-off (when `includeSightFalloff` and useSightFalloff),
    /// and with no collider of raycastLayers between the eye and it.
    Transform* GetClosestPlayerWithinSight(const List<Ref<Transform>>& playerTransforms,
                                           float& squareDistance, bool includeSightFalloff,
                                           Transform* sightTransformOverride);
    Transform* GetClosestPlayerWithinSight(const List<Ref<Transform>>& playerTransforms,
                                           bool includeSightFalloff = false,
                                           Transform* sightTransformOverride = nullptr);
    /// The override's position, else the eye's; own position + eyePosition without either.
    Vec3 GetSightPosition(Transform* sightTransformOverride = nullptr) const;
    /// Forward axis of the override, else of the eye, else of own transform.
    Vec3 GetSightDirection(Transform* sightTransformOverride = nullptr) const;

    // ---- animation and sound ----
    /// Hands `animState` to `onPlayAnimation` when it has listeners, otherwise sends the
    /// message `animationCallbackMethodName` to `animationCallbackComponent`.
    void PlayAnimation(AIAnimationState* animState);
    /// Plays the current state's sound on the object's AudioSource (added when missing).
    void PlayAudio();

    // ---- engine hooks ----
    void OnStart() override;
    void OnUpdate() override;
    TaggedObjectFinder* OwnFinder() override { return &objectFinder; }
    static void Reflect(TypeInfo<NpcBrain>& t);

private:
    /// True when the segment from `from` to `to` meets a collider of raycastLayers that belongs
    /// neither to `target`'s tree nor to this character's.
    bool Blocked(Vec3 from, Vec3 to, const Transform* target) const;

    Ref<BaseState> currentState_;
    Ref<BaseState> previousState_;
    Vec3 currentDestination_{0, 0, 0};
    bool startedUp_ = false;
    bool enteredInitial_ = false;
    bool warnedNoInitial_ = false;
    bool warnedNoPhysics_ = false;
    /// States during which a change to no state was already reported.
    std::vector<ObjectId> warnedNoState_;
};

/// How far the movement service turns a body about the vertical axis in one frame, degrees
/// (positive turns +z towards +x): the vertical part of cross(forward, velocity) x `dt` x
/// `turnSpeed` x `speedFactor`, never past the direction of travel. Slopes (the vertical parts
/// of both vectors) play no part, so a body never pitches or rolls from it.
float BodyTurnDegrees(Vec3 forward, Vec3 velocity, float dt, float turnSpeed, float speedFactor);

template <typename T>
T* NpcBrain::GetState() const {
    for (const Ref<BaseState>& s : states)
        if (T* t = dynamic_cast<T*>(s.Get())) return t;
    return nullptr;
}

}  // namespace ridge
