#pragma once
/// `LevelFloor`: the height below which nothing stays in a level. Whatever falls off the edge of
/// the world ends there instead of falling for ever:
///  - the hero (the object tagged "Player") takes `damage` once through its damage intake
///    (`utok(float)`, every component of the hero that has one), as in a deadly volume: the
///    hero dies and the level shows its death panel;
///  - any other object with a rigid body (enemies, crates, thrown weapons) is destroyed.
///
/// The height is the lowest bottom of the level's solid static colliders minus `margin`, taken
/// when the level starts, unless `fromLevelBounds` is off, in which case `killHeight` is used
/// as given. The hero is checked every physics step, other objects every `sweepSeconds`.
/// One sits on the hero's prefab, so every level the hero plays in has one.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/reflect/type_registry.h"

namespace ridge {

class Entity;

class LevelFloor final : public Behaviour {
public:
    /// Take the height from the level's colliders (true) or use `killHeight` (false).
    bool fromLevelBounds = true;
    /// Metres below the lowest solid static collider at which the floor lies.
    float margin = 20.0f;
    /// World height of the floor in metres when `fromLevelBounds` is off; with it on, the
    /// height found when the level started.
    float killHeight = -100.0f;
    /// Health points the hero loses at the floor (enough to kill any hero).
    float damage = 1000.0f;
    /// Seconds of game time between two sweeps for other fallen objects.
    float sweepSeconds = 0.5f;

    /// The height in force, metres.
    float Height() const { return killHeight; }

    void OnStart() override;
    void OnFixedStep() override;

    static void Reflect(TypeInfo<LevelFloor>& t);

private:
    void CheckHero();
    void Sweep();

    Ref<Entity> killedHero_;
    double nextSweep_ = 0;
};

}  // namespace ridge
