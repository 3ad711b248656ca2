// The clip catalogue and controller assets: the game's catalogue has every clip the heroes play
// with the wrap modes they expect, every clip is drawn recognisably, and broken files are
// reported precisely.
#include "anim_test_support.h"

#include "engine/anim/anim_validate.h"
#include "engine/anim/controller_asset.h"
#include "engine/core/paths.h"

#include <cmath>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>

namespace ridge::anim_test {
namespace {

// Clips the modular hero loops, plays once holding the last frame, and plays once.
const std::vector<std::string> kLooping = {"balance_idle",   "balance_jogging",
                                           "balance_turn_L", "balance_turn_R",
                                           "balance_walk",   "climb_corner",
                                           "climb_edge",     "climb_edgeShort",
                                           "climb_hang",     "climb_hangL",
                                           "climb_hangR",    "climb_hangShort",
                                           "climb_idle",     "climb_wallclimb",
                                           "climb_walljump", "fall",
                                           "idle",           "jogging",
                                           "walk",           "run2",
                                           "shuffle",        "sneak",
                                           "sneak_idle",     "sneak_turn_L",
                                           "sneak_turn_R",   "swim",
                                           "swim_backwards", "swim_forwards",
                                           "swim_left",      "swim_right",
                                           "sword_idle",     "sword_jogging",
                                           "sword_turn",     "sword_turn_L",
                                           "sword_turn_R",   "sword_walk",
                                           "turn",           "turn_L",
                                           "turn_R"};
// These clips must carry WrapMode::ClampForever in the catalogue, so moving a name to another list
// changes what the test demands of the asset. The dot in sword_slash2.5 is allowed in a clip name,
// though not in a state name, where the dot separates path levels.
const std::vector<std::string> kHeld = {"cliff_jump",     "climb_catch",     "climb_ledge",
                                        "climb_ledge2",   "climb_ledge3",    "climb_lift",
                                        "climb_overhang", "climb_overhang2", "climb_overhang3",
                                        "climb_short",    "climb_short2",    "climb_short3",
                                        "jump",           "jump2",           "land",
                                        "roll_impact",    "roll_side_L",     "roll_side_R",
                                        "stop",           "sword_draw",      "sword_holster",
                                        "sword_slash1",   "sword_slash2",    "sword_slash2.5",
                                        "sword_slash3",   "sword_slash4",    "sword_slash5",
                                        "sword_stop",     "unarmed_kick1",   "unarmed_kick2",
                                        "unarmed_punch1", "unarmed_punch2",  "throw_shuriken"};
// The catalogue must give these WrapMode::Once; like the other lists, each name must match a
// catalogue entry exactly.
const std::vector<std::string> kOnce = {
    "climb_1",        "climb_2",        "climb_3",        "climb_preOh",     "climb_prepare",
    "climb_prepare2", "climb_prepare3", "climb_preShort", "climb_preShort2", "climb_preShort3",
    "roll",           "roll_back",      "stand_up",       "stand_up_back"};
// Clips the heroes play whose wrap mode is the clip's own.
const std::vector<std::string> kOthers = {
    "bow_draw",      "bow_holster",  "bow_idle",       "bow_jogging",   "bow_shoot",
    "bow_turn_L",    "bow_turn_R",   "bow_walk",       "dance_1",       "dance_2",
    "dance_3",       "pistol_draw",  "pistol_holster", "pistol_idle1",  "pistol_jogging",
    "pistol_reload", "pistol_shoot", "pistol_turn_L",  "pistol_turn_R", "pistol_walk",
    "pull_lever",    "push_button",  "rifle_draw",     "rifle_holster", "rifle_idle2",
    "rifle_jogging", "rifle_reload", "rifle_shoot",    "rifle_turn_L",  "rifle_turn_R",
    "rifle_walk"};

// Loads the shipped catalogue afresh for each test, so these tests judge the real assets and not
// the small fixture in kClips.
class ContentCatalogue : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to come before LoadContent, which takes no path and so depends on the directory set
        // here.
        paths::SetContentDirectory(RIDGE_TEST_CONTENT_DIR);
        std::vector<std::string> errors;
        catalogue = ClipCatalogue::LoadContent(errors);
        // Load errors are reported without stopping the test: each one becomes its own failure,
        // and the test body still runs on what was loaded.
        for (const auto& e : errors)
            ADD_FAILURE() << e;
    }
    // The directory is set through a free function and so outlives the fixture. Setting it back to
    // an empty path keeps later tests in this process from inheriting the shipped content.
    void TearDown() override { paths::SetContentDirectory({}); }
    std::shared_ptr<ClipCatalogue> catalogue;
};

