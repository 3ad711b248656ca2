// Scenario tests of the enemy prefab on the arena fixture.
#include "ai_test_support.h"

#include "game/ai/patrol_state.h"

namespace ridge::ai_test {
namespace {

using Arena = AiWorld;

TEST_F(Arena, LoadsAndTheGuardPatrols) {
    Load("arena.json");
    sim.Step(2);
    EXPECT_EQ(StateOf("Guard"), "Patrol");
    EXPECT_EQ(StateOf("Ally1"), "Idle");
    EXPECT_EQ(StateOf("DeadAlly"), "Dead");
    const Vec3 start = T("Guard").position();
    sim.StepSeconds(2);
    EXPECT_GT(glm::distance(start, T("Guard").position()), 1.0f);
}

}  // namespace
}  // namespace ridge::ai_test
