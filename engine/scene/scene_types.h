#pragma once
/// Registration of the types the scene layer itself provides to scene files.

namespace ridge {

/// Registers "Transform" (so references can name it: {"path": "A", "component": "Transform"}).
/// Idempotent; InstallSceneManager calls it.
void RegisterSceneTypes();

}  // namespace ridge
