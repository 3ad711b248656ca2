#pragma once
/// `HeroPhysic`: classifies the modular hero's impacts as soft or hard landings, throws the hero
/// into a rag doll on hard ones (or when HeroAnim asks), keeps the character following the rag
/// doll, stands it up again and declares a fatal fall. Its words reach HeroAnim and HeroMotor
/// through doPhysDel.
///
/// This holds the shared fields, references, callback and start work: every bone that has both
/// a collider and a body becomes kinematic with a trigger collider (the rag doll's parts wait
/// unused), and the bone named "root" is found. Landing classification and the rag doll join
/// here as the landing side.

#include "engine/core/component.h"
#include "engine/core/errors.h"
#include "engine/core/ref.h"
#include "engine/reflect/type_registry.h"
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

    // ---- callbacks raised
    /// "Start", "End", "Front", "Back", "Roll_Impact" or "Land".
    PhysDelegate doPhysDel;

    void OnStart() override;

    static void Reflect(TypeInfo<HeroPhysic>& t);
};

}  // namespace ridge
