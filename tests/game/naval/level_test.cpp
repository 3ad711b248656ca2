// The naval level: cannons and their range, enemy ships and towers going down once, rewards,
// objectives, the victory and its save, the defeat that saves nothing, the map and the pause.
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/packages/spline.h"
#include "engine/scene/scene_manager.h"
#include "game/flow/saved_keys.h"
#include "game/naval/enemies.h"
#include "tests/game/naval/naval_sim.h"

#include <gtest/gtest.h>

namespace ridge::naval_test {
namespace {

/// Where a player's ball spawned hits the tower's body or the enemy ship at once.
constexpr Vec3 kTowerBody{60, 3, 0};

// The position is read anew on each call, because the ship sails along its spline until it sinks
// and a stored value would miss the hull.
Vec3 EnemyShipAt(NavalSim& s) { return s.Find("EnemyShip").transform().position(); }

// Three balls of 40 go into the tower: 20 health is left after two (100, 60, 20), and the third
// takes it past zero. The death must then show in every place that depends on it: the fires, the
// guns, the gold and the towers count.
TEST(Tower, FallsToTheThirdBallOf40AndPaysOnce) {
    NavalSim s;
    s.Step();
    // The health figures below hold only for this damage per ball, so the test stops here if the
    // seeded value differs.
    ASSERT_EQ(saved::Get(keys::shipDamage), 40);
    enemytower& tower = s.Get<enemytower>("Tower");
    const int gold = saved::Get(keys::gold);
    for (int ball = 1; ball <= 2; ++ball) {
        s.SpawnModel("BallF", kTowerBody);
        // Each ball gets its own two frames to hit, so the hits arrive one after another and the
        // health can be checked between them.
        s.Step(2);
    }
    EXPECT_EQ(tower.health, 20);
    EXPECT_FALSE(tower.dead);
    EXPECT_FALSE(s.Shown("Tower/Fire0"));
    s.SpawnModel("BallF", kTowerBody);
    s.Step(2);
    EXPECT_TRUE(tower.dead);
    EXPECT_EQ(saved::Get(keys::gold), gold + 50);
    for (const char* fire : {"Tower/Fire0", "Tower/Fire1", "Tower/Fire2"})
        EXPECT_TRUE(s.Shown(fire)) << fire;
    for (const char* gun : {"Tower/Gun0", "Tower/Gun1", "Tower/Gun2", "Tower/Gun3"}) {
        EXPECT_FALSE(s.Shown(gun)) << gun;
        EXPECT_TRUE(s.Get<Towercanon>(gun).dead) << gun;
    }
    EXPECT_EQ(s.TextOf("HUD/TowersLine"), "Destroy Towers 0");
    EXPECT_EQ(s.TextOf("HUD/ShipsLine"), "Destroy Ships 1") << "only the towers line changes";
    // Later balls change nothing and pay nothing.
    s.SpawnModel("BallF", kTowerBody);
    // The tower is already dead, so this hit must not reach the reward or the objective again; a
    // second pass would show as 100 gold gained instead of 50.
    s.Step(2);
    EXPECT_EQ(saved::Get(keys::gold), gold + 50);
    EXPECT_EQ(s.hud().TowersToDestroy, 0);
}

// Shots counts the distinct balls seen since the start, including those already gone, so the
// expected totals only grow: 4, 8, 12, 16 for four guns.
TEST(Cannon, ReenteringTheRangeFiresAtOnceThenEveryFiveSeconds) {
    NavalSim s;
    s.Step();
    s.Place("Ships/Ship0", Vec3(55, 0, 0));  // inside the tower's guns' range
    s.Step(2);
    const int guns = 4;
    EXPECT_EQ(s.Shots("EnemyBall"), guns) << "each gun fires at once";
    // The two frames after entering plus 4.8 s stay just under the 5 s interval, and the next 0.4
    // s cross it. Together the two checks pin the interval from both sides.
    s.StepSeconds(4.8);
    EXPECT_EQ(s.Shots("EnemyBall"), guns);
    s.StepSeconds(0.4);
    EXPECT_EQ(s.Shots("EnemyBall"), 2 * guns) << "then every 5 s";
    s.Place("Ships/Ship0", Vec3(0, 0, 0));
    // Six seconds is longer than one interval, so a gun that kept firing out of range would add at
    // least one volley here.
    s.StepSeconds(6);
    EXPECT_EQ(s.Shots("EnemyBall"), 2 * guns) << "out of range, silent";
    EXPECT_FALSE(s.Get<Towercanon>("Tower/Gun0").firing());
    s.Place("Ships/Ship0", Vec3(55, 0, 0));
    // The guns must not wait out the rest of an old interval: two frames after the return the
    // total goes from 8 to 12, and the 5 s count starts again from that shot.
    s.Step(2);
    EXPECT_EQ(s.Shots("EnemyBall"), 3 * guns) << "back in range: a shot at once";
    s.StepSeconds(4.8);
    EXPECT_EQ(s.Shots("EnemyBall"), 3 * guns);
    s.StepSeconds(0.4);
    EXPECT_EQ(s.Shots("EnemyBall"), 4 * guns);
}

TEST(EnemyShip, SinksOnceStopsAndSilencesItsOnlyCannon) {
    NavalSim s;
    s.Step();
    enemyship& ship = s.Get<enemyship>("EnemyShip");
    // The rest of the test relies on a list of one; code that reached for a second cannon would
    // show up in the error check at the end.
    ASSERT_EQ(ship.kanony.Count(), 1) << "one cannon: nothing reads a second";
    const int gold = saved::Get(keys::gold);
    const float xp = saved::Get(keys::xp);
    for (int ball = 0; ball < 3; ++ball) {
        // The ball is spawned at the ship's current position, since the ship has moved during the
        // frames given to the ball before.
        s.SpawnModel("BallF", EnemyShipAt(s));
        s.Step(2);
    }
    EXPECT_TRUE(ship.dead);
    EXPECT_EQ(s.Get<SplineFollower>("EnemyShip").speed, 0.0f);
    EXPECT_TRUE(s.Shown("EnemyShip/Fire"));
    EXPECT_FALSE(s.Shown("EnemyShip/Cannon"));
    EXPECT_TRUE(s.Get<Towercanon>("EnemyShip/Cannon").dead);
    EXPECT_EQ(saved::Get(keys::gold), gold + 30);
    // Experience is three times the gold: 30 gold brings 90, just as 50 brings 150 in the rewards
    // test.
    EXPECT_FLOAT_EQ(saved::Get(keys::xp), xp + 90);
    const Vec3 stopped = EnemyShipAt(s);
    // This ball hits a hull that is already dead. The second that follows also gives the ship time
    // to drift, which the distance check would catch.
    s.SpawnModel("BallF", stopped);
    s.StepSeconds(1);
    EXPECT_EQ(saved::Get(keys::gold), gold + 30) << "a sunk ship pays once";
    EXPECT_LT(glm::distance(EnemyShipAt(s), stopped), 1e-3f) << "it no longer sails";
    EXPECT_TRUE(s.sim().Errors().empty()) << s.Logged();
}

// Sinking goes through the cannon list, so both awkward lists are tried: an empty one, and one
// whose single reference points at nothing. Neither may log an error or keep the ship from being
// marked dead.
TEST(EnemyShip, WithoutCannonsOrWithAGoneOneStillSinks) {
    NavalSim s;
    s.Step();
    enemyship& ship = s.Get<enemyship>("EnemyShip");
    ship.kanony.clear();
    ship.ubratzivoty(200);
    EXPECT_TRUE(ship.dead);
    // The ship is brought back by hand for a second sinking. With the flag left true, the last
    // check on it would pass without the hit having done anything.
    ship.dead = false;
    ship.health = 10;
    ship.kanony = {Ref<Entity>()};  // a cannon that is gone
    ship.ubratzivoty(10);
    EXPECT_TRUE(ship.dead);
    EXPECT_TRUE(s.sim().Errors().empty()) << s.Logged();
}

TEST(Rewards, FiftyGoldGivesFiftyGoldAnd150ExperienceAndAPopUpForThreeSeconds) {
    NavalSim s;
    s.Step();
    const int gold = saved::Get(keys::gold);
    const float xp = saved::Get(keys::xp);
    s.hud().zvysitGoldy(50);
    EXPECT_EQ(saved::Get(keys::gold), gold + 50);
    EXPECT_FLOAT_EQ(saved::Get(keys::xp), xp + 150);
    EXPECT_EQ(s.TextOf("HUD/Gold"), "Gold " + std::to_string(gold + 50));
    EXPECT_TRUE(s.Shown("HUD/PopUp"));
    EXPECT_EQ(s.TextOf("HUD/PopUp/Label"), "Gold 50");
    // 2.9 s and then 0.2 s more bracket the 3 s life of the pop-up: still up just before the
    // limit, gone just after it.
    s.StepSeconds(2.9);
    EXPECT_TRUE(s.Shown("HUD/PopUp"));
    s.StepSeconds(0.2);
    EXPECT_FALSE(s.Shown("HUD/PopUp"));
}

// Objective 0 is ships and 1 is towers. The level played is also the highest one open, so the win
// has to move maxlevel from 7 to 8.
TEST(Objectives, AKillWithACountAtZeroLeavesItAndVictoryFollowsTheLastOfBoth) {
    NavalSim s("naval/sea.json", [] {
        saved::Set(keys::level, 7);
        saved::Set(keys::maxlevel, 7);
    });
    s.Step();
    guiskriptLode& hud = s.hud();
    EXPECT_EQ(s.TextOf("HUD/ShipsLine"), "Destroy Ships 1") << "set by objectivesShips";
    EXPECT_EQ(s.TextOf("HUD/TowersLine"), "Destroy Towers 1");
    hud.updateObjective(0);
    // The count stops at 0; going to -1 would spoil both the text and the test for a finished
    // objective.
    hud.updateObjective(0);  // a kill with the count at 0
    EXPECT_EQ(hud.ShipsToDestroy, 0);
    EXPECT_EQ(s.TextOf("HUD/ShipsLine"), "Destroy Ships 0");
    hud.updateObjective(5);  // not an objective
    EXPECT_EQ(hud.TowersToDestroy, 1);
    // Four seconds is more than the 3 s victory delay, so a victory started by the ships alone
    // would already be visible.
    s.StepSeconds(4);
    EXPECT_FALSE(s.Shown("HUD/Victory1")) << "a tower is left";
    s.StepSeconds(10);  // the timer runs: about 14 s
    hud.updateObjective(1);
    // The delay counts from the last objective, not from the first: nothing at 2.9 s, the panel by
    // 3.1 s.
    s.StepSeconds(2.9);
    EXPECT_FALSE(s.Shown("HUD/Victory1"));
    s.StepSeconds(0.2);
    EXPECT_TRUE(s.Shown("HUD/Victory1"));
    EXPECT_FALSE(s.Shown("HUD/Right"));
    EXPECT_TRUE(hud.won());
    EXPECT_EQ(saved::Get(keys::StarsOfLevel(7)), 3);
    // About 4 + 10 + 3 = 17 s have passed when the win is saved. The range leaves a second on
    // either side, and the exact value is then compared with the HUD's own timer cut to whole
    // seconds.
    const int time = saved::Get(keys::TimeOfLevel(7));
    EXPECT_GE(time, 16);
    EXPECT_LE(time, 18);
    EXPECT_EQ(time, static_cast<int>(hud.cass));
    EXPECT_EQ(saved::Get(keys::maxlevel), 8);
    // The second panel replaces the first about 3 s later, so this wait carries the test across
    // the change.
    s.StepSeconds(3.1);
    EXPECT_FALSE(s.Shown("HUD/Victory1"));
    EXPECT_TRUE(s.Shown("HUD/Victory2"));
    // A slower second run keeps the best time.
    saved::Set(keys::TimeOfLevel(7), 5);
    // The evaluation is run again with about 20 s on the timer against a saved 5 s; the smaller
    // value must survive.
    hud.Vyhodnoceni();
    EXPECT_EQ(saved::Get(keys::TimeOfLevel(7)), 5);
}

TEST(Outcome, ASunkShipIsNotSavedAndBallsStillInFlightCannotWin) {
    NavalSim s("naval/sea.json", [] {
        saved::Set(keys::level, 7);
        saved::Set(keys::maxlevel, 7);
        saved::Set(keys::shipLife, 10);
        // The crew multiplies the ship's life, so an empty crew is needed to keep it at exactly 10
        // and let a single hit of 10 sink the ship.
        saved::Set(keys::piratesPole, std::vector<std::int32_t>(30, 0));
    });
    s.Step();
    guiskriptLode& hud = s.hud();
    hud.updateObjective(1);
    hud.updateObjective(0);  // victory due in 3 s
    // Ten frames are about 0.17 s, so the victory is pending but far from due when the ship sinks.
    s.Step(10);
    s.ship().snizitZivoty(10);  // sunk before it
    EXPECT_TRUE(hud.lost());
    // Four seconds pass the moment the victory was due and also the change from the first defeat
    // panel to the second.
    s.StepSeconds(4);
    EXPECT_FALSE(s.Shown("HUD/Victory1"));
    EXPECT_FALSE(s.Shown("HUD/Victory2"));
    EXPECT_FALSE(hud.won());
    // The refusal has to sit in the call itself and not just in its timer, so a direct call after
    // the defeat must also do nothing.
    hud.prvniVictorzgui();  // even when asked directly
    EXPECT_FALSE(s.Shown("HUD/Victory1"));
    EXPECT_EQ(saved::Get(keys::StarsOfLevel(7)), 0);
    EXPECT_EQ(saved::Get(keys::TimeOfLevel(7)), keys::kNeverCompleted);
    EXPECT_EQ(saved::Get(keys::maxlevel), 7);
    EXPECT_TRUE(s.Shown("HUD/Dead2"));
}

// The mirror of the case before: the win comes first, then a hit far larger than the ship's life.
// The first outcome stands.
TEST(Outcome, AfterAVictoryHitsNoLongerLose) {
    NavalSim s;
    s.Step();
    guiskriptLode& hud = s.hud();
    hud.updateObjective(1);
    hud.updateObjective(0);
    s.StepSeconds(3.1);
    ASSERT_TRUE(hud.won());
    s.ship().snizitZivoty(100000);
    EXPECT_FALSE(s.Shown("HUD/Dead1"));
    EXPECT_FALSE(hud.lost());
}

// A page holds 20 levels, so maxlevel 33 opens page (33 - 1) / 20 = 1.
TEST(Map, OpensAtThePageOfMaxlevelAndStepsRound) {
    NavalSim s("naval/sea.json", [] { saved::Set(keys::maxlevel, 33); });
    s.Step();
    guiskriptLode& hud = s.hud();
    hud.otevrimapku();
    EXPECT_TRUE(s.Shown("HUD/Map"));
    EXPECT_TRUE(s.Shown("HUD/Map/Page1")) << "levels 21-40";
    // Stepping back wraps round: from page 1 to 0, then to 3. The step forward below wraps the
    // other way, from 3 to 0.
    hud.prev();
    hud.prev();
    EXPECT_EQ(hud.indexOkna, 3);
    EXPECT_TRUE(s.Shown("HUD/Map/Page3"));
    EXPECT_FALSE(s.Shown("HUD/Map/Page1"));
    hud.next();
    EXPECT_EQ(hud.indexOkna, 0);
    EXPECT_TRUE(s.Shown("HUD/Map/Page0"));
    hud.back();
    EXPECT_FALSE(s.Shown("HUD/Map"));
    // Level 81 would fall on a fifth page, index 4, which does not exist; the map must open with
    // no page shown and without an index out of range.
    saved::Set(keys::maxlevel, 81);
    hud.otevrimapku();
    for (const char* page : {"HUD/Map/Page0", "HUD/Map/Page1", "HUD/Map/Page2", "HUD/Map/Page3"})
        EXPECT_FALSE(s.Shown(page)) << page << ": no page past level 80";
    hud.cisloLevelu(32);
    EXPECT_EQ(saved::Get(keys::level), 32);
}

TEST(Map, AChosenLevelLoadsHalfASecondLaterBehindTheLoadingBar) {
    NavalSim s;
    s.Step();
    guiskriptLode& hud = s.hud();
    hud.nazevLevelu("Missing scene");
    hud.nazevLevelu("Empty");  // the later choice replaces the pending one
    // At 0.4 s the delay of 0.5 s is still running, so there must be no load operation yet.
    s.StepSeconds(0.4);
    EXPECT_EQ(hud.load(), nullptr);
    // The HUD goes with its level once "Empty" is up, so it is read only while it lives.
    const Ref<guiskriptLode> alive(hud);
    // The test holds its own share of the operation, so it can still be read after the HUD that
    // started it is gone.
    std::shared_ptr<SceneOperation> op;
    // Thirty frames are half a second, enough for the 0.1 s of delay that is left. The HUD is
    // reached through the reference, which yields null once it has been destroyed.
    s.sim().StepUntil([&] {
        if (const guiskriptLode* h = alive.Get()) op = h->load();
        return op != nullptr;
    }, 30);
    ASSERT_NE(op, nullptr);
    EXPECT_GE(s.sim().world().time().time, 0.5);
    EXPECT_EQ(op->sceneName(), "Empty");
    const bool loaded =
        s.sim().StepUntil([&] { return s.sim().scenes().activeSceneName() == "Empty"; }, 300);
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(s.sim().Errors().empty()) << s.Logged();
}

TEST(Pause, StopsTimeAndSwapsTheControlsForThePanel) {
    NavalSim s;
    s.Step();
    guiskriptLode& hud = s.hud();
    hud.pause();
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(s.Shown("HUD/PausePanel"));
    EXPECT_FALSE(s.Shown("HUD/PauseButton"));
    EXPECT_FALSE(s.Shown("HUD/Left"));
    // The same call toggles, so a second one has to restore both the time scale and the controls.
    hud.pause();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(s.Shown("HUD/PausePanel"));
    EXPECT_TRUE(s.Shown("HUD/Left"));
}

TEST(ShipChoice, TheSavedShipIndexIsPutIntoPlay) {
    NavalSim s("naval/sea.json", [] { saved::Set(keys::indexLode, 1); });
    s.Step();
    EXPECT_TRUE(s.Shown("Ships/Ship1"));
    EXPECT_FALSE(s.Shown("Ships/Ship0"));
    // The ship() helper is fixed to Ship0, so the chosen ship is looked up by its path.
    EXPECT_EQ(s.hud().player.Get(), &s.Get<Controller>("Ships/Ship1"));
}

}  // namespace
}  // namespace ridge::naval_test
