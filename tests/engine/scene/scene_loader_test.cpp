// Scene and prefab files as the loader builds them: objects, fields, references, start-up
// order, prefab instances with overrides, run-time instantiation, and broken files.
#include "engine/core/errors.h"
#include "engine/scene/template.h"
#include "tests/support/probe_components.h"
#include "tests/support/sim_world.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace ridge {
namespace {

// The fixture directory comes from a macro set by the build, so the tests don't depend on the
// directory they are started from.
const std::filesystem::path kContent =
    std::filesystem::path(RIDGE_TEST_FIXTURE_DIR) / "scene_content";
// Kept apart from the good content because its prefabs are broken on purpose: one is cut short and
// two contain each other.
const std::filesystem::path kBroken =
    std::filesystem::path(RIDGE_TEST_FIXTURE_DIR) / "scene_broken";

// The tests observe start-up order through ProbeLifecycle, which writes each call to a journal.
// Most of them load a scene from text in a SimWorld, which names it "Fixture"; messages therefore
// speak of Fixture.json although no such file is read.
class SceneLoader : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterProbeTypes();
        // The journal is static and shared by all tests in the process, so entries from an earlier
        // test would otherwise show up in this one.
        ProbeLifecycle::Journal().clear();
    }
    std::vector<std::string>& journal() { return ProbeLifecycle::Journal(); }
};

TEST_F(SceneLoader, BuildsObjectsAsWrittenAndKeepsDefaultsElsewhere) {
    SimWorld sim;
    auto op = sim.LoadSceneText(R"({"objects": [
      {"name": "Root", "tag": "gui", "layer": 5,
       "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
       "components": [{"type": "ProbeFields", "enabled": false,
                       "fields": {"speed": 4.5, "mode": "Walk", "words": ["a", "b"],
                                  "record": {"count": 2}, "layers": [8, 9]}}],
       "children": [{"name": "Child", "active": false, "transform": {"position": [0, 0, 1]}}]},
      {"name": "Second"}
    ]})");
    // Checked before the objects are looked at, so that a loader message explains the failure
    // instead of a missing object further down.
    ASSERT_TRUE(op->problems().empty()) << op->Report();
    Entity& root = sim.Find("Root");
    EXPECT_EQ(root.tag, "gui");
    EXPECT_EQ(root.layer(), 5);
    EXPECT_EQ(root.transform().localScale(), Vec3(2, 2, 2));
    Entity& child = sim.Find("Root/Child");
    EXPECT_FALSE(child.activeSelf());
    // The child's local +z, under a parent turned 90 degrees and scaled 2, lands at +x 2.
    const Vec3 p = child.transform().position();
    // Worked through: the local (0, 0, 1) is scaled to (0, 0, 2), turned 90 degrees about y to (2,
    // 0, 0) and moved by the parent's (1, 2, 3), which gives (3, 2, 3).
    EXPECT_NEAR(p.x, 3, 1e-4);
    EXPECT_NEAR(p.y, 2, 1e-4);
    EXPECT_NEAR(p.z, 3, 1e-4);
    auto& fields = sim.Get<ProbeFields>("Root");
    EXPECT_FALSE(fields.enabled());
    EXPECT_FLOAT_EQ(fields.speed, 4.5f);
    EXPECT_EQ(fields.mode, ProbeMode::Walk);
    EXPECT_EQ(fields.words, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(fields.record.count, 2);
    // The file lists layer numbers and the field is a mask, so the loader turns [8, 9] into a mask
    // with those two layers set.
    EXPECT_EQ(fields.layers, LayerMask::Of({8, 9}));
    EXPECT_EQ(fields.count, 3) << "fields the file leaves out keep their C++ defaults";
    EXPECT_EQ(fields.text, "default");
    // Root and Second; the child is not a root and doesn't count.
    EXPECT_EQ(sim.world().Roots().size(), 2u);
    EXPECT_EQ(sim.scenes().activeSceneName(), "Fixture");
}

