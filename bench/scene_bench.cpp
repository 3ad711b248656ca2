// Loading a scene of 10 000 objects with 3 components each (1 000 roots of 10 objects, every
// object with a transform, four to five field values per component, and one reference by path).
//
// BM_LoadScene counts the whole load (parsing the text, making the objects, resolving the
// references, OnCreate and OnEnable) in objects per second; BM_BuildParsed leaves out the
// parsing, BM_ParseOnly is the parsing alone. The goal for BM_LoadScene is above 200 000 objects
// per second in a Release build.
#include "engine/core/world.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/json_doc.h"
#include "engine/scene/prefab_library.h"
#include "engine/scene/scene_file.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/scene_types.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <memory>
#include <string>

namespace {

using namespace ridge;

// Small fields of different kinds, so that loading exercises several conversions. The scene text
// gives turn as three numbers although the field is a Quat, so that one costs a conversion from
// angles.
class BenchMover : public Behaviour {
public:
    float speed = 1;
    Vec3 direction{0, 0, 1};
    bool loop = false;
    Quat turn{1, 0, 0, 0};
    void OnCreate() override { benchmark::DoNotOptimize(speed); }
    // The names are the keys that ObjectText writes under "fields", so a rename has to be made in
    // both places.
    static void Reflect(TypeInfo<BenchMover>& t) {
        t.field("speed", &BenchMover::speed)
            .field("direction", &BenchMover::direction)
            .field("loop", &BenchMover::loop)
            .field("turn", &BenchMover::turn);
    }
};

// Has no OnCreate or OnEnable of its own, unlike the other two. The text writes hurtBy as a list
// of numbers, which has to be turned into a mask.
class BenchHealth : public Behaviour {
public:
    int health = 100;
    float regen = 0;
    std::string label;
    LayerMask hurtBy;
    static void Reflect(TypeInfo<BenchHealth>& t) {
        t.field("health", &BenchHealth::health)
            .field("regen", &BenchHealth::regen)
            .field("label", &BenchHealth::label)
            .field("hurtBy", &BenchHealth::hurtBy);
    }
};

// Carries the reference by path: target is written as the name of a root, which may come later in
// the text, so it can't always be resolved while the objects are still being made.
class BenchLink : public Behaviour {
public:
    Ref<Entity> target;
    Color tint;
    List<int> steps;
    double weight = 0;
    // Reads the reference's id, so the enabling step does some work that the compiler can't drop.
    void OnEnable() override { benchmark::DoNotOptimize(target.Id()); }
    static void Reflect(TypeInfo<BenchLink>& t) {
        t.field("target", &BenchLink::target)
            .field("tint", &BenchLink::tint)
            .field("steps", &BenchLink::steps)
            .field("weight", &BenchLink::weight);
    }
};

constexpr int kRoots = 1000;
constexpr int kChildren = 9;
// 1000 * (1 + 9) = 10 000 objects, the count that BM_LoadScene checks and that the rates are based
// on.
constexpr int kObjects = kRoots * (1 + kChildren);

// Doubled braces in the format are literal ones. For i = 1234 the object gets tag t2, layer 18,
// position [1234, 0, 12], rotation 154, speed 4.5, health 84, label o1234 and target R638. Without
// children the "children" key is left out.
std::string ObjectText(const std::string& name, int i, const std::string& children) {
    return fmt::format(
        R"({{"name": "{}", "tag": "t{}", "layer": {},
  "transform": {{"position": [{}, 0, {}], "rotation": [0, {}, 0]}},
  "components": [
    {{"type": "BenchMover", "fields": {{"speed": {}.5, "direction": [1, 0, 0], "loop": true, "turn": [0, 90, 0]}}}},
    {{"type": "BenchHealth", "fields": {{"health": {}, "regen": 0.5, "label": "o{}", "hurtBy": [8, 9]}}}},
    {{"type": "BenchLink", "fields": {{"target": "R{}", "tint": [1, 0.5, 0, 1], "steps": [1, 2, 3], "weight": 2.5}}}}
  ]{}}})",
        name, i % 7, i % 32, i, i % 13, i % 360, i % 5, 50 + i % 50, i, (i * 7) % kRoots,
        children.empty() ? "" : ",\n  \"children\": [" + children + "]");
}

