#pragma once
/// Tweening: move an object to a position over a time along a named easing curve, in game time.
///
///     Tween::MoveTo(coin, target.transform().position(), 1.0f, "easeInOutExpo");
///
/// Tweens advance in the animation phase of the frame (after delayed calls and sequences, before
/// OnLateUpdate) by the scaled frame time, so they stop at time scale 0 unless they ignore it.
/// A second MoveTo on an object replaces the one it has. A tween of a destroyed object ends
/// silently; one of an inactive object waits until the object is active again.

#include "engine/core/entity.h"
#include "engine/core/world.h"
#include "engine/packages/easing.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ridge {

/// Identifies a running tween (0 is none).
using TweenHandle = std::uint64_t;

/// Extra settings of a tween.
struct TweenOptions {
    /// Seconds to wait before moving; the start position is taken when the wait ends.
    float delay = 0;
    /// Move the local position (relative to the parent) instead of the world position.
    bool local = false;
    /// Advance by real time, so the tween also runs while the game is paused.
    bool ignoreTimeScale = false;
    /// Called once when the object has arrived.
    std::function<void()> onComplete;
};

class TweenSystem : public WorldSystem {
public:
    /// Moves `target` to `position` in `seconds` (0 or less: at the next step) along the named
    /// curve. An unknown curve is logged with the valid names and eases linearly; a non-finite
    /// position or time is refused (returns 0).
    TweenHandle MoveTo(Entity& target, Vec3 position, float seconds, std::string_view ease,
                       TweenOptions options = {});
    /// Stops the tween of an object (it stays where it is).
    void Stop(Entity& target);
    void Stop(TweenHandle handle);
    bool IsTweening(const Entity& target) const;
    std::size_t ActiveCount() const { return tweens_.size(); }

    void OnAnimate(float dt) override;

private:
    struct Running {
        TweenHandle handle = 0;
        Ref<Entity> target;
        Vec3 from{0, 0, 0}, to{0, 0, 0};
        float duration = 0;
        double delay = 0, elapsed = 0;  // seconds; double so long tweens end on time
        bool started = false, local = false, ignoreTimeScale = false;
        EaseFunction ease = nullptr;
        std::function<void()> onComplete;
    };

    std::vector<Running> tweens_;
    TweenHandle next_ = 1;
};

/// Adds the tween system to `world` once.
TweenSystem& InstallTweening(World& world);

/// Tweens of the target's world (which must have the tween system installed).
namespace Tween {
TweenHandle MoveTo(Entity& target, Vec3 position, float seconds, std::string_view ease,
                   TweenOptions options = {});
void Stop(Entity& target);
bool IsTweening(const Entity& target);
}  // namespace Tween

}  // namespace ridge
