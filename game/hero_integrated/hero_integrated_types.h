#pragma once
/// Registration of the integrated hero's component types with the type registry.

namespace ridge {

/// Registers HeroCtrl, HeroCtrlLog and HeroCamera under their class names and the vault states'
/// behaviour ClimbLedgeCheckAnimationStatus under its own (idempotent). The application and the
/// test harness call it once at start-up.
void RegisterHeroIntegratedTypes();

}  // namespace ridge