// Checks both directions: every listed name must exist in the catalogue, and every catalogue clip
// must be listed or start with "hero_". Adding a clip to the content therefore means adding it to
// one of the lists too.
TEST_F(ContentCatalogue, HasEveryHeroClipWithItsWrapMode) {
    const struct {
        const std::vector<std::string>* names;
        // Left empty for kOthers, whose clips must exist and have a sensible length but may use
        // whichever wrap mode the asset gives.
        std::optional<WrapMode> mode;
    } groups[] = {{&kLooping, WrapMode::Loop},
                  {&kHeld, WrapMode::ClampForever},
                  {&kOnce, WrapMode::Once},
                  {&kOthers, std::nullopt}};
    // Collects the names of all four lists, first to catch a name listed twice and then to
    // recognise unlisted clips.
    std::set<std::string> all;
    for (const auto& g : groups)
        for (const auto& name : *g.names) {
            all.insert(name);
            const Clip* c = catalogue->Find(name);
            // Fatal, because the checks below read through the pointer; the first missing clip
            // ends the whole test.
            ASSERT_NE(c, nullptr) << name;
            if (g.mode) {
                EXPECT_EQ(c->wrapMode, *g.mode) << name;
            }
            // The bounds are exclusive and in seconds, so they catch lengths that the parser
            // accepts, such as 0.05 or 60.
            EXPECT_GT(c->length, 0.1f) << name;
            EXPECT_LT(c->length, 10.0f) << name;
        }
    // The lists hold 39 + 33 + 14 + 31 = 117 names. A set drops duplicates, so a name standing in
    // two lists would bring the size down to 116. Update the number whenever a list grows or
    // shrinks.
    EXPECT_EQ(all.size(), 117u);
    // The rest belong to the controller-driven hero (hero_controllers_test.cpp).
    for (const Clip& c : catalogue->clips())
        EXPECT_TRUE(all.count(c.name) || c.name.starts_with("hero_")) << c.name;
}

// Compares only the signs of the root motion, so speeds can be tuned freely in the asset while a
// reversed or missing direction still fails.
TEST_F(ContentCatalogue, MovingClipsCarryRootMotion) {
    const struct {
        const char* clip;
        Vec3 direction;  // sign of the velocity per axis
        // Negative for a turn to the left, positive for one to the right, 0 for a clip that must
        // not turn at all.
        float turnSign;
    } cases[] = {{"walk", {0, 0, 1}, 0},
                 {"jogging", {0, 0, 1}, 0},
                 {"sneak", {0, 0, 1}, 0},
                 {"roll", {0, 0, 1}, 0},
                 {"roll_back", {0, 0, -1}, 0},
                 {"roll_side_L", {-1, 0, 0}, 0},
                 {"roll_side_R", {1, 0, 0}, 0},
                 {"swim_backwards", {0, 0, -1}, 0},
                 {"climb_wallclimb", {0, 1, 0}, 0},
                 {"climb_edge", {1, 0, 0}, 0},
                 {"turn_L", {0, 0, 0}, -1},
                 {"turn_R", {0, 0, 0}, 1},
                 {"idle", {0, 0, 0}, 0}};
    for (const auto& c : cases) {
        const Clip* clip = catalogue->Find(c.clip);
        ASSERT_NE(clip, nullptr) << c.clip;
        // The difference of the two comparisons is the sign: a velocity of 2 gives 1 - 0 = 1, -0.5
        // gives 0 - 1 = -1, and 0 gives 0. An axis expected to be 0 must be exactly 0, as a drift
        // of 0.01 already counts as 1.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ((clip->rootVelocity[i] > 0) - (clip->rootVelocity[i] < 0), c.direction[i])
                << c.clip << " axis " << i;
        EXPECT_EQ((clip->turnRate > 0) - (clip->turnRate < 0), c.turnSign) << c.clip;
    }
}

/// Samples a clip at a few times across its length.
std::vector<Pose> Samples(const Clip& c) {
    std::vector<Pose> out;
    // Fractions of the length, not seconds: a 2 s clip is sampled at 0, 0.3, 0.8, 1.3, 1.8 and 2
    // s. The order matters to the caller, which takes the first entry as the start pose and entry
    // 2, at 40 %, as the typical stance.
    for (float u : {0.0f, 0.15f, 0.4f, 0.65f, 0.9f, 1.0f}) {
        Pose p;
        c.Sample(u * c.length, p);
        out.push_back(p);
    }
    return out;
}

