// The pillar puzzle as a player solves it: each numbered piece carried onto the pillar with its
// number clicks once; wrong pieces do nothing; all three open the door once.

#include "engine/anim/clip_player.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/rigidbody.h"
#include "game/world/hadanka.h"
#include "tests/game/world/world_sim.h"

#include <gtest/gtest.h>

namespace ridge::world_test {
namespace {

class PuzzleTest : public ::testing::Test {
protected:
    WorldSim w{"world_puzzle.json"};
    hadanka& puzzle = w.Get<hadanka>("Puzzle");

    // Puts a piece into a pillar's zone and back out again.
    void Visit(const char* piece, const char* pillar) {
        const Vec3 home = w.Find(piece).transform().position();
        w.Place(piece, w.Find(std::string("Puzzle/") + pillar + "/Zone").transform().position());
        w.Step(3);
        w.Place(piece, home);
        w.Step(3);
    }
    bool Clicking() { return w.Get<AudioSource>("Puzzle").isPlaying(); }
};

TEST_F(PuzzleTest, PillarsFindThePuzzleAndSettle) {
    w.Step();
    for (const char* pillar : {"Puzzle/1Sloup", "Puzzle/2Sloup", "Puzzle/3Sloup"})
        EXPECT_EQ(w.Get<Sloup>(pillar).HadankaScript.Get(), &puzzle) << pillar;
    Rigidbody& body = w.Get<Rigidbody>("Puzzle/2Sloup");
    w.StepSeconds(2.9);
    EXPECT_FALSE(body.isKinematic) << "it may settle under physics first";
    w.StepSeconds(0.2);
    EXPECT_TRUE(body.isKinematic);
}

TEST_F(PuzzleTest, OnlyTheMatchingNumberCountsAndClicksOnce) {
    w.StepSeconds(3.5);  // pillars settled
    Visit("2Kamen", "1Sloup");
    EXPECT_FALSE(puzzle.jedna || puzzle.dva || puzzle.tri) << "a 2 on pillar 1 does nothing";
    EXPECT_FALSE(Clicking());

    w.Place("2Kamen", w.Find("Puzzle/2Sloup/Zone").transform().position());
    w.Step(3);
    EXPECT_TRUE(puzzle.dva);
    EXPECT_FALSE(puzzle.jedna);
    EXPECT_TRUE(Clicking());
    w.StepSeconds(1.2);  // the 1 s click is over
    ASSERT_FALSE(Clicking());
    w.Place("2Kamen", Vec3(0, 0.3, -10));
    w.Step(3);
    Visit("2Kamen", "2Sloup");
    EXPECT_FALSE(Clicking()) << "a pillar clicks only the first time";
    EXPECT_FALSE(puzzle.done);
}

TEST_F(PuzzleTest, AllThreeOpenTheDoorOnce) {
    w.StepSeconds(3.5);
    Visit("1Kamen", "1Sloup");
    Visit("3Kamen", "3Sloup");
    EXPECT_FALSE(puzzle.done);
    EXPECT_FALSE(w.Find("Puzzle/Reward").activeSelf());
    Visit("2Kamen", "2Sloup");
    EXPECT_TRUE(puzzle.done);
    EXPECT_TRUE(w.Find("Puzzle/Reward").activeSelf());
    EXPECT_TRUE(w.Get<ClipPlayer>("Puzzle/Door").IsPlaying("gate_open"));
    w.Find("Puzzle/Reward").SetActive(false);
    w.Step(10);
    EXPECT_FALSE(w.Find("Puzzle/Reward").activeSelf()) << "solved once";
}

}  // namespace
}  // namespace ridge::world_test
