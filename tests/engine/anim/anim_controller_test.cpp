// The animation controller as the integrated hero and the enemies drive it: parameters,
// transitions, state queries, layers, blend trees, controller swaps and state behaviours.
#include "anim_test_support.h"

#include "engine/anim/anim_controller.h"
#include "engine/core/errors.h"
#include "engine/core/log.h"

#include <cmath>
#include <limits>

namespace ridge::anim_test {
namespace {

// Controller asset most tests here run on. Idle is the default state, and the default parameters
// (Speed 0, Combo 0, Grounded true) satisfy none of its outgoing conditions, so a hero left alone
// stays there. Transitions with duration 0 switch within a frame, while those with a duration
// leave a fade the tests can inspect. Layer 1 starts at weight 0 and so does not show until a test
// raises it, and layer 2 is the only one with an IK pass.
constexpr const char* kHero = R"({
  "parameters": [
    { "name": "Speed", "type": "float" }, { "name": "Hit", "type": "trigger" },
    { "name": "Grounded", "type": "bool", "default": true }, { "name": "Combo", "type": "int" },
    { "name": "X", "type": "float" }, { "name": "Y", "type": "float" },
    { "name": "PlaySpeed", "type": "float", "default": 1 }
  ],
  "layers": [
    { "name": "Base", "stateMachine": {
        "defaultState": "Idle",
        "states": [
          { "name": "Idle", "clip": "idle", "tag": "Calm" },
          { "name": "Move", "tag": "Moving", "blendTree": { "type": "1D", "parameter": "Speed",
            "children": [ { "clip": "walk", "threshold": 0.5 }, { "clip": "run", "threshold": 1 } ] } },
          { "name": "Strafe", "blendTree": { "type": "2D", "parameters": ["X", "Y"], "children": [
            { "clip": "fwd", "position": [0, 1] }, { "clip": "back", "position": [0, -1] },
            { "clip": "left", "position": [-1, 0] }, { "clip": "right", "position": [1, 0] } ] } },
          { "name": "Strike", "clip": "strike", "tag": "Attack", "behaviours": ["AnimTestRecorder"] },
          { "name": "Held", "clip": "clamp", "tag": "Hold", "speedParameter": "PlaySpeed" },
          { "name": "Stagger", "clip": "once", "tag": "Hurt" },
          { "name": "Dash", "clip": "dash" },
          { "name": "Spin", "clip": "spin" },
          { "name": "Walk", "clip": "walk" }
        ],
        "stateMachines": [ { "name": "SwordCombo_L", "defaultState": "slash1",
          "states": [ { "name": "slash1", "clip": "once", "tag": "Attack1" },
                      { "name": "slash2", "clip": "once", "tag": "Attack1" } ],
          "transitions": [ { "from": "slash1", "to": "slash2", "exitTime": 0.5, "duration": 0.25 } ] } ],
        "transitions": [
          { "from": "Idle", "to": "Move", "conditions": [ { "parameter": "Speed", "greater": 0.1 } ] },
          { "from": "Idle", "to": "SwordCombo_L", "duration": 0,
            "conditions": [ { "parameter": "Combo", "equals": 1 } ] },
          { "from": "Strike", "to": "Idle", "exitTime": 0.75, "duration": 0.25 },
          { "from": "Idle", "to": "Held", "duration": 0,
            "conditions": [ { "parameter": "Grounded", "is": false } ] },
          { "from": "Walk", "to": "Dash", "exitTime": 0.5, "duration": 0.5 }
        ],
        "anyStateTransitions": [ { "to": "Stagger", "duration": 0, "conditions": [ { "parameter": "Hit" } ] } ]
    } },
    { "name": "Upper", "weight": 0, "mask": ["spine2"], "stateMachine": {
        "states": [ { "name": "Aim", "clip": "loop" } ] } },
    { "name": "Feet", "ikPass": true, "stateMachine": { "states": [ { "name": "Empty" } ] } }
  ]
})";

