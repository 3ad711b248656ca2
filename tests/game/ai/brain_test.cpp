// The brain's state machine on small scenes: state changes from global and state triggers,
// cooldown gates, changes to no state, brains without a state, hits, sub-triggers and
// inversion, cooldown limits, save ids and target finders.
#include "ai_test_support.h"
#include "probes.h"

#include "engine/core/log.h"
#include "game/ai/ai_helpers.h"
#include "game/ai/states_basic.h"
#include "game/ai/states_combat.h"
#include "game/ai/triggers.h"

#include <fmt/format.h>

namespace ridge::ai_test {
namespace {

class StateMachine : public AiWorld {
protected:
    void SetUp() override {
        RegisterProbes();
        Journal().clear();
    }

    /// A scene with one NPC: `brain` are the NpcBrain's fields, `parts` the components of its
    /// "States" child (states and triggers with ids), `more` further top-level objects.
    void Npc(const std::string& brain, const std::string& parts, const std::string& more = "") {
        LoadText(fmt::format(R"({{"objects": [
            {{"name": "Npc", "components": [{{"type": "NpcBrain", "fields": {{ {} }} }}],
              "children": [{{"name": "States", "components": [ {} ]}}]}}{}{}
        ]}})",
                             brain, parts, more.empty() ? "" : ",", more));
    }
    template <typename T>
    T& Part(const std::string& id) {
        for (T* c : sim.Find("Npc/States").GetAll<T>())
            if (c->saveId == std::stoi(id)) return *c;
        throw std::runtime_error("no part with save id " + id);
    }
    BaseState& State(const std::string& name) {
        BaseState* s = Brain("Npc").GetStateByName(name);
        if (!s) throw std::runtime_error("no state " + name);
        return *s;
    }
    std::string Current() { return StateOf("Npc"); }
};

// Three probe states A, B, C; the ProbeTriggers carry save ids so tests can find them.
const char* kStatesABC = R"(
    {"type": "ProbeState", "id": "A", "fields": {"name": "A"}},
    {"type": "ProbeState", "id": "B", "fields": {"name": "B"}},
    {"type": "ProbeState", "id": "C", "fields": {"name": "C"}})";

TEST_F(StateMachine, TwoGlobalTriggersInOneFrameEachRunExitAndEntryOnce) {
    Npc(R"("initialState": {"id": "A"}, "states": [{"id": "A"}, {"id": "B"}, {"id": "C"}],
           "triggers": [{"id": "toB"}, {"id": "toC"}])",
        std::string(kStatesABC) + R"(,
        {"type": "ProbeTrigger", "id": "toB", "fields": {"saveId": 1, "transitionState": {"id": "B"}}},
        {"type": "ProbeTrigger", "id": "toC", "fields": {"saveId": 2, "transitionState": {"id": "C"}}})");
    sim.Step();
    ASSERT_EQ(Current(), "A");
    std::vector<std::pair<std::string, std::string>> changes;
    Brain("Npc").onStateChanged += [&](BaseState* now, BaseState* before) {
        changes.emplace_back(now ? now->name : "", before ? before->name : "");
    };
    Journal().clear();
    Part<ProbeTrigger>("1").fire = true;
    Part<ProbeTrigger>("2").fire = true;
    sim.Step();
    // The later trigger wins; each state is left and entered exactly once, and the state that
    // runs is the one the last change entered.
    EXPECT_EQ(Journal(),
              (std::vector<std::string>{"exit A", "enter B", "exit B", "enter C", "act C"}));
    EXPECT_EQ(Current(), "C");
    EXPECT_EQ(Brain("Npc").previousState()->name, "B");
    EXPECT_EQ(changes, (std::vector<std::pair<std::string, std::string>>{{"B", "A"}, {"C", "B"}}));
    // Global triggers are initialised at start-up and on every change.
    EXPECT_EQ(Part<ProbeTrigger>("1").inits, 1 + 1 + 2);
}

