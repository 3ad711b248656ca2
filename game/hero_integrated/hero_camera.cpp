#include "game/hero_integrated/hero_camera.h"

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/touch_controls.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "game/flow/saved_keys.h"
#include "game/hero_integrated/hero_ctrl.h"

#include <cmath>
#include <vector>

namespace ridge {

namespace {

/// Camera sensitivity a fresh install is seeded with; used while the store has none.
constexpr float kDefaultLookSensitivity = 1.3f;
/// Starting pitch, degrees (looking down).
constexpr float kStartPitch = 22;
/// Fields of view (degrees) of the first-person and of the other requested views.
constexpr float kFirstPersonFov = 80;
constexpr float kFollowFov = 70;
/// Pitch speeds of the follow and orbit views, and of the follow view while aiming the bow.
constexpr float kPitchSpeed = 40;
constexpr float kPitchSpeedAiming = 30;

float HorizontalSensitivity() {
    return saved::Get(keys::HorizontalFreeLook, kDefaultLookSensitivity);
}
float VerticalSensitivity() { return saved::Get(keys::VerticalFreeLook, kDefaultLookSensitivity); }

/// The transform named "head" at or below `root`, visiting in hierarchy order; when several carry
/// the name the last one met wins. Null when none does.
Transform* LastNamedHead(Transform& root) {
    Transform* found = nullptr;
    std::vector<Transform*> stack{&root};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        if (t->entity().name == "head") found = t;
        for (auto it = t->children().rbegin(); it != t->children().rend(); ++it)
            stack.push_back(*it);
    }
    return found;
}

}  // namespace

void CamInput::Reflect(RecordInfo<CamInput>& r) {
    r.field("mX", &CamInput::mX)
        .field("doFPS", &CamInput::doFPS)
        .field("do3rdP", &CamInput::do3rdP)
        .field("doOrbit", &CamInput::doOrbit)
        .field("doLShift", &CamInput::doLShift);
}

void HeroCamera::Reflect(TypeInfo<HeroCamera>& t) {
    t.field("collisionLayers", &HeroCamera::collisionLayers)
        .field("heroHeight", &HeroCamera::heroHeight)
        .field("heroDistance", &HeroCamera::heroDistance)
        .field("minDistance", &HeroCamera::minDistance)
        .field("maxDistance", &HeroCamera::maxDistance)
        .field("zoomDampening", &HeroCamera::zoomDampening)
        .field("xSpeed", &HeroCamera::xSpeed)
        .field("ySpeed", &HeroCamera::ySpeed)
        .field("rotationDampening", &HeroCamera::rotationDampening)
        .field("offsetFromWall", &HeroCamera::offsetFromWall)
        .field("fpsCamDist", &HeroCamera::fpsCamDist)
        .field("useIdleOrbit", &HeroCamera::useIdleOrbit)
        .field("camState", &HeroCamera::camState)
        .field("headBone", &HeroCamera::headBone)
        .field("minAngleY", &HeroCamera::minAngleY)
        .field("maxAngleY", &HeroCamera::maxAngleY)
        .field("speedRotNinja", &HeroCamera::speedRotNinja)
        .field("camInput", &HeroCamera::camInput)
        .field("xAngl", &HeroCamera::xAngl)
        .field("yAngl", &HeroCamera::yAngl)
        .field("desDist", &HeroCamera::desDist)
        .field("finalDist", &HeroCamera::finalDist)
        .field("curDist", &HeroCamera::curDist)
        .field("fastRot", &HeroCamera::fastRot);
}

// ---------------------------------------------------------------- start

