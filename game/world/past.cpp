/*
 * Handles a trap's contact with arrows and the hero. Collisions and trigger overlaps both end in
 * Touched, which gets the arrow and the hero as separate, possibly null, objects. An arrow sets
 * the done flag, and that flag decides whether the hero is hurt.
 */
#include "game/world/past.h"

#include "engine/audio/audio_source.h"
#include "engine/core/entity.h"
#include "engine/physics/collider.h"
#include "engine/physics/contact.h"
#include "engine/physics/rigidbody.h"
#include "game/world/hero_contact.h"

namespace ridge {

void past::Reflect(TypeInfo<past>& t) {
    t.field("Dmg", &past::Dmg).field("done", &past::done).method("vypni", &past::vypni);
}

void past::vypni() { entity().tag = std::string(kUntagged); }

void past::OnCollisionEnter(const Contact& contact) {
    Touched(TaggedObject(contact, kArrowTag), TaggedObject(contact, "Player"));
}

void past::OnTriggerEnter(Collider& other) {
    Touched(TaggedObject(other, kArrowTag), TaggedObject(other, "Player"));
}

void past::Touched(Entity* arrow, Entity* hero) {
    if (arrow) {
        if (Rigidbody* body = Get<Rigidbody>()) {
            // A trap hung as a kinematic body would not fall under gravity alone.
            body->isKinematic = false;
            body->useGravity = true;
            body->WakeUp();
        }
        PlaySound();
        // Set ahead of the hero test below, so a contact that yields both an arrow and the hero
        // brings the trap down without hurting him.
        done = true;
        Schedule("vypni", kUntagDelay);
    }
    if (hero && !done) {
        PlaySound();
        // The result is ignored: the sound has played even if the object takes no damage.
        DamageHeroCtrl(*hero, static_cast<float>(Dmg));
    }
}

void past::PlaySound() {
    if (AudioSource* source = Get<AudioSource>()) source->Play();
}

}  // namespace ridge
