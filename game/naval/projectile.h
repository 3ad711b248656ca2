#pragma once
/// `moveProjektil`: a cannon ball of either side. It flies by itself at 20 m/s along its own
/// axis `cislo` for 3 s and is not stopped by what it hits, so one ball can hit several
/// targets on its way.
///
/// The player's balls (`enemyProjectile` false) damage what is tagged "Enemy": an `enemyship`
/// on the collider's object, an `enemytower` on the collider's parent, by `damage` (the saved
/// "shipDamage"). The enemies' balls hurt the player's ship (`Controller` on the collider's
/// object or its parent) by 10. Sea and land ("Ground" triggers) splash. Effects spawned by a
/// ball are removed after 5 s.
///
/// The ball needs a Rigidbody (kinematic for the player's balls; the enemies' are pushed by
/// their cannon) and a trigger collider.

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/errors.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/template.h"

#include <string_view>

namespace ridge {

class Collider;
struct Contact;

class moveProjektil final : public Behaviour {
public:
    /// Speed of flight, m/s, and seconds a ball lives.
    static constexpr float kSpeed = 20.0f;
    static constexpr float kLifeSeconds = 3.0f;
    /// Seconds an effect spawned by a ball stays.
    static constexpr float kEffectSeconds = 5.0f;
    /// Height (m) above the ball at which the solid-hit effect appears.
    static constexpr float kSolidEffectHeight = 1.5f;
    /// The one level whose solid hits show no effect.
    static constexpr std::string_view kQuietLevel = "piratiocean mise";

    /// Flight direction in the ball's own axes: 0 −x (left), 1 +x (right), 2 +z (forward);
    /// other values stay put.
    int cislo = 2;
    /// Effects: [0] splash, [1]–[3] hits (one chosen at random).
    List<Template> partikl;
    /// Sounds: [0] splash, [1]–[2] hits (one chosen at random), on the ball's AudioSource.
    List<AudioClipPtr> klipy;
    /// Fired by an enemy: hurts the player's ship instead of the enemies.
    bool enemyProjectile = false;
    /// Damage to enemy ships and towers; the saved "shipDamage" at start.
    int damage = 0;
    /// Effect of a solid collision.
    Template partiklPirateKanon;
    /// True in the level "piratiocean mise" (set at start).
    bool lode = false;

    void OnStart() override;
    void OnUpdate() override;
    void OnTriggerEnter(Collider& other) override;
    void OnCollisionEnter(const Contact& contact) override;
    static void Reflect(TypeInfo<moveProjektil>& t);

private:
    void Hit();
    void Play(int clip);
    void Effect(const Template& effect);
};

}  // namespace ridge
