#pragma once
/// `HeroPhysic`: classifies the modular hero's impacts as soft or hard landings, throws the hero
/// into a rag doll on hard ones (or when HeroAnim asks), keeps the character following the rag
/// doll, stands it up again and declares a fatal fall. Its words reach HeroAnim and HeroMotor
/// through doPhysDel.
///
/// At start every bone that has both a collider and a body becomes kinematic with a trigger
/// collider (the rag doll's parts wait unused), and the bone named "root" is found. The rag
/// doll's root body is the root bone's own body or, when it has none, the first bone body below
/// it; its speed tells when the rag doll has come to rest, and the hero's object follows it.

#include "engine/core/component.h"
#include "engine/core/errors.h"
#include "engine/core/ref.h"
#include "engine/physics/contact.h"
#include "engine/reflect/type_registry.h"
#include "engine/schedule/task.h"
#include "game/hero_modular/hero_delegates.h"

namespace ridge {

class HeroAnim;
class HeroClimb;
class HeroMotor;
class Rigidbody;
class Transform;
class guiskriptZaloha;

class HeroPhysic final : public Behaviour {
public:
    // ---- tunables
    /// Enables the rag doll and all per-frame work.
    bool useRagdoll = true;
    /// Impact speed (m/s) at or above which the rag doll starts.
    float startRagdollForce = 10.0f;
    /// Root-bone speed (m/s) below which the rag doll has come to rest.
    float endRagdollForce = 0.1f;
    /// Factor on the body's velocity handed to the bones.
    float velocityMultip = 1.2f;
    /// Impacts above startRagdollForce − this count as hard (roll) landings, m/s.
    float hardSoftLandFactor = 2.0f;
    /// Base time of the stand-up sequence, seconds.
    float standUpMotionLength = 0.7f;
    /// Fall time (s) beyond which a rag doll is fatal.
    float casJump = 1.3f;

    // ---- state
    /// Request: start the rag doll on the next frame (set by HeroAnim).
    bool start = false;
    /// Request: end the rag doll (set by HeroSwim).
    bool end = false;
    /// The rag doll is active.
    bool isRagdoll = false;
    /// A fatal fall was detected.
    bool ddead = false;
    /// Speed of the root bone's body this frame, m/s.
    float velM = 0.0f;
    /// The last collision seen.
    Contact collision;
    /// Name of the effect spawned at a hard impact, and of the dust that follows it.
    static constexpr const char* kImpactDust = "FX_Dust";
    static constexpr const char* kLaterDust = "FX_Dust 1";

    // ---- references (fetched at start)
    /// The sibling HeroAnim.
    Ref<HeroAnim> hMotion;
    /// The sibling HeroMotor.
    Ref<HeroMotor> hMove;
    Ref<HeroClimb> hClimb;
    Ref<guiskriptZaloha> guisSkriptt;
    Ref<Rigidbody> rb;
    Ref<Transform> hero;
    /// Every transform under the hero.
    List<Ref<Transform>> bones;
    /// The bone named "root".
    Ref<Transform> rootBone;
    /// The rag doll's root body (the root bone's, or the first bone body below it).
    Ref<Rigidbody> rootBody;

    // ---- callbacks raised
    /// "Start", "End", "Front", "Back", "Roll_Impact" or "Land".
    PhysDelegate doPhysDel;

    /// Throws the hero into the rag doll: animation, climbing and movement off, the main body
    /// kinematic with its capsule off, the bones dynamic with the body's velocity. Word "Start".
    void StartRagdoll();
    /// Ends the rag doll (not once the hero is dead): the main body and the animation back, the
    /// bones kinematic again. Word "End". In or out of water is decided afresh from where the
    /// hero lies.
    void EndRagdoll();
    /// Keeps the hero's object on the rag doll's root without dragging the rag doll along.
    void RecenterHero();
    /// Death after a fatal fall: the hero's pause flag set and the level controller's death
    /// handling (the game freezes). Runs only as a delayed call.
    void deadGui();
    /// Clears HeroMotor's roll lock. Runs only as a delayed call.
    void kotoull();
    /// Turns the hero to look at the root bone's position plus its right axis × `f`, at the
    /// hero's own height.
    void MainRotation(float f);
    /// True while a stand-up sequence runs.
    bool standingUp() const { return standingUp_; }

    void OnStart() override;
    void OnUpdate() override;
    void OnCollisionEnter(const Contact& c) override;

    static void Reflect(TypeInfo<HeroPhysic>& t);

private:
    /// Starts a stand-up unless one runs already.
    void StandUp(float s);
    void StopStandUp();
    bool ClimbInput() const;
    Task StandUpSeq(float s);
    Task LaterDust();

    SequenceHandle standUpSeq_;
    bool standingUp_ = false;
};

}  // namespace ridge
