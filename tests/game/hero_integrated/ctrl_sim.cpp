/*
 * Builds a headless world around a fixture scene, finds the hero, the HUD and the input system in
 * it, and turns a player's actions into input events. The constructor throws if anything is
 * missing, so the other methods use the cached pointers unchecked. Events are only queued, and a
 * later `Step` plays them. `Touch` and `Stick` share the `fingers_` map, which remembers the
 * finger holding each control between calls, while `LookDrag` starts and lifts a finger of its
 * own.
 */
#include "tests/game/hero_integrated/ctrl_sim.h"

#include "engine/anim/animation_system.h"
#include "engine/anim/clip_player.h"
#include "engine/input/touch_controls.h"
#include "engine/runtime/runtime.h"
#include "game/ai/ai_types.h"
#include "game/enemy/enemy_types.h"
#include "game/flow/flow_types.h"
#include "game/hero_integrated/hero_integrated_types.h"
#include "game/hero_modular/hero_modular_types.h"
#include "game/hud/variable_manager.h"
#include "game/world/world_types.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace ridge::hero_ctrl_test {

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

CtrlSim::CtrlSim(CtrlSimOptions options) : happened_(std::make_shared<std::vector<std::string>>()) {
    auto module = [gameController = options.gameController](SimWorld& sim) {
        RegisterEngineTypes();
        RegisterFlowTypes();
        RegisterHeroModularTypes();
        RegisterHeroIntegratedTypes();
        RegisterWorldTypes();
        RegisterHudTypes();
        RegisterAiTypes();
        RegisterEnemyTypes();
        InstallEngine(sim.world(), {.headless = true});
        if (!gameController) {
            std::vector<std::string> errors;
            const std::string text = ReadFile(std::string(RIDGE_TEST_FIXTURE_DIR) +
                                              "/hero_integrated/baseC_fixture.json");
            // The fixture is registered under the name "baseC" before the scene is loaded, so it
            // is already there when the hero's controller is set up.
            if (!InstallAnimation(sim.world()).AddControllerText("baseC", text, &errors))
                throw std::runtime_error("the fixture controller does not load: " +
                                         (errors.empty() ? std::string() : errors.front()));
        }
    };
    sim_ = std::make_unique<SimWorld>(
        SimWorldOptions().FrameSeconds(options.frameSeconds).Module(module));
    auto op = sim_->LoadSceneFile(options.scene);
    // Problems that did not fail the load are refused too, since a half-configured hero would make
    // later checks misleading.
    if (op->failed() || !op->problems().empty())
        throw std::runtime_error("loading " + options.scene + ": " + op->Report());
    Entity* heroEntity = sim_->world().FindWithTag("Player");
    Entity* hud = sim_->world().FindWithTag("gui");
    if (!heroEntity || !hud) throw std::runtime_error("the scene lacks the hero or the HUD");
    hero_ = heroEntity->Get<HeroCtrl>();
    anim_ = heroEntity->Get<AnimController>();
    body_ = heroEntity->Get<Rigidbody>();
    level_ = hud->Get<guiskript>();
    input_ = sim_->world().System<InputSystem>();
    if (!hero_ || !anim_ || !body_ || !level_ || !input_)
        throw std::runtime_error("the hero or the HUD lacks a component");
    // The handler holds its own share of the list and does not touch `this`. `happened_` is
    // declared after `sim_` and so destroyed before it; the share keeps the list alive while the
    // world is torn down.
    auto words = happened_;
    hero_->happened += [words](const std::string& w) { words->push_back(w); };
    // Comes after the subscription, so words raised during start-up are recorded as well.
    Step();  // start-up
}

bool CtrlSim::Happened(std::string_view word) const {
    for (const std::string& w : *happened_)
        if (w == word) return true;
    return false;
}

// The release is queued after the frame, so the hero sees it only on the next `Step`.
void CtrlSim::Tap(Key key) {
    KeyDown(key);
    Step();
    KeyUp(key);
}

