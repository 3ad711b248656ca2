/*
 * Refreshes the target caches of the brains in a world by visiting its entities, and adds
 * components to an entity by looking their type up in the registry.
 */
#include "game/ai/ai_helpers.h"

#include "engine/core/entity.h"
#include "engine/core/world.h"
#include "game/ai/npc_brain.h"

#include <string>

namespace ridge {

void CachePlayerTagsOnAwake::OnStart() {
    World& w = world();
    w.ForEachEntity([&w](Entity& e) {
        for (NpcBrain* brain : e.GetAll<NpcBrain>())
            for (CachePoint p :
                 {CachePoint::Awake, CachePoint::StateChanged, CachePoint::EveryFrame})
                brain->objectFinder.CacheTransforms(w, p);
    });
}

namespace ComponentHelper {

Component* AddComponentByName(Entity& targetObject, std::string_view componentName,
                              std::string_view namespaceName) {
    const ComponentType* type = nullptr;
    if (!namespaceName.empty()) {
        const std::string qualified = std::string(namespaceName) + "." + std::string(componentName);
        type = TypeRegistry::Find(qualified);
    }
    // Also the fallback after a qualified miss: "Game" with "Foo" tries "Game.Foo", then "Foo".
    if (!type) type = TypeRegistry::Find(componentName);
    // A type can be registered without a create function, and then cannot be added by name.
    if (!type || !type->create) return nullptr;
    return &targetObject.AddComponent(*type);
}

}  // namespace ComponentHelper

}  // namespace ridge
