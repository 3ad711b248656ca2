// Scenario tests of the enemy prefab on the arena fixture: patrols in every mode, sight, the
// fight (seek, attack timing, defend, losing the player), following, fleeing, calling for help,
// destroyed targets and the pause.
#include "ai_test_support.h"

#include "engine/anim/clip_player.h"
#include "engine/audio/audio_source.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/rigidbody.h"
#include "game/ai/ai_message.h"
#include "game/ai/attack_state.h"
#include "game/ai/patrol_state.h"
#include "game/ai/states_basic.h"
#include "game/ai/states_combat.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>

namespace ridge::ai_test {
namespace {

class Arena : public AiWorld {
protected:
    void SetUp() override { Load("arena.json"); }

    /// Switches off every enemy but the guard (inactive objects run nothing and are not found
    /// by tag).
    void GuardAlone() {
        for (const char* n : {"Ally1", "Ally2", "FarAlly", "DeadAlly"})
            sim.Find(n).SetActive(false);
    }
    template <typename T>
    T& StateOfKind(const std::string& npc) {
        T* s = Brain(npc).GetState<T>();
        if (!s) throw std::runtime_error(npc + " has no such state");
        return *s;
    }
    /// Every state name `npc`'s brain enters from now on, in order.
    std::shared_ptr<std::vector<std::string>> Entered(const std::string& npc) {
        auto log = std::make_shared<std::vector<std::string>>();
        Brain(npc).onStateChanged +=
            [log](BaseState* now, BaseState*) { log->push_back(now ? now->name : ""); };
        return log;
    }
    float Distance(const std::string& a, const std::string& b) {
        const Vec3 d = T(a).position() - T(b).position();
        return glm::length(Vec3(d.x, 0, d.z));
    }
    PlayerStandIn& Player() { return sim.Get<PlayerStandIn>("Player"); }
};

TEST_F(Arena, PatrolPointsAreTheGroupsChildrenInOrdinalNameOrder) {
    const PatrolState& patrol = StateOfKind<PatrolState>("Guard");
    std::vector<std::string> names;
    for (const Ref<Transform>& p : patrol.patrolPoints)
        names.push_back(p->entity().name);
    // The file lists b, A, a, B: ordinal order puts capitals first.
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "a", "b"}));
}

