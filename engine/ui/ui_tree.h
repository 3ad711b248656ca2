#pragma once
/// Walks over user-interface trees shared by the UI system's pointer handling and navigation
/// (internal to engine/ui).

#include "engine/core/entity.h"
#include "engine/core/transform.h"
#include "engine/ui/selectable.h"

#include <functional>
#include <vector>

namespace ridge::ui_tree {

/// The first enabled selectable on `e` or its ancestors: who handles a hit on `e`.
inline Selectable* HandlerFor(Entity& e) {
    for (Transform* t = &e.transform(); t; t = t->parent())
        for (Selectable* s : t->entity().GetAll<Selectable>())
            if (s->isActiveAndEnabled()) return s;
    return nullptr;
}

/// Calls `fn(entity)` for `e` and its active descendants, depth first, parents before children.
inline void Walk(Entity& e, const std::function<void(Entity&)>& fn) {
    if (!e.activeInHierarchy()) return;
    fn(e);
    // Copy: a layout or an event may reparent children.
    const std::vector<Transform*> children = e.transform().children();
    for (Transform* c : children)
        Walk(c->entity(), fn);
}

}  // namespace ridge::ui_tree
