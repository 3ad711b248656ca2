/*
 * Runs a slow-motion chase view for one projectile at a time. Show claims ownership, records the
 * state it is about to change (aiming cross, bloom, time scale) and swaps the cameras. Restore
 * undoes this, reached through Hide by the owner or through OnUpdate once the owner is gone. In
 * between, OnLateUpdate places the camera behind the shot. The recorded values matter only while
 * shown_ is set, so they must be taken once per showing.
 */
#include "game/projectiles/projectile_camera.h"

#include "engine/core/entity.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/math/math.h"
#include "engine/packages/camera_effects.h"
#include "engine/render/camera.h"
#include "engine/ui/graphic.h"
#include "game/projectiles/move.h"

#include <cmath>

namespace ridge {

namespace {

/// The aiming cross is shown when its object is active and its image (if any) enabled; the
/// heroes switch the image.
bool CrossShown(const Entity& cross) {
    if (!cross.activeInHierarchy()) return false;
    const Image* image = cross.Get<Image>();
    return !image || image->enabled();
}

// Works through the image when there is one and leaves the object's active state alone, matching
// the order in which CrossShown looks.
void SetCrossShown(Entity& cross, bool shown) {
    if (Image* image = cross.Get<Image>())
        image->SetEnabled(shown);
    else
        cross.SetActive(shown);
}

}  // namespace

void ProjectileCamera::Reflect(TypeInfo<ProjectileCamera>& t) {
    t.field("distance", &ProjectileCamera::distance)
        .field("height", &ProjectileCamera::height)
        .field("zoomOutDistance", &ProjectileCamera::zoomOutDistance);
}

ProjectileCamera* ProjectileCamera::Find(World& world) {
    Entity* e = world.Find(kObjectName);
    return e ? e->Get<ProjectileCamera>() : nullptr;
}

Camera* ProjectileCamera::OwnCamera() const { return entity().Get<Camera>(); }

void ProjectileCamera::OnCreate() {
    // The camera waits hidden until a projectile shows it.
    if (Camera* own = OwnCamera()) own->SetEnabled(false);
}

bool ProjectileCamera::OwnedBy(const move& owner) const { return shown_ && owner_.Get() == &owner; }

bool ProjectileCamera::Show(move& owner, Camera* mainCamera) {
    // A repeated call by the owner succeeds without recording again; otherwise savedScale_ would
    // become kSlowScale and the scale to return to would be lost.
    if (shown_) return owner_.Get() == &owner;
    shown_ = true;
    owner_ = Ref<move>(&owner);
    main_ = Ref<Camera>(mainCamera);
    currentDistance_ = distance;
    zoomRate_ = 0;

    cross_ = Ref<Entity>(world().FindWithTag("CrosHair"));
    crossWasShown_ = false;
    if (Entity* cross = cross_.Get()) {
        crossWasShown_ = CrossShown(*cross);
        // A cross that was already hidden stays untouched, and Restore then leaves it hidden too.
        if (crossWasShown_) SetCrossShown(*cross, false);
    }
    ownBloom_ = CameraEffectOn<BloomEffect>(entity());
    SetCameraEffect<BloomEffect>(entity(), false);
    mainBloom_ = false;
    if (Camera* main = main_.Get()) {
        mainBloom_ = CameraEffectOn<BloomEffect>(main->entity());
        SetCameraEffect<BloomEffect>(main->entity(), false);
        main->SetEnabled(false);
    }
    if (Camera* own = OwnCamera()) own->SetEnabled(true);
    savedScale_ = Time::timeScale();
    Time::SetTimeScale(kSlowScale);
    OnLateUpdate();  // placed behind the shot before its first frame is drawn
    return true;
}

bool ProjectileCamera::Hide(const move& owner) {
    if (!OwnedBy(owner)) return false;
    Restore();
    return true;
}

void ProjectileCamera::Restore() {
    shown_ = false;
    owner_.Reset();
    if (Camera* own = OwnCamera()) own->SetEnabled(false);
    if (ownBloom_) SetCameraEffect<BloomEffect>(entity(), true);
    if (Camera* main = main_.Get()) {
        main->SetEnabled(true);
        if (mainBloom_) SetCameraEffect<BloomEffect>(main->entity(), true);
    }
    if (Entity* cross = cross_.Get(); cross && crossWasShown_) SetCrossShown(*cross, true);
    // Whoever changed the scale while the shot was followed (pause, death, a result panel)
    // keeps it.
    if (Time::timeScale() == kSlowScale) Time::SetTimeScale(savedScale_);
}

// Only the magnitude counts, so -2 pulls back like 2, and 0 stops a zoom in progress. Show resets
// the rate, so a call made before it has no effect.
void ProjectileCamera::ZoomOut(float metresPerSecond) { zoomRate_ = std::fabs(metresPerSecond); }

void ProjectileCamera::OnUpdate() {
    // A projectile that is gone cannot hide its camera any more.
    if (shown_ && !owner_) Restore();
}

void ProjectileCamera::OnLateUpdate() {
    const move* owner = owner_.Get();
    if (!shown_ || !owner) return;
    // With the default distances, a rate of 2 covers the 4.4 m from 1.6 to 6 in 2.2 s of game time
    // and then holds there.
    if (zoomRate_ > 0)
        currentDistance_ =
            math::MoveTowards(currentDistance_, zoomOutDistance, zoomRate_ * Time::deltaTime());
    const Transform& shot = owner->transform();
    Vec3 back = shot.forward();
    back.y = 0;
    back = math::Normalized(back);
    // A shot flying straight up or down has no horizontal heading, so a fixed one stands in;
    // without it the camera would sit directly above the shot.
    if (back == Vec3(0, 0, 0)) back = math::kForward;
    // With the defaults, a shot at (0, 10, 0) heading along +z is seen from (0, 10.35, -1.6).
    const Vec3 eye = shot.position() - back * currentDistance_ + Vec3(0, height, 0);
    transform().SetPosition(eye);
    transform().LookAt(shot.position());
}

}  // namespace ridge