// The result is the largest deviation of a single bone, not a sum, so one clearly moved limb is
// enough. With one bone turned by 20 degrees and another shifted by 0.03, the values are 20 and 3,
// and the result is 20. Identical poses give 0.
float Difference(const Pose& a, const Pose& b) {
    float d = 0;
    for (int i = 0; i < kHumanBoneCount; ++i)
        d = std::max({d, math::Angle(a.rotation[i], b.rotation[i]),
                      glm::length(a.offset[i] - b.offset[i]) * 100});  // 1 cm counts as 1 degree
    return d;
}

TEST_F(ContentCatalogue, EveryClipMovesAndNoTwoClipsLookAlike) {
    // Filled in the order of catalogue->clips(), so samples[i] belongs to clips[i] in the pairwise
    // comparison below.
    std::vector<std::vector<Pose>> samples;
    for (const Clip& c : catalogue->clips()) {
        samples.push_back(Samples(c));
        // Motion is measured against the first sample, not between neighbours. A loop that ends
        // where it began still counts, because its middle samples differ from the start.
        float motion = 0;
        for (const Pose& p : samples.back())
            motion = std::max(motion, Difference(p, samples.back().front()));
        // The bind pose is the reference for clips that hold still: an unmoving clip passes if it
        // stands more than 5 away from it.
        Pose bind;
        bind.SetBind();
        const bool posed = Difference(samples.back()[2], bind) > 5;  // a held stance
        EXPECT_TRUE(motion > 1.5f || posed) << c.name << " shows neither motion nor a pose";
        for (const Pose& p : samples.back())
            for (int b = 0; b < kHumanBoneCount; ++b) {
                // Checked separately from the comparisons above, since a NaN can slip through
                // std::max unnoticed: a comparison with NaN is false.
                EXPECT_TRUE(math::IsFinite(p.rotation[b]) && math::IsFinite(p.offset[b])) << c.name;
                EXPECT_LT(glm::length(p.offset[b]), 1.6f) << c.name;  // stays near the body
            }
    }
    const auto& clips = catalogue->clips();
    // Starting j at i + 1 visits each pair once and never compares a clip with itself, which would
    // give 0 and fail.
    for (std::size_t i = 0; i < clips.size(); ++i)
        for (std::size_t j = i + 1; j < clips.size(); ++j) {
            float d = 0;
            // Sample k lies at the same fraction of both clips, whatever their lengths. The same
            // movement played at another speed therefore counts as a lookalike.
            for (std::size_t k = 0; k < samples[i].size(); ++k)
                d = std::max(d, Difference(samples[i][k], samples[j][k]));
            // One sample with a difference above 1 is enough to tell two clips apart; they may
            // agree at all the other times.
            EXPECT_GT(d, 1.0f) << clips[i].name << " looks like " << clips[j].name;
        }
}

/// A stand-in for the game's state behaviours, which this test binary does not link.
class NoBehaviour : public StateBehaviour {};

// Runs the validation twice: first with names that exist, expecting no problem, then with one
// unknown name, expecting exactly one. The second run shows that the first did not pass merely
// because declared names go unchecked.
TEST_F(ContentCatalogue, ShippedControllersAndDeclaredNamesValidate) {
    // The validate command runs after the game registered its behaviours; here every behaviour a
    // shipped controller names gets a stand-in, so the check is about the assets themselves.
    const auto folder = paths::ResolveContent(std::string(kControllerFolder));
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::vector<std::string> errors;
        // The asset name is the file name without its extension. Errors collected here are
        // dropped, as this pass only looks for behaviour names.
        auto asset = ControllerAsset::LoadContent(entry.path().stem().string(), catalogue, errors);
        if (!asset) continue;  // reported by the validation below
        for (const auto& l : asset->layers)
            for (const auto& st : l.states)
                for (const auto& b : st.behaviours)
                    if (!StateBehaviours::Has(b)) StateBehaviours::Register<NoBehaviour>(b);
    }
    std::ostringstream out;
    UsedClipNames::Declare("AnimTest", {"idle", "walk", "sword_slash2.5"});
    EXPECT_EQ(ValidateAnimationContent(out), 0) << out.str();
    UsedClipNames::Declare("AnimTest", {"moonwalk"});
    // A fresh stream, so that the search below sees only the second run's output.
    std::ostringstream again;
    EXPECT_EQ(ValidateAnimationContent(again), 1);
    EXPECT_NE(again.str().find("clip 'moonwalk' used by AnimTest is not in the catalogue"),
              std::string::npos)
        << again.str();
}

