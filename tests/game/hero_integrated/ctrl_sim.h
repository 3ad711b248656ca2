#pragma once
/// `CtrlSim`: a SimWorld with the integrated hero on a fixture scene, and what a player does
/// (keys, touches on named controls, the stick), so the hero's tests read as play.
///
/// The hero's animation controller "baseC" is the small fixture controller of
/// tests/fixtures/hero_integrated/baseC_fixture.json unless the test asks for the game's own.
/// The settings store is the caller's (tests open one in memory first).

#include "engine/anim/anim_controller.h"
#include "engine/core/transform.h"
#include "engine/input/input_system.h"
#include "engine/physics/physics.h"
#include "engine/ui/graphic.h"
#include "game/flow/guiskript.h"
#include "game/hero_integrated/hero_ctrl.h"
#include "tests/support/sim_world.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ridge::hero_ctrl_test {

struct CtrlSimOptions {
    /// Fixture scene relative to tests/fixtures.
    std::string scene = "hero_integrated/ground.json";
    /// Use the game's own content/anim/controllers/baseC.json instead of the fixture.
    bool gameController = false;
    /// Real seconds of a frame.
    double frameSeconds = 1.0 / 60.0;
};

class CtrlSim {
public:
    explicit CtrlSim(CtrlSimOptions options = {});

    SimWorld& sim() { return *sim_; }
    HeroCtrl& hero() const { return *hero_; }
    AnimController& anim() const { return *anim_; }
    Rigidbody& body() const { return *body_; }
    Transform& t() const { return hero_->transform(); }
    guiskript& level() const { return *level_; }
    /// Words the hero raised through `happened`, in order.
    const std::vector<std::string>& happenings() const { return *happened_; }
    bool Happened(std::string_view word) const;

    void Step(int frames = 1) { sim_->Step(frames); }
    void StepSeconds(double seconds) { sim_->StepSeconds(seconds); }

    // ---- the player
    void KeyDown(Key key) { input_->PushEvent(InputEvent::KeyDown(key)); }
    void KeyUp(Key key) { input_->PushEvent(InputEvent::KeyUp(key)); }
    /// One frame with `key` pressed, then released.
    void Tap(Key key);
    /// Puts a finger on (true) or lifts it from (false) the touch control named `control`.
    void Touch(std::string_view control, bool down);
    /// One frame with the control touched, then let go.
    void Press(std::string_view control);
    /// Holds the stick at (x, y) of its travel (y up); (0, 0) lets it go.
    void Stick(float x, float y);

    /// Drags a finger across the look pad for `frames` frames, `perFrame` screen heights to the
    /// right each frame, then lifts it.
    void LookDrag(float perFrame, int frames);

    /// Puts the hero (standing, at rest) at a world position facing +z.
    void Place(Vec3 at);
    /// Horizontal speed over `seconds` of play, m/s.
    float GroundSpeedOver(double seconds);

private:
    std::unique_ptr<SimWorld> sim_;
    HeroCtrl* hero_ = nullptr;
    AnimController* anim_ = nullptr;
    Rigidbody* body_ = nullptr;
    guiskript* level_ = nullptr;
    InputSystem* input_ = nullptr;
    std::shared_ptr<std::vector<std::string>> happened_;
    std::int64_t nextFinger_ = 1;
    std::map<std::string, std::int64_t, std::less<>> fingers_;
};

}  // namespace ridge::hero_ctrl_test
