// The level's floor: whatever falls off the world ends below its lowest ground instead of falling
// for ever — the hero dies there once, other bodies are removed, nothing on the ground is.
#include "game/world/level_floor.h"
#include "tests/game/world/world_sim.h"

#include <gtest/gtest.h>

namespace ridge::world_test {
namespace {

TEST(LevelFloor, LiesBelowTheLowestGroundAndEndsEverythingThatFallsPastIt) {
    WorldSim w("world_floor.json");
    w.Step();
    const LevelFloor& floor = w.Get<LevelFloor>("Floor");
    EXPECT_FLOAT_EQ(floor.Height(), -21.0f);  // island underside -1, 20 m margin
    HeroCtrlProbe& hero = w.Get<HeroCtrlProbe>("Hero");
    // Falling from 2 m to -21 m takes a little over 2 s; a free fall never ends without it.
    w.StepSeconds(1.5);
    EXPECT_TRUE(hero.hits.empty());
    EXPECT_NE(w.sim().TryFind("Crate"), nullptr);
    w.StepSeconds(2.0);
    ASSERT_EQ(hero.hits.size(), 1u);
    EXPECT_EQ(hero.hits[0], floor.damage);
    EXPECT_EQ(w.sim().TryFind("Crate"), nullptr);
    EXPECT_EQ(w.sim().TryFind("Enemy"), nullptr);
    EXPECT_EQ(w.sim().TryFind("Enemy bone"), nullptr);
    // The hero is told once, however long it stays down there; its own bones stay with it.
    w.StepSeconds(3.0);
    EXPECT_EQ(hero.hits.size(), 1u);
    EXPECT_NE(w.sim().TryFind("Hero"), nullptr);
    EXPECT_NE(w.sim().TryFind("Hero/Hero bone"), nullptr);
    EXPECT_NE(w.sim().TryFind("Stone"), nullptr);
}

TEST(LevelFloor, AGivenHeightIsUsedWhenTheLevelBoundsAreNotWanted) {
    WorldSim w;
    w.sim().LoadSceneText(R"({"objects": [
        {"name": "Ground", "components": [{"type": "BoxCollider", "fields": {"size": [4, 1, 4]}}]},
        {"name": "Floor", "components": [{"type": "LevelFloor",
            "fields": {"fromLevelBounds": false, "killHeight": -3}}]},
        {"name": "Crate", "transform": {"position": [10, 0, 0]},
         "components": [{"type": "Rigidbody"}, {"type": "SphereCollider"}]}]})");
    w.Step();
    EXPECT_FLOAT_EQ(w.Get<LevelFloor>("Floor").Height(), -3.0f);
    w.StepSeconds(1.5);  // 11 m of free fall
    EXPECT_EQ(w.sim().TryFind("Crate"), nullptr);
}

}  // namespace
}  // namespace ridge::world_test