// A second asset for swaps: different defaults and a moving default state.
constexpr const char* kRunner = R"({
  "parameters": [ { "name": "Speed", "type": "float", "default": 0.75 },
                  { "name": "Grounded", "type": "bool", "default": false } ],
  "layers": [ { "name": "Base", "weight": 1, "stateMachine": { "defaultState": "Walk",
    "states": [ { "name": "Walk", "clip": "walk" }, { "name": "Idle", "clip": "idle" } ] } },
              { "name": "Extra", "weight": 0.3, "stateMachine": { "states": [ { "name": "Aim", "clip": "loop" } ] } } ]
})";

// Points at the running fixture's call list. Recorder is registered by type and named in the
// asset, so the tests hold no instance of it and collect its calls through this pointer instead.
std::vector<std::string>* gCalls = nullptr;

// Turns state callbacks into strings such as "enter Strike@0", made of the callback, the state's
// path and the layer index, so that a test can compare the kind and order of calls in one vector
// comparison.
class Recorder : public StateBehaviour {
public:
    void OnStateEnter(AnimController&, const StateInfo& s, int layer) override {
        Note("enter", s, layer);
    }
    void OnStateUpdate(AnimController&, const StateInfo& s, int layer) override {
        Note("update", s, layer);
    }
    void OnStateExit(AnimController&, const StateInfo& s, int layer) override {
        Note("exit", s, layer);
    }

private:
    static void Note(const char* what, const StateInfo& s, int layer) {
        // The pointer is null outside a test's SetUp and TearDown, and a callback arriving then is
        // dropped rather than written to a list that may be gone.
        if (gCalls)
            gCalls->push_back(std::string(what) + " " + std::string(s.path()) + "@" +
                              std::to_string(layer));
    }
};

/// Records root motion and IK calls; sets a foot goal on the frames it is told to.
class Mover : public Behaviour {
public:
    std::vector<RootMotion> motions;
    std::vector<int> ikLayers;
    std::vector<float> weightSeen;
    bool setGoal = false;
    Vec3 goal{0}, lookTarget{0};
    // Having this handler changes who moves the entity: the delta is handed over here, and the
    // transform stays where it was unless the handler applies it.
    void OnRootMotion(const RootMotion& rm) override { motions.push_back(rm); }
    void OnIK(int layer) override {
        auto* a = Get<AnimController>();
        ikLayers.push_back(layer);
        // Read before any goal is set below, so the recorded value shows what the previous frame
        // left behind.
        weightSeen.push_back(a->GetIKPositionWeight(IKGoal::LeftFoot));
        if (setGoal) {
            a->SetIKPosition(IKGoal::LeftFoot, goal);
            a->SetIKPositionWeight(IKGoal::LeftFoot, 1);
            // The target is a fixed world point, 45 degrees to the side of the head as it is
            // before the body is raised. The final gaze must therefore be compared with the final
            // head position, which FootWatch records.
            lookTarget = a->GetBoneTransform(HumanBone::Head)->position() + Vec3(5, 0, 5);
            a->SetLookAtPosition(lookTarget);
            a->SetLookAtWeight(1, 0, 1, 0, 0);
            // Raises the body by 5 cm relative to its present position, which lets the test see
            // the hips move independently of the foot goal.
            a->SetBodyPosition(a->bodyPosition() + Vec3(0, 0.05f, 0));
        }
    }
};

/// Where the left foot, the head's gaze and the hips were when the frame's late update ran.
class FootWatch : public Behaviour {
public:
    // Sampled in the late update, after the pose and the IK corrections are in place; reading the
    // bones inside OnIK would miss the result of the goals set there.
    Vec3 foot{0}, gaze{0}, hips{0}, head{0};
    void OnLateUpdate() override {
        auto* a = Get<AnimController>();
        foot = a->GetBoneTransform(HumanBone::FootL)->position();
        gaze = a->GetBoneTransform(HumanBone::Head)->forward();
        hips = a->GetBoneTransform(HumanBone::Hips)->position();
        head = a->GetBoneTransform(HumanBone::Head)->position();
    }
};

