#pragma once
/// `HeldSceneLoad`: a scene loading in the background behind a loading bar, its activation held
/// until it has stood at 0.89 for 3 s of real time. The main menu's level start and the level
/// controllers' next level load this way; the hold counts real time, so a stopped clock (pause,
/// death, the map) cannot keep the next scene waiting.

#include <memory>
#include <string_view>

namespace ridge {

class SceneOperation;
class World;

namespace flow {

class HeldSceneLoad {
public:
    /// Load progress from which the hold counts.
    static constexpr double kHoldFrom = 0.89;
    /// Real seconds the loaded scene waits at kHoldFrom before it may activate.
    static constexpr double kHoldSeconds = 3.0;

    /// Starts loading `scene` in place of the loaded ones, activation held. False, starting
    /// nothing, when a load was started already or the scene manager refused it (it logged why).
    bool Start(World& world, std::string_view scene);
    /// Once a frame: keeps the progress and lets the scene activate once the hold is over.
    /// Returns true on the frame that allowed the activation.
    bool Step();
    /// Forgets the load (after it failed), so that another may start.
    void Reset();

    /// The load, once started (null before).
    const std::shared_ptr<SceneOperation>& operation() const { return op_; }
    /// Progress 0..1 as last stepped, and rounded to two decimals for the bar.
    double progress() const { return progress_; }
    float shown() const;

private:
    std::shared_ptr<SceneOperation> op_;
    double progress_ = 0;
    double readyAt_ = -1;  // real time at which the load first reached kHoldFrom
};

}  // namespace flow
}  // namespace ridge
