#pragma once
/// Small helpers the modular hero's components use to fetch their references at start.

#include "engine/core/component.h"
#include "engine/core/entity.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"

#include <string_view>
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

/// Implementation detail of Expect.
void ReportMissing(const Component& owner, std::string_view field, std::string_view what);

template <typename T>
Ref<T> Expect(const Component& owner, std::string_view field, T* found, std::string_view what) {
    if (!found) ReportMissing(owner, field, what);
    return Ref<T>(found);
}

}  // namespace ridge::hero_refs