TEST_F(StateMachine, ACooldownRedirectInsideAnEntryLeavesTheRedirectedStateCurrent) {
    Npc(R"("initialState": {"id": "A"}, "states": [{"id": "A"}, {"id": "S"}, {"id": "R"}],
           "triggers": [{"id": "toR"}])",
        R"({"type": "ProbeState", "id": "A", "fields": {"name": "A"}},
           {"type": "ProbeState", "id": "S", "fields": {"name": "S"}},
           {"type": "ProbeCooldownState", "id": "R", "fields": {"name": "R", "cooldownTime": 10,
              "switchStateIfStillCoolingDown": true, "stillCoolingDownState": {"id": "S"}}},
           {"type": "ProbeTrigger", "id": "toR", "fields": {"saveId": 1, "transitionState": {"id": "R"}}})");
    sim.Step();
    NpcBrain& brain = Brain("Npc");
    brain.ChangeActiveStateByName("R");  // first visit: enters and starts its 10 s cooldown
    ASSERT_EQ(Current(), "R");
    brain.ChangeActiveStateByName("A");
    Journal().clear();
    std::vector<std::string> changes;
    brain.onStateChanged += [&](BaseState* now, BaseState* before) {
        changes.push_back((now ? now->name : "-") + "<" + (before ? before->name : "-"));
    };
    Part<ProbeTrigger>("1").fire = true;
    sim.Step();
    // R is still cooling down: its gate sends the brain to S instead. R was never entered, so
    // it is not ended either, and S — the state the change left — is the one that runs.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"exit A", "enter S", "act S"}));
    EXPECT_EQ(Current(), "S");
    EXPECT_EQ(changes, (std::vector<std::string>{"S<R", "R<A"}));
    EXPECT_FALSE(State("R").entered());
}

TEST_F(StateMachine, TheCooldownGateRefusesToBounceAStateToItself) {
    Npc(R"("initialState": {"id": "A"}, "states": [{"id": "A"}, {"id": "R"}])",
        R"({"type": "ProbeState", "id": "A", "fields": {"name": "A"}},
           {"type": "ProbeCooldownState", "id": "R", "fields": {"name": "R", "cooldownTime": 10,
              "switchStateIfStillCoolingDown": true, "stillCoolingDownState": {"id": "R"}}})");
    sim.Step();
    Brain("Npc").ChangeActiveStateByName("R");
    Brain("Npc").ChangeActiveStateByName("A");
    sim.log().Clear();
    Brain("Npc").ChangeActiveStateByName("R");
    EXPECT_EQ(Current(), "R");
    EXPECT_TRUE(State("R").entered());
    EXPECT_TRUE(sim.log().Contains(
        "Switching back to the same state when a cooldown isn't finished would lock up the "
        "system, choose another state other than 'R' in the state 'R'"));
}

TEST_F(StateMachine, AChangeToNoStateWarnsAndTheStateKeepsRunning) {
    Npc(R"("initialState": {"id": "A"}, "states": [{"id": "A"}], "triggers": [{"id": "nowhere"}])",
        R"({"type": "ProbeState", "id": "A", "fields": {"name": "A"}},
           {"type": "ProbeTrigger", "id": "nowhere", "fields": {"saveId": 1, "fire": true}})");
    sim.Step(5);
    EXPECT_EQ(Current(), "A");
    EXPECT_EQ(Count("enter A"), 1);
    EXPECT_EQ(Count("exit A"), 0) << "the state is neither ended nor entered again";
    EXPECT_EQ(Count("act A"), 5);
    EXPECT_EQ(sim.log().Count("a change to no state", LogLevel::Warn), 1) << "warned once";
}

TEST_F(StateMachine, ABrainWithoutAnInitialStateWarnsOnceAndRunsNothing) {
    Npc(R"("states": [{"id": "A"}], "triggers": [{"id": "t"}])",
        R"({"type": "ProbeState", "id": "A", "fields": {"name": "A"}},
           {"type": "ProbeTrigger", "id": "t", "fields": {"saveId": 1}})");
    sim.Step(10);
    EXPECT_EQ(Brain("Npc").currentState(), nullptr);
    EXPECT_TRUE(Journal().empty());
    EXPECT_EQ(Part<ProbeTrigger>("1").evaluations, 0);
    EXPECT_EQ(sim.log().Count("no initialState", LogLevel::Warn), 1);
    Brain("Npc").GotHit(10);  // no got-hit state: nothing happens
    EXPECT_FLOAT_EQ(Brain("Npc").health, 100);
    // Given a state later, it runs.
    Brain("Npc").ChangeActiveStateByName("A");
    sim.Step();
    EXPECT_EQ(Count("act A"), 1);
}

TEST_F(StateMachine, ChangesByNameAndIndex) {
    Npc(R"("initialState": {"id": "A"}, "states": [{"id": "A"}, {"id": "B"}, {"id": "C"}])",
        kStatesABC);
    sim.Step();
    NpcBrain& b = Brain("Npc");
    b.ChangeActiveStateByName("Nobody");
    EXPECT_EQ(Current(), "A") << "an unknown name changes nothing";
    b.ChangeActiveStateByIndex(2);
    EXPECT_EQ(Current(), "C");
    b.ChangeActiveStateByIndex(7);
    EXPECT_EQ(Current(), "C");
    b.ChangeActiveStateByName("C");  // to itself: ended and entered again
    EXPECT_EQ(Count("exit C"), 1);
    EXPECT_EQ(Count("enter C"), 2);
    EXPECT_EQ(b.GetState<ProbeState>()->name, "A");
    EXPECT_EQ(b.stateCount(), 3);
}

