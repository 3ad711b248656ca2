// Trigger kinds: distance with its negotiation modes, sight lost for a while, timers, the
// weighted random choice (and its weights), health and state tests, and fast-moving objects.
#include "ai_test_support.h"
#include "probes.h"

#include "engine/core/log.h"
#include "game/ai/triggers.h"

#include <fmt/format.h>

namespace ridge::ai_test {
namespace {

class Triggers : public AiWorld {
protected:
    // The journal is a static shared by the whole test program, so entries of an earlier test
    // would spoil Count here. The probe types must be registered before a scene names them.
    void SetUp() override {
        RegisterProbes();
        Journal().clear();
    }
    /// An NPC at the origin facing +z with probe states A, B, C, the trigger components
    /// `parts` on its "States" child, and further objects `more`.
    void Scene(const std::string& parts, const std::string& more = "",
               const std::string& brain = "") {
        // Doubled braces come out as single ones. The placeholders work in pairs, a comma and then
        // the text, for `brain`, `parts` and `more` in that order; the comma is left out when its
        // text is empty, which keeps the JSON valid.
        LoadText(fmt::format(R"({{"objects": [
            {{"name": "Npc", "components": [{{"type": "NpcBrain", "fields": {{
                "initialState": {{"id": "A"}}, "states": [{{"id": "A"}}, {{"id": "B"}}, {{"id": "C"}}]
                {}{} }} }}],
              "children": [{{"name": "States", "components": [
                {{"type": "ProbeState", "id": "A", "fields": {{"name": "A"}}}},
                {{"type": "ProbeState", "id": "B", "fields": {{"name": "B"}}}},
                {{"type": "ProbeState", "id": "C", "fields": {{"name": "C"}}}}{}{} ]}}]}}{}{}
        ]}})",
                             brain.empty() ? "" : ",", brain, parts.empty() ? "" : ",", parts,
                             more.empty() ? "" : ",", more));
        sim.Step();
    }
    template <typename T>
    T& Get() {
        // Searches the "States" child, where Scene puts `parts`. A missing component throws, so
        // the test fails with a message instead of following a null pointer.
        T* t = sim.Find("Npc/States").Get<T>();
        if (!t) throw std::runtime_error("no such trigger");
        return *t;
    }
    /// Initialises `t` as a global trigger would be and evaluates it once.
    bool Eval(BaseTrigger& t) {
        NpcBrain& b = Brain("Npc");
        // Runs on each call, so a trigger that remembers something between evaluations must not be
        // tested through Eval; those tests call HandleInit once and then Evaluate themselves.
        t.HandleInit(b, &b);
        // The trigger is evaluated outside the brain's own update, so the position it may read is
        // refreshed by hand.
        b.thisPos = b.transform().position();
        return t.Evaluate(b);
    }
};

TEST_F(Triggers, DistanceWithoutPlayers) {
    Scene(R"({"type": "WithinDistanceTrigger", "fields": {"distanceThreshold": 5}},
             {"type": "BeyondDistanceTrigger", "fields": {"distanceThreshold": 5}})");
    // With nobody to measure, "any player within" is false while "all players beyond" holds, so
    // the two triggers give opposite answers.
    EXPECT_FALSE(Eval(Get<WithinDistanceTrigger>()));
    EXPECT_TRUE(Eval(Get<BeyondDistanceTrigger>()));
}

TEST_F(Triggers, DistanceNegotiationModes) {
    // Players at 3 m and 8 m; threshold 5 m.
    Scene(R"({"type": "WithinDistanceTrigger", "fields": {"distanceThreshold": 5}},
             {"type": "BeyondDistanceTrigger", "fields": {"distanceThreshold": 5}})",
          R"({"name": "Near", "tag": "Player", "transform": {"position": [0, 0, 3]}},
             {"name": "Far", "tag": "Player", "transform": {"position": [8, 0, 0]}})");
    auto& within = Get<WithinDistanceTrigger>();
    auto& beyond = Get<BeyondDistanceTrigger>();
    using N = DistanceNegotiation;
    // Near (3 m) is inside the 5 m threshold and Far (8 m) outside. Under Any each trigger finds
    // one player that suits it, so both fire; under All each finds one that does not, so neither
    // does. The Default row mixes the two: Within fires through Near, and Beyond is held back by
    // Near.
    struct Case {
        N mode;
        bool within, beyond;
    };
    // Default: Within takes Any, Beyond takes All.
    for (const Case& c :
         {Case{N::Default, true, false}, Case{N::Any, true, true}, Case{N::All, false, false}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        within.negotiationMode = c.mode;
        beyond.negotiationMode = c.mode;
        EXPECT_EQ(Eval(within), c.within);
        EXPECT_EQ(Eval(beyond), c.beyond);
    }
}

