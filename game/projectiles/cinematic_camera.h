#pragma once
/// `CinematicCameraScript`: a scripted camera shot, played once — when the hero walks into its
/// trigger (`PlayerEnter`) or when an arrow's aiming ray meets its object on the layer
/// kCinematicLayer.
///
/// Playing it: time scale kCinematicScale (the scale it replaces is remembered), the scripted
/// camera `Cinematic` shown and its Camera enabled, the main camera `BaseCamera` disabled, bloom
/// off on both (the main camera's remembered), both animations played, the HUD and the aiming
/// cross hidden (each remembered), the cinematic canvas shown, and the level controller told
/// (`CinematicCameraEvent`, which releases the hero's direction buttons). The HUD is hidden
/// through its Canvas when it has one, so its controller keeps running. After
/// `TimeCinematic` seconds, or when skipped, it ends: HUD, cross and bloom back as they were,
/// the canvas hidden, the main camera on, the scripted camera hidden, the time scale back when
/// it is still kCinematicScale (a pause keeps its own), and this object removed after
/// `destroyTime`.
///
/// A canvas holder (`CinematicCanvas`) plays nothing: it only hides the HUD's cinematic canvas
/// at start, and its skip button (`Skip`) ends every started shot of `CinematicAction`.

#include "engine/core/component.h"
#include "engine/core/errors.h"
#include "engine/core/ref.h"
#include "engine/reflect/type_registry.h"

namespace ridge {

class Camera;
class ClipPlayer;
class Collider;
class Entity;

class CinematicCameraScript final : public Behaviour {
public:
    /// Time scale while a shot plays.
    static constexpr float kCinematicScale = 0.95f;
    /// Layer of the objects an arrow's aim starts a shot from.
    static constexpr int kCinematicLayer = 21;

    /// The main camera, which the shot replaces.
    Ref<Camera> BaseCamera;
    /// The scripted camera's object (hidden until the shot plays).
    Ref<Entity> Cinematic;
    /// Length of the shot, seconds of game time.
    float TimeCinematic = 5;
    /// The scripted camera's animation and its parent's (either may be unset).
    Ref<ClipPlayer> Animace;
    Ref<ClipPlayer> Animace2;
    /// Found at start: [0] the HUD object (tag "gui"), [1] the aiming cross (tag "CrosHair"),
    /// [2] the HUD's cinematic canvas (its VariableManager's CinematicCanvas).
    List<Ref<Entity>> GUI = List<Ref<Entity>>(3);
    /// The shots a canvas holder's skip button ends.
    List<Ref<CinematicCameraScript>> CinematicAction;
    /// Started by the hero walking into this object's trigger.
    bool PlayerEnter = false;
    /// The shot has played (or is playing).
    bool LaunchBool = false;
    /// This object only holds the cinematic canvas and its skip button.
    bool CinematicCanvas = false;
    /// Seconds after the end until this object is removed.
    float destroyTime = 0.5f;

    /// Plays the shot, once; false when it has played already or is a canvas holder.
    bool Launch();
    /// Ends the shot when it is playing (the delayed end, and the skip).
    void End();
    /// The skip button: ends every playing shot of CinematicAction (ignored while paused).
    void Skip();
    /// True from Launch until End.
    bool playing() const { return playing_; }

    void OnCreate() override;
    void OnStart() override;
    void OnTriggerEnter(Collider& other) override;
    static void Reflect(TypeInfo<CinematicCameraScript>& t);

private:
    void LaunchCall();

    bool playing_ = false;
    float savedScale_ = 1;
    bool hudWasShown_ = false;
    bool crossWasShown_ = false;
    bool baseBloom_ = false;
};

}  // namespace ridge
