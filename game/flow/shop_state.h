#pragma once
/// The shop's global state and its two ways in.
///
/// `vyberZbrani` is on the category screens "predvyber" (weapons) and "predvyber2" (ships and
/// crew): each button saves the category in "vyber" and loads the scene "shop".
///
/// `GameManagerSelector` is the shop's one global state: the hero level and gold, the saved
/// ownership of every category, the item lists in shop index order, and the screen's panels.
/// The shop is entered from the main menu or, inside a level, on top of the running level
/// ("ingame" = 1); back and select return to where the player came from. Inside a level the
/// shop is closed by the level's controller (the object tagged "gui", method `closeShop`); a
/// stale "ingame" with no level underneath returns to the main menu instead of stranding the
/// player in the shop.
///
/// A purchase writes the gold, the ownership array or the ammunition count in one settings
/// transaction, so a kill at any moment leaves both or neither.

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/errors.h"
#include "engine/core/ref.h"
#include "engine/reflect/type_registry.h"
#include "game/flow/shop_items.h"

#include <string>
#include <string_view>
#include <vector>

namespace ridge {

class Entity;
class SelectorManager;
class Slider;
class Text;

class vyberZbrani final : public Behaviour {
public:
    static constexpr std::string_view kShopScene = "shop";
    static constexpr std::string_view kMainMenuScene = "mainMenu";

    /// The "Loading…" text shown while the next scene loads.
    Ref<Entity> loadingText;

    void zbran1();  ///< bows
    void zbran2();  ///< axes
    void zbran3();  ///< swords
    void zbran4();  ///< maces
    void ship();
    void crew();
    void ammo();
    void guns();
    void back();

    static void Reflect(TypeInfo<vyberZbrani>& t);

private:
    void Open(shop::Category category);
};

class GameManagerSelector final : public Behaviour {
public:
    /// Scenes the shop returns to.
    static constexpr std::string_view kMainMenuScene = "mainMenu";
    static constexpr std::string_view kWeaponCategories = "predvyber";
    static constexpr std::string_view kShipCategories = "predvyber2";
    /// Tag of the level controller that closes a shop opened inside a level.
    static constexpr std::string_view kLevelControllerTag = "gui";

    /// Hero level: whole thousands of the saved "xp".
    int Level = 0;
    /// The player's gold (a copy of the saved "gold").
    int Coins = 0;
    /// Gold spent in this visit.
    int CoinsSpent = 0;
    /// Copies of the saved ownership arrays, fitted to the item lists.
    List<int> bowsPoleX;
    List<int> swordsPoleX;
    List<int> macesPoleX;
    List<int> axesPoleX;
    List<int> shipsPoleX;
    List<int> piratesPoleX;
    List<int> gunsPoleX;
    /// The items of each category in shop index order.
    List<Ref<ItemsManager>> Bow;
    List<Ref<ItemsManager>> Axe;
    List<Ref<ItemsManager>> Mace;
    List<Ref<ItemsManager>> Sword;
    List<Ref<ItemsManager>> Ships;
    List<Ref<ItemsManager>> Pirates;
    List<Ref<ItemsManager>> Guns;
    /// One object per category (by category number), shown for the chosen one.
    List<Ref<Entity>> objSYbranema;
    Ref<Entity> SelectButton;
    Ref<Entity> more;
    Ref<Slider> QualitySlider;
    Ref<Text> percentLabel;
    /// The two panels stepped by next and prev.
    List<Ref<Entity>> itemy;
    /// Slow turning of the selected item, degrees per second.
    bool TurnTable = true;
    float Speed = 10;
    /// The item chosen with `more` (turned by the turn table).
    Ref<Entity> selectedItem;
    /// Rung on this object's AudioSource when a purchase goes through.
    AudioClipPtr purchaseSound;
    /// Play: the weapon button and the canvases hidden, the button group shown.
    Ref<Entity> weaponButton;
    List<Ref<Entity>> canvasy;
    Ref<Entity> tlacitka;

    void back();
    void back2();
    void Play();
    void next();
    void prev();
    void ChangeToScene(const std::string& name);
    void OnQualitySliderChange(float value);

    /// The shop start, run once, before the first carousel starts.
    void EnsureStarted();
    /// The category being shown (the saved "vyber", kept in range).
    shop::Category category() const { return category_; }
    /// The item list and the ownership copy of a category (null for ammunition).
    List<Ref<ItemsManager>>* ItemsOf(shop::Category c);
    List<int>* OwnershipOf(shop::Category c);
    /// The `itemy` panel shown, 0 or 1.
    int panel() const { return panel_; }

    /// Buys `item` of `category` (the carousel has checked that it may): saves the ownership
    /// or the ammunition count and the gold in one transaction, then updates this state and
    /// the item. False (and nothing changed) when the store refused the write.
    bool Buy(shop::Category category, int index, ItemsManager& item);
    /// Leaves the shop after a select: closes the in-level shop and rebuilds the hero's weapon
    /// models, or loads the main menu.
    void LeaveAfterSelect();

    void OnStart() override;
    void OnUpdate() override;
    static void Reflect(TypeInfo<GameManagerSelector>& t);

private:
    /// Closes the shop opened inside a level; false when no level controller took it.
    bool CloseInLevelShop();
    void LoadScene(std::string_view name);
    void ShowPanel(int index);

    bool started_ = false;
    shop::Category category_ = shop::Category::Bows;
    int panel_ = 0;
};

}  // namespace ridge
