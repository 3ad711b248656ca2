// The rig of five components: references and handlers wired at start whatever the start order,
// the rag doll's parts left kinematic, and the reset words both callbacks share.
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/ui/graphic.h"
#include "game/hero_modular/hero_climb.h"
#include "game/hero_modular/hero_physic.h"
#include "tests/game/hero_modular/hero_sim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace ridge::hero_test {
namespace {

using MoveState = HeroMotor::MoveState;

/// A scene with a bare-boned hero whose components are listed in `order`.
std::string BareHeroScene(const std::vector<std::string>& order) {
    // The result is a comma-separated run of JSON objects, in the order given; it is spliced into
    // the hero's components array below.
    std::string components;
    for (const std::string& type : order) {
        // The comma goes before every entry but the first, so neither a leading nor a trailing
        // comma can break the JSON.
        if (!components.empty()) components += ",";
        // HeroAnim alone gets fields: four bone paths written from the scene root. They must match
        // the names and nesting of the hero's children in the scene text below, so rename both
        // together.
        if (type == "HeroAnim")
            components += R"({"type": "HeroAnim", "fields": {"rootBone": "Hero/root",
                "spine": "Hero/root/spine", "spine2": "Hero/root/spine/spine2",
                "head": "Hero/root/spine/spine2/head"}})";
        else
            components += R"({"type": ")" + type + R"("})";
    }
    // The ground box is 1 high and centred at y = -0.5, which puts its top at y = 0, where the
    // hero stands. The head is the one bone with both a body and a collider, so it alone can show
    // how a rag-doll part is prepared.
    return R"({"objects": [
      {"name": "Ground", "transform": {"position": [0, -0.5, 0]},
       "components": [{"type": "BoxCollider", "fields": {"size": [50, 1, 50]}}]},
      {"name": "Hero", "tag": "Player", "components": [)" +
           components + R"(],
       "children": [
         {"name": "root", "children": [{"name": "spine", "children": [{"name": "spine2",
           "children": [{"name": "head", "layer": 8, "components": [
             {"type": "Rigidbody"}, {"type": "SphereCollider", "fields": {"radius": 0.1}}]}]}]}]},
         {"name": "Eye", "tag": "MainCamera", "transform": {"position": [0, 2, -3]},
          "components": [{"type": "Camera"}]}]},
      {"name": "HUD", "tag": "gui", "components": [{"type": "guiskriptZaloha",
         "fields": {"sprity": ["off", "on"]}}],
       "children": [{"name": "Sprint", "tag": "SprintButton",
         "components": [{"type": "Image"}]}]}
    ]})";
}

// Number of handlers on each callback. WiringOf fills the fields by position, so a new field needs
// its size() at the same place there and in the expected value. The defaulted comparison covers
// all fields, so one missing or doubled handler makes two wirings differ.
struct Wiring {
    std::size_t jump, balance, combat, switchWeap, evade, sneak, speed, evadeEnd, climb, phys, swim;
    friend bool operator==(const Wiring&, const Wiring&) = default;
};

// Every component is dereferenced unchecked, so the hero must carry all five. The field speed
// counts doSpeedDel and evadeEnd counts doSwitchDel.
Wiring WiringOf(Entity& hero) {
    HeroMotor& m = *hero.Get<HeroMotor>();
    HeroAnim& a = *hero.Get<HeroAnim>();
    return {m.doJumpDel.size(),
            m.doBalanceDel.size(),
            m.doCombatDel.size(),
            m.doSwitchWeapDel.size(),
            m.doEvadeDel.size(),
            m.doSneakDel.size(),
            a.doSpeedDel.size(),
            a.doSwitchDel.size(),
            hero.Get<HeroClimb>()->doClimbDel.size(),
            hero.Get<HeroPhysic>()->doPhysDel.size(),
            hero.Get<HeroSwim>()->doSwimDel.size()};
}

