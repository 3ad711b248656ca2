#pragma once
/// `OpenDoor`: a door that swings open about the vertical axis while the hero stands in its
/// trigger volume, and closes again when he leaves.
///
/// At start the closed angles `defaultRot` are the door's Euler angles and the open ones
/// `openRot` add `doorOpenAngle` to the yaw; when that yaw would reach 360° or more the door
/// swings the other way (yaw − `doorOpenAngle`), so a door closed at 300° opens to 210°.
///
/// Every frame the door's swing (its yaw away from the closed yaw) moves towards the open or
/// the closed swing by the fraction frame time × `smooth`. The swing is kept as an angle of its
/// own rather than read back from the Euler angles, so the door always turns the way it
/// opened (never the long way round through 0°/360°) and, once within 0.01° of its goal,
/// rests exactly on it: a door closed at yaw 0 comes back to exactly its start rotation.

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/reflect/type_registry.h"

namespace ridge {

class OpenDoor final : public Behaviour {
public:
    /// Swings closer than this (degrees) to their goal settle on it.
    static constexpr float kSettleDegrees = 0.01f;

    /// The hero is inside the door's trigger volume.
    bool open = false;
    /// Opening angle in degrees about the vertical axis.
    float doorOpenAngle = 90;
    /// Interpolation rate per second (the fraction of the remaining swing covered in one
    /// second of frame time, applied per frame).
    float smooth = 2;
    /// Closed and open Euler angles in degrees (set at start).
    Vec3 defaultRot{0, 0, 0};
    Vec3 openRot{0, 0, 0};

    /// The door's current yaw away from the closed yaw, degrees (0 closed).
    float swing() const { return swing_; }

    void OnStart() override;
    void OnUpdate() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    static void Reflect(TypeInfo<OpenDoor>& t);

private:
    Quat closed_{1, 0, 0, 0};
    float openSwing_ = 0;
    float swing_ = 0;
};

}  // namespace ridge
