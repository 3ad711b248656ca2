// Controller: strength at creation, thrust, steering and lean, rocking, the guns and the damage
// taken. The cameras are in controller_camera.cpp.
#include "game/naval/controller.h"

#include "engine/audio/audio_source.h"
#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/touch_controls.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_manager.h"
#include "engine/scenery/water_surface.h"
#include "game/flow/saved_keys.h"
#include "game/naval/guiskript_lode.h"
#include "game/naval/sea.h"
#include "game/naval/ship_stats.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace ridge {

namespace {

/// Steering from the stick, or from the arrow keys when the stick is at rest.
float SteeringAxis() {
    const float stick = TouchControls::Axis("HorizontalFreeLook");
    if (stick != 0.0f) return std::clamp(stick, -1.0f, 1.0f);
    float keys = 0;
    if (Input::KeyHeld(Key::Right)) keys += 1;
    if (Input::KeyHeld(Key::Left)) keys -= 1;
    return keys;
}

/// A press of the touch button `name` this frame. The desktop bindings press "Left" and
/// "Right" with the arrow keys, which steer the ship: such a press is the steering's, not a
/// broadside.
bool ButtonPressed(std::string_view name, Key steeringKey) {
    if (!TouchControls::Pressed(name)) return false;
    return steeringKey == Key::None || !Input::KeyPressed(steeringKey);
}

}  // namespace

void Controller::CamInput::Reflect(RecordInfo<CamInput>& r) {
    r.field("mX", &CamInput::mX)
        .field("mY", &CamInput::mY)
        .field("doFPS", &CamInput::doFPS)
        .field("do3rdP", &CamInput::do3rdP)
        .field("doOrbit", &CamInput::doOrbit)
        .field("doLShift", &CamInput::doLShift);
}

void Controller::Reflect(TypeInfo<Controller>& t) {
    t.field("maxSpeed", &Controller::maxSpeed)
        .field("speed", &Controller::speed)
        .field("turning", &Controller::turning)
        .field("tra", &Controller::tra)
        .field("change", &Controller::change)
        .field("left_cannons", &Controller::left_cannons)
        .field("right_cannons", &Controller::right_cannons)
        .field("forward_cannons", &Controller::forward_cannons)
        .field("t", &Controller::t)
        .field("rf", &Controller::rf)
        .field("lf", &Controller::lf)
        .field("ff", &Controller::ff)
        .field("rn", &Controller::rn)
        .field("ln", &Controller::ln)
        .field("fn", &Controller::fn)
        .field("opt", &Controller::opt)
        .field("numberCannons", &Controller::numberCannons)
        .field("Projectil", &Controller::Projectil)
        .field("klipy", &Controller::klipy)
        .field("Partikl", &Controller::Partikl)
        .field("Health", &Controller::Health)
        .field("ohen", &Controller::ohen)
        .field("voda", &Controller::voda)
        .field("hrac", &Controller::hrac)
        .field("fireRate", &Controller::fireRate)
        .field("piratesPoleX", &Controller::piratesPoleX)
        .field("zvyseni", &Controller::zvyseni)
        .field("otaceniLodi", &Controller::otaceniLodi)
        .field("collisionLayers", &Controller::collisionLayers)
        .field("heroHeight", &Controller::heroHeight)
        .field("heroDistance", &Controller::heroDistance)
        .field("minDistance", &Controller::minDistance)
        .field("maxDistance", &Controller::maxDistance)
        .field("zoomDampening", &Controller::zoomDampening)
        .field("xSpeed", &Controller::xSpeed)
        .field("ySpeed", &Controller::ySpeed)
        .field("offsetFromWall", &Controller::offsetFromWall)
        .field("camState", &Controller::camState)
        .field("cam", &Controller::cam)
        .field("hero", &Controller::hero)
        .field("minAngleY", &Controller::minAngleY)
        .field("maxAngleY", &Controller::maxAngleY)
        .field("xAngl", &Controller::xAngl)
        .field("yAngl", &Controller::yAngl)
        .field("curDist", &Controller::curDist)
        .field("desDist", &Controller::desDist)
        .field("finalDist", &Controller::finalDist)
        .field("camInput", &Controller::camInput)
        .method("snizitZivoty", &Controller::snizitZivoty)
        .method("FireL", &Controller::FireL)
        .method("FireR", &Controller::FireR)
        .method("FireF", &Controller::FireF)
        .method("fireL2", &Controller::fireL2)
        .method("fireR2", &Controller::fireR2)
        .method("fireF2", &Controller::fireF2);
}

