/*
 * Derives model names from saved numbers and loads the models once, at start, as children of this
 * object. The bow is handled first and on its own; the melee family then follows from the saved
 * "zbran", which selects both the name prefix and the valid index range. Number, name and model
 * are kept in public fields.
 */
#include "game/world/create_weapon_old.h"

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "game/flow/saved_keys.h"
#include "game/world/create_weapon.h"
#include "game/world/loader.h"

#include <fmt/format.h>

namespace ridge {

void Create_Weapon_old::Reflect(TypeInfo<Create_Weapon_old>& t) {
    t.field("prefabBow", &Create_Weapon_old::prefabBow)
        .field("prefabSword", &Create_Weapon_old::prefabSword)
        .field("bow_Holster", &Create_Weapon_old::bow_Holster)
        .field("sword_Holster", &Create_Weapon_old::sword_Holster)
        .field("bow_HolsterName", &Create_Weapon_old::bow_HolsterName)
        .field("sword_HolsterName", &Create_Weapon_old::sword_HolsterName);
}

// Expects a number of at least 1, which the callers ensure by adding 1 to an index that is never
// below 0.
std::string Create_Weapon_old::ModelName(std::string_view prefix, int number) {
    return number <= 9 ? fmt::format("{}0{}", prefix, number) : fmt::format("{}{}", prefix, number);
}

// Sets position and rotation but leaves the scale as loaded, unlike Create_Weapon::Build().
Entity* Create_Weapon_old::Load(const std::string& name) {
    std::string why;
    Entity* model = Loader::LoadObject(world(), std::string(Create_Weapon::kModelFolder) + name,
                                       &transform(), &why);
    if (!model) {
        Log::Warn("Create_Weapon_old on '{}': no weapon model '{}' ({}); that model is skipped",
                  entity().name, name, why);
        return nullptr;
    }
    model->name = name;
    model->transform().SetLocalPosition(Vec3(0));
    model->transform().SetLocalRotation(math::kIdentity);
    return model;
}

void Create_Weapon_old::OnStart() {
    // Stored indices count from 0 and model names from 1: a saved 3 becomes 4 and loads "Bow04".
    // An index out of range falls back to 0 and so loads "Bow01".
    bow_Holster = saved::ReadIndex(keys::luk, keys::bowsPole.length, saved::OutOfRange::UseMin) + 1;
    bow_HolsterName = ModelName("Bow", bow_Holster);
    prefabBow = Load(bow_HolsterName);

    struct Family {
        std::string_view zbran;
        std::string_view prefix;
        int count;
    };
    static constexpr Family kFamilies[] = {{"mec", "Sword", keys::swordsPole.length},
                                           {"sekera", "Axe", keys::axesPole.length},
                                           {"kladivo", "Mace", keys::macesPole.length}};
    const std::string zbran = saved::Get(keys::zbran);
    for (const Family& f : kFamilies) {
        // With no matching family the number stays 0, the name empty and the model null.
        if (zbran != f.zbran) continue;
        sword_Holster = saved::ReadIndex(keys::indexZbrane, f.count, saved::OutOfRange::UseMin) + 1;
        sword_HolsterName = ModelName(f.prefix, sword_Holster);
        prefabSword = Load(sword_HolsterName);
    }
}

}  // namespace ridge
