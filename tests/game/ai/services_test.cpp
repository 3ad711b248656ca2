// The brain's services: the body turn of the movement service, animation dispatch through both
// adapters, the attack's timing when its clip does not run, the attack receiver, and sounds.
#include "ai_test_support.h"

#include "engine/anim/anim_controller.h"
#include "engine/anim/clip_player.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "game/ai/ai_animation.h"
#include "game/ai/attack_state.h"
#include "game/ai/states_basic.h"

#include <fmt/format.h>

namespace ridge::ai_test {
namespace {

TEST(BodyTurn, TurnsAboutTheVerticalOnlyAndNeverPastTheDirectionOfTravel) {
    struct Case {
        const char* what;
        Vec3 forward, velocity;
        float dt, turnSpeed, k;
        float expected;
    };
    const std::vector<Case> cases = {
        // A right turn at 2 m/s: 2 x (1/60) x 90 x 1 = 3 degrees.
        {"right", {0, 0, 1}, {2, 0, 0}, 1.0f / 60, 90, 1, 3},
        {"left, half speed", {0, 0, 1}, {-2, 0, 0}, 1.0f / 60, 90, 0.5f, -1.5f},
        // Walking straight up a slope: no yaw, and nothing that would pitch the body.
        {"uphill", {0, 0, 1}, {0, 2, 1}, 1.0f / 60, 360, 1, 0},
        // A body already pitched by something else does not roll or pitch further either.
        {"pitched body", glm::normalize(Vec3(0, 0.3f, 1)), {0, 0, 3}, 1.0f / 60, 360, 1, 0},
        // A fast turn stops at the direction of travel (45 degrees away).
        {"no overshoot", {0, 0, 1}, {4, 0, 4}, 0.5f, 720, 1, 45},
        {"standing", {0, 0, 1}, {0, 0, 0}, 1.0f / 60, 360, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(BodyTurnDegrees(c.forward, c.velocity, c.dt, c.turnSpeed, c.k), c.expected,
                    1e-3);
    }
}

class Services : public AiWorld {};

TEST_F(Services, ChasingBodiesStayUpright) {
    Load("arena.json");
    sim.Find("Guard").transform().SetPositionAndRotation(Vec3(0, 0, -12), Quat(1, 0, 0, 0));
    sim.Find("Player").transform().SetPosition(Vec3(6, 0, -2));
    for (int i = 0; i < 60 * 6; ++i) {
        sim.Step();
        for (const char* n : {"Guard", "Ally1", "Ally2"}) {
            const Vec3 up = sim.Find(n).transform().up();
            ASSERT_GT(up.y, 0.9999f) << n << " at frame " << i;
        }
    }
}

// One character with a clip player and its adapter, or an animation controller and its adapter.
const char* kAnimated = R"({"objects": [
  {"prefab": "HumanoidRig", "name": "Clips", "components": [
     {"type": "ClipPlayer", "fields": {"defaultClip": "idle"}},
     {"type": "CharacterAnimator", "id": "clipAdapter"},
     {"type": "NpcBrain", "fields": {"animationCallbackComponent": {"id": "clipAdapter"},
        "animationCallbackMethodName": "OnAnimationState"}}]},
  {"prefab": "HumanoidRig", "name": "Graph", "components": [
     {"type": "AnimController", "fields": {"controller": "enemy", "applyRootMotion": false}},
     {"type": "AnimGraphAnimation", "id": "graphAdapter"},
     {"type": "NpcBrain", "fields": {"animationCallbackComponent": {"id": "graphAdapter"},
        "animationCallbackMethodName": "OnAnimationState"}}]},
  {"name": "Bare", "components": [{"type": "CharacterAnimator"}]},
  {"name": "Records", "components": [
     {"type": "AIAnimationState", "fields": {"name": "walk", "speed": 1.5, "animationWrapMode": "PingPong"}},
     {"type": "AIAnimationState", "fields": {"name": "nope"}},
     {"type": "AIAnimationState", "fields": {"name": "Run", "crossFadeIn": true, "transitionTime": 0.1}},
     {"type": "AIAnimationState", "fields": {"name": "Attack", "crossFadeOut": true}},
     {"type": "AIAnimationState", "fields": {"name": "Defend"}},
     {"type": "AIAnimationState", "fields": {"name": "Idle"}}]}
]})";

