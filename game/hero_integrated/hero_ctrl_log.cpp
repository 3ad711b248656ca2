/*
 * Turns the hero's announcements and its base-state changes into log lines. OnStart subscribes to
 * the hero's event, and OnUpdate measures the ground speed and compares the base state with the
 * last one seen. Both paths pass Speaking before Write formats the line, so an event line carries
 * the speed of the latest update.
 */
#include "game/hero_integrated/hero_ctrl_log.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"

#include <fmt/format.h>

namespace ridge {

namespace {

std::string_view NameOf(HeroCtrl::BaseState state) {
    const auto names = EnumMemberNames<HeroCtrl::BaseState>();
    const auto i = static_cast<std::size_t>(state);
    // A value outside the name table gives "?" instead of reading past its end.
    return i < names.size() ? names[i] : std::string_view("?");
}

}  // namespace

void HeroCtrlLog::Reflect(TypeInfo<HeroCtrlLog>& t) {
    t.field("onlyWithScript", &HeroCtrlLog::onlyWithScript);
}

void HeroCtrlLog::OnStart() {
    HeroCtrl* hero = Get<HeroCtrl>();
    hero_ = Ref<HeroCtrl>(hero);
    if (!hero) {
        Log::Error("HeroCtrlLog on '{}': no HeroCtrl on the object to log", entity().name);
        return;
    }
    seen_ = hero->baseState;
    // The handler holds a Ref and looks up log and hero on each call, so an event raised after
    // either is gone writes nothing.
    Ref<HeroCtrlLog> self(this);
    hero->happened += [self](const std::string& what) {
        HeroCtrlLog* log = self.Get();
        const HeroCtrl* h = log ? log->hero_.Get() : nullptr;
        if (h && log->Speaking()) log->Write(*h, what);
    };
}

void HeroCtrlLog::OnUpdate() {
    const HeroCtrl* hero = hero_.Get();
    if (!hero) return;
    // Ground speed from the distance covered: root motion moves the body by displacement.
    const Vec3 p = hero->transform().position();
    const float dt = Time::deltaTime();
    // Height is left out: 0.1 m covered in a 0.02 s frame reads 5 m/s. A frame without time keeps
    // the previous speed.
    if (dt > 0) speed_ = glm::length(Vec2(p.x - lastPos_.x, p.z - lastPos_.z)) / dt;
    lastPos_ = p;
    if (hero->baseState == seen_) return;
    // Updated even while the log is silent, so a change made then is not reported late.
    seen_ = hero->baseState;
    if (Speaking()) Write(*hero, fmt::format("state {}", NameOf(hero->baseState)));
}

bool HeroCtrlLog::Speaking() const {
    if (!enabled()) return false;
    if (!onlyWithScript) return true;
    const InputSystem* input = Input::System();
    return input && input->ScriptPlaying();
}

void HeroCtrlLog::Write(const HeroCtrl& hero, std::string_view what) {
    const Transform& t = hero.transform();
    const Vec3 p = t.position();
    last_ = fmt::format(
        "hero frame {} t {:.2f}: {} | state {} pos ({:.2f}, {:.2f}, {:.2f}) yaw {:.0f} speed "
        "{:.2f}",
        Time::frameCount(), Time::time(), what, NameOf(hero.baseState), p.x, p.y, p.z,
        t.eulerAngles().y, speed_);
    ++lines_;
    Log::Info("{}", last_);
}

}  // namespace ridge
