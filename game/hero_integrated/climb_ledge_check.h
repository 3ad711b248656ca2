#pragma once
/// `ClimbLedgeCheckAnimationStatus`: the state behaviour of the integrated hero's vault states.
/// While a vault plays the hero may not draw or holster a weapon (`HeroCtrl::canDrawHolster`
/// false); when the state is left the vault request "ClimbLegde" is cleared and draws are
/// allowed again. It finds the hero on the animation controller's object; without one it only
/// clears the request.

#include "engine/anim/state_behaviour.h"

namespace ridge {

class ClimbLedgeCheckAnimationStatus final : public StateBehaviour {
public:
    void OnStateEnter(AnimController& a, const StateInfo& state, int layer) override;
    void OnStateUpdate(AnimController& a, const StateInfo& state, int layer) override;
    void OnStateExit(AnimController& a, const StateInfo& state, int layer) override;
};

}  // namespace ridge