TEST_F(Services, TheClipAdapterPlaysRecordsWithTheirSpeedAndWrapMode) {
    LoadText(kAnimated);
    EXPECT_TRUE(
        sim.log().Contains("No animation component found for the 'Bare' object or "
                           "child objects"));
    sim.Step();
    auto records = sim.Find("Records").GetAll<AIAnimationState>();
    NpcBrain& brain = Brain("Clips");
    ClipPlayer& player = sim.Get<ClipPlayer>("Clips");
    brain.PlayAnimation(records[0]);
    sim.Step(20);
    EXPECT_TRUE(player.IsPlaying("walk"));
    ASSERT_NE(player.FindState("walk"), nullptr);
    EXPECT_FLOAT_EQ(player.FindState("walk")->speed, 1.5f);
    EXPECT_EQ(player.FindState("walk")->wrapMode, WrapMode::PingPong);
    sim.log().Clear();
    brain.PlayAnimation(records[1]);
    brain.PlayAnimation(records[1]);
    EXPECT_EQ(sim.log().Count("The animation state \"nope\" couldn't be found.", LogLevel::Warn),
              1);
    EXPECT_TRUE(player.IsPlaying("walk")) << "an unknown record changes nothing";
    // A listener takes the requests instead of the adapter.
    std::vector<std::string> heard;
    brain.onPlayAnimation += [&](AIAnimationState* s) { heard.push_back(s ? s->name : ""); };
    brain.PlayAnimation(records[2]);
    EXPECT_EQ(heard, (std::vector<std::string>{"Run"}));
    sim.Step(30);
    EXPECT_FALSE(player.IsPlaying("jogging"));
}

TEST_F(Services, TheControllerAdapterCrossFadesOnlyWhenARecordAsksForIt) {
    LoadText(kAnimated);
    sim.Step();
    auto records = sim.Find("Records").GetAll<AIAnimationState>();
    NpcBrain& brain = Brain("Graph");
    AnimController& controller = sim.Get<AnimController>("Graph");
    auto& adapter = sim.Get<AnimGraphAnimation>("Graph");
    auto current = [&] {
        sim.Step(15);
        return std::string(controller.CurrentState(0).shortName());
    };
    EXPECT_EQ(current(), "Idle");
    brain.PlayAnimation(records[4]);  // Defend: no cross-fade asked for
    EXPECT_EQ(current(), "Idle");
    EXPECT_EQ(adapter.lastState(), records[4]);
    brain.PlayAnimation(records[2]);  // Run: cross-fades in
    EXPECT_EQ(current(), "Run");
    brain.PlayAnimation(records[3]);  // Attack: no fade in, Run had no fade out
    EXPECT_EQ(current(), "Run");
    brain.PlayAnimation(records[5]);  // Idle: the previous record (Attack) fades out
    EXPECT_EQ(current(), "Idle");
    // The same record again is ignored.
    controller.Play("Run");
    brain.PlayAnimation(records[5]);
    EXPECT_EQ(current(), "Run");
}

class Fight : public AiWorld {
protected:
    void SetUp() override {
        Load("arena.json");
        for (const char* n : {"Ally1", "Ally2", "FarAlly", "DeadAlly"})
            sim.Find(n).SetActive(false);
        Place("Guard", Vec3(0, 0, -10), 0);
        Place("Player", Vec3(0, 0, -8.8f));
        sim.Step();
    }
    AttackState& Attack() { return *Brain("Guard").GetState<AttackState>(); }
    PlayerStandIn& Player() { return sim.Get<PlayerStandIn>("Player"); }
};

// A body whose clip player is switched off still lands its blows on time: the clip position
// is simulated from the attack clip's length.
TEST_F(Fight, BlowsLandOnTimeWithoutARunningClip) {
    sim.Get<ClipPlayer>("Guard").SetEnabled(false);
    Brain("Guard").ChangeActiveStateByName("Attack");
    EXPECT_FLOAT_EQ(Attack().animationLength, 0.7f);
    const double start = sim.time().time;
    sim.StepSeconds(2.5);
    const auto& hits = Player().hitTimes;
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_NEAR(hits[0] - start, 0.35, 0.04);
    for (std::size_t i = 1; i < hits.size(); ++i)
        EXPECT_NEAR(hits[i] - hits[i - 1], 0.7, 0.04);
}

