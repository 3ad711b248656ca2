#pragma once
/// `HeroSim`: a SimWorld with a modular hero on a fixture scene, and a few things a player does
/// (keys, buttons, touches on named on-screen controls) so the hero's tests read as play.

#include "engine/anim/clip_player.h"
#include "engine/core/transform.h"
#include "engine/input/input_system.h"
#include "engine/physics/physics.h"
#include "game/flow/guiskript_zaloha.h"
#include "game/hero_modular/hero_anim.h"
#include "game/hero_modular/hero_motor.h"
#include "game/hero_modular/hero_swim.h"
#include "tests/support/sim_world.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace ridge::hero_test {

/// Registers every engine and game type the hero's scenes use (the projectiles' flight `move`
/// among them) and installs the whole engine, as the application does.
void UseHeroModules(SimWorld& sim);

class HeroSim {
public:
    /// Loads a fixture (relative to tests/fixtures) or, with `isLevel`, content/scenes/<name>,
    /// and fails the test on any load problem or logged error.
    explicit HeroSim(std::string_view scene = "hero_modular/flat.json", bool isLevel = false);

    SimWorld& sim() { return *sim_; }
    HeroMotor& motor() const { return *motor_; }
    HeroAnim& anim() const { return *anim_; }
    HeroSwim& swim() const { return *swim_; }
    guiskriptZaloha& gui() const { return *gui_; }
    Rigidbody& body() const { return *body_; }
    Transform& hero() const { return motor_->transform(); }
    ClipPlayer& clips() const { return *clips_; }
    InputSystem& input() const { return *input_; }

    void Step(int frames = 1) { sim_->Step(frames); }
    void StepSeconds(double seconds) { sim_->StepSeconds(seconds); }

    // ---- the player
    void KeyDown(Key key) { input_->PushEvent(InputEvent::KeyDown(key)); }
    void KeyUp(Key key) { input_->PushEvent(InputEvent::KeyUp(key)); }
    /// Puts a finger down on (true) or lifts it from (false) the touch control named `control`.
    void Touch(std::string_view control, bool down);

    // ---- what the player sees
    /// Horizontal speed of the hero, m/s.
    float Speed() const;
    /// The clip the player is fading in (or holds at full weight); empty when none.
    std::string Chosen() const;
    /// Playback speed of a clip (0 when it is not in the catalogue).
    float ClipSpeed(std::string_view clip) const;

    /// Keeps the hero hovering `height` metres above the ground (no gravity, no contact), still
    /// in reach of the ground ray when height < 0.4.
    void Hover(float height);

private:
    std::unique_ptr<SimWorld> sim_;
    HeroMotor* motor_ = nullptr;
    HeroAnim* anim_ = nullptr;
    HeroSwim* swim_ = nullptr;
    guiskriptZaloha* gui_ = nullptr;
    Rigidbody* body_ = nullptr;
    ClipPlayer* clips_ = nullptr;
    InputSystem* input_ = nullptr;
    std::int64_t nextFinger_ = 1;
    std::map<std::string, std::int64_t, std::less<>> fingers_;
};


}  // namespace ridge::hero_test