// ---------------------------------------------------------------- creation and start

void Controller::OnCreate() {
    // At creation, not at start: the level controller shows the life as soon as it puts the
    // ship into play, which may be before the ship's first frame.
    const std::vector<std::int32_t> crew = saved::Get(keys::piratesPole);
    piratesPoleX = List<int>(crew.begin(), crew.end());
    const int bonus = naval::CrewBonusHundredths(crew);
    zvyseni = static_cast<float>(bonus) / 100.0f;
    const naval::ShipStats stats =
        naval::ComputeShipStats(saved::Get(keys::shipSpeed), saved::Get(keys::shipLife),
                                saved::Get(keys::shipFireRate), bonus);
    speed = maxSpeed = stats.speed;
    Health = std::max(0, stats.health);
    fireRate = stats.fireRate;
    body_ = Get<Rigidbody>();
    sea_ = naval::FindSea(world());
}

void Controller::OnStart() {
    if (Camera* main = Camera::Main(world())) cam = &main->transform();
    hero = &transform();
    xAngl = transform().eulerAngles().y;
    yAngl = 22;
    curDist = desDist = finalDist = heroDistance;
    const SceneManager* scenes = world().System<SceneManager>();
    // The shop shows the ship in the main menu, where there is no naval level controller.
    if (scenes && scenes->activeSceneName() == guiskriptLode::kMainMenu) return;
    if (hrac) return;
    Entity* hud = world().FindWithTag("gui");
    if (guiskriptLode* controller = hud ? hud->Get<guiskriptLode>() : nullptr)
        hrac = controller;
    else
        Log::Warn(
            "Controller on '{}': no guiskriptLode on an object tagged \"gui\"; the ship's "
            "life is not shown",
            entity().name);
}

// ---------------------------------------------------------------- every frame

void Controller::OnUpdate() {
    const float dt = Time::deltaTime();
    Rigidbody* body = body_.Get();
    const float bodySpeed = body ? glm::length(body->velocity()) : 0.0f;
    // A sunk ship takes no more orders, nor does a paused one.
    const bool alive = Health > 0 && Time::timeScale() > 0;

    // Thrust.
    const bool thrust =
        alive && (Input::KeyHeld(Key::Up) || TouchControls::Axis("VerticalFreeLook") > 0);
    if (AudioSource* water = voda.Get()) {
        if (thrust && !water->isPlaying()) water->Play();
        if (!thrust && water->isPlaying()) water->Stop();
    }
    if (thrust && body && bodySpeed < maxSpeed) {
        body->AddRelativeForce(Vec3(0, 0, speed * dt * 60.0f));
        Vec3 p = body->position();
        p.y = 0;
        body->SetPosition(p);
    }
    // A moving sea lifts and lowers the hull with its waves.
    if (sea_) {
        Vec3 p = transform().position();
        p.y = naval::SeaHeightAt(sea_, p.x, p.z);
        if (body)
            body->SetPosition(p);
        else
            transform().SetPosition(p);
    }

    // Steering: the hull leans into the turn and the torque turns it.
    turning = 1;
    if (body && glm::length(body->angularVelocity()) < 1.0f)
        Steer(alive ? SteeringAxis() : 0.0f, bodySpeed);

    Roll();
    if (alive) Guns();
}

void Controller::Steer(float axis, float bodySpeed) {
    const float dt = Time::deltaTime();
    Vec3 e = transform().eulerAngles();
    const float z = e.z;
    // At exactly 120° the divisor keeps its value.
    if (z >= 0 && z < 120)
        opt = (z + 10) / 10;
    else if (z > 120 && z <= 360)
        opt = (370 - z) / 10;
    if (axis != 0) {
        e.z += axis * bodySpeed * dt * 10 / opt;
        transform().SetEulerAngles(e);
    }
    if (Rigidbody* body = body_.Get())
        body->AddRelativeTorque(Vec3(0, axis * dt * turning * otaceniLodi * (bodySpeed + 1), 0));
}

