#pragma once
// The AI's test harness: a SimWorld with physics, navigation (no disk cache), animation, a null
// audio output with the sounds the enemy prefabs use, and every AI type registered; helpers to
// load the arena and find brains and states.
#include "engine/anim/anim_types.h"
#include "engine/anim/animation_system.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/audio_types.h"
#include "engine/core/entity.h"
#include "engine/core/world.h"
#include "engine/nav/nav_types.h"
#include "engine/nav/navigation_system.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/physics_types.h"
#include "engine/render/render_types.h"
#include "game/ai/ai_types.h"
#include "game/ai/base_state.h"
#include "game/ai/npc_brain.h"
#include "player_stand_in.h"
#include "tests/support/sim_world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ridge::ai_test {

/// Registers every type the arena uses and installs the systems an enemy needs.
inline void UseAi(SimWorld& sim) {
    RegisterPhysicsTypes();
    RegisterNavTypes();
    RegisterAnimTypes();
    RegisterAudioTypes();
    RegisterRenderTypes();
    RegisterAiTypes();
    RegisterPlayerStandIn();
    InstallPhysics(sim.world());
    NavigationSystem& nav = InstallNavigation(sim.world());
    nav.useCache = false;
    InstallAnimation(sim.world());
    AudioSystem& audio = InstallAudio(sim.world());
    audio.AddClip(AudioClip::FromSamples("sword_swing_1", 8000, 1, std::vector<float>(800, 0.2f)));
}

/// A SimWorld with the AI module in use.
class AiWorld : public ::testing::Test {
protected:
    AiWorld() : sim(SimWorldOptions().Module(UseAi)) {}

    /// Loads a fixture scene and fails the test on any load problem.
    void Load(const std::string& fixture) {
        auto op = sim.LoadSceneFile(fixture);
        ASSERT_FALSE(op->failed()) << op->Report();
        for (const std::string& e : sim.Errors())
            ADD_FAILURE() << e;
    }
    /// Loads scene text and fails the test on any load problem.
    void LoadText(const std::string& text) {
        auto op = sim.LoadSceneText(text);
        ASSERT_FALSE(op->failed()) << op->Report();
        for (const std::string& e : sim.Errors())
            ADD_FAILURE() << e;
    }

    NpcBrain& Brain(const std::string& object) { return sim.Get<NpcBrain>(object); }
    /// Name of the current state of `object`'s brain ("" for none).
    std::string StateOf(const std::string& object) {
        BaseState* s = Brain(object).currentState();
        return s ? s->name : std::string();
    }
    Transform& T(const std::string& object) { return sim.Find(object).transform(); }
    /// Moves an object (and its body) at once.
    void Place(const std::string& object, Vec3 at, float yawDegrees = 0) {
        T(object).SetPositionAndRotation(at, math::FromEuler(Vec3(0, yawDegrees, 0)));
        if (PhysicsSystem* p = sim.world().System<PhysicsSystem>()) p->SyncTransforms();
    }
    /// Steps until `object`'s brain is in `state`; false after `maxFrames`.
    bool RunUntilState(const std::string& object, const std::string& state, int maxFrames = 600) {
        return sim.StepUntil([&] { return StateOf(object) == state; }, maxFrames);
    }

    SimWorld sim;
};

}  // namespace ridge::ai_test
