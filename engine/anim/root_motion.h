#pragma once
/// `RootMotion`: how far the animation moved and turned a character in one frame. The animation
/// system hands it to every live component of the animated object that overrides
/// `OnRootMotion(const RootMotion&)`; when none does and the animator's `applyRootMotion` is set,
/// the object's transform is moved by it instead.

#include "engine/math/math.h"

namespace ridge {

struct RootMotion {
    /// World-space displacement of this frame in metres.
    Vec3 deltaPosition{0, 0, 0};
    /// World-space rotation of this frame (applied as deltaRotation * rotation).
    Quat deltaRotation{1, 0, 0, 0};
    /// deltaPosition / deltaTime in m/s (zero when deltaTime is 0).
    Vec3 velocity{0, 0, 0};
    /// Scaled seconds of the frame the motion covers.
    float deltaTime = 0;
};

}  // namespace ridge
