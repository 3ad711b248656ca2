// The user-interface system for hero_level_run, in a file of its own: the UI system's header and
// the input system's both declare pointer event types.
#include "engine/ui/ui_system.h"

namespace ridge {

/// Installs the user-interface system, so the level's HUD canvas is laid out headless too.
void InstallLevelUi(World& world) { InstallUi(world); }

}  // namespace ridge
