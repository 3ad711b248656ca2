// HeroSwim: water volumes, floating at the surface, swimming and diving, the dive tilt and the
// rag doll in water.
#include "game/hero_modular/hero_swim.h"

#include "engine/audio/audio_source.h"
#include "engine/core/entity.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/scene/template.h"
#include "game/hero_modular/hero_climb.h"
#include "game/hero_modular/hero_motor.h"
#include "game/hero_modular/hero_physic.h"
#include "game/hero_modular/hero_refs.h"

#include <cmath>
#include <cstdio>
#include <string_view>

namespace ridge {

namespace {

// Compares the values as printed text: 1.604 and 1.6 both give "1.60" and match, while 1.606 gives
// "1.61" and does not.
bool SameAtTwoDecimals(float a, float b) {
    char x[32];
    char y[32];
    std::snprintf(x, sizeof x, "%.2f", static_cast<double>(a));
    std::snprintf(y, sizeof y, "%.2f", static_cast<double>(b));
    return std::string_view(x) == std::string_view(y);
}

bool IsWater(const Collider& c) { return c.entity().name == HeroSwim::kWaterTrigger; }

/// A random point inside the unit sphere.
Vec3 InsideUnitSphere() {
    // Draws from the enclosing cube and keeps the first point inside the sphere, which about half
    // the draws are. Should all 16 miss, the centre is returned, so the loop is bounded and the
    // caller gets a zero vector.
    for (int i = 0; i < 16; ++i) {
        const Vec3 p(Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f),
                     Random::Range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
    return Vec3(0);
}

}  // namespace

void HeroSwim::Reflect(TypeInfo<HeroSwim>& t) {
    t.field("canSwim", &HeroSwim::canSwim)
        .field("swimSpeed", &HeroSwim::swimSpeed)
        .field("rotationSpeed", &HeroSwim::rotationSpeed)
        .field("waterDrag", &HeroSwim::waterDrag)
        .field("offsetToSurf", &HeroSwim::offsetToSurf)
        .field("cam", &HeroSwim::cam)
        .field("SplashPrefab", &HeroSwim::SplashPrefab)
        .field("Audio", &HeroSwim::Audio)
        .field("AudioClips", &HeroSwim::AudioClips)
        .field("plavat", &HeroSwim::plavat)
        .field("dopredu", &HeroSwim::dopredu)
        .field("dostran", &HeroSwim::dostran);
}

void HeroSwim::OnStart() {
    using hero_refs::Expect;
    hero = &transform();
    rb = Expect(*this, "rb", Get<Rigidbody>(), "no Rigidbody on the hero");
    hMove = Expect(*this, "hMove", Get<HeroMotor>(), "no HeroMotor on the hero");
    hPhys = Expect(*this, "hPhys", Get<HeroPhysic>(), "no HeroPhysic on the hero");
    hClimb = Expect(*this, "hClimb", Get<HeroClimb>(), "no HeroClimb on the hero");
    bones.clear();
    for (Transform* bone : hero_refs::TransformsUnder(transform()))
        bones.push_back(bone);

    liftVector = Vec3(0, 2, 0);
    rootB = Expect(*this, "rootB", hero_refs::FindBelow(transform(), "root"),
                   "no transform named \"root\" under the hero");
    // One ripple is made here and kept hidden; entering and leaving the water only switch it on
    // and off.
    Entity& surface = Template::FromPrefab(kSurfaceEffect)
                          .Instantiate(world(), hero->position(), math::kIdentity);
    surface.SetActive(false);
    surfSplash = &surface;
}

// ---------------------------------------------------------------- water volumes

void HeroSwim::OnTriggerEnter(Collider& other) {
    if (!IsWater(other)) return;
    EnterWater(other, true);
}

void HeroSwim::OnTriggerExit(Collider& other) {
    if (!IsWater(other)) return;
    // The capsule switched off for a rag doll is not the hero leaving the water: the rag doll
    // floats on, and where it lies when it ends decides.
    if (hPhys->isRagdoll) return;
    LeaveWater();
}

void HeroSwim::EnterWater(const Collider& water, bool splash) {
    // Read before the flag is set, so that entering a second volume while swimming moves the
    // surface height but makes no new splash or sound.
    const bool wasSwimming = isSwimming;
    isSwimming = true;
    distY = water.bounds().max().y;
    hMove->canMove = false;
    rb->useGravity = false;
    if (Entity* s = surfSplash.Get()) s->SetActive(true);
    if (!splash || wasSwimming) return;
    StartSequence(SplashLater(0.0, kSplashEffect));
    AudioSource* source = Audio ? Audio.Get() : Get<AudioSource>();
    if (source && AudioClips.Count() > 0 && AudioClips[0] != nullptr)
        source->PlayOnce(AudioClips[0]);
    if (Entity* prefab = SplashPrefab.Get())
        world().Spawn(*prefab, hero->position(), math::kIdentity);
}

void HeroSwim::LeaveWater() {
    isSwimming = false;
    distY = 0;
    // While the rag doll is active, neither movement nor gravity is handed back. A climbing hero
    // does not get ground movement back either.
    if (!hPhys->isRagdoll) {
        if (!hClimb->isClimbing) hMove->canMove = true;
        rb->useGravity = true;
    }
    if (Entity* s = surfSplash.Get()) s->SetActive(false);
}

void HeroSwim::SettleAfterRagdoll() {
    // The tiny sphere tests little more than the hero's position. Triggers must be included,
    // because the water volumes are triggers.
    const std::vector<Ref<Collider>> found = InstallPhysics(world()).OverlapSphere(
        hero->position(), 0.05f, LayerMask::Everything(), QueryTriggers::Collide);
    for (const Ref<Collider>& c : found) {
        if (c && IsWater(*c)) {
            EnterWater(*c, false);
            return;
        }
    }
    // Exits are ignored during a rag doll, so one that drifted ashore still has isSwimming set and
    // is taken out of the water here.
    if (isSwimming || !rb->useGravity) LeaveWater();
}

Task HeroSwim::SplashLater(double seconds, const char* effect) {
    // The position is read after the wait, so the effect appears where the hero is by then.
    // `effect` is held as a bare pointer meanwhile and must outlive the wait, as the constant
    // kSplashEffect does.
    if (seconds > 0)
        co_await Seconds(seconds);
    else
        co_await NextFrame();
    Entity& fx =
        Template::FromPrefab(effect).Instantiate(world(), hero->position(), math::kIdentity);
    world().Destroy(fx, 3.0f);
}

// ---------------------------------------------------------------- every physics step

float HeroSwim::RoundDegrees(float degrees) { return std::nearbyint(degrees); }

float HeroSwim::DiveTiltTarget(float cameraAngle) {
    // A level camera (90°) gives 0, 120° gives 30, and from 150° on the target jumps to 140. A
    // camera looking upwards gives a negative target, such as −30 at 60°.
    return cameraAngle < 150.0f ? cameraAngle - 90.0f : 140.0f;
}

void HeroSwim::OnFixedStep() {
    if (!canSwim || !isSwimming || hClimb->isClimbing) return;
    const float dt = Time::deltaTime();
    rb->drag = waterDrag;

    const float d = std::fabs(distY - hero->position().y);
    // Within the same two decimals as the offset the hero counts as floating, and lift, sinking
    // and braking all rest; otherwise the tiny differences would keep pushing him up and down.
    if (!SameAtTwoDecimals(d, offsetToSurf)) {
        // With an offset of 1.6, a depth of 2.0 pushes up at 2 m/s² and a depth of 1.0 pushes down
        // at 3 m/s², unless the hero stands on the ground.
        if (d > offsetToSurf)
            rb->AddForce(liftVector, ForceMode::Acceleration);
        else if (d < offsetToSurf && !hMove->Grounded())
            rb->AddForce(-liftVector * 1.5f, ForceMode::Acceleration);
        if (hPhys->isRagdoll) WaterRagdoll();
        const Vec3 v = rb->velocity();
        // Above about 2.45 m/s (6 is the squared speed) the velocity is drawn towards length 1 in
        // its own direction. At 3 m/s and a step of 0.02 s the factor is 0.08, giving 2.84 m/s.
        if (glm::dot(v, v) > 6.0f) rb->SetVelocity(math::Lerp(v, math::Normalized(v), dt * 4.0f));
    }
    if (Entity* s = surfSplash.Get())
        s->transform().SetPosition(Vec3(hero->position().x, distY, hero->position().z));

    if (Input::Axis("Horizontal") != 0 || Input::Axis("Vertical") != 0 || plavat) {
        // 90° is a level view and 180° straight down. Rounding comes before the limits: 140.5
        // becomes 140 and does not dive, 140.6 becomes 141 and does.
        const float a = RoundDegrees(math::Angle(cam->forward(), hero->up()));
        diveVec = a > 140.0f ? -liftVector * waterDrag : Vec3(0);
        const Vec3 dir = hero->right() * dostran + hero->forward() * dopredu + diveVec;
        // Normalizing makes the push equally strong for one direction or several: 2.5 m/s² by
        // default, 7.5 past 150°. With the default drag, forward plus a dive is 1 against 2.8
        // down, so the hero mostly sinks.
        rb->AddForce(math::Normalized(dir) * (a > 150.0f ? swimSpeed * 3 : swimSpeed),
                     ForceMode::Acceleration);
    }
    doSwimDel();
}

void HeroSwim::WaterRagdoll() {
    for (const Ref<Transform>& boneRef : bones) {
        Transform* bone = boneRef.Get();
        if (!bone) continue;
        Rigidbody* body = bone->entity().Get<Rigidbody>();
        if (!body) continue;
        body->drag = waterDrag;
        // Acceleration mode ignores mass, so light and heavy bones rise alike, at 6 m/s².
        body->AddForce(liftVector * 3.0f, ForceMode::Acceleration);
        body->AddTorque(InsideUnitSphere() * 30.0f, ForceMode::Acceleration);
    }
    const Rigidbody* root = hPhys->rootBody.Get();
    if (root) {
        const Vec3 v = root->velocity();
        // The limit is a squared speed, about 0.03 m/s. This only raises the request; the rag doll
        // is not ended here.
        if (glm::dot(v, v) < 0.001f) hPhys->end = true;
    }
}

// ---------------------------------------------------------------- after animation

void HeroSwim::OnLateUpdate() {
    if (!canSwim || !isSwimming || hMove->Grounded() || hPhys->isRagdoll || hClimb->isClimbing)
        return;
    const float e = DiveTiltTarget(math::Angle(cam->forward(), hero->up()));
    curAngle = math::Lerp(curAngle, e, Time::deltaTime() * rotationSpeed);
    // The whole tilt, not just this frame's change, is added to the root bone after animation. Up
    // to 5° the pose is left alone, although curAngle keeps following its target.
    if (curAngle > 5.0f) rootB->RotateAround(rootB->position(), hero->right(), curAngle);
}

}  // namespace ridge
