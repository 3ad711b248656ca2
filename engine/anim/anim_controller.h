#pragma once
/// `AnimController`: runs a controller asset (controller_asset.h) on a character, steered by
/// named parameters.
///
/// - Parameters: SetBool/SetInt/SetFloat/SetTrigger by name; a name the asset lacks is ignored
///   (so one hero can drive several assets), a name of another type is logged once and ignored.
///   SetFloat(name, value, dampTime, dt) moves towards `value` smoothly (critically damped).
///   A trigger stays set until a transition that tests it fires (or ResetTrigger).
/// - Each frame every layer advances: its current state (and, in a transition, the destination)
///   by dt * speed * the state's speed (* its speed parameter). Normalised time is unbounded:
///   a looping state counts its loops, a held one-shot keeps growing past 1.
/// - Transitions: when not in a transition, any-state transitions are tried first, then those of
///   the current state, in file order; the first whose conditions all hold and whose exit time
///   is reached starts. During a transition CurrentState is still the source and NextState the
///   destination; IsInTransition is true. Transitions are not interrupted, except by Play and
///   CrossFade. Exit time: for a looping state with exitTime < 1 the transition may start each
///   time the normalised time passes n + exitTime; otherwise once it is at or past exitTime.
/// - Layers after the first override the poses below them by their weight (clamped to 0..1) on
///   the bones of their mask. Layers marked ikPass call OnIK(layer) on the object's components.
/// - Root motion comes from the first layer. The first frame after a controller swap (and after
///   the first assignment) hands a zero delta.
/// - IK goals, body position and look-at are set inside OnIK and apply to that frame only: they
///   are reset before the IK pass and after the bones are posed, every frame.

#include "engine/anim/controller_asset.h"
#include "engine/anim/root_motion.h"
#include "engine/anim/state_behaviour.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ridge {

class Skeleton;
class Transform;
template <typename T>
class TypeInfo;

/// A snapshot of one layer's current or next state.
struct StateInfo {
    /// False for NextState outside a transition and for a controller without an asset.
    bool valid = false;
    /// Unbounded normalised time (1 per pass through the motion).
    float normalizedTime = 0;
    /// Seconds of one pass at speed 1 (1 for a state without motion).
    float length = 0;
    /// Effective speed factor (state speed * speed parameter * controller speed).
    float speed = 1;
    bool loop = false;
    /// AnimStringToHash of the path within the layer, the short name and the tag.
    int fullPathHash = 0;
    int shortNameHash = 0;
    int tagHash = 0;

    /// True when `name` is the state's short name ("slash1"), its path ("SwordCombo_L.slash1"),
    /// its path with the layer name ("Base.SwordCombo_L.slash1"), or a dotted tail of that path.
    bool IsName(std::string_view name) const;
    /// True when the state's tag equals `tag`.
    bool IsTag(std::string_view tag) const;
    /// Path within the layer, short name, tag (empty when not valid).
    std::string_view path() const;
    std::string_view shortName() const;
    std::string_view tag() const;

private:
    friend class AnimController;
    std::shared_ptr<const ControllerAsset> asset_;
    const StateDef* def_ = nullptr;
    const LayerDef* layer_ = nullptr;
};

/// The four limb goals of the IK pass.
enum class IKGoal { LeftFoot, RightFoot, LeftHand, RightHand };

class AnimController final : public Behaviour {
public:
    /// Asset name in content/anim/controllers (without ".json"); loaded on creation.
    std::string controller;
    /// Playback speed factor of the whole controller.
    float speed = 1;
    /// Move the object's transform by root motion when no component of the object overrides
    /// OnRootMotion (handlers always receive it).
    bool applyRootMotion = true;

    AnimController() = default;
    /// Copies (Spawn) carry the tunables and the asset and start from the asset's defaults.
    AnimController(const AnimController& other);
    ~AnimController() override;

