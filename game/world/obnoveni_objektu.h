#pragma once
/// `ObnoveniObjektu`: puts an object back after it has been taken.
///
/// Every 45 s, the first time 45 s after the level starts: when the watched object `Hlidani`
/// no longer exists (taken, destroyed, or never set), a copy of `SpawnObject` is made at the
/// respawner's position and rotation and watched from then on. An object still on its way out
/// (destroyed later in the frame) counts as existing, so there are never two at once.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/template.h"

namespace ridge {

class Entity;

class ObnoveniObjektu final : public Behaviour {
public:
    /// Seconds between two checks, and from the level start to the first.
    static constexpr double kPeriod = 45.0;

    /// What to put back.
    Template SpawnObject;
    /// The instance being watched.
    Ref<Entity> Hlidani;

    /// One check: puts a new copy back when the watched object is gone (the repeating delayed
    /// call).
    void Obnovit();

    void OnStart() override;
    static void Reflect(TypeInfo<ObnoveniObjektu>& t);
};

}  // namespace ridge
