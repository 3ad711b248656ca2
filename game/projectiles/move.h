#pragma once
/// `move`: the flight of one arrow, bullet or throwing star, fired by the hero or by an enemy.
/// It carries the projectile's `damage` (read by whatever it hits), moves it, lets it stick in
/// or ricochet off what it hits, pulls levers, collects the star pickups it hits and now and
/// then hands the view to the projectile camera (ProjectileCamera, projectile_camera.h) that
/// follows the shot in slow motion.
///
/// Arrows and bullets (guided flight): every frame the `root` moves forward along its own axis
/// at kRootSpeed and the projectile moves towards it by `speed` × frame time, facing it. Stars
/// (`hvezdice`, physics flight): every physics step the body's velocity is the main camera's
/// forward × `speed`, plus the sideways drift of a ricochet and of a curve (`leva`/`prava`);
/// after `cas` seconds the star falls under gravity.
///
/// Every move of the projectile by its transform sweeps the way from its old to its new
/// position first (a ray against everything but triggers and the projectile's own colliders),
/// so a fast arrow stops at the first thin board or enemy it would pass through in one frame
/// and delivers that hit as if it had collided.
///
/// Hits: see OnTriggerEnter and OnCollisionEnter. `stopInvoke()` freezes the projectile; the
/// heroes call it when an enemy projectile hits them.

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/errors.h"
#include "engine/core/layer_mask.h"
#include "engine/core/ref.h"
#include "engine/math/math.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/template.h"

#include <string_view>

namespace ridge {

class Camera;
class ClipPlayer;
class ProjectileCamera;
class Collider;
class Entity;
class Renderer;
class Rigidbody;
class Transform;
struct Contact;

class move final : public Behaviour {
public:
    /// Speed (m/s) at which an arrow's root runs ahead of it along the root's own forward axis.
    static constexpr float kRootSpeed = 16.0f;
    /// Length (m) of an arrow's aiming ray.
    static constexpr float kAimRayLength = 500.0f;
    /// Layer of the cinematic cameras' aiming targets.
    static constexpr int kCinematicLayer = 21;
    /// Layers a projectile's collisions ignore: triggers, pushables, effects.
    static constexpr int kTriggerLayer = 10;
    static constexpr int kPushLayer = 13;
    static constexpr int kEffectLayer = 22;
    /// Layer of the hero, which the hero's own projectiles ignore.
    static constexpr int kHeroLayer = 8;
    /// The scene in which a thrown star never gets the projectile camera.
    static constexpr std::string_view kCombatTutorial = "0_Combat tutorial";
    /// Zoom-out clips of the projectile camera, played at double speed on a hit.
    static constexpr std::string_view kArrowZoomOut = "OddaleniKamSip";
    static constexpr std::string_view kStarZoomOut = "OddaleniKamHvezdice";
    /// One star in kStarCameraOdds and one zoomed-in arrow in kArrowCameraOdds get the camera.
    static constexpr int kStarCameraOdds = 24;
    static constexpr int kArrowCameraOdds = 3;
    /// Below this field of view (degrees) the player is aiming zoomed in.
    static constexpr float kZoomedFieldOfView = 60.0f;
    /// Emission colour of a red arrow.
    static constexpr float kRedGlow[3] = {2, 0, 2};

    /// The projectile is a throwing star (physics flight) rather than an arrow or bullet.
    bool hvezdice = false;
    /// Fired by an enemy (keeps its damage, never gets the projectile camera's chance rolls).
    bool enemy = false;
    /// The shot never gets the projectile camera.
    bool hracStrela = false;
    /// A bullet: plays its flight sound.
    bool strela = false;
    /// A red arrow: its material `Matros` glows (emission colour 2, 0, 2).
    bool cerveny = false;
    /// Damage dealt to what it hits, in health points; the player's shots add the saved
    /// "dmgLuk" scaled by the saved difficulty at start.
    int damage = 100;
    /// Flight speed, m/s (a star's speed is reversed by each ricochet).
    float speed = 0;
    /// Sideways drift speed (m/s) of a star thrown with a curve.
    float OdchylkaLetu = 4;
    /// Curve the star to the left or to the right.
    bool leva = false;
    bool prava = false;
    /// Seconds a star flies straight before it falls (counted down every frame).
    float cas = 0.6f;
    /// Ricochets a star has left (a random 0..3 at start).
    int counter = 4;
    /// The projectile's root object, which an arrow flies after.
    Ref<Transform> root;
    /// The aim target the firing hero hands over; an arrow without a root flies after it.
    Ref<Transform> target;
    /// Where an arrow starts: the camera's aiming point.
    Ref<Transform> VznikSipCamera;
    /// Sounds: [0] flight / impact, [0]-[1] star impacts, [3] a star hitting an enemy.
    List<AudioClipPtr> Klipy;
    /// The projectile camera's object (a ProjectileCamera on it, and optionally a ClipPlayer
    /// with the zoom-outs kArrowZoomOut and kStarZoomOut); unset: the level's object named
    /// ProjectileCamera::kObjectName, if any.
    Ref<Entity> Kamera;
    /// The main camera.
    Ref<Camera> HlavniKamera;
    /// The spark effect made at `spawnpoint` when a star ricochets.
    Template impactEffect;
    Ref<Transform> spawnpoint;
    /// What an arrow's aiming ray hits.
    LayerMask layerMask = LayerMask::Everything();
    /// The projectile's spin animation.
    Ref<ClipPlayer> animace;
    /// The renderer whose material glows on a red arrow.
    Ref<Renderer> Matros;

