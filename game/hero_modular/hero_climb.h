#pragma once
/// `HeroClimb`: lets the modular hero grab and climb level geometry marked by collider name
/// (ledges, walls, overhangs, tops, low ledges). While climbing it moves the body kinematically,
/// switches HeroMotor off and announces every change of its mechanical state with a climb word
/// through doClimbDel (HeroAnim plays the clips, HeroMotor returns to Normal on "None", "Edge"
/// and "Ledge").
///
/// Climbable colliders are told apart by their object's name: "climbObject" (a ledge to hang
/// from), "climbObjectTop" (a ledge to pull up onto), "climbObjectOh" / "climbObjectTopOh" (the
/// same under an overhang), "climbWall" (a wall climbed up and down), "climbArea" (reached from
/// below) and "climbLedge" (a low ledge vaulted from the ground). A ledge's origin lies on its
/// grab line (the hero hangs heightOffsetToEdge below and offsetToWall in front of it), its
/// local x runs along the ledge with ±0.5 at the ends (scale the object to its length), and its
/// forward points into the wall. A wall's or area's origin lies on its top edge.

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/layer_mask.h"
#include "engine/core/ref.h"
#include "engine/reflect/enum_names.h"
#include "engine/reflect/type_registry.h"
#include "game/hero_modular/hero_delegates.h"

#include "engine/math/math.h"
#include "engine/schedule/task.h"

#include <cstdint>
#include <string>

namespace ridge {

class AudioSource;

class HeroMotor;
class HeroSwim;
class Rigidbody;
class Transform;
class guiskriptZaloha;

class HeroClimb final : public Behaviour {
public:
    /// Mechanical climbing state.
    enum class ClimbState : std::int32_t {
        WallClimb = 0,
        LedgeJump = 1,
        WallJump = 2,
        Prepare = 3,
        PreShort = 4,
        Climb = 5,
        Edge = 6,
        Overhang = 7,
        Top = 8,
        Corner = 9,
        None = 10,
    };

    /// Layer of climbable geometry; layer 8 (the hero's bones) never collides with it.
    static constexpr int kClimbLayer = 9;
    static constexpr int kBoneLayer = 8;

    // ---- tunables
    /// Climbing is checked and stepped only while set (cleared during the rag doll).
    bool canClimb = true;
    /// Layers of climbable geometry.
    LayerMask climbLayers = LayerMask::Of({kClimbLayer});
    /// Base rate of all climbing moves.
    float climbSpeed = 0.7f;
    /// Radius of the grab capsule, metres.
    float checkRadius = 0.4f;
    /// How far up the grab capsule reaches, metres.
    float checkDistance = 3.0f;
    /// Hanging distance from the wall, metres.
    float offsetToWall = 0.4f;
    /// Height of the grab point above the hero's position, metres.
    float heightOffsetToEdge = 2.12f;
    /// Factor of the wall-distance correction.
    float smoothDistanceSpeed = 2.0f;
    /// Sideways offset of a corner target, metres.
    float cornerSideOffset = 0.4f;
    /// Where the grab sounds play (the hero's own source when not set) and the clips, one
    /// picked at random when the hero reaches for a short ledge.
    Ref<AudioSource> sourceZvuku;
    List<AudioClipPtr> klipy;

    // ---- state
    ClimbState climbState = ClimbState::None;
    /// The hero hangs on or climbs something (read by HeroSwim).
    bool isClimbing = false;
    /// The editor value of checkDistance, taken at start.
    float cacheDist = 3.0f;
    /// The grabbed object and the one before it.
    Ref<Transform> curT;
    Ref<Transform> lastT;
    /// World grab point, metres.
    Vec3 nextPoint{0, 0, 0};
    /// Where the hero stood when a vault or a pull-up began.
    Vec3 lastHeroPos{0, 0, 0};
    /// Point the wall climb moves towards this frame.
    Vec3 inputVec{0, 0, 0};
    /// Rotation taken from the grabbed object (its yaw is kept on leaving).
    Quat rot{1, 0, 0, 0};
    /// The hero's rotation was taken from the grabbed object.
    bool inClimbRot = false;
    /// A prepare (or top) sequence runs.
    bool isPreparing = false;
    /// A short-reach sequence runs.
    bool isPreShort = false;
    /// Hanging from a climbable wall (a top-out is possible).
    bool isWall = false;
    /// The ledge can be pulled up onto.
    bool isPullUp = false;
    /// The ledge lies under an overhang (a 2.2 s hold comes first).
    bool isOverhang = false;
    /// The vault is past the ledge and coming down.
    bool isLedgeEnd = false;
    /// Hanging at the right / left end of the ledge.
    bool atHangR = false;
    bool atHangL = false;
    /// Set on leaving; keeps the None step from leaving twice.
    bool reset = false;
    /// The shimmy-speed sequence runs.
    bool speedInterval = false;
    /// Current shimmy speed, m/s.
    float edgeSpeed = 0.7f;

    // ---- references (fetched at start)
    /// The sibling HeroMotor.
    Ref<HeroMotor> hMove;
    Ref<HeroSwim> hSwim;
    Ref<guiskriptZaloha> guisSkriptt;
    Ref<Rigidbody> rb;
    Ref<Transform> hero;

    // ---- callbacks raised
    /// Every climbing state change, with its climb word.
    ClimbDelegate doClimbDel;

    /// Leaves climbing at once: the body is dynamic again with a small downward push, the
    /// motor moves again, the rotation keeps only the yaw of the grabbed object's, and every
    /// running grab sequence is stopped with its flag cleared. Word "None".
    void ExitClimb();

    /// The wall-distance (or height) correction: when `dist` and `desiredDist` differ at two
    /// decimals, moves the hero in its own space along `positive` (dist too large) or
    /// `negative` (too small).
    void SmoothToSpot(float dist, float desiredDist, Vec3 positive, Vec3 negative);

    void OnStart() override;
    void OnUpdate() override;

    static void Reflect(TypeInfo<HeroClimb>& t);

private:
    void GrabCheck();
    bool LowLedgeCheck();
    void TakeHold(Transform& target, Vec3 point);
    void SetState(ClimbState s, std::string_view word);
    void StepState();
    void StepWallJump();
    void StepClimb();
    void StepWallClimb();
    void StepEdge();
    void StepCorner(float rate);
    void StepTop();
    void StepLedgeJump();
    void StepOverhang();
    bool ClimbHeld() const;
    bool ClimbPressed() const;
    bool Airborne() const;
    void StartPrepare();
    void StartShortReach(ClimbState target);
    void StartTop();
    void StopGrabSequences();
    Task PrepareSeq();
    Task ShortReachSeq(ClimbState target);
    /// Plays a random clip of `klipy` on `sourceZvuku`.
    void PlayGrabSound();
    Task TopSeq();
    Task OverhangSeq();
    Task ShimmySpeedSeq(float min, float max);

    SequenceHandle prepareSeq_;
    SequenceHandle shortSeq_;
    SequenceHandle topSeq_;
    SequenceHandle overhangSeq_;
    // Frame in which the current hold was taken: letting go needs a new press.
    std::int64_t holdFrame_ = -1;
};

}  // namespace ridge

RIDGE_ENUM_NAMES(ridge::HeroClimb::ClimbState, "WallClimb", "LedgeJump", "WallJump", "Prepare",
                 "PreShort", "Climb", "Edge", "Overhang", "Top", "Corner", "None");
