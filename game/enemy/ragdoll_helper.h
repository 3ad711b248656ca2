#pragma once
/// `RagdollHelper`: switches an enemy's humanoid rig between animation and rag doll, and blends
/// a rag doll back into a get-up animation.
///
/// The rig's bones that carry a Rigidbody are the rag doll's body parts (found under the
/// helper's object at start-up, depth first, so a parent comes before its children). While the
/// enemy is alive and animated, the parts follow the animation: their bodies are kinematic and
/// their colliders off, except the box of the hips bone, which stays on as a trigger (the one
/// volume the enemy is hit through; the alive collider set). The enemy's own capsule is on.
///
/// - `SetRagdolled(true)` frees every part (dynamic bodies, solid colliders), switches the
///   animation controller off, the capsule off, and raises `OnRaggdolled(true)`.
/// - `SetRagdolled(false)` stores the parts' world poses, moves the enemy's root to where its
///   hips lie (facing the way the body will stand up), puts back the alive collider set,
///   switches the controller on in "GetUpFromBack" or "GetUpFromBelly" (by which way the hips
///   face) and, over `ragdollToAnimBlendTime`, blends the bones from the stored pose into the
///   animation. `OnRaggdolled(false)` is raised; `OnStandUpDone` once the get-up state is left.
/// - `AddForceBodyLife(dmg)` is the knock-down of a kick: brain off (and locked off until the
///   enemy stands again, see KnockedDown), rag doll on, the hips thrown away from the main
///   camera.
#include "engine/core/callback.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/math.h"
#include "engine/reflect/enum_names.h"
#include "engine/reflect/type_registry.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace ridge {

class AnimController;
class Collider;
class NpcBrain;
class RagdollInteractor;
class Rigidbody;
class Transform;

class RagdollHelper final : public Behaviour {
public:
    /// Which axis of the hips bone points out of the character's belly.
    enum class HipsForwardDirection : std::int32_t {
        /// The hips' forward axis (+z of our rig).
        Up = 0,
        /// The hips' backward axis (−z).
        Down = 1,
    };
    /// Where the rig is between animation and rag doll.
    enum class RagdollState : std::int32_t { animated = 0, ragdolled = 1, blendToAnim = 2 };

    /// One bone of the rag doll: its transform, collider and body, and the world pose stored
    /// when the rag doll ended (the start of the blend).
    struct BodyPart {
        Ref<Transform> transform;
        Ref<Collider> collider;
        Ref<Rigidbody> body;
        Vec3 storedPosition{0, 0, 0};
        Quat storedRotation{1, 0, 0, 0};
    };

    /// The get-up states of the animation controller.
    static constexpr std::string_view kGetUpFromBack = "GetUpFromBack";
    static constexpr std::string_view kGetUpFromBelly = "GetUpFromBelly";

    RagdollHelper() = default;
    /// A copy (Spawn) carries the tunables and wiring; it starts animated with no listeners.
    RagdollHelper(const RagdollHelper& other);

    // ---- tunables and wiring
    /// Raised with the new rag-doll state whenever Ragdolled is written.
    Callback<bool> OnRaggdolled;
    /// Raised once the get-up animation has been left after a blend.
    Callback<> OnStandUpDone;
    /// Time to blend from the rag-doll pose into the get-up animation, seconds.
    float ragdollToAnimBlendTime = 0.5f;
    /// Which hip axis counts as the belly's direction when the get-up is chosen.
    HipsForwardDirection hipsForwardDirection = HipsForwardDirection::Up;
    /// The enemy's animation controller (the one on this object unless set).
    Ref<AnimController> animator;
    /// The hips bone (the bone named "hips" below this object unless set).
    Ref<Transform> pelvis;
    /// The deciding component and the brain (on this object unless set).
    Ref<RagdollInteractor> ragdollInteractor;
    Ref<NpcBrain> Ai;

    // ---- state
    RagdollState state = RagdollState::animated;
    /// Game time at which the last rag doll ended, seconds.
    double ragdollingEndTime = 0;
    /// The rag doll's parts (bones with a body), parents first.
    std::vector<BodyPart> bodyParts;
    /// A get-up is under way (from SetRagdolled(false) until the get-up state is left).
    bool standUpStarted = false;
    /// The rag doll's bones, as `bodyParts` (read by the damage handler).
    std::vector<Ref<Transform>> bones;
    /// Damage of the last knock-down.
    float dmg = 0;

    // ---- operations
    /// Rag doll on (true) or back to animation through the get-up blend (false).
    void SetRagdolled(bool ragdolled);
    /// True while the controller's current state is one of the two get-up states.
    bool StandingUp() const;
    /// The knock-down of a blow of `damage` points (nothing without a pelvis): the brain off and
    /// locked, the hips body heavier and free, the rag doll on, an impulse along the main
    /// camera's forward axis of `damage` x 4 N·s and an explosion impulse of 250 N·s from the
    /// enemy's feet (radius 10 m, upwards 3 m), and a scream.
    void AddForceBodyLife(float damage);
    /// True from a knock-down until the interactor has handed control back to the brain: no
    /// one may switch the brain on meanwhile (see BrainMayRun in enemy_wake.h).
    bool KnockedDown() const { return knockedDown_; }
    /// Ends the knock-down lock (the interactor calls this once the enemy stands).
    void ReleaseKnockDown() { knockedDown_ = false; }
    /// Puts the alive collider set back: part bodies kinematic, part colliders off, the hips box
    /// on as a trigger, the capsule on.
    void AliveColliders();
    /// The get-up state for hips whose belly axis is `belly` (world): on the back when it points
    /// up.
    static std::string_view GetUpStateFor(Vec3 belly);

    void OnStart() override;
    void OnLateUpdate() override;
    static void Reflect(TypeInfo<RagdollHelper>& t);

private:
    void Collect();
    void EndRagdoll();
    bool collected_ = false;
    bool knockedDown_ = false;
};

}  // namespace ridge

RIDGE_ENUM_NAMES(ridge::RagdollHelper::HipsForwardDirection, "Up", "Down");
RIDGE_ENUM_NAMES(ridge::RagdollHelper::RagdollState, "animated", "ragdolled", "blendToAnim");
