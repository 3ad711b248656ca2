// The controller-driven hero's four controllers (baseC, climb, swim, fly) as shipped: they load
// against the shipped clip catalogue, carry every name the hero steers them by, and an
// AnimController driven the way the hero drives it (parameters only, no game code) walks and runs
// at its clips' speeds and reaches the jump, fall, landing, evade, combo and action states.
#include "engine/anim/anim_controller.h"
#include "engine/anim/anim_types.h"
#include "engine/anim/animation_system.h"
#include "engine/anim/controller_asset.h"
#include "engine/anim/humanoid.h"
#include "engine/core/entity.h"
#include "engine/core/paths.h"
#include "engine/core/world.h"
#include "engine/reflect/type_registry.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ridge::anim_test {
namespace {

// Both tests that sweep over the controllers loop over this list, so a controller left out of it
// gets neither the layer check nor a say in which clips count as played.
constexpr const char* kAssets[] = {"baseC", "climb", "swim", "fly"};

/// The hero plays its controller at this speed and moves by this many times the root
/// displacement (HeroCtrl's animSpeed and moveSpeed).
constexpr float kAnimSpeed = 1.2f;
// The tests multiply the reported root velocity by this factor alone, because the playback factor
// already acts through the controller's speed. Together they make 1.2 * 1.5 = 1.8, so a clip with
// a root speed of 1 m/s should show as 1.8 m/s on screen.
constexpr float kMoveSpeed = 1.5f;

// Loads the real content anew for each test and turns each load error into a test failure, so a
// broken clip or controller is reported with its own message as well as by the checks that trip
// over it.
class ShippedCatalogue : public ::testing::Test {
protected:
    // The content directory has to be set before the catalogue is loaded, because LoadContent is
    // given no path of its own. The errors are added as non-fatal failures, so one run lists them
    // all.
    void SetUp() override {
        paths::SetContentDirectory(RIDGE_TEST_CONTENT_DIR);
        std::vector<std::string> errors;
        catalogue = ClipCatalogue::LoadContent(errors);
        for (const auto& e : errors)
            ADD_FAILURE() << e;
    }
    // The directory is set through a free function and outlives the fixture, so it is reset here
    // to keep it from leaking into tests that run later in the same process.
    void TearDown() override { paths::SetContentDirectory({}); }
    // Resolves the controller against the fixture's catalogue, so SetUp must have run. Errors are
    // recorded but do not stop the caller, and the result may be null, which is why callers assert
    // on it before using it.
    std::shared_ptr<const ControllerAsset> Load(const char* name) {
        std::vector<std::string> errors;
        auto asset = ControllerAsset::LoadContent(name, catalogue, errors);
        for (const auto& e : errors)
            ADD_FAILURE() << e;
        return asset;
    }
    // Filled by SetUp and shared with what is built on it: Load hands it to each controller asset,
    // and DrivenHero installs the same one in its world.
    std::shared_ptr<ClipCatalogue> catalogue;
};

TEST_F(ShippedCatalogue, EveryHeroControllerLoadsWithThreeLayersAndTheStick) {
    for (const char* name : kAssets) {
        SCOPED_TRACE(name);
        auto asset = Load(name);
        ASSERT_NE(asset, nullptr);
        for (const char* p : {"AxisX", "AxisY"}) {
            const int i = asset->FindParameter(p);
            // Fatal on purpose: a negative index means the name was not found, and the cast to
            // std::size_t on the next line would turn it into a huge subscript.
            ASSERT_GE(i, 0) << p;
            EXPECT_EQ(asset->parameters[static_cast<std::size_t>(i)].type, ParamType::Float);
        }
        const int g = asset->FindParameter("Grounded");
        ASSERT_GE(g, 0);
        EXPECT_EQ(asset->parameters[static_cast<std::size_t>(g)].type, ParamType::Bool);
        // 0 the body, 1 the feet (IK pass), 2 the upper body (IK pass, above spine2 only).
        ASSERT_EQ(asset->layers.size(), 3u);
        EXPECT_FALSE(asset->layers[0].ikPass);
        EXPECT_TRUE(asset->layers[1].ikPass);
        EXPECT_TRUE(asset->layers[2].ikPass);
        // Two bones from each side of the split are sampled: Spine2 and the right hand must be in,
        // the hips and the left shin must be out, so that raising this layer's weight leaves the
        // legs to the layers below.
        const auto& mask = asset->layers[2].mask;
        EXPECT_TRUE(mask[static_cast<std::size_t>(HumanBone::Spine2)]);
        EXPECT_TRUE(mask[static_cast<std::size_t>(HumanBone::HandR)]);
        EXPECT_FALSE(mask[static_cast<std::size_t>(HumanBone::Hips)]);
        EXPECT_FALSE(mask[static_cast<std::size_t>(HumanBone::ShinL)]);
        EXPECT_EQ(asset->layers[2].weight, 0.0f);  // the push blend fades it in
    }
}

// Gathers the clip names reachable from the states of all layers of all four controllers, then
// walks the catalogue and looks each hero clip up in that set. A clip that is made but never wired
// into a state fails here by name.
TEST_F(ShippedCatalogue, EveryClipMadeForTheHeroIsPlayedByOneOfItsControllers) {
    std::set<std::string> played;
    for (const char* name : kAssets) {
        auto asset = Load(name);
        ASSERT_NE(asset, nullptr) << name;
        for (const auto& l : asset->layers)
            for (const auto& s : l.states) {
                // A state may have no clip of its own and take its motion from the children of its
                // blend tree, so both places are searched. The children's clips are read without a
                // null check, so a loaded child must have one.
                if (s.clip) played.insert(s.clip->name);
                for (const auto& c : s.tree.children)
                    played.insert(c.clip->name);
            }
    }
    int made = 0;
    for (const Clip& c : catalogue->clips()) {
        // The catalogue also holds clips for others than the hero, and the name prefix is what
        // tells them apart. A hero clip named without it would escape this test.
        if (!c.name.starts_with("hero_")) continue;
        ++made;
        EXPECT_TRUE(played.count(c.name))
            << c.name << " is played by none of the hero's controllers";
    }
    // Keeps the loop from passing for lack of work: if the catalogue were empty or the prefix
    // changed, no clip would be looked up and nothing above would fail.
    EXPECT_GT(made, 30);
}

// Runs through a table of names grouped by controller and kind. Parameters must exist with the
// right type, while states and tags are looked for in layer 0 only, the layer the driven tests
// read for movement.
TEST_F(ShippedCatalogue, EachNameTheHeroUsesIsInItsController) {
    // The first four kinds are parameters and map to a ParamType below; State and Tag are searched
    // among the body layer's states instead.
    enum class Kind { Bool, Int, Float, Trigger, State, Tag };
    struct Names {
        const char* asset;
        Kind kind;
        std::vector<const char*> names;
    };
    // The strings must match the assets letter for letter, so odd spellings such as "ClimbLegde"
    // belong here as they stand; the vault case further down sets the same name. Correcting one
    // here alone makes the lookup fail.
    const Names table[] = {
        {"baseC", Kind::Bool, {"Jump",       "CanLand",   "Dance",    "Push",      "Pull",
                               "Throw",      "Attack1",   "Attack2",  "Walking",   "Sprinting",
                               "Sneaking",   "Balancing", "StandUp",  "Evade_F",   "Evade_B",
                               "Evade_L",    "Evade_R",   "WallRunL", "WallRunR",  "WallRunUp",
                               "ClimbLegde", "WallLow",   "WallHigh", "wallStop",  "Sword",
                               "Bow",        "Rifle",     "Pistol",   "NoHolster", "NejsouSipy"}},
        {"baseC", Kind::Int, {"RandomM", "HandLow"}},
        {"baseC", Kind::Trigger, {"CliffJump", "GetHit"}},
        // States the hero looks up by path.
        {"baseC",
         Kind::State,
         {"PunchCombo.Punch1", "PunchCombo.Punch2", "KickCombo.Kick1", "KickCombo.Kick2",
          "SwordCombo_L.slash1", "SwordCombo_L.slash2", "SwordCombo_L.slash2_5",
          "SwordCombo_R.slash3", "SwordCombo_R.slash4", "SwordCombo_R.slash5", "WalkTree.TreeW",
          "WalkTreeSword.TreeW", "WalkTreeBow.TreeW", "WallRun.RunL", "WallRun.RunR",
          "WallRun.RunUp", "Throw", "stand_up_back_static"}},
        {"baseC",
         Kind::Tag,
         {"MoveTree", "Jump", "Land", "LedgeJump", "Fall", "CliffJump", "Evade", "Dance", "Action",
          "StandUp", "WallRun", "Attack1", "Shoot", "SprintTree", "SneakTree"}},
        {"climb",
         Kind::Bool,
         {"Climb", "ClimbShort", "ClimbDown", "ClimbDownShort", "Overhang", "Top", "WallClimb",
          "HangL", "HangR", "CornerL", "CornerR", "Jump"}},
        {"climb", Kind::Int, {"RandomM"}},
        {"climb", Kind::Float, {"RunFloat"}},
        {"climb", Kind::Tag, {"Climb", "Pre", "Oh", "Top", "Jump"}},
        {"swim", Kind::Float, {"WaterLevel"}},
        {"fly", Kind::Bool, {"Jump"}},
    };
    for (const Names& row : table) {
        auto asset = Load(row.asset);
        ASSERT_NE(asset, nullptr) << row.asset;
        const LayerDef& body = asset->layers.front();
        for (const char* name : row.names) {
            SCOPED_TRACE(std::string(row.asset) + ": " + name);
            switch (row.kind) {
                case Kind::State:
                    // Index 0 is a valid state, so the test is for "not negative" rather than for
                    // "not zero".
                    EXPECT_GE(body.FindState(name), 0);
                    break;
                case Kind::Tag: {
                    bool found = false;
                    // Several states may share a tag, and one carrying it is enough. The result is
                    // gathered with |= so that a later state with another tag does not undo a
                    // match.
                    for (const auto& s : body.states)
                        found |= s.tag == name;
                    EXPECT_TRUE(found);
                    break;
                }
                default: {
                    const int p = asset->FindParameter(name);
                    ASSERT_GE(p, 0);
                    // Trigger is what remains when the other three are ruled out, so a new
                    // parameter kind added to the enum would be checked as a trigger until it gets
                    // its own branch.
                    const ParamType want = row.kind == Kind::Bool    ? ParamType::Bool
                                           : row.kind == Kind::Int   ? ParamType::Int
                                           : row.kind == Kind::Float ? ParamType::Float
                                                                     : ParamType::Trigger;
                    EXPECT_EQ(asset->parameters[static_cast<std::size_t>(p)].type, want);
                }
            }
        }
    }
}

// ---------------------------------------------------------------- driving baseC

/// Keeps the root motion of the last frame.
class RootProbe : public Behaviour {
public:
    // Empty until the first root motion arrives and not cleared when the controller is set again,
    // so a test has to run frames after a change before it reads the value.
    std::optional<RootMotion> last;
    void OnRootMotion(const RootMotion& rm) override { last = rm; }
};

/// Receives the events the bow and pistol motions send the hero.
class AimProbe : public Behaviour {
public:
    // Kept in order of arrival, with the event's argument in the text, so one comparison checks
    // the order, the number and the arguments of the events.
    std::vector<std::string> got;
    void BowAttackEvent(int i) { got.push_back("bow " + std::to_string(i)); }
    void PistolAttackEvent(int i) { got.push_back("pistol " + std::to_string(i)); }
    // Clip events name the method they call, so both handlers are published here under the names
    // the clips use. SetUp registers the type before a test adds the probe.
    static void Reflect(TypeInfo<AimProbe>& t) {
        t.method("BowAttackEvent", &AimProbe::BowAttackEvent)
            .method("PistolAttackEvent", &AimProbe::PistolAttackEvent);
    }
};

// Puts a rigged hero with an AnimController into a world and steers it through parameters alone.
// Tests set parameters, run frames until layer 0 settles, and read the state from the controller
// and the movement from the RootProbe.
class DrivenHero : public ShippedCatalogue {
protected:
    // The base SetUp comes first because InstallAnimation needs the loaded catalogue, and the
    // types are registered before components are added. A fatal failure here, such as a controller
    // that cannot be set, makes the test framework skip the test body.
    void SetUp() override {
        ShippedCatalogue::SetUp();
        RegisterAnimTypes();
        TypeRegistry::Register<AimProbe>("HeroControllersTestAimProbe");
        InstallAnimation(world, catalogue);
        hero = &BuildHumanoidRig(world, "Hero");
        probe = &hero->Add<RootProbe>();
        anim = &hero->Add<AnimController>();
        ASSERT_TRUE(anim->SetController("baseC"));
    }
    /// Runs the frames of `seconds` at 60 frames a second.
    void Run(double seconds) { world.Frames(static_cast<int>(seconds * 60 + 0.5)); }
    /// Runs frame by frame until layer 0 settles in a state (not in a transition) that
    /// satisfies `pred`, for at most `seconds`; true when it did.
    template <typename Pred>
    bool RunUntil(Pred pred, double seconds = 3) {
        // A frame is run before each check, so parameters just set can take effect and the state
        // at the time of the call does not count by itself. With 0.5 seconds there are at most 30
        // frames, with the default 3 there are 180.
        for (int i = 0; i < seconds * 60; ++i) {
            world.Frames(1);
            // While a transition runs, the current state does not yet say where the controller
            // will end up, so such frames are passed over even if the predicate would match.
            if (!anim->IsInTransition(0) && pred(anim->CurrentState(0))) return true;
        }
        return false;
    }
    // Accepts whichever state carries the tag. Use ReachesState where it matters which of several
    // states with the same tag was entered.
    bool ReachesTag(const char* tag, double seconds = 3) {
        return RunUntil([&](const StateInfo& s) { return s.IsTag(tag); }, seconds);
    }
    bool ReachesState(const char* name, double seconds = 3) {
        return RunUntil([&](const StateInfo& s) { return s.IsName(name); }, seconds);
    }
    // Gives the length of the root velocity, so the direction is lost and a backward clip counts
    // as positive. An unknown clip records a failure and yields 0, which lets the test go on
    // without touching a null pointer.
    float ClipSpeed(const char* clip) const {
        const Clip* c = catalogue->Find(clip);
        EXPECT_NE(c, nullptr) << clip;
        return c ? glm::length(c->rootVelocity) : 0;
    }
    // Streamed into assertions, where it is evaluated only when the assertion fails, so it shows
    // the state in which the controller was stuck at that moment.
    std::string Now() const {
        return std::string(anim->CurrentState(0).path()) + " (tag " +
               std::string(anim->CurrentState(0).tag()) + ")";
    }

