// Traps as a player meets them: walking into an armed trap hurts, landing on one hurts, an
// arrow shoots it down (it falls, hurts enemies 3 s more and never the hero again), and the
// animated traps keep looping.

#include "engine/anim/clip_player.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/rigidbody.h"
#include "game/world/past.h"
#include "tests/game/world/world_sim.h"

#include <gtest/gtest.h>

namespace ridge::world_test {
namespace {

class TrapTest : public ::testing::Test {
protected:
    WorldSim w{"world_traps.json"};
    HeroCtrlProbe& hero = w.Get<HeroCtrlProbe>("Hero");
    past& blade = w.Get<past>("Blade");
    Entity& bladeObject = w.Find("Blade");

    void Into(const char* who) { w.Place(who, bladeObject.transform().position() - Vec3(0, 3, 0)); }
    void Away(const char* who) { w.Place(who, Vec3(0, 0, -20)); }
};

TEST_F(TrapTest, ArmedTrapHurtsTheHeroOncePerTouch) {
    w.Step();
    Into("Hero");
    w.Step(3);
    ASSERT_EQ(hero.hits.size(), 1u);
    EXPECT_EQ(hero.hits[0], 35.0f) << "the trap's Dmg reaches utok";
    EXPECT_TRUE(w.Get<AudioSource>("Blade").isPlaying());
    w.Step(30);
    EXPECT_EQ(hero.hits.size(), 1u) << "standing in it is one touch";
    Away("Hero");
    w.Step(3);
    Into("Hero");
    w.Step(3);
    EXPECT_EQ(hero.hits.size(), 2u);
}

TEST_F(TrapTest, HeroWithoutTheControllerTakesNoDamage) {
    w.Step();
    w.Place("Stranger", Vec3(0, 0, 0));
    w.Step(5);
    EXPECT_TRUE(w.Get<OtherHeroProbe>("Stranger").hits.empty());
    EXPECT_TRUE(hero.hits.empty());
}

TEST_F(TrapTest, LandingOnASolidTrapHurts) {
    EXPECT_TRUE(
        w.sim().StepUntil([&] { return !w.Get<HeroCtrlProbe>("Faller").hits.empty(); }, 180));
    EXPECT_EQ(w.Get<HeroCtrlProbe>("Faller").Total(), 100.0f) << "the default Dmg";
}

TEST_F(TrapTest, ShotDownTrapFallsAndNoLongerHurtsTheHero) {
    w.Step();
    const float startY = bladeObject.transform().position().y;
    w.Place("Arrow", bladeObject.transform().position());
    w.Step(3);
    EXPECT_TRUE(blade.done);
    Rigidbody& body = *bladeObject.Get<Rigidbody>();
    EXPECT_TRUE(body.useGravity);
    EXPECT_FALSE(body.isKinematic);

    // Within the 3 s it still carries the trap tag (enemies still get hurt) ...
    w.Place("Hero", bladeObject.transform().position());
    w.StepSeconds(1);
    EXPECT_LT(bladeObject.transform().position().y, startY - 1) << "it falls";
    EXPECT_EQ(bladeObject.tag, "past");
    // ... but the hero it touches takes nothing.
    EXPECT_TRUE(hero.hits.empty());
    w.StepSeconds(2.1);
    EXPECT_EQ(bladeObject.tag, "Untagged");
    Away("Hero");
    w.Step(3);
    w.Place("Hero", bladeObject.transform().position());
    w.Step(3);
    EXPECT_TRUE(hero.hits.empty());
}

TEST_F(TrapTest, AnimatedTrapsLoopTheirClips) {
    w.Step();
    ClipPlayer& arms = w.Get<ClipPlayer>("Arms");
    ClipPlayer& blades = w.Get<ClipPlayer>("Blades");
    ClipPlayer& saw = w.Get<ClipPlayer>("Saw");
    w.StepSeconds(3.5);  // several lengths of each clip
    EXPECT_TRUE(blades.IsPlaying("blade2"));
    EXPECT_EQ(blades.FindState("blade2")->wrapMode, WrapMode::Loop);
    EXPECT_TRUE(saw.IsPlaying("saw")) << "the clip the player started with loops";
    // The one-layer player keeps the last of DT_01's two full-weight plays; both are set to loop.
    EXPECT_TRUE(arms.IsPlaying("trunk"));
    EXPECT_EQ(arms.FindState("arm")->wrapMode, WrapMode::Loop);
}

TEST_F(TrapTest, SteppingOnThePlatePlaysTheSpikes) {
    w.Step();
    ClipPlayer& spikes = w.Get<ClipPlayer>("Spikes");
    EXPECT_FALSE(spikes.isPlaying());
    w.Place("Hero", w.Find("Plate").transform().position());
    w.Step(3);
    EXPECT_TRUE(spikes.IsPlaying("spikes"));
}

}  // namespace
}  // namespace ridge::world_test
