/*
 * Hands out save ids from one shared counter; an id set from outside lifts the counter, so fresh
 * ids stay above it.
 */
#include "game/ai/savable_component.h"

namespace ridge {
namespace {
int gCurrentId = 0;
}  // namespace

int SaveIdDistributor::GetId(int id) {
    if (id != -1) return id;
    // Raised before use, so the first fresh id is 1.
    return ++gCurrentId;
}

void SaveIdDistributor::SetId(int id) {
    if (id > gCurrentId) gCurrentId = id;
}

int SaveIdDistributor::currentId() { return gCurrentId; }

int SavableComponent::GetSaveID() {
    saveId = SaveIdDistributor::GetId(saveId);
    return saveId;
}

void SavableComponent::SetSaveID(int id) {
    saveId = id;
    SaveIdDistributor::SetId(id);
}

void SavableComponent::Reflect(TypeInfo<SavableComponent>& t) {
    t.field("saveId", &SavableComponent::saveId);
}

}  // namespace ridge
