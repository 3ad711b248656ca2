#pragma once
/// `HeroStateLog`: writes a line to the log whenever the modular hero's states change (main,
/// move, evade, weapon and action state, on the ground or not), with the frame, the game time,
/// the position, the facing (yaw, degrees) and the horizontal speed. It sits on the hero and
/// speaks only while an input script replays (`ridgeblade --headless --input FILE`), unless
/// told to always; it reads the hero and changes nothing.

#include "engine/core/component.h"
#include "engine/reflect/type_registry.h"
#include "game/hero_modular/hero_anim.h"
#include "game/hero_modular/hero_motor.h"

#include <cstdint>
#include <string>

namespace ridge {

class HeroStateLog final : public Behaviour {
public:
    /// Log only while an input script replays; false: always (play testing).
    bool onlyWithScript = true;
    /// Also log a line every this many frames while nothing changes (0: only on changes).
    int everyFrames = 0;

    /// The last line written (empty before the first).
    const std::string& lastLine() const { return last_; }
    /// Lines written so far.
    int lines() const { return lines_; }

    void OnUpdate() override;

    static void Reflect(TypeInfo<HeroStateLog>& t);

private:
    struct Seen {
        HeroAnim::MainState main = HeroAnim::MainState::Normal;
        HeroMotor::MoveState move = HeroMotor::MoveState::Normal;
        HeroAnim::EvadeState evade = HeroAnim::EvadeState::None;
        HeroAnim::WeaponState weapon = HeroAnim::WeaponState::None;
        HeroAnim::ActionState action = HeroAnim::ActionState::None;
        bool grounded = false;
        friend bool operator==(const Seen&, const Seen&) = default;
    };
    Seen seen_;
    bool first_ = true;
    std::int64_t sinceLine_ = 0;
    std::string last_;
    int lines_ = 0;
};

}  // namespace ridge