void HeroCamera::OnStart() {
    Camera* main = Camera::Main(world());
    camera_ = Ref<Camera>(main);
    Transform* pivot = main ? main->transform().parent() : nullptr;
    cam = Ref<Transform>(pivot);
    hero = Ref<Transform>(&transform());
    hCtrl = Ref<HeroCtrl>(Get<HeroCtrl>());
    if (!main)
        Log::Error(
            "HeroCamera on '{}': no main camera (an object tagged \"MainCamera\" with a "
            "Camera); the camera stays where the scene put it",
            entity().name);
    else if (!pivot)
        Log::Error(
            "HeroCamera on '{}': the main camera '{}' has no parent to serve as the camera "
            "pivot; give it one",
            entity().name, main->entity().name);
    xAngl = transform().eulerAngles().y;
    yAngl = kStartPitch;
    curDist = desDist = finalDist = heroDistance;
    if (!headBone)
        if (Transform* head = LastNamedHead(transform())) headBone = Ref<Transform>(head);
    // A pivot inside the hero would turn with the hero: it lives beside it instead.
    if (pivot && pivot->IsChildOf(transform())) {
        pivot->SetParent(nullptr, true);
        ownsPivot_ = true;
    }
}

void HeroCamera::OnDestroy() {
    if (Transform* pivot = cam.Get(); pivot && ownsPivot_) world().Destroy(pivot->entity());
}

// ---------------------------------------------------------------- every physics step

void HeroCamera::OnFixedStep() {
    camInput.mX = TouchControls::Axis("HorizontalFreeLook") * HorizontalSensitivity();
    ++stepsThisFrame_;
}

// ---------------------------------------------------------------- after animation

bool HeroCamera::LookLive() const { return Time::timeScale() > 0; }

void HeroCamera::OnLateUpdate() {
    // The physics sample counts once: a frame without a physics step (every frame of a pause)
    // would add the last one again and keep the camera turning.
    if (stepsThisFrame_ == 0 || !LookLive()) camInput.mX = 0;
    stepsThisFrame_ = 0;

    if (!ViewRequests() && useIdleOrbit) IdleOrbit();
    switch (camState) {
        case CameraState::FirstPerson:
            FirstPerson();
            break;
        case CameraState::ThirdPerson:
            ThirdPerson();
            break;
        case CameraState::Orbit:
            Orbit();
            break;
    }
}

bool HeroCamera::ViewRequests() {
    struct Request {
        bool CamInput::*flag;
        float fov;
        CameraState view;
    };
    static constexpr Request kRequests[] = {
        {&CamInput::doFPS, kFirstPersonFov, CameraState::FirstPerson},
        {&CamInput::doOrbit, kFollowFov, CameraState::Orbit},
        {&CamInput::do3rdP, kFollowFov, CameraState::ThirdPerson},
    };
    for (const Request& q : kRequests) {
        if (!(camInput.*q.flag)) continue;
        if (Camera* c = camera_.Get()) c->fieldOfView = q.fov;
        camState = q.view;
        return true;
    }
    return false;
}

void HeroCamera::IdleOrbit() {
    HeroCtrl* ctrl = hCtrl.Get();
    Transform* pivot = cam.Get();
    if (!ctrl) return;
    const bool idle = ctrl->v == 0 && ctrl->h == 0 && !ctrl->doAtk1 && !ctrl->doAtk2;
    if (idle || ctrl->baseState == HeroCtrl::BaseState::Climb) {
        ctrl->canRotate = false;
        camState = CameraState::Orbit;
    } else if (camState == CameraState::Orbit && pivot) {
        // The hero acts out of an orbit: turn it to the camera's heading first.
        r = math::FromEuler(Vec3(0, pivot->eulerAngles().y, 0));
        fastRot = true;
        speedRotNinja = ctrl->PushObjectBool ? kAlignSpeedPushing : kAlignSpeed;
    }
    if (fastRot && !ctrl->BowAttackBool && pivot) {
        Transform& h = transform();
        h.SetRotation(math::RotateTowards(h.rotation(), r, Time::deltaTime() * speedRotNinja));
        // Both yaws read in [0, 360): compare them across the 0/360 seam.
        if (myApproximation(math::DeltaAngle(h.eulerAngles().y, pivot->eulerAngles().y), 0,
                            kAlignedYaw)) {
            fastRot = false;
            ctrl->canRotate = true;
            camState = CameraState::ThirdPerson;
        }
    }
}

// ---------------------------------------------------------------- the views

float HeroCamera::ClampAngle(float angle, float min, float max) {
    if (angle < -360) angle += 360;
    if (angle > 360) angle -= 360;
    return math::Clamp(angle, min, max);
}

