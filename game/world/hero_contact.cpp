/*
 * Finds the tagged object behind a touched collider or contact, and passes damage to a hero
 * through the type registry.
 */
#include "game/world/hero_contact.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/contact.h"
#include "engine/physics/rigidbody.h"

namespace ridge {

Entity* TaggedObject(const Collider& collider, std::string_view tag) {
    if (collider.entity().CompareTag(tag)) return &collider.entity();
    // The body's object is the fallback, so a hit on an untagged child collider still finds the
    // tagged object that holds the body.
    if (Rigidbody* body = collider.attachedRigidbody(); body && body->entity().CompareTag(tag))
        return &body->entity();
    return nullptr;
}

Entity* TaggedObject(const Contact& contact, std::string_view tag) {
    // Without a collider, only the contact's own object is tested.
    if (Collider* c = contact.collider.Get()) return TaggedObject(*c, tag);
    Entity* e = contact.entity();
    return e && e->CompareTag(tag) ? e : nullptr;
}

bool DamageHeroCtrl(Entity& hero, float dmg) {
    for (const auto& c : hero.components()) {
        const ComponentType* type = c->Type();
        if (!type || type->name != kHeroCtrlType) continue;
        const MethodInfo* m = type->FindMethod(kHeroDamageMethod, ArgKind::Float);
        if (!m) {
            Log::Error("'{}' on '{}' has no method {}(float) to take {} damage", kHeroCtrlType,
                       hero.name, kHeroDamageMethod, dmg);
            return false;
        }
        Component& target = *c;
        hero.world().Invoke(target, "utok", [&] { m->invoke(target, MethodArg(dmg)); });
        // True means the call was made, not that health was lost: a failure inside it still ends
        // here.
        return true;
    }
    return false;
}

}  // namespace ridge
