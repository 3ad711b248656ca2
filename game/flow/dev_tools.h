#pragma once
/// Developer tools: screenshot capture (G), quick screenshots (space) and scene reload keys (0
/// loads the first scene of the build list, 9 the second). They answer only when the game was
/// started with the developer flag (`--dev`); in a player's game their keys do nothing.

#include "engine/core/component.h"
#include "engine/reflect/type_registry.h"

#include <string>

namespace ridge {

namespace flow {
/// Switches the developer tools on or off for this run (off unless the command line asks).
void SetDeveloperTools(bool on);
/// True when the developer tools answer their keys.
bool DeveloperTools();
}  // namespace flow

/// `takeScreenShot`: with G, sets a 1280 × 720 window and saves
/// "ScreenShot-1280X720-<number>.png", counting the saved "number" up.
class takeScreenShot final : public Behaviour {
public:
    /// Delete the saved "number" at start.
    bool reset = false;
    /// The resolution of the last capture, "1280X720".
    std::string resolution;

    void OnStart() override;
    void OnUpdate() override;
    static void Reflect(TypeInfo<takeScreenShot>& t);
};

/// `screenshots`: with space, saves "screen<counter>.png" (the counter starts at 1).
class screenshots final : public Behaviour {
public:
    int counter = 0;

    void OnUpdate() override;
    static void Reflect(TypeInfo<screenshots>& t);
};

/// `ReloadLvl`: key 0 loads the first scene of the build list, key 9 the second.
class ReloadLvl final : public Behaviour {
public:
    void OnUpdate() override;
    static void Reflect(TypeInfo<ReloadLvl>& t);
};

}  // namespace ridge
