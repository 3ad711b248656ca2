#pragma once
/// Registers the input module's component types (the on-screen controls) with the type
/// registry so scene files can create them: "TouchButton", "TouchJoystick", "TouchPad".

namespace ridge {

/// Idempotent; the application and the test harness call it at start-up.
void RegisterInputTypes();

}  // namespace ridge