TEST_F(SceneLoader, ReferencesResolveByPathIdAndComponentInAnyOrder) {
    SimWorld sim;
    // User comes first in the file and refers to objects written after it. Its fields can't be
    // filled in while the text is read from top to bottom; the references have to wait until all
    // the objects exist.
    auto op = sim.LoadSceneText(R"({"objects": [
      {"name": "User", "components": [{"type": "ProbeFields", "fields": {
          "target": "Stage/Door",
          "watcher": {"path": "Stage/Door", "component": "ProbeLifecycle", "index": 1},
          "anchor": {"id": "door", "path": "Hinge"},
          "targets": [{"id": "door"}, {"id": "lamp"}, null],
          "record": {"target": "Stage"},
          "spawn": "Stage/Door"}}]},
      {"name": "Stage", "children": [
        {"name": "Door", "id": "door", "components": [
           {"type": "ProbeLifecycle", "fields": {"label": "first"}},
           {"type": "ProbeLifecycle", "id": "lamp", "fields": {"label": "second"}}],
         "children": [{"name": "Hinge"}]}]}
    ]})");
    ASSERT_TRUE(op->problems().empty()) << op->Report();
    auto& user = sim.Get<ProbeFields>("User");
    Entity& door = sim.Find("Stage/Door");
    EXPECT_EQ(user.target.Get(), &door);
    ASSERT_TRUE(user.watcher);
    // The index counts from zero among components of the named type on that object, so 1 picks the
    // second ProbeLifecycle on Door.
    EXPECT_EQ(user.watcher->label, "second");
    // An id and a path together: the id finds Door and the path continues from there to Hinge. The
    // field then takes the transform of the object found.
    EXPECT_EQ(user.anchor.Get(), &sim.Find("Stage/Door/Hinge").transform());
    // The null in the list keeps its place as an empty reference, so the positions of the other
    // entries don't shift.
    ASSERT_EQ(user.targets.size(), 3u);
    EXPECT_EQ(user.targets[0].Get(), &door);
    EXPECT_EQ(user.targets[1].Get(), &door)
        << "an object field given a component id takes its object";
    EXPECT_FALSE(user.targets[2]);
    EXPECT_EQ(user.record.target.Get(), &sim.Find("Stage"));
    // A plain path in a template field names a scene object; naming a prefab takes a record with a
    // "prefab" key.
    EXPECT_EQ(user.spawn.object.Get(), &door);
}

TEST_F(SceneLoader, OnCreateRunsInFileOrderAfterEveryReferenceIsSetThenOnEnable) {
    SimWorld sim;
    sim.LoadSceneText(R"({"objects": [
      {"name": "A", "components": [{"type": "ProbeLifecycle", "fields": {"label": "a", "peer": "C"}}],
       "children": [{"name": "B", "components": [{"type": "ProbeLifecycle", "fields": {"label": "b"}}]}]},
      {"name": "Off", "active": false,
       "components": [{"type": "ProbeLifecycle", "fields": {"label": "off"}}]},
      {"name": "C", "components": [{"type": "ProbeLifecycle", "fields": {"label": "c"}}]}
    ]})");
    // The journal is compared as a whole, so it fixes the order as well: all Create calls come
    // first, parent before child and then down the file, and the Enable calls follow in the same
    // order. "off" is missing because its object is inactive.
    EXPECT_EQ(journal(), (std::vector<std::string>{"Create:a", "Create:b", "Create:c", "Enable:a",
                                                   "Enable:b", "Enable:c"}));
    // C stands last in the file and its own OnCreate has not run yet when A reads its label. The
    // fields and references of the whole scene are therefore set before the first OnCreate.
    EXPECT_EQ(sim.Get<ProbeLifecycle>("A").peerLabelAtCreate, "c")
        << "a reference to a later object is already set in OnCreate";
    journal().clear();
    sim.Step();
    // Start waits for the first step after the load, which is why it was not in the journal above.
    EXPECT_EQ(journal(), (std::vector<std::string>{"Start:a", "Start:b", "Start:c"}));
    journal().clear();
    sim.Find("Off").SetActive(true);
    // An object that was inactive at load gets its Create and Enable inside the SetActive call. No
    // Start is there yet, since no step has run since.
    EXPECT_EQ(journal(), (std::vector<std::string>{"Create:off", "Enable:off"}));
}

