/*
 * Builds the fixture's simulated yard and implements its state recorder, contact maker and error
 * check. Types are registered and the in-memory prefs opened before the simulation is created,
 * because loading the scene needs both in place. The helpers look the guard up at the moment of
 * the call, so after another scene is loaded they must be called again.
 */
#include "tests/game/enemy/enemy_sim.h"

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "game/ai/ai_types.h"
#include "game/enemy/enemy_types.h"
#include "game/projectiles/projectile_types.h"

namespace ridge::enemy_test {

void PrepareTypes() {
    Prefs::OpenInMemory();
    RegisterAiTypes();
    RegisterEnemyTypes();
    RegisterProjectileTypes();
    TypeRegistry::Register<LevelEndProbe>("LevelEndProbe");
}

void LevelEndProbe::Reflect(TypeInfo<LevelEndProbe>& t) {
    t.method("KonecLevelu", &LevelEndProbe::KonecLevelu);
}

Yard::Yard() {
    PrepareTypes();
    hero_ctrl_test::CtrlSimOptions options;
    options.scene = "enemy/yard.json";
    ctrl_ = std::make_unique<hero_ctrl_test::CtrlSim>(options);
}

std::shared_ptr<std::vector<std::string>> Yard::Entered() {
    auto log = std::make_shared<std::vector<std::string>>();
    // The handler holds its own share of the list, so recording stays valid even if the test drops
    // the returned pointer. A null state is logged as an empty name.
    brain().onStateChanged +=
        [log](BaseState* now, BaseState*) { log->push_back(now ? now->name : ""); };
    return log;
}

Entity& Yard::Touch(const std::string& name, const std::string& tag) {
    Transform* hips = handler().Hip.Get();
    Entity& e = sim().world().CreateEntity(name);
    e.tag = tag;
    e.transform().SetPosition(hips ? hips->position() : guard().transform().position());
    SphereCollider& ball = e.Add<SphereCollider>();
    ball.radius = 0.05f;
    ball.isTrigger = true;
    Rigidbody& body = e.Add<Rigidbody>();
    // Kinematic, so the ball stays at the hips instead of falling away.
    body.isKinematic = true;
    return e;
}

void Yard::ExpectNoErrors() {
    for (const std::string& e : sim().Errors())
        ADD_FAILURE() << e;
}

}  // namespace ridge::enemy_test
