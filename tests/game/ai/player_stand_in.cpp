/*
 * Blows arrive through the reflected methods and end in utok, while each update places the body
 * from an angle round the centre captured at start.
 */
#include "player_stand_in.h"

#include "engine/core/entity.h"
#include "engine/core/world.h"

#include <cmath>

namespace ridge {

void PlayerStandIn::Reflect(TypeInfo<PlayerStandIn>& t) {
    t.field("health", &PlayerStandIn::health)
        .field("hits", &PlayerStandIn::hits)
        .field("lastDamage", &PlayerStandIn::lastDamage)
        .field("circleRadius", &PlayerStandIn::circleRadius)
        .field("circleSpeed", &PlayerStandIn::circleSpeed)
        .method("utok", &PlayerStandIn::utok)
        .method("Damage", &PlayerStandIn::Damage);
}

void PlayerStandIn::utok(float damage) {
    health -= damage;
    ++hits;
    lastDamage = damage;
    hitTimes.push_back(world().time().time);
}

void PlayerStandIn::Damage(float damage) { utok(damage); }

void PlayerStandIn::OnStart() { centre_ = transform().position(); }

void PlayerStandIn::OnUpdate() {
    // A zero radius must stop here, because the next line divides by it.
    if (!(circleRadius > 0)) return;
    // Speed over radius is radians per second: 2 m/s on a 4 m circle adds 0.5 rad each second.
    angle_ += circleSpeed / circleRadius * world().time().deltaTime;
    transform().SetPosition(centre_ + Vec3(std::cos(angle_), 0, std::sin(angle_)) * circleRadius);
}

void RegisterPlayerStandIn() { TypeRegistry::Register<PlayerStandIn>("HeroCtrl"); }

}  // namespace ridge
