/*
 * Damages enemies inside a sphere around this object, each one once per activation. OnEnable
 * empties the struck list; every fixed step then gathers enemies not yet on it and sends them the
 * damage message once the scan is complete.
 */
#include "game/world/hit_volume.h"

#include "engine/core/entity.h"
#include "engine/core/message.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "game/flow/saved_keys.h"

#include <algorithm>

namespace ridge {

void HitVolume::Reflect(TypeInfo<HitVolume>& t) {
    t.field("damage", &HitVolume::damage)
        .field("savedDamage", &HitVolume::savedDamage)
        .field("radius", &HitVolume::radius);
}

void HitVolume::OnEnable() {
    struck_.clear();
    // The current damage, cut to a whole number, is passed along as the default: 12.7 goes in as
    // 12.
    if (savedDamage) damage = static_cast<float>(saved::Get(keys::dmg, static_cast<int>(damage)));
}

void HitVolume::OnFixedStep() {
    std::vector<Entity*> hit;
    for (const Ref<Collider>& c : Physics::OverlapSphere(
             transform().position(), radius, LayerMask::Everything(), QueryTriggers::Collide)) {
        if (!c.IsAlive()) continue;
        Entity* e = &c->entity();
        // Climbs from the collider to the nearest tagged ancestor, so an enemy with several
        // colliders, say head and body, resolves to one object and is hit once.
        while (e && !e->CompareTag(kEnemyTag)) {
            Transform* parent = e->transform().parent();
            e = parent ? &parent->entity() : nullptr;
        }
        if (!e || std::find(hit.begin(), hit.end(), e) != hit.end()) continue;
        const Ref<Entity> ref(e);
        if (std::find(struck_.begin(), struck_.end(), ref) != struck_.end()) continue;
        hit.push_back(e);
        struck_.push_back(ref);
    }
    for (Entity* e : hit)
        Message(*e, "Damage", MethodArg(damage));
}

}  // namespace ridge