    // ---- asset ----
    /// Swaps in the named asset (loaded once per world); resets parameters, layers and states to
    /// its defaults and makes the next root-motion delta zero. Returns false, keeping the current
    /// asset, when it cannot be loaded.
    bool SetController(std::string_view assetName);
    /// Swaps in an asset made elsewhere (nullptr removes the asset).
    void SetController(std::shared_ptr<const ControllerAsset> asset);
    const ControllerAsset* asset() const { return asset_.get(); }

    // ---- parameters ----
    void SetBool(std::string_view name, bool value);
    void SetInt(std::string_view name, int value);
    void SetFloat(std::string_view name, float value);
    /// Moves the float towards `value` with a critically damped spring of `dampTime` seconds over
    /// `deltaTime` seconds.
    void SetFloat(std::string_view name, float value, float dampTime, float deltaTime);
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    /// Current values; 0 / false for unknown names.
    bool GetBool(std::string_view name) const;
    int GetInt(std::string_view name) const;
    float GetFloat(std::string_view name) const;
    bool HasParameter(std::string_view name) const;

    // ---- layers and states ----
    int layerCount() const;
    /// Index of the named layer, or -1.
    int GetLayerIndex(std::string_view name) const;
    /// Throws IndexOutOfRange outside 0..layerCount-1 (as do the other per-layer calls).
    float GetLayerWeight(int layer) const;
    /// Sets a layer's weight, clamped to 0..1 (NaN counts as 0).
    void SetLayerWeight(int layer, float weight);
    StateInfo CurrentState(int layer) const;
    /// The destination state while in a transition; not valid otherwise.
    StateInfo NextState(int layer) const;
    bool IsInTransition(int layer) const;
    /// Jumps to `state` (a path or short name, see StateInfo::IsName) at `normalizedTime`,
    /// ending any transition. `layer` -1 picks the first layer that has the state. Unknown
    /// states are logged once and ignored.
    void Play(std::string_view state, int layer = -1, float normalizedTime = 0);
    /// Starts a transition to `state` lasting `seconds` (0: Play). A transition under way is
    /// completed first; cross-fading to the current state (not in a transition) continues it.
    void CrossFade(std::string_view state, float seconds, int layer = -1,
                   float normalizedOffset = 0);

    // ---- IK (inside OnIK) ----
    void SetIKPosition(IKGoal goal, Vec3 worldPosition);
    /// The goal's position: as set this frame, else the animated position of its end bone.
    Vec3 GetIKPosition(IKGoal goal) const;
    void SetIKPositionWeight(IKGoal goal, float weight);
    float GetIKPositionWeight(IKGoal goal) const;
    void SetIKRotation(IKGoal goal, Quat worldRotation);
    Quat GetIKRotation(IKGoal goal) const;
    void SetIKRotationWeight(IKGoal goal, float weight);
    float GetIKRotationWeight(IKGoal goal) const;
    /// Where the head (and, by bodyWeight, the upper spine) turns to look.
    void SetLookAtPosition(Vec3 worldPosition);
    /// Look-at weights 0..1; clampWeight 0 lets the head turn freely, 1 not at all.
    void SetLookAtWeight(float weight, float bodyWeight = 0, float headWeight = 1,
                         float eyesWeight = 0, float clampWeight = 0.5f);
    float lookAtWeight() const { return lookWeight_; }
    /// World position of the hips; setting it moves the body for this frame's pose.
    Vec3 bodyPosition() const;
    void SetBodyPosition(Vec3 worldPosition);
    /// The bone of the object's Skeleton, or nullptr.
    Transform* GetBoneTransform(HumanBone bone) const;
    /// Root motion handed out in the last frame.
    const RootMotion& lastRootMotion() const { return lastRootMotion_; }

