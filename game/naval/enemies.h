#pragma once
/// The opposition of a naval level: enemy ships sailing on spline paths, shore towers, and the
/// cannons both carry.
///
/// - `enemyship`: sinks when its `health` reaches 0 — its `SplineFollower` (on the ship or
///   above it) stops, its fire `ohen` shows, its cannons `kanony` are silenced and hidden; the
///   level controller pays `goldyZaShip` and counts a ship. The ship's collider is tagged
///   "Enemy" and sits on the same object. On a scene with a `WaterSurface` a ship on a path
///   rides its waves.
/// - `enemytower`: on the tower object whose children are its colliders (tagged "Enemy");
///   destroyed at 0 `health`: its three fires show, the cannons at `poziceDel` are silenced and
///   hidden, the controller pays and counts a tower.
/// - `Towercanon`: one per cannon, on an object with a trigger collider (its range). While the
///   player's ship (a collider tagged "Player", or one whose body's object is) is inside, it
///   fires at once and then every 5 s: a `Cannon_ball` pushed along the cannon's axis `cislo`.
/// - `objectivesShips`: hands the level's objective counts to the level controller when the
///   level is created.
///
/// Each ship and tower is sunk or destroyed once: later hits change nothing and pay nothing.

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/errors.h"
#include "engine/core/ref.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/template.h"

namespace ridge {

class Collider;
class Entity;
class Transform;
class WaterSurface;
class guiskriptLode;

class enemyship final : public Behaviour {
public:
    /// Hit points.
    int health = 100;
    /// Fire shown when sunk.
    Ref<Entity> ohen;
    /// The ship's cannons (objects with a Towercanon); any number, none included.
    List<Ref<Entity>> kanony;
    /// Sunk.
    bool dead = false;
    /// The naval level controller (object tagged "gui"), found at start when not set.
    Ref<guiskriptLode> hrac;
    /// Gold paid for sinking it.
    int goldyZaShip = 0;

    /// Takes `damage`; the first time the health reaches 0 or less the ship sinks.
    void ubratzivoty(int damage);

    void OnStart() override;
    /// On a moving sea, lifts the ship by the waves above the point its path put it at.
    void OnLateUpdate() override;
    static void Reflect(TypeInfo<enemyship>& t);

private:
    Ref<WaterSurface> sea_;
};

class enemytower final : public Behaviour {
public:
    /// Effect object of the tower (kept for the scene; not switched by the tower).
    Ref<Entity> partikly;
    /// The cannons' objects (four expected).
    List<Ref<Transform>> poziceDel;
    /// The naval level controller (object tagged "gui"), found at start when not set.
    Ref<guiskriptLode> player;
    /// Destroyed.
    bool dead = false;
    /// Hit points.
    int health = 100;
    /// Fires shown when destroyed (three expected).
    List<Ref<Entity>> ohen;
    /// Sounds of the tower (kept for the scene).
    List<AudioClipPtr> klipy;
    /// Gold paid for destroying it.
    int goldyZaShip = 0;

    /// Takes `damage` unless already destroyed; destroyed at 0 or less.
    void ubratzivoty(int damage);

    void OnStart() override;
    static void Reflect(TypeInfo<enemytower>& t);
};

class Towercanon final : public Behaviour {
public:
    /// Seconds between shots while the player is in range (the first is at once).
    static constexpr double kShotPeriod = 5.0;
    /// Seconds a ball lives.
    static constexpr float kBallSeconds = 3.0f;

    /// A dead cannon does not start firing.
    bool dead = false;
    /// Firing direction in the cannon's own axes: 0 right, 1 up, 2 left, 3 down.
    int cislo = 0;
    /// Shot sounds (one chosen at random), played on the cannon's AudioSource.
    List<AudioClipPtr> klipy;
    /// Force (N) given to a ball.
    float shooting_speed = 2000;
    /// The ball: a template whose root carries a Rigidbody.
    Template Cannon_ball;

    /// Stops firing for good.
    void konecStrileni();
    /// One shot.
    void Inst_ball();
    /// True while shots are scheduled (the player in range).
    bool firing() const;

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    static void Reflect(TypeInfo<Towercanon>& t);

private:
    int playerColliders_ = 0;  // the player's colliders inside the range
};

class objectivesShips final : public Behaviour {
public:
    /// The naval level controller; the one on the object tagged "gui" when not set.
    Ref<guiskriptLode> lode;
    /// The level's objectives.
    int TowersToDestroy = 0;
    int ShipsToDestroy = 0;

    void OnCreate() override;
    static void Reflect(TypeInfo<objectivesShips>& t);
};

/// The player's ship: a collider tagged "Player", or one belonging to a body whose object is.
bool IsPlayerCollider(const Collider& c);

}  // namespace ridge
