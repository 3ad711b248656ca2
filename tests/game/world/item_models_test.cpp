// The shop's ship, crew and ammunition models: each loads by the name the shop asks for, shows
// something, keeps its family's placing (waterline, feet, floor) and size, and a dearer ship is
// never smaller than the one before it.

#include "engine/render/renderer.h"
#include "game/world/loader.h"
#include "tests/game/world/world_sim.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ridge::world_test {
namespace {

/// The box around every renderer of a model, in world space, and how many renderers it has.
struct Extent {
    RenderBounds box;
    int renderers = 0;
};

Extent Measure(Entity& model) {
    Extent e;
    for (Renderer* r : model.GetAllInChildren<Renderer>()) {
        if (e.renderers++ == 0)
            e.box = r->bounds();
        else
            e.box.Encapsulate(r->bounds());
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
        ASSERT_GE(e.renderers, 5) << "a model of its own, not a stand-in block";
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

}  // namespace
}  // namespace ridge::world_test