TEST_F(Triggers, NoPlayerInSightFiresAfterItsTimeOfBlindnessAndAGlimpseRestartsIt) {
    Scene(R"({"type": "NoPlayerInSightTrigger", "fields": {"triggerAfterTime": 2}})",
          R"({"name": "P", "tag": "Player", "transform": {"position": [0, 0, 5]}})");
    auto& t = Get<NoPlayerInSightTrigger>();
    NpcBrain& b = Brain("Npc");
    b.SetActive(false);
    // Initialised once here and not through Eval, which would initialise the trigger again at each
    // evaluation and could lose the running wait.
    t.HandleInit(b, &b);
    auto eval = [&] {
        b.thisPos = b.transform().position();
        return t.Evaluate(b);
    };
    EXPECT_FALSE(eval()) << "in sight";
    // The NPC faces +z, so z = -5 is out of its view. The wait counts from the first blind
    // evaluation below.
    sim.Find("P").transform().SetPosition(Vec3(0, 0, -5));  // behind
    EXPECT_FALSE(eval()) << "the wait starts";
    sim.StepSeconds(1.9);
    EXPECT_FALSE(eval());
    sim.Find("P").transform().SetPosition(Vec3(0, 0, 5));
    EXPECT_FALSE(eval()) << "a glimpse";
    sim.Find("P").transform().SetPosition(Vec3(0, 0, -5));
    EXPECT_FALSE(eval());
    sim.StepSeconds(1.9);
    // By now 3.8 s have passed since the player was first lost, but only 1.9 s since the
    // evaluation after the glimpse, which is less than the 2 s needed.
    EXPECT_FALSE(eval()) << "the wait restarted with the glimpse";
    sim.StepSeconds(0.2);
    EXPECT_TRUE(eval());
    sim.Step();
    EXPECT_TRUE(eval()) << "keeps firing while nothing is seen";
}

TEST_F(Triggers, ATimerWithoutSpreadFiresJustAfterItsDuration) {
    Scene(R"({"type": "TimerTrigger", "fields": {"duration": 0.5}})");
    auto& t = Get<TimerTrigger>();
    NpcBrain& b = Brain("Npc");
    t.HandleInit(b, &b);
    // The expiry is an absolute game time fixed at initialisation, not a remaining duration that
    // is counted down.
    EXPECT_DOUBLE_EQ(t.timerExpiration, sim.time().time + 0.5);
    // The comparison is strict: at the very moment of expiry the timer has not fired yet, a
    // microsecond later it has.
    EXPECT_FALSE(t.DidTimeExpire(t.timerExpiration));
    EXPECT_TRUE(t.DidTimeExpire(t.timerExpiration + 1e-6));
    sim.StepSeconds(0.45);
    EXPECT_FALSE(t.Evaluate(b));
    sim.StepSeconds(0.1);
    EXPECT_TRUE(t.Evaluate(b));
}

TEST_F(Triggers, TheRandomChoiceFollowsItsWeights) {
    Scene(R"({"type": "GoToRandomStateTrigger", "fields": {"states": [{"id": "A"}, {"id": "B"}],
               "weights": [0.5, 0.5], "transitionState": {"id": "C"}}})");
    const auto& t = Get<GoToRandomStateTrigger>();
    // The expected picks fit a threshold that starts at 1 and drops by each weight in turn, the
    // first state whose threshold lies below r being chosen. After A it is 0.5, so 0.9 and 0.51
    // give A; after B it is 0, so 0.5 and 0.01 give B, and 0 gives none.
    EXPECT_EQ(t.Pick(0.9f), 0);
    EXPECT_EQ(t.Pick(0.51f), 0);
    EXPECT_EQ(t.Pick(0.5f), 1);
    EXPECT_EQ(t.Pick(0.01f), 1);
    EXPECT_EQ(t.Pick(0.0f), -1) << "r = 0: the trigger's own transition state";
}

TEST_F(Triggers, MissingWeightsCountAsZeroWithAWarningAtLoad) {
    Scene(R"({"type": "GoToRandomStateTrigger", "fields": {"states": [{"id": "B"}, {"id": "C"}],
               "weights": [0.25], "transitionState": {"id": "A"}}})");
    EXPECT_EQ(sim.log().Count("2 states but only 1 weights", LogLevel::Warn), 1);
    const auto& t = Get<GoToRandomStateTrigger>();
    // A weight of 0.25 puts the threshold at 0.75: 0.9 lies above it and gives B, 0.74 does not.
    // C's missing weight leaves the threshold where it was, so nothing is gained for C.
    EXPECT_EQ(t.Pick(0.9f), 0);
    EXPECT_EQ(t.Pick(0.74f), -1) << "C has no weight: never picked";
    EXPECT_EQ(t.Pick(0.2f), -1);
}

