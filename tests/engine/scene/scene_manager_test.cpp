// The scene manager as the game uses it: loads at the end of the frame, objects kept across
// loads, asynchronous loads with held activation, additive loads and unloads (also from a
// component of the scene being unloaded), the build list, and refused requests.
#include "engine/scene/scene_manager.h"
#include "engine/core/message.h"
#include "tests/support/probe_components.h"
#include "tests/support/sim_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace ridge {
namespace {

// Drives the scene manager of a simulated world frame by frame and checks object lifetimes, scene
// names and load operations around each step. A request only registers work; `sim.Step()` is what
// lets it take effect, so checks are often placed both before and after a step. The fixture
// records load and unload events in two vectors, while probe components write their lifecycle
// lines to one static journal that shows the order of teardown and creation. Two small behaviours
// issue requests from inside OnUpdate, where the calling object may itself be about to go.
const std::filesystem::path kContent =
    std::filesystem::path(RIDGE_TEST_FIXTURE_DIR) / "scene_content";

/// Sends the message "close" to `target` from its first OnUpdate.
class MessageSender : public Behaviour {
public:
    Ref<Entity> target;
    void OnUpdate() override {
        if (Entity* e = target.Get()) Message(*e, "close", {}, SendOptions::RequireReceiver);
        // The reference doubles as the "not sent yet" flag: once it is reset, later updates find
        // no entity and send nothing.
        target.Reset();
    }
};

/// Reloads the active scene from its first OnUpdate, once per test, as a restart button would.
class Restarter : public Behaviour {
public:
    // The count is static because the component dies with the scene it reloads. It also outlives a
    // test, so a test that uses it has to set it to 0 first.
    static int& Requests() {
        static int n = 0;
        return n;
    }
    void OnUpdate() override {
        // Without this guard a Restarter that is still updating would ask for another load in
        // every frame.
        if (Requests() > 0) return;
        SceneManager& scenes = *world().System<SceneManager>();
        EXPECT_TRUE(scenes.LoadScene(scenes.activeSceneName()));
        ++Requests();  // still alive: the load takes effect at the end of the frame
    }
};

class SceneManagerTest : public ::testing::Test {
protected:
    SceneManagerTest() : sim(SimWorldOptions().Content(kContent)) {
        RegisterProbeTypes();
        // The journal is static and shared by all tests in the process, so lines left by an
        // earlier one would upset the exact comparisons and counts below.
        journal().clear();
        sim.scenes().sceneLoaded += [this](const std::string& name, const LoadSceneMode& mode) {
            loaded.emplace_back(name, mode);
        };
        sim.scenes().sceneUnloaded += [this](const std::string& name) { unloaded.push_back(name); };
    }
    static std::vector<std::string>& journal() { return ProbeLifecycle::Journal(); }
    bool Journal(const std::string& line) const {
        return std::find(journal().begin(), journal().end(), line) != journal().end();
    }
    // A missing line yields the journal's size, which is greater than the position of any line
    // present. On the left of a less-than check, a missing line therefore fails the check.
    std::ptrdiff_t Position(const std::string& line) const {
        return std::find(journal().begin(), journal().end(), line) - journal().begin();
    }