// Gives each test a fresh character with an event probe and a controller on the "hero" asset.
// Tests change parameters or states, step the world with Frames and then query the controller, the
// bones or the recorded calls.
class ControllerTest : public AnimWorld {
protected:
    void SetUp() override {
        AnimWorld::SetUp();
        // Registered before the asset text is loaded, because the Strike state in that text refers
        // to the behaviour by this name.
        StateBehaviours::Register<Recorder>("AnimTestRecorder");
        gCalls = &calls;
        ASSERT_NE(system->AddControllerText("hero", kHero), nullptr);
        // Loaded here but not assigned; the swap test selects it later by its name.
        ASSERT_NE(system->AddControllerText("runner", kRunner), nullptr);
        hero = &Character();
        probe = &hero->Add<EventProbe>();
        anim = &hero->Add<AnimController>();
        ASSERT_TRUE(anim->SetController("hero"));
    }
    // The list belongs to the fixture object, which is destroyed after this, so the global must
    // not keep pointing at it.
    void TearDown() override { gCalls = nullptr; }
    // The default step is a quarter of the one-second clips. The steps used around exit times
    // (0.25, 0.375, 0.125) are exact in binary, so their sums meet a threshold such as 0.75
    // without rounding error.
    void Frames(int n, double dt = 0.25) { world.Frames(n, dt); }
    // Looks at the current state only: during a fade this is still the source, and the destination
    // has to be asked for through NextState.
    bool In(std::string_view state) { return anim->CurrentState(0).IsName(state); }

    std::vector<std::string> calls;
    Entity* hero = nullptr;
    EventProbe* probe = nullptr;
    AnimController* anim = nullptr;
};

// ---------------------------------------------------------------- transitions

TEST_F(ControllerTest, ExitTimeTransitionKeepsTheSourceCurrentUntilItEnds) {
    anim->Play("Strike");
    Frames(2, 0.375);  // normalised 0.75: the transition starts
    EXPECT_TRUE(anim->IsInTransition(0));
    EXPECT_TRUE(In("Strike"));
    EXPECT_TRUE(anim->NextState(0).IsName("Idle"));
    Frames(1, 0.125);  // half way through the 0.25 s transition
    EXPECT_TRUE(anim->IsInTransition(0));
    EXPECT_TRUE(In("Strike"));
    Frames(1, 0.125);
    EXPECT_FALSE(anim->IsInTransition(0));
    EXPECT_TRUE(In("Idle"));
    // With no transition running there is no next state, which is reported by an invalid StateInfo
    // rather than by repeating the current one.
    EXPECT_FALSE(anim->NextState(0).valid);
}

TEST_F(ControllerTest, LoopingExitTimeWaitsForTheNextPass) {
    // Walk -> Dash at exit time 0.5 of a looping clip: the transition starts as 0.5 is passed.
    anim->Play("Walk", 0, 0.6f);
    Frames(1, 0.25);  // 0.85: past 0.5 of this pass already, nothing happens
    EXPECT_FALSE(anim->IsInTransition(0));
    Frames(2, 0.25);  // 1.1, 1.35: still short of 1.5
    EXPECT_FALSE(anim->IsInTransition(0));
    Frames(1, 0.25);  // 1.6: crosses 1.5
    EXPECT_TRUE(anim->IsInTransition(0));
    EXPECT_TRUE(anim->NextState(0).IsName("Dash"));
}

TEST_F(ControllerTest, TriggerIsConsumedOnceAndStaysSetUntilUsed) {
    // A trigger reads as true through GetBool until a transition uses it, which is how the test
    // tells a pending trigger from a consumed one.
    anim->SetTrigger("Hit");
    EXPECT_TRUE(anim->GetBool("Hit"));
    Frames(1);
    EXPECT_TRUE(In("Stagger"));
    EXPECT_FALSE(anim->GetBool("Hit"));
    anim->Play("Idle");
    Frames(3);
    EXPECT_TRUE(In("Idle"));  // not fired again
    // Set while already in the destination (no self-transition): it waits.
    anim->Play("Stagger");
    // Stagger is the target of the only transition that tests Hit, so nothing can use the trigger
    // here. It stays pending over both frames and fires on the first frame after leaving Stagger.
    anim->SetTrigger("Hit");
    Frames(2);
    EXPECT_TRUE(anim->GetBool("Hit"));
    anim->Play("Idle");
    Frames(1);
    EXPECT_TRUE(In("Stagger"));
    EXPECT_FALSE(anim->GetBool("Hit"));
}

