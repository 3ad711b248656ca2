/*
 * Binds the naval component classes to the names under which the type registry knows them. Each
 * name is a separate string literal, so renaming a class does not by itself change the name it is
 * registered under.
 */
#include "game/naval/naval_types.h"

#include "engine/reflect/type_registry.h"
#include "game/naval/controller.h"
#include "game/naval/enemies.h"
#include "game/naval/guiskript_lode.h"
#include "game/naval/projectile.h"

namespace ridge {

void RegisterNavalTypes() {
    TypeRegistry::Register<guiskriptLode>("guiskriptLode");
    TypeRegistry::Register<Controller>("Controller");
    TypeRegistry::Register<FollowShip>("FollowShip");
    TypeRegistry::Register<enemyship>("enemyship");
    TypeRegistry::Register<enemytower>("enemytower");
    TypeRegistry::Register<Towercanon>("Towercanon");
    TypeRegistry::Register<objectivesShips>("objectivesShips");
    TypeRegistry::Register<moveProjektil>("moveProjektil");
}

}  // namespace ridge
