#pragma once
/// The scene names the game flow's components can load, for `ridgeblade validate`: level
/// buttons (`nazevLevelu`), the level controller's scene table and its main-menu route, the main
/// menu's shop and tutorial routes, and the start-up loader.

#include "engine/scene/validate.h"

#include <vector>

namespace ridge {

class World;

/// Lists every scene name the flow components in `world` can load.
void CollectFlowSceneNames(World& world, std::vector<SceneNameUse>& out);

}  // namespace ridge