TEST_F(ControllerTest, AnyStateTransitionFiresFromEveryState) {
    for (const char* from : {"Idle", "Move", "Held", "SwordCombo_L.slash2", "Strike"}) {
        SCOPED_TRACE(from);
        anim->Play(from);
        // The steps are short so that no exit time interferes: Strike reaches only 0.125 over both
        // frames, far below its 0.75. The list also covers a state inside a sub-machine, reached
        // by its dotted path.
        Frames(1, 0.0625);
        anim->SetTrigger("Hit");
        Frames(1, 0.0625);
        EXPECT_TRUE(In("Stagger"));
    }
}

TEST_F(ControllerTest, ConditionsOnFloatsIntsAndBools) {
    // The condition is "greater than 0.1", so 0.05 must leave Idle alone and 0.2 must start the
    // move.
    anim->SetFloat("Speed", 0.05f);
    Frames(1);
    EXPECT_TRUE(In("Idle"));
    anim->SetFloat("Speed", 0.2f);
    Frames(1);
    EXPECT_TRUE(anim->IsInTransition(0));  // the default 0.25 s fixed duration
    EXPECT_TRUE(anim->NextState(0).IsName("Move"));
    // Play drops the running fade to Move, and Speed has to return to 0 as well, or the same
    // condition would start it again on the next frame.
    anim->Play("Idle");
    anim->SetFloat("Speed", 0);
    anim->SetInt("Combo", 2);
    Frames(1);
    EXPECT_TRUE(In("Idle"));
    anim->SetInt("Combo", 1);
    Frames(1);
    EXPECT_TRUE(In("SwordCombo_L.slash1"));  // a transition to a sub-machine enters its default
    anim->Play("Idle");
    // Combo is reset so that the Grounded condition is the only one that holds when Idle is
    // evaluated.
    anim->SetInt("Combo", 0);
    anim->SetBool("Grounded", false);
    Frames(1);
    EXPECT_TRUE(In("Held"));
}

// ---------------------------------------------------------------- state queries

TEST_F(ControllerTest, DottedPathsForIsNameAndTags) {
    anim->SetInt("Combo", 1);
    Frames(1);
    const StateInfo st = anim->CurrentState(0);
    // A name matches the state's own name or its path, with or without the layer in front, but
    // only in whole segments: "Combo_L.slash1" is a mere tail of the text and fails. A
    // sub-machine's name alone is not a state, and the wrong layer prefix also fails.
    struct {
        const char* name;
        bool is;
    } const names[] = {
        {"SwordCombo_L.slash1", true},
        {"slash1", true},
        {"Base.SwordCombo_L.slash1", true},
        {"slash2", false},
        {"Combo_L.slash1", false},
        {"SwordCombo_L", false},
        {"Upper.SwordCombo_L.slash1", false},
        {"", false},
    };
    for (const auto& n : names)
        EXPECT_EQ(st.IsName(n.name), n.is) << n.name;
    EXPECT_TRUE(st.IsTag("Attack1"));
    EXPECT_FALSE(st.IsTag("Attack"));
    EXPECT_EQ(st.shortNameHash, AnimStringToHash("slash1"));
    // The full path hash starts at the sub-machine and leaves out the layer name "Base".
    EXPECT_EQ(st.fullPathHash, AnimStringToHash("SwordCombo_L.slash1"));
    // Inside the sub-machine the combo moves on by its own exit-time transition.
    Frames(2);
    EXPECT_TRUE(anim->NextState(0).IsName("SwordCombo_L.slash2"));
}

TEST_F(ControllerTest, NormalisedTimeGrowsPastOneInAHeldState) {
    anim->Play("Held");
    // Ten frames of 0.25 s on a one-second clip give 2.5. Time keeps counting although the clip
    // does not loop, while the pose is clamped to the end.
    Frames(10);
    const StateInfo st = anim->CurrentState(0);
    EXPECT_FLOAT_EQ(st.normalizedTime, 2.5f);
    EXPECT_FLOAT_EQ(st.length, 1.0f);
    EXPECT_FALSE(st.loop);
    EXPECT_NEAR(HipsYaw(*hero), 90, 1e-3);  // the pose holds the last frame
}

