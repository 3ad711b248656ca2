/*
 * Makes the AI usable by name in two separate tables. Component classes go into the type registry,
 * and the methods that accept attack or animation records go into the message tables that
 * AiMessages::Send searches. It has to run before the first by-name lookup or send, since an
 * unregistered name yields no type and a send to it reaches no component.
 */
#include "game/ai/ai_types.h"

#include "engine/reflect/type_registry.h"
#include "game/ai/ai_animation.h"
#include "game/ai/ai_helpers.h"
#include "game/ai/ai_message.h"
#include "game/ai/attack_state.h"
#include "game/ai/npc_brain.h"
#include "game/ai/patrol_state.h"
#include "game/ai/states_basic.h"
#include "game/ai/states_combat.h"
#include "game/ai/triggers.h"

namespace ridge {

void RegisterAiTypes() {
    // Keys carry no namespace: AddComponentByName with "ridge" and "NpcBrain" tries
    // "ridge.NpcBrain" first, and finds this entry through the bare name if that key is unknown.
    TypeRegistry::Register<NpcBrain>("NpcBrain");
    TypeRegistry::Register<CachePlayerTagsOnAwake>("CachePlayerTagsOnAwake");

    TypeRegistry::Register<AIAnimationState>("AIAnimationState");
    TypeRegistry::Register<AIAnimationStates>("AIAnimationStates");
    TypeRegistry::Register<CharacterAnimator>("CharacterAnimator");
    TypeRegistry::Register<AnimGraphAnimation>("AnimGraphAnimation");

    TypeRegistry::Register<IdleState>("IdleState");
    TypeRegistry::Register<PatrolState>("PatrolState");
    TypeRegistry::Register<SeekState>("SeekState");
    TypeRegistry::Register<FollowState>("FollowState");
    TypeRegistry::Register<AttackState>("AttackState");
    TypeRegistry::Register<AnimGraphAttackState>("AnimGraphAttackState");
    TypeRegistry::Register<FleeState>("FleeState");
    TypeRegistry::Register<HelpState>("HelpState");
    TypeRegistry::Register<GetHelpState>("GetHelpState");
    TypeRegistry::Register<GotHitState>("GotHitState");
    TypeRegistry::Register<DefendState>("DefendState");
    TypeRegistry::Register<DeadState>("DeadState");
    TypeRegistry::Register<ChangeState>("ChangeState");
    TypeRegistry::Register<ChangeTagState>("ChangeTagState");

    TypeRegistry::Register<WithinDistanceTrigger>("WithinDistanceTrigger");
    TypeRegistry::Register<BeyondDistanceTrigger>("BeyondDistanceTrigger");
    TypeRegistry::Register<LineOfSightTrigger>("LineOfSightTrigger");
    TypeRegistry::Register<NoPlayerInSightTrigger>("NoPlayerInSightTrigger");
    TypeRegistry::Register<HighHealthTrigger>("HighHealthTrigger");
    TypeRegistry::Register<LowHealthTrigger>("LowHealthTrigger");
    TypeRegistry::Register<IsAliveTrigger>("IsAliveTrigger");
    TypeRegistry::Register<CurrentStateTrigger>("CurrentStateTrigger");
    TypeRegistry::Register<TimerTrigger>("TimerTrigger");
    TypeRegistry::Register<GoToRandomStateTrigger>("GoToRandomStateTrigger");
    TypeRegistry::Register<GroupTrigger>("GroupTrigger");
    TypeRegistry::Register<TriggerSkeleton>("TriggerSkeleton");
    TypeRegistry::Register<InSameLayerTrigger>("InSameLayerTrigger");
    TypeRegistry::Register<IsOnOffMeshLinkTrigger>("IsOnOffMeshLinkTrigger");
    TypeRegistry::Register<SpeedExceededTrigger>("SpeedExceededTrigger");

    TypeRegistry::Register<ExampleAttackComponent>("ExampleAttackComponent");
    TypeRegistry::Register<ExampleProjectile>("ExampleProjectile");
    TypeRegistry::Register<Alarm>("Alarm");
    TypeRegistry::Register<SetPatrolPoints>("SetPatrolPoints");

    // Being in the type registry does not make a class receive messages; each handler needs its
    // own entry here. The table belongs to the record type, so these names are found only when
    // AttackData is sent, and the spelling must match the sent name exactly.
    AiMessages<AttackData>::Register("MeleeAttack", &ExampleAttackComponent::MeleeAttack);
    AiMessages<AttackData>::Register("RangedAttack", &ExampleAttackComponent::RangedAttack);
    AiMessages<AIAnimationState>::Register(std::string(kAnimationStateHandler),
                                           &CharacterAnimator::OnAnimationState);
    // The same name is kept twice because duplicates are judged by name and class together. An
    // object with both adapters enabled therefore gets the record on each, and Send returns 2 if
    // no other component handles it.
    AiMessages<AIAnimationState>::Register(std::string(kAnimationStateHandler),
                                           &AnimGraphAnimation::OnAnimationState);
}

}  // namespace ridge
