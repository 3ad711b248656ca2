#pragma once
/// Animation records of the enemies and the two adapters that play them.
///
/// - `AIAnimationState`: one record — a clip name (clip players) or a state name (animation
///   controllers), with speed, wrap mode and cross-fade settings. Records are components,
///   usually gathered on one child object of the enemy.
/// - `AIAnimationStates`: the enemy's table of records, looked up by name.
/// - `CharacterAnimator` and `AnimGraphAnimation` receive the brain's animation requests
///   (the brain's `animationCallbackMethodName` is "OnAnimationState") and play them on a clip
///   player or on an animation controller.

#include "engine/anim/clip_catalogue.h"
#include "engine/core/errors.h"
#include "engine/core/ref.h"
#include "engine/reflect/type_registry.h"
#include "game/ai/ai_enums.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ridge {

class AnimController;
class ClipPlayer;

/// The name of the adapters' handler for animation requests.
inline constexpr std::string_view kAnimationStateHandler = "OnAnimationState";

class AIAnimationState final : public Component {
public:
    /// Clip or controller-state name.
    std::string name = "Untitled";
    /// Frame range of the record (kept for data; clips play whole).
    int startFrame = 0;
    int endFrame = 0;
    /// Playback speed factor.
    float speed = 1;
    /// Wrap mode given to the clip when it is played.
    WrapMode animationWrapMode = WrapMode::Loop;
    /// Cross-fade into this record / out of it to the next (controller adapter).
    bool crossFadeIn = false;
    bool crossFadeOut = false;
    /// Length of those cross-fades, seconds.
    float transitionTime = 0.2f;
    /// Editor flag.
    bool foldoutOpen = false;

    static void Reflect(TypeInfo<AIAnimationState>& t);
};

class AIAnimationStates final : public Component {
public:
    AIAnimationStates() = default;
    AIAnimationStates(const AIAnimationStates& other)
        : Component(other), animationType(other.animationType), states(other.states) {}

    /// Which kind of animation the records are for.
    AnimationType animationType = AnimationType::Auto;
    /// The records.
    List<Ref<AIAnimationState>> states;

    /// The first record named `stateName` (remembered after the first look-up), or nullptr.
    AIAnimationState* GetStateWithName(const std::string& stateName);

    static void Reflect(TypeInfo<AIAnimationStates>& t);

private:
    std::unordered_map<std::string, Ref<AIAnimationState>> byName_;
};

/// Plays records on the clip player of its object or a child: sets the clip's wrap mode and
/// speed from the record and cross-fades to it.
class CharacterAnimator final : public Behaviour {
public:
    /// The clip player found at start-up.
    Ref<ClipPlayer> player;

    void OnAnimationState(const AIAnimationState& state);
    void OnCreate() override;
    static void Reflect(TypeInfo<CharacterAnimator>& t);

private:
    void Look();
    bool looked_ = false;
    /// Names already reported as missing (each is reported once).
    std::vector<std::string> reported_;
};

/// Plays records on the animation controller of its object: cross-fades to the state named by
/// a new record when that record asks for a cross-fade in, or the previous one for a
/// cross-fade out; a repeated request for the last record is ignored.
class AnimGraphAnimation final : public Behaviour {
public:
    /// The controller found at start-up.
    Ref<AnimController> controller;

    void OnAnimationState(const AIAnimationState& state);
    void OnCreate() override;
    /// The record played last (nullptr before the first).
    AIAnimationState* lastState() const { return last_.Get(); }
    static void Reflect(TypeInfo<AnimGraphAnimation>& t);

private:
    Ref<AIAnimationState> last_;
};

}  // namespace ridge
