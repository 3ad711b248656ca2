// The shop as a player meets it: the real scene "shop" on a store that has seen its first
// main-menu start, pressed through its buttons' bound operations and the pointer, alone (the
// main-menu route) and on top of a fixture level (the in-level route).
#include "engine/core/entity.h"
#include "engine/core/transform.h"
#include "engine/input/input_system.h"
#include "engine/platform/device.h"
#include "engine/prefs/prefs.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "game/flow/progress.h"
#include "game/flow/saved_keys.h"
#include "game/flow/shop_items.h"
#include "game/flow/shop_selector.h"
#include "game/flow/shop_state.h"
#include "tests/game/hero_modular/hero_sim.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ridge {
namespace {

using shop::Category;

/// The level controller's stand-in: closes the shop the way a level does (counted).
class ShopHost final : public Behaviour {
public:
    int closed = 0;
    // Counts first and looks for the scene manager second, so a test sees the call even where no
    // scene manager exists. The unload is asynchronous: the shop's entities are still there when
    // this returns.
    void closeShop() {
        ++closed;
        if (SceneManager* scenes = world().System<SceneManager>()) scenes->UnloadSceneAsync("shop");
    }
    // Registers the operation under the name "closeShop", so it can be reached by name without the
    // caller knowing this type.
    static void Reflect(TypeInfo<ShopHost>& t) { t.method("closeShop", &ShopHost::closeShop); }
};

// Set-up passed to each SimWorld of these tests. ShopHost has to be registered before a scene
// loads, because the fixture level's HUD entity carries one.
void UseShop(SimWorld& sim) {
    hero_test::UseHeroModules(sim);
    TypeRegistry::Register<ShopHost>("ShopHost");
}

// Indexed by the integer value of Category, so the order must follow the enum: Swords is 2 and
// finds "Carousels/2Swords".
constexpr const char* kCarousels[] = {"Carousels/0Bows",  "Carousels/1Axes",
                                      "Carousels/2Swords", "Carousels/3Maces",
                                      "Carousels/4Ammunition", "Carousels/5Ships",
                                      "Carousels/6Crew",  "Carousels/7Guns"};

// Keeps the saved store and the simulated world apart: the store is open for the whole test, while
// the world exists only from Open() onward. A test therefore writes the gold, xp or ownership it
// needs first and calls Open() afterwards, so that the shop starts from those values.
class Shop : public ::testing::Test {
protected:
    Shop() {
        Prefs::OpenInMemory();
        flow::SeedFirstRun();
    }
    // The world goes first, while the store is still open. Left to the member's own destruction it
    // would outlive Prefs::Close(), since members are destroyed after this body has run.
    ~Shop() override {
        sim_.reset();
        Prefs::Close();
    }

    /// Opens the shop on `category`, alone or on top of the fixture level.
    void Open(Category category, bool inLevel = false) {
        // Both keys are written before the world is built, because the shop picks its category and
        // its way out from the store.
        saved::Set(keys::vyber, static_cast<int>(category));
        saved::Set(keys::ingame, inLevel ? 1 : 0);
        // A second Open() in one test replaces the world but keeps the store, so what was saved
        // earlier carries over.
        sim_ = std::make_unique<SimWorld>(SimWorldOptions().Module(UseShop));
        // The level must be up and have run a frame before the shop is added on top of it. Loading
        // the shop in Single mode here would replace the level.
        if (inLevel) {
            auto level = sim_->LoadSceneFile("shop_level.json");
            ASSERT_FALSE(level->failed()) << level->error();
            sim_->Step();
        }
        auto op = sim_->LoadScene("shop", inLevel ? LoadSceneMode::Additive : LoadSceneMode::Single);
        ASSERT_FALSE(op->failed()) << op->error();
        // The streamed text is evaluated only when the assertion fails, so front() is not called
        // on an empty list.
        ASSERT_TRUE(op->problems().empty()) << op->problems().items().front().ToString();
        sim_->Step();
        category_ = category;
        // Taken after the shop's first frame and used by Pending() as the reference. A test that
        // loads the shop without Open() has to set it itself.
        activeAtOpen_ = sim_->scenes().activeSceneName();
    }

