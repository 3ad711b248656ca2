#pragma once
/// The demo scene shown until the game's own scenes exist (content/scenes/Demo.json): ground,
/// boxes and other generated shapes, a sun with shadows and two point lights, a glowing block
/// for the bloom pass, a spark fountain, a humanoid rig playing its walk cycle, and a
/// user-interface label.

#include "engine/core/world.h"

namespace ridge {

/// Name of the demo scene in content/scenes/.
inline constexpr const char* kDemoScene = "Demo";
/// Text of the demo's label (what the end-to-end test looks for).
inline constexpr const char* kDemoLabel = "Ridgeblade demo";

/// Registers the engine's component types, installs the systems the demo needs (physics,
/// navigation, animation, user interface, render, scene manager) and loads the demo scene into
/// `world` at once. False, with the problems logged, when the scene could not be loaded.
bool LoadDemoScene(World& world);

}  // namespace ridge