TEST_F(ControllerTest, StateSpeedParameterAndControllerSpeedScaleTime) {
    anim->Play("Held");
    anim->SetFloat("PlaySpeed", 0.5f);
    anim->speed = 2;
    // The two factors multiply: 0.5 from the parameter times 2 from the controller is normal
    // speed, so two quarter-second frames reach 0.5.
    Frames(2);
    EXPECT_FLOAT_EQ(anim->CurrentState(0).normalizedTime, 0.5f);
    EXPECT_FLOAT_EQ(anim->CurrentState(0).speed, 1.0f);
    // A negative parameter plays backwards. At -1 times 2 one frame takes off 0.25 × 2 = 0.5,
    // which brings the time from 0.5 back to 0.
    anim->SetFloat("PlaySpeed", -1);
    Frames(1);
    EXPECT_FLOAT_EQ(anim->CurrentState(0).normalizedTime, 0.0f);
}

TEST_F(ControllerTest, PlayAndCrossFadeByName) {
    anim->CrossFade("Held", 0.5f);
    // The fade exists as soon as CrossFade returns, before any frame has run.
    EXPECT_TRUE(anim->IsInTransition(0));
    EXPECT_TRUE(In("Idle"));
    Frames(1);
    // If this call restarted the 0.5 s fade, it would still be running after the next frame. Held
    // has been playing since the first call, hence its time of 0.5 at the end.
    anim->CrossFade("Held", 0.5f);  // already the destination: continues
    Frames(1);
    EXPECT_FALSE(anim->IsInTransition(0));
    EXPECT_TRUE(In("Held"));
    EXPECT_FLOAT_EQ(anim->CurrentState(0).normalizedTime, 0.5f);
    anim->CrossFade("Held", 0.5f);  // the current state: nothing to do
    EXPECT_FALSE(anim->IsInTransition(0));
    anim->Play("Upper.Aim");  // layer-qualified names find their layer
    EXPECT_TRUE(anim->CurrentState(1).IsName("Aim"));
    LogCapture log;
    anim->Play("Nowhere");
    anim->Play("Nowhere");
    // Repeating the same unknown name adds no second error, and the failed calls leave the current
    // state as it was.
    EXPECT_EQ(log.Count("Nowhere", LogLevel::Error), 1);
    EXPECT_TRUE(In("Held"));
}

// ---------------------------------------------------------------- parameters and layers

TEST_F(ControllerTest, UnknownParametersAreIgnoredAndWrongTypesReportedOnce) {
    LogCapture log;
    anim->SetBool("NoSuchThing", true);
    anim->SetFloat("NoSuchThing", 3);
    EXPECT_FALSE(anim->GetBool("NoSuchThing"));
    EXPECT_FALSE(anim->HasParameter("NoSuchThing"));
    // An unknown name is silent and reads as false, whereas a known name with the wrong type keeps
    // its value and warns once however often it is set.
    EXPECT_EQ(log.Lines().size(), 0u);
    anim->SetFloat("Grounded", 0);
    anim->SetFloat("Grounded", 0);
    EXPECT_TRUE(anim->GetBool("Grounded"));
    EXPECT_EQ(log.Count("Grounded", LogLevel::Warn), 1);
}

TEST_F(ControllerTest, DampedFloatApproachesWithoutOvershoot) {
    float last = 0;
    for (int i = 0; i < 40; ++i) {
        // The last two arguments are the damping time and the time step, both in seconds. The
        // caller supplies the step, so the value moves without a world frame. Forty steps of 1/60
        // s are about 0.67 s, more than four damping times, which leaves ample room to pass 0.9.
        anim->SetFloat("Speed", 1, 0.15f, 1.0f / 60);
        const float v = anim->GetFloat("Speed");
        EXPECT_GE(v, last);
        EXPECT_LE(v, 1.0f);
        last = v;
    }
    EXPECT_GT(last, 0.9f);
    anim->SetFloat("Speed", 0.25f, 0, 1.0f / 60);  // no damping time: at once
    EXPECT_FLOAT_EQ(anim->GetFloat("Speed"), 0.25f);
}

