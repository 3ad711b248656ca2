// move: what a projectile does to what it meets — trigger hits, collision hits, and the sweep
// of every step of its motion that finds them before the projectile can pass through.

#include "engine/anim/clip_player.h"
#include "engine/audio/audio_source.h"
#include "engine/core/entity.h"
#include "engine/core/message.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "game/projectiles/move.h"
#include "game/projectiles/projectile_camera.h"
#include "game/world/levers.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <typeindex>

namespace ridge {

namespace {

constexpr double kVanishDelay = 0.1;
/// Seconds a ricochet's spark effect stays.
constexpr float kSparkSeconds = 2.0f;
constexpr double kStarFreezeDelay = 0.01;
constexpr double kStickFreezeDelay = 0.03;
/// The projectile camera on an enemy hit, on other hits.
constexpr float kEnemyHitCameraSeconds = 1.0f;
constexpr float kHitCameraSeconds = 0.5f;
/// Sideways speed (m/s) of a ricochet's drift: a random value in this range.
constexpr float kDriftMin = 10, kDriftMax = 50;
/// A star's throw time is stretched by a ricochet while below kStretchBelow.
constexpr float kStretchBelow = 0.6f, kStretch = 1.5f;
/// How far (m) a stuck arrow's tip sits inside what it hit.
constexpr float kPenetration = 0.05f;
/// A physics contact with the solid the sweep already handled, within this many seconds, is the
/// same hit.
constexpr double kSameHitSeconds = 0.1;
/// Names of the bones an arrow sticks to in an enemy without damage handling.
constexpr std::array<std::string_view, 4> kHipPrefixes = {"BarbarianP", "Hip", "MUMMY_", "ElfP"};
/// The enemies' damage handler and its hip bone field.
constexpr std::string_view kDamageHandler = "ExampleGotHitComponent";
constexpr std::string_view kHipField = "Hip";

bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

Transform* FindByPrefix(Transform& t) {
    for (int i = 0; i < t.childCount(); ++i) {
        Transform& child = t.GetChild(i);
        for (std::string_view p : kHipPrefixes)
            if (StartsWith(child.entity().name, p)) return &child;
        if (Transform* deeper = FindByPrefix(child)) return deeper;
    }
    return nullptr;
}

/// The `Hip` bone of the enemies' damage handler on `e`, read through its registered field so
/// that projectiles need not know the enemy module.
Transform* HandlerHip(Entity& e) {
    for (const auto& c : e.components()) {
        const ComponentType* type = c->Type();
        if (!type || type->name != kDamageHandler) continue;
        for (const FieldInfo& f : type->fields) {
            if (f.name != kHipField) continue;
            if (f.type == std::type_index(typeid(Ref<Transform>)))
                return static_cast<Ref<Transform>*>(f.address(*c))->Get();
            if (f.type == std::type_index(typeid(Ref<Entity>)))
                if (Entity* hip = static_cast<Ref<Entity>*>(f.address(*c))->Get())
                    return &hip->transform();
        }
    }
    return nullptr;
}

}  // namespace

bool move::IsOwnCollider(const Collider& c) const {
    const Transform* t = &c.transform();
    const Transform* leader = root.Get();
    for (; t; t = t->parent())
        if (t == &transform() || t == leader) return true;
    return false;
}

float move::StarRadius() const {
    if (const SphereCollider* ball = entity().Get<SphereCollider>()) return ball->radius;
    return kPenetration;
}

float move::TipReach() const {
    // The arrow's box runs along its shaft: the tip is the box's front face.
    if (const BoxCollider* box = entity().Get<BoxCollider>())
        return std::max(0.0f, box->center.z + box->size.z / 2);
    return 0;
}

void move::PlaceAt(Vec3 at) {
    if (Rigidbody* b = body_.Get(); b && !b->isKinematic)
        b->SetPosition(at);
    else
        transform().SetPosition(at);
}

bool move::IgnoresCollisionWith(const Entity& other) const {
    if (other.CompareTag("barb")) return true;
    const int layer = other.layer();
    if (layer == kTriggerLayer || layer == kPushLayer || layer == kEffectLayer) return true;
    return !enemy && layer == kHeroLayer;
}

bool move::Sweep(Vec3 from, Vec3 to) {
    const Vec3 way = to - from;
    const float length = glm::length(way);
    if (length < 1e-6f) return false;
    const Vec3 dir = way / length;
    // An arrow's tip leads it by `reach`: the sweep runs from the tip's old place to its new one.
    const float reach = hvezdice ? 0.0f : TipReach();
    std::vector<RaycastHit> hits = Physics::RaycastAll(
        from + dir * reach, dir, length, kDefaultRaycastLayers, QueryTriggers::Collide);
    std::sort(hits.begin(), hits.end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    for (const RaycastHit& hit : hits) {
        Collider* c = hit.collider.Get();
        if (!c || IsOwnCollider(*c)) continue;
        // Where the projectile ends when it stops here: the arrow's tip a little inside what it
        // hit; a star out by its radius (it bounces off the face).
        const Vec3 at =
            hvezdice ? hit.point - dir * StarRadius() : hit.point - dir * (reach - kPenetration);
        if (c->isTrigger) {
            const bool wasStopped = stop;
            HitTrigger(*c);
            if (stop && !wasStopped) PlaceAt(at);
            if (stop) return true;
            continue;
        }
        Entity& other = c->entity();
        Entity* hitObject = hit.transform ? &hit.transform->entity() : &other;
        if (IgnoresCollisionWith(other) || IgnoresCollisionWith(*hitObject)) continue;
        PlaceAt(at);
        lastSolid_ = Ref<Collider>(c);
        lastSolidTime_ = Time::time();
        HitSolid(*hitObject);
        return true;
    }
    return false;
}

void move::OnTriggerEnter(Collider& other) {
    if (!IsOwnCollider(other)) HitTrigger(other);
}

void move::OnCollisionEnter(const Contact& contact) {
    Entity* other = contact.entity();
    if (!other) return;
    // The sweep met this solid already this step.
    if (contact.collider == lastSolid_ && Time::time() - lastSolidTime_ < kSameHitSeconds) return;
    if (IgnoresCollisionWith(*other)) return;
    if (Collider* c = contact.collider.Get(); c && IgnoresCollisionWith(c->entity())) return;
    lastSolid_ = contact.collider;
    lastSolidTime_ = Time::time();
    HitSolid(*other);
}

void move::HitTrigger(Collider& collider) {
    Entity& o = collider.entity();
    // Levers and traps: stick in them and pull them, once.
    if (o.name == kSwitchName || o.CompareTag("past")) {
        if (!stop) StickTo(o.transform());
        PullSwitch(o, /*orParentAnimation=*/true);
        return;
    }
    // A star pickup, once per projectile.
    if (StartsWith(o.name, "HVEZDA")) {
        if (!done) CreditStar(o);
        return;
    }
    // An explosive barrel takes the arrow; the barrel itself goes off.
    if (o.CompareTag("sud")) {
        zoomTest = true;
        if (!hvezdice && !stop) {
            StopSpin();
            kameraKonec();
            if (!IsScheduled("Vanish")) Schedule("Vanish", kVanishDelay);
        }
        return;
    }
    // An enemy, hit by the player's projectile: it sticks in the hip.
    if (o.CompareTag("barb") && !enemy) {
        if (hvezdice && !stop2) {
            PlayClip(3);
            Schedule("Freeze", kStarFreezeDelay);
        }
        zoomTest = true;
        if (OwnsCamera()) ZoomOutAndHide(kEnemyHitCameraSeconds);
        if (stop2) return;
        stop2 = true;
        // The enemy's damage handler takes the hit from here: the shot stops in it before any
        // contact of the two could report it.
        MessageUpwards(o, "ZasahProjektilem", MethodArg(Ref<Entity>(&entity())));
        for (BoxCollider* box : entity().GetAll<BoxCollider>())
            box->SetEnabled(false);
        StopSpin();
        Schedule("Freeze", kStickFreezeDelay);
        Transform* hip = HipOf(o);
        if (hip) {
            transform().SetParent(hip, true);
        }
        // The projectile rides the enemy from now on: its own flight stops at once.
        stop = true;
        MakeKinematic();
    }
}

Transform* move::HipOf(Entity& barb) const {
    // The enemy's root carries the damage handler; the trigger hit is usually its hip itself.
    for (Transform* t = &barb.transform(); t; t = t->parent())
        if (Transform* hip = HandlerHip(t->entity())) return hip;
    Transform& top = barb.transform().root();
    if (Transform* named = FindByPrefix(top)) return named;
    return &barb.transform();
}

void move::CreditStar(Entity& star) {
    // Whichever hero plays the level counts it; a star no hero counted stays in the level.
    Entity* hero = world().FindWithTag("Player");
    if (!hero) return;
    if (Message(*hero, "hvezdaSestrelena") == 0) return;
    done = true;
    star.name = "HVEZDA counted";  // never counted twice, even within this frame
    world().Destroy(star);
}

void move::StickTo(Transform& parent) {
    stop = true;
    zoomTest = true;
    MakeKinematic();
    StopSpin();
    transform().SetParent(&parent, true);
}

void move::HitSolid(Entity& other) {
    if (IgnoresCollisionWith(other)) return;
    if (stop) return;  // stuck or frozen already
    // 1. No more aiming, no pending camera switch.
    zoomTest = true;
    CancelScheduled("ShowKamera");
    StopAllSequences();
    if (!hvezdice) {
        // 2.-3. Arrows and bullets stick where they hit.
        StopSpin();
        if (strela)
            if (AudioSource* s = entity().Get<AudioSource>()) s->Stop();
        if (!other.CompareTag("Player")) PlayClip(0);
        if (OwnsCamera()) ZoomOutAndHide(kHitCameraSeconds);
        stop = true;
        MakeKinematic();
        return;
    }
    PlayClip(Random::Range(0, 2));
    if (counter <= 0) {
        // 4. A star with no ricochet left sticks.
        stop = true;
        MakeKinematic();
        if (OwnsCamera()) ZoomOutAndHide(kHitCameraSeconds);
        return;
    }
    // 5. A ricochet: sparks, a random sideways drift, and back along the camera's axis.
    if (impactEffect.IsSet()) {
        const Transform* at = spawnpoint.Get();
        Entity& fx = impactEffect.Instantiate(world(), at ? at->position() : transform().position(),
                                              math::kIdentity);
        world().Destroy(fx, kSparkSeconds);
    }
    const Camera* cam = HlavniKamera.Get();
    const Vec3 side = cam ? cam->transform().right() : transform().right();
    odraz = true;
    odrazFloat = Random::Range(kDriftMin, kDriftMax);
    odrazDir = Random::Range(0, 2) == 0 ? side : -side;
    counter -= 1;
    if (cas < kStretchBelow) cas *= kStretch;
    speed = -speed;
    if (Rigidbody* b = body_.Get(); b && !stop1) {
        const Transform& view = cam ? cam->transform() : transform();
        b->SetVelocity(view.forward() * speed + odrazDir * odrazFloat);
    }
}

}  // namespace ridge
