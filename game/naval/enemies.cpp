// Enemy ships, towers, their cannons and the level's objective set-up.
#include "game/naval/enemies.h"

#include "engine/audio/audio_source.h"
#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/packages/spline.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scenery/water_surface.h"
#include "game/naval/guiskript_lode.h"
#include "game/naval/sea.h"

namespace ridge {

namespace {

/// The naval level controller on the object tagged "gui", or null (with a warning naming who
/// asked).
guiskriptLode* FindLevelController(const Component& asker) {
    Entity* hud = asker.entity().world().FindWithTag("gui");
    guiskriptLode* controller = hud ? hud->Get<guiskriptLode>() : nullptr;
    if (!controller)
        Log::Warn(
            "{} on '{}': no guiskriptLode on an object tagged \"gui\"; its kill pays "
            "nothing and counts no objective",
            asker.TypeName(), asker.entity().name);
    return controller;
}

/// Silences the cannon on `e` (if it has one) and hides the object.
void SilenceCannon(Entity& e) {
    // konecStrileni also marks the cannon dead, so a ship entering its range later cannot start it
    // again.
    if (Towercanon* cannon = e.Get<Towercanon>()) cannon->konecStrileni();
    e.SetActive(false);
}

}  // namespace

// The body test covers hull parts that lack the tag themselves: an untagged collider still counts
// when the object of its rigid body is tagged "Player".
bool IsPlayerCollider(const Collider& c) {
    if (c.entity().CompareTag("Player")) return true;
    const Rigidbody* body = c.attachedRigidbody();
    return body && body->entity().CompareTag("Player");
}

// ---------------------------------------------------------------- enemy ship

void enemyship::Reflect(TypeInfo<enemyship>& t) {
    t.field("health", &enemyship::health)
        .field("ohen", &enemyship::ohen)
        .field("kanony", &enemyship::kanony)
        .field("dead", &enemyship::dead)
        .field("hrac", &enemyship::hrac)
        .field("goldyZaShip", &enemyship::goldyZaShip)
        .method("ubratzivoty", &enemyship::ubratzivoty);
}

// A controller already set on the ship is kept and the search is skipped. The sea is looked up
// once here, and while it is null OnLateUpdate leaves the ship where it is.
void enemyship::OnStart() {
    if (!hrac) hrac = FindLevelController(*this);
    sea_ = naval::FindSea(world());
}

void enemyship::OnLateUpdate() {
    // The follower puts the ship back on its path every frame, so the lift never adds up.
    if (!sea_ || !Get<SplineFollower>()) return;
    Vec3 p = transform().position();
    p.y += naval::WaveAt(sea_, p.x, p.z);
    transform().SetPosition(p);
}

// Hits keep lowering the health after the ship has sunk, but only the first one to reach 0 goes
// further. From 100, two hits of 60 give 40 and then -20, which sinks it; a third gives -80 and
// returns.
void enemyship::ubratzivoty(int damage) {
    health -= damage;
    if (health > 0 || dead) return;
    // Sunk first, so that nothing below can sink it a second time.
    dead = true;
    SplineFollower* follower = Get<SplineFollower>();
    // The path may move a parent object instead of the ship itself, so the search goes upwards
    // when the ship has no follower of its own.
    if (!follower) follower = GetInParent<SplineFollower>();
    if (follower) follower->speed = 0;
    if (Entity* fire = ohen.Get()) fire->SetActive(true);
    for (const Ref<Entity>& cannon : kanony)
        if (Entity* e = cannon.Get()) SilenceCannon(*e);
    // Without a controller the ship still sinks, but nothing is paid or counted. The 0 passed to
    // updateObjective stands for a ship; towers pass 1.
    if (guiskriptLode* level = hrac.Get()) {
        level->zvysitGoldy(goldyZaShip);
        level->updateObjective(0);
    }
}

// ---------------------------------------------------------------- tower

void enemytower::Reflect(TypeInfo<enemytower>& t) {
    t.field("partikly", &enemytower::partikly)
        .field("poziceDel", &enemytower::poziceDel)
        .field("player", &enemytower::player)
        .field("dead", &enemytower::dead)
        .field("health", &enemytower::health)
        .field("ohen", &enemytower::ohen)
        .field("klipy", &enemytower::klipy)
        .field("goldyZaShip", &enemytower::goldyZaShip)
        .method("ubratzivoty", &enemytower::ubratzivoty);
}

void enemytower::OnStart() {
    if (!player) player = FindLevelController(*this);
}

// Unlike enemyship, a destroyed tower returns before the subtraction, so its health stays at the
// value the last blow left.
void enemytower::ubratzivoty(int damage) {
    if (dead) return;
    health -= damage;
    if (health > 0) return;
    dead = true;
    for (const Ref<Entity>& fire : ohen)
        if (Entity* e = fire.Get()) e->SetActive(true);
    // Entries whose object is gone or was not set are skipped, so the list may hold fewer cannons
    // than expected.
    for (const Ref<Transform>& gun : poziceDel)
        if (Transform* g = gun.Get()) SilenceCannon(g->entity());
    if (guiskriptLode* level = player.Get()) {
        level->zvysitGoldy(goldyZaShip);
        level->updateObjective(1);
    }
}

// ---------------------------------------------------------------- cannon

void Towercanon::Reflect(TypeInfo<Towercanon>& t) {
    // "Inst_ball" is also the string the trigger handlers pass to the scheduling calls, so the
    // method's registered name and those strings have to change together.
    t.field("dead", &Towercanon::dead)
        .field("cislo", &Towercanon::cislo)
        .field("klipy", &Towercanon::klipy)
        .field("shooting_speed", &Towercanon::shooting_speed)
        .field("Cannon_ball", &Towercanon::Cannon_ball)
        .method("konecStrileni", &Towercanon::konecStrileni)
        .method("Inst_ball", &Towercanon::Inst_ball);
}

void Towercanon::OnTriggerEnter(Collider& other) {
    // The count goes up before `dead` is tested, so enters and exits stay balanced for a dead
    // cannon too. A hull of three colliders counts 1, 2, 3 and only the first starts the firing.
    if (!IsPlayerCollider(other)) return;
    // A ship of several colliders is in range from its first one in to its last one out.
    if (++playerColliders_ > 1 || dead) return;
    // Any earlier schedule is dropped first, so two repeating shots cannot run side by side and
    // double the rate.
    CancelScheduled("Inst_ball");
    ScheduleRepeating("Inst_ball", 0.0, kShotPeriod);
}

void Towercanon::OnTriggerExit(Collider& other) {
    if (!IsPlayerCollider(other)) return;
    // The floor at 0 keeps an exit without a matching enter from making the count negative, which
    // would stop the next enter from reading as the first.
    if (playerColliders_ > 0) --playerColliders_;
    if (playerColliders_ == 0) CancelScheduled("Inst_ball");
}

void Towercanon::konecStrileni() {
    dead = true;
    CancelScheduled("Inst_ball");
}

// Asks the scheduler and keeps no flag of its own, so it turns false as soon as the last collider
// leaves or the cannon is silenced.
bool Towercanon::firing() const { return IsScheduled("Inst_ball"); }

void Towercanon::Inst_ball() {
    if (!Cannon_ball.IsSet()) return;
    Entity& ball = Cannon_ball.Instantiate(world(), transform().position(), transform().rotation());
    // The axis stays zero for a `cislo` outside 0 to 3, and the ball then gets no push. The four
    // directions are the cannon's own, so they turn with the ship or tower carrying it.
    Vec3 axis(0);
    switch (cislo) {
        case 0:
            axis = transform().right();
            break;
        case 1:
            axis = transform().up();
            break;
        case 2:
            axis = -transform().right();
            break;
        case 3:
            axis = -transform().up();
            break;
        default:
            break;
    }
    if (Rigidbody* body = ball.Get<Rigidbody>()) body->AddForce(axis * shooting_speed);
    // A cannon without clips or without an AudioSource still fires, only silently.
    if (!klipy.empty())
        if (AudioSource* source = Get<AudioSource>())
            source->PlayOnce(klipy[Random::Range(0, klipy.Count())]);
    // Removal is booked as the ball is made. At 3 s it comes before the next regular shot at 5 s,
    // so steady firing does not pile up balls.
    world().Destroy(ball, kBallSeconds);
}

// ---------------------------------------------------------------- objectives

void objectivesShips::Reflect(TypeInfo<objectivesShips>& t) {
    t.field("lode", &objectivesShips::lode)
        .field("TowersToDestroy", &objectivesShips::TowersToDestroy)
        .field("ShipsToDestroy", &objectivesShips::ShipsToDestroy);
}

// guiskriptLode::OnStart writes the counts into its labels and updateObjective counts down from
// them, so they have to be handed over on creation, before that start.
void objectivesShips::OnCreate() {
    if (!lode) {
        Entity* hud = world().FindWithTag("gui");
        if (guiskriptLode* controller = hud ? hud->Get<guiskriptLode>() : nullptr)
            lode = controller;
    }
    guiskriptLode* level = lode.Get();
    if (!level) {
        Log::Error(
            "objectivesShips on '{}': no naval level controller (lode, or a guiskriptLode "
            "on the object tagged \"gui\"); the level's objectives are not set",
            entity().name);
        return;
    }
    // These replace whatever counts the controller held. Two zeros do not win the level by
    // themselves, since the victory test runs only inside updateObjective.
    level->TowersToDestroy = TowersToDestroy;
    level->ShipsToDestroy = ShipsToDestroy;
}

}  // namespace ridge
