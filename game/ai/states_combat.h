#pragma once
/// The cooldown states of a fight besides the attack: being hit, defending, calling for help —
/// and answering a call (HelpState), with the small `Alarm` that sounds when help is called.

#include "engine/audio/audio_clip.h"
#include "engine/core/ref.h"
#include "engine/math/math.h"
#include "game/ai/base_state.h"

#include <string>
#include <vector>

namespace ridge {

class NpcBrain;

/// Entered by the brain's GotHit. While its cooldown runs, further hits still hurt but do not
/// enter the state again.
class GotHitState : public CooldownableState {
public:
    GotHitState() = default;
    GotHitState(const GotHitState&) = default;

    /// Stored for designers; no behaviour uses them.
    bool hitMovesPosition = false;
    float movePositionAmount = 1;

    /// False while the brain's current state is a DeadState.
    virtual bool CanGetHit(NpcBrain& fsm);

    void Init(NpcBrain& fsm) override;
    bool Reason(NpcBrain&) override { return true; }
    /// Keeps moving to the brain's current destination.
    void Action(NpcBrain& fsm) override;
    void StateEnded(NpcBrain&) override {}
    static void Reflect(TypeInfo<GotHitState>& t);
};

/// Stands still with the brain's `isDefending` set; tells the defend script when it starts and
/// ends, and starts its cooldown when it ends.
class DefendState : public CooldownableState {
public:
    DefendState() = default;
    DefendState(const DefendState&) = default;

    /// Stored for designers; no behaviour uses it.
    float defensiveBonus = 0;
    /// Receives the messages below with this state (the enemy's damage handler).
    Ref<Behaviour> defensiveCallScript;
    std::string startDefendMethodName;
    std::string endDefendMethodName;

    void Init(NpcBrain& fsm) override;
    bool Reason(NpcBrain&) override { return true; }
    void Action(NpcBrain& fsm) override;
    void StateEnded(NpcBrain& fsm) override;
    static void Reflect(TypeInfo<DefendState>& t);
};

/// Calls for help on entry: every living ally tagged `helpTag` within `helpRadius` metres that
/// has a HelpState goes to the caller's position; then sounds the alarm ("OnGetHelp") and starts
/// the cooldown.
class GetHelpState : public CooldownableState {
public:
    GetHelpState() = default;
    GetHelpState(const GetHelpState&) = default;

    /// Reach of the call, metres.
    float helpRadius = 30;
    /// Tag of the allies called.
    std::string helpTag = "Untagged";

    /// Every active object tagged `helpTag`.
    std::vector<Entity*> GetPotentialHelpers();
    /// Sends `otherFSM` to `helpTargetPosition` through its HelpState, if it has one.
    void HelpAnotherFSM(Vec3 helpTargetPosition, NpcBrain& otherFSM);

    void Init(NpcBrain& fsm) override;
    bool Reason(NpcBrain&) override { return true; }
    void Action(NpcBrain&) override {}
    void StateEnded(NpcBrain&) override {}
    static void Reflect(TypeInfo<GetHelpState>& t);
};

/// Answers a call for help: moves to `helpPoint` and, once within `withinHelpPointDistance`,
/// enters `helpPointReachedState`.
class HelpState : public BaseState {
public:
    HelpState() = default;
    HelpState(const HelpState&) = default;

    float withinHelpPointDistance = 1;
    /// Where help was called from, world space.
    Vec3 helpPoint{0, 0, 0};
    Ref<BaseState> helpPointReachedState;

    void Init(NpcBrain& fsm) override;
    bool Reason(NpcBrain& fsm) override;
    void Action(NpcBrain& fsm) override;
    void StateEnded(NpcBrain&) override {}
    static void Reflect(TypeInfo<HelpState>& t);
};

/// Plays `alarmSound` once when its object is told "OnGetHelp".
class Alarm : public Behaviour {
public:
    AudioClipPtr alarmSound;
    void OnGetHelp();
    static void Reflect(TypeInfo<Alarm>& t);
};

}  // namespace ridge
