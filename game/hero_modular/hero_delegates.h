#pragma once
/// The callback types the modular hero's components talk through. Each carries at most one short
/// value (a word such as "W", "Edge" or "Roll_Impact", an on/off flag or a speed); raising one
/// with no handlers does nothing. Handlers are subscribed in the components' start calls and
/// stay for the hero's life.

#include "engine/core/callback.h"

#include <string>

namespace ridge {

/// A callback field of one hero component. A copy (a spawned hero) starts without handlers:
/// handlers belong to the components that subscribed them, and the copy's own components
/// subscribe theirs when they start.
template <typename... Args>
class HeroCallback : public Callback<Args...> {
public:
    HeroCallback() = default;
    HeroCallback(const HeroCallback&) : Callback<Args...>() {}
    HeroCallback& operator=(const HeroCallback&) { return *this; }
};

/// A jump impulse was applied (HeroMotor.doJumpDel).
using JumpDelegate = HeroCallback<>;
/// The ground under the hero became (true) or stopped being (false) a balance beam.
using BalanceDelegate = HeroCallback<bool>;
/// Draw/holster (key C) or next weapon on the back (key Q).
using CombatDelegate = HeroCallback<>;
/// A double tap was recognised; the word is the direction: "W", "S", "A" or "D".
using EvadeDelegate = HeroCallback<std::string>;
/// Sneaking switched on (true) or off (false).
using SneakDelegate = HeroCallback<bool>;
/// The velocity change (m/s per physics step) the motor should use for this step.
using MotionSendSpeedDelegate = HeroCallback<float>;
/// An evade roll ended (always raised with false).
using EvadeSwitchDelegate = HeroCallback<bool>;
/// A sword action ended (always raised with "None").
using MeleeDelegate = HeroCallback<std::string>;
/// A climbing state change, named by its climb word ("Catch", "Edge", "None", ...).
using ClimbDelegate = HeroCallback<std::string>;
/// Rag-doll start and end, stand-up side and landing class: "Start", "End", "Front", "Back",
/// "Roll_Impact" or "Land".
using PhysDelegate = HeroCallback<std::string>;
/// Raised every physics step while the hero swims.
using SwimDelegate = HeroCallback<>;

}  // namespace ridge
