/*
 * Carries the player into, through and out of the shop. A category button saves its number in
 * "vyber" and loads the shop scene, where the shop state reads it back once and fills the screen
 * from the saved gold, xp and ownership. The lists and Coins are working copies: Buy writes the
 * saved values first and then updates the copies, which the next purchase is calculated from. On
 * leaving, a saved "ingame" of 1 asks the level's controller to close the shop; if that fails or
 * the value differs, a scene is loaded.
 */
#include "game/flow/shop_state.h"

#include "engine/audio/audio_source.h"
#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/message.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/platform/device.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "game/flow/shop_selector.h"
#include "game/flow/shown.h"
#include "game/world/create_weapon.h"

#include <fmt/format.h>

#include <cmath>

namespace ridge {

using flow::SetShown;
using shop::Category;

namespace {

void LoadNamed(World& world, std::string_view name) {
    if (SceneManager* scenes = world.System<SceneManager>()) scenes->LoadScene(name);
}

}  // namespace

// ---------------------------------------------------------------- vyberZbrani

void vyberZbrani::Reflect(TypeInfo<vyberZbrani>& t) {
    t.field("loadingText", &vyberZbrani::loadingText)
        .method("zbran1", &vyberZbrani::zbran1)
        .method("zbran2", &vyberZbrani::zbran2)
        .method("zbran3", &vyberZbrani::zbran3)
        .method("zbran4", &vyberZbrani::zbran4)
        .method("ship", &vyberZbrani::ship)
        .method("crew", &vyberZbrani::crew)
        .method("ammo", &vyberZbrani::ammo)
        .method("guns", &vyberZbrani::guns)
        .method("back", &vyberZbrani::back);
}

// The category must be saved before the load starts, since the shop scene learns the choice only
// through this key. Swords, for example, arrive there as 2.
void vyberZbrani::Open(Category category) {
    SetShown(loadingText, true);
    saved::Set(keys::vyber, static_cast<int>(category));
    LoadNamed(world(), kShopScene);
}

void vyberZbrani::zbran1() { Open(Category::Bows); }
void vyberZbrani::zbran2() { Open(Category::Axes); }
void vyberZbrani::zbran3() { Open(Category::Swords); }
void vyberZbrani::zbran4() { Open(Category::Maces); }
void vyberZbrani::ship() { Open(Category::Ships); }
void vyberZbrani::crew() { Open(Category::Crew); }
void vyberZbrani::ammo() { Open(Category::Ammunition); }
void vyberZbrani::guns() { Open(Category::Guns); }

void vyberZbrani::back() {
    SetShown(loadingText, true);
    LoadNamed(world(), kMainMenuScene);
}

// ---------------------------------------------------------------- GameManagerSelector

void GameManagerSelector::Reflect(TypeInfo<GameManagerSelector>& t) {
    t.field("Level", &GameManagerSelector::Level)
        .field("Coins", &GameManagerSelector::Coins)
        .field("CoinsSpent", &GameManagerSelector::CoinsSpent)
        .field("bowsPoleX", &GameManagerSelector::bowsPoleX)
        .field("swordsPoleX", &GameManagerSelector::swordsPoleX)
        .field("macesPoleX", &GameManagerSelector::macesPoleX)
        .field("axesPoleX", &GameManagerSelector::axesPoleX)
        .field("shipsPoleX", &GameManagerSelector::shipsPoleX)
        .field("piratesPoleX", &GameManagerSelector::piratesPoleX)
        .field("gunsPoleX", &GameManagerSelector::gunsPoleX)
        .field("Bow", &GameManagerSelector::Bow)
        .field("Axe", &GameManagerSelector::Axe)
        .field("Mace", &GameManagerSelector::Mace)
        .field("Sword", &GameManagerSelector::Sword)
        .field("Ships", &GameManagerSelector::Ships)
        .field("Pirates", &GameManagerSelector::Pirates)
        .field("Guns", &GameManagerSelector::Guns)
        .field("objSYbranema", &GameManagerSelector::objSYbranema)
        .field("SelectButton", &GameManagerSelector::SelectButton)
        .field("more", &GameManagerSelector::more)
        .field("QualitySlider", &GameManagerSelector::QualitySlider)
        .field("percentLabel", &GameManagerSelector::percentLabel)
        .field("itemy", &GameManagerSelector::itemy)
        .field("TurnTable", &GameManagerSelector::TurnTable)
        .field("Speed", &GameManagerSelector::Speed)
        .field("selectedItem", &GameManagerSelector::selectedItem)
        .field("weaponButton", &GameManagerSelector::weaponButton)
        .field("canvasy", &GameManagerSelector::canvasy)
        .field("tlacitka", &GameManagerSelector::tlacitka)
        .field("purchaseSound", &GameManagerSelector::purchaseSound)
        .method("back", &GameManagerSelector::back)
        .method("back2", &GameManagerSelector::back2)
        .method("Play", &GameManagerSelector::Play)
        .method("next", &GameManagerSelector::next)
        .method("prev", &GameManagerSelector::prev)
        .method("ChangeToScene", &GameManagerSelector::ChangeToScene)
        .method("OnQualitySliderChange", &GameManagerSelector::OnQualitySliderChange);
}

namespace {

/// Where a category's items and its copy of the saved ownership live in the shop state, by
/// category number; ammunition, never owned, has neither.
struct CategoryLists {
    List<Ref<ItemsManager>> GameManagerSelector::*items;
    List<int> GameManagerSelector::*owned;
};
// Rows are picked by the numeric value of Category, so their order must match the enum: 0 is bows,
// 4 the empty ammunition row, 7 guns. A row out of place would pair one category's saved key with
// another's lists.
constexpr CategoryLists kCategoryLists[shop::kCategoryCount] = {
    {&GameManagerSelector::Bow, &GameManagerSelector::bowsPoleX},
    {&GameManagerSelector::Axe, &GameManagerSelector::axesPoleX},
    {&GameManagerSelector::Sword, &GameManagerSelector::swordsPoleX},
    {&GameManagerSelector::Mace, &GameManagerSelector::macesPoleX},
    {nullptr, nullptr},
    {&GameManagerSelector::Ships, &GameManagerSelector::shipsPoleX},
    {&GameManagerSelector::Pirates, &GameManagerSelector::piratesPoleX},
    {&GameManagerSelector::Guns, &GameManagerSelector::gunsPoleX},
};

}  // namespace

// EnsureStarted and Buy dereference the looked-up lists after testing just for an ownership key,
// so a category with a key needs a filled row in the table. The number is not range checked here.
List<Ref<ItemsManager>>* GameManagerSelector::ItemsOf(Category c) {
    const auto member = kCategoryLists[static_cast<int>(c)].items;
    return member ? &(this->*member) : nullptr;
}

List<int>* GameManagerSelector::OwnershipOf(Category c) {
    const auto member = kCategoryLists[static_cast<int>(c)].owned;
    return member ? &(this->*member) : nullptr;
}

void GameManagerSelector::OnStart() { EnsureStarted(); }

// The flag is set before the work, so a repeated call, such as the one from OnStart, returns at
// once and cannot overwrite copies that a purchase has changed.
void GameManagerSelector::EnsureStarted() {
    if (started_) return;
    started_ = true;
    category_ = static_cast<Category>(
        saved::ReadIndex(keys::vyber, shop::kCategoryCount, saved::OutOfRange::UseMin));
    const int shown = static_cast<int>(category_);
    for (int i = 0; i < objSYbranema.Count(); ++i) SetShown(objSYbranema[i], i == shown);
    SetShown(SelectButton, category_ != Category::Ammunition);
    SetShown(more, category_ == Category::Ships);

    Time::SetTimeScale(1);
    // A saved xp of 2750 gives 2.75, floored to level 2.
    Level = static_cast<int>(std::floor(saved::Get(keys::xp) / 1000.0f));
    Coins = saved::Get(keys::gold);
    for (int c = 0; c < shop::kCategoryCount; ++c) {
        const auto key = shop::OwnershipKey(static_cast<Category>(c));
        if (!key) continue;
        List<Ref<ItemsManager>>& items = *ItemsOf(static_cast<Category>(c));
        std::vector<std::int32_t> stored = saved::Get(*key);
        if (static_cast<int>(stored.size()) > items.Count())
            Log::Warn(
                "shop: the saved \"{}\" has {} entries but the shop sells {} items; the entries "
                "beyond are ignored",
                key->name, stored.size(), items.Count());
        const std::vector<std::int32_t> owned = shop::FitOwnership(std::move(stored), items.Count());
        List<int>& copy = *OwnershipOf(static_cast<Category>(c));
        copy.assign(owned.begin(), owned.end());
        // Only the value 1 counts as owned; anything else locks the item. An unset item slot still
        // has its entry in the copy, so the indexes stay aligned.
        for (int k = 0; k < items.Count(); ++k)
            if (ItemsManager* item = items[k].Get()) item->Locked = owned[k] != 1;
    }
    ShowPanel(0);
    // The silent set is followed by a direct call to the handler, which fills in the percent
    // label. The device already has this level, so the call makes no quality change.
    if (Slider* quality = QualitySlider.Get()) quality->SetValueSilently(Device::QualityLevel());
    OnQualitySliderChange(static_cast<float>(Device::QualityLevel()));
}

void GameManagerSelector::OnUpdate() {
    if (!TurnTable) return;
    // Scaling by the frame time keeps the turn independent of the frame rate: at the default Speed
    // of 10 a full turn takes 36 seconds.
    if (Entity* item = selectedItem.Get(); item && item->activeInHierarchy())
        item->transform().Rotate({0, Speed * Time::deltaTime(), 0});
}

// Makes sure there is somewhere to record the goods before touching anything, so a false result
// leaves the state as it was. The price is not compared with Coins here; the caller must have done
// that.
bool GameManagerSelector::Buy(Category category, int index, ItemsManager& item) {
    const auto ownership = shop::OwnershipKey(category);
    // Ammunition is recognised by its entity's name, so renaming such an item cuts it off from its
    // saved count.
    const auto ammo = shop::AmmunitionKey(item.entity().name);
    if (!ownership && !ammo) {
        Log::Error("shop: '{}' is sold as ammunition but carries no count; not bought",
                   item.entity().name);
        return false;
    }
    const int price = item.value;
    int newCount = 0;
    {
        Prefs::Transaction purchase;
        if (ownership) {
            List<int>& owned = *OwnershipOf(category);
            // Grows the copy with zeros up to the index: buying index 4 with three entries leaves
            // entry 3 at 0 and sets entry 4 to 1.
            if (index >= owned.Count()) owned.resize(static_cast<std::size_t>(index) + 1, 0);
            owned[index] = 1;
            const std::vector<std::int32_t> flags(owned.begin(), owned.end());
            saved::Set(*ownership, flags);
        } else {
            // Adds to the stored count, not to the number on the item: 12 becomes 17.
            newCount = saved::Get(*ammo) + 5;
            saved::Set(*ammo, newCount);
        }
        // Coins still holds the old amount here: with 100 gold and a price of 30, 70 is saved, and
        // Coins itself follows further down. Subtracting earlier would charge the price twice.
        saved::Set(keys::gold, Coins - price);
        if (!purchase.Commit())
            Log::Warn(
                "shop: the purchase of '{}' is kept in memory; the settings file did not take "
                "it yet",
                item.entity().name);
    }
    if (category == Category::Ammunition) {
        item.ItemData = newCount;
    } else {
        item.Locked = false;
        item.ShowOwnLook();
    }
    Coins -= price;
    CoinsSpent += price;
    if (AudioSource* source = Get<AudioSource>(); source && purchaseSound)
        source->PlayOnce(purchaseSound);
    Log::Info("shop: bought '{}' for {} gold; {} gold left", item.entity().name, price, Coins);
    return true;
}

// A Message result of 0 is taken to mean that nothing handled closeShop. Clearing the key then
// lets later calls go straight to loading a scene.
bool GameManagerSelector::CloseInLevelShop() {
    Entity* controller = world().FindWithTag(kLevelControllerTag);
    if (!controller || Message(*controller, "closeShop") == 0) {
        Log::Warn(
            "shop: \"ingame\" is 1 but no level controller (tag \"{}\") closes the shop; "
            "returning to the main menu",
            kLevelControllerTag);
        saved::Set(keys::ingame, 0);
        return false;
    }
    return true;
}

void GameManagerSelector::LeaveAfterSelect() {
    if (saved::Get(keys::ingame) == 1 && CloseInLevelShop()) {
        // The hero's weapon models follow the new equipment at once.
        std::vector<Ref<Create_Weapon>> builders;
        // Collects first and rebuilds afterwards, because a rebuild that adds or removes entities
        // could disturb the walk over them. The refs are resolved again below, so a builder that
        // has gone meanwhile is skipped.
        world().ForEachEntity([&](Entity& e) {
            if (Create_Weapon* builder = e.Get<Create_Weapon>()) builders.emplace_back(builder);
        });
        for (const Ref<Create_Weapon>& ref : builders)
            if (Create_Weapon* builder = ref.Get()) {
                builder->smazat();
                builder->pocatek();
            }
        return;
    }
    LoadScene(kMainMenuScene);
}

void GameManagerSelector::back() {
    // The order of the tests matters: closeShop is sent only when "ingame" is 1, and a successful
    // close must return before LoadScene can replace the running level.
    if (saved::Get(keys::ingame) == 1 && CloseInLevelShop()) return;
    LoadScene(kMainMenuScene);
}

void GameManagerSelector::back2() {
    if (saved::Get(keys::ingame) == 1 && CloseInLevelShop()) return;
    const int vyber = saved::Get(keys::vyber);
    // Numbers 5 and 6 are ships and crew, which have their own category screen; the rest, guns
    // included, return to the weapon screen.
    LoadScene(vyber == 5 || vyber == 6 ? kShipCategories : kWeaponCategories);
}

void GameManagerSelector::Play() {
    SetShown(weaponButton, false);
    if (canvasy.Count() > 2) SetShown(canvasy[2], false);
    SetShown(tlacitka, true);
}

void GameManagerSelector::ShowPanel(int index) {
    // A negative index has a negative remainder in C++, so the count is added before the second
    // remainder: with two panels, -1 becomes 1 and 2 becomes 0. The empty list is tested first
    // because a remainder by zero is undefined.
    panel_ = itemy.empty() ? 0 : ((index % itemy.Count()) + itemy.Count()) % itemy.Count();
    for (int i = 0; i < itemy.Count(); ++i) SetShown(itemy[i], i == panel_);
}

void GameManagerSelector::next() { ShowPanel(panel_ + 1); }
void GameManagerSelector::prev() { ShowPanel(panel_ - 1); }

void GameManagerSelector::ChangeToScene(const std::string& name) { LoadScene(name); }

void GameManagerSelector::OnQualitySliderChange(float value) {
    // The level is rounded but the label uses the raw value: 2.4 selects level 2 and reads 48%.
    const int level = static_cast<int>(std::lround(value));
    if (level != Device::QualityLevel()) Device::SetQualityLevel(level);
    if (Text* label = percentLabel.Get()) label->text = fmt::format("{}%", std::lround(value * 20));
}

void GameManagerSelector::LoadScene(std::string_view name) { LoadNamed(world(), name); }

}  // namespace ridge
