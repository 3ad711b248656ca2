#pragma once
/// `Create_Weapon_old`: the older weapon-model builder, which makes the model names from the
/// equipped indices instead of reading them from placeholders.
///
/// At start the bow's name is "Bow0" followed by n = saved "luk" + 1 when n <= 9, otherwise
/// "Bow" followed by n (Bow01 ... Bow09, Bow10, ...); the melee name is made the same way from
/// saved "indexZbrane" + 1 with "Sword" for "mec", "Axe" for "sekera" and "Mace" for
/// "kladivo". Both models are loaded from content/prefabs/weapons/ and made children of this
/// object, placed at its position and rotation. Stored indices outside the shop's range for
/// the family are logged and replaced by 0; a missing model is logged and skipped.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/reflect/type_registry.h"

#include <string>
#include <string_view>

namespace ridge {

class Entity;

class Create_Weapon_old final : public Behaviour {
public:
    /// Loaded bow and melee models (null until built, or when missing).
    Ref<Entity> prefabBow;
    Ref<Entity> prefabSword;
    /// Model numbers used (index + 1).
    int bow_Holster = 0;
    int sword_Holster = 0;
    /// Model names used ("Bow04", "Sword10").
    std::string bow_HolsterName;
    std::string sword_HolsterName;

    /// The model name for a family prefix ("Bow", "Sword", "Axe", "Mace") and a number from 1:
    /// a leading 0 for 1..9 ("Sword06"), none from 10 on ("Sword10").
    static std::string ModelName(std::string_view prefix, int number);

    void OnStart() override;
    static void Reflect(TypeInfo<Create_Weapon_old>& t);

private:
    Entity* Load(const std::string& name);
};

}  // namespace ridge
