/*
 * Turns the saved equipment choice into visible weapon models hung on the hero's placeholder
 * objects. OnStart runs pocatek, which clears the previous build, reads the saved indices and
 * calls Build for the hand and holster copy of the bow and of the melee weapon; guns already exist
 * and are just switched on. Each model made is also listed in built_, which is what the next
 * rebuild removes. Calling smazat only hides things, so a change of equipment needs pocatek after
 * it.
 */
#include "game/world/create_weapon.h"

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/renderer.h"
#include "game/flow/saved_keys.h"
#include "game/world/loader.h"

namespace ridge {

void Create_Weapon::Reflect(TypeInfo<Create_Weapon>& t) {
    t.field("prefabWeapon", &Create_Weapon::prefabWeapon)
        .field("prefabHolsterWeapon", &Create_Weapon::prefabHolsterWeapon)
        .field("prefabBow", &Create_Weapon::prefabBow)
        .field("prefabHolsterBow", &Create_Weapon::prefabHolsterBow)
        .field("Kladiva", &Create_Weapon::Kladiva)
        .field("Sekery", &Create_Weapon::Sekery)
        .field("Luky", &Create_Weapon::Luky)
        .field("Mece", &Create_Weapon::Mece)
        .field("KladivaDrawHolster", &Create_Weapon::KladivaDrawHolster)
        .field("SekeryDrawHolster", &Create_Weapon::SekeryDrawHolster)
        .field("LukyDrawHolster", &Create_Weapon::LukyDrawHolster)
        .field("MeceDrawHolster", &Create_Weapon::MeceDrawHolster)
        .field("Weapons", &Create_Weapon::Weapons)
        .field("WeaponsHolster", &Create_Weapon::WeaponsHolster)
        .field("Bow_Load", &Create_Weapon::Bow_Load)
        .field("weapon_Load", &Create_Weapon::weapon_Load)
        .field("guns", &Create_Weapon::guns)
        .field("gunsHolster", &Create_Weapon::gunsHolster)
        .method("pocatek", &Create_Weapon::pocatek)
        .method("smazat", &Create_Weapon::smazat);
}

void Create_Weapon::OnStart() { pocatek(); }

namespace {

// The entry `index` of a list, or null when the list is shorter.
Entity* At(const List<Ref<Entity>>& list, int index) {
    return index >= 0 && index < list.Count() ? list[index].Get() : nullptr;
}

// Grows the list when the index lies past its end: index 60 in a 60-slot list makes it 61 long,
// with the new entries null.
void SetSlot(List<Ref<Entity>>& slots, int index, const Ref<Entity>& value) {
    if (index >= slots.Count()) slots.resize(static_cast<std::size_t>(index) + 1);
    slots[index] = value;
}

// The melee families by the saved "zbran", with their placeholder lists.
struct MeleeFamily {
    std::string_view zbran;
    // Pointers to members let one constant table serve every component; pocatek applies them to
    // its own instance with this->*.
    List<Ref<Entity>> Create_Weapon::*hand;
    const char* handName;
    List<Ref<Entity>> Create_Weapon::*holster;
    const char* holsterName;
};
constexpr MeleeFamily kMeleeFamilies[] = {
    {"mec", &Create_Weapon::Mece, "Mece", &Create_Weapon::MeceDrawHolster, "MeceDrawHolster"},
    {"sekera", &Create_Weapon::Sekery, "Sekery", &Create_Weapon::SekeryDrawHolster,
     "SekeryDrawHolster"},
    {"kladivo", &Create_Weapon::Kladiva, "Kladiva", &Create_Weapon::KladivaDrawHolster,
     "KladivaDrawHolster"},
};

}  // namespace

// Works from built_ rather than the public prefab fields, so an object assigned to those from
// elsewhere survives. Models that are already gone are skipped.
void Create_Weapon::RemoveBuilt() {
    for (Ref<Entity>& model : built_)
        if (Entity* old = model.Get()) {
            // Deactivated first, so the old model is out of sight no matter when Destroy takes
            // effect.
            old->SetActive(false);
            world().Destroy(*old);
        }
    built_.clear();
}

Entity* Create_Weapon::Build(const List<Ref<Entity>>& list, std::string_view listName, int index) {
    Entity* placeholder = At(list, index);
    if (!placeholder) {
        Log::Warn(
            "Create_Weapon on '{}': {}[{}] is not set (the list has {} entries); that "
            "weapon model is skipped",
            entity().name, listName, index, list.Count());
        return nullptr;
    }
    // Found before the model is added, so the model's own renderer is never the one hidden.
    Renderer* own = placeholder->GetInChildren<Renderer>(true);
    std::string why;
    // The placeholder's name selects the template: one named "Axe03" loads "weapons/Axe03". Its
    // transform is passed as the parent, and `why` receives the reason for the warning below if
    // loading fails.
    Entity* model = Loader::LoadObject(world(), std::string(kModelFolder) + placeholder->name,
                                       &placeholder->transform(), &why);
    // Done before the result is checked, so the placeholder's renderer goes dark even when its
    // model cannot be loaded.
    if (own) own->SetEnabled(false);
    if (!model) {
        Log::Warn(
            "Create_Weapon on '{}': no weapon model '{}' for {}[{}] ({}); that model is "
            "skipped",
            entity().name, placeholder->name, listName, index, why);
        return nullptr;
    }
    model->name = placeholder->name;
    Transform& t = model->transform();
    // The local pose is reset because the placeholder already supplies position, rotation and
    // size. Under a placeholder scaled by 2 the model ends up at 2; a local scale of 2 kept here
    // would make it 4.
    t.SetLocalPosition(Vec3(0));
    t.SetLocalRotation(math::kIdentity);
    t.SetLocalScale(Vec3(1));
    // Recorded only after a successful load, so built_ never holds a skipped model.
    built_.emplace_back(model);
    Log::Info("Create_Weapon on '{}': built the weapon model '{}' into {}[{}]", entity().name,
              placeholder->name, listName, index);
    return model;
}

void Create_Weapon::pocatek() {
    // Old models go before the fields and slots are cleared and refilled; this is what keeps
    // repeated calls from stacking a second model on a placeholder.
    RemoveBuilt();
    prefabBow.Reset();
    prefabHolsterBow.Reset();
    prefabWeapon.Reset();
    prefabHolsterWeapon.Reset();
    for (List<Ref<Entity>>* slots : {&Weapons, &WeaponsHolster})
        for (Ref<Entity>& slot : *slots)
            slot.Reset();

    if (Luky.empty()) {
        Log::Warn("Create_Weapon on '{}': Luky lists no bow placeholders; no bow is built",
                  entity().name);
    } else {
        // A stored index outside the list becomes 0: with 17 bows, 16 is kept and 20 turns into 0.
        // The hand list sets the range for both copies, and Build skips the holster copy if its
        // list is shorter.
        const int i = saved::ReadIndex(keys::luk, Luky.Count(), saved::OutOfRange::UseMin);
        Bow_Load = i;
        prefabBow = Build(Luky, "Luky", i);
        prefabHolsterBow = Build(LukyDrawHolster, "LukyDrawHolster", i);
    }

    const std::string zbran = saved::Get(keys::zbran);
    for (const MeleeFamily& family : kMeleeFamilies) {
        // The family names are distinct, so at most one entry gets past this test. With no match,
        // the melee fields and slots stay null as reset above and weapon_Load keeps its earlier
        // value.
        if (zbran != family.zbran) continue;
        const List<Ref<Entity>>& hand = this->*family.hand;
        const List<Ref<Entity>>& holster = this->*family.holster;
        if (hand.empty()) {
            Log::Warn("Create_Weapon on '{}': {} lists no placeholders; no melee weapon is built",
                      entity().name, family.handName);
            break;
        }
        const int j = saved::ReadIndex(keys::indexZbrane, hand.Count(), saved::OutOfRange::UseMin);
        weapon_Load = j;
        SetSlot(Weapons, j, hand[j]);
        // The index was checked against the hand list only, so the holster entry is read through
        // At, which gives null where that list is shorter.
        SetSlot(WeaponsHolster, j, At(holster, j));
        prefabWeapon = Build(hand, family.handName, j);
        prefabHolsterWeapon = Build(holster, family.holsterName, j);
    }

    if (!guns.empty()) {
        const int g = saved::ReadIndex(keys::gun, guns.Count(), saved::OutOfRange::UseMin);
        // Guns are neither loaded nor added to built_; the prepared objects are activated in
        // place, and an unset entry or a shorter holster list is passed over.
        if (Entity* gun = At(guns, g)) gun->SetActive(true);
        if (Entity* gun = At(gunsHolster, g)) gun->SetActive(true);
    }
}

// Hides without destroying: the references and built_ stay filled, so the next pocatek can still
// find and remove these models. Null references and gun lists with fewer than two entries are
// tolerated.
void Create_Weapon::smazat() {
    for (Ref<Entity>* model : {&prefabWeapon, &prefabHolsterWeapon, &prefabBow, &prefabHolsterBow})
        if (Entity* e = model->Get()) e->SetActive(false);
    for (int k = 0; k < 2; ++k) {
        if (Entity* gun = At(guns, k)) gun->SetActive(false);
        if (Entity* gun = At(gunsHolster, k)) gun->SetActive(false);
    }
}

}  // namespace ridge