// The guard walks the four points in each mode; `targets` are the points it heads for, in
// order, starting with the first one.
TEST_F(Arena, PatrolVisitsThePointsInEachMode) {
    struct Case {
        PatrolState::PatrolMode mode;
        std::vector<int> expected;  // empty: checked by the rule below (Random)
    };
    const std::vector<Case> cases = {
        {PatrolState::PatrolMode::PingPong, {0, 1, 2, 3, 2, 1, 0, 1}},
        {PatrolState::PatrolMode::Loop, {0, 1, 2, 3, 0, 1, 2}},
        {PatrolState::PatrolMode::Once, {0, 1, 2, 3}},
        {PatrolState::PatrolMode::Random, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Load("arena.json");
        GuardAlone();
        Place("Player", Vec3(19, 0, 19));
        PatrolState& patrol = StateOfKind<PatrolState>("Guard");
        patrol.patrolMode = c.mode;
        patrol.continuePatrolMode = PatrolState::ContinuePatrolMode::Reset;
        patrol.movementSpeed = 5;
        patrol.patrolEndedState = Brain("Guard").GetStateByName("Idle");
        auto entered = Entered("Guard");
        std::vector<int> targets;
        const std::size_t want = c.expected.empty() ? 10 : c.expected.size();
        sim.StepUntil(
            [&] {
                if (StateOf("Guard") == "Patrol" &&
                    (targets.empty() || targets.back() != patrol.currentPatrolPoint) &&
                    patrol.currentPatrolPoint < 4)
                    targets.push_back(patrol.currentPatrolPoint);
                return targets.size() >= want &&
                       (c.mode != PatrolState::PatrolMode::Once || StateOf("Guard") != "Patrol");
            },
            60 * 60);
        if (c.expected.empty()) {
            ASSERT_GE(targets.size(), want);
            std::set<int> seen;
            for (std::size_t i = 0; i < targets.size(); ++i) {
                EXPECT_GE(targets[i], 0);
                EXPECT_LT(targets[i], 4);
                if (i > 0) {
                    EXPECT_NE(targets[i], targets[i - 1]) << "at " << i;
                }
                seen.insert(targets[i]);
            }
            EXPECT_GE(seen.size(), 3u);
        } else {
            EXPECT_EQ(targets, c.expected);
        }
        if (c.mode == PatrolState::PatrolMode::Once) {
            // Past the last point the patrol hands over to its next state.
            ASSERT_FALSE(entered->empty());
            EXPECT_EQ(entered->back(), "Idle");
            EXPECT_EQ(patrol.currentPatrolPoint, 0);
        }
    }
}

TEST_F(Arena, PatrolPointsFromAHelperListNeedAtLeastTwo) {
    PatrolState& patrol = StateOfKind<PatrolState>("Guard");
    List<Ref<Transform>> one{Ref<Transform>(&T("PatrolPoints/A"))};
    sim.log().Clear();
    patrol.SetPatrolPoints(one);
    EXPECT_EQ(patrol.patrolPoints.size(), 4u) << "refused: unchanged";
    EXPECT_TRUE(sim.log().Contains(
        "In order to set patrol points, the array must contain at least two points"));
    List<Ref<Transform>> two{Ref<Transform>(&T("PatrolPoints/b")),
                             Ref<Transform>(&T("PatrolPoints/B"))};
    patrol.SetPatrolPoints(two);
    ASSERT_EQ(patrol.patrolPoints.size(), 2u);
    EXPECT_EQ(patrol.patrolPoints[0]->entity().name, "b");
    EXPECT_EQ(patrol.currentPatrolPoint, 1) << "reset to 0, then one step";
}

// Sight: inside the cone and range with a clear line, not behind, not to the side beyond half
// the cone, not through the wall, not beyond the range.
TEST_F(Arena, TheGuardSeesThePlayerOnlyInsideItsConeAndNotThroughAWall) {
    GuardAlone();
    sim.Step();
    NpcBrain& guard = Brain("Guard");
    guard.SetActive(false);
    struct Case {
        const char* what;
        Vec3 guardAt;
        Vec3 playerAt;
        bool seen;
    };
    const std::vector<Case> cases = {
        {"ahead", {0, 0, -4}, {0, 0, 4}, true},
        {"behind", {0, 0, -4}, {0, 0, -10}, false},
        {"50 degrees to the side", {0, 0, -4}, {4.77f, 0, 0}, true},
        {"70 degrees to the side", {0, 0, -4}, {10.99f, 0, 0}, false},
        {"through the wall", {0, 0, 3}, {0, 0, 9}, false},
        {"in front of the wall", {0, 0, 3}, {0, 0, 5.4f}, true},
        {"beyond the range", {-16, 0, -16}, {-16, 0, 5}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Place("Guard", c.guardAt, 0);
        Place("Player", c.playerAt);
        guard.thisPos = c.guardAt;
        float d2 = 0;
        Transform* seen = guard.GetClosestPlayerWithinSight(guard.objectFinder.GetTransforms(), d2,
                                                            false, nullptr);
        EXPECT_EQ(seen != nullptr, c.seen);
        if (seen) {
            EXPECT_EQ(seen, &T("Player"));
            EXPECT_NEAR(d2, glm::dot(c.playerAt - c.guardAt, c.playerAt - c.guardAt), 1e-3);
        }
    }
}

// The fight: the guard sees the player, calls (nobody is near), seeks, attacks on the clip's
// timing, reloads in its defend state, and loses the player behind the wall.
TEST_F(Arena, TheGuardSeesSeeksAttacksOnItsTimingAndLosesThePlayer) {
    GuardAlone();
    Place("Guard", Vec3(0, 0, -12), 0);
    Place("Player", Vec3(0, 0, -3));
    auto entered = Entered("Guard");
    ASSERT_TRUE(RunUntilState("Guard", "Attack", 60 * 8));
    EXPECT_EQ(*entered, (std::vector<std::string>{"Patrol", "GetHelp", "Seek", "Attack"}));
    EXPECT_LT(Distance("Guard", "Player"), 1.7f);

    // Four blows (attacksBeforeReload + 1), one per pass of the 0.7 s clip, the first half a
    // clip into the attack; then the reload state.
    const double attackStart = sim.time().time;
    ASSERT_TRUE(RunUntilState("Guard", "Defend", 60 * 5));
    const std::vector<double>& hits = Player().hitTimes;
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_NEAR(hits[0] - attackStart, 0.35, 0.05);
    for (std::size_t i = 1; i < hits.size(); ++i)
        EXPECT_NEAR(hits[i] - hits[i - 1], 0.7, 0.035) << "blow " << i;
    EXPECT_FLOAT_EQ(Player().lastDamage, 10);
    EXPECT_FLOAT_EQ(Player().health, 60);

    // Back to attacking after the defend timer; then the player slips behind the wall.
    ASSERT_TRUE(RunUntilState("Guard", "Attack", 60 * 3));
    Place("Player", Vec3(0, 0, 12));
    ASSERT_TRUE(RunUntilState("Guard", "Follow", 10));
    const double lost = sim.time().time;
    ASSERT_TRUE(RunUntilState("Guard", "Patrol", 60 * 5));
    EXPECT_NEAR(sim.time().time - lost, 3.0, 0.1) << "gives up after 3 s without sight";
}

TEST_F(Arena, DefendStandsStillThenStartsItsCooldownAndRedirectsWhileCooling) {
    GuardAlone();
    sim.Step();
    struct DefendProbe : Behaviour {
        int starts = 0, ends = 0;
        void Start(const DefendState&) { ++starts; }
        void End(const DefendState&) { ++ends; }
    };
    AiMessages<DefendState>::Register("OnStartDefending", &DefendProbe::Start);
    AiMessages<DefendState>::Register("OnStopDefending", &DefendProbe::End);
    auto& probe = sim.Find("Guard").Add<DefendProbe>();
    DefendState& defend = StateOfKind<DefendState>("Guard");
    defend.defensiveCallScript = &probe;
    defend.startDefendMethodName = "OnStartDefending";
    defend.endDefendMethodName = "OnStopDefending";
    NpcBrain& guard = Brain("Guard");

    guard.ChangeActiveStateByName("Defend");
    EXPECT_TRUE(guard.isDefending);
    EXPECT_EQ(probe.starts, 1);
    const Vec3 at = T("Guard").position();
    sim.StepSeconds(1.0);
    EXPECT_EQ(StateOf("Guard"), "Defend");
    EXPECT_LT(glm::distance(at, T("Guard").position()), 0.05f) << "stands still";
    ASSERT_TRUE(RunUntilState("Guard", "Attack", 60));  // its 1.2 s timer
    EXPECT_FALSE(guard.isDefending);
    EXPECT_EQ(probe.ends, 1);
    EXPECT_NEAR(defend.cooledDownTime, sim.time().time + 3, 0.05) << "cooldown from the end";

    // While it cools down, a change to Defend is sent on to Attack without entering.
    guard.ChangeActiveStateByName("Defend");
    EXPECT_EQ(StateOf("Guard"), "Attack");
    EXPECT_FALSE(guard.isDefending);
    EXPECT_EQ(probe.starts, 1);
    EXPECT_EQ(probe.ends, 1) << "a state that was not entered is not ended";
}

// Following: the chase mode starts nearer than 8 m and breaks farther than 14 m, and in between
// the mode is kept; the follower closes in at the mode's speed.
TEST_F(Arena, FollowKeepsItsModeInsideTheDistanceBand) {
    GuardAlone();
    Place("Guard", Vec3(0, 0, -16), 0);
    Place("Player", Vec3(0, 0, -4));  // 12 m ahead
    sim.Step();
    NpcBrain& guard = Brain("Guard");
    guard.ChangeActiveStateByName("Follow");
    FollowState& follow = StateOfKind<FollowState>("Guard");
    auto at = [&](float metres) {
        Place("Player", T("Guard").position() + T("Guard").forward() * metres);
        sim.Step();
        return follow.curFollowMode;
    };
    using M = FollowState::FollowMode;
    EXPECT_EQ(at(12), M::Normal);
    EXPECT_EQ(at(7), M::Chase);
    EXPECT_EQ(at(12), M::Chase) << "kept inside the band";
    EXPECT_EQ(at(15), M::Normal);
    EXPECT_EQ(at(9), M::Normal) << "kept inside the band";
    at(5);
    sim.StepSeconds(0.3);
    EXPECT_FLOAT_EQ(guard.navMeshAgent->speed, follow.chaseSpeed);
    ASSERT_TRUE(RunUntilState("Guard", "Attack", 60 * 3));
    EXPECT_LT(Distance("Guard", "Player"), 1.7f);
}

TEST_F(Arena, ALowOnHealthGuardFleesAwayFromThePlayerUntilSafe) {
    GuardAlone();
    Place("Guard", Vec3(0, 0, -12), 0);
    Place("Player", Vec3(0, 0, -8));
    ASSERT_TRUE(RunUntilState("Guard", "Seek", 60 * 2));
    Brain("Guard").health = 20;
    ASSERT_TRUE(RunUntilState("Guard", "Flee", 5));
    const float start = Distance("Guard", "Player");
    sim.StepSeconds(1.5);
    EXPECT_GT(Distance("Guard", "Player"), start + 3) << "runs away";
    ASSERT_TRUE(RunUntilState("Guard", "Idle", 60 * 6));
    EXPECT_GT(Distance("Guard", "Player"), 15);
}

TEST_F(Arena, FleeingWithNoPlayerLeftDoesNothing) {
    GuardAlone();
    sim.Step();
    NpcBrain& guard = Brain("Guard");
    // Without its "beyond 15 m" trigger (which fires when there is no player at all), the
    // guard stays in its flee state.
    StateOfKind<FleeState>("Guard").triggers.clear();
    guard.ChangeActiveStateByName("Flee");
    sim.Step();
    sim.world().Destroy(sim.Find("Player"));
    sim.Step();
    const Vec3 destination = guard.currentDestination();
    sim.Step(30);
    EXPECT_EQ(StateOf("Guard"), "Flee");
    EXPECT_EQ(guard.currentDestination(), destination) << "no new move without a player";
    EXPECT_TRUE(sim.Errors().empty());
}

// Calling for help reaches the living allies within 15 m that have a help state: not the
// caller, not the dead, not the far one, not a tagged object without a brain.
TEST_F(Arena, GetHelpSwitchesExactlyTheRightAllies) {
    sim.Find("Guard").Get<Alarm>()->alarmSound =
        sim.world().System<AudioSystem>()->Clip("sword_swing_1");
    sim.Step();
    Place("Guard", Vec3(-6, 0, -4), 0);
    Place("Player", Vec3(-6, 0, 2));
    std::map<std::string, std::shared_ptr<std::vector<std::string>>> entered;
    for (const char* n : {"Guard", "Ally1", "Ally2", "FarAlly", "DeadAlly"})
        entered[n] = Entered(n);
    ASSERT_TRUE(RunUntilState("Guard", "GetHelp", 60));
    const Vec3 caller = T("Guard").position();
    for (const char* n : {"Ally1", "Ally2"}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(*entered[n], (std::vector<std::string>{"Help"}));
        EXPECT_EQ(StateOf(n), "Help");
        EXPECT_LT(glm::distance(StateOfKind<HelpState>(n).helpPoint, caller), 0.1f);
    }
    EXPECT_EQ(StateOf("FarAlly"), "Idle");
    EXPECT_TRUE(entered["FarAlly"]->empty());
    EXPECT_EQ(StateOf("DeadAlly"), "Dead");
    EXPECT_TRUE(entered["DeadAlly"]->empty());
    EXPECT_EQ(*entered["Guard"], (std::vector<std::string>{"GetHelp"}));
    // The alarm sounded once ("OnGetHelp" to the caller's object).
    ASSERT_NE(sim.Find("Guard").Get<AudioSource>(), nullptr);
    EXPECT_EQ(sim.Find("Guard").Get<AudioSource>()->oneShotCount(), 1);
    // The helpers make for the caller and join the fight.
    ASSERT_TRUE(RunUntilState("Ally2", "Seek", 60 * 5));
}

// A target destroyed between frames is dropped before any distance is taken.
TEST_F(Arena, ADestroyedTargetIsPrunedBeforeDistancesAreTaken) {
    GuardAlone();
    Entity& decoy = sim.world().CreateEntity("Decoy");
    decoy.tag = "Player";
    decoy.transform().SetPosition(Vec3(-6, 0, -8.5f));
    Place("Guard", Vec3(-6, 0, -10), 0);
    Place("Player", Vec3(10, 0, -10));
    sim.Step();
    NpcBrain& guard = Brain("Guard");
    ASSERT_EQ(guard.objectFinder.taggedTransforms.size(), 2u);
    guard.ChangeActiveStateByName("Attack");
    sim.Step();
    EXPECT_EQ(guard.lastKnownTarget.Get(), &decoy.transform());
    sim.world().Destroy(decoy);
    sim.Step();  // the decoy goes at the end of this frame
    sim.Step();
    EXPECT_EQ(guard.objectFinder.taggedTransforms.size(), 1u);
    EXPECT_EQ(guard.GetClosestPlayer(guard.objectFinder.GetTransforms()), &T("Player"));
    // Beyond 2.5 m of the only player left: the attack gives way to the follow state.
    EXPECT_EQ(StateOf("Guard"), "Follow");
    EXPECT_TRUE(sim.Errors().empty());
}

// A copy of a running enemy starts afresh: its own first state, one eye, no borrowed listeners.
TEST_F(Arena, ACopyOfARunningEnemyStartsAfresh) {
    GuardAlone();
    Place("Player", Vec3(-6, 0, -4));
    ASSERT_TRUE(RunUntilState("Guard", "Seek", 120));
    auto entered = Entered("Guard");
    Entity& copy = sim.world().Spawn(sim.Find("Guard"), Vec3(10, 0, -16), Quat(1, 0, 0, 0));
    copy.name = "Copy";
    NpcBrain& brain = *copy.Get<NpcBrain>();
    EXPECT_EQ(brain.currentState(), nullptr);
    sim.Step();
    ASSERT_NE(brain.currentState(), nullptr);
    EXPECT_EQ(brain.currentState()->entity().transform().parent(), &copy.transform())
        << "its own states";
    EXPECT_EQ(brain.currentState()->name, "Patrol");
    int eyes = 0;
    for (const Transform* c : copy.transform().children())
        eyes += c->entity().name == "Sight Transform";
    EXPECT_EQ(eyes, 1);
    EXPECT_EQ(brain.sightTransform->parent(), &copy.transform());
    for (const std::string& s : *entered)
        EXPECT_NE(s, "Patrol") << "the copy's changes are not reported to the guard's listener";
}

// What the activity manager does with a far enemy: brain, clip player and agent off, body asleep;
// and back on.
void SwitchEnemy(Entity& enemy, bool on) {
    enemy.Get<NpcBrain>()->SetEnabled(on);
    enemy.Get<ClipPlayer>()->SetEnabled(on);
    enemy.Get<NavMeshAgent>()->SetEnabled(on);
    if (on)
        enemy.Get<Rigidbody>()->WakeUp();
    else
        enemy.Get<Rigidbody>()->Sleep();
}

TEST_F(Arena, ASwitchedOffEnemyStandsStillOutOfTheCrowdAndResumesWhereItWasWhenSwitchedOn) {
    GuardAlone();
    Place("Guard", Vec3(0, 0, -12), 0);
    Place("Player", Vec3(0, 0, -3));
    ASSERT_TRUE(RunUntilState("Guard", "Seek", 60 * 4));
    sim.StepSeconds(0.3);
    Entity& guard = sim.Find("Guard");
    const NavigationSystem& nav = *sim.world().System<NavigationSystem>();
    const int crowd = nav.stats().crowdAgents;
    auto clipTimes = [&] {
        std::map<std::string, float> times;
        for (const ClipState& c : guard.Get<ClipPlayer>()->states())
            if (c.enabled) times[c.name()] = c.time;
        return times;
    };
    const std::map<std::string, float> playing = clipTimes();
    ASSERT_FALSE(playing.empty());
    const Vec3 at = T("Guard").position();

    SwitchEnemy(guard, false);
    sim.StepSeconds(2);
    EXPECT_EQ(nav.stats().crowdAgents, crowd - 1);
    EXPECT_FALSE(guard.Get<NavMeshAgent>()->isOnNavMesh());
    EXPECT_TRUE(guard.Get<Rigidbody>()->IsSleeping());
    EXPECT_EQ(clipTimes(), playing) << "the clips stand still";
    EXPECT_EQ(T("Guard").position(), at);
    EXPECT_EQ(guard.Get<Rigidbody>()->position(), at);

    SwitchEnemy(guard, true);
    sim.Step();
    EXPECT_EQ(nav.stats().crowdAgents, crowd);
    EXPECT_FALSE(guard.Get<Rigidbody>()->IsSleeping());
    NavMeshHit nearest;
    ASSERT_TRUE(nav.SamplePosition(at, 1.0f, nearest));
    EXPECT_LT(glm::distance(guard.Get<NavMeshAgent>()->nextPosition(), nearest.position), 0.2f);
    for (const auto& [name, time] : clipTimes())
        if (playing.count(name)) {
            SCOPED_TRACE(name);
            EXPECT_GT(time, playing.at(name)) << "the clip goes on from where it stood";
            EXPECT_LT(time, playing.at(name) + 0.1f);
        }
    ASSERT_TRUE(RunUntilState("Guard", "Attack", 60 * 8)) << "the chase goes on";
    EXPECT_GT(glm::distance(guard.Get<Rigidbody>()->position(), at), 0.5f)
        << "the body follows the walking enemy again";
}

TEST_F(Arena, TimeScaleZeroFreezesEveryBrain) {
    Place("Guard", Vec3(0, 0, -12), 0);
    Place("Player", Vec3(0, 0, -3));
    ASSERT_TRUE(RunUntilState("Guard", "Attack", 60 * 8));
    sim.StepSeconds(0.2);
    std::map<std::string, std::string> states;
    std::map<std::string, Vec3> places;
    for (const char* n : {"Guard", "Ally1", "Ally2", "FarAlly"}) {
        states[n] = StateOf(n);
        places[n] = T(n).position();
    }
    const int hits = Player().hits;
    const Quat facing = T("Guard").rotation();
    sim.SetTimeScale(0);
    sim.StepSeconds(5);
    for (const char* n : {"Guard", "Ally1", "Ally2", "FarAlly"}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(StateOf(n), states[n]);
        EXPECT_EQ(T(n).position(), places[n]);
    }
    EXPECT_EQ(Player().hits, hits);
    EXPECT_EQ(T("Guard").rotation(), facing);
    sim.SetTimeScale(1);
    sim.StepSeconds(1.5);
    EXPECT_GT(Player().hits, hits) << "the fight goes on once the game runs";
}

}  // namespace
}  // namespace ridge::ai_test
