/*
 * Adds Transform to the reflection registry, making the name usable in files.
 */
#include "engine/scene/scene_types.h"

#include "engine/core/transform.h"
#include "engine/reflect/type_registry.h"

namespace ridge {

void RegisterSceneTypes() { TypeRegistry::Register<Transform>("Transform"); }

}  // namespace ridge