TEST_F(SceneLoader, PrefabInstancesResolveTheirOwnReferencesAndTakeOverrides) {
    // Prefabs are looked up by name below the content directory, so this test needs the fixture
    // content where the earlier ones needed none.
    SimWorld sim(SimWorldOptions().Content(kContent));
    auto op = sim.LoadScene("Level 1");
    // A load can fail as a whole, or succeed with problems in some of its parts. Both are checked
    // before the objects are used.
    ASSERT_FALSE(op->failed()) << op->error();
    ASSERT_TRUE(op->problems().empty()) << op->Report();

    Entity& crate = sim.Find("Level/Crate A");
    EXPECT_EQ(crate.tag, "Push");
    EXPECT_EQ(crate.layer(), 8);
    EXPECT_EQ(crate.transform().localPosition(), Vec3(1, 0, 0)) << "the instance's own transform";
    auto& crateFields = *crate.Get<ProbeFields>();
    EXPECT_EQ(crateFields.count, 10);
    EXPECT_EQ(crateFields.anchor.Get(), &sim.Find("Level/Crate A/Lid").transform());
    ASSERT_TRUE(crateFields.watcher);
    // The watcher leads to the component on this crate's own lid, as set up inside the prefab.
    EXPECT_EQ(crateFields.watcher->label, "lid");

    // The lamp prefab holds another crate instance, overridden from inside the lamp prefab.
    Entity& base = sim.Find("Level/Lamp/Base");
    auto& baseFields = *base.Get<ProbeFields>();
    // The lamp's override gives this crate 20 while Crate A above still has 10. An override
    // therefore changes one instance and not the prefab that both were made from.
    EXPECT_EQ(baseFields.count, 20);
    EXPECT_EQ(baseFields.anchor.Get(), &sim.Find("Level/Lamp/Base/Lid").transform())
        << "each instance's references point into that instance";
    // This target lies outside the nested crate but inside the lamp around it, so an override can
    // tie a nested instance to its surroundings.
    EXPECT_EQ(baseFields.target.Get(), &sim.Find("Level/Lamp/Bulb"));

    auto& hero = sim.Get<ProbeFields>("Hero");
    EXPECT_EQ(hero.target.Get(), &sim.Find("Level/Lamp/Bulb"));
    // The template keeps the prefab's name and no object, because nothing is made until it is
    // instantiated.
    EXPECT_EQ(hero.spawn.prefab, "Crate");
    EXPECT_TRUE(sim.scenes().prefabs().IsCached("Crate"));
}

TEST_F(SceneLoader, OverridesReachInsideAnInstanceAndAddToIt) {
    SimWorld sim(SimWorldOptions().Content(kContent));
    // Overrides are applied in the order written. The first renames Lid to Top, so the second must
    // already address it as "Top". The third names no object and so applies to the root of the
    // instance.
    auto op = sim.LoadSceneText(R"({"objects": [
      {"prefab": "Crate", "name": "Big", "active": false, "transform": {"scale": [3, 3, 3]},
       "overrides": [
         {"object": "Lid", "name": "Top", "tag": "lid", "transform": {"position": [0, 5, 0]}},
         {"object": "Top", "component": "ProbeLifecycle", "enabled": false,
          "fields": {"label": "big lid", "peer": {"id": "extra"}}},
         {"component": "ProbeFields", "fields": {"target": "Big/Top", "numbers": [4]}}],
       "components": [{"type": "ProbeLifecycle", "id": "extra", "fields": {"label": "extra"}}],
       "children": [{"name": "Added"}]}
    ]})");
    ASSERT_TRUE(op->problems().empty()) << op->Report();
    Entity& big = sim.Find("Big");
    EXPECT_FALSE(big.activeSelf());
    EXPECT_EQ(big.transform().localScale(), Vec3(3, 3, 3));
    Entity& top = sim.Find("Big/Top");
    EXPECT_EQ(top.tag, "lid");
    EXPECT_EQ(top.transform().localPosition(), Vec3(0, 5, 0));
    auto& lid = *top.Get<ProbeLifecycle>();
    EXPECT_FALSE(lid.enabled());
    EXPECT_EQ(lid.label, "big lid");
    // The peer is given by the id "extra", which belongs to a component that the instance itself
    // adds to its root. Overrides can therefore refer to things that the prefab doesn't contain.
    EXPECT_EQ(lid.peer.Get(), big.Get<ProbeLifecycle>());
    auto& fields = *big.Get<ProbeFields>();
    EXPECT_EQ(fields.count, 10) << "fields the override leaves out keep the prefab's values";
    // The path uses the names after the overrides, Big and Top, and not those in the prefab file.
    EXPECT_EQ(fields.target.Get(), &top);
    EXPECT_EQ(fields.numbers, List<int>{4});
    // Children listed on an instance are added below its root, beside those that come from the
    // prefab.
    EXPECT_NE(sim.TryFind("Big/Added"), nullptr);
}

