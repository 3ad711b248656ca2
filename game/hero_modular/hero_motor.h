#pragma once
/// `HeroMotor`: moves the modular hero's rigid body.
///
/// Every frame it reads the sprint toggle, turns the hero with the look pad, recognises
/// keyboard double taps as evade rolls and reads the key toggles (X walk, V sneak, C draw or
/// holster, Q next weapon, Left Shift sprint). Every physics step it casts the ground ray,
/// applies the movement, evade and jump velocity changes, stops the hero dead when no input is
/// given, detects balance beams (layer 9) underfoot and sets the body's drag.
///
/// Movement axes come from the level controller's InputGetAxis ("Vertical", "Horizontal"): a
/// keyboard or gamepad axis when it is used, otherwise the on-screen pad. What happened is told
/// to HeroAnim through the callbacks below; HeroAnim sends back a speed override (DoSetSpeed) and
/// the end of an evade (DoSwitch).

#include "engine/core/component.h"
#include "engine/core/layer_mask.h"
#include "engine/core/ref.h"
#include "engine/math/math.h"
#include "engine/reflect/enum_names.h"
#include "engine/reflect/type_registry.h"
#include "game/hero_modular/hero_delegates.h"

#include <cstdint>
#include <string>

namespace ridge {

class HeroAnim;
class HeroClimb;
class HeroPhysic;
class HeroSwim;
class Image;
class Rigidbody;
class Transform;
class guiskriptZaloha;

class HeroMotor final : public Behaviour {
public:
    /// The motor's small state machine that selects the movement speed.
    enum class MoveState : std::int32_t {
        Normal = 0,
        Evade = 1,
        Walking = 2,
        Sprinting = 3,
        Sneaking = 4,
        Balancing = 5,
        CombatStance = 6,
    };

    /// Layer of balance beams: ground on it switches the hero to balancing.
    static constexpr int kBalanceLayer = 9;
    /// Length of the ground ray, metres.
    static constexpr float groundedDistance = 0.5f;
    /// Minimum length of the move vector for a movement force to be applied.
    static constexpr float inputThreshold = 0.01f;
    /// Angle (degrees) between the facing and the ground normal below which the movement
    /// direction is pressed down into the slope.
    static constexpr float kSlopeAngle = 68.0f;
    /// Velocity change per physics step of an evade roll, m/s.
    static constexpr float kEvadeSpeed = 0.7f;
    /// Minimum and maximum gap between two on-screen taps of a double tap, seconds (the upper
    /// bound is tapSpeed).
    static constexpr float kMobileTapMinGap = 0.15f;

    // ---- tunables
    /// Movement forces are applied only while set; cleared by climbing, rag doll and swimming.
    bool canMove = true;
    /// Releasing W while moving starts the stop cool-down (0.7 s of sliding).
    bool canStopFast = true;
    /// Layers the ground ray hits.
    LayerMask groundLayers = LayerMask::Everything();
    /// Velocity change per physics step in Normal (and any state without its own speed), m/s.
    float speed = 0.7f;
    /// Used instead of `speed` when strafing in Normal, m/s per step.
    float sideSpeed = 0.6f;
    /// Walking, Sneaking and any backward input, m/s per step.
    float walkSpeed = 0.31f;
    /// Sprinting, m/s per step.
    float sprintSpeed = 1.2f;
    /// Factor of the turning rate.
    float mouseRotSpeed = 1.0f;
    /// Upward velocity change of a jump, m/s.
    float jumpPower = 1.0f;
    /// Body drag while grounded, 1/s.
    float groundDrag = 6.5f;
    /// Body drag while airborne, 1/s.
    float airDrag = 0.0f;
    /// The ground ray starts at position − up × this (metres; −0.1: 0.1 above the feet).
    float groundedOffsetRay = -0.1f;
    /// A second tap within this many seconds is a double tap.
    float tapSpeed = 0.3f;

