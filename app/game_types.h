#pragma once
/// Registration of every game component type (the engine's come from RegisterEngineTypes).

namespace ridge::app {

/// Registers the component types of every game module (idempotent).
void RegisterGameTypes();

/// Lets the game's developer tools answer their keys in this run (`--dev`).
void EnableDeveloperTools(bool on);

}  // namespace ridge::app
