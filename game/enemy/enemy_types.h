#pragma once
/// Registration of the enemy's game-specific components.

namespace ridge {

/// Registers RagdollHelper, RagdollInteractor, ExampleGotHitComponent (with KingLevelEnd and
/// GotHitRelay), OptimalizationScriptEnemy and OptimalizationScriptCamera under their class
/// names, and the defend-state handlers of the damage handler. Safe to call more than once.
void RegisterEnemyTypes();

}  // namespace ridge
