#pragma once
/// Registration of the navigation component types with the type registry.

namespace ridge {

/// Registers NavMeshAgent, OffMeshLink, NavSceneSettings and NavStatic under their class names.
/// Safe to call more than once.
void RegisterNavTypes();

}  // namespace ridge
