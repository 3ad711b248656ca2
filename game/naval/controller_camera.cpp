// The ship's cameras: Controller's orbit view and the trailing FollowShip camera.
#include "engine/core/entity.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/touch_controls.h"
#include "engine/math/math.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "game/naval/controller.h"

namespace ridge {

// Stores the look pad's values for Orbit, which reads them in OnLateUpdate, so frames between two
// fixed steps reuse the last sample. With xSpeed at 200, an axis value of 1 becomes 0.5 × 200 ×
// 0.02 = 2 degrees of yaw per Orbit call.
void Controller::OnFixedStep() {
    camInput.mY = TouchControls::Axis("VerticalFreeLookX") * 0.5f;
    camInput.mX = TouchControls::Axis("HorizontalFreeLookX") * 0.5f;
}

// Requests are tested in the order first person, orbit, third person, so the earlier one wins when
// several are set. Orbit view goes on after its request is cleared, until one of the other two is
// made.
void Controller::OnLateUpdate() {
    Camera* camera = cam ? cam->entity().Get<Camera>() : nullptr;
    if (camInput.doFPS) {
        if (camera) camera->fieldOfView = 80;
        camState = CameraState::FirstPerson;
    } else if (camInput.doOrbit) {
        if (camera) camera->fieldOfView = 70;
        camState = CameraState::Orbit;
        Orbit();
    } else if (camInput.do3rdP) {
        if (camera) camera->fieldOfView = 70;
        camState = CameraState::ThirdPerson;
    } else if (camState == CameraState::Orbit) {
        Orbit();
    }
}

void Controller::Orbit() {
    Transform* view = cam.Get();
    if (!view) return;
    const float dt = Time::deltaTime();
    desDist = finalDist = math::Clamp(desDist, minDistance, maxDistance);
    xAngl += camInput.mX * xSpeed * 0.02f;
    yAngl += camInput.mY * ySpeed * 0.02f;
    if (yAngl < -360) yAngl += 360;
    if (yAngl > 360) yAngl -= 360;
    yAngl = math::Clamp(yAngl, static_cast<float>(minAngleY), static_cast<float>(maxAngleY));

    const Quat rotation = math::FromEuler(Vec3(yAngl, xAngl, 0));
    const Vec3 offset(0, -heroHeight / 1.2f, 0);
    const Vec3 ship = transform().position();
    const Vec3 back = rotation * math::kForward;
    // The offset points down, so subtracting it raises the camera: a heroHeight of 2 puts it about
    // 1.67 above the ship.
    const Vec3 wanted = ship - (back * desDist + offset);

    // Whatever stands between the ship and the wanted place pulls the camera in.
    RaycastHit hit;
    const Vec3 from(ship.x, ship.y + heroHeight, ship.z);
    if (Physics::Linecast(from, wanted, hit, collisionLayers)) {
        finalDist = hit.distance - offsetFromWall;
        // The camera jumps in at once when something blocks the view but eases back out. A hit at
        // 3 m gives 2.9: from 5 it snaps to 2.9, while from 2 a frame of 0.02 s moves it a tenth
        // of the gap, to 2.09.
        if (finalDist > curDist)
            curDist = math::Lerp(curDist, finalDist, dt * zoomDampening);
        else
            curDist = finalDist;
    } else {
        curDist = math::Lerp(curDist, finalDist, dt * zoomDampening);
    }
    view->SetPositionAndRotation(ship - (back * curDist + offset), rotation);
    if (!camInput.doLShift) ySpeed = 40;
}

void FollowShip::Reflect(TypeInfo<FollowShip>& t) {
    t.field("target", &FollowShip::target)
        .field("heightDamping", &FollowShip::heightDamping)
        .field("rotationDamping", &FollowShip::rotationDamping);
}

void FollowShip::OnLateUpdate() {
    const Transform* ship = target.Get();
    if (!ship) return;
    const float dt = Time::deltaTime();
    const Vec3 here = transform().position();
    const float yaw =
        math::LerpAngle(transform().eulerAngles().y, ship->eulerAngles().y, rotationDamping * dt);
    const float y = math::Lerp(here.y, ship->position().y + height, heightDamping * dt);
    Vec3 p =
        ship->position() - (math::FromEuler(Vec3(0, yaw, 0)) * math::kForward) * distance * 1.5f;
    // The offset behind the ship is level, so p still has the ship's own height here and takes the
    // damped one instead.
    p.y = y;
    transform().SetPosition(p);
    transform().LookAt(ship->position());
}

}  // namespace ridge
