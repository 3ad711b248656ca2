#pragma once
/// `HeroCtrlLog`: writes a line to the log for each thing the integrated hero does (jumps,
/// landings, taking and letting go of a pushable object, using a lever or a sign, dances,
/// punches, kicks, balance beams, ragdoll landings) and for each change of its base state, with
/// the frame, the game time, the position, the facing (yaw, degrees) and the ground speed
/// (m/s, over the last frame):
///
///     hero frame 212 t 3.52: push attach Crate | state Base pos (1.20, 0.00, 4.75) yaw 0 speed 0.00
///
/// It sits on the hero and speaks only while an input script replays (`ridgeblade --headless
/// --input FILE`), unless told to always; it reads the hero and changes nothing.

#include "engine/core/component.h"
#include "engine/reflect/type_registry.h"
#include "game/hero_integrated/hero_ctrl.h"

#include <string>

namespace ridge {

class HeroCtrlLog final : public Behaviour {
public:
    /// Log only while an input script replays; false: always (play testing).
    bool onlyWithScript = true;

    /// The last line written (empty before the first).
    const std::string& lastLine() const { return last_; }
    /// Lines written so far.
    int lines() const { return lines_; }

    void OnStart() override;
    void OnUpdate() override;

    static void Reflect(TypeInfo<HeroCtrlLog>& t);

private:
    bool Speaking() const;
    void Write(const HeroCtrl& hero, std::string_view what);

    Ref<HeroCtrl> hero_;
    HeroCtrl::BaseState seen_ = HeroCtrl::BaseState::Base;
    Vec3 lastPos_{0};
    float speed_ = 0;
    std::string last_;
    int lines_ = 0;
};

}  // namespace ridge
