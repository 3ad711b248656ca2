#pragma once
// `PlayerStandIn`: the player of the AI arena, registered as the hero controller "HeroCtrl" —
// takes blows ("utok" with the damage; "Damage" from projectiles), counts them, and can walk a
// circle round where it started so that chasing enemies have something moving to follow.
#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/reflect/type_registry.h"

#include <vector>

namespace ridge {

class PlayerStandIn : public Behaviour {
public:
    /// Health left; blows take their damage from it.
    float health = 100;
    /// Blows taken and the damage of the last one.
    int hits = 0;
    float lastDamage = 0;
    /// Game times of the blows, seconds.
    std::vector<double> hitTimes;
    /// Radius of the circle walked round the start point, metres (0: stands still).
    float circleRadius = 0;
    /// Walking speed on the circle, m/s.
    float circleSpeed = 2;

    void utok(float damage);
    void Damage(float damage);
    void OnStart() override;
    void OnUpdate() override;
    static void Reflect(TypeInfo<PlayerStandIn>& t);

private:
    Vec3 centre_{0, 0, 0};
    float angle_ = 0;
};

/// Registers PlayerStandIn (idempotent).
void RegisterPlayerStandIn();

}  // namespace ridge
