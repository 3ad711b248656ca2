// The weapon-model builder as the hero's start and the shop use it: the equipped models sit
// exactly on their placeholders, the placeholders vanish, rebuilds never pile models up, and
// bad saved indices or missing models cost only what they must.

#include "engine/prefs/prefs.h"
#include "engine/render/renderer.h"
#include "game/flow/saved_keys.h"
#include "game/world/create_weapon.h"
#include "game/world/create_weapon_old.h"
#include "game/world/loader.h"
#include "tests/game/world/world_sim.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace ridge::world_test {
namespace {

// The live children of a placeholder (the models built into it).
std::vector<Entity*> Models(Entity& placeholder) {
    std::vector<Entity*> out;
    // A child marked for destruction can still be listed under its parent, so it is filtered out.
    // Otherwise a model that has just been removed would count as piled up.
    for (Transform* child : placeholder.transform().children())
        if (!child->entity().IsDestroying()) out.push_back(&child->entity());
    return out;
}

// The entity must have a renderer on itself, as the pointer is dereferenced unchecked. Don't pass
// a placeholder that has none.
Renderer& OwnRenderer(Entity& e) { return *e.Get<Renderer>(); }

// The saved equipment a test starts with. The numbers count from zero, so luk = 3 means Bow04. A
// test names just the fields it cares about and the rest stay at the first item, with "mec"
// selecting the swords.
struct Loadout {
    int luk = 0;
    std::string zbran = "mec";
    int indexZbrane = 0;
    int gun = 0;
};

class WeaponTest : public ::testing::Test {
protected:
    WorldSim w;
    // The keys must be saved before the level loads, because the builder picks its models from
    // them when it starts. All four are written every time, so a test never depends on a value it
    // did not name. The step gives the builder its start before anything is checked.
    void Start(const Loadout& l) {
        saved::Set(keys::luk, l.luk);
        saved::Set(keys::zbran, l.zbran);
        saved::Set(keys::indexZbrane, l.indexZbrane);
        saved::Set(keys::gun, l.gun);
        w.Load("world_weapons.json");
        w.Step();
    }
    Create_Weapon& builder() { return w.Get<Create_Weapon>("Hero"); }
    Entity& Hand(std::string_view name) { return w.Find("Hero/Hand/" + std::string(name)); }
    Entity& Back(std::string_view name) { return w.Find("Hero/Back/" + std::string(name)); }
};

// A failed ASSERT here leaves this helper and not the calling test, which carries on with its next
// line.
void ExpectOnPlaceholder(Entity* model, Entity& placeholder) {
    ASSERT_NE(model, nullptr) << "no model in " << placeholder.name;
    EXPECT_EQ(model->name, placeholder.name);
    EXPECT_EQ(model->transform().parent(), &placeholder.transform());
    const Transform& m = model->transform();
    const Transform& p = placeholder.transform();
    // Position, rotation and scale are compared in world space, so an offset anywhere between the
    // placeholder and the model shows up.
    EXPECT_NEAR(glm::distance(m.position(), p.position()), 0.0f, 1e-5f);
    EXPECT_NEAR(math::Angle(m.rotation(), p.rotation()), 0.0f, 1e-2f);
    EXPECT_NEAR(glm::distance(m.lossyScale(), p.lossyScale()), 0.0f, 1e-5f)
        << "the placeholder's scale is applied once";
    Renderer* shown = model->Get<Renderer>();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->enabled()) << "the model itself stays visible";
}

TEST_F(WeaponTest, BowFourIsACopyOfItsModelSittingExactlyOnThePlaceholder) {
    Start({.luk = 3});
    Create_Weapon& b = builder();
    EXPECT_EQ(b.Bow_Load, 3);
    ExpectOnPlaceholder(b.prefabBow.Get(), Hand("Bow04"));
    ExpectOnPlaceholder(b.prefabHolsterBow.Get(), Back("Bow04"));
    EXPECT_FALSE(OwnRenderer(Hand("Bow04")).enabled()) << "the placeholder is invisible";
    EXPECT_FALSE(OwnRenderer(Back("Bow04")).enabled());
    // A freshly loaded Bow04 is the yardstick: the equipped copy must have as many direct children
    // as this one.
    Entity* bow4 = Loader::LoadObject(w.world(), "weapons/Bow04");
    ASSERT_NE(bow4, nullptr);
    EXPECT_EQ(b.prefabBow->transform().childCount(), bow4->transform().childCount())
        << "the loaded model keeps all its own parts";
    // Bow03 is the neighbour at index 2, so an index that is off by one would show here.
    EXPECT_TRUE(OwnRenderer(Hand("Bow03")).enabled()) << "other placeholders are untouched";
}