TEST_F(SceneLoader, PrefabsAndObjectsAreInstantiatedAtRunTime) {
    SimWorld sim(SimWorldOptions().Content(kContent));
    sim.LoadSceneText(R"({"objects": [
      {"name": "Model", "active": false,
       "components": [{"type": "ProbeLifecycle", "fields": {"label": "model"}}]},
      {"name": "Spawner", "components": [{"type": "ProbeFields", "fields": {"spawn": "Model"}}]}
    ]})");
    // From here on the journal holds only what the instantiation below causes.
    journal().clear();
    const Quat turn = math::FromEuler({0, 180, 0});
    Entity& crate = Template::FromPrefab("Crate").Instantiate(sim.world(), {5, 0, 0}, turn);
    EXPECT_EQ(journal(), (std::vector<std::string>{"Create:lid", "Enable:lid"}))
        << "OnCreate of the copy runs inside the call";
    auto& lid = *sim.Find("Crate/Lid").Get<ProbeLifecycle>();
    // The lid's height of 1 comes from its own place in the prefab and its x of 5 from the
    // position passed to the call; a half turn about y leaves the height alone. Had the pose been
    // applied after OnCreate, the recorded x would not be 5.
    EXPECT_NEAR(lid.positionAtCreate.x, 5, 1e-4) << "the pose is set before OnCreate";
    EXPECT_NEAR(lid.positionAtCreate.y, 1, 1e-4);
    // An object made at run time joins the active scene, although it was in no scene file.
    EXPECT_EQ(crate.scene(), sim.scenes().activeScene());

    // A template naming a scene object copies that object (here an inactive model).
    auto& spawner = sim.Get<ProbeFields>("Spawner");
    Entity& copy = spawner.spawn.Instantiate(sim.world(), {0, 0, 2}, math::kIdentity);
    EXPECT_EQ(copy.Get<ProbeLifecycle>()->label, "model");
    // Instantiating must produce a second object and leave the model in the scene as it was, so
    // that it can be copied again.
    EXPECT_NE(&copy, &sim.Find("Model"));

    // A template that is empty or names a prefab that doesn't exist throws, while the scene
    // system's own Instantiate, tested below, returns null for a refused name and logs the reason.
    // Callers have to handle the two differently.
    EXPECT_THROW(Template().Instantiate(sim.world()), MissingReference);
    EXPECT_THROW(Template::FromPrefab("Nowhere").Instantiate(sim.world()), MissingReference);
    EXPECT_EQ(sim.scenes().Instantiate("../Crate"), nullptr);
    EXPECT_EQ(sim.log().Count("prefab name '../Crate' is refused", LogLevel::Error), 1);
}

// ---------------------------------------------------------------- broken files

struct BrokenCase {
    // Printed by the trace when a case fails, so that the failing entry can be found in the table.
    const char* name;
    /// Objects placed before a "Survivor" object in the scene; or a whole text when `whole`.
    std::string objects;
    /// Text the one problem (or the failure) must contain.
    std::string expect;
    // Set for text that can't be read as a scene at all. Such a load must fail as a whole, while
    // the other cases must lose only the broken part.
    bool whole = false;
};

