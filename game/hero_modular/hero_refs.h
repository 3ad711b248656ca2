#pragma once
/// Small helpers the modular hero's components use to fetch their references at start.

#include "engine/core/component.h"
#include "engine/core/entity.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/reflect/type_registry.h"

#include <string_view>
#include <typeindex>
#include <vector>

namespace ridge::hero_refs {

/// Component T on the first active object tagged `tag`, or nullptr.
template <typename T>
T* FindTagged(const World& world, std::string_view tag) {
    Entity* e = world.FindWithTag(tag);
    return e ? e->Get<T>() : nullptr;
}

/// Logs, once per call, that a reference fetched at start is missing: which component on which
/// object, which field, and what was looked for. Returns `found` unchanged.
template <typename T>
Ref<T> Expect(const Component& owner, std::string_view field, T* found, std::string_view what);

/// Every transform below `root` (not `root` itself), depth first in child order.
std::vector<Transform*> TransformsUnder(const Transform& root);
/// The first transform named `name` below `root` (depth first), or nullptr.
Transform* FindBelow(const Transform& root, std::string_view name);

/// The projectile flight component ("move", registered by the projectile code) on `root` or the
/// first one below it (depth first), or nullptr.
Component* ProjectileFlight(Entity& root);

/// The reflected field `name` of type F on `c`, or nullptr when its class has no such field of
/// that type. For components the hero knows only by their registered name.
template <typename F>
F* FieldOf(Component& c, std::string_view name) {
    const ComponentType* type = c.Type();
    const FieldInfo* f = type ? type->FindField(name) : nullptr;
    if (!f || f->type != std::type_index(typeid(F))) return nullptr;
    return static_cast<F*>(f->address(c));
}

/// Implementation detail of Expect.
void ReportMissing(const Component& owner, std::string_view field, std::string_view what);

template <typename T>
Ref<T> Expect(const Component& owner, std::string_view field, T* found, std::string_view what) {
    if (!found) ReportMissing(owner, field, what);
    return Ref<T>(found);
}

}  // namespace ridge::hero_refs
