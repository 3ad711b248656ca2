#pragma once
/// `past`: a damaging trap (its object is tagged "past").
///
/// On contact with another collider (a collision or a trigger overlap):
///  1. an object tagged "Arrow" shoots it down: its body is released under gravity (it falls),
///     its sound plays, `done` is set, and 3 s later `vypni()` re-tags it "Untagged" — until
///     then it still hurts enemies, which read `Dmg` from any object tagged "past";
///  2. an object tagged "Player", while the trap is not `done`: its sound plays and the hero
///     takes `Dmg` through the integrated hero's damage intake (see hero_contact.h); a hero
///     object without that controller takes no damage.
///
/// A trap that has been shot down never hurts the hero again, even inside those 3 s.

#include "engine/core/component.h"
#include "engine/reflect/type_registry.h"

namespace ridge {

class Entity;

class past final : public Behaviour {
public:
    /// Tag of the hero's arrows, which shoot a trap down.
    static constexpr std::string_view kArrowTag = "Arrow";
    /// Seconds after being shot down until the trap loses its "past" tag.
    static constexpr double kUntagDelay = 3.0;
    /// The tag the trap gets then.
    static constexpr std::string_view kUntagged = "Untagged";

    /// Damage in health points dealt to the hero or to an enemy.
    int Dmg = 100;
    /// The trap has been shot down and no longer hurts the hero.
    bool done = false;

    /// Re-tags the trap "Untagged" (delayed call after it was shot down).
    void vypni();

    void OnCollisionEnter(const Contact& contact) override;
    void OnTriggerEnter(Collider& other) override;

    static void Reflect(TypeInfo<past>& t);

private:
    void Touched(Entity* arrow, Entity* hero);
    void PlaySound();
};

}  // namespace ridge
