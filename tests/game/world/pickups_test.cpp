// Pickup records as the heroes read and collect them, and respawners putting taken objects
// back.

#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"
#include "engine/render/renderer.h"
#include "game/world/obnoveni_objektu.h"
#include "game/world/takes.h"
#include "tests/game/world/world_sim.h"

#include <gtest/gtest.h>

namespace ridge::world_test {
namespace {

// Checks pickup records, what consuming a pickup does at once and a second later, and how
// respawners refill their spot. Respawner tests count entities by name, and those already being
// destroyed are left out so that a taken object is not counted beside its replacement. Time is
// summed from the start of the world, because the respawn checks run on a fixed 45 s rhythm.
int CountNamed(World& world, std::string_view name) {
    int n = 0;
    world.ForEachEntity([&](Entity& e) {
        if (e.name == name && !e.IsDestroying()) ++n;
    });
    return n;
}

TEST(Takes, RecordsReadFromScenesAndPrefabs) {
    WorldSim w("world_pickups.json");
    const Takes& meal = w.Get<Takes>("Meal");
    EXPECT_EQ(meal.Type, Takes::type::Food) << "food is the default kind";
    EXPECT_EQ(meal.food.Energie, 25);
    EXPECT_EQ(meal.gold.Zlato, 15);
    // The meal also carries 15 gold, but the text takes its amount and word from the record that
    // Type selects.
    EXPECT_EQ(meal.NoticeText(), "25 Food");
    const Takes& coins = w.Get<Takes>("Coins");
    EXPECT_EQ(w.Find("Coins").tag, "Takes");
    EXPECT_EQ(coins.Type, Takes::type::Gold);
    EXPECT_EQ(coins.NoticeText(), "15 Gold");
}

TEST(Takes, MealsHealOnlyTheHungryWithoutACap) {
    WorldSim w("world_pickups.json");
    const Takes& meal = w.Get<Takes>("Meal");
    const Takes& coins = w.Get<Takes>("Coins");
    struct Case {
        const Takes* take;
        int before, after;
    };
    // The limit of 100 decides whether a meal heals, not how far: 99 + 25 gives 124, while 100 and
    // 150 stay as they are. Coins leave health alone even at 50.
    for (const Case& c : {Case{&meal, 99, 124}, Case{&meal, 100, 100}, Case{&meal, 40, 65},
                          Case{&meal, 150, 150}, Case{&coins, 50, 50}})
        EXPECT_EQ(c.take->HealthAfter(c.before), c.after)
            << c.take->NoticeText() << " at " << c.before;
}

TEST(Takes, ConsumedPickupVanishesWithItsSoundAndGoesASecondLater) {
    WorldSim w("world_pickups.json");
    w.Step();
    Entity& meal = w.Find("Meal");
    ConsumePickup(meal);
    // No step has run since the call, so collider, renderers and sound must change inside
    // ConsumePickup itself. The entity lives on for about a second, which leaves the sound a
    // source to play from.
    EXPECT_FALSE(meal.Get<Collider>()->enabled());
    EXPECT_FALSE(meal.Get<Renderer>()->enabled());
    // Garnish sits two levels below Meal, so the search for renderers has to go deeper than direct
    // children.
    EXPECT_FALSE(w.Find("Meal/Plate/Garnish").activeSelf())
        << "nested children with renderers hide";
    EXPECT_TRUE(w.Find("Meal/Plate").activeSelf()) << "children without renderers stay";
    EXPECT_TRUE(w.Find("Meal/Label").activeSelf());
    EXPECT_TRUE(meal.Get<AudioSource>()->isPlaying());
    w.StepSeconds(0.9);
    EXPECT_NE(w.sim().TryFind("Meal"), nullptr);
    w.StepSeconds(0.2);
    // TryFind is used because a missing entity is the expected result here.
    EXPECT_EQ(w.sim().TryFind("Meal"), nullptr);
}

TEST(Respawner, PutsTakenObjectsBackEveryFortyFiveSecondsNeverTwo) {
    WorldSim w("world_pickups.json");
    // Frames of 0.05 s keep these long waits short to simulate: 45 s takes 900 steps.
    w.sim().SetFrameSeconds(0.05);
    World& world = w.world();
    // The scene's coins (the instance named "Coins") and copies put back (named "Gold").
    auto heaps = [&] { return CountNamed(world, "Coins") + CountNamed(world, "Gold"); };
    w.StepSeconds(10);
    EXPECT_EQ(heaps(), 1);
    ConsumePickup(w.Find("Coins"));
    w.StepSeconds(2);
    EXPECT_EQ(heaps(), 0);
    w.StepSeconds(32.5);  // 44.5 s since the start
    EXPECT_EQ(CountNamed(world, "Gold"), 0) << "the first check is 45 s after the start";
    // Now at 45.5 s, just past the first check. The coins were taken at 10 s, so the wait counts
    // from the start and not from the taking.
    w.StepSeconds(1);
    ASSERT_EQ(heaps(), 1);
    ASSERT_EQ(CountNamed(world, "Gold"), 1);
    Entity& back = w.Find("Gold");
    const Transform& spot = w.Find("Respawner").transform();
    EXPECT_NEAR(glm::distance(back.transform().position(), spot.position()), 0.0f, 1e-4f);
    EXPECT_NEAR(math::Angle(back.transform().rotation(), spot.rotation()), 0.0f, 1e-3f);
    // If the respawner kept watching the old coins, the check at 90 s would find them gone and add
    // a second heap.
    EXPECT_EQ(w.Get<ObnoveniObjektu>("Respawner").Hlidani.Get(), &back) << "watched from now on";

    w.StepSeconds(45);  // the watched copy is still there
    EXPECT_EQ(heaps(), 1);
    ConsumePickup(back);
    // The copy was taken at 90.5 s, just after a check, so at 120.5 s the spot is still empty
    // until the check at 135 s.
    w.StepSeconds(30);
    EXPECT_EQ(heaps(), 0);
    w.StepSeconds(15);  // 135.5 s
    EXPECT_EQ(heaps(), 1);
}

TEST(Respawner, WatchingNothingPutsOneBackAtTheFirstCheck) {
    WorldSim w("world_pickups.json");
    w.sim().SetFrameSeconds(0.05);
    w.StepSeconds(44);
    EXPECT_EQ(CountNamed(w.world(), "Food"), 0);
    // From 44 s to 46 s crosses the first check, where an empty watch counts as a taken object.
    w.StepSeconds(2);
    EXPECT_EQ(CountNamed(w.world(), "Food"), 1);
    // This runs to 136 s, past the checks at 90 and 135 s; the count stays at one because the new
    // copy is still there.
    w.StepSeconds(90);
    EXPECT_EQ(CountNamed(w.world(), "Food"), 1);
}

}  // namespace
}  // namespace ridge::world_test
