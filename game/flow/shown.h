#pragma once
/// Showing and hiding the objects a menu refers to, where a reference may be unset or gone.

#include "engine/core/entity.h"
#include "engine/core/errors.h"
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

/// Steps through pages shown one at a time: hides page `index` (taken modulo the count), moves
/// `index` by `delta` with wrap-around and shows the new page. Returns it (null when there are
/// no pages or it is unset).
inline Entity* StepPage(const List<Ref<Entity>>& pages, int& index, int delta) {
    const int n = pages.Count();
    if (n == 0) return nullptr;
    SetShown(pages[((index % n) + n) % n], false);
    index = (((index + delta) % n) + n) % n;
    SetShown(pages[index], true);
    return pages[index].Get();
}

}  // namespace ridge::flow
