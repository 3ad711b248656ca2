#pragma once
/// `HeroCamera`: the follow camera of the integrated hero. It sits on the hero's root object next
/// to `HeroCtrl` and moves the camera pivot, the parent of the scene's main camera (the object
/// tagged "MainCamera"). Three views: `ThirdPerson` swings in behind the hero, `Orbit` lets the
/// look pad turn the camera freely, `FirstPerson` sits at the hero's head.
///
/// With `useIdleOrbit` the camera switches by itself: a hero that stands still (or climbs) may be
/// orbited, and the hero controller's own turning (`HeroCtrl::canRotate`) is off meanwhile; once
/// the hero moves or attacks again it is first turned quickly to the camera's heading, then the
/// camera follows again. A line cast from the hero's head to the wanted camera place keeps the
/// camera out of walls: it snaps in at once and eases back out.
///
/// Look input is live only while the game runs: the horizontal sample of the physics step counts
/// once, in a frame in which a physics step ran, and no look input counts at time scale 0 (a
/// paused game never spins or pitches the camera).
///
/// The pivot is a child of the hero in the prefab; at start it is taken out of the hero's
/// hierarchy (keeping its world place) so that turning the hero does not carry the camera along.

#include "engine/core/component.h"
#include "engine/core/layer_mask.h"
#include "engine/core/ref.h"
#include "engine/math/math.h"
#include "engine/reflect/enum_names.h"
#include "engine/reflect/field_codec.h"
#include "engine/reflect/type_registry.h"

#include <cstdint>

namespace ridge {

class Camera;
class HeroCtrl;
class Transform;

/// The views of the hero camera.
enum class CameraState : std::int32_t {
    FirstPerson = 0,
    ThirdPerson = 1,
    Orbit = 2,
};

/// Look input and view requests of the hero camera. Nothing in the game sets the request flags;
/// they are the camera's view-request interface (a set flag overrides the automatic views).
struct CamInput {
    /// Horizontal look input: the look pad's "HorizontalFreeLook" axis times the saved
    /// sensitivity, sampled at every physics step.
    float mX = 0;
    /// Requests: switch to `FirstPerson`, `ThirdPerson`, `Orbit`.
    bool doFPS = false;
    bool do3rdP = false;
    bool doOrbit = false;
    /// While set, vertical look input is ignored in `ThirdPerson` and `Orbit`.
    bool doLShift = false;
    static void Reflect(RecordInfo<CamInput>& r);
};

class HeroCamera final : public Behaviour {
public:
    /// Shortest distance (m) the camera keeps from the hero's head when a wall is closer than
    /// `offsetFromWall`, so that it never swings round in front of the face.
    static constexpr float kMinWallDistance = 0.2f;
    /// Yaw difference (degrees) below which the quick re-alignment of the hero is complete.
    static constexpr float kAlignedYaw = 0.5f;
    /// Turn rates (degrees per second) of the quick re-alignment, normally and while pushing.
    static constexpr float kAlignSpeed = 400;
    static constexpr float kAlignSpeedPushing = 100;

    // ---- tunables
    /// What the wall line cast hits (triggers and the hero's own colliders never count).
    LayerMask collisionLayers = LayerMask::Everything();
    /// Height of the look-at point (the head) above the hero's origin, metres.
    float heroHeight = 2;
    /// Starting camera distance, metres.
    float heroDistance = 5;
    /// Clamp of the wanted distance, metres.
    float minDistance = 2;
    float maxDistance = 10;
    /// Rate of the distance easing, per second.
    float zoomDampening = 5;
    /// Orbit yaw speed factor: degrees per frame per unit of `camInput.mX`, × 0.02.
    float xSpeed = 200;
    /// Pitch speed factor; rewritten at run time (40, or 30 while aiming the bow).
    float ySpeed = 200;
    /// Rate at which the follow view swings behind the hero, per second.
    float rotationDampening = 3;
    /// Gap kept between the camera and a wall it hit, metres.
    float offsetFromWall = 0.1f;
    /// First-person offset along the camera's forward axis, metres (negative: ahead of the head).
    float fpsCamDist = -0.15f;
    /// Switch between follow and orbit by itself.
    bool useIdleOrbit = true;
    /// The current view.
    CameraState camState = CameraState::ThirdPerson;
    /// Head bone of the first-person view; found by name ("head") at start when not set.
    Ref<Transform> headBone;
    /// Pitch limits, degrees (positive looks down).
    int minAngleY = -50;
    int maxAngleY = 60;
    /// Turn speed of the hero during the quick re-alignment, degrees per second.
    float speedRotNinja = kAlignSpeed;

    // ---- references (fetched at start)
    /// The camera pivot: the parent of the main camera.
    Ref<Transform> cam;
    /// The hero's transform (this object) and its controller (null: no automatic views).
    Ref<Transform> hero;
    Ref<HeroCtrl> hCtrl;

    // ---- state
    CamInput camInput;
    /// Current yaw and pitch of the camera, degrees.
    float xAngl = 0, yAngl = 0;
    /// Wanted distance, wanted distance after wall collision, and the distance used this
    /// frame, metres.
    float desDist = 0, finalDist = 0, curDist = 0;
    /// The quick re-alignment of the hero is running, towards `r`.
    bool fastRot = false;
    Quat r = math::kIdentity;

    // ---- operations
    /// `angle` brought once into [-360, 360] (+360 below -360, then -360 above 360), then
    /// clamped to [min, max]; degrees.
    static float ClampAngle(float angle, float min, float max);
    /// |a - b| < tolerance.
    bool myApproximation(float a, float b, float tolerance) const;
    /// The automatic follow/orbit switching and the quick re-alignment of the hero.
    void IdleOrbit();
    /// The views: place and turn the pivot for this frame.
    void FirstPerson();
    void ThirdPerson();
    void Orbit();

    void OnStart() override;
    void OnFixedStep() override;
    void OnLateUpdate() override;
    void OnDestroy() override;

    static void Reflect(TypeInfo<HeroCamera>& t);

private:
    /// ThirdPerson and Orbit share their steps; `orbit` picks the orbit's yaw, cast and pitch.
    void Follow(bool orbit);
    /// Distance (m) from `head` to the first wall on the way to `wanted`, or a negative value
    /// when nothing stands between them.
    float WallDistance(Vec3 head, Vec3 wanted) const;
    /// The view requests; false when none is set.
    bool ViewRequests();
    /// The look input counts this frame (the game runs).
    bool LookLive() const;

    Ref<Camera> camera_;
    /// The pivot was taken out of the hero's hierarchy at start (and goes with the hero).
    bool ownsPivot_ = false;
    /// Physics steps since the last frame's views ran.
    int stepsThisFrame_ = 0;
};

}  // namespace ridge

RIDGE_ENUM_NAMES(ridge::CameraState, "FirstPerson", "ThirdPerson", "Orbit");
