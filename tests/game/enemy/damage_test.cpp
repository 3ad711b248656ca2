// The damage handler on the enemy yard's guard: difficulty and level scaling, the hit table,
// the death test, the reward, the corpse, weapon drops, removal and a king's level end.
#include "enemy_sim.h"

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "game/ai/attack_state.h"
#include "game/flow/saved_keys.h"
#include "game/hero_integrated/hero_ctrl.h"
#include "game/projectiles/move.h"
#include "game/world/past.h"

#include <algorithm>

namespace ridge::enemy_test {
namespace {

class Damage : public Yard {
protected:
    /// An arrow's ball: tagged "Arrow", with a frozen `move` carrying `damage`.
    Entity& Arrow(int damage) {
        Entity& e = Touch("ArrowBall", "Arrow");
        move& m = e.Add<move>();
        m.enemy = true;
        m.damage = damage;
        m.stopInvoke();
        return e;
    }
};

TEST(EnemyScaling, DifficultyScalesTheFirstAttackAndTheSceneScalesHealthAndFullHealth) {
    PrepareTypes();
    // A bare guard on a scene of the given name, created with "diff" saved beforehand.
    struct Case {
        int diff;
        const char* scene;
        float attack;
        float health;
    };
    const Case cases[] = {
        {0, "1_ostrov", 3, 20},   {1, "2_ostrov", 6, 70},  {2, "3_ostrov", 13, 100},
        {2, "4_ostrov", 13, 120}, {7, "Fixture", 10, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        saved::Set(keys::diff, c.diff);
        hero_ctrl_test::CtrlSimOptions options;
        options.scene = "enemy/yard.json";
        hero_ctrl_test::CtrlSim ctrl(options);
        auto op = ctrl.sim().LoadSceneText(
            R"({"objects": [{"prefab": "enemies/Guard", "name": "Lone"}]})", c.scene,
            LoadSceneMode::Single);
        ASSERT_FALSE(op->failed()) << op->Report();
        ctrl.sim().Step();
        Entity& lone = ctrl.sim().Find("Lone");
        const AttackState* attack = lone.GetInChildren<AttackState>(true);
        ASSERT_NE(attack, nullptr);
        EXPECT_FLOAT_EQ(attack->attackDamage, c.attack);
        const NpcBrain& brain = *lone.Get<NpcBrain>();
        EXPECT_FLOAT_EQ(brain.health, c.health);
        EXPECT_FLOAT_EQ(brain.maxHealth, c.health);
        EXPECT_FLOAT_EQ(lone.Get<ExampleGotHitComponent>()->hp, c.health);
    }
}

TEST(EnemyScaling, AGuardOnTheFirstIslandPaysItsScaledHealthAtOnceWhenItDies) {
    PrepareTypes();
    saved::Set(keys::xp, 100.0f);
    hero_ctrl_test::CtrlSimOptions options;
    options.scene = "enemy/yard.json";
    hero_ctrl_test::CtrlSim ctrl(options);
    // A HUD of the other hero's levels: tagged "gui", without the integrated hero's controller.
    ctrl.sim().LoadSceneText(R"({"objects": [{"prefab": "enemies/Guard", "name": "Lone"},
                                             {"name": "HUD", "tag": "gui"}]})",
                             "1_ostrov", LoadSceneMode::Single);
    ctrl.sim().Step();
    ExampleGotHitComponent& h = *ctrl.sim().Find("Lone").Get<ExampleGotHitComponent>();
    h.Damage(16);  // 20 -> 4: below 5
    EXPECT_TRUE(h.dead);
    // Written through at once (no frame passes): 20 / 2.6.
    EXPECT_NEAR(Prefs::GetFloat("xp"), 100.0f + 20.0f / 2.6f, 1e-3f);
    EXPECT_NEAR(20.0f / 2.6f, 7.69f, 0.005f);
    for (const std::string& e : ctrl.sim().Errors())
        ADD_FAILURE() << e;
}

TEST_F(Damage, ThePunchThatTakesHealthBelowFiveKillsAndNoDamageAtFiveDoesNot) {
    struct Case {
        float health;
        float blow;
        bool dies;
    };
    for (const Case c :
         {Case{6, 10, true}, Case{5, 0, false}, Case{5.5f, 0.4f, false}, Case{5.5f, 0.6f, true}}) {
        SCOPED_TRACE(c.health);
        ExampleGotHitComponent& h = handler();
        h.dead = false;
        brain().health = c.health;
        brain().ChangeActiveStateByName("Patrol");
        const float xp = Prefs::GetFloat("xp");
        h.Damage(c.blow);
        EXPECT_EQ(h.dead, c.dies);
        EXPECT_EQ(State() == "Dead", c.dies);
        EXPECT_EQ(Prefs::GetFloat("xp") > xp, c.dies);
    }
    ExpectNoErrors();
}

