#pragma once
// Inspector overlays of the engine's other services, each drawn as lines into the 3D view.

namespace ridge {

class Inspector;

/// The baked navigation mesh: walkable outline, polygon edges and off-mesh links.
void AddNavigationOverlay(Inspector& inspector);

}  // namespace ridge