// An attack whose first animation record is empty asks for no animation but still fights.
TEST_F(Fight, AnEmptyFirstAnimationRecordSkipsTheAnimationRequest) {
    Attack().animationStates = {Ref<AIAnimationState>()};
    int requests = 0;
    Brain("Guard").onPlayAnimation += [&](AIAnimationState*) { ++requests; };
    Brain("Guard").ChangeActiveStateByName("Attack");
    sim.StepSeconds(1.2);
    EXPECT_EQ(requests, 0);
    EXPECT_GE(Player().hits, 1);
    EXPECT_TRUE(sim.Errors().empty());
}

TEST_F(Fight, BlowsWithoutATargetOrAtATargetWithoutAHeroAreIgnored) {
    auto& attacker = sim.Get<ExampleAttackComponent>("Guard");
    AttackData data;
    data.damage = 25;
    data.attackState = &Attack();
    attacker.MeleeAttack(data);  // nobody
    Entity& crate = sim.world().CreateEntity("Crate");
    data.target = &crate.transform();
    attacker.MeleeAttack(data);  // nothing there takes blows
    EXPECT_TRUE(sim.Errors().empty());
    EXPECT_EQ(Player().hits, 0);
    data.target = &sim.Find("Player").transform();
    attacker.MeleeAttack(data);
    EXPECT_EQ(Player().hits, 1);
    EXPECT_FLOAT_EQ(Player().health, 75);
    // A receiver that does not handle the attack's method is reported.
    Attack().methodName = "Shove";
    Attack().Attack(Brain("Guard"), &sim.Find("Player").transform());
    ASSERT_EQ(sim.Errors().size(), 1u);
    EXPECT_NE(sim.Errors()[0].find("handles 'Shove'"), std::string::npos) << sim.Errors()[0];
}

TEST_F(Fight, EachBlowPlaysTheAttackSound) {
    Brain("Guard").ChangeActiveStateByName("Attack");
    ASSERT_TRUE(sim.StepUntil([&] { return Player().hits == 1; }, 120));
    AudioSource* source = sim.Find("Guard").Get<AudioSource>();
    ASSERT_NE(source, nullptr) << "added on the first sound";
    EXPECT_TRUE(source->isPlaying());
    ASSERT_TRUE(source->clip);
    EXPECT_EQ(source->clip->name(), "sword_swing_1");
    EXPECT_FLOAT_EQ(source->volume, 0.8f);
    EXPECT_GE(source->pitch, 0.9f);
    EXPECT_LE(source->pitch, 1.1f);
    EXPECT_FALSE(source->loop);
}

// The controller variant of the enemy: its attack is timed by the controller's state.
TEST_F(Services, TheControllerEnemyAttacksOnItsStatesTiming) {
    Load("arena.json");
    for (const char* n : {"Guard", "Ally1", "Ally2", "FarAlly", "DeadAlly"})
        sim.Find(n).SetActive(false);
    Problem error;
    ASSERT_TRUE(sim.scenes().prefabs().Get("EnemyAnimGraph", error)) << error.message;
    Entity& enemy = Template::FromPrefab("EnemyAnimGraph")
                        .Instantiate(sim.world(), Vec3(0, 0, -10), Quat(1, 0, 0, 0));
    Place("Player", Vec3(0, 0, -8.8f));
    EXPECT_TRUE(sim.Errors().empty()) << sim.Errors().front();
    EXPECT_FALSE(sim.log().Contains("An Animator component must be attached"));
    NpcBrain& brain = *enemy.Get<NpcBrain>();
    sim.Step();
    brain.ChangeActiveStateByName("Attack");
    sim.Step(30);
    EXPECT_TRUE(enemy.Get<AnimController>()->CurrentState(0).IsName("Attack"));
    sim.StepSeconds(2.5);
    const auto& hits = sim.Get<PlayerStandIn>("Player").hitTimes;
    ASSERT_GE(hits.size(), 3u);
    for (std::size_t i = 1; i < hits.size(); ++i)
        EXPECT_NEAR(hits[i] - hits[i - 1], 0.7, 0.05);
}

}  // namespace
}  // namespace ridge::ai_test
