// The world-object prefabs keep the names and tags the heroes and level controllers look for,
// load without a problem, and work when placed.

#include "engine/anim/clip_player.h"
#include "engine/scene/scene_manager.h"
#include "game/world/hadanka.h"
#include "game/world/levers.h"
#include "game/world/open_door.h"
#include "game/world/past.h"
#include "game/world/takes.h"
#include "tests/game/world/world_sim.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace ridge::world_test {
namespace {

// Throws instead of returning null, so a missing prefab ends the test with its name in the message
// and callers can use the reference unchecked.
Entity& Place(WorldSim& w, std::string_view prefab, Vec3 at) {
    Entity* e = w.sim().scenes().Instantiate(prefab, at, math::kIdentity);
    if (!e) throw std::runtime_error("no prefab " + std::string(prefab));
    return *e;
}

TEST(WorldPrefabs, EveryOneLoadsCleanly) {
    WorldSim w("world_misc.json");
    const auto dir = std::filesystem::path(RIDGE_TEST_CONTENT_DIR) / "prefabs" / "world";
    int count = 0;
    for (const auto& file : std::filesystem::directory_iterator(dir)) {
        if (file.path().extension() != ".json") continue;
        const std::string name = "world/" + file.path().stem().string();
        // Prefabs are spaced 10 units apart along x, so the third one (count 2) stands at x = 20
        // and none starts on top of another.
        Place(w, name, Vec3(10.0f * count, 0, 50));
        ++count;
    }
    // The lower bound keeps the test from passing on a folder with few or no prefabs, where the
    // loop would have nothing to check.
    EXPECT_GE(count, 7);
    // The log is read only after three frames, so complaints from starting and updating count as
    // well as those from loading.
    w.Step(3);
    EXPECT_EQ(w.Logged(), "") << "no warning or error while loading and running them";
}

TEST(WorldPrefabs, ContractNamesAndTags) {
    WorldSim w("world_misc.json");
    Entity& trap = Place(w, "world/Trap", Vec3(0));
    EXPECT_EQ(trap.tag, "past");
    EXPECT_NE(trap.Get<past>(), nullptr);
    for (const char* pickup : {"world/Food", "world/Gold"}) {
        Entity& e = Place(w, pickup, Vec3(0));
        EXPECT_EQ(e.tag, "Takes") << pickup;
        EXPECT_NE(e.Get<Takes>(), nullptr) << pickup;
    }
    Entity& sign = Place(w, "world/Sign", Vec3(0));
    EXPECT_EQ(sign.name, "Text");
    EXPECT_NE(sign.Get<SkriptNaText>(), nullptr);
    Entity& group = Place(w, "world/LeverGroup", Vec3(0));
    int levers = 0;
    for (Transform* child : group.transform().children())
        if (child->entity().name == "Switch") {
            ++levers;
            EXPECT_NE(child->entity().Get<ClipPlayer>(), nullptr) << "a working lever is animated";
        }
    // The levers found among the direct children must match the number the group's own script is
    // set to expect.
    EXPECT_EQ(levers, group.Get<skriptNaPaky>()->pocetPakMax);
    Entity& puzzle = Place(w, "world/PillarPuzzle", Vec3(0));
    for (const char* part : {"1Sloup", "2Sloup", "3Sloup"})
        EXPECT_NE(puzzle.transform().Find(part)->entity().Get<Sloup>(), nullptr) << part;
    for (const char* part : {"1Kamen", "2Kamen", "3Kamen"})
        EXPECT_NE(puzzle.transform().Find(part), nullptr) << part;
}

TEST(WorldPrefabs, LeverGroupRaisesItsBridge) {
    WorldSim w("world_misc.json");
    Entity& group = Place(w, "world/LeverGroup", Vec3(0, 0, 20));
    w.Step();
    std::vector<Entity*> levers;
    for (Transform* child : group.transform().children())
        if (child->entity().name == "Switch") levers.push_back(&child->entity());
    // Levers are pulled only after the walk over the children has ended, so nothing a pull does to
    // the hierarchy can disturb that loop.
    for (Entity* lever : levers)
        PullSwitch(*lever);
    // The test catalogue gives "lever_pull" a length of 1 s, so this leaves 0.2 s to spare.
    w.StepSeconds(1.2);
    EXPECT_TRUE(group.transform().Find("Bridge")->entity().activeSelf());
}

TEST(WorldPrefabs, DoorOpensForTheHero) {
    WorldSim w("world_doors.json");
    Entity& door = Place(w, "world/Door", Vec3(0, 0, 60));
    w.Step();
    // Half a unit to the side of the door and one unit beyond it in z, at the same height.
    w.Place("Hero", Vec3(0.5f, 0, 61));
    w.StepSeconds(3);
    EXPECT_TRUE(door.Get<OpenDoor>()->open);
    // The yaw is checked as well as the flag, because the flag alone would not show that the door
    // had really turned.
    EXPECT_NEAR(door.transform().eulerAngles().y, 90.0f, 0.5f);
}

}  // namespace
}  // namespace ridge::world_test
