// move: start, flight, the aiming test and the projectile camera switches. The hits (triggers,
// collisions and the swept motion) are in move_hits.cpp.

#include "game/projectiles/move.h"

#include "engine/anim/clip_player.h"
#include "engine/audio/audio_source.h"
#include "engine/core/entity.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/touch_controls.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_manager.h"
#include "game/flow/saved_keys.h"
#include "game/projectiles/cinematic_camera.h"
#include "game/projectiles/projectile_camera.h"

namespace ridge {

namespace {

/// Seconds a player's arrow ignores the aiming test, and lifetimes of projectiles and roots.
constexpr double kAimBlockSeconds = 0.2;
// A root outlives its projectile by one second (10 against 11, 30 against 31), so an arrow does
// not lose the root it flies after before its own time is up.
constexpr double kStarLife = 10, kStarRootLife = 11;
constexpr double kArrowLife = 30, kArrowRootLife = 31;
constexpr double kEnemyRootLife = 6;
/// Delays of the projectile camera: a star's show and hide, a zoomed-in arrow's.
constexpr double kStarShowDelay = 0.05, kStarHideDelay = 4;
constexpr double kArrowShowDelay = 0.3, kArrowHideDelay = 5;

}  // namespace

// The method names registered here are also the strings given to Schedule and CancelScheduled, so
// a renamed method needs its string changed in both places.
void move::Reflect(TypeInfo<move>& t) {
    t.field("hvezdice", &move::hvezdice)
        .field("enemy", &move::enemy)
        .field("hracStrela", &move::hracStrela)
        .field("strela", &move::strela)
        .field("cerveny", &move::cerveny)
        .field("damage", &move::damage)
        .field("speed", &move::speed)
        .field("OdchylkaLetu", &move::OdchylkaLetu)
        .field("leva", &move::leva)
        .field("prava", &move::prava)
        .field("cas", &move::cas)
        .field("counter", &move::counter)
        .field("root", &move::root)
        .field("target", &move::target)
        .field("VznikSipCamera", &move::VznikSipCamera)
        .field("Klipy", &move::Klipy)
        .field("Kamera", &move::Kamera)
        .field("HlavniKamera", &move::HlavniKamera)
        .field("impactEffect", &move::impactEffect)
        .field("spawnpoint", &move::spawnpoint)
        .field("layerMask", &move::layerMask)
        .field("animace", &move::animace)
        .field("Matros", &move::Matros)
        .method("stopInvoke", &move::stopInvoke)
        .method("kameraNum", &move::kameraNum)
        .method("kameraKonec", &move::kameraKonec)
        .method("ShowKamera", &move::ShowKamera)
        .method("HideKamera", &move::HideKamera)
        .method("Unblock", &move::Unblock)
        .method("RemoveSelf", &move::RemoveSelf)
        .method("RemoveRoot", &move::RemoveRoot)
        .method("Freeze", &move::Freeze)
        .method("Vanish", &move::Vanish);
}

// The root wins over the target. With neither, the result is null and GuidedFlight leaves the
// projectile where it is.
Transform* move::Leader() const {
    if (Transform* r = root.Get()) return r;
    return target.Get();
}

ProjectileCamera* move::Camera_() const {
    if (Entity* k = Kamera.Get()) return k->Get<ProjectileCamera>();
    return nullptr;
}

// Asks the camera itself who it follows instead of trusting KameraZapnuta, which is just this
// projectile's own record.
bool move::OwnsCamera() const {
    const ProjectileCamera* cam = Camera_();
    return cam && cam->OwnedBy(*this);
}

void move::OnStart() {
    childCount = static_cast<int>(transform().childCount());
    // 1. The player's shots carry the bow damage bought in the shop, more on easier levels.
    if (!enemy) {
        // With a saved bonus of 5 and the default damage of 100, difficulty 0 gives 110, 1 gives
        // 105 and 2 gives 102, as the half is an integer division. Any other difficulty value
        // leaves the damage as it was.
        const int bonus = saved::Get(keys::dmgLuk);
        switch (saved::Get(keys::diff)) {
            case 0:
                damage += 2 * bonus;
                break;
            case 1:
                damage += bonus;
                break;
            case 2:
                damage += bonus / 2;
                break;
            default:
                break;
        }
    }
    // 2. The main camera, and the projectile camera when the level has one.
    if (!HlavniKamera) HlavniKamera = Ref<Camera>(Camera::Main(world()));
    if (!Kamera)
        if (ProjectileCamera* cam = ProjectileCamera::Find(world()))
            Kamera = Ref<Entity>(&cam->entity());
    body_ = Ref<Rigidbody>(entity().Get<Rigidbody>());

    // 3. Now and then a thrown star is followed by the projectile camera.
    if (hvezdice && Camera_() && !hracStrela && !enemy) {
        const SceneManager* scenes = world().System<SceneManager>();
        const bool tutorial = scenes && scenes->activeSceneName() == kCombatTutorial;
        if (!tutorial && Random::Range(0, kStarCameraOdds) == 0) {
            Schedule("ShowKamera", kStarShowDelay);
            Schedule("HideKamera", kStarHideDelay);
        }
    }
    // 4. Ricochets left; a bullet's flight sound.
    counter = Random::Range(0, 4);
    // Must run while `stop` is still false: PlayClip then makes the clip the source's own, which
    // HitSolid can silence with Stop.
    if (strela) PlayClip(0);

    // 5. Lifetimes; a player's arrow starts at the camera's aiming point, free of its parent.
    if (!enemy) {
        if (hvezdice) {
            world().Destroy(entity(), static_cast<float>(kStarLife));
            if (Transform* r = root.Get(); r && r != &transform())
                world().Destroy(r->entity(), static_cast<float>(kStarRootLife));
        } else {
            // Blocks AimTest until Unblock runs 0.2 seconds later, so the first frames of flight
            // start neither a shot nor a camera roll.
            zoomTest = true;
            Schedule("Unblock", kAimBlockSeconds);
            // The arrow is detached before its root is moved. As a child it would be carried along
            // by the jump to the aiming point; detached, it keeps its world position and is drawn
            // towards the root by GuidedFlight.
            transform().SetParent(nullptr, true);
            if (Transform* r = root.Get()) {
                if (const Transform* aim = VznikSipCamera.Get())
                    r->SetPositionAndRotation(aim->position(), aim->rotation());
                world().Destroy(r->entity(), static_cast<float>(kArrowRootLife));
            }
            world().Destroy(entity(), static_cast<float>(kArrowLife));
        }
    } else if (Transform* r = root.Get()) {
        world().Destroy(r->entity(), static_cast<float>(kEnemyRootLife));
    }
    // 6. A red arrow glows.
    if (cerveny)
        if (Renderer* r = Matros.Get())
            r->material().emission = Color{kRedGlow[0], kRedGlow[1], kRedGlow[2], 1};
}

void move::OnUpdate() {
    if (!hvezdice) {
        // The flight runs first and may set `stop` through a hit found by Sweep, which is why the
        // aiming test checks `stop` again.
        if (!stop) GuidedFlight();
        if (!stop && !zoomTest) AimTest();
    } else {
        if (!stop1 && !stop) {
            cas -= Time::deltaTime();
            if (cas <= 0) {
                // The star's throw is spent: it falls and ricochets no more.
                stop1 = true;
                // With no ricochets left, the next solid hit makes HitSolid stick the star.
                // `stop1` also ends the velocity override in OnFixedStep, which would otherwise
                // cancel the gravity switched on here.
                counter = 0;
                if (Rigidbody* b = body_.Get()) b->useGravity = true;
            }
        }
        if (Rigidbody* b = body_.Get(); b && !stop) {
            const Vec3 v = b->velocity();
            // A near-zero velocity gives no direction to face, so the star keeps its last
            // rotation.
            if (glm::dot(v, v) > 1e-6f) transform().SetRotation(math::LookRotation(v));
        }
    }
    // Runs for a stopped projectile too, so the player can still skip the view while the zoom-out
    // after a hit is playing.
    SkipCamera();
}

void move::GuidedFlight() {
    const float dt = Time::deltaTime();
    if (dt <= 0) return;
    Transform* lead = Leader();
    if (!lead) return;
    // An arrow still under its root (an archer's) is carried by the root's motion too: the
    // sweep covers both.
    const Vec3 from = transform().position();
    if (lead == root.Get()) lead->Translate(Vec3(0, 0, kRootSpeed * dt), Space::Self);
    // MoveTowards does not pass the leader. An arrow faster than its root catches up and from then
    // on advances at the root's 16 m/s: in a frame of 0.02 s the root gains 0.32 m, even if
    // `speed` would allow 0.8 m.
    const Vec3 to = math::MoveTowards(transform().position(), lead->position(), speed * dt);
    // On a hit Sweep has already placed the projectile at the contact; going on to `to` would push
    // it through.
    if (Sweep(from, to)) return;
    transform().SetPosition(to);
    const Vec3 ahead = lead->position() - to;
    if (glm::dot(ahead, ahead) > 1e-8f) transform().LookAt(lead->position());
}

void move::OnFixedStep() {
    if (!hvezdice || stop) return;
    Rigidbody* b = body_.Get();
    if (!b || b->isKinematic) return;
    if (!stop1) {
        const Camera* cam = HlavniKamera.Get();
        const Transform& view = cam ? cam->transform() : transform();
        // Rebuilt every step from the current view, so turning the camera steers the star until
        // `stop1`. After a ricochet `speed` is negative and the same line sends it back. `leva`
        // and `prava` together cancel out.
        Vec3 v = view.forward() * speed;
        if (odraz) v += odrazDir * odrazFloat;
        if (leva) v -= view.right() * OdchylkaLetu;
        if (prava) v += view.right() * OdchylkaLetu;
        b->SetVelocity(v);
    }
    // The step the physics is about to take, swept so a fast star cannot pass a thin wall.
    const Vec3 from = b->position();
    // The result is not needed: the physics makes the move, and a hit has already changed the
    // body's position and state. At 30 m/s and a 0.02 s step the sweep covers 0.6 m.
    Sweep(from, from + b->velocity() * Time::fixedDeltaTime());
}

void move::AimTest() {
    RaycastHit hit;
    const Vec3 origin = transform().position();
    if (Physics::Raycast(origin, transform().forward(), hit, kAimRayLength, layerMask,
                         QueryTriggers::Collide)) {
        Entity* e = hit.collider ? &hit.collider->entity() : nullptr;
        if (e && e->layer() == kCinematicLayer) {
            CinematicCameraScript* shot = e->Get<CinematicCameraScript>();
            if (!shot) shot = e->GetInParent<CinematicCameraScript>();
            // A shot marked PlayerEnter is left to its own trigger, and the arrow goes on to the
            // zoom test below.
            if (shot && !shot->PlayerEnter) {
                shot->Launch();
                // Ends the test even when Launch returns false because the shot has already
                // played.
                zoomTest = true;
                return;
            }
        }
    }
    const Camera* main = HlavniKamera.Get();
    if (main && main->fieldOfView < kZoomedFieldOfView && Camera_()) {
        // Rolled once per arrow, since `zoomTest` is set below whatever the outcome. Repeated
        // every frame, a chance of one in three would soon become near certainty. Until the player
        // zooms in, the test stays open.
        if (!hracStrela && Random::Range(0, kArrowCameraOdds) == 0) {
            Schedule("ShowKamera", kArrowShowDelay);
            Schedule("HideKamera", kArrowHideDelay);
        }
        zoomTest = true;
    }
}

void move::SkipCamera() {
    // A paused game takes no skip: the camera ends when play goes on and the player asks.
    if (once || Time::timeScale() <= 0 || !OwnsCamera()) return;
    if (TouchControls::Pressed("Attack") || TouchControls::Pressed("weaponShuriken") ||
        TouchControls::Axis("VerticalFreeLook") > 0) {
        once = true;
        kameraKonec();
    }
}

void move::kameraNum() {
    if (OwnsCamera())
        HideKamera();
    else
        ShowKamera();
}

void move::ShowKamera() {
    ProjectileCamera* cam = Camera_();
    // A delayed show that comes due after the projectile has stopped, or after its camera was
    // ended, does nothing.
    if (!cam || stop || KameraKonec) return;
    if (cam->Show(*this, HlavniKamera.Get())) {
        // Counts a switch from hidden to shown, so a repeated show of the same view adds nothing.
        if (!KameraZapnuta) ++kameraShown;
        KameraZapnuta = true;
    }
}

void move::HideKamera() {
    // Both pending calls go, so a view hidden early is not brought up again by a show still
    // waiting.
    CancelScheduled("ShowKamera");
    CancelScheduled("HideKamera");
    if (ProjectileCamera* cam = Camera_()) cam->Hide(*this);
    KameraZapnuta = false;
}

void move::kameraKonec() {
    // This flag makes the end final: ShowKamera refuses from now on, whereas after a plain
    // HideKamera the view can be shown again.
    KameraKonec = true;
    HideKamera();
}

void move::stopInvoke() {
    stop = true;
    // A pending HideKamera is kept on purpose of order: a view already shown still ends at its
    // scheduled time.
    CancelScheduled("ShowKamera");
    MakeKinematic();
    StopSpin();
}

void move::Freeze() { stopInvoke(); }

void move::Unblock() { zoomTest = false; }

void move::RemoveSelf() { world().Destroy(entity()); }

void move::RemoveRoot() {
    if (Transform* r = root.Get()) world().Destroy(r->entity());
}

void move::Vanish() {
    // A player's arrow was detached from its root at start, so each of the two has to be removed
    // by itself.
    RemoveRoot();
    RemoveSelf();
}

void move::OnDestroy() {
    // A projectile that goes while its camera follows it hands the view back.
    if (ProjectileCamera* cam = Camera_()) cam->Hide(*this);
}

void move::MakeKinematic() {
    if (Rigidbody* b = body_.Get()) {
        if (!b->isKinematic) {
            b->SetVelocity(Vec3(0, 0, 0));
            b->SetAngularVelocity(Vec3(0, 0, 0));
        }
        b->isKinematic = true;
    }
}

void move::StopSpin() {
    if (ClipPlayer* spin = animace.Get()) {
        spin->Stop();
        spin->SetEnabled(false);
    }
}

void move::PlayClip(int index) {
    AudioSource* source = entity().Get<AudioSource>();
    // A missing source, or a list shorter than the index asked for, simply means no sound.
    if (!source || index < 0 || index >= Klipy.Count()) return;
    const AudioClipPtr& clip = Klipy[index];
    if (!clip) return;
    if (index == 0 && strela && !stop) {
        source->clip = clip;
        source->Play();
    } else {
        source->PlayOnce(clip);
    }
}

void move::ZoomOutAndHide(float seconds) {
    if (!OwnsCamera()) return;
    // Not null here, because OwnsCamera has just found it.
    ProjectileCamera* cam = Camera_();
    if (ClipPlayer* clips = cam->entity().Get<ClipPlayer>()) {
        if (ClipState* s = clips->State(hvezdice ? kStarZoomOut : kArrowZoomOut)) {
            s->speed = 2;
            clips->Play(s->name());
        }
    }
    cam->ZoomOut(2 * cam->zoomOutDistance);
    // The hide scheduled at launch is replaced by one counted from the hit. A star that hits an
    // enemy at 3.9 s would otherwise lose the view at 4 s, after 0.1 s of the 1 s zoom-out.
    CancelScheduled("HideKamera");
    Schedule("HideKamera", seconds);
}

}  // namespace ridge