    SimWorld& sim() { return *sim_; }
    // Follows the category last opened, so a test that wants another category's carousel must look
    // it up by path.
    SelectorManager& carousel() {
        return sim_->Get<SelectorManager>(kCarousels[static_cast<int>(category_)]);
    }
    GameManagerSelector& state() { return sim_->Get<GameManagerSelector>("Shop"); }
    std::string Label(std::string_view name) { return sim_->Find(name).Get<Text>()->text; }
    /// The scene the shop asked to load, once it is up ("" when the scene that was active when
    /// the shop opened still is).
    std::string Pending() {
        // This advances the simulation until no load is pending, so calling it can move timers and
        // animations as well as answer the question.
        sim_->StepUntil([&] { return !sim_->scenes().IsLoadPending(); });
        const std::string now = sim_->scenes().activeSceneName();
        return now == activeAtOpen_ ? std::string() : now;
    }

    /// Screen pixel (top-left origin, as input events carry) of an item's centre.
    Vec2 PixelOf(const ItemsManager& item) {
        const Camera& camera = sim_->Get<Camera>("ShopCamera");
        const Vec3 s = camera.WorldToScreen(item.Bounds().center);
        // The camera measures y from the bottom and input events from the top, hence the flip: in
        // a view 600 pixels high, y 150 becomes 450.
        return {s.x, camera.pixelHeight() - s.y};
    }
    // Gives each event a frame of its own, so a press and its release are never handled in the
    // same step. Key and gamepad events go through here as well.
    void Touch(InputEvent e) {
        sim_->world().System<InputSystem>()->PushEvent(e);
        sim_->Step();
    }

