#pragma once
/// `SavableComponent`: the base of the brain, its states and its triggers. Each carries a save id,
/// unique among them once assigned, so a saved game could name them; and each owns a target
/// finder that the others may share.
///
/// `SaveIdDistributor` hands out the ids: one counter for the whole process (main thread only).

#include "engine/core/component.h"
#include "engine/reflect/type_registry.h"

namespace ridge {

struct TaggedObjectFinder;

/// The process-wide save-id counter.
class SaveIdDistributor {
public:
    /// `id` unchanged unless it is -1; for -1 the counter is raised by one and its new value
    /// returned.
    static int GetId(int id);
    /// Raises the counter to `id` when `id` is larger (ids read from a save are never reissued).
    static void SetId(int id);
    /// The last id handed out or announced (0 before any).
    static int currentId();
};

class SavableComponent : public Behaviour {
public:
    /// This object's save id; -1 until one is assigned.
    int saveId = -1;

    /// The save id, assigning a fresh one on first use.
    int GetSaveID();
    /// Takes `id` as this object's save id and keeps the counter above it.
    void SetSaveID(int id);

    /// The finder this object owns (the brain's, a state's or a trigger's own `objectFinder`);
    /// nullptr for kinds without one.
    virtual TaggedObjectFinder* OwnFinder() { return nullptr; }

    static void Reflect(TypeInfo<SavableComponent>& t);

protected:
    SavableComponent() = default;
    SavableComponent(const SavableComponent&) = default;
};

}  // namespace ridge
