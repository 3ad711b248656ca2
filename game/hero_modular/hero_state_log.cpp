/*
 * Every frame a snapshot of the states in HeroAnim and HeroMotor is compared with the last one
 * logged, and a line is written when they differ, when none was written yet, or when the periodic
 * count is reached. Frames without a replaying script (if one is required) or without both
 * components end early and are not counted.
 */
#include "game/hero_modular/hero_state_log.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/reflect/enum_names.h"

#include <fmt/format.h>

namespace ridge {

namespace {

template <typename E>
std::string_view NameOf(E value) {
    const auto names = EnumMemberNames<E>();
    const auto i = static_cast<std::size_t>(value);
    // A value beyond the name table, which includes a negative one after the cast, prints as "?"
    // instead of reading past the end.
    return i < names.size() ? names[i] : std::string_view("?");
}

}  // namespace

void HeroStateLog::Reflect(TypeInfo<HeroStateLog>& t) {
    t.field("onlyWithScript", &HeroStateLog::onlyWithScript)
        .field("everyFrames", &HeroStateLog::everyFrames);
}

void HeroStateLog::OnUpdate() {
    if (onlyWithScript) {
        const InputSystem* input = Input::System();
        if (!input || !input->ScriptPlaying()) return;
    }
    const HeroAnim* anim = Get<HeroAnim>();
    const HeroMotor* motor = Get<HeroMotor>();
    if (!anim || !motor) return;
    const Seen now{anim->mainState,   motor->moveState,  anim->evadeState,
                   anim->weaponState, anim->actionState, motor->Grounded()};
    ++sinceLine_;
    // Any line resets the count: with everyFrames = 3 and no change, the next line comes on the
    // third frame after the last.
    const bool periodic = everyFrames > 0 && sinceLine_ >= everyFrames;
    if (!first_ && now == seen_ && !periodic) return;
    first_ = false;
    seen_ = now;
    sinceLine_ = 0;
    const Vec3 p = transform().position();
    last_ = fmt::format(
        "hero frame {} t {:.2f}: main {} move {} evade {} weapon {} action {} {} | pos ({:.2f}, "
        "{:.2f}, {:.2f}) yaw {:.0f} speed {:.2f}",
        Time::frameCount(), Time::time(), NameOf(now.main), NameOf(now.move), NameOf(now.evade),
        NameOf(now.weapon), NameOf(now.action), now.grounded ? "grounded" : "airborne", p.x, p.y,
        p.z, transform().eulerAngles().y, glm::length(anim->XZVelo()));
    ++lines_;
    Log::Info("{}", last_);
}

}  // namespace ridge