TEST_F(Damage, TheContactTableDealsEachRowsDamageAndTheFirstWoundSwitchesToDefendOnce) {
    struct Case {
        const char* name;
        const char* tag;
        float damage;
    };
    const Case cases[] = {{"Punch", "Untagged", 10},
                          {"Kick", "Untagged", 15},
                          {"swordTip", "Untagged", 10},
                          {"Ball", "shurikenHozenej", 33}};
    auto entered = Entered();
    float before = brain().health;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Touch(c.name, c.tag);
        Settle();
        EXPECT_FLOAT_EQ(brain().health, before - c.damage);
        before = brain().health;
    }
    EXPECT_EQ(std::count(entered->begin(), entered->end(), "Defend"), 1);
    EXPECT_TRUE(handler().prvniRana);
    EXPECT_TRUE(sim().log().Contains("damageShuriken 33"));
    ExpectNoErrors();
}

TEST_F(Damage, AOneBlowKillFromFullHealthStaysDeadAndAnArrowIntoTheCorpseWakesNothing) {
    auto entered = Entered();
    Touch("Trap", "past").Add<past>().Dmg = 500;
    Settle();
    ASSERT_TRUE(handler().dead);
    EXPECT_EQ(State(), "Dead");
    EXPECT_EQ(std::count(entered->begin(), entered->end(), "Defend"), 0);

    brain().SetEnabled(false);
    entered->clear();
    Arrow(60);
    Settle();
    EXPECT_EQ(State(), "Dead");
    EXPECT_TRUE(entered->empty()) << entered->front();
    EXPECT_FALSE(brain().enabled());
    EXPECT_FALSE(activity().zasahBool);
}

TEST_F(Damage, AnArrowEngagesItsTargetAndSendsItToLongAttackEvenWhenItKills) {
    auto entered = Entered();
    Arrow(30);
    Settle();
    EXPECT_EQ(handler().damage, 30);
    EXPECT_FLOAT_EQ(brain().health, 70);
    EXPECT_TRUE(activity().zasahBool);
    // The first wound then turns it to defend.
    ASSERT_EQ(*entered, (std::vector<std::string>{"GotHit", "LongAttack", "Defend"}));

    brain().health = 20;
    entered->clear();
    Arrow(30);
    Settle();
    ASSERT_GE(entered->size(), 2u);
    EXPECT_EQ((*entered)[entered->size() - 2], "LongAttack");
    EXPECT_EQ(entered->back(), "Dead");
}

TEST_F(Damage, TwoContactsInOneStepPayOneReward) {
    brain().health = 12;
    const float xp = Prefs::GetFloat("xp");
    Touch("Punch");
    Touch("Kick");
    Settle();
    EXPECT_TRUE(handler().dead);
    EXPECT_NEAR(Prefs::GetFloat("xp") - xp, handler().hp / 2.6f, 1e-3f);
}

TEST_F(Damage, DeathDropsTheWeaponAndRemovesOnlyTheEnemyTenSecondsLater) {
    Entity& weapon =
        sim().Find("Squad/Guard/root/hips/spine/spine2/upperArmR/forearmR/handR/handSlotR/Weapon");
    Ref<Entity> weaponRef(weapon);
    handler().Damage(200);
    ASSERT_TRUE(handler().dead);
    sim().Step();
    EXPECT_EQ(weapon.transform().parent(), nullptr);
    EXPECT_FALSE(weapon.Get<Rigidbody>()->isKinematic);
    EXPECT_FALSE(weapon.Get<Collider>()->isTrigger);
    EXPECT_FALSE(guard().Get<CapsuleCollider>()->enabled());
    Ref<Entity> guardRef(guard());
    sim().StepSeconds(8);
    EXPECT_FALSE(weaponRef.Get());
    EXPECT_TRUE(guardRef.Get());
    sim().StepSeconds(2.2);
    EXPECT_FALSE(guardRef.Get());
    // The group it stood in and what else it holds stay.
    EXPECT_NE(sim().TryFind("Squad/Banner"), nullptr);
    ExpectNoErrors();
}

