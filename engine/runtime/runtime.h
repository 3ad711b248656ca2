#pragma once
/// The whole engine in two calls, for the application and for tests that want everything:
///
///     RegisterEngineTypes();
///     InstallEngine(world, {.headless = true});
///
/// InstallEngine adds every engine system in the order the frame needs within each phase:
/// input, then touch controls and the user interface read it (phase 1); physics (phase 2);
/// navigation before animation, so clips see this frame's agent positions (phase 5); the scene
/// manager's switches (phase 7); rendering (phase 8). Systems already present are kept.

namespace ridge {

class World;

/// How the engine should talk to the machine.
struct EngineOptions {
    /// No window and no sound device: the headless render backend and the null audio backend.
    bool headless = true;
};

/// Registers the component types of every engine module (idempotent).
void RegisterEngineTypes();

/// Installs every engine system into `world` (see the file comment).
void InstallEngine(World& world, const EngineOptions& options);

}  // namespace ridge
