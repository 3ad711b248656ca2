#pragma once
/// Registration of the modular hero's component types with the type registry.

namespace ridge {

/// Registers HeroMotor, HeroAnim, HeroClimb, HeroPhysic, HeroSwim and HeroStateLog under their
/// class names (idempotent). The application and the test harness call it once at start-up,
/// together with RegisterFlowTypes (the level controller the hero reads its input through).
void RegisterHeroModularTypes();

}  // namespace ridge
