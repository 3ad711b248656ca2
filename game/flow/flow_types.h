#pragma once
/// Registration of the game-flow component types with the type registry.

namespace ridge {

/// Registers every game-flow component (level controller, main menu, level buttons, loader,
/// option and HUD helpers, developer keys) under its class name, and the flow's scene-name
/// collector for validation (idempotent). The application and the test harness call it once at
/// start-up.
void RegisterFlowTypes();

}  // namespace ridge
