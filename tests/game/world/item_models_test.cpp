// The shop's ship, crew and ammunition models: each loads by the name the shop asks for, shows
// something, keeps its family's placing (waterline, feet, floor) and size, and a dearer ship is
// never smaller than the one before it.

#include "engine/render/model_renderer.h"
#include "engine/render/renderer.h"
#include "game/world/loader.h"
#include "tests/game/world/world_sim.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ridge::world_test {
namespace {

/// The box around every renderer of a model, in world space, and how many pieces it draws: a
/// renderer of a primitive shape is one, a model file as many as the parts read from it (none
/// for the placeholder of a file that could not be read).
struct Extent {
    RenderBounds box;
    int renderers = 0;
    int pieces = 0;
};

Extent Measure(Entity& model) {
    Extent e;
    for (Renderer* r : model.GetAllInChildren<Renderer>()) {
        if (e.renderers++ == 0)
            e.box = r->bounds();
        else
            e.box.Encapsulate(r->bounds());
        if (auto* m = dynamic_cast<ModelRenderer*>(r)) {
            const ModelAssetPtr& asset = m->asset();
            if (asset && !asset->IsPlaceholder()) e.pieces += static_cast<int>(asset->parts.size());
        } else {
            ++e.pieces;
        }
    }
    return e;
}

std::string Numbered(const char* prefix, int n) {
    return prefix + std::string(n < 10 ? "0" : "") + std::to_string(n);
}

TEST(ItemModels, ShipsCrewAndAmmunitionLoadWithTheirPlacingAndSizes) {
    WorldSim w;
    enum class Kind { Ship, Crew, Ammo };
    struct Item {
        std::string name;
        Kind kind;
    };
    std::vector<Item> items;
    for (int n = 1; n <= 8; ++n) items.push_back({"ships/" + Numbered("Ship", n), Kind::Ship});
    for (int n = 1; n <= 30; ++n) items.push_back({"crew/" + Numbered("Pirate", n), Kind::Crew});
    for (const char* ammo : {"Arrow", "Throwing knife", "Red Arrow", "Bullet"})
        items.push_back({"ammo/" + std::string(ammo), Kind::Ammo});

    std::vector<Vec3> shipSizes;
    for (const Item& item : items) {
        SCOPED_TRACE(item.name);
        std::string why;
        Entity* model = Loader::LoadObject(w.world(), item.name, nullptr, &why);
        ASSERT_NE(model, nullptr) << why;
        EXPECT_EQ(model->name, item.name.substr(item.name.find('/') + 1))
            << "the shop knows an item by its object's name";
        const Extent e = Measure(*model);
        ASSERT_GE(e.pieces, 3) << "a model of its own, not a stand-in block";
        const Vec3 lo = e.box.min(), hi = e.box.max(), size = e.box.size();
        switch (item.kind) {
        case Kind::Ship:
            EXPECT_LT(lo.y, -0.3f) << "the hull reaches below the waterline";
            EXPECT_GT(hi.y, size.z * 0.4f) << "masts stand above the deck";
            EXPECT_GT(hi.z, -lo.z) << "the bow and bowsprit point along +z";
            EXPECT_NEAR(lo.x, -hi.x, 0.05f) << "port and starboard match";
            shipSizes.push_back(size);
            break;
        case Kind::Crew:
            EXPECT_NEAR(lo.y, 0.0f, 0.02f) << "feet on the floor";
            EXPECT_GT(size.y, 1.6f);
            EXPECT_LT(size.y, 2.1f);
            EXPECT_LT(size.x, 1.0f);
            break;
        case Kind::Ammo:
            EXPECT_NEAR(lo.y, 0.0f, 0.02f) << "resting on the floor";
            EXPECT_GE(std::max({size.x, size.y, size.z}), 0.3f) << "big enough to read";
            EXPECT_LE(std::max({size.x, size.y, size.z}), 0.8f);
            break;
        }
    }
    ASSERT_EQ(shipSizes.size(), 8u);
    EXPECT_GT(shipSizes.front().z, 5.5f) << "the smallest ship is a sloop of about 6 m";
    EXPECT_LT(shipSizes.front().z, 9.0f);
    EXPECT_GT(shipSizes.back().z, 13.0f) << "the largest is a galleon of about 14 m";
    EXPECT_LT(shipSizes.back().z, 19.0f);
    for (size_t k = 1; k < shipSizes.size(); ++k)
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_GE(shipSizes[k][axis], shipSizes[k - 1][axis])
                << "ship " << k + 1 << " is not smaller than ship " << k << " along axis "
                << axis;
    EXPECT_TRUE(w.sim().Errors().empty()) << w.Logged();
}

// Weapons, ammunition and the world kit's props are shaped models read from their files: each
// prefab's root draws its own model (never the placeholder), and the model keeps the placing
// the holders and levels rely on.
TEST(ItemModels, WeaponsAmmunitionAndPropsDrawTheirOwnShapedModels) {
    WorldSim w;
    enum class Points { Up, Limbs, Forward, Floor };
    struct Family {
        const char* prefix;
        int count;
        Points points;
    };
    std::vector<std::pair<std::string, Points>> items;
    for (const Family& f : {Family{"Sword", 52, Points::Up}, Family{"Axe", 30, Points::Up},
                            Family{"Mace", 40, Points::Up}, Family{"Bow", 17, Points::Limbs},
                            Family{"Gun", 2, Points::Forward}})
        for (int n = 1; n <= f.count; ++n)
            items.emplace_back("weapons/" + Numbered(f.prefix, n), f.points);
    for (const char* ammo : {"Arrow", "Throwing knife", "Red Arrow", "Bullet"})
        items.emplace_back("ammo/" + std::string(ammo), Points::Floor);
    for (const char* prop : {"Crate", "Barrel"})
        items.emplace_back("world/" + std::string(prop), Points::Floor);
    for (const auto& [name, points] : items) {
        SCOPED_TRACE(name);
        Entity* model = Loader::LoadObject(w.world(), name, nullptr, nullptr);
        ASSERT_NE(model, nullptr);
        auto* drawn = model->Get<ModelRenderer>();
        ASSERT_NE(drawn, nullptr) << "the root draws the item's model";
        ASSERT_FALSE(drawn->asset()->IsPlaceholder()) << drawn->model;
        EXPECT_GE(drawn->asset()->materials.size(), 2u) << "more than one material";
        const RenderBounds box = drawn->bounds();
        const Vec3 lo = box.min(), hi = box.max();
        switch (points) {
        case Points::Up:  // the grip at the origin, the weapon along +y
            EXPECT_GT(hi.y, 0.3f);
            EXPECT_LT(lo.y, 0.0f);
            EXPECT_GT(hi.y, 2 * -lo.y) << "most of it lies above the grip";
            break;
        case Points::Limbs:  // limbs up and down along y from the grip, the string on the +z side
            EXPECT_GT(hi.y, 0.3f);
            EXPECT_NEAR(hi.y, -lo.y, 0.05f);
            EXPECT_GT(hi.z, 0.02f);
            EXPECT_GT(hi.z, -lo.z);
            break;
        case Points::Forward:  // the barrel along +z
            EXPECT_GT(hi.z, 0.25f);
            EXPECT_GT(hi.z, 2 * -lo.z);
            break;
        case Points::Floor:
            EXPECT_NEAR(lo.y, 0.0f, 0.02f) << "resting on the floor";
            break;
        }
    }
    EXPECT_TRUE(w.sim().Errors().empty()) << w.Logged();
}

}  // namespace
}  // namespace ridge::world_test
