#pragma once
// The enemy tests' harness: the integrated hero's CtrlSim on the enemy yard, with the AI, enemy
// and projectile types registered and a settings store in memory; helpers to reach the guard
// and to touch it with named or tagged colliders as blows, arrows, traps and stars do.
#include "engine/core/entity.h"
#include "engine/physics/physics.h"
#include "game/ai/base_state.h"
#include "game/ai/npc_brain.h"
#include "game/enemy/example_got_hit.h"
#include "game/enemy/optimalization.h"
#include "game/enemy/ragdoll_helper.h"
#include "game/enemy/ragdoll_interactor.h"
#include "tests/game/hero_integrated/ctrl_sim.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ridge::enemy_test {

/// Registers the types the yard needs beyond the hero's and opens an empty settings store.
void PrepareTypes();

/// Counts the level ends ("KonecLevelu") the hero object receives (added by the tests).
class LevelEndProbe final : public Behaviour {
public:
    int calls = 0;
    void KonecLevelu() { ++calls; }
    static void Reflect(TypeInfo<LevelEndProbe>& t);
};

class Yard : public ::testing::Test {
protected:
    Yard();
    hero_ctrl_test::CtrlSim& ctrl() { return *ctrl_; }
    SimWorld& sim() { return ctrl_->sim(); }
    Entity& guard() { return sim().Find("Guard"); }
    NpcBrain& brain() { return *guard().Get<NpcBrain>(); }
    ExampleGotHitComponent& handler() { return *guard().Get<ExampleGotHitComponent>(); }
    RagdollHelper& ragdoll() { return *guard().Get<RagdollHelper>(); }
    OptimalizationScriptEnemy& activity() { return *guard().Get<OptimalizationScriptEnemy>(); }
    std::string State() {
        BaseState* s = brain().currentState();
        return s ? s->name : std::string();
    }
    /// Every state the guard's brain enters from now on.
    std::shared_ptr<std::vector<std::string>> Entered();
    /// A small trigger ball named `name` and tagged `tag` made at the guard's hips, so that
    /// it enters the hips trigger at the next physics step; returns the object.
    Entity& Touch(const std::string& name, const std::string& tag = "Untagged");
    /// Steps until the guard's hips trigger has taken the contacts made by Touch.
    void Settle() { sim().Step(2); }
    /// Fails the test for every error logged so far.
    void ExpectNoErrors();

private:
    std::unique_ptr<hero_ctrl_test::CtrlSim> ctrl_;
};

}  // namespace ridge::enemy_test
