// The SimWorld harness itself: its clock, its modules, loading fixtures and finding objects.
#include "tests/support/sim_world.h"
#include "engine/core/paths.h"
#include "tests/support/probe_components.h"

#include <gtest/gtest.h>

namespace ridge {
namespace {

/// A system that counts the frames it saw, standing in for a later module's system.
struct CountingSystem : WorldSystem {
    // OnInput runs once a frame, so this equals the number of frames stepped while the system was
    // installed.
    int frames = 0;
    void OnInput() override { ++frames; }
};

TEST(SimWorld, TheClockIsFixedAndControllable) {
    SimWorld sim;
    // Default frames last 1/60 s, so 60 of them make 1.0 s of game time, and 1.0 / 0.02 gives the
    // 50 fixed steps.
    sim.Step(60);
    EXPECT_EQ(sim.time().frameCount, 60);
    EXPECT_NEAR(sim.time().time, 1.0, 1e-6);
    EXPECT_EQ(sim.world().scheduler().FixedStepCount(), 50) << "0.02 s fixed steps";

    sim.SetTimeScale(0.5f);
    // StepSeconds counts unscaled time: one second is still 60 frames, but at scale 0.5 game time
    // gains only 0.5, going from 1.0 to 1.5.
    sim.StepSeconds(1.0);
    EXPECT_EQ(sim.time().frameCount, 120);
    EXPECT_NEAR(sim.time().unscaledTime, 2.0, 1e-9);
    EXPECT_NEAR(sim.time().time, 1.5, 1e-6);

    sim.SetTimeScale(0);
    sim.SetFrameSeconds(0.1);
    // At 0.1 s a frame, half a second is 5 frames, so the count goes from 120 to 125.
    sim.StepSeconds(0.5);
    EXPECT_EQ(sim.time().frameCount, 125);
    EXPECT_NEAR(sim.time().time, 1.5, 1e-6) << "time scale 0 stops game time";
    EXPECT_THROW(sim.SetFrameSeconds(0), std::invalid_argument);
    EXPECT_THROW(sim.SetTimeScale(-1), std::invalid_argument);

    int frames = 0;
    EXPECT_TRUE(sim.StepUntil([&] { return ++frames == 3; }));
    // StepUntil steps before each check: the first call ran 3 frames, and this one gives up after
    // its limit of 5, hence 125 + 3 + 5 = 133.
    EXPECT_FALSE(sim.StepUntil([] { return false; }, 5));
    EXPECT_EQ(sim.time().frameCount, 133);
}

TEST(SimWorld, ModulesInstallTheirSystemsBeforeAnyScene) {
    int calls = 0;
    SimWorld sim(SimWorldOptions().Module([&](SimWorld& s) {
        ++calls;
        EXPECT_TRUE(s.scenes().loadedScenes().empty());
        s.Install<CountingSystem>();
    }));
    EXPECT_EQ(calls, 1);
    // The module ran inside the constructor, so this Install only returns the existing system. A
    // second instance would break the pointer comparison below.
    CountingSystem& counter = sim.Install<CountingSystem>();
    EXPECT_EQ(&counter, sim.world().System<CountingSystem>())
        << "installing twice gives the same one";
    sim.Step(4);
    EXPECT_EQ(counter.frames, 4);
}

TEST(SimWorld, LoadsFixtureFilesAndFindsObjectsActiveOrNot) {
    RegisterProbeTypes();
    // Taken before the inner block, whose end destroys the SimWorld; the last check needs that to
    // have happened.
    const auto before = paths::ContentDirectory();
    {
        SimWorld sim;
        auto op = sim.LoadSceneFile("scene_content/scenes/Main.json");
        ASSERT_FALSE(op->failed()) << op->error();
        EXPECT_EQ(sim.scenes().activeSceneName(), "Main");
        // Menu stays inactive from here on, so the lookups below also prove that hidden objects
        // are found.
        sim.Find("Menu").SetActive(false);
        EXPECT_EQ(sim.Get<ProbeLifecycle>("Menu").label, "menu");
        // Additive keeps Main loaded, which is why the error text below lists both Menu and A as
        // roots. B is a child and is not listed.
        sim.LoadSceneText(R"({"objects": [{"name": "A", "children": [{"name": "B"}]}]})", "Two",
                          LoadSceneMode::Additive);
        EXPECT_EQ(&sim.Find("A/B"), &sim.Find("B"));
        EXPECT_EQ(sim.TryFind("A/C"), nullptr);
        try {
            sim.Find("Nobody");
            ADD_FAILURE() << "Find of a missing object must throw";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "SimWorld: no object 'Nobody'; root objects: Menu, A");
        }
        EXPECT_THROW(sim.LoadSceneFile("no/such.json"), std::runtime_error);
        EXPECT_THROW(sim.Get<ProbeFields>("Menu"), std::runtime_error);

        // Unlike a missing file, an unknown component type doesn't throw; it is recorded in
        // Errors(). Exactly one entry also means the failed lookups above recorded nothing there.
        sim.LoadSceneText(R"({"objects": [{"components": [{"type": "Nope"}]}]})", "Bad");
        ASSERT_EQ(sim.Errors().size(), 1u);
        EXPECT_NE(sim.Errors()[0].find("unknown component type 'Nope'"), std::string::npos);
    }
    EXPECT_EQ(paths::ContentDirectory(), before) << "the content directory is restored";
}

}  // namespace
}  // namespace ridge
