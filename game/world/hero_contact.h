#pragma once
/// What the world objects need from whatever touches them, and the one call they make into a
/// hero: recognising objects by tag through a collider, and the integrated hero's damage
/// intake.
///
/// The damage call goes by name: the component registered as "HeroCtrl" on the hero object,
/// and its registered method "utok" taking a float (the damage in health points). The world
/// objects therefore build without the hero's code, and a hero object without that controller
/// takes no damage from them.

#include "engine/core/entity.h"

#include <string_view>

namespace ridge {

class Collider;
struct Contact;

/// Registered type name of the integrated hero's controller.
inline constexpr std::string_view kHeroCtrlType = "HeroCtrl";
/// Its damage intake: `utok(float dmg)`, dmg in health points.
inline constexpr std::string_view kHeroDamageMethod = "utok";

/// The object behind a collider that carries `tag`: the collider's own object, else the object
/// of the body it belongs to; nullptr when neither carries it.
Entity* TaggedObject(const Collider& collider, std::string_view tag);
/// The same for the other side of a collision.
Entity* TaggedObject(const Contact& contact, std::string_view tag);

/// Calls `utok(dmg)` of the "HeroCtrl" component on `hero` through the type registry (a guarded
/// call: a failure inside it is logged under the hero's name). Returns false, doing nothing,
/// when the object has no such component; a "HeroCtrl" without a float "utok" is logged.
bool DamageHeroCtrl(Entity& hero, float dmg);

}  // namespace ridge