// Runs the same checks on three component orders, each in a newly loaded world, so no handler from
// an earlier pass can be counted. The first three entries, body, capsule and clip player, keep
// their places; only the five hero components move.
TEST(HeroRig, StartOrderAmongTheFiveDoesNotMatter) {
    std::vector<std::string> order = {"Rigidbody", "CapsuleCollider", "ClipPlayer", "HeroMotor",
                                      "HeroAnim",  "HeroClimb",       "HeroPhysic", "HeroSwim"};
    // Every motor callback has HeroAnim; the climb and rag-doll words go to HeroAnim and
    // HeroMotor; HeroAnim's speed and evade-end reach the motor.
    const Wiring expected{1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 1};
    for (int pass = 0; pass < 3; ++pass) {
        SimWorld sim(SimWorldOptions().Module(UseHeroModules));
        auto op = sim.LoadSceneText(BareHeroScene(order), "Bare");
        ASSERT_FALSE(op->failed()) << op->Report();
        ASSERT_TRUE(op->problems().empty()) << op->Report();
        // Handlers and references are wired at start, so frames must run before anything is
        // counted.
        sim.Step(3);
        Entity& hero = sim.Find("Hero");
        EXPECT_EQ(WiringOf(hero), expected) << "pass " << pass;
        HeroMotor& m = *hero.Get<HeroMotor>();
        EXPECT_TRUE(m.hAnim && m.hClimb && m.hPhys && m.swimm && m.guisSkriptt && m.rb &&
                    m.obrazek);
        HeroAnim& a = *hero.Get<HeroAnim>();
        EXPECT_TRUE(a.hMotor && a.hClimb && a.hPhys && a.hSwim && a.guisSkriptt && a.Kamera);
        EXPECT_TRUE(m.rb->freezeRotation());
        // A bone with a body and a collider waits for the rag doll: kinematic, trigger-only.
        Entity& head = sim.Find("Hero/root/spine/spine2/head");
        EXPECT_TRUE(head.Get<Rigidbody>()->isKinematic);
        EXPECT_TRUE(head.Get<SphereCollider>()->isTrigger);
        EXPECT_TRUE(sim.Errors().empty()) << sim.Errors().front();
        // Handlers stay: a later frame adds none and drops none.
        sim.Step(10);
        EXPECT_EQ(WiringOf(hero), expected);
        // Next pass: the hero's components the other way round, then shuffled.
        if (pass == 0) std::reverse(order.begin() + 3, order.end());
        // The reversed tail reads HeroSwim, HeroPhysic, HeroClimb, HeroAnim, HeroMotor. Rotating
        // it by two gives HeroClimb, HeroAnim, HeroMotor, HeroSwim, HeroPhysic, an order neither
        // earlier pass had.
        if (pass == 1) std::rotate(order.begin() + 3, order.begin() + 5, order.end());
    }
}

TEST(HeroRig, RagdollPartsWaitKinematicAndTriggerOnly) {
    HeroSim h;
    h.Step();
    HeroPhysic& phys = *h.hero().entity().Get<HeroPhysic>();
    ASSERT_TRUE(phys.rootBone);
    EXPECT_EQ(phys.rootBone->entity().name, "root");
    int parts = 0;
    for (const Ref<Transform>& bone : phys.bones) {
        Rigidbody* body = bone->entity().Get<Rigidbody>();
        Collider* collider = bone->entity().Get<Collider>();
        // A bone with only a body or only a collider, or with neither, is no rag-doll part and is
        // not counted.
        if (!body || !collider) continue;
        ++parts;
        EXPECT_TRUE(body->isKinematic) << bone->entity().name;
        EXPECT_TRUE(collider->isTrigger) << bone->entity().name;
        EXPECT_EQ(bone->entity().layer(), HeroClimb::kBoneLayer) << bone->entity().name;
    }
    // Without a minimum count the loop would also pass on an empty bone list, having checked
    // nothing.
    EXPECT_GE(parts, 10);
    // The hero's own body and capsule stay solid.
    EXPECT_FALSE(h.body().isKinematic);
    EXPECT_FALSE(h.hero().entity().Get<CapsuleCollider>()->isTrigger);
    // The parts sit on the bone layer, so ignoring this layer pair keeps them from colliding with
    // climbable objects.
    EXPECT_TRUE(InstallPhysics(h.sim().world())
                    .GetIgnoreLayerCollision(HeroClimb::kBoneLayer, HeroClimb::kClimbLayer));
}

