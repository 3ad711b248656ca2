// The modular hero's health side on the first level: pickups, stars, damage, death, safe zones
// and the level end with its evaluation.
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/graphic.h"
#include "game/ai/attack_state.h"
#include "game/flow/saved_keys.h"
#include "game/hero_modular/hero_physic.h"
#include "game/projectiles/move.h"
#include "game/world/level_floor.h"
#include "game/world/takes.h"
#include "tests/game/hero_modular/hero_sim.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

namespace ridge::hero_test {
namespace {

using MainState = HeroAnim::MainState;

// GoogleTest builds a new fixture for each test, so the preferences are opened in memory before a
// test creates its HeroSim. Tests commonly load the level, run one step, then pass a collider
// straight to OnTriggerEnter, which gives an exact moment for the effect. Others move the body and
// let the physics report the contact.
struct Health : ::testing::Test {
    Health() { Prefs::OpenInMemory(); }
};

// A missing collider throws with the path in the message, so a change to the level's objects shows
// up as a named failure and not as a null dereference.
Collider& ColliderOf(SimWorld& sim, std::string_view path) {
    Collider* c = sim.Find(path).Get<Collider>();
    if (!c) throw std::runtime_error("no collider on " + std::string(path));
    return *c;
}

bool Active(SimWorld& sim, std::string_view path) { return sim.Find(path).activeSelf(); }

TEST_F(Health, FoodHealsOnlyUpTo99AndIsEatenEitherWay) {
    struct Case {
        int before;
        int after;
    };
    // The limit is tested before the 10 is added, not clamped afterwards: 99 becomes 109, while
    // 100 stays 100. Each case loads its own level because the food is used up.
    for (const Case& c : {Case{99, 109}, Case{100, 100}, Case{40, 50}}) {
        HeroSim h("1_Home", true);
        h.Step();
        h.anim().zivoty = c.before;
        Collider& food = ColliderOf(h.sim(), "Food");
        h.anim().OnTriggerEnter(food);
        EXPECT_EQ(h.anim().zivoty, c.after) << c.before;
        EXPECT_EQ(h.sim().Get<Text>("HUD/Health").text, std::to_string(c.after));
        // The collider goes off in the same call, while the entity lingers until the wait below is
        // over. The notice reads "10 Food" even in the case where nothing was healed.
        EXPECT_FALSE(food.enabled());
        EXPECT_TRUE(Active(h.sim(), "HUD/FoodNotice"));
        EXPECT_EQ(h.sim().Get<Text>("HUD/FoodNotice/Text").text, "10 Food");
        h.StepSeconds(1.6);
        EXPECT_EQ(h.sim().TryFind("Food"), nullptr);
        EXPECT_FALSE(Active(h.sim(), "HUD/FoodNotice"));
    }
}

TEST_F(Health, GoldRaisesTheSavedGoldAtOnce) {
    HeroSim h("1_Home", true);
    h.Step();
    // 20 already saved plus the pickup's 15 gives 35. The hero's own Gold starts apart from the
    // saved sum and holds just the 15 of this run.
    saved::Set(keys::gold, 20);
    h.anim().OnTriggerEnter(ColliderOf(h.sim(), "Gold"));
    EXPECT_EQ(saved::Get(keys::gold), 35);  // before any further frame
    EXPECT_EQ(h.anim().Gold, 15);
    EXPECT_EQ(h.sim().Get<Text>("HUD/GoldNotice/Text").text, "15 Gold");
}

TEST_F(Health, TwoPickupsInOneStepBothCountAndAStarCountsOnce) {
    HeroSim h("level_two_pickups.json");
    h.Step();
    saved::Set(keys::gold, 0);
    // Here the physics finds the contacts: the body is put where both pickups overlap it, so their
    // trigger events arrive within the same few steps. Losing one of them would leave less than
    // 22.
    h.body().SetPosition(Vec3(0, 0, 3));
    h.Step(3);
    EXPECT_EQ(h.anim().Gold, 22);
    EXPECT_EQ(saved::Get(keys::gold), 22);
    h.Step(3);  // still standing in both: nothing more
    EXPECT_EQ(h.anim().Gold, 22);

    HeroSim level("1_Home", true);
    level.Step();
    // No step runs between the two calls below, so the star still exists for the second one. Its
    // removal alone therefore cannot be what keeps the counter at 1.
    Collider& star = ColliderOf(level.sim(), "HVEZDA");
    level.anim().OnTriggerEnter(star);
    level.anim().OnTriggerEnter(star);  // met again before it goes at the end of the frame
    EXPECT_EQ(level.anim().counter, 1);
}

TEST_F(Health, DamageAbove45ThrowsIntoTheRagDollAndIsTruncated) {
    struct Case {
        float dmg;
        int health;
        bool ragdoll;
    };
    // From 100 health, 45 leaves 55 without a rag doll, as the limit is exclusive. 45.5 also takes
    // 45 off but does throw the hero, so the limit is compared with the untruncated damage. 10.9
    // costs 10.
    for (const Case& c : {Case{45, 55, false}, Case{45.5f, 55, true}, Case{10.9f, 90, false}}) {
        HeroSim h("1_Home", true);
        h.Step();
        HeroPhysic& phys = h.sim().Get<HeroPhysic>("HeroModular");
        h.anim().utok(c.dmg);
        EXPECT_EQ(h.anim().zivoty, c.health) << c.dmg;
        EXPECT_EQ(phys.start, c.ragdoll) << c.dmg;
        EXPECT_TRUE(Active(h.sim(), "HUD/Blood"));
        if (c.ragdoll) {
            // While the rag doll's start is pending every hit is ignored.
            h.anim().utok(30);
            EXPECT_EQ(h.anim().zivoty, c.health);
        }
    }
}

TEST_F(Health, ADeadlyVolumeKillsAndTheDeathPanelFreezesTheGame) {
    HeroSim h("1_Home", true);
    h.Step();
    h.anim().OnTriggerEnter(ColliderOf(h.sim(), "DEAD TRIGGER spike pit"));
    EXPECT_TRUE(h.anim().dead);
    EXPECT_TRUE(h.anim().deady);
    EXPECT_EQ(h.anim().zivoty, 0);
    EXPECT_FALSE(Active(h.sim(), "HUD/DeathPanel"));
    // The panel is still hidden right after the death and must be up 2.1 s later, together with
    // the stopped time scale.
    h.StepSeconds(2.1);
    EXPECT_TRUE(Active(h.sim(), "HUD/DeathPanel"));
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(h.anim().pauza);
    // Reaching the exit afterwards shows no result and saves nothing.
    h.anim().OnTriggerEnter(ColliderOf(h.sim(), "EndGame gate"));
    EXPECT_FALSE(Active(h.sim(), "HUD/ResultPanel"));
    // The key itself must be absent. A stored zero would fail here too.
    EXPECT_FALSE(saved::Has(keys::StarsOfLevel(1)));
}

TEST_F(Health, OnTheFirstLevelTheSpikePitKillsButAnEnemyBlowDoesNotHurt) {
    // The modular hero is hurt by deadly volumes and enemy arrows; an enemy's melee blow is the
    // other hero's danger and leaves this one unhurt.
    HeroSim h("1_Home", true);
    h.StepSeconds(1.0);
    Entity& enemy = h.sim().world().CreateEntity("Enemy");
    auto& attacker = enemy.Add<ExampleAttackComponent>();
    AttackData blow;
    blow.target = &h.hero();
    blow.damage = 30;
    // If the blow counted, its 30 damage would leave 70.
    attacker.MeleeAttack(blow);
    h.Step();
    EXPECT_EQ(h.anim().zivoty, 100);

    // Walking into the spike pit.
    const Vec3 pit = h.sim().Find("DEAD TRIGGER spike pit").transform().position();
    // The hero is put half a metre above the volume's origin with no leftover speed, and the
    // physics has to report the entry this time, unlike the direct call in the test before.
    h.body().SetPosition(pit + Vec3(0, 0.5f, 0));
    h.body().SetVelocity(Vec3(0));
    h.StepSeconds(0.5);
    EXPECT_TRUE(h.anim().dead);
    EXPECT_EQ(h.anim().zivoty, 0);
}

/// A double tap of W: the roll request, here made in mid-air.
void DoubleTapW(HeroSim& h) {
    // One step with the key down, then three with it up, puts the second press four steps after
    // the first, close enough for the motor to take the two as a double tap.
    for (int tap = 0; tap < 2; ++tap) {
        h.KeyDown(Key::W);
        h.Step();
        h.KeyUp(Key::W);
        h.Step(tap == 0 ? 3 : 1);
    }
}

TEST_F(Health, SprintingOffTheEdgeOfTheLevelWithARollEndsInDeathNotAnEndlessFall) {
    HeroSim h("1_Home", true);
    h.StepSeconds(1.0);
    // LevelFloor sits on the hero's entity and gives the height that ends a fall. The bounds want
    // it below the playable ground but not so deep that the fall drags on.
    const float floor = h.hero().entity().Get<LevelFloor>()->Height();
    EXPECT_LT(floor, -5.0f);
    EXPECT_GT(floor, -60.0f);
    // Off the edge, far beyond the ground, with a forward roll asked for in mid-air.
    h.body().SetPosition(Vec3(400, 3, 400));
    h.body().SetVelocity(Vec3(0, 0, 8));
    h.Step(3);
    // The roll has to be requested in the air, so a hero who is still grounded makes the rest of
    // the test pointless.
    ASSERT_FALSE(h.motor().Grounded());
    DoubleTapW(h);
    ASSERT_EQ(h.anim().mainState, MainState::Evade);
    // Up to 360 steps are allowed. An evade that held the hero in its state and kept the death
    // from happening would run into this limit.
    ASSERT_TRUE(h.sim().StepUntil([&] { return h.anim().dead; }, 60 * 6));
    EXPECT_GT(h.hero().position().y, floor - 15.0f);
    EXPECT_NE(h.anim().mainState, MainState::Evade);
    EXPECT_EQ(h.anim().evadeState, HeroAnim::EvadeState::None);
    h.StepSeconds(2.1);
    EXPECT_TRUE(Active(h.sim(), "HUD/DeathPanel"));
}

TEST_F(Health, AMidAirRollRequestEndsWhenTheHeroLands) {
    HeroSim h("1_Home", true);
    h.StepSeconds(1.0);
    const Vec3 p = h.hero().position();
    // Four metres up leaves enough air time for both taps before the landing.
    h.body().SetPosition(p + Vec3(0, 4, 0));
    h.Step(3);
    ASSERT_FALSE(h.motor().Grounded());
    DoubleTapW(h);
    ASSERT_EQ(h.anim().mainState, MainState::Evade);
    h.StepSeconds(5);
    EXPECT_TRUE(h.motor().Grounded());
    EXPECT_NE(h.anim().mainState, MainState::Evade);
    // The request lives in the motor as well as in the animation, so the tap flag and the move
    // state are checked besides mainState.
    EXPECT_FALSE(h.motor().isDoubleTap);
    EXPECT_EQ(h.motor().moveState, HeroMotor::MoveState::Normal);
}

TEST_F(Health, AnEnemyArrowDealsTheDamageItsFlightCarries) {
    HeroSim h("1_Home", true);
    h.Step();
    // Builds a trigger tagged as an enemy arrow. The damage sits in a move component on a child
    // entity, so the hero has to look below the collider's own entity to find it. With damage 0 no
    // child is made.
    const auto arrow = [&](const char* name, int damage) -> Collider& {
        Entity& e = h.sim().world().CreateEntity(name);
        e.tag = "ArrowEnemy";
        Collider& c = e.Add<SphereCollider>();
        c.isTrigger = true;
        if (damage > 0)
            h.sim().world().CreateEntity("Shaft", &e.transform()).Add<move>().damage =
                damage;
        return c;
    };
    h.anim().OnTriggerEnter(arrow("Heavy arrow", 35));
    EXPECT_EQ(h.anim().zivoty, 65);
    h.anim().OnTriggerEnter(arrow("Old arrow", 0));  // no flight: the standard 20
    // The 65 left by the heavy arrow minus the standard 20.
    EXPECT_EQ(h.anim().zivoty, 45);
}

TEST_F(Health, LevelEndSavesByTheRuleAndShowsTheResultOnce) {
    struct Case {
        int savedStars, savedTime, runStars, runTime, wantStars, wantTime;
    };
    // Stars and time are kept separately, the higher star count and the lower time. Saved 3 stars
    // in 120 against a run of 2 in 95 gives 3 and 95; saved 1 in 60 against the same run gives 2
    // and 60. Five collected stars are capped at 3.
    for (const Case& c : {Case{3, 120, 2, 95, 3, 95}, Case{1, 60, 2, 95, 2, 60},
                          Case{2, 95, 2, 95, 2, 95}, Case{0, 999999, 5, 30, 3, 30}}) {
        HeroSim h("1_Home", true);
        h.Step();
        saved::Set(keys::StarsOfLevel(1), c.savedStars);
        saved::Set(keys::TimeOfLevel(1), c.savedTime);
        h.anim().counter = c.runStars;
        h.anim().Gold = 45;
        // The saved time is taken from this clock, so setting it stands for a run of that length.
        h.gui().cass = static_cast<float>(c.runTime);
        h.anim().OnTriggerEnter(ColliderOf(h.sim(), "EndGame gate"));
        EXPECT_EQ(saved::Get(keys::StarsOfLevel(1)), c.wantStars);
        EXPECT_EQ(saved::Get(keys::TimeOfLevel(1)), c.wantTime);
        EXPECT_TRUE(Active(h.sim(), "HUD/ResultPanel"));
        EXPECT_EQ(h.sim().Get<Text>("HUD/ResultPanel/GoldText").text, "Gold earned: 45");
        const int icons = std::min(c.runStars, 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Active(h.sim(), "HUD/ResultPanel/Star" + std::to_string(i)), i < icons);
        // Once: a second exit (or a faster time afterwards) changes nothing.
        h.gui().cass = 1;
        // With the clock at 1 a second save would beat each case's stored time, so an unchanged
        // record shows that nothing was written again.
        h.anim().KonecLevelu();
        EXPECT_EQ(saved::Get(keys::TimeOfLevel(1)), c.wantTime);
        // The game freezes 2 s later; the hero takes no more damage.
        h.anim().utok(500);
        EXPECT_GT(h.anim().zivoty, 0);
        h.StepSeconds(2.1);
        EXPECT_EQ(Time::timeScale(), 0.0f);
    }
}

TEST_F(Health, SafeZonesProtectForThreeSecondsAfterTheLastOneIsLeft) {
    HeroSim h("1_Home", true);
    h.Step();
    HeroAnim& a = h.anim();
    Collider& yard = ColliderOf(h.sim(), "Safe yard");
    // The hero starts in the yard; out of it, away from every volume, it counts no zone.
    h.Step(5);
    EXPECT_EQ(a.safeZonesInside, 1);
    EXPECT_TRUE(a.dontDie);
    // This spot keeps physics contacts out of the hand-made enter and exit calls below. The 3.5 s
    // wait outlasts the 3 s of protection that follow the exit.
    h.body().SetPosition(Vec3(30, 0, -20));
    h.StepSeconds(3.5);
    EXPECT_EQ(a.safeZonesInside, 0);
    EXPECT_FALSE(a.dontDie);
    // Re-entry within 3 s: the first exit's end of protection must not clear the new stay.
    a.OnTriggerEnter(yard);
    a.OnTriggerExit(yard);
    h.StepSeconds(1);
    a.OnTriggerEnter(yard);
    // The first exit's 3 s would run out 2 s into this wait, so the check falls well after the
    // moment at which a stale timer would clear the flag.
    h.StepSeconds(3.5);
    EXPECT_TRUE(a.dontDie);
    // Two zones overlapping: leaving one while inside the other keeps the protection.
    Entity& second = h.sim().world().CreateEntity("Second yard");
    // The tag is what makes this volume a safe zone.
    second.tag = "dontdie";
    BoxCollider& other = second.Add<BoxCollider>();
    other.isTrigger = true;
    a.OnTriggerEnter(other);
    a.OnTriggerExit(yard);
    h.StepSeconds(3.5);
    EXPECT_TRUE(a.dontDie);
    a.OnTriggerExit(other);
    // 2 s after the last exit the protection still holds; the further 1.5 s bring it to 3.5 s and
    // past the end.
    h.StepSeconds(2);
    EXPECT_TRUE(a.dontDie);
    h.StepSeconds(1.5);
    EXPECT_FALSE(a.dontDie);
}

TEST_F(Health, ArrowAndShurikenPickupsAddToTheQuiverAndThePouch) {
    HeroSim h("1_Home", true);
    h.Step();
    HeroAnim& a = h.anim();
    const auto pickup = [&](const char* name, const char* tag) -> Collider& {
        Entity& e = h.sim().world().CreateEntity(name);
        e.tag = tag;
        SphereCollider& c = e.Add<SphereCollider>();
        c.isTrigger = true;
        return c;
    };
    // Counts are taken first, so the checks measure what each pickup adds and do not depend on
    // what the hero starts with.
    const int arrows = a.pocetSipu, red = a.pocetSipuRed, stars = a.pocetShurikenu;
    a.OnTriggerEnter(pickup("toulec", "sipy"));
    EXPECT_EQ(a.pocetSipu, arrows + 5);
    // Plain arrows leave DruhSipu at 0 if there were no red ones before, otherwise at 1. Both
    // quivers carry the same tag, so the entity's name decides which count grows.
    EXPECT_EQ(a.DruhSipu, red < 1 ? 0 : 1);
    a.OnTriggerEnter(pickup("Redtoulec small", "sipy"));
    EXPECT_EQ(a.pocetSipuRed, red + 3);
    EXPECT_EQ(a.DruhSipu, 1);
    EXPECT_EQ(a.celkemSipy, a.pocetSipu + a.pocetSipuRed);
    a.OnTriggerEnter(pickup("pouch", "shuriken"));
    EXPECT_EQ(a.pocetShurikenu, stars + 5);
    // The entities are gone after a step, not within the trigger call.
    h.Step();
    EXPECT_EQ(h.sim().TryFind("toulec"), nullptr);
    EXPECT_EQ(h.sim().TryFind("pouch"), nullptr);
}

TEST_F(Health, TheLevelEndReportSaysWrittenOnlyForValuesInTheFile) {
    struct Case {
        bool inFile;
        const char* said;
        const char* neverSaid;
    };
    // The process id in the name keeps test runs going on side by side out of each other's
    // directory.
    const auto dir =
        std::filesystem::temp_directory_path() / ("ridge-level-end-" + std::to_string(::getpid()));
    // The in-memory case must come first, since it relies on the store opened by the fixture. The
    // loop closes that store at its end, and the second case then opens a file.
    for (const Case& c : {Case{false, "\"1\" = 2 (changed, NOT saved)", "(written)"},
                          Case{true, "\"1\" = 2 (written)", "NOT saved"}}) {
        SCOPED_TRACE(c.said);
        if (c.inFile) {
            ASSERT_TRUE(Prefs::Open(dir / "settings.sqlite3"));
        }
        HeroSim h("1_Home", true);
        h.Step();
        h.anim().counter = 2;
        h.gui().cass = 95;
        // Capturing starts after the setup, so the counts cover what the level end itself logs.
        LogCapture log;
        h.anim().OnTriggerEnter(ColliderOf(h.sim(), "EndGame gate"));
        EXPECT_EQ(log.Count(c.said), 1);
        EXPECT_EQ(log.Count(c.neverSaid), 0);
        // Closed before the directory is deleted, so that the settings file is no longer open
        // then.
        Prefs::Close();
    }
    std::error_code ec;
    // With an error code the removal does not throw, so a failed cleanup does not fail the test.
    std::filesystem::remove_all(dir, ec);
}

}  // namespace
}  // namespace ridge::hero_test