// Builds one object with `depth` levels, each the only child of the one above; the innermost has
// an empty list of children. The caller's 130 is just past the limit of 128 levels for objects,
// and well short of failing as text that is nested too deeply.
std::string DeepChildren(int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i)
        s += R"({"name": "n", "children": [)";
    for (int i = 0; i < depth; ++i)
        s += "]}";
    return s;
}

const std::vector<BrokenCase>& BrokenCases() {
    // Lines and columns in the expected texts count from 1. In the first case the opening record,
    // the name and its comma take up 26 characters, so the second comma is the one at column 27.
    // The other texts are matched as parts of the message, so they leave out what doesn't matter
    // to the case.
    static const std::vector<BrokenCase> cases = {
        {"BadJson", R"({"objects": [{"name": "A",, }]})",
         "Fixture.json:1: not valid JSON at column 27: expected a key in double quotes, found ','",
         true},
        {"NotARecord", R"([1, 2])",
         "Fixture.json:1: found a list of 2 values; valid: a record {\"objects\": [...]}", true},
        {"TooDeepText", std::string(600, '['), "nested deeper than 512 levels", true},
        {"UnknownType", R"({"name": "A", "components": [{"type": "ProbeFeilds"}]})",
         "object 'A', component components[0]: unknown component type 'ProbeFeilds' (did you "
         "mean 'ProbeFields'?)"},
        {"UnknownField",
         R"({"name": "A", "components": [{"type": "ProbeFields", "fields": {"sped": 2}}]})",
         "object 'A', component ProbeFields, field 'sped': ProbeFields has no field 'sped' (did "
         "you mean 'speed'?)"},
        {"UnknownKey", R"({"name": "A", "chidren": []})",
         "object 'A': unknown key 'chidren' in an object (did you mean 'children'?)"},
        {"WrongType",
         R"({"name": "A", "components": [{"type": "ProbeFields", "fields": {"speed": "fast"}}]})",
         "field 'speed': found a string \"fast\"; valid: a number"},
        {"WrongTypeInAList",
         R"({"name": "A", "components": [{"type": "ProbeFields", "fields": {"records": [{}, {"count": true}]}}]})",
         "field 'records[1].count': found true; valid: a whole number"},
        {"LayerOutOfRange", R"({"name": "A", "layer": 40})",
         "object 'A', field 'layer': found the whole number 40; valid: a whole number from 0 to "
         "31"},
        {"DanglingPath",
         R"({"name": "A", "components": [{"type": "ProbeFields", "fields": {"target": "A/Nope"}}]})",
         "field 'target': no object at 'A/Nope': 'A' has no child named 'Nope'; its children: "
         "none"},
        {"DanglingId",
         R"({"name": "A", "components": [{"type": "ProbeFields", "fields": {"target": {"id": "ghost"}}}]})",
         "no object or component has the id 'ghost' in this file"},
        {"WrongComponentKind",
         R"({"name": "A", "components": [{"type": "ProbeFields", "id": "f", "fields": {"watcher": {"id": "f"}}}]})",
         "the id 'f' names a ProbeFields component; this field takes a ProbeLifecycle"},
        {"MissingComponent",
         R"({"name": "A", "components": [{"type": "ProbeFields", "fields": {"watcher": "A"}}]})",
         "'A' has no ProbeLifecycle component (it has: Transform, ProbeFields)"},
        {"AmbiguousPath",
         R"({"name": "A", "children": [{"name": "B"}, {"name": "B"}], "components": [{"type": "ProbeFields", "fields": {"target": "A/B"}}]})",
         "2 objects named 'B' are children of 'A'; give the one you mean an id"},
        {"DuplicateId", R"({"name": "A", "id": "x"}, {"name": "B", "id": "x"})",
         "object 'B', field 'id': the id 'x' is already used by object 'A'"},
        {"TransformAsComponent", R"({"name": "A", "components": [{"type": "Transform"}]})",
         "the transform is part of every object"},
        {"PrefabNameEscapes", R"({"prefab": "../secrets"})",
         "field 'prefab': prefab name '../secrets' is refused: the name contains '..' (prefabs "
         "are looked up only inside content/prefabs/)"},
        {"TemplateNameEscapes",
         R"({"name": "A", "components": [{"type": "ProbeFields", "fields": {"spawn": {"prefab": "a\\b"}}}]})",
         "field 'spawn': prefab name 'a\\b' is refused: the name contains a path separator '\\'"},
        {"MissingPrefab", R"({"prefab": "Nowhere"})",
         "prefab 'Nowhere' cannot be used: there is no file content/prefabs/Nowhere.json"},
        {"InvalidPrefab", R"({"prefab": "Truncated"})",
         "prefab 'Truncated' cannot be used: prefabs/Truncated.json:2: not valid JSON at column 1: "
         "expected ',' or '}' after a record member, found the end of the text"},
        {"PrefabCycle", R"({"prefab": "Loop A"})",
         "prefabs/Loop B.json:1: object 'Loop B/Loop A', field 'prefab': prefab 'Loop A' would "
         "contain itself: Loop A -> Loop B -> Loop A (in the instance 'Loop A/Loop B' of "
         "prefabs/Loop A.json, in the instance 'Loop A' of Fixture.json)"},
        {"HierarchyTooDeep", DeepChildren(130), "objects are nested deeper than 128 levels"},
    };
    return cases;
}

