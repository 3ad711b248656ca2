// The frame order and the component lifecycle, as game code relies on them.
#include "engine/core/log.h"
#include "engine/core/world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace ridge {
namespace {

// Checks the order in which the world calls component and system hooks, and what activation,
// spawning, destruction and errors do to that order. Recording components and a recording system
// append "name.Hook" strings to the log this pointer names, and tests compare the whole list or
// count entries in it. The fixture points it at its own vector for the length of one test. Tests
// usually clear the log after setup, so that the hooks run while building objects do not mix with
// those under test.
std::vector<std::string>* gLog = nullptr;

// Does nothing while no log is set, so hooks that run outside a test's body are harmless. Entries
// look like "a.Update", with the entity's name and not the component's class.
void Note(const Component& c, const std::string& what) {
    if (gLog) gLog->push_back(c.entity().name + "." + what);
}

/// Records every lifecycle hook it receives.
class Recorder : public Behaviour {
public:
    void OnCreate() override { Note(*this, "Create"); }
    void OnEnable() override { Note(*this, "Enable"); }
    void OnStart() override { Note(*this, "Start"); }
    void OnFixedStep() override { Note(*this, "Fixed"); }
    void OnUpdate() override { Note(*this, "Update"); }
    void OnLateUpdate() override { Note(*this, "Late"); }
    void OnDisable() override { Note(*this, "Disable"); }
    void OnDestroy() override { Note(*this, "Destroy"); }
};

/// A system that records its phases, to check where engine services run.
class PhaseSystem : public WorldSystem {
public:
    void OnInput() override { Note("Input"); }
    void OnFixedStep(float) override { Note("Physics"); }
    void OnAnimate(float) override { Note("Animate"); }
    void OnEndOfFrame() override { Note("EndOfFrame"); }
    void OnRender() override { Note("Render"); }

private:
    // Inside this class the name hides the free function above, which needs a component to take
    // its name from; a system has none, so the prefix is fixed.
    static void Note(const std::string& s) {
        if (gLog) gLog->push_back("system." + s);
    }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { gLog = &log; }
    // Runs before the fixture's members are destroyed, so hooks called while the world is torn
    // down find no log to write to.
    void TearDown() override { gLog = nullptr; }
    std::vector<std::string> log;
    World world;
};

TEST_F(LifecycleTest, CreateEnableForAllThenStartBeforeFirstUpdate) {
    {
        // Holds activation back until the scope closes. Without it each Add would create and
        // enable its recorder at once, giving a.Create, a.Enable, b.Create, b.Enable.
        World::ActivationBatch batch(world);
        world.CreateEntity("a").Add<Recorder>();
        world.CreateEntity("b").Add<Recorder>();
    }
    EXPECT_EQ(log, (std::vector<std::string>{"a.Create", "b.Create", "a.Enable", "b.Enable"}));
    log.clear();
    world.time().fixedDeltaTime = 1.0f;  // no fixed step in a 1/60 s frame
    world.Frame(1.0 / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"a.Start", "b.Start", "a.Update", "b.Update",
                                             "a.Late", "b.Late"}));
}

TEST_F(LifecycleTest, FrameRunsPhasesInContractOrder) {
    world.AddSystem<PhaseSystem>();
    world.CreateEntity("a").Add<Recorder>();
    log.clear();
    world.Frame(0.02);  // exactly one fixed step
    // Start comes after input but before the fixed step, so a component is started before any of
    // its own steps. The component's fixed hook runs ahead of the physics system's, and animation
    // falls between Update and LateUpdate.
    EXPECT_EQ(log, (std::vector<std::string>{"system.Input", "a.Start", "a.Fixed", "system.Physics",
                                             "a.Update", "system.Animate", "a.Late",
                                             "system.EndOfFrame", "system.Render"}));
}

TEST_F(LifecycleTest, FixedStepsFollowGameTimeAndStopAtTimeScaleZero) {
    struct Case {
        float scale;
        int frames;
        double frameSeconds;
        int expectedSteps;
    };
    // With a fixed step of 0.02 s, one second of game time gives 50 steps and half speed gives 25.
    // The last case covers 0.5 s in ten long frames, again 25 steps, so a single frame must be
    // able to run two or three.
    for (const Case& c : {Case{1, 60, 1.0 / 60, 50}, Case{0, 60, 1.0 / 60, 0},
                          Case{0.5f, 60, 1.0 / 60, 25}, Case{1, 10, 0.05, 25}}) {
        // A fresh world for each case keeps leftover fixed-step time from carrying over into the
        // next.
        World w;
        auto& rec = w.CreateEntity("r").Add<Recorder>();
        (void)rec;
        w.time().timeScale = c.scale;
        // Drops this recorder's creation entries and anything the previous case's world wrote
        // while it was being destroyed.
        log.clear();
        w.Frames(c.frames, c.frameSeconds);
        const auto steps = std::count(log.begin(), log.end(), "r.Fixed");
        const auto updates = std::count(log.begin(), log.end(), "r.Update");
        EXPECT_EQ(steps, c.expectedSteps) << "time scale " << c.scale;
        EXPECT_EQ(updates, c.frames) << "updates run at any time scale";
    }
}

