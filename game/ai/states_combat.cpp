/*
 * Covers taking a hit, defending, calling for help, answering such a call, and the alarm that
 * sounds with it. GetHelpState pushes other brains into their HelpState with the caller's
 * position, then sends OnGetHelp to its own object, where an Alarm can pick it up. The states with
 * a cooldown start it themselves: GotHitState and GetHelpState on entry, DefendState on exit.
 */
#include "game/ai/states_combat.h"

#include "engine/audio/audio_source.h"
#include "engine/core/entity.h"
#include "engine/core/message.h"
#include "engine/core/world.h"
#include "game/ai/ai_message.h"
#include "game/ai/npc_brain.h"
#include "game/ai/states_basic.h"

namespace ridge {

// ---------------------------------------------------------------- GotHitState

void GotHitState::Reflect(TypeInfo<GotHitState>& t) {
    t.base<CooldownableState>()
        .field("hitMovesPosition", &GotHitState::hitMovesPosition)
        .field("movePositionAmount", &GotHitState::movePositionAmount);
}

bool GotHitState::CanGetHit(NpcBrain& fsm) {
    // The cast also matches classes derived from DeadState. With no current state it yields null,
    // so the hit is allowed.
    return dynamic_cast<DeadState*>(fsm.currentState()) == nullptr;
}

void GotHitState::Init(NpcBrain& fsm) {
    fsm.PlayAudio();
    TriggerCooldown();
}

void GotHitState::Action(NpcBrain& fsm) {
    // Keeps the destination the brain already had, but at this state's own speeds.
    fsm.MoveAgent(fsm.currentDestination(), movementSpeed, rotationSpeed);
}

// ---------------------------------------------------------------- DefendState

void DefendState::Reflect(TypeInfo<DefendState>& t) {
    t.base<CooldownableState>()
        .field("defensiveBonus", &DefendState::defensiveBonus)
        .field("defensiveCallScript", &DefendState::defensiveCallScript)
        .field("startDefendMethodName", &DefendState::startDefendMethodName)
        .field("endDefendMethodName", &DefendState::endDefendMethodName);
}

void DefendState::Init(NpcBrain& fsm) {
    // Stays set for the whole state; StateEnded is what clears it again.
    fsm.isDefending = true;
    // The message is optional: it needs both a script and a method name. It goes to the script's
    // object and carries this state along.
    if (Component* script = defensiveCallScript.Get(); script && !startDefendMethodName.empty())
        AiMessages<DefendState>::Send(script->entity(), startDefendMethodName, *this);
    fsm.PlayAudio();
}

void DefendState::Action(NpcBrain& fsm) { fsm.MoveAgent(fsm.transform().position(), 0, 0); }

void DefendState::StateEnded(NpcBrain& fsm) {
    fsm.isDefending = false;
    if (Component* script = defensiveCallScript.Get(); script && !endDefendMethodName.empty()) {
        AiMessages<DefendState>::Send(script->entity(), endDefendMethodName, *this);
    }
    // Counted from the end of the defence, so time spent defending does not use up the cooldown.
    TriggerCooldown();
}

// ---------------------------------------------------------------- GetHelpState

void GetHelpState::Reflect(TypeInfo<GetHelpState>& t) {
    t.base<CooldownableState>()
        .field("helpRadius", &GetHelpState::helpRadius)
        .field("helpTag", &GetHelpState::helpTag);
}

std::vector<Entity*> GetHelpState::GetPotentialHelpers() { return world().FindAllWithTag(helpTag); }

void GetHelpState::HelpAnotherFSM(Vec3 helpTargetPosition, NpcBrain& otherFSM) {
    // Brains without a HelpState ignore the call.
    if (HelpState* help = otherFSM.GetState<HelpState>()) {
        // Set before the change, so HelpState never starts with the point of an earlier call.
        help->helpPoint = helpTargetPosition;
        otherFSM.ChangeActiveState(help);
    }
}

void GetHelpState::Init(NpcBrain& fsm) {
    const Vec3 here = fsm.transform().position();
    const float radius2 = helpRadius * helpRadius;
    for (Entity* e : GetPotentialHelpers()) {
        NpcBrain* other = e->Get<NpcBrain>();
        if (!other) continue;
        // The caller does not answer its own call, nor does the dead.
        if (other == &fsm) continue;
        if (dynamic_cast<DeadState*>(other->currentState())) continue;
        const Vec3 d = e->transform().position() - here;
        // Strict comparison of squares: with a radius of 10, a helper offset by (6,0,8) has 36 +
        // 64 = 100 and is not called.
        if (!(glm::dot(d, d) < radius2)) continue;
        // Passes the position as it is now; helpers do not follow the caller if it moves on.
        HelpAnotherFSM(here, *other);
    }
    fsm.PlayAudio();
    // Sent even when nobody answered the call.
    Message(fsm.entity(), "OnGetHelp");
    TriggerCooldown();
}

// ---------------------------------------------------------------- HelpState

void HelpState::Reflect(TypeInfo<HelpState>& t) {
    t.base<BaseState>()
        .field("withinHelpPointDistance", &HelpState::withinHelpPointDistance)
        .field("helpPoint", &HelpState::helpPoint)
        .field("helpPointReachedState", &HelpState::helpPointReachedState);
}

void HelpState::Init(NpcBrain& fsm) { fsm.PlayAudio(); }

bool HelpState::Reason(NpcBrain& fsm) {
    const float d = glm::distance(fsm.transform().position(), helpPoint);
    // Without a follow-up state the NPC stays in this state at the help point.
    if (d < withinHelpPointDistance && helpPointReachedState) {
        fsm.ChangeActiveState(helpPointReachedState.Get());
        return false;
    }
    return true;
}

void HelpState::Action(NpcBrain& fsm) { fsm.MoveAgent(helpPoint, movementSpeed, rotationSpeed); }

// ---------------------------------------------------------------- Alarm

void Alarm::Reflect(TypeInfo<Alarm>& t) {
    // Registered under the name that GetHelpState sends.
    t.field("alarmSound", &Alarm::alarmSound).method("OnGetHelp", &Alarm::OnGetHelp);
}

void Alarm::OnGetHelp() {
    if (!alarmSound) return;
    AudioSource* source = Get<AudioSource>();
    if (!source) {
        // Added on the first alarm only; later calls find the same source.
        source = &Add<AudioSource>();
        // Keeps the new source from starting by itself, since PlayOnce below does the playing.
        source->playOnAwake = false;
    }
    source->PlayOnce(alarmSound);
}

}  // namespace ridge
