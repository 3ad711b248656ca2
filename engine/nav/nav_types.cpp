/*
 * Makes the navigation components known to the type registry, pairing each class with the name
 * string it is registered under.
 */
#include "engine/nav/nav_types.h"

#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_scene_settings.h"
#include "engine/nav/off_mesh_link.h"
#include "engine/reflect/type_registry.h"

namespace ridge {

void RegisterNavTypes() {
    TypeRegistry::Register<NavMeshAgent>("NavMeshAgent");
    TypeRegistry::Register<OffMeshLink>("OffMeshLink");
    TypeRegistry::Register<NavSceneSettings>("NavSceneSettings");
    TypeRegistry::Register<NavStatic>("NavStatic");
}

}  // namespace ridge
