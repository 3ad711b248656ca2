#pragma once
/// Who may switch an enemy's brain on, and small rig helpers of the enemy components.
///
/// Three components write the brain's enabled flag: the rag-doll interactor (back on after a
/// get-up), the activity manager (on and off by distance) and the damage handler (an arrow
/// wakes its target). A knocked-down or dead enemy must stay off whatever the others do, so
/// every writer that switches a brain on goes through EnableBrain.
#include <string_view>
#include <vector>

namespace ridge {

class Entity;
class NpcBrain;
class Transform;

/// False while the enemy lies knocked down (RagdollHelper::KnockedDown) or is dead
/// (ExampleGotHitComponent::dead); true otherwise, also for objects without those components.
bool BrainMayRun(const Entity& enemy);
/// False when the enemy has an activity manager that has it switched off; true otherwise.
bool EnemyAwake(const Entity& enemy);
/// Switches `brain` on when BrainMayRun allows it; returns whether it is on afterwards.
bool EnableBrain(NpcBrain& brain);
/// Every transform below `root` (not `root` itself), depth first, inactive ones included.
std::vector<Transform*> BonesUnder(Transform& root);
/// The first transform below `root` named `name` (depth first), or nullptr.
Transform* FindBone(Transform& root, std::string_view name);

}  // namespace ridge