TEST_F(SceneLoader, EveryBrokenFileGivesItsOwnPreciseMessageAndNoCrash) {
    // Collects the messages of all cases. insert() reports false for a text already present, so
    // two different mistakes that produce the same message fail the test.
    std::set<std::string> messages;
    for (const BrokenCase& c : BrokenCases()) {
        SCOPED_TRACE(c.name);
        // A new world for each case, so that objects and log lines from one broken file can't
        // affect the next.
        SimWorld sim(SimWorldOptions().Content(kBroken));
        // Survivor is placed after the broken object, so it exists only if the loader carries on
        // past the mistake.
        const std::string text =
            c.whole ? c.objects : R"({"objects": [)" + c.objects + R"(, {"name": "Survivor"}]})";
        auto op = sim.LoadSceneText(text);
        if (c.whole) {
            EXPECT_TRUE(op->failed());
            EXPECT_NE(op->error().find(c.expect), std::string::npos) << op->error();
            // A text that fails as a whole must leave nothing half built in the world.
            EXPECT_TRUE(sim.world().Roots().empty());
            EXPECT_TRUE(messages.insert(op->error()).second);
            continue;
        }
        EXPECT_FALSE(op->failed()) << op->error();
        // Exactly one: a single mistake must not set off follow-up messages, and the lines below
        // take the first entry.
        ASSERT_EQ(op->problems().size(), 1u) << op->Report();
        const std::string line = op->problems().items().front().ToString();
        EXPECT_NE(line.find(c.expect), std::string::npos) << line;
        // The line must begin with the file that holds the mistake, which isn't always the scene:
        // in the prefab cycle it is Loop B.json.
        EXPECT_EQ(line.rfind(op->problems().items().front().file, 0), 0u);
        EXPECT_TRUE(messages.insert(line).second) << "two cases gave the same message: " << line;
        EXPECT_NE(sim.TryFind("Survivor"), nullptr) << "the rest of the file still loads";
        // The log is searched for the same text that the load operation returns, so both places
        // tell the same story.
        EXPECT_EQ(sim.log().Count(line, LogLevel::Error), 1) << "each problem is logged once";
    }
}