void Controller::Roll() {
    const float dt = Time::deltaTime();
    const Rigidbody* body = body_.Get();
    const float bodySpeed = body ? glm::length(body->velocity()) : 0.0f;
    Vec3 e = transform().eulerAngles();
    e.x = 0;  // the hull never pitches
    const float z = e.z;
    // The roll seen from upright: 0 upright, less than 180 leaning one way, more the other.
    // At exactly 120° the last value is kept.
    if (z >= 0 && z < 120)
        tra = z + 180;
    else if (z > 120 && z <= 360)
        tra = z - 180;
    // The lean decays at its own size in degrees per second; the hull rocks on a sine whose
    // height grows with the speed.
    change = 180 - tra + std::sin(t) * (bodySpeed + 1) * 3;
    e.z += change * dt;
    transform().SetEulerAngles(e);
    t += dt;
}

void Controller::Guns() {
    // Each battery waits for its reload, whether the key is held or the button tapped.
    if ((Input::KeyHeld(Key::C) || ButtonPressed("Right", Key::Right)) && !right_cannons) {
        right_cannons = true;
        FireR();
        CancelScheduled("fireR2");
        Schedule("fireR2", fireRate);
    }
    if ((Input::KeyHeld(Key::X) || ButtonPressed("Front", Key::None)) && !forward_cannons) {
        forward_cannons = true;
        FireF();
        CancelScheduled("fireF2");
        Schedule("fireF2", kBowReload);
    }
    if ((Input::KeyHeld(Key::Z) || ButtonPressed("Left", Key::Left)) && !left_cannons) {
        left_cannons = true;
        FireL();
        CancelScheduled("fireL2");
        Schedule("fireL2", fireRate);
    }
}

// ---------------------------------------------------------------- shots

void Controller::FireR() {
    rf = Random::Range(0, std::max(1, numberCannons));
    rn = rf == 0 ? std::string("spawn") : fmt::format("spawn{}", rf);
    Shoot(right_cannons, rn, 1);
}

void Controller::FireL() {
    lf = Random::Range(0, std::max(1, numberCannons));
    ln = lf == 0 ? std::string("spawnl") : fmt::format("spawn{}l", lf);
    Shoot(left_cannons, ln, 0);
}

void Controller::FireF() {
    ff = Random::Range(1, 3);
    fn = fmt::format("spawn{}f", ff);
    Shoot(forward_cannons, fn, 2);
}

void Controller::Shoot(bool firing, std::string_view name, int projectile) {
    if (!firing) return;
    // A missing spawn point, ball or sound only loses this shot.
    const Transform* points = transform().Find("SpawnPoints");
    const Transform* point = points ? points->Find(name) : nullptr;
    if (!point) {
        if (!warnedSpawnPoint_)
            Log::Warn("Controller on '{}': no cannon \"SpawnPoints/{}\"; its shots are lost",
                      entity().name, name);
        warnedSpawnPoint_ = true;
        return;
    }
    const Vec3 at = point->position();
    const Quat heading = transform().rotation();
    if (projectile < Projectil.Count() && Projectil[projectile].IsSet())
        Projectil[projectile].Instantiate(world(), at, heading);
    if (Partikl.IsSet()) world().Destroy(Partikl.Instantiate(world(), at, heading), kSmokeSeconds);
    if (klipy.empty()) return;
    if (AudioSource* source = point->entity().Get<AudioSource>())
        source->PlayOnce(klipy[Random::Range(0, klipy.Count())]);
}

void Controller::fireL2() { left_cannons = false; }
void Controller::fireR2() { right_cannons = false; }
void Controller::fireF2() { forward_cannons = false; }

// ---------------------------------------------------------------- damage

void Controller::snizitZivoty(int zivoty) {
    const std::int64_t left = static_cast<std::int64_t>(Health) - zivoty;
    Health = static_cast<int>(std::clamp<std::int64_t>(left, 0, std::numeric_limits<int>::max()));
    if (left <= 0)
        if (Entity* fire = ohen.Get()) fire->SetActive(true);
    if (guiskriptLode* level = hrac.Get()) level->snizitZivoty(Health);
}

}  // namespace ridge
