// The smaller states and helpers: idle facing, help answered, retagging, turning into another
// object, removal after death, the ranged attack and its projectile, adding components by name.
#include "ai_test_support.h"

#include "engine/physics/collider.h"
#include "game/ai/ai_helpers.h"
#include "game/ai/attack_state.h"
#include "game/ai/states_basic.h"
#include "game/ai/states_combat.h"

namespace ridge::ai_test {
namespace {

class States : public AiWorld {
protected:
    void SetUp() override {
        Load("arena.json");
        for (const char* n : {"Ally1", "Ally2", "FarAlly", "DeadAlly"})
            sim.Find(n).SetActive(false);
        Place("Guard", Vec3(0, 0, -10), 0);
        Place("Player", Vec3(0, 0, 10));  // behind the wall
        sim.Step();
    }
    // Looks the brain up by name on each call, so tests that have the guard removed ask
    // sim.TryFind afterwards instead.
    NpcBrain& Guard() { return Brain("Guard"); }
};

TEST_F(States, IdleMakesItsTurnTargetAndFacesTheNearestPlayerWhenAsked) {
    IdleState& idle = *Guard().GetState<IdleState>();
    idle.rotatesTowardTarget = true;
    // The player steps into the open below; with its triggers left in place, Idle could be left
    // before the turn is finished.
    idle.triggers.clear();
    Guard().ChangeActiveStateByName("Idle");
    // No step lies between the change and this check, so the helper has to be made on entering the
    // state, not in a later update.
    Entity* helper = idle.targetRotationObject.Get();
    ASSERT_NE(helper, nullptr);
    EXPECT_EQ(helper->name, "RotationTarget");
    EXPECT_EQ(helper->transform().parent(), &T("Guard"));
    Place("Player", Vec3(8, 0, -10));  // due right, in the open
    sim.StepSeconds(1);
    // Yaw counts from +z towards +x, and the player is 8 m along +x from the guard, hence 90
    // degrees.
    EXPECT_NEAR(T("Guard").eulerAngles().y, 90, 2) << "turned to face the player";
    Guard().ChangeActiveStateByName("Patrol");
    sim.Step();
    EXPECT_EQ(idle.targetRotationObject.Get(), nullptr);
    EXPECT_EQ(sim.TryFind("Guard/RotationTarget"), nullptr) << "removed when left";
}

TEST_F(States, HelpGoesToTheCallAndHandsOverThere) {
    HelpState& help = *Guard().GetState<HelpState>();
    help.triggers.clear();
    help.helpPoint = Vec3(-6, 0, -4);
    Guard().ChangeActiveStateByName("Help");
    // The call is about 8.5 m from the guard's start (6 m along each axis), so some 6.4 m must be
    // covered before the 2.1 m check below can hold.
    ASSERT_TRUE(RunUntilState("Guard", "Seek", 60 * 5));
    EXPECT_LT(glm::distance(T("Guard").position(), help.helpPoint), 2.1f);
}

TEST_F(States, RetaggingTurningIntoAnotherObjectAndRemovalAfterDeath) {
    // A retag state on the guard.
    Entity& states = sim.Find("Guard/States");
    auto& retag = states.Add<ChangeTagState>();
    retag.name = "Retag";
    retag.newTag = "Friend";
    auto& change = states.Add<ChangeState>();
    change.name = "Change";
    change.changeInto = Template::FromPrefab("HumanoidRig");
    // The brain's list refers to components that live on the child object, so both are added there
    // and named before the brain is asked for them by name.
    Guard().states.emplace_back(&retag);
    Guard().states.emplace_back(&change);
    Guard().ChangeActiveStateByName("Retag");
    // Checked without a step: the new tag has to be in place as soon as the state is entered.
    EXPECT_EQ(sim.Find("Guard").tag, "Friend");

    Guard().ChangeActiveStateByName("Change");
    sim.Step(2);
    EXPECT_EQ(sim.TryFind("Guard"), nullptr) << "replaced";
    // The replacement goes by its prefab's name, not the guard's, which is why the two lookups use
    // different names.
    Entity* copy = sim.TryFind("HumanoidRig");
    ASSERT_NE(copy, nullptr);
    EXPECT_LT(glm::distance(copy->transform().position(), Vec3(0, 0, -10)), 0.2f)
        << "made where the enemy stood";
}

TEST_F(States, ADeadStateWithATimeRemovesTheEnemyAfterIt) {
    DeadState& dead = *Guard().GetState<DeadState>();
    dead.destroyAfterTime = 0.5f;
    Guard().ChangeActiveStateByName("Dead");
    EXPECT_TRUE(dead.destroyThis);
    // 0.4 s is short of the 0.5 s limit and the next 0.2 s brings the total to 0.6 s, so the two
    // checks bracket the removal.
    sim.StepSeconds(0.4);
    EXPECT_NE(sim.TryFind("Guard"), nullptr);
    sim.StepSeconds(0.2);
    EXPECT_EQ(sim.TryFind("Guard"), nullptr);
}

// The ranged receiver fires the enemy's projectile at the player: it hurts through a trigger
// of a "Player" object and only explodes on anything solid.
TEST_F(States, RangedAttacksFireProjectilesThatHurtThroughThePlayersTrigger) {
    auto& attacker = sim.Get<ExampleAttackComponent>("Guard");
    attacker.projectilePrefab = Template::FromPrefab("EnemyProjectile");
    AttackState& attack = *Guard().GetState<AttackState>();
    // The target stays unset for the first call, which must log the message and launch nothing.
    AttackData data;
    data.attackState = &attack;
    sim.log().Clear();
    attacker.RangedAttack(data);
    EXPECT_TRUE(sim.log().Contains(
        "attackData.target is null, you may want to have a NoPlayerInSight trigger on the AI "
        "'Guard'"));
    EXPECT_EQ(sim.TryFind("EnemyProjectile"), nullptr);

    // A child of the guard, so the offset is local: with the guard at z = -10 and yaw 0, shots
    // leave from (0, 1.4, -9.5), 5.5 m short of the player.
    auto& body = sim.world().CreateEntity("Launch", &T("Guard"));
    body.transform().SetLocalPosition(Vec3(0, 1.4f, 0.5f));
    attacker.launchPointWeapon = &body.transform();
    Place("Player", Vec3(0, 0, -4));
    auto& hurtBox = sim.Find("Player").Add<SphereCollider>();
    hurtBox.isTrigger = true;
    // Wide enough to reach out in front of the player's solid capsule, so that the shot touches
    // the trigger first.
    hurtBox.radius = 1.6f;
    hurtBox.center = Vec3(0, 1.2f, 0);
    data.target = &T("Player");
    attacker.RangedAttack(data);
    ASSERT_NE(sim.TryFind("EnemyProjectile"), nullptr);
    const bool hit = sim.StepUntil([&] { return sim.Get<PlayerStandIn>("Player").hits > 0; }, 120);
    ASSERT_TRUE(hit);
    EXPECT_FLOAT_EQ(sim.Get<PlayerStandIn>("Player").lastDamage, 15);
    sim.Step();
    EXPECT_EQ(sim.TryFind("EnemyProjectile"), nullptr) << "exploded";

    // Without the trigger the shot meets the solid capsule: it explodes, nobody is hurt.
    hurtBox.SetEnabled(false);
    attacker.RangedAttack(data);
    sim.StepSeconds(1);
    EXPECT_EQ(sim.TryFind("EnemyProjectile"), nullptr);
    // The count still stands at 1 from the first shot, which shows that the second did no damage.
    EXPECT_EQ(sim.Get<PlayerStandIn>("Player").hits, 1);
}

TEST_F(States, ComponentsAreAddedByTheirRegisteredNames) {
    Entity& e = sim.world().CreateEntity("Spare");
    EXPECT_NE(dynamic_cast<Alarm*>(ComponentHelper::AddComponentByName(e, "Alarm", "Ridge")),
              nullptr)
        << "an unknown namespace falls back to the bare name";
    EXPECT_EQ(ComponentHelper::AddComponentByName(e, "NoSuchThing"), nullptr);
    // BaseState is a real class, the base of other states, yet asking for it by name gives null
    // just as an unknown name does.
    EXPECT_EQ(ComponentHelper::AddComponentByName(e, "BaseState"), nullptr);
}

}  // namespace
}  // namespace ridge::ai_test