// Hits: the got-hit state decides whether damage lands and whether the brain switches.
TEST_F(StateMachine, GotHitHurtsAndSwitchesOnlyWhenTheEnemyCanBeHit) {
    Npc(R"("initialState": {"id": "A"}, "damageMultiplier": 1.5,
           "states": [{"id": "A"}, {"id": "hit"}, {"id": "dead"}])",
        R"({"type": "ProbeState", "id": "A", "fields": {"name": "A"}},
           {"type": "GotHitState", "id": "hit", "fields": {"name": "GotHit", "cooldownTime": 1}},
           {"type": "DeadState", "id": "dead", "fields": {"name": "Dead"}})");
    sim.Step();
    NpcBrain& b = Brain("Npc");
    b.GotHit(10);
    EXPECT_FLOAT_EQ(b.health, 85);
    EXPECT_EQ(Current(), "GotHit");
    // During the cooldown hits still hurt but do not enter the state again.
    b.ChangeActiveStateByName("A");
    sim.Step();
    b.GotHit(10);
    EXPECT_FLOAT_EQ(b.health, 70);
    EXPECT_EQ(Current(), "A");
    sim.StepSeconds(1.1);
    b.GotHit(10);
    EXPECT_EQ(Current(), "GotHit");
    // The dead take no damage and stay dead.
    b.ChangeActiveStateByName("Dead");
    sim.StepSeconds(2);
    const float before = b.health;
    b.GotHit(50);
    EXPECT_FLOAT_EQ(b.health, before);
    EXPECT_EQ(Current(), "Dead");
}

TEST_F(StateMachine, GotHitWithoutAGotHitStateChangesNothing) {
    Npc(R"("initialState": {"id": "A"}, "states": [{"id": "A"}])",
        R"({"type": "ProbeState", "id": "A", "fields": {"name": "A"}})");
    sim.Step();
    Brain("Npc").GotHit(40);
    EXPECT_FLOAT_EQ(Brain("Npc").health, 100);
    Brain("Npc").SubtractHealthValue(40);
    EXPECT_FLOAT_EQ(Brain("Npc").GetHealthValue(), 60);
}

// Sub-triggers: the parent fires only with one of them; a parent without a target leaves the
// change its sub-trigger made, a parent with one changes again after it. A state trigger that
// fires ends the state's frame: no action follows.
TEST_F(StateMachine, SubTriggersFireFirstAndAParentWithoutATargetKeepsTheirChange) {
    struct Case {
        const char* parentTarget;
        const char* expectedState;
        std::vector<std::string> journal;
    };
    const std::vector<Case> cases = {
        {"null", "B", {"exit A", "enter B"}},
        {R"({"id": "C"})", "C", {"exit A", "enter B", "exit B", "enter C"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parentTarget);
        Journal().clear();
        Npc(R"("initialState": {"id": "A"}, "states": [{"id": "A"}, {"id": "B"}, {"id": "C"}])",
            std::string(kStatesABC) + fmt::format(R"(,
            {{"type": "ProbeTrigger", "id": "parent", "fields": {{"saveId": 1,
               "transitionState": {}, "subTriggers": [{{"id": "s1"}}, {{"id": "s2"}}]}}}},
            {{"type": "ProbeTrigger", "id": "s1", "fields": {{"saveId": 2,
               "transitionState": {{"id": "C"}}}}}},
            {{"type": "ProbeTrigger", "id": "s2", "fields": {{"saveId": 3, "fire": true,
               "transitionState": {{"id": "B"}}}}}})",
                                                  c.parentTarget));
        BaseState& a = State("A");
        a.triggers.emplace_back(&Part<ProbeTrigger>("1"));
        EXPECT_EQ(Part<ProbeTrigger>("2").parentTrigger.Get(), &Part<ProbeTrigger>("1"));
        sim.Step();  // enter A
        Journal().clear();
        Part<ProbeTrigger>("1").fire = true;
        sim.Step();
        EXPECT_EQ(Current(), c.expectedState);
        EXPECT_EQ(Journal(), c.journal);
    }
}

