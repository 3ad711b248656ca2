#pragma once
/// Registration of the enemy AI's component types and its record-carrying handlers.

namespace ridge {

/// Registers NpcBrain, every state and trigger kind, the animation records and adapters, the
/// attack receiver and projectile, Alarm, SetPatrolPoints and CachePlayerTagsOnAwake under their
/// class names, and the handlers of AiMessages (MeleeAttack, RangedAttack, OnAnimationState).
/// Safe to call more than once.
void RegisterAiTypes();

}  // namespace ridge
