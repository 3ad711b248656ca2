/*
 * Makes the enemy components and the defend-state handlers known by name: each type is registered
 * under its own class name, then two member functions of the damage handler are bound to
 * DefendState message names.
 */
#include "game/enemy/enemy_types.h"

#include "engine/reflect/type_registry.h"
#include "game/ai/ai_message.h"
#include "game/ai/states_combat.h"
#include "game/enemy/example_got_hit.h"
#include "game/enemy/optimalization.h"
#include "game/enemy/ragdoll_helper.h"
#include "game/enemy/ragdoll_interactor.h"

namespace ridge {

void RegisterEnemyTypes() {
    TypeRegistry::Register<RagdollHelper>("RagdollHelper");
    TypeRegistry::Register<RagdollInteractor>("RagdollInteractor");
    TypeRegistry::Register<ExampleGotHitComponent>("ExampleGotHitComponent");
    TypeRegistry::Register<KingLevelEnd>("KingLevelEnd");
    TypeRegistry::Register<GotHitRelay>("GotHitRelay");
    TypeRegistry::Register<OptimalizationScriptEnemy>("OptimalizationScriptEnemy");
    TypeRegistry::Register<OptimalizationScriptCamera>("OptimalizationScriptCamera");
    // The start handler is what sets prvniRana, so without this binding a defend state entered by
    // other means would not count as the first wound.
    AiMessages<DefendState>::Register("OnStartDefending",
                                      &ExampleGotHitComponent::OnStartDefending);
    AiMessages<DefendState>::Register("OnStopDefending", &ExampleGotHitComponent::OnStopDefending);
}

}  // namespace ridge
