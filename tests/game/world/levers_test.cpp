// Lever groups as the level controllers and arrows pull them: one pull per lever, completion
// one delay after the target count is reached (or passed), helm mode, and signs.

#include "game/world/levers.h"
#include "engine/anim/clip_player.h"
#include "engine/audio/audio_source.h"
#include "tests/game/world/world_sim.h"

#include <gtest/gtest.h>

namespace ridge::world_test {
namespace {

// Runs lever groups from world_levers.json in a simulated world that the test framework builds
// anew for each test. Pulls go through PullSwitch, or straight to pridat on the counter; stepping
// the world then lets the completion delay run out. The results are read from the counter, the
// clip players, the audio sources and the hero's parent. The gates reference points into w, so w
// has to stay declared before it.
class LeverTest : public ::testing::Test {
protected:
    WorldSim w{"world_levers.json"};
    skriptNaPaky& gates = w.Get<skriptNaPaky>("Gates");

    // Levers are picked by child index because a pull renames the entity to SwitchDone, while its
    // place under the group stays the same.
    Entity& Lever(std::string_view group, int i) {
        return w.Find(group).transform().GetChild(i).entity();
    }
    bool BridgeShown() { return w.Find("Gates/Bridge").activeSelf(); }
    bool GatePlays() { return w.Get<ClipPlayer>("Gates/Gate").IsPlaying("gate_open"); }
};

TEST_F(LeverTest, SecondPullCompletesTheGroupOneSecondLater) {
    w.Step();
    ASSERT_TRUE(PullSwitch(Lever("Gates", 0)));
    // Three seconds is well past the one-second delay, so a group that completed on a single pull
    // would already show its bridge here.
    w.StepSeconds(3);
    EXPECT_FALSE(gates.done);
    EXPECT_FALSE(BridgeShown());

    ASSERT_TRUE(PullSwitch(Lever("Gates", 1)));
    w.Step();
    // done is set as soon as the target is reached, while the bridge, clip and sound still wait
    // for the delay.
    EXPECT_TRUE(gates.done);
    w.StepSeconds(0.9);
    EXPECT_FALSE(BridgeShown()) << "completion waits prodleva = 1 s";
    EXPECT_FALSE(GatePlays());
    // Together with the 0.9 s above this makes 1.1 s, so the two checks bracket the 1 s delay.
    w.StepSeconds(0.2);
    EXPECT_TRUE(BridgeShown());
    EXPECT_TRUE(GatePlays());
    EXPECT_TRUE(w.Get<AudioSource>("Gates").isPlaying()) << "the counter's own sound";

    // A third lever changes nothing: the group completes once.
    w.Find("Gates/Bridge").SetActive(false);
    ASSERT_TRUE(PullSwitch(Lever("Gates", 2)));
    // The count still rises past the target. The bridge was hidden by hand just before, so a
    // second completion would show it again.
    EXPECT_EQ(gates.pocetPak, 3);
    w.StepSeconds(3);
    EXPECT_FALSE(BridgeShown());
}

TEST_F(LeverTest, TwoPullsInOneFramePastTheTargetStillComplete) {
    w.Step();
    PullSwitch(Lever("Gates", 0));
    // This step lets a frame pass with the count at 1, so the counter never gets a frame at
    // exactly 2.
    w.Step();
    // Button and arrow land in the same frame: the count jumps from 1 to 3, past 2.
    PullSwitch(Lever("Gates", 1));
    PullSwitch(Lever("Gates", 2));
    EXPECT_EQ(gates.pocetPak, 3);
    w.StepSeconds(1.2);
    EXPECT_TRUE(gates.done);
    EXPECT_TRUE(BridgeShown());
    EXPECT_TRUE(GatePlays());
}

TEST_F(LeverTest, PullPlaysTheLeverAndCannotBeRepeated) {
    Entity& lever = Lever("Gates", 0);
    w.Step();
    ASSERT_TRUE(PullSwitch(lever));
    EXPECT_EQ(lever.name, "SwitchDone");
    EXPECT_TRUE(lever.Get<ClipPlayer>()->IsPlaying("lever_pull"));
    EXPECT_TRUE(lever.Get<AudioSource>()->isPlaying());
    EXPECT_FALSE(PullSwitch(lever)) << "a pulled lever is not pulled again";
    EXPECT_EQ(gates.pocetPak, 1);
}

TEST_F(LeverTest, ArrowHitPlaysTheParentAnimationWhenTheLeverHasNone) {
    Entity& lever = w.Find("Targets/Board/Switch");
    w.Step();
    // Board holds the clip player and the lever its own audio source, so the animation comes from
    // the parent and the sound from the lever.
    ASSERT_TRUE(PullSwitch(lever, /*orParentAnimation=*/true));
    EXPECT_TRUE(w.Get<ClipPlayer>("Targets/Board").IsPlaying("gate_open"));
    EXPECT_TRUE(lever.Get<AudioSource>()->isPlaying());
    EXPECT_EQ(w.Get<skriptNaPaky>("Targets").pocetPak, 1) << "counted on the root's counter";
}

TEST_F(LeverTest, HelmModeCarriesTheHeroWithTheAnimatedObject) {
    Entity& hero = w.Find("Hero");
    const Vec3 before = hero.transform().position();
    w.Step();
    PullSwitch(Lever("Helm", 1));
    // One pull is enough for this group, and its completion falls between 1.9 and 2.1 s.
    w.StepSeconds(1.9);
    EXPECT_EQ(hero.transform().parent(), nullptr);
    w.StepSeconds(0.2);
    Transform& wheel = w.Find("Helm/Wheel").transform();
    ASSERT_EQ(hero.transform().parent(), &wheel);
    EXPECT_NEAR(glm::distance(hero.transform().position(), before), 0.0f, 1e-4f)
        << "the hero keeps his place when he is attached";
    wheel.SetPosition(wheel.position() + Vec3(0, 0, 5));
    EXPECT_NEAR(hero.transform().position().z, before.z + 5, 1e-4f) << "and rides along";
}

TEST_F(LeverTest, CounterWithoutTargetOrAnimationStillCompletes) {
    skriptNaPaky& targets = w.Get<skriptNaPaky>("Targets");
    // Calling the counter directly raises the count without any lever, so no lever clip or sound
    // is involved.
    targets.pridat();
    w.StepSeconds(0.5);
    // At 0.5 s the group is done but silent; at 1.2 s the delay has passed and the sound is heard.
    EXPECT_TRUE(targets.done);
    EXPECT_FALSE(w.Get<AudioSource>("Targets").isPlaying());
    w.StepSeconds(0.7);
    EXPECT_TRUE(w.Get<AudioSource>("Targets").isPlaying()) << "the completion's sound still plays";
    EXPECT_TRUE(w.sim().Errors().empty()) << w.Logged();
}

TEST_F(LeverTest, SignKeepsItsText) {
    EXPECT_EQ(w.Get<SkriptNaText>("Text").texxt, "Two levers open the gate.");
}

}  // namespace
}  // namespace ridge::world_test