TEST_F(SceneLoader, OverridesOfMissingObjectsAreReportedWithWhatExists) {
    SimWorld sim(SimWorldOptions().Content(kContent));
    // The prefab record begins on the second line of this text, hence the "Fixture.json:2"
    // expected below.
    auto op = sim.LoadSceneText(R"({"objects": [
      {"prefab": "Crate", "overrides": [{"object": "Lod"}, {"component": "ProbeLifecycle"},
                                        {"object": "", "fields": {"count": 1}}]}]})");
    // Three overrides with three different mistakes. One that can't be applied doesn't stop the
    // ones after it from being checked, and the problems come in the order of the overrides.
    ASSERT_EQ(op->problems().size(), 3u) << op->Report();
    const auto& p = op->problems().items();
    EXPECT_EQ(p[0].ToString(),
              "Fixture.json:2: object 'Crate', field 'overrides[0].object': the prefab 'Crate' has "
              "no object 'Lod' below its root: 'Crate' has no child named 'Lod' (did you mean "
              "'Lid'?); its children: Lid");
    // With no "object" key the override means the root of the crate. ProbeLifecycle sits on its
    // Lid, so the root has none, and the loader doesn't search the children for one.
    EXPECT_NE(p[1].message.find("the object has no ProbeLifecycle component"), std::string::npos);
    // Fields belong to a component, so an override that gives fields without naming a component
    // can't be applied.
    EXPECT_NE(p[2].message.find("need a \"component\""), std::string::npos);
}

TEST_F(SceneLoader, OverrideIndexesOutOfRangeAreReportedByTheirPlace) {
    // The message names the field from the reader's own copy of its name: the name was once
    // built on the spot and read after it was gone.
    for (const char* index : {"-1", "1.5", "70000", "\"first\""}) {
        SCOPED_TRACE(index);
        SimWorld sim(SimWorldOptions().Content(kContent));
        // The index is pasted in as JSON text, quotes included, so the four cases are a negative
        // number, a fraction, a number above 65535 and a string. All of them must be turned down
        // at the same field.
        auto op = sim.LoadSceneText(fmt::format(
            R"({{"objects": [{{"prefab": "Crate", "overrides": [
                 {{"component": "ProbeFields", "index": {}, "fields": {{"count": 1}}}}]}}]}})",
            index));
        ASSERT_EQ(op->problems().size(), 1u) << op->Report();
        const Problem& p = op->problems().items()[0];
        EXPECT_EQ(p.field, "overrides[0].index");
        // Compared only up to "found ", because what follows depends on the value given.
        EXPECT_EQ(p.ToString().rfind(
                      "Fixture.json:2: object 'Crate', field 'overrides[0].index': found ", 0),
                  0u)
            << p.ToString();
        EXPECT_NE(p.message.find("a whole number from 0 to 65535"), std::string::npos) << p.message;
        // 10 is the prefab's own count. A bad index must not fall back to the first component,
        // which would have made it 1.
        EXPECT_EQ(sim.Get<ProbeFields>("Crate").count, 10) << "the override is not applied";
    }
}

TEST_F(SceneLoader, APrefabLinkPointingOutsideContentIsRefused) {
    namespace fs = std::filesystem;
    // A directory for this process alone, with the content directory one level down, so that there
    // is room for a file outside it.
    const fs::path dir =
        fs::temp_directory_path() / ("ridge_scene_link_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "content" / "prefabs");
    // This is a well-formed file with one object, so it would load if it were read. The refusal
    // can then be due only to where it lies.
    std::ofstream(dir / "secret.json") << R"({"objects": [{"name": "Secret"}]})";
    std::ofstream(dir / "content" / "config.json") << "{}";
    // The name "Link" has no separators or dots in it, so the check on prefab names has nothing to
    // object to. The loader must notice where the link leads.
    fs::create_symlink(dir / "secret.json", dir / "content" / "prefabs" / "Link.json");
    {
        // The inner block ends the simulation before its content directory is deleted.
        SimWorld sim(SimWorldOptions().Content(dir / "content"));
        auto op = sim.LoadSceneText(R"({"objects": [{"prefab": "Link"}]})");
        ASSERT_EQ(op->problems().size(), 1u) << op->Report();
        EXPECT_NE(op->problems().items()[0].message.find(
                      "content path 'prefabs/Link.json' leads outside the content directory"),
                  std::string::npos)
            << op->Report();
        // The message alone would not show that the file was left out, so the world is searched
        // for its object as well.
        EXPECT_EQ(sim.TryFind("Secret"), nullptr);
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace ridge