    // ---- driven by the animation system ----
    void Advance(float dt);
    void SamplePose(Pose& out) const;
    Vec3 localDeltaPosition() const { return rootDelta_; }
    float deltaYaw() const { return rootYaw_; }
    struct FiredEvent {
        const Clip* clip;
        const ClipEvent* event;
    };
    std::vector<FiredEvent>& pendingEvents() { return events_; }
    /// Indices of the layers with an IK pass.
    const std::vector<int>& ikLayers() const { return ikLayers_; }
    /// Resets goals to the animated bones before OnIK; Apply writes them; End clears them.
    void BeginIK();
    void ApplyIK();
    void EndIK();
    void NoteRootMotion(const RootMotion& rm) { lastRootMotion_ = rm; }
    Skeleton* skeleton() const;

    void OnCreate() override;
    static void Reflect(TypeInfo<AnimController>& t);

private:
    struct ParamValue {
        float f = 0;
        int i = 0;
        bool b = false;
        float velocity = 0;  // for damped floats
    };
    struct Playback {
        int state = -1;
        double norm = 0;
        double prevNorm = 0;
        bool fresh = false;
    };
    struct LayerRun {
        float weight = 1;
        Playback cur, next;
        bool inTransition = false;
        float elapsed = 0;
        float duration = 0;
    };
    struct BehaviourSlot {
        std::string name;
        std::unique_ptr<StateBehaviour> behaviour;
    };
    enum class CallKind { Enter, Exit };
    struct PendingCall {
        CallKind kind;
        int layer;
        int state;
    };
    struct GoalState {
        Vec3 position{0};
        Quat rotation{1, 0, 0, 0};
        float positionWeight = 0;
        float rotationWeight = 0;
    };

    void Reset();
    int Param(std::string_view name, ParamType type) const;
    const LayerRun& Layer(int layer) const;
    StateInfo Info(int layer, const Playback& p) const;
    int FindState(int layer, std::string_view name) const;
    bool ResolveState(std::string_view name, int& layer, int& state) const;
    float StateSpeed(const StateDef& s) const;
    float StateLength(const StateDef& s) const;
    void TreeWeights(const BlendTreeDef& tree, std::vector<float>& w) const;
    void AdvancePlayback(int layer, Playback& p, float dt, float weight);
    bool ConditionsHold(const TransitionDef& t) const;
    bool ExitTimeReached(const TransitionDef& t, const StateDef& s, const Playback& p) const;
    void StartTransition(int layer, const TransitionDef& t);
    void BeginTransition(int layer, int to, float seconds, float offset);
    void CompleteTransition(int layer);
    void SwitchTo(int layer, int state, float normalizedTime);
    void RunBehaviourCalls();
    void CallBehaviours(int layer, int state, int kind);
    bool StatePose(const StateDef& s, double norm, Pose& out) const;
    void ReportUnknownState(std::string_view name) const;

    std::shared_ptr<const ControllerAsset> asset_;
    std::shared_ptr<const ControllerAsset> pendingAsset_;
    bool hasPendingAsset_ = false;
    std::vector<ParamValue> values_;
    std::vector<LayerRun> layers_;
    std::vector<int> ikLayers_;
    std::vector<std::vector<std::vector<BehaviourSlot>>> behaviours_;
    std::vector<PendingCall> calls_;
    std::vector<FiredEvent> events_;
    mutable std::vector<float> weightScratch_;
    std::vector<const ClipEvent*> eventScratch_;
    Vec3 rootDelta_{0};
    float rootYaw_ = 0;
    bool zeroRootMotion_ = true;
    bool advancing_ = false;
    RootMotion lastRootMotion_;
    std::array<GoalState, 4> goals_{};
    Vec3 lookAt_{0};
    float lookWeight_ = 0, lookBody_ = 0, lookHead_ = 1, lookEyes_ = 0, lookClamp_ = 0.5f;
    Vec3 bodyPosition_{0};
    bool bodyPositionSet_ = false;
    mutable Ref<Skeleton> skeleton_;
    mutable bool skeletonLooked_ = false;
    mutable std::vector<std::string> reported_;
};

}  // namespace ridge
