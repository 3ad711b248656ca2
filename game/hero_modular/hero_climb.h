#pragma once
/// `HeroClimb`: lets the modular hero grab and climb level geometry marked by collider name
/// (ledges, walls, overhangs, tops, low ledges). While climbing it moves the body kinematically,
/// switches HeroMotor off and announces every change of its mechanical state with a climb word
/// through doClimbDel (HeroAnim plays the clips, HeroMotor returns to Normal on "None", "Edge"
/// and "Ledge").
///
/// This holds the fields the other components share with it, its references, its callback and
/// its start work (climbable layer 9 never collides with layer 8); the climbing state machine
/// itself joins here as the climbing side.

#include "engine/core/component.h"
#include "engine/core/layer_mask.h"
#include "engine/core/ref.h"
#include "engine/reflect/enum_names.h"
#include "engine/reflect/type_registry.h"
#include "game/hero_modular/hero_delegates.h"

#include <cstdint>

namespace ridge {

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

    // ---- state
    ClimbState climbState = ClimbState::None;
    /// The hero hangs on or climbs something (read by HeroSwim).
    bool isClimbing = false;
    /// The editor value of checkDistance, taken at start.
    float cacheDist = 3.0f;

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

    void OnStart() override;

    static void Reflect(TypeInfo<HeroClimb>& t);
};

}  // namespace ridge

RIDGE_ENUM_NAMES(ridge::HeroClimb::ClimbState, "WallClimb", "LedgeJump", "WallJump", "Prepare",
                 "PreShort", "Climb", "Edge", "Overhang", "Top", "Corner", "None");
