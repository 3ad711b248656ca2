#pragma once
/// Registration of the animation module's component types with the type registry.

namespace ridge {

/// Registers ClipPlayer, AnimController and Skeleton (idempotent). The application and the test
/// harness call it once at start-up.
void RegisterAnimTypes();

}  // namespace ridge
