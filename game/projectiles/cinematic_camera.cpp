/*
 * Plays a cinematic shot and then restores the normal view. Launch records the time scale, the
 * visibility of HUD and cross and the base camera's bloom, switches to the shot and schedules End,
 * which puts the recorded state back and has the object destroyed. LaunchBool lets a shot start
 * once, while playing_ marks the span between Launch and End, so the restoring runs once whether
 * the schedule or Skip gets there first. OnStart fills the GUI slots that both index. A component
 * with CinematicCanvas set launches nothing.
 */
#include "game/projectiles/cinematic_camera.h"

#include "engine/anim/clip_player.h"
#include "engine/core/entity.h"
#include "engine/core/message.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/packages/camera_effects.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "game/flow/shown.h"
#include "game/hud/variable_manager.h"

namespace ridge {

namespace {

enum GuiSlot { kHud = 0, kCross = 1, kCanvas = 2 };

/// The aiming cross is shown when its object is active and its image (if any) enabled.
bool CrossShown(const Entity* cross) {
    if (!cross || !cross->activeInHierarchy()) return false;
    const Image* image = cross->Get<Image>();
    return !image || image->enabled();
}

void SetCrossShown(Entity* cross, bool shown) {
    if (!cross) return;
    if (Image* image = cross->Get<Image>())
        image->SetEnabled(shown);
    else
        cross->SetActive(shown);
}

/// The HUD is hidden by switching off its canvas, so its level controller keeps running and
/// stays findable; a HUD object without a canvas is switched off itself.
bool HudShown(const Entity* hud) {
    if (!hud || !hud->activeInHierarchy()) return false;
    const Canvas* canvas = hud->Get<Canvas>();
    return !canvas || canvas->enabled();
}

void SetHudShown(Entity* hud, bool shown) {
    if (!hud) return;
    if (Canvas* canvas = hud->Get<Canvas>())
        canvas->SetEnabled(shown);
    else
        hud->SetActive(shown);
}

void PlayDefault(ClipPlayer* player) {
    if (player && !player->defaultClip.empty()) player->Play(player->defaultClip);
}

}  // namespace

void CinematicCameraScript::Reflect(TypeInfo<CinematicCameraScript>& t) {
    t.field("BaseCamera", &CinematicCameraScript::BaseCamera)
        .field("Cinematic", &CinematicCameraScript::Cinematic)
        .field("TimeCinematic", &CinematicCameraScript::TimeCinematic)
        .field("Animace", &CinematicCameraScript::Animace)
        .field("Animace2", &CinematicCameraScript::Animace2)
        .field("CinematicAction", &CinematicCameraScript::CinematicAction)
        .field("PlayerEnter", &CinematicCameraScript::PlayerEnter)
        .field("LaunchBool", &CinematicCameraScript::LaunchBool)
        .field("CinematicCanvas", &CinematicCameraScript::CinematicCanvas)
        .field("destroyTime", &CinematicCameraScript::destroyTime)
        .method("Launch", &CinematicCameraScript::LaunchCall)
        .method("End", &CinematicCameraScript::End)
        .method("Skip", &CinematicCameraScript::Skip);
}

void CinematicCameraScript::OnCreate() {
    if (!CinematicCanvas) flow::SetShown(Cinematic, false);
}

void CinematicCameraScript::OnStart() {
    // Guarantees the three slots, so the fixed GuiSlot indices stay in range even when an object
    // is not found and its slot is left empty.
    if (GUI.Count() < 3) GUI = List<Ref<Entity>>(3);
    if (!BaseCamera) BaseCamera = Ref<Camera>(Camera::Main(world()));
    Entity* hud = world().FindWithTag("gui");
    GUI[kHud] = Ref<Entity>(hud);
    GUI[kCross] = Ref<Entity>(world().FindWithTag("CrosHair"));
    if (hud)
        if (const VariableManager* vars = hud->Get<VariableManager>())
            GUI[kCanvas] = vars->CinematicCanvas;
    // Hides the canvas named by the HUD's VariableManager until a shot shows it; without one, this
    // object switches itself off.
    if (CinematicCanvas) {
        if (GUI[kCanvas])
            flow::SetShown(GUI[kCanvas], false);
        else
            entity().SetActive(false);
    }
}

void CinematicCameraScript::OnTriggerEnter(Collider& other) {
    if (!PlayerEnter) return;
    // The collider may belong to a child of the player, so the tag of the body it is attached to
    // counts as well.
    const Rigidbody* body = other.attachedRigidbody();
    if (other.entity().CompareTag("Player") || (body && body->entity().CompareTag("Player")))
        Launch();
}

void CinematicCameraScript::LaunchCall() { Launch(); }

bool CinematicCameraScript::Launch() {
    // LaunchBool is not cleared when the shot ends, so entering the trigger again cannot restart
    // it or overwrite the saved state.
    if (LaunchBool || CinematicCanvas) return false;
    LaunchBool = true;
    playing_ = true;
    // Must be read before the scale is changed, or End would restore the cinematic scale.
    savedScale_ = Time::timeScale();
    Time::SetTimeScale(kCinematicScale);

    if (Entity* shot = Cinematic.Get()) {
        shot->SetActive(true);
        if (Camera* cam = shot->Get<Camera>()) cam->SetEnabled(true);
        SetCameraEffect<BloomEffect>(*shot, false);
    }
    baseBloom_ = false;
    if (Camera* base = BaseCamera.Get()) {
        // Read before the bloom is switched off, so that End turns it back on only where it was
        // on.
        baseBloom_ = CameraEffectOn<BloomEffect>(base->entity());
        SetCameraEffect<BloomEffect>(base->entity(), false);
        base->SetEnabled(false);
    }
    PlayDefault(Animace.Get());
    PlayDefault(Animace2.Get());

    // Both states are taken before the message and the hiding below. A HUD or cross that was
    // already hidden at launch therefore stays hidden after the shot.
    hudWasShown_ = HudShown(GUI[kHud].Get());
    crossWasShown_ = CrossShown(GUI[kCross].Get());
    // Sent ahead of the hiding, which switches off the whole HUD object when it has no canvas.
    if (Entity* hud = GUI[kHud].Get()) Message(*hud, "CinematicCameraEvent");
    SetHudShown(GUI[kHud].Get(), false);
    SetCrossShown(GUI[kCross].Get(), false);
    flow::SetShown(GUI[kCanvas], true);
    Schedule("End", TimeCinematic);
    return true;
}

void CinematicCameraScript::End() {
    if (!playing_) return;
    playing_ = false;
    // Drops the call still pending when Skip ends the shot early.
    CancelScheduled("End");
    if (hudWasShown_) SetHudShown(GUI[kHud].Get(), true);
    if (crossWasShown_) SetCrossShown(GUI[kCross].Get(), true);
    flow::SetShown(GUI[kCanvas], false);
    if (Camera* base = BaseCamera.Get()) {
        base->SetEnabled(true);
        if (baseBloom_) SetCameraEffect<BloomEffect>(base->entity(), true);
    }
    flow::SetShown(Cinematic, false);
    // Restores the scale only while it is still the one Launch set; a value that other code has
    // set in the meantime stands.
    if (Time::timeScale() == kCinematicScale) Time::SetTimeScale(savedScale_);
    world().Destroy(entity(), destroyTime);
}

void CinematicCameraScript::Skip() {
    // While time is stopped, as in a pause with scale 0, skipping does nothing.
    if (Time::timeScale() <= 0) return;
    // End returns at once for a shot that is not playing, so the whole list can be called without
    // knowing which one runs.
    for (const Ref<CinematicCameraScript>& shot : CinematicAction)
        if (CinematicCameraScript* s = shot.Get()) s->End();
}

}  // namespace ridge