    SimWorld sim;
    std::vector<std::pair<std::string, LoadSceneMode>> loaded;
    std::vector<std::string> unloaded;
};

TEST_F(SceneManagerTest, LoadSceneTakesEffectAtTheEndOfTheFrameAndKeepsOnlyKeptObjects) {
    ASSERT_FALSE(sim.LoadScene("Main")->failed());
    Entity& music = sim.world().CreateEntity("Music");
    music.Add<ProbeLifecycle>().label = "music";
    // Note is never marked as kept itself; it has to survive only through its parent, Music.
    Entity& note = sim.world().CreateEntity("Note", &music.transform());
    sim.scenes().KeepAcrossScenes(music);
    Entity& loose = sim.world().CreateEntity("Loose");
    Entity& child = sim.world().CreateEntity("Child", &loose.transform());
    // Child has a parent, so this request is turned down with one warning and Child later goes
    // together with Loose.
    sim.scenes().KeepAcrossScenes(child);
    EXPECT_EQ(sim.log().Count("only root objects can be kept", LogLevel::Warn), 1);
    // Refs are taken because the step below destroys some of these entities: a plain C++ reference
    // would dangle, while a Ref can be tested afterwards.
    const Ref<Entity> musicRef(music), noteRef(note), looseRef(loose), childRef(child);
    // Drops the lines written during setup, so the order checked below concerns the change of
    // scene alone.
    journal().clear();

    ASSERT_TRUE(sim.scenes().LoadScene("Level 1"));
    EXPECT_TRUE(sim.scenes().IsLoadPending());
    EXPECT_EQ(sim.scenes().activeSceneName(), "Main") << "nothing changes before the frame ends";
    EXPECT_NE(sim.TryFind("Menu"), nullptr);
    sim.Step();
    EXPECT_FALSE(sim.scenes().IsLoadPending());
    EXPECT_EQ(sim.scenes().activeSceneName(), "Level 1");
    EXPECT_EQ(sim.TryFind("Menu"), nullptr);
    EXPECT_NE(sim.TryFind("Level"), nullptr);
    EXPECT_TRUE(musicRef && noteRef) << "a kept root survives with its children";
    EXPECT_FALSE(looseRef) << "objects made by code go with the scene";
    EXPECT_FALSE(childRef);
    // A kept object is reported under this name of its own, neither under the scene it was made in
    // nor under the new active one.
    EXPECT_EQ(sim.scenes().SceneNameOf(*musicRef), "KeepAcrossScenes");
    EXPECT_FALSE(Journal("Destroy:music"));
    EXPECT_LT(Position("Destroy:menu"), Position("Create:level"))
        << "the old scene is gone before the new one starts";
    EXPECT_EQ(loaded.back(),
              (std::pair<std::string, LoadSceneMode>{"Level 1", LoadSceneMode::Single}));
    EXPECT_EQ(unloaded, std::vector<std::string>{"Main"});
    // Create is written at the end of the frame that loads the scene, but Start only in the
    // following frame, hence a second step.
    sim.Step();
    EXPECT_TRUE(Journal("Start:level"));
    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(sim.Errors().empty()) << sim.Errors().front();
}

TEST_F(SceneManagerTest, ReloadingTheActiveSceneFromOneOfItsComponentsStartsItAfresh) {
    sim.LoadScene("Main");
    Restarter::Requests() = 0;
    // Added by code and absent from the scene's file, so the reloaded Menu has no Restarter, which
    // is checked further down.
    const Ref<Restarter> first(&sim.Find("Menu").Add<Restarter>());
    const Ref<Entity> menu(sim.Find("Menu"));
    journal().clear();
    sim.Step();
    EXPECT_EQ(Restarter::Requests(), 1);
    EXPECT_FALSE(first);
    EXPECT_FALSE(menu) << "the old objects are gone";
    ASSERT_NE(sim.TryFind("Menu"), nullptr) << "and the scene's objects are made anew";
    EXPECT_EQ(sim.Find("Menu").Get<Restarter>(), nullptr);
    // One step covers all of this: the old menu starts, the reload is requested during the update,
    // then the old object is torn down before its successor is made. There is no second Start,
    // because the new menu would start in the next frame.
    EXPECT_EQ(journal(), (std::vector<std::string>{"Start:menu", "Disable:menu", "Destroy:menu",
                                                   "Create:menu", "Enable:menu"}));
    EXPECT_EQ(sim.scenes().activeSceneName(), "Main");
    EXPECT_EQ(sim.scenes().loadedScenes().size(), 1u);
}

TEST_F(SceneManagerTest, AsyncLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
    sim.LoadScene("Main");
    auto op = sim.scenes().LoadSceneAsync("Level 1");
    // Has to be set before the first step, or the scene could activate as soon as it is ready.
    op->allowSceneActivation = false;
    EXPECT_EQ(op->progress(), 0);
    std::vector<float> seen;
    for (int i = 0; i < 20; ++i) {
        sim.Step();
        seen.push_back(op->progress());
    }
    // Progress may stand still between frames but must not fall; is_sorted accepts equal
    // neighbours.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_GT(seen.front(), 0);
    EXPECT_LT(seen.front(), 0.9f) << "reading the prefabs of the scene is part of the progress";
    EXPECT_EQ(seen.back(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_NE(sim.TryFind("Menu"), nullptr) << "held: the old scene runs on";
    EXPECT_EQ(sim.TryFind("Level"), nullptr);
    // The emptiness test comes first because back() on an empty vector is undefined. The last
    // event may well be the earlier load of Main.
    EXPECT_TRUE(loaded.empty() || loaded.back().first != "Level 1");

    op->allowSceneActivation = true;
    sim.Step();
    EXPECT_TRUE(op->isDone());
    EXPECT_FALSE(op->failed());
    EXPECT_EQ(op->progress(), 1);
    EXPECT_NE(sim.TryFind("Level/Crate A/Lid"), nullptr);
    EXPECT_EQ(sim.TryFind("Menu"), nullptr);
    EXPECT_EQ(std::count(loaded.begin(), loaded.end(),
                         std::pair<std::string, LoadSceneMode>{"Level 1", LoadSceneMode::Single}),
              1);
}

TEST_F(SceneManagerTest, EvenASceneReadyAtOnceShowsNinetyPercentForAFrame) {
    auto op = sim.scenes().LoadSceneAsync("Main");
    // Two steps are needed: the first brings progress to 0.9 with nothing activated, the second
    // activates the scene and brings it to 1.
    sim.Step();
    EXPECT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(sim.TryFind("Menu"), nullptr);
    sim.Step();
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(op->progress(), 1);
    EXPECT_NE(sim.TryFind("Menu"), nullptr);
}

TEST_F(SceneManagerTest, ASecondLoadWhileOneIsPendingIsRefusedWithAWarning) {
    auto first = sim.scenes().LoadSceneAsync("Level 1");
    // Holding activation keeps the first load pending for as long as the test needs, so the
    // requests below are sure to collide with it.
    first->allowSceneActivation = false;
    auto second = sim.scenes().LoadSceneAsync("Main");
    // A refused request still returns an operation, already done and failed, so a caller waiting
    // on isDone() does not wait forever.
    EXPECT_TRUE(second->isDone());
    EXPECT_TRUE(second->failed());
    EXPECT_EQ(sim.log().Count("loading scene 'Main' refused: scene 'Level 1' is still loading",
                              LogLevel::Warn),
              1);
    // The additive mode and the synchronous call are no way round the rule: one pending load
    // blocks them too.
    EXPECT_FALSE(sim.scenes().LoadScene("Shop", LoadSceneMode::Additive));
    sim.Step(3);
    first->allowSceneActivation = true;
    sim.Step();
    EXPECT_EQ(sim.scenes().activeSceneName(), "Level 1");
    EXPECT_FALSE(sim.scenes().IsLoaded("Main"));
    EXPECT_TRUE(sim.scenes().LoadScene("Main")) << "once the load is over the next is accepted";
}

/// How the shop's closer is made to unload its own scene.
enum class CloseBy { DelayedCall, Message, Sequence };

// Runs the same test body once for each way of closing, so all three must end in the same state.
class SelfUnload : public SceneManagerTest, public ::testing::WithParamInterface<CloseBy> {};

TEST_P(SelfUnload, AComponentUnloadsItsOwnAdditiveSceneFromInsideAnOperation) {
    sim.LoadScene("Level 1");
    const Ref<Entity> level(sim.Find("Level"));
    auto op = sim.scenes().LoadSceneAsync("Shop", LoadSceneMode::Additive);
    ASSERT_TRUE(sim.StepUntil([&] { return op->isDone(); }, 10));
    EXPECT_EQ(sim.scenes().activeSceneName(), "Level 1")
        << "an additive load leaves the active scene";
    ASSERT_EQ(sim.scenes().loadedScenes().size(), 2u);
    EXPECT_EQ(loaded.back(),
              (std::pair<std::string, LoadSceneMode>{"Shop", LoadSceneMode::Additive}));
    Entity& shop = sim.Find("Shop");
    const Ref<ProbeSceneCloser> closer(shop.Get<ProbeSceneCloser>());
    sim.Step();

    // Each way reaches the closer from a different place: a timed call, a message sent during
    // another component's update, or the closer's own running sequence.
    switch (GetParam()) {
        case CloseBy::DelayedCall:
            closer->Schedule("close", 0.1);
            break;
        case CloseBy::Message:
            // Sent by a component of the level from its OnUpdate, as a button would.
            sim.Find("Level").Add<MessageSender>().target = Ref<Entity>(shop);
            break;
        case CloseBy::Sequence:
            closer->StartSequence(closer->CloseSequence());
            break;
    }
    ASSERT_TRUE(sim.StepUntil([&] { return !sim.scenes().IsLoaded("Shop"); }, 30));
    // Gives anything left of the closer a few more frames in which it could still write
    // "Closer:resumed".
    sim.Step(3);
    EXPECT_FALSE(closer) << "the shop and its closer are gone";
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "Closer:closed"), 1);
    EXPECT_TRUE(Journal("Destroy:shop"));
    EXPECT_FALSE(Journal("Closer:resumed")) << "the closer's sequence died with it";
    EXPECT_TRUE(level) << "the level underneath is untouched";
    EXPECT_EQ(sim.scenes().activeSceneName(), "Level 1");
    EXPECT_EQ(unloaded, std::vector<std::string>{"Shop"});
    EXPECT_TRUE(sim.Errors().empty()) << sim.Errors().front();
}

INSTANTIATE_TEST_SUITE_P(Ways, SelfUnload,
                         ::testing::Values(CloseBy::DelayedCall, CloseBy::Message,
                                           CloseBy::Sequence));

TEST_F(SceneManagerTest, SceneNamesMayHaveSpacesButNoSeparatorsOrDotDot) {
    struct Case {
        std::string name;
        std::string why;  // empty: loads
    };
    // The order matters: "Level 1" loads first, and the message expected for "Nope" names it as
    // the scene that stays.
    const std::vector<Case> cases = {
        {"Level 1", ""},
        {"../Main", "the name contains a path separator '/'"},
        {"scenes\\Main", "the name contains a path separator '\\'"},
        {"..", "the name contains '..'"},
        {"", "the name is empty"},
        {"Nope", "there is no file content/scenes/Nope.json; staying on scene 'Level 1'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so the count of 1 below refers to this name alone.
        sim.log().Clear();
        const bool accepted = sim.scenes().LoadScene(c.name);
        EXPECT_EQ(accepted, c.why.empty());
        if (!c.why.empty()) {
            EXPECT_EQ(sim.log().Count(c.why, LogLevel::Error), 1);
            EXPECT_FALSE(sim.scenes().IsLoadPending());
        }
        sim.Step();
    }
    EXPECT_EQ(sim.scenes().activeSceneName(), "Level 1");

    // A scene that cannot be read leaves the running one alone.
    auto op = sim.LoadSceneText(R"({"objects": [)", "Cut");
    // The text breaks off inside the objects array, so it is not valid JSON.
    EXPECT_TRUE(op->failed());
    EXPECT_EQ(sim.scenes().activeSceneName(), "Level 1");
    EXPECT_NE(sim.TryFind("Level"), nullptr);
}

TEST_F(SceneManagerTest, TheBuildListLoadsByIndex) {
    EXPECT_EQ(sim.scenes().buildList().scenes,
              (std::vector<std::string>{"Main", "Level 1", "Shop"}));
    EXPECT_TRUE(sim.scenes().buildList().problems.empty());
    EXPECT_EQ(sim.scenes().BuildIndexOf("Shop"), 2);
    EXPECT_EQ(sim.scenes().BuildIndexOf("Nope"), -1);
    ASSERT_TRUE(sim.scenes().LoadScene(1));
    sim.Step();
    EXPECT_EQ(sim.scenes().activeSceneName(), "Level 1");
    // With three scenes the valid indexes are 0 to 2, so 3 is the first one past the end.
    EXPECT_FALSE(sim.scenes().LoadScene(3));
    EXPECT_EQ(sim.log().Count("has 3 scenes (indexes 0..2)", LogLevel::Error), 1);
    auto op = sim.scenes().LoadSceneAsync(-1);
    EXPECT_TRUE(op->failed());
    // Accepted because the two refused indexes left no load pending.
    auto shop = sim.scenes().LoadSceneAsync(2, LoadSceneMode::Additive);
    sim.Step(2);
    EXPECT_TRUE(shop->isDone());
    EXPECT_TRUE(sim.scenes().IsLoaded("Shop"));
}

TEST_F(SceneManagerTest, UnloadingWhatIsNotLoadedIsRefusedAndUnloadingTheActiveSceneMovesOn) {
    sim.LoadScene("Main");
    auto none = sim.scenes().UnloadSceneAsync("Shop");
    EXPECT_TRUE(none->failed());
    EXPECT_EQ(sim.log().Count("unloading scene 'Shop' refused", LogLevel::Warn), 1);

    // Gives the manager a second scene to make active once Main is gone.
    sim.LoadScene("Shop", LoadSceneMode::Additive);
    auto op = sim.scenes().UnloadSceneAsync("Main");
    // The first unload is still waiting for the end of the frame, so a repeated request fails
    // without disturbing it.
    EXPECT_TRUE(sim.scenes().UnloadSceneAsync("Main")->failed()) << "one unload per scene";
    EXPECT_FALSE(op->isDone());
    sim.Step();
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(op->progress(), 1);
    EXPECT_EQ(sim.scenes().activeSceneName(), "Shop");
    EXPECT_EQ(sim.TryFind("Menu"), nullptr);
    EXPECT_TRUE(Journal("Destroy:menu"));
}

TEST_F(SceneManagerTest, APrefabMadeAtRunTimeBelongsToTheActiveSceneAndGoesWithIt) {
    sim.LoadScene("Main");
    Entity* crate = sim.scenes().Instantiate("Crate", {0, 2, 0}, math::kIdentity);
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(sim.scenes().SceneNameOf(*crate), "Main");
    // The raw pointer is of no use after the step that destroys the crate; the Ref can still be
    // tested.
    const Ref<Entity> ref(crate);
    sim.scenes().LoadScene("Level 1");
    sim.Step();
    EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace ridge
