#pragma once
/// Small level and editor helpers of the AI: `CachePlayerTagsOnAwake` refreshes every brain's
/// targets at once when a level starts, `ComponentHelper` adds a component by its type name.

#include "engine/core/component.h"
#include "engine/reflect/type_registry.h"

#include <string_view>

namespace ridge {

class Entity;

/// When the level starts, refreshes the target finder of every brain of the world at each
/// cache point in turn (Awake, StateChanged, EveryFrame), so whichever point a finder uses, it
/// sees the level's players.
class CachePlayerTagsOnAwake : public Behaviour {
public:
    void OnStart() override;
    static void Reflect(TypeInfo<CachePlayerTagsOnAwake>& t) { (void)t; }
};

namespace ComponentHelper {

/// Adds the registered component type "`namespaceName`.`componentName`" (or the bare
/// `componentName` when the namespace is empty, or when the qualified name is unknown) to
/// `targetObject`; nullptr when no such type is registered or it cannot be created by name.
Component* AddComponentByName(Entity& targetObject, std::string_view componentName,
                              std::string_view namespaceName = {});

}  // namespace ComponentHelper

}  // namespace ridge
