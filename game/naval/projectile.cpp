/*
 * Moves a cannon ball and turns its contacts into damage, sounds and effects. OnStart sets the
 * lifetime and reads the values that stay fixed for the flight, OnUpdate moves the ball, and the
 * trigger handler sorts a contact by tag and by the side that fired. No contact ends the ball, so
 * further triggers are handled anew until the lifetime runs out.
 */
#include "game/naval/projectile.h"

#include "engine/audio/audio_source.h"
#include "engine/core/entity.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/contact.h"
#include "engine/scene/scene_manager.h"
#include "game/flow/saved_keys.h"
#include "game/naval/controller.h"
#include "game/naval/enemies.h"

namespace ridge {

void moveProjektil::Reflect(TypeInfo<moveProjektil>& t) {
    t.field("cislo", &moveProjektil::cislo)
        .field("partikl", &moveProjektil::partikl)
        .field("klipy", &moveProjektil::klipy)
        .field("enemyProjectile", &moveProjektil::enemyProjectile)
        .field("damage", &moveProjektil::damage)
        .field("partiklPirateKanon", &moveProjektil::partiklPirateKanon)
        .field("lode", &moveProjektil::lode);
}

void moveProjektil::OnStart() {
    world().Destroy(entity(), kLifeSeconds);
    // Overwrites a damage set before start. Enemy balls load it too, but their hits use
    // Controller::kEnemyBallDamage instead.
    damage = saved::Get(keys::shipDamage);
    const SceneManager* scenes = world().System<SceneManager>();
    lode = scenes && scenes->activeSceneName() == kQuietLevel;
}

void moveProjektil::OnUpdate() {
    // Scaling by the frame time keeps the speed independent of the frame rate: a 0.05 s frame
    // moves the ball 1 m.
    const float step = kSpeed * Time::deltaTime();
    switch (cislo) {
        case 0:
            transform().Translate(Vec3(-step, 0, 0));
            break;
        case 1:
            transform().Translate(Vec3(step, 0, 0));
            break;
        case 2:
            transform().Translate(Vec3(0, 0, step));
            break;
        default:
            break;
    }
}

void moveProjektil::OnTriggerEnter(Collider& other) {
    Entity& hit = other.entity();
    // Tested before the side is looked at, so balls of both sides splash, and the return keeps a
    // ground contact from doing damage.
    if (hit.CompareTag("Ground")) {
        if (partikl.Count() > 0) Effect(partikl[0]);
        Play(0);
        return;
    }
    if (!enemyProjectile && hit.CompareTag("Enemy")) {
        Hit();
        if (enemyship* ship = hit.Get<enemyship>()) ship->ubratzivoty(damage);
        // A tower's colliders are its children; a collider at the top of the scene has none.
        if (const Transform* parent = hit.transform().parent())
            if (enemytower* tower = parent->entity().Get<enemytower>()) tower->ubratzivoty(damage);
        return;
    }
    if (enemyProjectile && IsPlayerCollider(other)) {
        Hit();
        Controller* ship = hit.Get<Controller>();
        // The collider may sit on a child of the ship, so the parent is tried when the object
        // itself has no Controller.
        if (!ship)
            if (const Transform* parent = hit.transform().parent())
                ship = parent->entity().Get<Controller>();
        if (ship) ship->snizitZivoty(Controller::kEnemyBallDamage);
    }
}

void moveProjektil::OnCollisionEnter(const Contact& /*contact*/) {
    if (lode || !partiklPirateKanon.IsSet()) return;
    Entity& effect = partiklPirateKanon.Instantiate(
        world(), transform().position() + Vec3(0, kSolidEffectHeight, 0), Quat(1, 0, 0, 0));
    world().Destroy(effect, kEffectSeconds);
}

void moveProjektil::Hit() {
    // One of the hit sounds [1]–[2] and one of the hit effects [1]–[3]; missing ones are
    // left out.
    Play(Random::Range(1, 3));
    // The draw covers three fixed slots whatever the list holds: with three entries in partikl, a
    // draw of 3 fails the test below and that hit shows no effect.
    const int effect = Random::Range(1, 4);
    if (effect < partikl.Count()) Effect(partikl[effect]);
}

void moveProjektil::Play(int clip) {
    // Callers pass fixed indices, so a short list or an empty slot ends here in silence.
    if (clip < 0 || clip >= klipy.Count() || !klipy[clip]) return;
    if (AudioSource* source = Get<AudioSource>()) source->PlayOnce(klipy[clip]);
}

void moveProjektil::Effect(const Template& effect) {
    if (!effect.IsSet()) return;
    world().Destroy(effect.Instantiate(world(), transform().position(), transform().rotation()),
                    kEffectSeconds);
}

}  // namespace ridge
