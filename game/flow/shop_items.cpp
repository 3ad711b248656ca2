/*
 * Provides the lookups that tie shop categories and item names to saved keys, the purchase check,
 * and the drawing of carousel items. ItemsManager records its renderers' colours once, before the
 * first tint. ShowOwnLook, ShowLocked and NextLook then all go through Tint, which works from
 * those recorded colours, so looks can be switched in any order without building up.
 */
#include "game/flow/shop_items.h"

#include "engine/core/entity.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"

#include <algorithm>

namespace ridge {

namespace shop {

std::string_view CategoryTitle(Category category) {
    // The order must follow the numbering of Category, because the value is used directly as the
    // index. A category outside 0..7 would read past the table.
    constexpr std::string_view kTitles[kCategoryCount] = {
        "Bows", "Axes", "Swords", "Maces", "Ammunition", "Ships", "Crew", "Guns"};
    return kTitles[static_cast<int>(category)];
}

std::optional<IntArrayKey> OwnershipKey(Category category) {
    switch (category) {
        case Category::Bows: return keys::bowsPole;
        case Category::Axes: return keys::axesPole;
        case Category::Swords: return keys::swordsPole;
        case Category::Maces: return keys::macesPole;
        case Category::Ships: return keys::shipsPole;
        case Category::Crew: return keys::piratesPole;
        case Category::Guns: return keys::gunsPole;
        case Category::Ammunition: break;
    }
    return std::nullopt;
}

std::optional<IntKey> AmmunitionKey(std::string_view itemName) {
    if (itemName == "Arrow") return keys::arrows;
    if (itemName == "Throwing knife") return keys::shurikens;
    if (itemName == "Red Arrow") return keys::arrowsRed;
    if (itemName == "Bullet") return keys::bullets;
    return std::nullopt;
}

std::optional<Category> CategoryOfName(std::string_view name) {
    // Only the first character counts: "2 Swords" gives Swords, and a name starting with '8' or a
    // letter gives none.
    if (name.empty() || name[0] < '0' || name[0] >= '0' + kCategoryCount) return std::nullopt;
    return static_cast<Category>(name[0] - '0');
}

std::string PurchaseRefusal(int coins, int price, bool locked, int heroLevel, int availableAt) {
    const bool lowLevel = heroLevel < availableAt;
    // The level message outranks the others, and lack of coins outranks ownership. With the level
    // met and a price of 80, an owned item gives "Already Owned" at 100 coins but "Not enough
    // coins" at 50.
    if (coins < price || !locked) {
        if (lowLevel) return "Low level";
        if (coins >= price && !locked) return "Already Owned";
        return "Not enough coins";
    }
    if (lowLevel) return "Low level";
    return {};
}

std::vector<std::int32_t> FitOwnership(std::vector<std::int32_t> stored, int itemCount) {
    // A negative count would become a huge size in the cast, so it is raised to 0 first. Flags {1,
    // 0, 1} become {1, 0} for two items and {1, 0, 1, 0} for four.
    stored.resize(static_cast<std::size_t>(std::max(itemCount, 0)), 0);
    return stored;
}

}  // namespace shop

void ItemsManager::Reflect(TypeInfo<ItemsManager>& t) {
    t.field("Locked", &ItemsManager::Locked)
        .field("ItemData", &ItemsManager::ItemData)
        .field("ShipData2", &ItemsManager::ShipData2)
        .field("ShipData3", &ItemsManager::ShipData3)
        .field("ShipData4", &ItemsManager::ShipData4)
        .field("AvailableAtLvl", &ItemsManager::AvailableAtLvl)
        .field("value", &ItemsManager::value)
        .field("Materials", &ItemsManager::Materials)
        .field("materialSelected", &ItemsManager::materialSelected)
        .field("CustomAnimation", &ItemsManager::CustomAnimation)
        .method("NextLook", &ItemsManager::NextLook);
}

void ItemsManager::OnCreate() {
    // The entity's name decides; items that are not ammunition keep the `ItemData` from the scene.
    if (const auto key = shop::AmmunitionKey(entity().name)) ItemData = saved::Get(*key);
}

void ItemsManager::TakeOwnColours() {
    // The colours must be read only once. Reading them again after a tint would record the tinted
    // colours as the model's own.
    if (taken_) return;
    taken_ = true;
    for (Renderer* r : entity().GetAllInChildren<Renderer>(true)) {
        parts_.emplace_back(r);
        ownColours_.push_back(r->sharedMaterial()->color);
    }
}

void ItemsManager::Tint(Color tint, bool replace) {
    TakeOwnColours();
    // `parts_` and `ownColours_` are filled together and share an index. A renderer that no longer
    // resolves is skipped, which keeps the rest aligned.
    for (std::size_t i = 0; i < parts_.size(); ++i)
        if (Renderer* r = parts_[i].Get()) {
            // An own red of 0.8 under a tint of 0.5 gives 0.4 however often it is applied.
            // Replacing takes the tint's colour but keeps the part's own alpha.
            const Color own = ownColours_[i];
            r->material().color = replace ? Color{tint.r, tint.g, tint.b, own.a}
                                           : Color{own.r * tint.r, own.g * tint.g,
                                                   own.b * tint.b, own.a * tint.a};
        }
}

void ItemsManager::ShowOwnLook() {
    const bool hasLook = materialSelected >= 0 && materialSelected < Materials.Count();
    Tint(hasLook ? Materials[materialSelected] : Color{}, false);
}

void ItemsManager::ShowLocked(Color tint) { Tint(tint, true); }

void ItemsManager::NextLook() {
    if (Materials.empty()) return;
    // The clamp brings a stray index into the list before stepping: with three looks, -1 leads to
    // 1, and 2 wraps to 0. The empty check above keeps the clamp range valid and the divisor above
    // zero.
    materialSelected = (std::clamp(materialSelected, 0, Materials.Count() - 1) + 1) %
                       Materials.Count();
    ShowOwnLook();
}

RenderBounds ItemsManager::Bounds() const {
    bool any = false;
    RenderBounds box(transform().position(), Vec3(0));
    for (const Renderer* r : entity().GetAllInChildren<Renderer>()) {
        if (!r->enabled()) continue;
        // The first enabled renderer replaces the starting box instead of extending it; otherwise
        // the item's position would always be included in the result.
        if (!any) box = r->bounds();
        else box.Encapsulate(r->bounds());
        any = true;
    }
    return box;
}

}  // namespace ridge