    // ---- state (read and written by the other components and the level controller)
    /// Current move state.
    MoveState moveState = MoveState::Normal;
    /// Result of the last ground ray; read through Grounded().
    bool grounded = false;
    /// World direction of the current evade.
    Vec3 evadeDir{0, 0, 0};
    /// Game time of the last tap, seconds.
    float lastTapTime = 0.0f;
    /// An evade is under way (until HeroAnim ends the roll through DoSwitch(false)).
    bool isDoubleTap = false;
    /// Direction word of the last evade ("W", "S", "A", "D").
    std::string lastKey = " ";
    /// Velocity change used for this physics step, m/s.
    float curSpeed = 0.0f;
    /// curSpeed was supplied by HeroAnim through DoSetSpeed.
    bool getsSpeed = false;
    /// False from the end of an evade until its 0.2 s cool-down ends (no climbing, no stopping).
    bool isAfterTap = true;
    /// False during the 0.7 s stop cool-down after W is released while moving.
    bool isAfterStop = true;
    /// Jump gate driven by the jump cool-down.
    bool canJump = true;
    /// The on-screen sprint toggle is on.
    bool SprintEneabled = false;
    /// Set for 2 s after an on-screen double tap; the level controller refuses to draw the
    /// sword or the bow meanwhile.
    bool drawBow = false;
    /// Roll lock: set for 1.3 s by every evade and during the rag doll; the level controller
    /// refuses weapon draws and shuriken throws meanwhile.
    bool kotoul = false;
    /// The on-screen jump button is held (written by the level controller).
    bool skok = false;
    /// Ground normal and layer of the last ground-ray hit (valid while grounded).
    Vec3 groundNormal{0, 1, 0};
    int groundLayer = -1;

    // ---- references (fetched at start)
    Ref<HeroClimb> hClimb;
    Ref<HeroAnim> hAnim;
    Ref<HeroPhysic> hPhys;
    /// The sibling HeroSwim.
    Ref<HeroSwim> swimm;
    /// The level controller on the object tagged "gui".
    Ref<guiskriptZaloha> guisSkriptt;
    /// The hero's body.
    Ref<Rigidbody> rb;
    /// The hero's own transform.
    Ref<Transform> hero;
    /// Image of the object tagged "SprintButton" (shows the sprint toggle's icon).
    Ref<Image> obrazek;

    // ---- callbacks raised
    JumpDelegate doJumpDel;
    BalanceDelegate doBalanceDel;
    CombatDelegate doCombatDel;
    CombatDelegate doSwitchWeapDel;
    EvadeDelegate doEvadeDel;
    SneakDelegate doSneakDel;

    /// The last ground-ray result.
    bool Grounded() const { return grounded; }
    /// HeroAnim's speed for this step: curSpeed = f (m/s per step), getsSpeed = true.
    void DoSetSpeed(float f);
    /// End of an evade (b is false): isDoubleTap = b, and the 0.2 s tap cool-down starts.
    void DoSwitch(bool b);
    /// Climb and rag-doll words: "End", "None", "Edge" and "Ledge" return the move state to
    /// Normal; other words are ignored.
    void DoReset(std::string s);
    /// An on-screen direction button went down: "dopredu" (forward), "dozadu" (back),
    /// "doleva" (left) or "doprava" (right). Two such taps 0.15..tapSpeed s apart start an evade.
    void DoubleTapMobile(std::string promena);
    /// Combat stance toggle after a draw or holster from the HUD: Normal when HeroAnim is in
    /// Combat, else CombatStance.
    void utok();
    /// Delayed call: drawBow = false.
    void enableLuk();
    /// Delayed call: kotoul = false.
    void enableKotoul();

    void OnStart() override;
    void OnUpdate() override;
    void OnFixedStep() override;

    static void Reflect(TypeInfo<HeroMotor>& t);

private:
    void Turn();
    void KeyboardDoubleTap();
    void StartEvade();
    void Jump();
    void PhysicsStep();
    Task JumpCoolDown();
    Task StopCoolDown();
    Task TapCoolDown();
};

}  // namespace ridge

RIDGE_ENUM_NAMES(ridge::HeroMotor::MoveState, "Normal", "Evade", "Walking", "Sprinting", "Sneaking",
                 "Balancing", "CombatStance");
