#pragma once
/// `HitVolume`: the striking part of a hero's blow (the sword's swing, a fist, a foot). The hero
/// shows its object for a blow and hides it afterwards; while it is shown, every enemy whose
/// colliders come within `radius` of its centre is struck once: "Damage" with `damage` health
/// points to the object tagged "Enemy" (the collider's own or its nearest such ancestor).
/// Showing the object again is a new blow. The hero itself deals no melee damage: this is the
/// one path of each blow's damage.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/reflect/type_registry.h"

#include <vector>

namespace ridge {

class Entity;

class HitVolume final : public Behaviour {
public:
    /// Tag of the objects a blow strikes.
    static constexpr std::string_view kEnemyTag = "Enemy";

    /// Health points each enemy loses to one blow.
    float damage = 5.0f;
    /// Take `damage` from the saved sword damage ("dmg", the shop's upgrade) when the blow
    /// starts, keeping the field's value when nothing is saved.
    bool savedDamage = false;
    /// Reach of the blow around the object's position, metres.
    float radius = 0.5f;

    void OnEnable() override;
    void OnFixedStep() override;

    static void Reflect(TypeInfo<HitVolume>& t);

private:
    std::vector<Ref<Entity>> struck_;
};

}  // namespace ridge
