#pragma once
/// Showing and hiding the objects a menu refers to, where a reference may be unset or gone.

#include "engine/core/entity.h"
#include "engine/core/ref.h"

namespace ridge::flow {

/// Switches the object behind `e` on or off; nothing when it is unset or gone.
inline void SetShown(const Ref<Entity>& e, bool shown) {
    if (Entity* p = e.Get()) p->SetActive(shown);
}

/// True when the object behind `e` exists and is switched on itself.
inline bool Shown(const Ref<Entity>& e) {
    const Entity* p = e.Get();
    return p && p->activeSelf();
}

}  // namespace ridge::flow