TEST_F(ControllerTest, LayerWeightsAreClampedAndIndicesChecked) {
    // Out-of-range weights are clamped to 0..1. NaN needs its own case because it fails every
    // ordered comparison and could slip through a plain clamp; it must end as 0.
    const struct {
        float in, out;
    } cases[] = {{-0.5f, 0},
                 {0.4f, 0.4f},
                 {1.7f, 1},
                 {std::numeric_limits<float>::quiet_NaN(), 0},
                 {std::numeric_limits<float>::infinity(), 1}};
    for (const auto& c : cases) {
        anim->SetLayerWeight(1, c.in);
        EXPECT_FLOAT_EQ(anim->GetLayerWeight(1), c.out) << c.in;
    }
    // The asset has three layers, so 3 is the first index past the end. A bad index throws, unlike
    // a bad weight.
    EXPECT_THROW(anim->SetLayerWeight(3, 1), IndexOutOfRange);
    EXPECT_THROW(anim->CurrentState(-1), IndexOutOfRange);
    EXPECT_EQ(anim->GetLayerIndex("Upper"), 1);
    EXPECT_EQ(anim->layerCount(), 3);
}

TEST_F(ControllerTest, UpperLayerOverridesOnlyItsMaskedBonesByItsWeight) {
    Skeleton* sk = hero->Get<Skeleton>();
    anim->Play("Held");
    Frames(5);  // Held shows hips yaw 90; the Aim loop shows spine2 yaw 30 and hips yaw 22.5
    // The upper layer's weight is still 0, so its pose must not reach spine2 even though its state
    // is playing.
    EXPECT_NEAR(YawOf(sk->Bone(HumanBone::Spine2)->localRotation()), 0, 1e-3);
    anim->SetLayerWeight(1, 1);
    Frames(1);
    EXPECT_NEAR(YawOf(sk->Bone(HumanBone::Spine2)->localRotation()), 30, 1e-3);
    // The hips stay at 90 at full weight because the layer's mask lists only spine2.
    EXPECT_NEAR(HipsYaw(*hero), 90, 1e-3);
    // At half weight the bone lies midway between the base pose's 0 degrees and the layer's 30.
    anim->SetLayerWeight(1, 0.5f);
    Frames(1);
    EXPECT_NEAR(YawOf(sk->Bone(HumanBone::Spine2)->localRotation()), 15, 0.5);
}

// ---------------------------------------------------------------- blend trees and root motion

TEST_F(ControllerTest, RootMotionDeltaIsAccumulatedOverTheFrame) {
    auto& mover = hero->Add<Mover>();
    Frames(1);  // the first frame after assigning a controller hands a zero delta
    // Turning the hero to +x shows that deltas come in world axes: forward motion appears in x,
    // and motion to the hero's right in negative z.
    hero->transform().SetRotation(math::FromEuler({0, 90, 0}));
    struct Case {
        const char* name;
        std::function<void()> setup;
        double dt;
        Vec3 delta;  // in world axes (the hero faces +x)
        float yaw;   // degrees
    };
    // Expected distances are speed times playing time. Walk covers 2 m/s, so 0.5 s gives 1 m. Dash
    // moves at 4 m/s but starts at 0.75 of a one-second clip, so only 0.25 s of the 0.5 s frame
    // counts, again 1 m. A Speed of 0 lies below the tree's first threshold and gives plain walk.
    // At (0.5, 0.5) the forward and right clips share the weight, giving 0.25 m along each axis.
    const Case cases[] = {
        {"one clip", [&] { anim->Play("Walk"); }, 0.5, {1, 0, 0}, 0},
        {"controller speed",
         [&] {
             anim->Play("Walk");
             anim->speed = 2;
         },
         0.25,
         {1, 0, 0},
         0},
        {"once clip ending inside the frame",
         [&] { anim->Play("Dash", 0, 0.75f); },
         0.5,
         {1, 0, 0},
         0},
        {"1D tree at its end",
         [&] {
             anim->Play("Move");
             anim->SetFloat("Speed", 1);
         },
         0.25,
         {1.5f, 0, 0},
         0},
        {"1D tree below its first child",
         [&] {
             anim->Play("Move");
             anim->SetFloat("Speed", 0);
         },
         0.5,
         {1, 0, 0},
         0},
        {"2D tree between two children",
         [&] {
             anim->Play("Strafe");
             anim->SetFloat("X", 0.5f);
             anim->SetFloat("Y", 0.5f);
         },
         0.5,
         {0.25f, 0, -0.25f},
         0},
        {"turning", [&] { anim->Play("Spin"); }, 0.5, {0, 0, 0}, 45},
        {"half way through a transition",
         [&] {
             anim->Play("Walk");
             anim->CrossFade("Dash", 1.0f);
             anim->Advance(0.5f);
         },
         0.25,
         {0.75f, 0, 0},
         0},  // walk 2 m/s and dash 4 m/s at half weight each
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cases share one controller, so the speed and the strafe inputs changed by an earlier
        // case are restored before the next setup runs.
        anim->speed = 1;
        anim->SetFloat("X", 0);
        anim->SetFloat("Y", 0);
        c.setup();
        // Cleared after the setup, since one setup advances the animation itself; only the motion
        // of the single frame below may be counted.
        mover.motions.clear();
        world.Frame(c.dt);
        ASSERT_EQ(mover.motions.size(), 1u);
        const RootMotion& rm = mover.motions.back();
        EXPECT_NEAR(rm.deltaPosition.x, c.delta.x, 1e-4);
        EXPECT_NEAR(rm.deltaPosition.y, c.delta.y, 1e-4);
        EXPECT_NEAR(rm.deltaPosition.z, c.delta.z, 1e-4);
        EXPECT_NEAR(math::Angle(rm.deltaRotation, math::kIdentity), c.yaw, 1e-3);
        EXPECT_NEAR(rm.deltaTime, c.dt, 1e-6);
    }
    // A handler receives the motion; the transform itself stays put.
    EXPECT_NEAR(hero->transform().position().x, 0, 1e-6);
}