TEST_F(ContentCatalogue, ValidateClipNamesListsEachMissingName) {
    std::ostringstream out;
    // The return value counts the missing names: idle and jump exist, flap and glide do not, which
    // makes 2.
    EXPECT_EQ(ValidateClipNames(out, *catalogue, {"idle", "flap", "jump", "glide"}, "Bird"), 2);
    EXPECT_NE(out.str().find("'flap' used by Bird"), std::string::npos);
    EXPECT_NE(out.str().find("'glide' used by Bird"), std::string::npos);
}

// ---------------------------------------------------------------- broken files

struct BadFile {
    const char* text;
    const char* message;  // part of the one error expected
};

// Each text contains one mistake and must yield exactly one error, so a mistake that sets off
// follow-up errors fails as well.
TEST(CatalogueErrors, EachProblemNamesTheFileThePlaceAndTheFix) {
    const BadFile cases[] = {
        {R"({"clips": [)", "bad.json: not valid JSON"},
        {R"({"clips": [{"name": "a", "length": -1}]})",
         "clips[0] 'a'.length: must be at least 0.001 s"},
        {R"({"clips": [{"name": "a", "length": 1, "wrapMode": "Sometimes"}]})",
         "'a'.wrapMode: must be one of Once, Loop, PingPong, ClampForever"},
        {R"({"clips": [{"name": "a", "length": 1, "pose": [{"bone": "tail", "rot": {}}]}]})",
         "unknown bone 'tail'"},
        {R"({"clips": [{"name": "a", "length": 1, "pose": [{"bone": "hips", "rot": {}, "rotKeys": [[0,0,0,0]]}]}]})",
         "a channel takes one of rot and rotKeys"},
        {R"({"clips": [{"name": "a", "length": 1, "pose": [{"bone": "hips", "rotKeys": [[0.5,0,0,0],[0.2,0,0,0]]}]}]})",
         "rotKeys[1]: key time 0.2 must lie in 0..1 and not before the previous key"},
        {R"({"clips": [{"name": "a", "length": 1, "pose": ["noSuchSet"]}]})",
         "unknown pose set 'noSuchSet'"},
        {R"({"clips": [{"name": "a", "length": 1, "events": [{"time": 2, "method": "X"}]}]})",
         "events[0].time: event time 2 s is outside the clip (0..1 s)"},
        {R"({"clips": [{"name": "a", "length": 1, "events": [{"time": 0, "method": "X", "int": 1.5}]}]})",
         "value does not match the argument kind 'int'"},
        {R"({"clips": [{"name": "a", "length": 1}, {"name": "a", "length": 2}]})",
         "clips[1]: duplicate clip name 'a'"},
        {R"({"clips": [{"name": "a", "length": 1, "speed": 2}]})", "'a'.speed: unknown field"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> errors;
        auto cat = ClipCatalogue::Parse(c.text, "bad.json", errors);
        ASSERT_EQ(errors.size(), 1u) << c.text;
        EXPECT_NE(errors[0].find(c.message), std::string::npos) << errors[0];
        // rfind with position 0 can match only at the very start, so this is a prefix test: the
        // message must begin with the file name passed to Parse.
        EXPECT_EQ(errors[0].rfind("bad.json", 0), 0u) << errors[0];
    }
    // Good clips next to a broken one are kept.
    std::vector<std::string> errors;
    // Clip "a" breaks the minimum length of 0.001 s and is left out, while "b" from the same file
    // can still be found.
    auto cat = ClipCatalogue::Parse(
        R"({"clips": [{"name": "a", "length": 0}, {"name": "b", "length": 1}]})", "bad.json",
        errors);
    EXPECT_EQ(cat->Find("a"), nullptr);
    EXPECT_NE(cat->Find("b"), nullptr);
}

TEST(ControllerErrors, EachProblemNamesTheFileThePlaceAndTheFix) {
    auto catalogue = TestCatalogue();
    // Wraps a state machine in a complete controller with a float F, a trigger T and an int I, so
    // most cases spell out only the broken part. The cases about the layer or the parameter list
    // write the whole document themselves.
    auto layer = [](const std::string& machine) {
        return R"({"parameters": [{"name": "F", "type": "float"}, {"name": "T", "type": "trigger"},
                   {"name": "I", "type": "int"}],
                   "layers": [{"name": "Base", "stateMachine": )" +
               machine + "}]}";
    };
    const std::pair<std::string, const char*> cases[] = {
        {layer(R"({"states": [{"name": "A", "clip": "nope"}]})"),
         "states[0] 'A'.clip: unknown clip 'nope'"},
        {layer(
             R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B", "exitTime": 1}]})"),
         "transitions[0].to: no state or sub-machine 'B'"},
        {layer(
             R"({"states": [{"name": "A"}, {"name": "B"}], "transitions": [{"from": "A", "to": "B"}]})"),
         "a transition needs conditions or an exit time"},
        {layer(
             R"({"states": [{"name": "A"}], "anyStateTransitions": [{"to": "A", "conditions": [{"parameter": "G"}]}]})"),
         "conditions[0].parameter: unknown parameter 'G'"},
        {layer(
             R"({"states": [{"name": "A"}], "anyStateTransitions": [{"to": "A", "conditions": [{"parameter": "T", "greater": 1}]}]})"),
         "does not suit the trigger parameter 'T'"},
        {layer(
             R"({"states": [{"name": "A"}], "anyStateTransitions": [{"to": "A", "conditions": [{"parameter": "F"}]}]})"),
         "a float condition needs a comparison"},
        {layer(R"({"states": [{"name": "A"}, {"name": "A"}]})"),
         "the name 'A' is used twice in this layer"},
        {layer(R"({"states": [{"name": "A.B"}]})"), "must not contain '.'"},
        {layer(R"({"defaultState": "Z", "states": [{"name": "A"}]})"),
         "defaultState: no state or sub-machine 'Z' here"},
        {layer(R"({"states": [{"name": "A", "blendTree": {"type": "3D"}}]})"),
         "must be \"1D\" or \"2D\""},
        {layer(R"({"states": [{"name": "A", "speedParameter": "T"}]})"),
         "parameter 'T' is a trigger, which cannot be used here"},
        {R"({"layers": [{"name": "Base"}]})", "layers[0] 'Base': missing stateMachine"},
        {R"({"parameters": [{"name": "P", "type": "vector"}], "layers": []})",
         "must be bool, int, float or trigger"},
    };
    for (const auto& [text, message] : cases) {
        std::vector<std::string> errors;
        auto asset = ControllerAsset::Parse(text, "broken", "anim/controllers/broken.json",
                                            catalogue, errors);
        // Unlike a catalogue, which keeps its good clips, a controller with an error yields no
        // asset at all.
        EXPECT_EQ(asset, nullptr) << text;
        // At least one error, not exactly one: further messages may follow, but the expected one
        // must come first.
        ASSERT_FALSE(errors.empty()) << text;
        EXPECT_NE(errors[0].find(message), std::string::npos) << errors[0];
        // The prefix is the path given to Parse, not the asset's short name "broken".
        EXPECT_EQ(errors[0].rfind("anim/controllers/broken.json", 0), 0u) << errors[0];
    }
}

TEST(ControllerAssets, SubMachineTransitionsApplyToEveryStateInside) {
    auto catalogue = TestCatalogue();
    std::vector<std::string> errors;
    // Two levels of nesting: the layer starts in Combo, Combo starts in Inner, and Inner names no
    // default. The single transition leaves from Combo, which is a sub-machine and not a state.
    auto asset = ControllerAsset::Parse(R"({"parameters": [{"name": "Stop", "type": "bool"}],
      "layers": [{"name": "Base", "stateMachine": {"defaultState": "Combo",
        "states": [{"name": "Rest"}],
        "stateMachines": [{"name": "Combo", "defaultState": "Inner",
           "stateMachines": [{"name": "Inner", "states": [{"name": "a"}, {"name": "b"}]}]}],
        "transitions": [{"from": "Combo", "to": "Rest", "conditions": [{"parameter": "Stop"}]}]}}]})",
                                        "nested", "nested.json", catalogue, errors);
    ASSERT_NE(asset, nullptr) << errors.front();
    const LayerDef& l = asset->layers[0];
    // The default is followed down to a real state: Combo leads to Inner, and Inner falls back to
    // its first state, a. States of all levels sit in one list and are told apart by their dotted
    // path.
    EXPECT_EQ(l.states[static_cast<std::size_t>(l.defaultState)].path, "Combo.Inner.a");
    for (const char* path : {"Combo.Inner.a", "Combo.Inner.b"}) {
        const StateDef& s = l.states[static_cast<std::size_t>(l.FindState(path))];
        // Each inner state must have received the transition written on Combo, two levels up,
        // exactly once.
        ASSERT_EQ(s.transitions.size(), 1u) << path;
        // A state stores indices into the layer's transition list, and the target is itself an
        // index into the layer's states, so it is compared with what FindState returns.
        EXPECT_EQ(l.transitions[static_cast<std::size_t>(s.transitions[0])].to,
                  l.FindState("Rest"));
    }
}

}  // namespace
}  // namespace ridge::anim_test