// Repeating a call is harmless: a second press keeps the first finger, and lifting an untouched
// control does nothing. An unknown name throws in both directions.
void CtrlSim::Touch(std::string_view control, bool down) {
    TouchControlsSystem* touch = sim_->world().System<TouchControlsSystem>();
    TouchControl* c = touch ? touch->Find(control) : nullptr;
    if (!c) throw std::runtime_error("no touch control named " + std::string(control));
    const Vec2 at = c->PixelRect(input_->ScreenSize()).Center();
    auto it = fingers_.find(control);
    if (down) {
        if (it != fingers_.end()) return;
        const std::int64_t finger = nextFinger_++;
        fingers_.emplace(std::string(control), finger);
        input_->PushEvent(InputEvent::TouchDown(finger, at));
    } else if (it != fingers_.end()) {
        input_->PushEvent(InputEvent::TouchUp(it->second, at));
        fingers_.erase(it);
    }
}

// Also lifts a finger that an earlier `Touch` had left on the control.
void CtrlSim::Press(std::string_view control) {
    Touch(control, true);
    Step();
    Touch(control, false);
}

void CtrlSim::Stick(float x, float y) {
    TouchControlsSystem* touch = sim_->world().System<TouchControlsSystem>();
    TouchControl* c = touch ? touch->Find("Stick") : nullptr;
    if (!c) throw std::runtime_error("no stick");
    const ScreenRect r = c->PixelRect(input_->ScreenSize());
    // Full travel is half the shorter side: on a 200 by 100 pixel control, x = 1 moves the finger
    // 50 pixels.
    const float travel = std::min(r.width, r.height) * 0.5f;
    // Screen y grows downwards, so y is negated to make a positive value push the stick up.
    const Vec2 at = r.Center() + Vec2(x * travel, -y * travel);
    auto it = fingers_.find("Stick");
    if (x == 0 && y == 0) {
        if (it != fingers_.end()) {
            input_->PushEvent(InputEvent::TouchUp(it->second, at));
            fingers_.erase(it);
        }
        return;
    }
    if (it == fingers_.end()) {
        const std::int64_t finger = nextFinger_++;
        fingers_.emplace("Stick", finger);
        // The finger lands on the centre and then moves, so that the offset counts as a drag from
        // the stick's rest position.
        input_->PushEvent(InputEvent::TouchDown(finger, r.Center()));
        input_->PushEvent(InputEvent::TouchMove(finger, at));
    } else {
        input_->PushEvent(InputEvent::TouchMove(it->second, at));
    }
}

// Plays `frames` + 2 frames, one each for landing and lifting. Steps are measured in screen
// heights although the drag is horizontal: 0.05 on a screen 720 pixels high is 36 pixels a frame.
// The finger is not kept within the pad.
void CtrlSim::LookDrag(float perFrame, int frames) {
    TouchControlsSystem* touch = sim_->world().System<TouchControlsSystem>();
    TouchControl* c = touch ? touch->Find("FreeLookTouchPad") : nullptr;
    if (!c) throw std::runtime_error("no look pad");
    const Vec2 screen = input_->ScreenSize();
    Vec2 at = c->PixelRect(screen).Center();
    const std::int64_t finger = nextFinger_++;
    input_->PushEvent(InputEvent::TouchDown(finger, at));
    Step();
    for (int i = 0; i < frames; ++i) {
        at.x += perFrame * screen.y;
        input_->PushEvent(InputEvent::TouchMove(finger, at));
        Step();
    }
    input_->PushEvent(InputEvent::TouchUp(finger, at));
    Step();
}

void CtrlSim::Place(Vec3 at) {
    // Speed left over from earlier play would otherwise carry the hero away from the new place.
    body_->SetVelocity(Vec3(0));
    body_->SetPosition(at);
    body_->SetRotation(Quat(1, 0, 0, 0));
}

// Measures the straight line between start and end, so a curved path reads slower than it was;
// height is ignored. Moving 3 m in x and 4 m in z over 2 s gives 2.5 m/s. The clock has to
// advance, as the elapsed time is the divisor.
float CtrlSim::GroundSpeedOver(double seconds) {
    const Vec3 from = t().position();
    const double start = sim_->time().time;
    StepSeconds(seconds);
    const Vec3 to = t().position();
    // Frames are whole, so the time played can differ from `seconds`; the clock gives the true
    // figure.
    const double passed = sim_->time().time - start;
    return glm::length(Vec2(to.x - from.x, to.z - from.z)) / static_cast<float>(passed);
}

}  // namespace ridge::hero_ctrl_test