TEST_F(ControllerTest, RootMotionMovesTheTransformWithoutAHandler) {
    // Uses up the zero delta that follows assigning a controller, so that both walking frames
    // count.
    Frames(1);
    anim->Play("Walk");
    Frames(2);
    // Two frames of 0.25 s at 2 m/s make 1 m along +z, the direction an unrotated hero faces.
    // After applyRootMotion is switched off, the same position must remain.
    EXPECT_NEAR(hero->transform().position().z, 1.0f, 1e-4);
    anim->applyRootMotion = false;
    Frames(2);
    EXPECT_NEAR(hero->transform().position().z, 1.0f, 1e-4);
}

TEST_F(ControllerTest, ControllerSwapResetsToTheAssetDefaultsWithAZeroFirstDelta) {
    auto& mover = hero->Add<Mover>();
    anim->SetFloat("Speed", 0.9f);
    anim->Play("Held");
    Frames(3);
    ASSERT_TRUE(anim->SetController("runner"));
    // The value is the new asset's default and not the 0.9 set above: parameters are not carried
    // over even when both assets declare the same name.
    EXPECT_FLOAT_EQ(anim->GetFloat("Speed"), 0.75f);
    EXPECT_FALSE(anim->GetBool("Grounded"));  // true before, false by the new asset's default
    EXPECT_TRUE(In("Walk"));
    EXPECT_FLOAT_EQ(anim->CurrentState(0).normalizedTime, 0);
    EXPECT_FLOAT_EQ(anim->GetLayerWeight(1), 0.3f);
    EXPECT_EQ(anim->layerCount(), 2);
    mover.motions.clear();
    Frames(2);
    ASSERT_EQ(mover.motions.size(), 2u);
    // The frame after a swap reports no movement, so changing controllers cannot make the
    // character jump. The following frame gives the usual 2 m/s × 0.25 s = 0.5 m.
    EXPECT_EQ(mover.motions[0].deltaPosition, Vec3(0));  // the first delta after a swap
    EXPECT_NEAR(mover.motions[1].deltaPosition.z, 0.5f, 1e-4);
    // Back to the first asset: its defaults again, whatever was set before.
    ASSERT_TRUE(anim->SetController("hero"));
    EXPECT_FLOAT_EQ(anim->GetFloat("Speed"), 0);
    EXPECT_TRUE(anim->GetBool("Grounded"));
    EXPECT_TRUE(In("Idle"));
    LogCapture log;
    EXPECT_FALSE(anim->SetController("no_such_asset"));
    // A failed SetController returns false, logs the name and leaves the previous asset in use.
    EXPECT_EQ(anim->asset()->name, "hero");
    EXPECT_TRUE(log.Contains("no_such_asset"));
}

// ---------------------------------------------------------------- IK, events, behaviours