TEST_F(StateMachine, InvertingAppliesOnlyToKindsThatAllowIt) {
    Npc(R"("initialState": {"id": "A"}, "states": [{"id": "A"}, {"id": "B"}, {"id": "C"}])",
        std::string(kStatesABC) + R"(,
        {"type": "ProbeTrigger", "id": "never", "fields": {"saveId": 1, "invertResult": true,
           "transitionState": {"id": "B"}}},
        {"type": "TimerTrigger", "id": "timer", "fields": {"duration": 1000, "invertResult": true,
           "transitionState": {"id": "C"}}})");
    sim.Step();
    auto& never = Part<ProbeTrigger>("1");
    auto& timer = *sim.Find("Npc/States").Get<TimerTrigger>();
    NpcBrain& b = Brain("Npc");
    timer.HandleInit(b, &b);
    never.HandleInit(b, &b);
    EXPECT_FALSE(timer.HandleEvaluate(b)) << "a timer is never inverted";
    EXPECT_EQ(Current(), "A");
    EXPECT_TRUE(never.HandleEvaluate(b)) << "an inverted false fires";
    EXPECT_EQ(Current(), "B");
    never.SetEnabled(false);
    EXPECT_FALSE(never.HandleEvaluate(b)) << "a disabled trigger never fires";
}

TEST_F(StateMachine, ACooldownLimitHandsOverAfterTheAllowedActions) {
    Npc(R"("initialState": {"id": "R"}, "states": [{"id": "R"}, {"id": "X"}])",
        R"({"type": "ProbeCooldownState", "id": "R", "fields": {"name": "R", "hasCooldownLimit": true,
              "cooldownLimit": 2, "cooldownLimitExceededState": {"id": "X"}}},
           {"type": "ProbeState", "id": "X", "fields": {"name": "X"}})");
    sim.Step(6);
    // cooldowns 0, 1, 2 each allow an action; with 3 > 2 the state hands over.
    EXPECT_EQ(Count("act R"), 3);
    EXPECT_EQ(Current(), "X");
}

TEST_F(StateMachine, SaveIdsAreUniqueAndStable) {
    Npc(R"("initialState": {"id": "A"}, "states": [{"id": "A"}, {"id": "B"}])",
        R"({"type": "ProbeState", "id": "A", "fields": {"name": "A"}},
           {"type": "ProbeState", "id": "B", "fields": {"name": "B", "saveId": 5000}})");
    BaseState& a = State("A");
    BaseState& b = State("B");
    NpcBrain& brain = Brain("Npc");
    const int first = a.GetSaveID();
    EXPECT_EQ(a.GetSaveID(), first) << "stable once assigned";
    EXPECT_EQ(b.GetSaveID(), 5000) << "an id read from a file is kept";
    b.SetSaveID(first + 100);
    EXPECT_EQ(brain.GetSaveID(), first + 101) << "the counter never hands out an announced id";
    EXPECT_EQ(SaveIdDistributor::GetId(7), 7);
}

// Finders: a state with its own tags keeps its own targets; others adopt the brain's, which is
// rebuilt only at its cache point.
TEST_F(StateMachine, FindersShareOrKeepTheirTargetsAndRefreshAtTheirCachePoint) {
    Npc(R"("initialState": {"id": "A"}, "states": [{"id": "A"}, {"id": "own"}])",
        R"({"type": "ProbeState", "id": "A", "fields": {"name": "A"}},
           {"type": "ProbeState", "id": "own", "fields": {"name": "Own", "objectFinder":
              {"useCustomTags": true, "tags": ["Loot"], "cachePoint": "StateChanged"}}})",
        R"({"name": "P1", "tag": "Player"}, {"name": "Gold", "tag": "Loot"})");
    sim.Step();
    NpcBrain& b = Brain("Npc");
    BaseState& a = State("A");
    EXPECT_EQ(&a.Finder(), &b.objectFinder);
    ASSERT_EQ(a.Targets().size(), 1u);
    EXPECT_EQ(a.Targets()[0]->entity().name, "P1");
    // A player appearing later is not seen by a finder cached at start-up...
    Entity& p2 = sim.world().CreateEntity("P2");
    p2.tag = "Player";
    sim.Step();
    EXPECT_EQ(a.Targets().size(), 1u);
    // ...and a helper that refreshes every brain brings it in.
    sim.world().CreateEntity("Refresher").Add<CachePlayerTagsOnAwake>();
    sim.Step();
    EXPECT_EQ(a.Targets().size(), 2u);
    // The state with its own tags looks for loot, refreshed each time it is entered.
    b.ChangeActiveStateByName("Own");
    BaseState& own = State("Own");
    EXPECT_TRUE(own.ownsObjectFinder);
    ASSERT_EQ(own.Targets().size(), 1u);
    EXPECT_EQ(own.Targets()[0]->entity().name, "Gold");
    sim.world().CreateEntity("Silver").tag = "Loot";
    b.ChangeActiveStateByName("Own");
    EXPECT_EQ(own.Targets().size(), 2u);
}

}  // namespace
}  // namespace ridge::ai_test