// As a global trigger, the random choice changes to the state it picked, and that state stays
// current (not the trigger's transition state).
TEST_F(Triggers, AGlobalRandomChoiceLeavesThePickedStateCurrent) {
    Scene(R"({"type": "GoToRandomStateTrigger", "id": "pick", "fields": {"states": [{"id": "B"}],
               "weights": [1], "transitionState": {"id": "C"}}})",
          "", R"("triggers": [{"id": "pick"}])");
    // Scene has already run one step, in which the trigger moved the brain from its initial state
    // A to B.
    EXPECT_EQ(StateOf("Npc"), "B");
    sim.Step();
    EXPECT_EQ(StateOf("Npc"), "B");
    // Count compares whole entries, so this holds only if C was never entered, not even for a
    // moment on the way to B.
    EXPECT_EQ(Count("enter C"), 0);
    EXPECT_GE(Count("act B"), 1);
}

TEST_F(Triggers, HealthAndStateTests) {
    Scene(R"({"type": "LowHealthTrigger", "fields": {"healthThreshold": 30}},
             {"type": "HighHealthTrigger", "fields": {"healthThreshold": 30}},
             {"type": "IsAliveTrigger"},
             {"type": "CurrentStateTrigger", "fields": {"checkState": {"id": "A"}}})");
    NpcBrain& b = Brain("Npc");
    auto& low = Get<LowHealthTrigger>();
    auto& high = Get<HighHealthTrigger>();
    auto& alive = Get<IsAliveTrigger>();
    auto& state = Get<CurrentStateTrigger>();
    // 30 is the threshold itself: the low test includes it and the high test does not, so exactly
    // one of the two fires at each health value.
    for (float h : {100.0f, 30.0f, 0.0f}) {
        SCOPED_TRACE(h);
        b.health = h;
        EXPECT_EQ(Eval(low), h <= 30);
        EXPECT_EQ(Eval(high), h > 30);
        EXPECT_EQ(Eval(alive), h > 0);
    }
    EXPECT_TRUE(Eval(state));
    state.isOrNot = IsAndIsNot::IsNot;
    EXPECT_FALSE(Eval(state));
    state.invertResult = true;
    // Goes through HandleEvaluate because Eval calls Evaluate directly. The plain answer is false
    // here, so an inversion that took effect would show up as true.
    EXPECT_FALSE(state.HandleEvaluate(b)) << "a state test cannot be inverted";
}

TEST_F(Triggers, FastObjectsNearbyLeaveASeekObjectAndNoTimeMeansNoTest) {
    Scene(R"({"type": "SpeedExceededTrigger", "fields": {"speedThreshold": 3,
               "speedObjectsTag": "Noisy", "seekObjectTag": "Noise", "maxDistanceFromAI": 10,
               "keepSeekObjectAliveDuration": 1}})",
          R"({"name": "Runner", "tag": "Noisy", "transform": {"position": [2, 0, 2]}},
             {"name": "Distant", "tag": "Noisy", "transform": {"position": [30, 0, 0]}})");
    auto& t = Get<SpeedExceededTrigger>();
    NpcBrain& b = Brain("Npc");
    // Initialised once for the whole test, since the trigger has to keep the positions of one
    // evaluation for the next.
    t.HandleInit(b, &b);
    // Evaluated in the frame it was initialised: no time has passed, nothing is measured.
    EXPECT_FALSE(t.Evaluate(b));
    EXPECT_TRUE(t.objectPreviousPositions().empty());
    sim.Step();
    EXPECT_FALSE(t.Evaluate(b)) << "first positions remembered";
    // Both objects are remembered, even the one 30 m away that lies beyond the 10 m limit.
    EXPECT_EQ(t.objectPreviousPositions().size(), 2u);
    // The far object races, the near one walks: nothing.
    sim.Find("Distant").transform().SetPosition(Vec3(30, 0, 5));
    // 0.02 m in a frame of 1/60 s is 1.2 m/s, below the limit of 3. Distant covers 5 m in the same
    // frame but is too far from the NPC to count.
    sim.Find("Runner").transform().SetPosition(Vec3(2, 0, 2.02f));
    sim.Step();
    EXPECT_FALSE(t.Evaluate(b));
    // The near one sprints at 6 m/s.
    sim.Find("Runner").transform().SetPosition(Vec3(2, 0, 2.12f));
    // The evaluation before this also renewed the remembered positions, so the move is measured
    // from 2.02 to 2.12: 0.1 m in one frame, or 6 m/s.
    sim.Step();
    EXPECT_TRUE(t.Evaluate(b));
    Entity* noise = sim.TryFind("Speed Seek Object");
    ASSERT_NE(noise, nullptr);
    EXPECT_EQ(noise->tag, "Noise");
    sim.Find("Runner").transform().SetPosition(Vec3(4, 0, 4));
    // The trigger is not evaluated again here, so the seek object has to follow the runner by
    // itself.
    sim.Step(2);
    EXPECT_LT(glm::distance(noise->transform().position(), Vec3(4, 0, 4)), 1e-4)
        << "the seek object follows the fast object";
    sim.StepSeconds(1.1);
    EXPECT_EQ(sim.TryFind("Speed Seek Object"), nullptr) << "gone after its time";
}

}  // namespace
}  // namespace ridge::ai_test