TEST_F(LifecycleTest, InactiveObjectsAreCreatedOnFirstActivation) {
    Entity& parent = world.CreateEntity("p");
    parent.SetActive(false);
    // The child is active itself but sits under an inactive parent, which is enough to hold back
    // its OnCreate.
    Entity& child = world.CreateEntity("c", &parent.transform());
    child.Add<Recorder>();
    world.Frame(1.0 / 60);
    EXPECT_TRUE(log.empty()) << "nothing runs under an inactive parent";
    parent.SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"c.Create", "c.Enable"}));
    log.clear();
    parent.SetActive(false);
    parent.SetActive(true);
    // Switching the parent off and on within the same frame still runs both hooks on the child,
    // immediately and in order.
    EXPECT_EQ(log, (std::vector<std::string>{"c.Disable", "c.Enable"})) << "OnCreate only once";
}

/// Spawns a recorder during its first update and destroys itself on the second.
class Spawner : public Behaviour {
public:
    int frame = 0;
    void OnUpdate() override {
        ++frame;
        if (frame == 1) {
            Entity& e = world().CreateEntity("spawned");
            e.Add<Recorder>();
        }
        // Destruction waits for the end of the frame, so this component is still valid when its
        // own update returns.
        if (frame == 2) world().Destroy(entity());
    }
};

TEST_F(LifecycleTest, SpawnedDuringUpdateStartsBeforeItsFirstUpdateNextFrame) {
    world.time().fixedDeltaTime = 1.0f;
    world.CreateEntity("s").Add<Spawner>();
    world.Frame(1.0 / 60);
    // Created and enabled at once, but it gets neither Start nor LateUpdate in this frame,
    // although the late phase had not yet run when it was spawned.
    EXPECT_EQ(log, (std::vector<std::string>{"spawned.Create", "spawned.Enable"}));
    log.clear();
    world.Frame(1.0 / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"spawned.Start", "spawned.Update", "spawned.Late"}));
    EXPECT_EQ(world.Find("s"), nullptr) << "destroyed at the end of frame 2";
    EXPECT_NE(world.Find("spawned"), nullptr);
}

TEST_F(LifecycleTest, DestroyIsDeferredToEndOfFrameAndRunsDisableThenDestroy) {
    Entity& e = world.CreateEntity("d");
    e.Add<Recorder>();
    world.Frame(1.0 / 60);
    log.clear();
    world.Destroy(e, 0.1f);
    world.Destroy(e, 0.1f);  // repeating is safe
    world.Frames(5);         // 0.083 s: not yet
    EXPECT_NE(world.Find("d"), nullptr);
    // Seven frames of 1/60 s make 0.117 s, clearly past the 0.1 s delay. Stopping at six would
    // land on the limit itself, where rounding decides.
    world.Frames(2);
    EXPECT_EQ(world.Find("d"), nullptr);
    // Destruction was asked for twice, yet each hook must run once.
    EXPECT_EQ(std::count(log.begin(), log.end(), "d.Disable"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "d.Destroy"), 1);
    EXPECT_EQ(log.back(), "d.Destroy");
}

TEST_F(LifecycleTest, DisabledBehaviourGetsNoFrameHooksAndStartWaitsForEnable) {
    Entity& e = world.CreateEntity("e");
    auto& r = e.Add<Recorder>();
    // The recorder was already created and enabled by Add, but no frame has run, so its OnStart is
    // still owed.
    r.SetEnabled(false);
    log.clear();
    world.Frames(3);
    EXPECT_TRUE(log.empty());
    r.SetEnabled(true);
    world.Frame(1.0 / 60);
    // Enable is written by SetEnabled itself; the owed Start follows in the next frame.
    EXPECT_EQ(log[0], "e.Enable");
    EXPECT_EQ(log[1], "e.Start");
}

/// Throws on every update; the component after it must still run.
class Thrower : public Behaviour {
public:
    // Left unset on purpose: using it is what throws.
    Ref<Entity> missing;
    // Stays at 0 as long as the throw ends the update before the increment.
    int reached = 0;
    void OnUpdate() override {
        missing->name = "never";  // throws MissingReference
        ++reached;
    }
};

class Counter : public Behaviour {
public:
    int updates = 0;
    void OnUpdate() override { ++updates; }
};

