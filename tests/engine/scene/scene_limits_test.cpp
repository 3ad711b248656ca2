// What one scene load may make of the costly components: files past a cap are reported by
// `validate` and at load, and the load makes no more than the cap.
#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/world.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particles.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/prefab_library.h"
#include "engine/scene/scene_file.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/validate.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace ridge {
namespace {

namespace fs = std::filesystem;

/// A scene of `count` objects, each with the component record `component`.
std::string ManyObjects(std::size_t count, const std::string& component) {
    std::string text = R"({"objects": [)";
    // Doubled braces are how fmt writes a literal brace. The component text goes in as an
    // argument, so its own braces need no doubling.
    for (std::size_t i = 0; i < count; ++i)
        text += fmt::format(R"({}{{"name": "O", "components": [{}]}})", i ? ",\n" : "", component);
    return text + "]}";
}

// What is left of a build once its world is gone: plain counts and message texts, with no pointers
// into the world. `particles` is summed for ParticleSystem alone and stays 0 for the other types.
struct Built {
    std::size_t components = 0;
    std::vector<std::string> problems;
    int particles = 0;
};

/// Builds a scene text the way scenes load, counting components of type T.
template <typename T>
Built Build(const std::string& text) {
    World world;
    Entity& holder = world.CreateEntity("holder");
    // Switched off before anything is built beneath it, so the loaded objects sit in an inactive
    // hierarchy. The test needs them to exist, not to run, and no frame is stepped.
    holder.SetActive(false);
    Problem error;
    auto doc =
        ParseSceneDocument(SceneDocument::Kind::Scene, "Big", "scenes/Big.json", text, error);
    // An ASSERT can't be used in a function that returns a value, so the failure is recorded here
    // and the empty result is returned just below.
    EXPECT_NE(doc, nullptr) << error.ToString();
    Built out;
    if (!doc) return out;
    PrefabLibrary prefabs;
    const BuildResult r = BuildDocument(world, prefabs, *doc, {0, &holder.transform()});
    for (const Problem& p : r.problems.items())
        out.problems.push_back(p.ToString());
    // Visits the whole world. The holder has no component of type T, so what is counted comes from
    // the document.
    world.ForEachEntity([&](Entity& e) {
        for (T* c : e.GetAll<T>()) {
            ++out.components;
            // Has to be `if constexpr`: the branch is dropped for other types, which need not have
            // a maxParticles member to compile.
            if constexpr (std::is_same_v<T, ParticleSystem>) out.particles += c->maxParticles;
        }
    });
    return out;
}

class SceneLimits : public ::testing::Test {
protected:
    // Scene files name components by type, so the engine's types must be registered before a
    // document is built.
    void SetUp() override { RegisterEngineTypes(); }
};

TEST_F(SceneLimits, EachCapLeavesOutWhatIsPastItWithOneProblem) {
    struct Case {
        const char* what;
        std::size_t cap;
        std::string component;
        std::function<Built(const std::string&)> build;
    };
    const Case cases[] = {
        {"rigid bodies", kMaxRigidbodiesPerLoad, R"({"type": "Rigidbody"})", Build<Rigidbody>},
        // Every kind of collider counts against the one cap.
        {"colliders", kMaxCollidersPerLoad,
         R"({"type": "BoxCollider"}, {"type": "SphereCollider"})", Build<Collider>},
        {"particle systems", kMaxParticleSystemsPerLoad,
         R"({"type": "ParticleSystem", "fields": {"maxParticles": 1}})", Build<ParticleSystem>},
        {"navigation agents", kMaxNavAgentsPerLoad, R"({"type": "NavMeshAgent"})",
         Build<NavMeshAgent>},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The collider case puts two components on each object, and the text between the two
        // records gives that away. With a cap of 100 it would need 50 objects to reach the cap,
        // where the other cases need 100.
        const std::size_t perObject = c.component.find("}, {") == std::string::npos ? 1 : 2;
        // Exactly at the cap: everything is made.
        Built at = c.build(ManyObjects(c.cap / perObject, c.component));
        EXPECT_EQ(at.components, c.cap);
        // The streamed text is evaluated only when the check fails, and then the list has at least
        // one entry, so front() is valid.
        EXPECT_TRUE(at.problems.empty()) << at.problems.front();
        // Past it: the cap is made, and one line says why the rest is missing.
        Built past = c.build(ManyObjects(c.cap / perObject + 3, c.component));
        // Three objects more than fit means three components too many, or six for the colliders.
        // The count must stop exactly at the cap, and the excess must give one problem, not one
        // for each component.
        EXPECT_EQ(past.components, c.cap);
        ASSERT_EQ(past.problems.size(), 1u);
        EXPECT_NE(past.problems[0].find(fmt::format(
                      "the load would make more than {} {}; the rest are left out", c.cap, c.what)),
                  std::string::npos)
            << past.problems[0];
        // rfind with position 0 can match only at the start, so this checks that the message
        // begins with the file's path.
        EXPECT_EQ(past.problems[0].rfind("scenes/Big.json:", 0), 0u) << past.problems[0];
    }
}

TEST_F(SceneLimits, ParticleCapacitiesPastTheCapAreCut) {
    // Three systems each ask for half + 10 particles. With a cap of 1000 the first gets its 510,
    // the second is cut to the 490 left, which is half - 10, and the third gets 0. The sum is
    // exactly the cap.
    const int half = static_cast<int>(kMaxParticlesPerLoad / 2);
    const Built b = Build<ParticleSystem>(ManyObjects(
        3, fmt::format(R"({{"type": "ParticleSystem", "fields": {{"maxParticles": {}}}}})",
                       half + 10)));
    // All three components are still made: this cap shrinks their capacity and does not leave them
    // out.
    EXPECT_EQ(b.components, 3u);
    EXPECT_EQ(b.particles, static_cast<int>(kMaxParticlesPerLoad));
    ASSERT_EQ(b.problems.size(), 1u);
    EXPECT_NE(b.problems[0].find(fmt::format("the load would make more than {} particles; this "
                                             "component is cut to {} and later ones to none",
                                             kMaxParticlesPerLoad, half - 10)),
              std::string::npos)
        << b.problems[0];
}

TEST_F(SceneLimits, ValidateReportsAScenePastACap) {
    // The process id keeps test runs that happen at the same time from sharing a directory.
    const fs::path dir =
        fs::temp_directory_path() / ("ridge_scene_limits_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "scenes");
    fs::create_directories(dir / "prefabs");
    // The build list names the scene without its extension; the file beside it is Bodies.json.
    std::ofstream(dir / "scenes" / "build.json") << R"({"scenes": ["Bodies"]})";
    std::ofstream(dir / "scenes" / "Bodies.json")
        << ManyObjects(kMaxRigidbodiesPerLoad + 1, R"({"type": "Rigidbody"})");
    // Remembered so that it can be put back straight after the call, before the results are
    // checked.
    const fs::path before = paths::ContentDirectory();
    paths::SetContentDirectory(dir);
    std::ostringstream out;
    LogCapture quiet;
    const int problems = ValidateContent(out);
    paths::SetContentDirectory(before);
    fs::remove_all(dir);
    EXPECT_EQ(problems, 1) << out.str();
    // The first body past the cap is object cap + 1, which stands on the line of that same number,
    // so one value serves as both.
    EXPECT_NE(out.str().find(fmt::format("scenes/Bodies.json:{}: object 'O', component Rigidbody: "
                                         "the load would make more than {} rigid bodies",
                                         kMaxRigidbodiesPerLoad + 1, kMaxRigidbodiesPerLoad)),
              std::string::npos)
        << out.str();
}

}  // namespace
}  // namespace ridge