TEST(HeroRig, SwimStartMakesTheHiddenWaterSurface) {
    HeroSim h;
    h.Step();
    HeroSwim& swim = h.swim();
    ASSERT_TRUE(swim.surfSplash);
    // The surface object is created at start but stays inactive.
    EXPECT_FALSE(swim.surfSplash->activeSelf());
    EXPECT_EQ(swim.liftVector, Vec3(0, 2, 0));
    ASSERT_TRUE(swim.rootB);
    EXPECT_EQ(swim.rootB->entity().name, "root");
}

// Sends each word through both callbacks, because the motor listens to the climb and to the rag
// doll and must treat a word alike from either.
TEST(HeroRig, ClimbAndRagdollWordsResetTheMoveState) {
    struct Case {
        const char* word;
        bool resets;
    };
    const Case table[] = {{"End", true},   {"None", true},   {"Edge", true},
                          {"Ledge", true}, {"Start", false}, {"Front", false},
                          {"Land", false}, {"Catch", false}, {"Roll_Impact", false}};
    HeroSim h;
    // The callbacks have no rig handlers until the hero has started; a word sent earlier would
    // change nothing.
    h.StepSeconds(0.5);
    HeroClimb& climb = *h.hero().entity().Get<HeroClimb>();
    HeroPhysic& phys = *h.hero().entity().Get<HeroPhysic>();
    for (const Case& c : table) {
        for (const bool fromClimb : {true, false}) {
            // Set again before every word: the Normal left by Ledge would otherwise make Start
            // look like a reset.
            h.motor().moveState = MoveState::Walking;
            if (fromClimb)
                climb.doClimbDel(c.word);
            else
                phys.doPhysDel(c.word);
            // Comparing with the flag tests both directions: End must give Normal, and Start must
            // leave Walking alone.
            EXPECT_EQ(h.motor().moveState == MoveState::Normal, c.resets)
                << c.word << (fromClimb ? " (climb)" : " (rag doll)");
        }
    }
}

// Follows one climb word by word. Short sets isShort and Climb clears it, while None ends the
// climb state but not the main state.
TEST(HeroRig, ClimbWordsDriveTheAnimationSideState) {
    HeroSim h;
    h.StepSeconds(0.5);
    HeroClimb& climb = *h.hero().entity().Get<HeroClimb>();
    using C = HeroAnim::ClimbState;
    climb.doClimbDel("Short");
    EXPECT_EQ(h.anim().climbState, C::Short);
    EXPECT_TRUE(h.anim().isShort);
    EXPECT_EQ(h.anim().mainState, HeroAnim::MainState::Climbing);
    climb.doClimbDel("Edge");
    EXPECT_EQ(h.anim().climbState, C::Edge);
    climb.doClimbDel("Climb");
    EXPECT_FALSE(h.anim().isShort);
    climb.doClimbDel("None");
    EXPECT_EQ(h.anim().climbState, C::None);
    EXPECT_EQ(h.anim().mainState, HeroAnim::MainState::Climbing);  // left on the ground
    // The word None leaves the main state at Climbing; it takes stepped frames on the ground to
    // bring it back to Normal.
    h.Step(2);
    EXPECT_EQ(h.anim().mainState, HeroAnim::MainState::Normal);
}

}  // namespace
}  // namespace ridge::hero_test