TEST_F(WeaponTest, ScaledSwordPlaceholderKeepsItsSizeOnce) {
    Start({.zbran = "mec", .indexZbrane = 0});
    ExpectOnPlaceholder(builder().prefabWeapon.Get(), Hand("Sword01"));
    // The helper only compares the model with its placeholder. The fixed 3 also pins the size
    // itself: inherited from the parent once it reads 3, while copying it onto the model as well
    // would give 3 × 3 = 9.
    EXPECT_NEAR(builder().prefabWeapon->transform().lossyScale().x, 3.0f, 1e-5f);
}

TEST_F(WeaponTest, AxeFamilyUsesItsOwnPlaceholdersOnly) {
    Start({.zbran = "sekera", .indexZbrane = 2});
    Create_Weapon& b = builder();
    EXPECT_EQ(b.weapon_Load, 2);
    // The slot has the same index as the saved value and holds the placeholder, while prefabWeapon
    // holds the model built into it.
    EXPECT_EQ(b.Weapons[2].Get(), &Hand("Axe03"));
    EXPECT_EQ(b.WeaponsHolster[2].Get(), &Back("Axe03"));
    ExpectOnPlaceholder(b.prefabWeapon.Get(), Hand("Axe03"));
    ExpectOnPlaceholder(b.prefabHolsterWeapon.Get(), Back("Axe03"));
    for (const char* sword : {"Sword01", "Sword02"}) {
        EXPECT_TRUE(Models(Hand(sword)).empty()) << sword;
        EXPECT_TRUE(OwnRenderer(Hand(sword)).enabled()) << sword;
    }
}

TEST_F(WeaponTest, PlaceholderWithoutARendererLeavesTheModelVisible) {
    // Index 1 selects Bow02. Hiding must stop at the placeholder's own renderer: a search that
    // went on into its children would find the new model instead and hide that.
    Start({.luk = 1});
    Entity* bow = builder().prefabBow.Get();
    ASSERT_NE(bow, nullptr);
    EXPECT_TRUE(bow->Get<Renderer>()->enabled());
    for (Renderer* r : bow->GetAllInChildren<Renderer>())
        EXPECT_TRUE(r->enabled());
}

TEST_F(WeaponTest, UnknownFamilyBuildsNoMeleeModels) {
    Start({.zbran = "luk"});
    EXPECT_FALSE(builder().prefabWeapon);
    EXPECT_FALSE(builder().prefabHolsterWeapon);
    EXPECT_TRUE(builder().prefabBow) << "the bow is still built";
}

TEST_F(WeaponTest, GunsAreSwitchedOnByIndex) {
    Start({.gun = 1});
    EXPECT_FALSE(Hand("Gun01").activeSelf());
    EXPECT_TRUE(Hand("Gun02").activeSelf());
    EXPECT_TRUE(Back("Gun02").activeSelf());
    // No frame runs between smazat and the checks below, so the models can still be reached and
    // must already be inactive. The guns are switched off on the placeholder objects themselves.
    builder().smazat();
    EXPECT_FALSE(Hand("Gun02").activeSelf());
    EXPECT_FALSE(Back("Gun02").activeSelf());
    EXPECT_FALSE(builder().prefabBow->activeSelf());
    EXPECT_FALSE(builder().prefabWeapon->activeSelf());
}

TEST_F(WeaponTest, OutOfRangeSavedIndicesFallBackToTheFirstWeapon) {
    // Covers indices past the end and below zero. The family is still respected: "kladivo" with -5
    // falls back to Mace01, not to a sword.
    Start({.luk = 99, .zbran = "kladivo", .indexZbrane = -5, .gun = 7});
    Create_Weapon& b = builder();
    EXPECT_EQ(b.Bow_Load, 0);
    EXPECT_EQ(b.weapon_Load, 0);
    ExpectOnPlaceholder(b.prefabBow.Get(), Hand("Bow01"));
    ExpectOnPlaceholder(b.prefabWeapon.Get(), Hand("Mace01"));
    EXPECT_TRUE(Hand("Gun01").activeSelf());
    for (const char* key : {"'luk' holds 99", "'indexZbrane' holds -5", "'gun' holds 7"})
        EXPECT_TRUE(w.sim().log().Contains(key)) << key << "\n" << w.Logged();
    // A bad index is logged with its key and value, but does not count as an error.
    EXPECT_TRUE(w.sim().Errors().empty()) << w.Logged();
}

TEST_F(WeaponTest, MissingModelIsSkippedAndTheOthersAreBuilt) {
    // Index 2 leads to the name Sword99 here, not Sword03, so this builder does not derive the
    // model name by counting from the index.
    Start({.luk = 2, .zbran = "mec", .indexZbrane = 2});
    Create_Weapon& b = builder();
    EXPECT_FALSE(b.prefabWeapon);
    EXPECT_FALSE(b.prefabHolsterWeapon);
    // Two messages, one for the hand and one for the back.
    EXPECT_EQ(w.sim().log().Count("no weapon model 'Sword99'"), 2) << w.Logged();
    ExpectOnPlaceholder(b.prefabBow.Get(), Hand("Bow03"));
    ExpectOnPlaceholder(b.prefabHolsterBow.Get(), Back("Bow03"));
}

