// HeroAnim after animation: the spine aims at the camera's pitch, then the procedural lean and
// turn of the root bone. Bones are posed afresh every frame before this runs, so these turns
// never add up from frame to frame.
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "game/flow/guiskript_zaloha.h"
#include "game/hero_modular/hero_anim.h"
#include "game/hero_modular/hero_motor.h"

#include <cmath>

namespace ridge {

namespace {

/// Rotates a bone about a world axis through its own position.
void TurnBone(Transform& bone, Vec3 axis, float degrees) {
    bone.RotateAround(bone.position(), axis, degrees);
}

}  // namespace

void HeroAnim::OnLateUpdate() {
    if (!useMotions) return;
    SpineAim();
    if (!useProceduralMotions) return;
    if (mainState == MainState::Evade) {
        kotoul = true;
        targetAngle = 0;
        return;
    }
    if (kotoul) {
        targetAngle = 0;
        return;
    }
    ProceduralLean();
}

void HeroAnim::SpineAim() {
    if (mainState == MainState::Physic || deady) return;
    if (mainState != MainState::Climbing && mainState != MainState::Swimming &&
        mainState != MainState::Sneak) {
        float pitch = Kamera->transform().eulerAngles().x;
        if (pitch > 180.0f) pitch -= 360.0f;
        xAngl = math::Clamp(-pitch / coofi, minAngleY, maxAngleY);
        const Vec3 right = hero->right();
        TurnBone(*spine, right, xAngl * -2.0f);
        TurnBone(*spine2, right, -xAngl);
        TurnBone(*head, right, xAngl * -2.0f);

        if (mainState == MainState::Combat && weaponState != WeaponState::Bow)
            BlendAimLimits(Lerp2, 2, -3, 7);
        else if (mainState == MainState::Normal && weaponState != WeaponState::Bow)
            BlendAimLimits(Lerp1, 8, -2, 5);
        else if (weaponState == WeaponState::Bow)
            BlendAimLimits(Lerp3, 3, -10, 10);
    }
    // The weapon side switches the bow's aiming view (crosshair, camera zoom).
    BowView();
}

void HeroAnim::BlendAimLimits(float& progress, float targetCoofi, float targetMin,
                              float targetMax) {
    const float grown = progress + Time::deltaTime() * 1.1f;
    Lerp1 = Lerp2 = Lerp3 = 0;
    progress = grown;
    coofi = math::Lerp(coofi, targetCoofi, progress);
    minAngleY = math::Lerp(minAngleY, targetMin, progress);
    maxAngleY = math::Lerp(maxAngleY, targetMax, progress);
}

void HeroAnim::ProceduralLean() {
    const float dt = Time::deltaTime();
    const Vec3 v = XZVelo();
    const float speedV = glm::length(v);
    Vec3 flatForward = hero->forward();
    flatForward.y = 0;
    targetAngle = math::Angle(v, flatForward);

    if (speedV < 1.0f) {
        leanRot = 0;
        targetAngle = 0;
        currRot = math::Lerp(currRot, 0.0f, dt * rotateSpeed);
    } else {
        if (glm::dot(v, hero->right()) < 0) targetAngle = -targetAngle;
        const bool backing = Input::Axis("Vertical") < 0 || guisSkriptt->backwardB;
        if (std::fabs(targetAngle) > 91.0f && evadeState == EvadeState::None && backing) {
            // Backing up does not twist the body round.
            targetAngle += targetAngle > 0 ? -180.0f : 180.0f;
        } else if (std::fabs(targetAngle) > 91.0f && v.z < 0 && guisSkriptt->forwardB) {
            targetAngle = 0;
        }
        if (speedV >= runSpeed && guisSkriptt->forwardB)
            leanRot = math::Lerp(leanRot, targetAngle, dt * rotateSpeed);
    }

    if (hMotor->Grounded() && evadeState == EvadeState::None) {
        currRot = math::Lerp(currRot, targetAngle, dt * rotateSpeed);
        const Vec3 up = hero->up();
        TurnBone(*rootBone, hero->forward(), leanRot * 0.3f);
        TurnBone(*rootBone, up, currRot);
        TurnBone(*spine, up, currRot * -0.3f);
        TurnBone(*spine2, up, currRot * -0.3f);
        TurnBone(*head, up, currRot * -0.3f);
    }
}

}  // namespace ridge