    // ---- state ----
    /// The flight is stopped (stuck, frozen or fallen for good).
    bool stop = false;
    /// A star has started to fall (stops following the camera).
    bool stop1 = false;
    /// The enemy hit was handled (a projectile sticks to one enemy only).
    bool stop2 = false;
    /// The aiming test is blocked.
    bool zoomTest = false;
    /// A star pickup was credited by this projectile.
    bool done = false;
    /// The projectile camera was ended by the skip input already.
    bool once = false;
    /// A ricochet drift is on, at `odrazFloat` m/s along `odrazDir`.
    bool odraz = false;
    float odrazFloat = 0;
    Vec3 odrazDir{0, 0, 0};
    /// This projectile's camera is shown / has been ended.
    bool KameraZapnuta = false;
    bool KameraKonec = false;
    /// The aiming cross was shown when the projectile camera took over.
    bool CrosHairBool = false;
    /// Children of the projectile at start.
    int childCount = 0;
    /// Times the projectile camera was shown for this projectile (a diagnostic for tests and
    /// the developer inspector).
    int kameraShown = 0;

    /// Freezes the projectile where it is: flight off, body kinematic, spin stopped, pending
    /// camera switches and sequences cancelled.
    void stopInvoke();
    /// Switches the projectile camera: shows it for this projectile when hidden, hides it when
    /// this projectile shows it.
    void kameraNum();
    /// Ends this projectile's camera (if it shows it) and cancels its pending switches.
    void kameraKonec();
    /// Delayed-call targets: show / hide this projectile's camera.
    void ShowKamera();
    void HideKamera();
    /// Delayed-call targets: unblock the aiming test; remove the projectile / its root;
    /// freeze; remove an arrow that hit a barrel.
    void Unblock();
    void RemoveSelf();
    void RemoveRoot();
    void Freeze();
    void Vanish();

    void OnStart() override;
    void OnUpdate() override;
    void OnFixedStep() override;
    void OnDestroy() override;
    void OnTriggerEnter(Collider& other) override;
    void OnCollisionEnter(const Contact& contact) override;

    static void Reflect(TypeInfo<move>& t);

private:
    friend class ProjectileCamera;
    ProjectileCamera* Camera_() const;
    bool OwnsCamera() const;
    void AimTest();
    void GuidedFlight();
    void SkipCamera();
    /// Sweeps the way from `from` to `to` (world positions). Triggers on the way are hit as by
    /// OnTriggerEnter; the first solid the projectile does not ignore is hit as by a collision,
    /// with the projectile placed at the contact. Returns whether the projectile stopped there.
    bool Sweep(Vec3 from, Vec3 to);
    bool IsOwnCollider(const Collider& c) const;
    float StarRadius() const;
    /// How far (m) an arrow's tip is ahead of its pivot.
    float TipReach() const;
    void PlaceAt(Vec3 at);
    /// The collision rules: which solids the projectile passes through.
    bool IgnoresCollisionWith(const Entity& other) const;
    void HitTrigger(Collider& other);
    void HitSolid(Entity& other);
    void StickTo(Transform& parent);
    void StopSpin();
    void MakeKinematic();
    void PlayClip(int index);
    void ZoomOutAndHide(float seconds);
    void CreditStar(Entity& star);
    Transform* HipOf(Entity& barb) const;
    /// Where the projectile flies after: root, else target.
    Transform* Leader() const;

    Ref<Rigidbody> body_;
    Ref<Collider> lastSolid_;
    double lastSolidTime_ = -1;
};

}  // namespace ridge