// A king's death ends the level after its delay, once, also when the delay outlasts the body.
TEST_F(Damage, AKingsDeathEndsTheLevelAfterItsDelayEvenPastTheBodysRemoval) {
    for (float delay : {2.0f, 12.0f}) {
        SCOPED_TRACE(delay);
        if (delay > 2) {
            // A second king, on a fresh scene with the hero.
            ASSERT_FALSE(sim().LoadSceneFile("enemy/yard.json")->failed());
            sim().Step();
        }
        Entity* player = sim().world().FindWithTag("Player");
        ASSERT_NE(player, nullptr);
        Ref<LevelEndProbe> probe(player->Add<LevelEndProbe>());
        Ref<Entity> body(guard());
        handler().King = true;
        handler().prodlevaKing = delay;
        handler().Damage(500);
        sim().StepSeconds(delay - 0.1);
        ASSERT_TRUE(probe.Get());
        EXPECT_EQ(probe->calls, 0);
        sim().StepSeconds(0.2);
        EXPECT_EQ(probe->calls, 1);
        EXPECT_EQ(body.Get() != nullptr, delay < 10);
        sim().StepSeconds(1);
        EXPECT_EQ(probe->calls, 1);
    }
    ExpectNoErrors();
}

}  // namespace
}  // namespace ridge::enemy_test

namespace ridge::enemy_test {
namespace {

// What the hero takes from the guard's blows: whole points off its health, never below 0.
TEST_F(Yard, TheHeroLosesWholePointsPerBlowAndIsDeadAtZero) {
    HeroCtrl& hero = ctrl().hero();
    struct Case {
        float blow;
        int health;
        bool dead;
    };
    for (const Case c : {Case{6.9f, 94, false}, Case{3, 91, false}, Case{90.5f, 1, false},
                         Case{1, 0, true}, Case{5, 0, true}}) {
        hero.utok(c.blow);
        EXPECT_EQ(hero.zivoty, c.health) << c.blow;
        EXPECT_EQ(hero.dead, c.dead) << c.blow;
    }
    // A guard striking the hero goes through the same intake.
    hero.zivoty = 100;
    hero.dead = false;
    activity().zasahBool = true;
    brain().ChangeActiveStateByName("Attack");
    ASSERT_TRUE(sim().StepUntil([&] { return hero.zivoty < 100; }, 180));
    // The store is empty, so difficulty 0: the guard's 10-point blow lands as 3.
    EXPECT_EQ(hero.zivoty, 97);
}

}  // namespace
}  // namespace ridge::enemy_test

namespace ridge::enemy_test {
namespace {

// A player's arrow in flight (the projectiles' own sweep and sticking) hurts the guard it finds,
// once, and stays in its hips.
TEST_F(Damage, AFlyingArrowHurtsTheGuardOnceAndSticksInItsHips) {
    activity().zasahBool = true;
    brain().SetEnabled(false);  // the guard stands where the arrow is aimed
    ctrl().Place(Vec3(6, 0, -10));
    const Vec3 hips = handler().Hip->position();
    const Vec3 from = hips + Vec3(0, 0, -8);
    const Vec3 dir(0, 0, 1);
    Entity& root = sim().world().CreateEntity("ArrowRoot");
    root.transform().SetPositionAndRotation(from + dir * 60.0f, math::LookRotation(dir));
    Entity& arrow = sim().world().CreateEntity("parent", &root.transform());
    arrow.tag = "Arrow";
    arrow.transform().SetPositionAndRotation(from, math::LookRotation(dir));
    Rigidbody& body = arrow.Add<Rigidbody>();
    body.isKinematic = true;
    body.useGravity = false;
    BoxCollider& box = arrow.Add<BoxCollider>();
    box.size = Vec3(0.04f, 0.04f, 0.7f);
    box.isTrigger = true;
    move& m = arrow.Add<move>();
    m.speed = 60;
    m.damage = 40;
    m.hracStrela = true;
    m.root = Ref<Transform>(&root.transform());
    auto entered = Entered();
    sim().StepSeconds(1);
    EXPECT_FLOAT_EQ(brain().health, 60);
    EXPECT_EQ(handler().damage, 40);
    EXPECT_NE(std::find(entered->begin(), entered->end(), "LongAttack"), entered->end());
    EXPECT_TRUE(arrow.transform().IsChildOf(*handler().Hip));
    ExpectNoErrors();
}

}  // namespace
}  // namespace ridge::enemy_test
