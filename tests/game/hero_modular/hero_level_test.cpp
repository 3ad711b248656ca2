// The first level, played with the committed input scripts: the keyboard run and the on-screen
// run each walk, jog, sprint, jump, roll and cross the balance beam.
#include "engine/core/paths.h"
#include "tests/game/hero_modular/hero_sim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

namespace ridge::hero_test {
namespace {

using MainState = HeroAnim::MainState;
using MoveState = HeroMotor::MoveState;
using EvadeState = HeroAnim::EvadeState;

/// What a run of the level went through.
struct LevelRun {
    // The sets hold what occurred in at least one frame. The order and the duration are not kept.
    std::set<MainState> main;
    std::set<MoveState> move;
    std::set<EvadeState> evades;
    std::set<std::string> clips;
    // Both maxima start far below any place in the level, so the first sample replaces them.
    // maxYOnBeam stays there if the hero never balances.
    float maxZ = -1e9f;
    float maxYOnBeam = -1e9f;
    float turned = 0;  // degrees of yaw at the end
    bool crossedBeam = false;
    std::vector<std::string> errors;
    /// The frame of the run on which the level ended (-1: it did not).
    int levelEndFrame = -1;
};

/// z range of the balance beam in 1_Home and the height of its top.
constexpr float kBeamStart = 39.5f;
constexpr float kBeamEnd = 48.4f;
constexpr float kBeamTop = 1.2f;

// Plays an input script on the level and samples the hero after each step, so a state that begins
// and ends within one step is not recorded.
LevelRun Play(const char* script, int frames) {
    HeroSim h("1_Home", true);
    std::string error;
    const std::filesystem::path file =
        std::filesystem::path(RIDGE_TEST_CONTENT_DIR) / "input" / "scripts" / script;
    // EXPECT is used since ASSERT needs a function returning void. A script that cannot be loaded
    // is reported, and the run goes on without its input.
    EXPECT_TRUE(h.input().PlayScriptFile(file, &error)) << error;
    LevelRun run;
    bool onBeamAtStart = false, onBeamAtEnd = false;
    for (int i = 0; i < frames; ++i) {
        h.Step();
        run.main.insert(h.anim().mainState);
        run.move.insert(h.motor().moveState);
        run.evades.insert(h.anim().evadeState);
        run.clips.insert(h.Chosen());
        // Keeps the first frame only; the flag may stay set afterwards.
        if (run.levelEndFrame < 0 && h.anim().levelEnded) run.levelEndFrame = i;
        const Vec3 p = h.hero().position();
        run.maxZ = std::max(run.maxZ, p.z);
        // Positions count only while the motor is balancing, so jumping past or walking beside the
        // beam adds nothing. Both end zones have to be met, z below 40.5 and above 47.4, so
        // falling off halfway is no crossing.
        if (h.motor().moveState == MoveState::Balancing) {
            run.maxYOnBeam = std::max(run.maxYOnBeam, p.y);
            if (p.z < kBeamStart + 1.0f) onBeamAtStart = true;
            if (p.z > kBeamEnd - 1.0f) onBeamAtEnd = true;
        }
    }
    run.crossedBeam = onBeamAtStart && onBeamAtEnd;
    float yaw = h.hero().eulerAngles().y;
    // Brings the yaw into a signed range in which a turn to the left is negative: 350 becomes -10,
    // while 40 stays 40.
    run.turned = yaw > 180 ? yaw - 360 : yaw;
    run.errors = h.sim().Errors();
    return run;
}

TEST(HomeLevel, KeyboardRunWalksSneaksJogsJumpsRollsSprintsAndCrossesTheBeam) {
    const LevelRun run = Play("1_home_walk.txt", 1300);
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(run.errors.empty()) << run.errors.front();
    for (const MoveState s : {MoveState::Walking, MoveState::Sneaking, MoveState::Normal,
                              MoveState::Sprinting, MoveState::Evade, MoveState::Balancing})
        EXPECT_TRUE(run.move.count(s)) << "move state " << static_cast<int>(s);
    for (const MainState s : {MainState::Normal, MainState::Sneak, MainState::Jumping,
                              MainState::Evade, MainState::Balance})
        EXPECT_TRUE(run.main.count(s)) << "main state " << static_cast<int>(s);
    EXPECT_TRUE(run.evades.count(EvadeState::Forward));
    EXPECT_TRUE(run.evades.count(EvadeState::Left));
    // Crossing the beam at a jog is accepted in place of walking, since the clip depends on the
    // speed.
    for (const char* clip : {"walk", "sneak", "jogging", "roll", "roll_side_L", "balance_walk"})
        EXPECT_TRUE(run.clips.count(clip) ||
                    (std::string(clip) == "balance_walk" && run.clips.count("balance_jogging")))
            << clip;
    EXPECT_TRUE(run.crossedBeam);
    // Stays within 0.1 m of the beam's top. A run without balancing would fail with the -1e9 start
    // value.
    EXPECT_NEAR(run.maxYOnBeam, kBeamTop, 0.1f);
    EXPECT_GT(run.maxZ, kBeamEnd + 5.0f) << "down the steep ramp and on";
}

TEST(HomeLevel, OnScreenRunJogsRollsSprintsJumpsCrossesTheBeamAndTurns) {
    const LevelRun run = Play("1_home_pad.txt", 1000);
    EXPECT_TRUE(run.errors.empty()) << run.errors.front();
    for (const MoveState s :
         {MoveState::Normal, MoveState::Sprinting, MoveState::Evade, MoveState::Balancing})
        EXPECT_TRUE(run.move.count(s)) << "move state " << static_cast<int>(s);
    for (const MainState s :
         {MainState::Normal, MainState::Jumping, MainState::Evade, MainState::Balance})
        EXPECT_TRUE(run.main.count(s)) << "main state " << static_cast<int>(s);
    EXPECT_TRUE(run.evades.count(EvadeState::Forward));
    EXPECT_TRUE(run.evades.count(EvadeState::Right));
    EXPECT_TRUE(run.crossedBeam);
    EXPECT_GT(run.maxZ, kBeamEnd + 3.0f);
    // The signed yaw makes this a check of direction as well: a turn to the left would be
    // negative.
    EXPECT_GT(run.turned, 30.0f) << "the look pad turned the hero to the right";
    EXPECT_EQ(run.levelEndFrame, -1) << "the exit was reached before the turn and the roll";
}

TEST(HomeLevel, StepsOfATenthOfAMetreAreWalkedUpAndDown) {
    HeroSim h("1_Home", true);
    h.StepSeconds(0.5);
    h.body().SetPosition(Vec3(-12, 0, 5));  // at the foot of the steps, facing them
    h.Step(5);
    h.KeyDown(Key::W);
    float top = 0;
    for (int i = 0; i < 300; ++i) {
        h.Step();
        // The peak is kept because the hero has come down again by the end of the walk.
        top = std::max(top, h.hero().position().y);
    }
    EXPECT_NEAR(top, 0.6f, 0.05f) << "up on the terrace";
    // From z = 5 the hero must get past the terrace, so being stuck on a step on either side
    // fails. The height near zero below confirms the way down.
    EXPECT_GT(h.hero().position().z, 18.5f) << "down the far side";
    EXPECT_NEAR(h.hero().position().y, 0.0f, 0.05f);
    EXPECT_TRUE(h.sim().Errors().empty());
}

}  // namespace
}  // namespace ridge::hero_test