    // Null until Open() has run; the accessors above dereference it without a check.
    std::unique_ptr<SimWorld> sim_;
    Category category_ = Category::Bows;
    std::string activeAtOpen_;
};

// ---------------------------------------------------------------- rules

TEST(ShopRules, PurchaseRefusalsByGoldOwnershipAndLevel) {
    struct Case {
        int coins, price;
        bool locked;
        int level, needed;
        const char* answer;
    };
    // The rows fix the order of the refusals: level first, then gold, then ownership. With 10
    // gold, price 20 and an owned item the answer is about coins, and "Already Owned" appears only
    // when level and gold both suffice. An empty answer means the purchase may go ahead.
    const Case table[] = {
        {20, 20, true, 1, 1, ""},  // exactly the price
        {19, 20, true, 1, 1, "Not enough coins"},
        {19, 20, true, 1, 3, "Low level"},
        {50, 20, true, 1, 3, "Low level"},
        {50, 20, false, 5, 1, "Already Owned"},
        {10, 20, false, 5, 1, "Not enough coins"},
        {10, 20, false, 1, 3, "Low level"},
        {50, 20, false, 1, 3, "Low level"},
    };
    for (const Case& c : table)
        EXPECT_EQ(shop::PurchaseRefusal(c.coins, c.price, c.locked, c.level, c.needed), c.answer)
            << c.coins << " gold, price " << c.price << (c.locked ? ", locked" : ", owned")
            << ", level " << c.level << " of " << c.needed;
}

TEST(ShopRules, CategoryAndAmmunitionNamesAndFittedOwnership) {
    // The leading digit is part of the name: "Swords" without it is no category, and neither is a
    // digit past the last one.
    EXPECT_EQ(shop::CategoryOfName("2Swords"), Category::Swords);
    EXPECT_EQ(shop::CategoryOfName("7Guns"), Category::Guns);
    EXPECT_EQ(shop::CategoryOfName("8Nothing"), std::nullopt);
    EXPECT_EQ(shop::CategoryOfName("Swords"), std::nullopt);
    EXPECT_EQ(shop::AmmunitionKey("Throwing knife")->name, "shurikens");
    EXPECT_EQ(shop::AmmunitionKey("Red Arrow")->name, "arrowsRed");
    EXPECT_EQ(shop::AmmunitionKey("Sword"), std::nullopt);
    // Fitting keeps the leading entries and changes only the length: five entries cut to three
    // give 1, 0, 1, and a single entry is filled up with zeros, meaning not owned.
    EXPECT_EQ(shop::FitOwnership({1, 0, 1, 1, 1}, 3), (std::vector<std::int32_t>{1, 0, 1}));
    EXPECT_EQ(shop::FitOwnership({1}, 3), (std::vector<std::int32_t>{1, 0, 0}));
}

// ---------------------------------------------------------------- start and labels

TEST_F(Shop, StartShowsTheChosenCategoryWithItsLabelsAndLocks) {
    // 3500 xp makes level 3, which is enough for sword 1 but not for sword 20, which asks for
    // level 6. The label checks below depend on that gap.
    saved::Set(keys::gold, 75);
    saved::Set(keys::xp, 3500.0f);
    Open(Category::Swords);
    for (int c = 0; c < shop::kCategoryCount; ++c)
        EXPECT_EQ(sim().Find(kCarousels[c]).activeSelf(), c == 2) << kCarousels[c];
    EXPECT_EQ(state().Level, 3);
    EXPECT_EQ(state().Coins, 75);
    EXPECT_EQ(Label("TotalCoins"), "75 gold");
    EXPECT_EQ(Label("TextLevel"), "LVL 3");
    EXPECT_EQ(Label("ItemDataVyber"), "Swords");
    // Sword 0 and sword 46 are every player's; the rest wait to be bought.
    const auto& swords = state().Sword;
    // Fatal on a mismatch, because the lines below index the list directly, up to entry 46.
    ASSERT_EQ(swords.Count(), keys::swordsPole.length);
    EXPECT_FALSE(swords[0]->Locked);
    EXPECT_FALSE(swords[46]->Locked);
    EXPECT_TRUE(swords[1]->Locked);
    EXPECT_EQ(Label("ItemPrice"), "");  // the owned sword in front
    EXPECT_EQ(Label("ItemDataSelected"), "Damage 10");
    EXPECT_FALSE(sim().Find("ItemDataSelected2").activeSelf());
    // One step forward brings sword 1 to the front. It is locked, so its price appears, and its
    // level is already reached, so the availability label stays empty.
    carousel().Pressed(true);
    EXPECT_EQ(Label("ItemPrice"), "Price 20 gold");
    EXPECT_EQ(Label("ItemData"), "");
    // A sword the hero's level does not reach yet says when it will.
    carousel().ShowItem(20);
    EXPECT_EQ(Label("ItemData"), "Available at level 6");
    // Wrapping: before the first is the last.
    carousel().ShowItem(-1);
    EXPECT_EQ(carousel().IndexSelected, keys::swordsPole.length - 1);
    EXPECT_TRUE(sim().Find("Shop/Select").activeSelf());
    EXPECT_FALSE(sim().Find("Shop/More").activeSelf());
}

TEST_F(Shop, ShipsShowTheirFourValuesAndAmmunitionCannotBeEquipped) {
    Open(Category::Ships);
    EXPECT_EQ(Label("ItemDataSelected"), "Life 150");
    EXPECT_EQ(Label("ItemDataSelected2"), "Speed 10");
    EXPECT_EQ(Label("ItemDataSelected4"), "Fire Rate 2");
    EXPECT_TRUE(sim().Find("Shop/More").activeSelf());
    // "View": the front ship alone, turning on the turn table; pressed again, the fleet is back.
    carousel().dalsiVeci();
    // The single view is a toggle: selectedItem holds the front ship's entity while it is on and
    // is null again after the second press.
    EXPECT_EQ(state().selectedItem.Get(), &carousel().FrontItem()->entity());
    EXPECT_FALSE(state().Ships[1]->entity().activeSelf());
    const Quat before = carousel().FrontItem()->transform().rotation();
    sim().StepSeconds(1);
    EXPECT_GT(math::Angle(before, carousel().FrontItem()->transform().rotation()), 5.0f);
    carousel().dalsiVeci();
    EXPECT_TRUE(state().Ships[1]->entity().activeSelf());
    EXPECT_EQ(state().selectedItem.Get(), nullptr);

    // Opens a fresh world on the same store, so nothing of the ship view survives into the
    // ammunition check.
    Open(Category::Ammunition);
    EXPECT_FALSE(sim().Find("Shop/Select").activeSelf());
    EXPECT_EQ(Label("ItemDataSelected"), "Count 0");
}

// ---------------------------------------------------------------- purchase

TEST_F(Shop, BuyingAtExactlyThePriceLeavesNoGoldAndOwnsTheItem) {
    saved::Set(keys::gold, 20);
    Open(Category::Swords);
    carousel().Pressed(true);
    // ItemsManager::value is the price. It has to equal the saved gold of 20, or the test would no
    // longer cover the boundary where the purchase leaves exactly 0.
    ASSERT_EQ(carousel().FrontItem()->value, 20);
    carousel().Purchase();
    EXPECT_EQ(saved::Get(keys::gold), 0);
    EXPECT_EQ(saved::Get(keys::swordsPole)[1], 1);
    EXPECT_FALSE(carousel().FrontItem()->Locked);
    EXPECT_EQ(Label("TotalCoins"), "0 gold");
    EXPECT_EQ(Label("ItemPrice"), "");
    EXPECT_EQ(state().CoinsSpent, 20);
    // Owned now, and no gold left: the second press is refused and changes nothing.
    carousel().Purchase();
    // Gold is checked before ownership, so with 0 gold against a price of 20 the answer is about
    // coins although the sword is already owned.
    EXPECT_EQ(Label("ItemDataError"), "Not enough coins");
    EXPECT_EQ(saved::Get(keys::gold), 0);
    // The error text clears itself after kErrorSeconds; the extra tenth of a second steps past
    // that moment.
    sim().StepSeconds(SelectorManager::kErrorSeconds + 0.1);
    EXPECT_EQ(Label("ItemDataError"), "");
}

TEST_F(Shop, OnlyTheCarouselOfTheShownCategoryActs) {
    saved::Set(keys::gold, 1000);
    Open(Category::Swords);
    SelectorManager& bows = sim().Get<SelectorManager>("Carousels/0Bows");
    // The bows' carousel is inactive but can still be found and called, so it has to ignore these
    // calls itself. Gold, ownership and the active scene all stay as they were.
    bows.ShowItem(1);
    bows.Purchase();
    bows.Select();
    EXPECT_EQ(saved::Get(keys::gold), 1000);
    EXPECT_EQ(saved::Get(keys::bowsPole)[1], 0);
    EXPECT_EQ(Pending(), "");
}

TEST_F(Shop, EachPurchaseOfArrowsAddsFiveAndTheyStayBuyable) {
    saved::Set(keys::gold, 100);
    saved::Set(keys::arrows, 3);
    Open(Category::Ammunition);
    ASSERT_EQ(carousel().FrontItem()->entity().name, "Arrow");
    EXPECT_EQ(Label("ItemDataSelected"), "Count 3");
    carousel().Purchase();
    carousel().Purchase();
    // Two purchases of five on top of the 3 saved give 13, and two prices of 10 take the gold from
    // 100 to 80. The item stays locked, which keeps it from being refused as already owned.
    EXPECT_EQ(saved::Get(keys::arrows), 13);
    EXPECT_EQ(saved::Get(keys::gold), 80);
    EXPECT_TRUE(carousel().FrontItem()->Locked);
    EXPECT_EQ(Label("ItemDataSelected"), "Count 13");
    EXPECT_EQ(Label("ItemPrice"), "Price 10 gold");
}

TEST_F(Shop, SavedOwnershipArraysOfAnyLengthAreFittedAndGrowOnPurchase) {
    // Longer than the item list (an entry past the end owned), and a short one.
    std::vector<std::int32_t> longer(keys::swordsPole.length + 8, 0);
    longer[2] = 1;
    longer[keys::swordsPole.length + 3] = 1;
    saved::Set(keys::swordsPole, longer);
    saved::Set(keys::bowsPole, std::vector<std::int32_t>{1, 0});
    // Gold and xp are set high so that neither the price nor the level refuses bow 5 further down.
    saved::Set(keys::gold, 10000);
    saved::Set(keys::xp, 9000.0f);
    Open(Category::Bows);
    EXPECT_EQ(state().swordsPoleX.Count(), keys::swordsPole.length);
    EXPECT_FALSE(state().Sword[2]->Locked);
    EXPECT_EQ(state().bowsPoleX.Count(), keys::bowsPole.length);
    EXPECT_TRUE(state().Bow[5]->Locked);
    EXPECT_GE(sim().log().Count("entries beyond are ignored", LogLevel::Warn), 1);

    carousel().ShowItem(5);
    carousel().Purchase();
    const std::vector<std::int32_t> bows = saved::Get(keys::bowsPole);
    // The stored array had two entries, so entry 5 did not exist in it. The purchase writes the
    // fitted array back at full length and keeps bow 0 owned.
    ASSERT_EQ(bows.size(), static_cast<std::size_t>(keys::bowsPole.length));
    EXPECT_EQ(bows[0], 1);
    EXPECT_EQ(bows[5], 1);
}

// ---------------------------------------------------------------- select and leaving

TEST_F(Shop, SelectingALockedItemIsRefusedAndSavesNothing) {
    Open(Category::Swords);
    carousel().ShowItem(3);
    carousel().Select();
    EXPECT_EQ(Label("ItemDataError"), "Unlock first");
    EXPECT_EQ(saved::Get(keys::indexZbrane), 0);
    EXPECT_EQ(Pending(), "");
}

TEST_F(Shop, SelectFromTheMenuSavesTheFrontItemAndReturnsToTheMainMenu) {
    // Starts from another weapon kind, so that the "mec" read back below can only come from
    // Select().
    saved::Set(keys::zbran, "sekera");
    Open(Category::Swords);
    carousel().ShowItem(46);  // the tutorial's sword, owned from the start
    // The labels were last refreshed for another item: what is saved is the front item's own.
    carousel().dmgData = 999;
    carousel().Select();
    EXPECT_EQ(saved::Get(keys::zbran), "mec");
    EXPECT_EQ(saved::Get(keys::indexZbrane), 46);
    EXPECT_EQ(saved::Get(keys::dmg), state().Sword[46]->ItemData);
    EXPECT_EQ(Pending(), "mainMenu");
}

TEST_F(Shop, BackReturnsToTheCategoryScreenOrTheMainMenu) {
    // The category decides where back2() leads: Crew returns to "predvyber2" and Maces to
    // "predvyber", while back() goes to the main menu. Each case needs a new Open(), because the
    // one before it has left the shop.
    Open(Category::Crew);
    state().back2();
    EXPECT_EQ(Pending(), "predvyber2");
    Open(Category::Maces);
    state().back2();
    EXPECT_EQ(Pending(), "predvyber");
    Open(Category::Maces);
    state().back();
    EXPECT_EQ(Pending(), "mainMenu");
}

TEST_F(Shop, InsideALevelSelectClosesTheShopAndTheHeroCarriesTheNewSword) {
    saved::Set(keys::gold, 20);
    Open(Category::Swords, true);
    ShopHost& host = sim().Get<ShopHost>("HUD");
    // The hand's entities count from one: Sword02 is sword 1 and Sword01 is sword 0. Finding no
    // renderer beneath one means that sword is not being carried.
    Entity& hand = sim().Find("Hero/Hand/Sword02");
    EXPECT_EQ(hand.GetInChildren<Renderer>(), nullptr);  // sword 0 is carried
    carousel().Pressed(true);
    carousel().Purchase();
    carousel().Select();
    // Checked without a step in between: Select() calls the host directly and does not wait for a
    // later frame.
    EXPECT_EQ(host.closed, 1);
    EXPECT_EQ(Pending(), "");  // the level stays
    EXPECT_NE(hand.GetInChildren<Renderer>(), nullptr);
    EXPECT_EQ(sim().Find("Hero/Hand/Sword01").GetInChildren<Renderer>(), nullptr);
    // The unload is asynchronous, so the shop gets two frames to disappear before the lookup.
    sim().Step(2);
    EXPECT_EQ(sim().TryFind("Shop"), nullptr);
    EXPECT_NE(sim().TryFind("Hero"), nullptr);
}

TEST_F(Shop, InsideALevelBackClosesTheShopAndAStaleFlagFallsBackToTheMenu) {
    Open(Category::Swords, true);
    state().back2();
    EXPECT_EQ(sim().Get<ShopHost>("HUD").closed, 1);
    EXPECT_EQ(Pending(), "");

    // "ingame" left at 1 with no level underneath: the player is not stranded.
    saved::Set(keys::ingame, 1);
    // Built by hand because Open() ties the flag to the level: it would either load the level or
    // write "ingame" back to 0.
    sim_ = std::make_unique<SimWorld>(SimWorldOptions().Module(UseShop));
    ASSERT_FALSE(sim_->LoadScene("shop")->failed());
    sim().Step();
    // Open() was bypassed, so the reference still names the scene from the first half of the test
    // and must be set for Pending() to compare correctly.
    activeAtOpen_ = "shop";
    state().back();
    EXPECT_EQ(Pending(), "mainMenu");
    EXPECT_EQ(saved::Get(keys::ingame), 0);
}

// ---------------------------------------------------------------- quality and panels

TEST_F(Shop, QualitySliderSetsTheLevelAndShowsItAsPercent) {
    Open(Category::Swords);
    Slider& slider = sim().Get<Slider>("Shop/Panel/Settings/QualitySlider");
    // Each quality level is worth 20 percent, so 3 shows 60% and the top level 5 shows 100%.
    // Ending on 0 also covers the lower end.
    for (const auto& [value, shown] : {std::pair{3, "60%"}, {5, "100%"}, {0, "0%"}}) {
        slider.SetValue(static_cast<float>(value));
        EXPECT_EQ(Device::QualityLevel(), value);
        EXPECT_EQ(Label("Shop/Panel/Settings/Percent"), shown);
    }
    // The panels go round: the first call swaps Details for Settings, the second returns to panel
    // 0.
    state().next();
    EXPECT_TRUE(sim().Find("Shop/Panel/Settings").activeSelf());
    EXPECT_FALSE(sim().Find("Shop/Panel/Details").activeSelf());
    state().next();
    EXPECT_EQ(state().panel(), 0);
}

// ---------------------------------------------------------------- keys and gamepad

TEST_F(Shop, LeftAndRightBrowseUpAndDownMoveTheFocusEscapeGoesBack) {
    saved::Set(keys::gold, 20);
    Open(Category::Swords);
    const auto press = [&](InputEvent down, InputEvent up) {
        Touch(down);
        Touch(up);
    };
    const auto key = [&](Key k) { press(InputEvent::KeyDown(k), InputEvent::KeyUp(k)); };
    UiSystem& ui = *sim().world().System<UiSystem>();
    key(Key::Right);
    EXPECT_EQ(carousel().IndexSelected, 1);
    // The focus is recorded after the first key press, so the comparison below covers only the
    // following right and left.
    const Selectable* before = ui.focused();
    key(Key::Right);
    key(Key::Left);
    EXPECT_EQ(carousel().IndexSelected, 1);
    EXPECT_EQ(ui.focused(), before) << "left and right are the carousel's";
    // The d-pad browses too.
    press(InputEvent::PadButtonDown(0, GamepadButton::DpadRight),
          InputEvent::PadButtonUp(0, GamepadButton::DpadRight));
    EXPECT_EQ(carousel().IndexSelected, 2);
    // Back from sword 2 to sword 1, whose price of 20 is exactly the gold saved above; otherwise
    // Enter on the Buy button would be refused.
    key(Key::Left);

    // Down to the bottom row, Enter buys the sword in front.
    ASSERT_TRUE(ui.SetFocus(sim().Find("Shop/Buy").Get<Button>()));
    key(Key::Enter);
    EXPECT_EQ(saved::Get(keys::gold), 0);
    EXPECT_FALSE(carousel().FrontItem()->Locked);
    EXPECT_EQ(sim().log().Count("has no enabled AudioSource", LogLevel::Warn), 0)
        << "the shop's buttons click on the shop's own source";
    key(Key::Up);
    EXPECT_NE(ui.focused(), sim().Find("Shop/Buy").Get<Button>());
    key(Key::Escape);
    EXPECT_EQ(Pending(), "predvyber");
}

// ---------------------------------------------------------------- the carousel by pointer

TEST_F(Shop, DragSlidesTheCarouselAndReleaseEasesOntoTheNearestItem) {
    Open(Category::Swords);
    SelectorManager& c = carousel();
    const Vec2 at = PixelOf(*c.FrontItem()) + Vec2(0, -120);  // above the blade, off the buttons
    Touch(InputEvent::TouchDown(1, at));
    // Right: the carousel follows the finger, the items of higher index come in from the left.
    for (int i = 1; i <= 6; ++i) Touch(InputEvent::TouchMove(1, at + Vec2(30.0f * i, 0)));
    EXPECT_TRUE(c.dragging());
    const float dragged = c.CarouselOffset();
    // 180 * 10 * -0.002 is -3.6, or 0.02 m per pixel. The tolerance allows for rounding in the
    // summed moves.
    EXPECT_NEAR(dragged, 180 * 10 * -0.002f, 1e-3f);
    Touch(InputEvent::TouchUp(1, at + Vec2(180, 0)));
    // 3.6 / 0.8 is 4.5, midway between items 4 and 5, and the higher one is expected. Any change
    // to the drag length or the item spacing shifts this result.
    EXPECT_EQ(c.IndexSelected, 5);  // 3.6 m over 0.8 m per item, rounded
    sim().StepSeconds(3);
    EXPECT_FLOAT_EQ(c.CarouselOffset(), -0.8f * 5);  // snapped onto the item

    // Dragging past the first item holds at it.
    c.ShowItem(0);
    sim().StepSeconds(3);
    Touch(InputEvent::TouchDown(2, at));
    // At 0.02 m per pixel, 400 pixels to the left would carry the offset to +8, but it is held at
    // 0 while the finger is still down.
    Touch(InputEvent::TouchMove(2, at - Vec2(400, 0)));
    EXPECT_FLOAT_EQ(c.CarouselOffset(), 0.0f);
    EXPECT_EQ(c.IndexSelected, 0);
    Touch(InputEvent::TouchUp(2, at - Vec2(400, 0)));
}

TEST_F(Shop, TapsChangeTheLookBringAnItemForwardOrSayItIsLocked) {
    Open(Category::Swords);
    SelectorManager& c = carousel();
    ItemsManager& front = *c.FrontItem();
    // Press and release on the same pixel with no move between them, which is what makes it a tap
    // and not a drag.
    const auto tap = [&](Vec2 pixel) {
        Touch(InputEvent::TouchDown(7, pixel));
        Touch(InputEvent::TouchUp(7, pixel));
    };
    // Copied by value, so it keeps the old colour when the tap changes the material.
    const Color before = front.entity().GetInChildren<Renderer>()->material().color;
    tap(PixelOf(front));
    EXPECT_EQ(front.materialSelected, 1);
    EXPECT_NE(front.entity().GetInChildren<Renderer>()->material().color, before);

    ItemsManager& neighbour = *state().Sword[1];
    tap(PixelOf(neighbour));
    EXPECT_EQ(c.IndexSelected, 1);
    // The neighbour needs time to slide to the front. Its pixel is then computed again, since the
    // old one no longer lies on it.
    sim().StepSeconds(3);
    tap(PixelOf(neighbour));
    // The capital F matters: a tap on a locked front item says "Unlock First", while Select() says
    // "Unlock first".
    EXPECT_EQ(Label("ItemDataError"), "Unlock First");
    EXPECT_EQ(neighbour.materialSelected, 0);

    // A press on a button is the button's, not the carousel's.
    const UiSystem& ui = *sim().world().System<UiSystem>();
    RectTransform& buy = *sim().Find("Shop/Buy").Get<RectTransform>();
    const Vec2 centre = buy.ScreenBounds().center();
    // The button's bounds count y from the bottom, so the same flip as in PixelOf() is needed to
    // get an event position.
    Touch(InputEvent::TouchDown(8, {centre.x, ui.screenSize().y - centre.y}));
    EXPECT_FALSE(c.dragging());
    Touch(InputEvent::TouchUp(8, {centre.x, ui.screenSize().y - centre.y}));
    EXPECT_EQ(c.IndexSelected, 1);
}

}  // namespace
}  // namespace ridge
