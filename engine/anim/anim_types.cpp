/*
 * Hands ClipPlayer, AnimController and Skeleton to the type registry in one call, under string
 * names equal to their class names.
 */
#include "engine/anim/anim_types.h"

#include "engine/anim/anim_controller.h"
#include "engine/anim/clip_player.h"
#include "engine/anim/humanoid.h"
#include "engine/reflect/type_registry.h"

namespace ridge {

void RegisterAnimTypes() {
    TypeRegistry::Register<ClipPlayer>("ClipPlayer");
    TypeRegistry::Register<AnimController>("AnimController");
    TypeRegistry::Register<Skeleton>("Skeleton");
}

}  // namespace ridge