TEST_F(WeaponTest, RebuildLeavesExactlyOneModelPerPlaceholder) {
    Start({.luk = 0, .zbran = "mec", .indexZbrane = 0});
    Create_Weapon& b = builder();
    // The shop changes the sword, then rebuilds (remove, then build) twice over.
    saved::Set(keys::indexZbrane, 1);
    // The save already says 1 while the sword of index 0 is still built, so the first smazat has
    // to remove what was built, not what is saved. The second round would expose models piling up
    // in Sword02. The step lets removed models go before they are counted.
    for (int rebuild = 0; rebuild < 2; ++rebuild) {
        b.smazat();
        b.pocatek();
        w.Step();
    }
    EXPECT_TRUE(Models(Hand("Sword01")).empty()) << "the old sword is gone";
    EXPECT_TRUE(Models(Back("Sword01")).empty());
    ASSERT_EQ(Models(Hand("Sword02")).size(), 1u);
    ASSERT_EQ(Models(Back("Sword02")).size(), 1u);
    EXPECT_EQ(Models(Hand("Bow01")).size(), 1u);
    EXPECT_EQ(Models(Back("Bow01")).size(), 1u);
    EXPECT_EQ(Models(Hand("Sword02")).front(), b.prefabWeapon.Get());
    // Start filled slot 0, so the rebuild has to empty it again.
    EXPECT_FALSE(b.Weapons[0]) << "only the equipped weapon's slot is filled";
    EXPECT_EQ(b.Weapons[1].Get(), &Hand("Sword02"));
    EXPECT_TRUE(b.prefabWeapon->activeSelf()) << "rebuilt models are shown";
    EXPECT_TRUE(b.prefabBow->activeSelf());
}

TEST_F(WeaponTest, OlderBuilderNamesModelsFromTheIndices) {
    struct Case {
        const char* prefix;
        int number;
        const char* name;
    };
    // ModelName counts from one and pads to two digits; 9 and 10 sit on either side of the
    // padding.
    for (const Case& c :
         {Case{"Bow", 1, "Bow01"}, Case{"Sword", 6, "Sword06"}, Case{"Sword", 9, "Sword09"},
          Case{"Sword", 10, "Sword10"}, Case{"Mace", 40, "Mace40"}})
        EXPECT_EQ(Create_Weapon_old::ModelName(c.prefix, c.number), c.name);

    Start({.luk = 3, .zbran = "sekera", .indexZbrane = 2});
    // The saved indices count from zero, so 3 becomes Bow04 and 2 becomes Axe03. Unlike the hero's
    // models, these hang directly on the rack, at its position.
    Create_Weapon_old& rack = w.Get<Create_Weapon_old>("Rack");
    EXPECT_EQ(rack.bow_HolsterName, "Bow04");
    EXPECT_EQ(rack.sword_HolsterName, "Axe03");
    for (Entity* model : {rack.prefabBow.Get(), rack.prefabSword.Get()}) {
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->transform().parent(), &w.Find("Rack").transform());
        EXPECT_NEAR(
            glm::distance(model->transform().position(), w.Find("Rack").transform().position()),
            0.0f, 1e-5f);
    }
}

// Every weapon model the shop can equip exists and loads without a problem.
TEST(WeaponModels, EveryModelOfEveryFamilyLoads) {
    WorldSim w;
    struct Family {
        const char* prefix;
        int count;
    };
    int loaded = 0;
    // The counts come from the lengths declared with the saved keys, so lengthening a family
    // without adding its models fails here.
    for (const Family& f :
         {Family{"Sword", keys::swordsPole.length}, Family{"Axe", keys::axesPole.length},
          Family{"Mace", keys::macesPole.length}, Family{"Bow", keys::bowsPole.length},
          Family{"Gun", keys::gunsPole.length}}) {
        for (int n = 1; n <= f.count; ++n) {
            const std::string name = Create_Weapon_old::ModelName(f.prefix, n);
            std::string why;
            Entity* model = Loader::LoadObject(
                w.world(), std::string(Create_Weapon::kModelFolder) + name, nullptr, &why);
            ASSERT_NE(model, nullptr) << name << ": " << why;
            EXPECT_EQ(model->name, name);
            EXPECT_NE(model->Get<Renderer>(), nullptr) << name << " shows something at its root";
            ++loaded;
        }
    }
    // Pins the family lengths to 141 in total; without it a shortened family would simply load
    // fewer models and pass.
    EXPECT_EQ(loaded, 52 + 30 + 40 + 17 + 2);
    EXPECT_TRUE(w.sim().Errors().empty()) << w.Logged();
    std::string why;
    // Sword53 is one past the last sword. A missing model must return null and give its reason
    // through why.
    EXPECT_EQ(Loader::LoadObject(w.world(), "weapons/Sword53", nullptr, &why), nullptr);
    EXPECT_FALSE(why.empty());
}

}  // namespace
}  // namespace ridge::world_test