TEST_F(ControllerTest, IKGoalsApplyForOneFrameAndAreClearedEachFrame) {
    auto& mover = hero->Add<Mover>();
    auto& watch = hero->Add<FootWatch>();
    Frames(1);
    // The first frame runs without goals and provides the reference pose for the raised hips and
    // for the return to the animated pose later.
    const Vec3 animated = watch.foot, animatedHips = watch.hips;
    mover.setGoal = true;
    mover.goal = animated + Vec3(0, 0.3f, 0.2f);  // within the leg's reach, with hips 5 cm up
    Frames(1);
    EXPECT_NEAR(glm::length(watch.foot - mover.goal), 0, 1e-3);
    EXPECT_NEAR(watch.hips.y - animatedHips.y, 0.05f, 1e-4);
    EXPECT_NEAR(math::Angle(watch.gaze, mover.lookTarget - watch.head), 0, 0.05);  // looks at it
    // No goal is cleared by hand; the handler merely stops setting them, so the return to the
    // animated pose depends on the controller's own reset each frame.
    mover.setGoal = false;
    Frames(1);
    EXPECT_NEAR(glm::length(watch.foot - animated), 0, 1e-4);  // no goal: the animated pose
    EXPECT_NEAR(glm::length(watch.hips - animatedHips), 0, 1e-5);
    EXPECT_NEAR(math::Angle(watch.gaze, math::kForward), 0, 1e-3);
    EXPECT_EQ(anim->GetIKPositionWeight(IKGoal::LeftFoot), 0);
    EXPECT_EQ(anim->lookAtWeight(), 0);
    // Only the IK layer calls OnIK, and each call starts with cleared goals.
    EXPECT_EQ(mover.ikLayers, (std::vector<int>{2, 2, 2}));
    // The third entry matters most: the second frame set the weight to 1, yet the next call reads
    // 0 again.
    EXPECT_EQ(mover.weightSeen, (std::vector<float>{0, 0, 0}));
}

TEST_F(ControllerTest, AnimationEventReachesAComponentMethod) {
    anim->Play("Strike");
    // Four frames bring Strike exactly to its end at 1.0, the same moment at which the fade that
    // began at 0.75 finishes.
    Frames(4);
    // Done at the clip's end fires too: the source state still plays during its transition.
    EXPECT_EQ(probe->got, (std::vector<std::string>{"Say:hah", "Hit25", "Done"}));
}

TEST_F(ControllerTest, StateBehavioursRunEnterUpdateAndExit) {
    anim->Play("Strike");
    Frames(1, 0.5);
    EXPECT_EQ(calls, (std::vector<std::string>{"enter Strike@0", "update Strike@0"}));
    calls.clear();
    Frames(1, 0.25);  // 0.75: the transition to Idle starts; Strike still runs
    Frames(1, 0.25);  // the transition ends
    // The frame that starts the fade still updates Strike; the frame that completes it delivers
    // the exit and no further update.
    EXPECT_EQ(calls, (std::vector<std::string>{"update Strike@0", "exit Strike@0"}));
    calls.clear();
    Frames(2);
    // Idle lists no behaviours, so nothing is recorded once Strike has been left.
    EXPECT_TRUE(calls.empty());
}

TEST_F(ControllerTest, SpawnedCopyAnimatesItsOwnBones) {
    anim->Play("Held");
    Entity& copy = world.Spawn(*hero);
    auto* copyAnim = copy.Get<AnimController>();
    ASSERT_NE(copyAnim, nullptr);
    EXPECT_TRUE(copyAnim->CurrentState(0).IsName("Idle"));  // copies start from the defaults
    copyAnim->Play("Held");
    Frames(1);
    // The yaw checks alone could not detect shared bones, because both characters are a quarter
    // into the same clip and both read 90 × 0.25 = 22.5 degrees. Comparing the bone pointers shows
    // that the copy has its own.
    EXPECT_NE(copy.Get<Skeleton>()->Bone(HumanBone::Hips),
              hero->Get<Skeleton>()->Bone(HumanBone::Hips));
    EXPECT_NEAR(HipsYaw(copy), 22.5f, 1e-3);
    EXPECT_NEAR(HipsYaw(*hero), 22.5f, 1e-3);
}

}  // namespace
}  // namespace ridge::anim_test