// Built once and reused by all three benchmarks. Root r has number r * 10 and its children the
// nine after it: root 3 is 30, its children 31 to 39. Child names C0 to C8 repeat under every
// root, but root names are unique, so each target path means one object.
const std::string& SceneText() {
    static const std::string text = [] {
        std::string s = "{\"objects\": [\n";
        for (int r = 0; r < kRoots; ++r) {
            std::string children;
            for (int c = 0; c < kChildren; ++c) {
                // The comma goes before every entry except the first, since JSON allows none after
                // the last.
                if (c) children += ",\n";
                children += ObjectText("C" + std::to_string(c), r * 10 + c + 1, {});
            }
            if (r) s += ",\n";
            s += ObjectText("R" + std::to_string(r), r * 10, children);
        }
        return s + "\n]}\n";
    }();
    return text;
}

// The registered names must equal the "type" values in the scene text. The library may call a
// benchmark function several times while it settles on an iteration count, so this runs repeatedly
// in one process.
void Register() {
    RegisterSceneTypes();
    TypeRegistry::Register<BenchMover>("BenchMover");
    TypeRegistry::Register<BenchHealth>("BenchHealth");
    TypeRegistry::Register<BenchLink>("BenchLink");
}

void BM_LoadScene(benchmark::State& state) {
    Register();
    const std::string& text = SceneText();
    for (auto _ : state) {
        // A new world and prefab library for each iteration, so no load finds objects left by the
        // one before.
        auto world = std::make_unique<World>();
        PrefabLibrary prefabs;
        Problem error;
        auto doc =
            ParseSceneDocument(SceneDocument::Kind::Scene, "Bench", "Bench.json", text, error);
        if (!doc) {
            state.SkipWithError(error.ToString().c_str());
            return;
        }
        BuildResult built = BuildDocument(*world, prefabs, *doc, {1, nullptr});
        // A load that drops objects or reports problems does less work and would look faster, so
        // it ends the benchmark with an error instead of a figure.
        if (built.objectCount != static_cast<std::size_t>(kObjects) || !built.problems.empty()) {
            state.SkipWithError("the benchmark scene did not load cleanly");
            return;
        }
        state.PauseTiming();  // tearing the world down is not part of loading
        // Only the world is torn down while the clock is stopped; the document, the build result
        // and the prefab library are freed at the end of the loop body, after timing resumes.
        world.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_LoadScene)->Unit(benchmark::kMillisecond);

void BM_BuildParsed(benchmark::State& state) {
    Register();
    Problem error;
    // Parsed once, outside the loop. Every iteration builds from this same document, so building
    // must leave it unchanged.
    auto doc =
        ParseSceneDocument(SceneDocument::Kind::Scene, "Bench", "Bench.json", SceneText(), error);
    if (!doc) {
        state.SkipWithError(error.ToString().c_str());
        return;
    }
    for (auto _ : state) {
        auto world = std::make_unique<World>();
        PrefabLibrary prefabs;
        BuildResult built = BuildDocument(*world, prefabs, *doc, {1, nullptr});
        benchmark::DoNotOptimize(built.objectCount);
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_BuildParsed)->Unit(benchmark::kMillisecond);
// Needs no Register, since turning the text into a JSON tree uses no component types. It stops at
// that tree and leaves out whatever ParseSceneDocument does beyond it.
void BM_ParseOnly(benchmark::State& state) {
    const std::string& text = SceneText();
    for (auto _ : state) {
        JsonParseError error;
        auto doc = JsonDoc::Parse(text, error);
        benchmark::DoNotOptimize(doc.get());
    }
    // Reported in bytes per second, as the time depends on the length of the text rather than on a
    // number of built objects.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
