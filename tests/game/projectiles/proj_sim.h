#pragma once
/// `ProjSim`: a SimWorld on the projectiles' test range (tests/fixtures/projectiles.json) with
/// the engine installed headless, the settings store in memory, and helpers that fire arrows
/// and throw stars the way the heroes' templates make them.

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/reflect/type_registry.h"
#include "tests/support/sim_world.h"

#include <memory>
#include <string>
#include <string_view>

namespace ridge {
class move;
}

namespace ridge::proj_test {

/// Registered as "StarProbe": a hero stand-in that counts the stars credited to it.
class StarProbe final : public Behaviour {
public:
    int counter = 0;
    void hvezdaSestrelena() { ++counter; }
    static void Reflect(TypeInfo<StarProbe>& t);
};

class ProjSim {
public:
    /// The range loaded as the scene `sceneName` (the name some rules read), at `fps` frames a
    /// second; throws when the load reports any problem.
    explicit ProjSim(std::string sceneName = "Fixture", double fps = 60);
    /// A scene of the game's content instead of the range.
    static std::unique_ptr<ProjSim> ContentScene(std::string_view name);
    ~ProjSim();

    SimWorld& sim() { return *sim_; }
    World& world() { return sim_->world(); }
    Entity& Find(std::string_view path) { return sim_->Find(path); }
    void Step(int frames = 1) { sim_->Step(frames); }
    void StepSeconds(double seconds) { sim_->StepSeconds(seconds); }

    /// A player's arrow (tag "Arrow") at `at` flying along `dir` at `speed` m/s after its root,
    /// which starts `lead` metres ahead; `enemy` makes it an enemy archer's.
    move& Arrow(Vec3 at, Vec3 dir, float speed, bool enemy = false, float lead = 60);
    /// A thrown star ("hvezda", tag "shurikenHozenej", a 0.1 m sphere body without gravity) at
    /// `at`, flying along the main camera at `speed` m/s. Unless `cameraChance`, it is a shot
    /// that never gets the projectile camera (whose slow motion would change its timings).
    move& Star(Vec3 at, float speed, bool cameraChance = false);

    /// Presses a touch button for one frame.
    void Press(std::string_view button);
    /// Drags a finger over the look pad by `up` pixels upward (negative: downward) in one frame.
    void Swipe(float up);
    /// Main camera, projectile camera and the cross as the player sees them.
    bool MainCameraOn();
    bool ProjectileCameraOn();
    bool CrossShown();
    bool BloomOn(std::string_view cameraObject);
    /// Everything logged at warning level or above.
    std::string Logged() const;

private:
    struct ContentTag {};
    ProjSim(ContentTag, std::string_view name);
    void MakeWorld(double fps);

    std::unique_ptr<SimWorld> sim_;
    std::int64_t nextFinger_ = 1;
};

}  // namespace ridge::proj_test
