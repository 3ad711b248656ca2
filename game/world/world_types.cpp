/*
 * Enters the world components in the type registry, each under a string equal to its class name,
 * in one function that keeps no state of its own.
 */
#include "game/world/world_types.h"

#include "engine/reflect/type_registry.h"
#include "game/world/create_weapon.h"
#include "game/world/create_weapon_old.h"
#include "game/world/hadanka.h"
#include "game/world/hit_volume.h"
#include "game/world/level_floor.h"
#include "game/world/levers.h"
#include "game/world/obnoveni_objektu.h"
#include "game/world/open_door.h"
#include "game/world/past.h"
#include "game/world/takes.h"
#include "game/world/throw.h"
#include "game/world/timer_pipe.h"
#include "game/world/trap_loops.h"

namespace ridge {

// The names are literals, not derived from the classes, so renaming a class leaves its registered
// name unchanged until the string is edited too. A new world component needs its header above and
// a line here.
void RegisterWorldTypes() {
    TypeRegistry::Register<past>("past");
    TypeRegistry::Register<skriptNaPaky>("skriptNaPaky");
    TypeRegistry::Register<SkriptNaText>("SkriptNaText");
    TypeRegistry::Register<OpenDoor>("OpenDoor");
    TypeRegistry::Register<hadanka>("hadanka");
    TypeRegistry::Register<Sloup>("Sloup");
    TypeRegistry::Register<TimerPipe>("TimerPipe");
    // `TrapAnimationLoop` has no entry: it is the loopers' shared base, and its protected
    // constructor keeps it from being created by itself.
    TypeRegistry::Register<DT_01>("DT_01");
    TypeRegistry::Register<DT_03>("DT_03");
    TypeRegistry::Register<DT_04>("DT_04");
    TypeRegistry::Register<DT_05>("DT_05");
    TypeRegistry::Register<DT_06>("DT_06");
    TypeRegistry::Register<DT_07>("DT_07");
    TypeRegistry::Register<DT_08>("DT_08");
    TypeRegistry::Register<Takes>("Takes");
    TypeRegistry::Register<ObnoveniObjektu>("ObnoveniObjektu");
    TypeRegistry::Register<Create_Weapon>("Create_Weapon");
    TypeRegistry::Register<Create_Weapon_old>("Create_Weapon_old");
    TypeRegistry::Register<Throw>("Throw");
    TypeRegistry::Register<LevelFloor>("LevelFloor");
    TypeRegistry::Register<HitVolume>("HitVolume");
}

}  // namespace ridge