    // The hero and the components below are reached through plain pointers into this world, so
    // they are valid only as long as it lives. Each test gets a fresh one.
    World world;
    Entity* hero = nullptr;
    RootProbe* probe = nullptr;
    AnimController* anim = nullptr;
};

// First compares the root velocity at normal speed with the clip's own, then switches to the
// hero's playback speed and checks the pace a player would see.
TEST_F(DrivenHero, EachWayOfMovingHasItsClipsRootSpeedAndABelievablePaceOnScreen) {
    struct Case {
        const char* mode;  // the bool the hero sets, or nullptr
        float axisY;
        const char* state;
        const char* clip;
        float screenMin, screenMax;  // m/s with the hero's playback and displacement factors
    };
    // The stick alone separates walking from running in MoveTree: half forward gives the walk
    // clip, full forward the run clip. Divided by 1.8, the walk's screen range of 1.4 to 1.8 m/s
    // allows clip speeds from about 0.78 to 1.0 m/s.
    const Case cases[] = {
        {nullptr, 0.5f, "MoveTree", "hero_walk", 1.4f, 1.8f},
        {nullptr, 1.0f, "MoveTree", "hero_run", 5.5f, 6.5f},
        {"Walking", 1.0f, "WalkTree.TreeW", "hero_walk", 1.4f, 1.8f},
        {"Sprinting", 1.0f, "SprintTree", "hero_sprint", 6.5f, 8.5f},
        {"Sneaking", 1.0f, "SneakTree", "hero_sneak", 0.9f, 1.5f},
        {"Balancing", 0.5f, "BalanceTree", "hero_balance_walk", 0.6f, 1.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        // Setting the controller again starts the case afresh. The mode bools are never cleared by
        // hand, so without this "Walking" would still be on when "Sprinting" is tried.
        ASSERT_TRUE(anim->SetController("baseC"));
        // The case before left the speed at kAnimSpeed, and the comparison with the clip's own
        // root speed holds only at 1.
        anim->speed = 1;
        if (c.mode) anim->SetBool(c.mode, true);
        anim->SetFloat("AxisY", c.axisY);
        ASSERT_TRUE(ReachesState(c.state)) << Now();
        Run(0.5);
        ASSERT_TRUE(probe->last);
        const float speed = ClipSpeed(c.clip);
        // Without this a clip that has lost its root velocity would match a hero standing still,
        // and the comparison below would pass at 0.
        EXPECT_GT(speed, 0);
        EXPECT_NEAR(probe->last->velocity.z, speed, 1e-3);
        EXPECT_NEAR(probe->last->velocity.x, 0, 1e-3);
        EXPECT_NEAR(probe->last->velocity.y, 0, 1e-3);
        anim->speed = kAnimSpeed;
        Run(0.1);
        const float onScreen = probe->last->velocity.z * kMoveSpeed;
        EXPECT_GE(onScreen, c.screenMin);
        EXPECT_LE(onScreen, c.screenMax);
    }
}

TEST_F(DrivenHero, AJumpFliesUntilTheGroundAndTheLandingPermissionAreBack) {
    anim->speed = kAnimSpeed;
    Run(0.2);
    anim->SetBool("Jump", true);
    ASSERT_TRUE(ReachesTag("Jump", 0.5)) << Now();
    anim->SetBool("Jump", false);  // the hero clears a request in a state tagged "Jump"
    // Taking off, the long grounded ray still touches the ground: no landing yet.
    Run(0.2);
    // Neither "Grounded" nor "CanLand" has been set so far, so a jump that lands on the values the
    // controller starts with would show up here.
    EXPECT_TRUE(anim->CurrentState(0).IsTag("Jump")) << Now();
    anim->SetBool("Grounded", false);
    anim->SetBool("CanLand", false);
    Run(0.2);
    anim->SetBool("CanLand", true);
    // No frame has run since "CanLand" came back, so this judges the 0.2 s with both bools off.
    // That the permission alone does not land the hero is shown by the wait for "Fall" that
    // follows.
    EXPECT_TRUE(anim->CurrentState(0).IsTag("Jump")) << Now();
    // A long flight goes on falling once the jump motion has played.
    ASSERT_TRUE(ReachesTag("Fall", 1.5)) << Now();
    anim->SetBool("Grounded", true);
    ASSERT_TRUE(ReachesTag("Land", 0.3)) << Now();
    EXPECT_TRUE(ReachesState("MoveTree", 1.5)) << Now();
}

TEST_F(DrivenHero, LettingGoOfAWallInTheAirPlaysTheJumpNotJustAFall) {
    // The climb controller hands back to baseC, which starts on foot; the hero is in the air
    // and asks for the jump motion.
    Run(0.1);
    // Both bools change before the next frame, so the controller sees "in the air" and "jump"
    // together and the jump has to win over the plain fall.
    anim->SetBool("Grounded", false);
    anim->SetBool("Jump", true);
    ASSERT_TRUE(ReachesTag("Jump", 0.5)) << Now();
    anim->SetBool("Jump", false);
    EXPECT_TRUE(ReachesTag("Fall", 1.5)) << Now();
    // Asked while already falling, too.
    anim->SetBool("Jump", true);
    EXPECT_TRUE(ReachesTag("Jump", 0.5)) << Now();
}

TEST_F(DrivenHero, ARunningJumpKeepsTheRunningSpeedInTheAir) {
    anim->SetFloat("AxisY", 1);
    ASSERT_TRUE(ReachesState("MoveTree"));
    Run(0.3);
    anim->SetBool("Jump", true);
    ASSERT_TRUE(ReachesTag("Jump", 0.5)) << Now();
    // Three frames are enough here: the state has already settled, and the speed is wanted early
    // in the flight.
    Run(0.05);
    EXPECT_NEAR(probe->last->velocity.z, ClipSpeed("hero_jump_run"), 1e-3);
    // The check above ties the flight to the jump clip; this one ties the jump clip to the run
    // clip. Only both together show that the speed does not change at take-off, so a new run speed
    // needs a matching jump clip.
    EXPECT_NEAR(ClipSpeed("hero_jump_run"), ClipSpeed("hero_run"), 1e-3);
}

TEST_F(DrivenHero, WalkingOffALedgeFallsAndLandsOnlyWithThePermission) {
    // The hero withholds "CanLand" for its first 0.2 s in the air and gives it afterwards.
    Run(0.2);
    anim->SetBool("Grounded", false);
    anim->SetBool("CanLand", false);
    ASSERT_TRUE(ReachesTag("Fall", 0.5)) << Now();
    anim->SetBool("CanLand", true);
    Run(0.3);
    EXPECT_TRUE(anim->CurrentState(0).IsTag("Fall")) << Now();
    anim->SetBool("Grounded", true);
    ASSERT_TRUE(ReachesState("Land", 0.3)) << Now();
    ASSERT_TRUE(ReachesState("MoveTree", 1.5)) << Now();
    // A step down: the ground is back before the permission, so no landing is played.
    anim->SetBool("Grounded", false);
    anim->SetBool("CanLand", false);
    ASSERT_TRUE(ReachesTag("Fall", 0.5)) << Now();
    anim->SetBool("Grounded", true);
    // Stops at the first settled state that is not a fall, and the next line requires that to be
    // MoveTree. Waiting for MoveTree directly would also accept a landing played on the way.
    EXPECT_TRUE(RunUntil([](const StateInfo& s) { return !s.IsTag("Fall"); }, 0.5)) << Now();
    EXPECT_TRUE(anim->CurrentState(0).IsName("MoveTree")) << Now();
    anim->SetBool("CanLand", true);
    // Falling while running lands in a roll.
    anim->SetFloat("AxisY", 1);
    ASSERT_TRUE(ReachesState("MoveTree", 1.5)) << Now();
    anim->SetBool("Grounded", false);
    // "CanLand" has been on since before this fall and the stick is still fully forward, so
    // compared with the first landing it is the stick that turns "Land" into "LandRoll".
    ASSERT_TRUE(ReachesTag("Fall", 0.5)) << Now();
    anim->SetBool("Grounded", true);
    EXPECT_TRUE(ReachesState("LandRoll", 0.3)) << Now();
}

TEST_F(DrivenHero, OneShotRequestsPlayTheirStatesAndComeBack) {
    struct Case {
        const char* name;
        // The value doubles as the type mark: -1 means a bool to switch on, 0 or more is passed to
        // SetInt. An int parameter therefore cannot be given a negative value in this table.
        std::vector<std::pair<const char*, int>> set;  // bools (value -1) and ints
        const char* state;
        const char* tag;
    };
    // "RandomM" is read differently by each group of states: 1 selects Dance1 for a dance but
    // Vault2 for a vault, so the number cannot be carried over from one case to another.
    const Case cases[] = {
        {"dance 1", {{"Dance", -1}, {"RandomM", 1}}, "Dance1", "Dance"},
        {"dance 2", {{"Dance", -1}, {"RandomM", 2}}, "Dance2", "Dance"},
        {"dance 3", {{"Dance", -1}, {"RandomM", 3}}, "Dance3", "Dance"},
        {"use button", {{"Push", -1}}, "Push", "Action"},
        {"pull", {{"Pull", -1}}, "Pull", "Action"},
        {"shuriken", {{"Throw", -1}}, "Throw", "Action"},
        {"evade forward", {{"Evade_F", -1}}, "Evade_F", "Evade"},
        {"evade back", {{"Evade_B", -1}}, "Evade_B", "Evade"},
        {"evade left", {{"Evade_L", -1}}, "Evade_L", "Evade"},
        {"evade right", {{"Evade_R", -1}}, "Evade_R", "Evade"},
        {"punch", {{"Attack1", -1}}, "PunchCombo.Punch1", "Attack1"},
        {"kick", {{"Attack2", -1}}, "KickCombo.Kick1", "Attack2"},
        {"vault",
         {{"ClimbLegde", -1}, {"WallLow", -1}, {"RandomM", 1}},
         "LedgeJump.Vault2",
         "LedgeJump"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(anim->SetController("baseC"));
        Run(0.1);
        for (const auto& [param, value] : c.set) {
            if (value < 0)
                anim->SetBool(param, true);
            else
                anim->SetInt(param, value);
        }
        ASSERT_TRUE(ReachesState(c.state, 0.5)) << Now();
        EXPECT_TRUE(anim->CurrentState(0).IsTag(c.tag)) << Now();
        // The hero clears the request once the state plays; the state then ends.
        for (const auto& [param, value] : c.set)
            if (value < 0) anim->SetBool(param, false);
        // Allows 5 s instead of the usual 3, since the whole motion has to play out first. Only
        // the bools were cleared; "RandomM" keeps its value until the controller is set again.
        EXPECT_TRUE(ReachesState("MoveTree", 5)) << Now();
    }
}

TEST_F(DrivenHero, TrapArrowsThrowTheHeroOffAndBlowsFlinchItOnItsFeet) {
    anim->SetFloat("AxisY", 1);
    Run(0.3);
    anim->SetTrigger("CliffJump");
    ASSERT_TRUE(ReachesTag("CliffJump", 0.3)) << Now();
    // A trigger can be read like a bool and stays true until a transition takes it, so false here
    // means that the throw consumed it and cannot start a second time.
    EXPECT_FALSE(anim->GetBool("CliffJump"));  // used up
    ASSERT_TRUE(ReachesTag("Land", 1)) << Now();
    ASSERT_TRUE(ReachesState("MoveTree", 1.5)) << Now();
    anim->SetTrigger("GetHit");
    ASSERT_TRUE(ReachesTag("GetHit", 0.3)) << Now();
    EXPECT_TRUE(ReachesState("MoveTree", 1)) << Now();
    // In the air the flinch waits for the ground.
    anim->SetBool("Grounded", false);
    ASSERT_TRUE(ReachesTag("Fall", 0.5)) << Now();
    // Set while no transition can take it, the trigger stays pending through the 0.3 s of falling
    // and is used once the ground is back, without being set again.
    anim->SetTrigger("GetHit");
    Run(0.3);
    EXPECT_TRUE(anim->CurrentState(0).IsTag("Fall")) << Now();
    anim->SetBool("Grounded", true);
    EXPECT_TRUE(ReachesTag("GetHit", 0.5)) << Now();
}

TEST_F(DrivenHero, EvadesMoveTheWayTheyAreNamed) {
    const struct {
        const char* evade;
        Vec3 direction;
    } cases[] = {{"Evade_F", {0, 0, 1}},
                 {"Evade_B", {0, 0, -1}},
                 {"Evade_L", {-1, 0, 0}},
                 {"Evade_R", {1, 0, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.evade);
        ASSERT_TRUE(anim->SetController("baseC"));
        Run(0.1);
        anim->SetBool(c.evade, true);
        ASSERT_TRUE(ReachesTag("Evade", 0.3)) << Now();
        Run(0.1);
        ASSERT_TRUE(probe->last);
        const Vec3 v = probe->last->velocity;
        EXPECT_GT(glm::dot(v, c.direction), 1.5f) << v.x << " " << v.z;  // a real dodge
        // Subtracts the part of the velocity along the named direction and expects nothing to
        // remain. For Evade_F, (0, 0, 2) leaves 0 and passes, while (0.3, 0, 2) leaves 0.3 and
        // fails although its forward part is fast enough.
        EXPECT_NEAR(glm::length(v - c.direction * glm::dot(v, c.direction)), 0, 1e-3);
    }
}

TEST_F(DrivenHero, HeldAttacksChainTheCombos) {
    // Holding "Attack1" goes on from the first punch to the second.
    anim->SetBool("Attack1", true);
    ASSERT_TRUE(ReachesState("PunchCombo.Punch1", 0.5)) << Now();
    // The bool is deliberately left on after Punch1, unlike in the one-shot cases, because holding
    // it is what leads on to the second punch.
    EXPECT_TRUE(ReachesState("PunchCombo.Punch2", 1)) << Now();
    anim->SetBool("Attack1", false);
    ASSERT_TRUE(ReachesState("MoveTree", 2)) << Now();
    // A sword drawn without its draw motion (after a climb), then its two chains.
    anim->SetBool("Sword", true);
    anim->SetBool("NoHolster", true);
    ASSERT_TRUE(ReachesState("SwordTree", 0.5)) << Now();
    // The same parameter that started the punches now starts the left sword chain; what decides is
    // the state it is set in, which is why SwordTree must be reached first.
    anim->SetBool("Attack1", true);
    ASSERT_TRUE(ReachesState("SwordCombo_L.slash1", 0.5)) << Now();
    EXPECT_TRUE(ReachesState("SwordCombo_L.slash2", 1.5)) << Now();
    anim->SetBool("Attack1", false);
    ASSERT_TRUE(ReachesState("SwordTree", 2)) << Now();
    anim->SetBool("Attack2", true);
    EXPECT_TRUE(ReachesState("SwordCombo_R.slash3", 0.5)) << Now();
    anim->SetBool("Attack2", false);
    ASSERT_TRUE(ReachesState("SwordTree", 2)) << Now();
    // Holstering plays the holster motion and returns to unarmed movement.
    anim->SetBool("Sword", false);
    // "NoHolster" is still on at this point, so it skips the motion of drawing the sword but not
    // that of putting it away.
    ASSERT_TRUE(ReachesState("SwordHolster", 0.5)) << Now();
    EXPECT_TRUE(ReachesState("MoveTree", 2)) << Now();
}

TEST_F(DrivenHero, BowAndPistolAimWhileTheButtonIsHeldAndTellTheHeroWhenReady) {
    auto& aim = hero->Add<AimProbe>();
    for (const char* weapon : {"Bow", "Pistol"}) {
        SCOPED_TRACE(weapon);
        // One side is made a std::string so that the text is compared; two plain char pointers
        // would be compared by address.
        const std::string kind = weapon == std::string("Bow") ? "bow" : "pistol";
        ASSERT_TRUE(anim->SetController("baseC"));
        // The probe stays on the hero when the controller is set again, so the bow's events would
        // otherwise still be listed in the pistol's round.
        aim.got.clear();
        anim->SetBool(weapon, true);
        ASSERT_TRUE(ReachesState((std::string(weapon) + "Draw").c_str(), 0.5)) << Now();
        ASSERT_TRUE(ReachesState((std::string(weapon) + "Tree").c_str(), 2)) << Now();
        anim->SetBool("Attack1", true);
        ASSERT_TRUE(ReachesTag("Shoot", 0.5)) << Now();
        Run(1.5);  // held: the aim stays, and tells the hero once that the weapon is ready
        EXPECT_TRUE(anim->CurrentState(0).IsName("Aim")) << Now();
        // The whole list is compared, so an aim that looped and sent its event again within the
        // 1.5 s would fail. Letting go then adds the event with argument 1.
        EXPECT_EQ(aim.got, std::vector<std::string>{kind + " 0"});
        anim->SetBool("Attack1", false);
        ASSERT_TRUE(ReachesState("Release", 0.5)) << Now();
        EXPECT_TRUE(ReachesState((std::string(weapon) + "Tree").c_str(), 2)) << Now();
        EXPECT_EQ(aim.got, (std::vector<std::string>{kind + " 0", kind + " 1"}));
    }
    // Without arrows the bow is not drawn.
    ASSERT_TRUE(anim->SetController("baseC"));
    anim->SetBool("Bow", true);
    anim->SetBool("NoHolster", true);
    ASSERT_TRUE(ReachesState("BowTree", 0.5)) << Now();
    anim->SetBool("NejsouSipy", true);
    anim->SetBool("Attack1", true);
    Run(0.5);
    EXPECT_TRUE(anim->CurrentState(0).IsName("BowTree")) << Now();
}

TEST_F(DrivenHero, GettingUpFollowsTheLyingSide) {
    for (int side : {0, 1}) {
        SCOPED_TRACE(side);
        // Enters the lying state directly, as no parameter in this test leads to it, and the
        // second round gets back to it from MoveTree the same way.
        anim->Play("stand_up_back_static");
        anim->SetInt("RandomM", side);
        Run(0.5);
        EXPECT_TRUE(anim->CurrentState(0).IsName("stand_up_back_static"));  // until "StandUp"
        anim->SetBool("StandUp", true);
        ASSERT_TRUE(ReachesTag("StandUp", 0.5)) << Now();
        // Side 0 must lead to StandUpFront and side 1 to StandUpBack. The tag is shared by both,
        // so the wait above cannot tell them apart.
        EXPECT_TRUE(anim->CurrentState(0).IsName(side == 0 ? "StandUpFront" : "StandUpBack"));
        anim->SetBool("StandUp", false);
        // Moves "RandomM" off both side values before the way back is checked; the next round sets
        // its own side again.
        anim->SetInt("RandomM", 3);
        EXPECT_TRUE(ReachesState("MoveTree", 3)) << Now();
    }
}

TEST_F(DrivenHero, TheUpperBodyHoldsTheArmsOutForPushing) {
    anim->SetLayerWeight(2, 1);
    // The order covers a direct change from the high to the low pose as well as the way back to
    // "Empty", which starting with 0 would not show.
    for (int hand : {1, 2, 0}) {
        anim->SetInt("HandLow", hand);
        Run(0.5);
        // The Reaches helpers watch layer 0 only, so the upper body is given a fixed half second
        // and then read directly.
        const StateInfo s = anim->CurrentState(2);
        EXPECT_TRUE(s.IsName(hand == 0   ? "Empty"
                             : hand == 1 ? "PushHigh"
                                         : "PushLow"))
            << hand << ": " << s.path();
    }
}

TEST_F(DrivenHero, TheOtherControllersStartTheirMotions) {
    // Climbing: reach, climb onto the hold, hang when the climb request is cleared.
    ASSERT_TRUE(anim->SetController("climb"));
    Run(0.1);
    anim->SetBool("Climb", true);
    anim->SetFloat("RunFloat", 1.2f);
    ASSERT_TRUE(ReachesTag("Pre", 0.5)) << Now();
    ASSERT_TRUE(ReachesTag("Climb", 2)) << Now();
    anim->SetBool("Climb", false);
    EXPECT_TRUE(ReachesState("Hang", 0.5)) << Now();
    anim->SetBool("Top", true);
    EXPECT_TRUE(ReachesTag("Top", 0.5)) << Now();
    // Swimming: feet on the ground in shallow water wade; afloat at the float depth (1.6 m)
    // the hero swims at the surface, deeper it dives.
    ASSERT_TRUE(anim->SetController("swim"));
    anim->SetFloat("WaterLevel", 0.8f);
    EXPECT_TRUE(ReachesState("Wade", 1)) << Now();
    anim->SetFloat("WaterLevel", 1.6f);
    anim->SetBool("Grounded", false);
    EXPECT_TRUE(ReachesState("Surface", 1)) << Now();
    anim->SetFloat("WaterLevel", 2.5f);
    EXPECT_TRUE(ReachesState("Dive", 1)) << Now();
    // "Grounded" is still off, so the water level alone has to bring the hero back up from the
    // dive.
    anim->SetFloat("WaterLevel", 1.6f);
    EXPECT_TRUE(ReachesState("Surface", 1)) << Now();
    // Flying: touching the ground runs along it.
    ASSERT_TRUE(anim->SetController("fly"));
    // Set again although swimming had already switched it off, because the fly controller has just
    // been loaded and starts from its own parameter values.
    anim->SetBool("Grounded", false);
    Run(0.1);
    EXPECT_TRUE(anim->CurrentState(0).IsName("FlyTree")) << Now();
    anim->SetBool("Grounded", true);
    EXPECT_TRUE(ReachesState("Ground", 1)) << Now();
}

}  // namespace
}  // namespace ridge::anim_test