TEST_F(LifecycleTest, MissingReferenceStopsOneStepNotTheFrameAndIsLoggedOncePerSite) {
    LogCapture capture;
    auto& thrower = world.CreateEntity("hero").Add<Thrower>();
    auto& counter = world.CreateEntity("other").Add<Counter>();
    world.Frames(3);
    EXPECT_EQ(thrower.reached, 0);
    EXPECT_EQ(counter.updates, 3);
    // The same hook fails in three frames but is logged once, while the other object's three
    // updates show that each frame carried on.
    EXPECT_EQ(capture.Count("OnUpdate", LogLevel::Error), 1);
    EXPECT_TRUE(capture.Contains("hero")) << "the log names the object";
    EXPECT_TRUE(capture.Contains("Thrower")) << "the log names the component";
}

TEST_F(LifecycleTest, FindSkipsInactiveObjectsAndKeepsSceneOrder) {
    Entity& a = world.CreateEntity("x");
    a.tag = "Enemy";
    Entity& b = world.CreateEntity("x");
    b.tag = "Enemy";
    Entity& c = world.CreateEntity("y", &a.transform());
    c.tag = "Enemy";
    EXPECT_EQ(world.Find("x"), &a);
    // Scene order goes depth first: c was created after b, but as a child of a it comes before b.
    EXPECT_EQ(world.FindAllWithTag("Enemy"), (std::vector<Entity*>{&a, &c, &b}));
    a.SetActive(false);
    EXPECT_EQ(world.Find("x"), &b);
    EXPECT_EQ(world.Find("y"), nullptr) << "child of an inactive object";
    EXPECT_EQ(world.FindWithTag("Enemy"), &b);
}

/// Hears the application's focus.
class FocusListener : public Behaviour {
public:
    void OnApplicationFocus(bool focused) override { Note(*this, focused ? "Gained" : "Lost"); }
};

TEST_F(LifecycleTest, ApplicationFocusReachesLiveComponentsThatListenInSceneOrder) {
    Entity& parent = world.CreateEntity("parent");
    world.CreateEntity("child", &parent.transform()).Add<FocusListener>();
    // Added after the child's listener, yet expected to hear first: the order follows the
    // hierarchy and not the order of adding.
    parent.Add<FocusListener>();
    world.CreateEntity("off").Add<FocusListener>().SetEnabled(false);
    Entity& hidden = world.CreateEntity("hidden");
    hidden.Add<FocusListener>();
    hidden.SetActive(false);
    // Live, but without a focus hook of its own; its creation entries are removed by the clear
    // below.
    world.CreateEntity("deaf").Add<Recorder>();
    log.clear();
    world.TellApplicationFocus(false);
    world.TellApplicationFocus(true);
    EXPECT_EQ(log, (std::vector<std::string>{"parent.Lost", "child.Lost", "parent.Gained",
                                             "child.Gained"}));
}

TEST_F(LifecycleTest, TransformSettersRefuseNonFiniteValues) {
    LogCapture capture;
    Entity& e = world.CreateEntity("t");
    e.transform().SetPosition({1, 2, 3});
    e.transform().SetPosition({std::numeric_limits<float>::quiet_NaN(), 0, 0});
    e.transform().SetLocalScale({std::numeric_limits<float>::infinity(), 1, 1});
    // A single bad component refuses the whole vector: the two valid zeros are not stored either.
    EXPECT_EQ(e.transform().position(), Vec3(1, 2, 3));
    EXPECT_EQ(e.transform().localScale(), Vec3(1, 1, 1));
    EXPECT_EQ(capture.Count("non-finite", LogLevel::Error), 2);
}

TEST_F(LifecycleTest, HierarchyKeepsWorldPoseWhenAskedAndInverseIncludesScale) {
    Entity& p = world.CreateEntity("p");
    p.transform().SetPosition({10, 0, 0});
    p.transform().SetEulerAngles({0, 90, 0});
    p.transform().SetLocalScale({2, 2, 2});
    Entity& c = world.CreateEntity("c");
    c.transform().SetPosition({10, 0, 5});
    c.transform().SetParent(&p.transform(), true);
    EXPECT_NEAR(glm::distance(c.transform().position(), Vec3(10, 0, 5)), 0, 1e-4);
    // The point lies 5 units from the parent, which is scaled by 2, so its local length is 2.5.
    // The 90° turn changes the direction but not the length.
    const Vec3 local = p.transform().InverseTransformPoint({10, 0, 5});
    EXPECT_NEAR(glm::distance(p.transform().TransformPoint(local), Vec3(10, 0, 5)), 0, 1e-4);
    EXPECT_NEAR(glm::length(local), 2.5f, 1e-4) << "scale 2 halves local distances";
    c.transform().SetParent(nullptr, false);
    // Without keeping the world pose, the local values stay as they are. With no parent they are
    // world values, so the child moves to `local`.
    EXPECT_NEAR(glm::distance(c.transform().position(), local), 0, 1e-4) << "local values kept";
}

}  // namespace
}  // namespace ridge
