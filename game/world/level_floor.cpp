/*
 * Finds the height of the level's floor at start and then, on physics steps, handles whatever is
 * below it. The hero and everything else take separate paths: the hero is looked up by tag and
 * sent a damage message, while other bodies are gathered in a timed sweep and destroyed. Both
 * paths compare against `killHeight`, which the start work may overwrite, so changing it later
 * moves the floor for both.
 */
#include "game/world/level_floor.h"

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/message.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace ridge {
namespace {

constexpr std::string_view kHeroTag = "Player";

/// A collider that is part of the level's ground: solid, and not carried by a body that falls.
bool IsStaticSolid(const Collider& c) {
    // Triggers and inactive objects hold nothing up, so counting them could put the floor too low.
    if (c.isTrigger || !c.entity().activeInHierarchy()) return false;
    const Rigidbody* body = c.attachedRigidbody();
    return !body || body->isKinematic;
}

}  // namespace

void LevelFloor::Reflect(TypeInfo<LevelFloor>& t) {
    t.field("fromLevelBounds", &LevelFloor::fromLevelBounds)
        .field("margin", &LevelFloor::margin)
        .field("killHeight", &LevelFloor::killHeight)
        .field("damage", &LevelFloor::damage)
        .field("sweepSeconds", &LevelFloor::sweepSeconds);
}

void LevelFloor::OnStart() {
    if (!fromLevelBounds) return;
    float lowest = std::numeric_limits<float>::infinity();
    world().ForEachEntity([&](Entity& e) {
        for (const Collider* c : e.GetAll<Collider>())
            if (IsStaticSolid(*c)) lowest = std::min(lowest, c->bounds().min().y);
    });
    // The value is still infinite when no collider qualified. Otherwise a lowest bottom of -3 with
    // margin 20 gives -23; a negative margin counts as 0, so the floor is not raised above that
    // bottom.
    if (std::isfinite(lowest))
        killHeight = lowest - std::max(0.0f, margin);
    else
        Log::Warn(
            "LevelFloor on '{}': the level has no solid static collider; the floor stays "
            "at {} m",
            entity().name, killHeight);
}

void LevelFloor::OnFixedStep() {
    CheckHero();
    const double now = Time::time();
    if (now < nextSweep_) return;
    nextSweep_ = now + std::max(0.02f, sweepSeconds);
    Sweep();
}

void LevelFloor::CheckHero() {
    Entity* hero = world().FindWithTag(kHeroTag);
    if (!hero || hero->transform().position().y >= killHeight) return;
    // Remembers the object, not a flag, so another hero object is damaged in its turn.
    if (killedHero_.Get() == hero) return;
    killedHero_ = hero;
    Log::Info("'{}' fell below the level's floor at {:.1f} m", hero->name, killHeight);
    Message(*hero, "utok", MethodArg(damage));
}

void LevelFloor::Sweep() {
    const Entity* hero = world().FindWithTag(kHeroTag);
    std::vector<Entity*> fallen;
    world().ForEachEntity([&](Entity& e) {
        const Rigidbody* body = e.Get<Rigidbody>();
        if (!body || e.transform().position().y >= killHeight) return;
        if (hero && e.transform().IsChildOf(hero->transform())) return;
        // The topmost object of a chain of bodies (an enemy's rag doll bones belong to it).
        Entity* top = &e;
        // Walks all the way to the root, passing over parents without a body, so several fallen
        // bones yield one entry.
        for (Transform* t = e.transform().parent(); t; t = t->parent())
            if (t->entity().Get<Rigidbody>()) top = &t->entity();
        if (std::find(fallen.begin(), fallen.end(), top) == fallen.end()) fallen.push_back(top);
    });
    // Destruction waits until the walk over the entities has ended.
    for (Entity* e : fallen) {
        Log::Info("'{}' fell below the level's floor at {:.1f} m and is removed", e->name,
                  killHeight);
        world().Destroy(*e);
    }
}

}  // namespace ridge
