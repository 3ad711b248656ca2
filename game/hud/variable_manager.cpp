/*
 * Lists VariableManager's references by name for reflection, registers the type, and finds a
 * holder through the tag of its object. Since several holders can exist, the tag decides which one
 * a caller gets, and so which of the references are filled in.
 */
#include "game/hud/variable_manager.h"

#include "engine/core/entity.h"
#include "engine/core/world.h"

namespace ridge {

void VariableManager::Reflect(TypeInfo<VariableManager>& t) {
    t.field("Tips", &VariableManager::Tips)
        .field("ClimbGui", &VariableManager::ClimbGui)
        .field("ClimbButt", &VariableManager::ClimbButt)
        .field("Pulse_Up", &VariableManager::Pulse_Up)
        .field("Pulse_Down", &VariableManager::Pulse_Down)
        .field("Pulse_Left", &VariableManager::Pulse_Left)
        .field("Pulse_Right", &VariableManager::Pulse_Right)
        .field("CinematicCanvas", &VariableManager::CinematicCanvas)
        .field("GoldText", &VariableManager::GoldText)
        .field("Zivoty", &VariableManager::Zivoty)
        .field("TextShuricken", &VariableManager::TextShuricken)
        .field("NejsouSipy", &VariableManager::NejsouSipy)
        .field("SipyText", &VariableManager::SipyText)
        .field("NabojeText", &VariableManager::NabojeText)
        .field("SipTarget", &VariableManager::SipTarget)
        .field("SipKamera", &VariableManager::SipKamera);
}

VariableManager* FindVariableManager(World& world, std::string_view tag) {
    Entity* e = world.FindWithTag(tag);
    // Null means either that no object was found for the tag or that the one found has no
    // VariableManager; the search does not go on to another object with the same tag.
    return e ? e->Get<VariableManager>() : nullptr;
}

void RegisterHudTypes() { TypeRegistry::Register<VariableManager>("VariableManager"); }

}  // namespace ridge
