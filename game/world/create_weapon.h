#pragma once
/// `Create_Weapon`: builds the visible weapon models of the hero at level start (and again when
/// the shop changes the equipment: `smazat()` then `pocatek()`).
///
/// The hero rig provides placeholder objects for every weapon, listed per family in shop index
/// order: hand placeholders `Kladiva` (maces), `Sekery` (axes), `Luky` (bows), `Mece` (swords)
/// and the matching holster placeholders `...DrawHolster`. A placeholder's name is also the name
/// of the model to load: the template content/prefabs/weapons/<name>.json ("Sword01" ...
/// "Sword52", "Axe01" ... "Axe30", "Mace01" ... "Mace40", "Bow01" ... "Bow17").
///
/// `pocatek()`:
///  1. Bow: i = saved "luk"; `Bow_Load` = i. Copies of the models named like `Luky`[i] and
///     `LukyDrawHolster`[i] become `prefabBow` and `prefabHolsterBow`.
///  2. Melee weapon: j = saved "indexZbrane"; `weapon_Load` = j. By saved "zbran": "mec" takes
///     `Mece`/`MeceDrawHolster`, "sekera" `Sekery`/`SekeryDrawHolster`, "kladivo"
///     `Kladiva`/`KladivaDrawHolster`; `Weapons`[j] and `WeaponsHolster`[j] become the j-th
///     placeholders of that family, and copies of their models become `prefabWeapon` and
///     `prefabHolsterWeapon`. Any other "zbran" leaves the melee models unbuilt.
///  3. Guns: `guns`[g] and `gunsHolster`[g] are switched on, g = saved "gun".
///
/// Each copy becomes a child of its placeholder with the placeholder's name and an identity
/// local pose, so it sits exactly where the placeholder is, at the placeholder's size (the
/// placeholder's scale is not applied twice). The placeholder's own first renderer (on it or
/// its children, looked up before the copy is added) is switched off, so the placeholder is
/// invisible. Models built earlier by this component are removed first, and `Weapons` and
/// `WeaponsHolster` hold only the current weapon: after any number of rebuilds each
/// placeholder holds exactly one model.
///
/// Stored indices outside a family's list are logged and replaced by 0 (the first weapon, the
/// one every player owns). A placeholder that is not set or a model without a template is
/// logged and skipped; the other models are still built.

#include "engine/core/component.h"
#include "engine/core/errors.h"
#include "engine/core/ref.h"
#include "engine/reflect/type_registry.h"

#include <string>
#include <string_view>
#include <vector>

namespace ridge {

class Entity;

class Create_Weapon final : public Behaviour {
public:
    /// Prefab folder (under content/prefabs/) of the weapon models.
    static constexpr std::string_view kModelFolder = "weapons/";
    /// Length of `Weapons` and `WeaponsHolster`.
    static constexpr int kWeaponSlots = 60;

    /// Loaded melee model in the hand / in the holster (null until built).
    Ref<Entity> prefabWeapon;
    Ref<Entity> prefabHolsterWeapon;
    /// Loaded bow model in the hand / on the back (null until built).
    Ref<Entity> prefabBow;
    Ref<Entity> prefabHolsterBow;
    /// Hand placeholders of maces, axes, bows and swords, in shop index order.
    List<Ref<Entity>> Kladiva;
    List<Ref<Entity>> Sekery;
    List<Ref<Entity>> Luky;
    List<Ref<Entity>> Mece;
    /// The matching holster placeholders.
    List<Ref<Entity>> KladivaDrawHolster;
    List<Ref<Entity>> SekeryDrawHolster;
    List<Ref<Entity>> LukyDrawHolster;
    List<Ref<Entity>> MeceDrawHolster;
    /// The placeholder of the equipped melee weapon at its index (60 slots).
    List<Ref<Entity>> Weapons = List<Ref<Entity>>(kWeaponSlots);
    List<Ref<Entity>> WeaponsHolster = List<Ref<Entity>>(kWeaponSlots);
    /// Equipped bow index and equipped melee index, as used by the last build.
    int Bow_Load = 0;
    int weapon_Load = 0;
    /// Prepared gun objects in the hand and in the holster, by gun index.
    List<Ref<Entity>> guns;
    List<Ref<Entity>> gunsHolster;

    /// Builds the models (see above). Run at start.
    void pocatek();
    /// Hides the four loaded models and the first two entries of `guns` and `gunsHolster`.
    void smazat();

    void OnStart() override;
    static void Reflect(TypeInfo<Create_Weapon>& t);

private:
    /// Loads the model of placeholder `list`[index] into it; null (logged) when skipped.
    Entity* Build(const List<Ref<Entity>>& list, std::string_view listName, int index);
    /// Removes every model this component built (only those: fields set elsewhere are left).
    void RemoveBuilt();

    std::vector<Ref<Entity>> built_;
};

}  // namespace ridge
