#pragma once
/// Registration of the game-flow component types with the type registry.

namespace ridge {

/// Registers guiskriptZaloha, TouchButtonEvents and HudStatus under their class names
/// (idempotent). The
/// application and the test harness call it once at start-up.
void RegisterFlowTypes();

}  // namespace ridge