bool HeroCamera::myApproximation(float a, float b, float tolerance) const {
    return std::abs(a - b) < tolerance;
}

void HeroCamera::ThirdPerson() { Follow(false); }

void HeroCamera::Orbit() { Follow(true); }

float HeroCamera::WallDistance(Vec3 head, Vec3 wanted) const {
    const Vec3 way = wanted - head;
    const float length = glm::length(way);
    if (!(length > math::kEpsilon)) return -1;
    // Triggers are passed through by the query; the hero's own colliders (its capsule, a crate
    // it holds, its bones) are skipped here.
    float nearest = -1;
    for (const RaycastHit& hit : Physics::RaycastAll(head, way, length, collisionLayers)) {
        const Collider* c = hit.collider.Get();
        if (!c || c->transform().IsChildOf(transform())) continue;
        if (nearest < 0 || hit.distance < nearest) nearest = hit.distance;
    }
    return nearest;
}

void HeroCamera::Follow(bool orbit) {
    Transform* pivot = cam.Get();
    if (!pivot) return;
    const float dt = Time::deltaTime();
    const Transform& h = transform();
    const Vec3 at = h.position();

    desDist = math::Clamp(desDist, minDistance, maxDistance);
    finalDist = desDist;
    if (orbit)
        xAngl += camInput.mX * xSpeed * 0.02f;
    else
        xAngl = math::LerpAngle(pivot->eulerAngles().y, h.eulerAngles().y, rotationDampening * dt);
    yAngl = ClampAngle(yAngl, static_cast<float>(minAngleY), static_cast<float>(maxAngleY));

    const Quat rotation = math::FromEuler(Vec3(yAngl, xAngl, 0));
    const Vec3 lift(0, -heroHeight / 1.2f, 0);
    const Vec3 back = rotation * math::kForward;
    const Vec3 wanted = at - (back * desDist + lift);
    const Vec3 head(at.x, at.y + heroHeight, at.z);

    // A wall between head and camera pulls the camera in at once; it eases back out.
    if (const float wall = WallDistance(head, wanted); wall >= 0) {
        finalDist = std::max(wall - offsetFromWall, kMinWallDistance);
        if (finalDist > curDist)
            curDist = math::Lerp(curDist, finalDist, dt * zoomDampening);
        else
            curDist = finalDist;
    } else {
        curDist = math::Lerp(curDist, finalDist, dt * zoomDampening);
    }
    const Vec3 position = at - (back * curDist + lift);

    if (!camInput.doLShift && LookLive()) {
        const float look = TouchControls::Axis("VerticalFreeLook") * VerticalSensitivity();
        const HeroCtrl* ctrl = hCtrl.Get();
        if (orbit) {
            ySpeed = kPitchSpeed;
            yAngl += look * ySpeed * 0.02f;
        } else {
            // The increment uses the previous frame's speed.
            yAngl += look * ySpeed * 0.012f;
            ySpeed = ctrl && ctrl->BowAttackBool ? kPitchSpeedAiming : kPitchSpeed;
        }
    }
    // The new pitch shows next frame.
    pivot->SetPositionAndRotation(position, rotation);
}

void HeroCamera::FirstPerson() {
    Transform* pivot = cam.Get();
    if (!pivot) return;
    xAngl = transform().eulerAngles().y;
    yAngl = ClampAngle(yAngl, static_cast<float>(minAngleY) / 1.5f,
                       static_cast<float>(maxAngleY) / 1.1f);
    desDist = fpsCamDist;
    const Quat rotation = math::FromEuler(Vec3(yAngl, xAngl, 0));
    // Without a head bone the view is anchored at head height above the hero's origin.
    const Transform* head = headBone.Get();
    const Vec3 anchor = head ? head->position() : transform().position() + math::kUp * heroHeight;
    // The pivot's axes as they stand before this frame's turn.
    const Vec3 position = anchor - pivot->forward() * desDist + pivot->up() * (heroHeight / 4);
    if (LookLive())
        yAngl += TouchControls::Axis("VerticalFreeLook") * ySpeed * 0.02f * VerticalSensitivity();
    pivot->SetPositionAndRotation(position, rotation);
}

}  // namespace ridge
