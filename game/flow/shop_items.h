#pragma once
/// The shop's item data: the eight categories, which saved keys belong to each, and
/// `ItemsManager`, the component on every item model of the shop's carousels.
///
/// An item's values (price, damage, level required, looks) are scene data. Its looks are tints:
/// look 0 is the model as built, look k multiplies every renderer's colour by `Materials`[k].
/// A locked item is drawn in its carousel's lock colour instead.

#include "engine/core/component.h"
#include "engine/core/errors.h"
#include "engine/math/math.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/geometry.h"
#include "game/flow/saved_keys.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ridge {

class Renderer;

namespace shop {

/// The shop categories, numbered as the saved "vyber" holds them.
enum class Category { Bows = 0, Axes = 1, Swords = 2, Maces = 3, Ammunition = 4, Ships = 5,
                      Crew = 6, Guns = 7 };
inline constexpr int kCategoryCount = 8;

/// The category's name on the shop's title bar ("Swords").
std::string_view CategoryTitle(Category category);
/// The saved ownership array of a category; none for ammunition, which is never owned.
std::optional<IntArrayKey> OwnershipKey(Category category);
/// The saved count of an ammunition item by its model's name ("Arrow" -> "arrows", "Throwing
/// knife" -> "shurikens", "Red Arrow" -> "arrowsRed", "Bullet" -> "bullets"); none otherwise.
std::optional<IntKey> AmmunitionKey(std::string_view itemName);
/// The category a carousel serves: the number its object's name begins with; none when the
/// name does not begin with a category number.
std::optional<Category> CategoryOfName(std::string_view name);

/// Why a purchase is refused, in the words the message line shows, or empty when it may go
/// ahead: "Already Owned", "Not enough coins" or "Low level".
std::string PurchaseRefusal(int coins, int price, bool locked, int heroLevel, int availableAt);

/// Rows of a saved ownership array as the shop uses them: exactly `itemCount` flags, the
/// stored entries beyond the item list ignored and the missing ones not owned.
std::vector<std::int32_t> FitOwnership(std::vector<std::int32_t> stored, int itemCount);

}  // namespace shop

/// What tapping the front item of a carousel does.
enum class ShopOnclick { ChangeMaterial = 0, PlayAnimation = 1, SelectSelected = 2 };

class ItemsManager final : public Behaviour {
public:
    /// Not owned yet (ammunition items stay locked: they are bought again and again).
    bool Locked = true;
    /// Damage for weapons, hit points for ships, skill bonus for crew, count carried for
    /// ammunition.
    int ItemData = 0;
    /// Ship speed.
    int ShipData2 = 0;
    /// Ship cannon damage.
    int ShipData3 = 0;
    /// Ship fire rate: reload time in seconds.
    float ShipData4 = 0;
    /// Hero level required to buy.
    int AvailableAtLvl = 0;
    /// Price in gold.
    int value = 0;
    /// Looks the player steps through on an owned item: tints multiplied onto the model's own
    /// colours; entry 0 should be white (the model as built).
    List<Color> Materials;
    /// Index of the current look in `Materials`.
    int materialSelected = 0;
    /// Animation state played when the item is tapped, if any.
    std::string CustomAnimation;

    /// Reads the count carried of an ammunition item into `ItemData`.
    void OnCreate() override;
    static void Reflect(TypeInfo<ItemsManager>& t);

    /// Draws the item in its current look (`materialSelected`; the model as built when the
    /// list is empty or the index is out of range).
    void ShowOwnLook();
    /// Draws every part of the item in `tint` alone (a locked item's silhouette).
    void ShowLocked(Color tint);
    /// Steps to the next look (wrapping) and shows it.
    void NextLook();
    /// Box around the item's visible parts in world space (its position when it has none).
    RenderBounds Bounds() const;

private:
    /// The renderers of the model and their colours as built, taken on first use.
    void TakeOwnColours();
    void Tint(Color tint, bool replace);

    std::vector<Ref<Renderer>> parts_;
    std::vector<Color> ownColours_;
    bool taken_ = false;
};

}  // namespace ridge

RIDGE_ENUM_NAMES(ridge::ShopOnclick, "ChangeMaterial", "PlayAnimation", "SelectSelected");
