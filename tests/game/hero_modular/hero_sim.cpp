/*
 * Builds a headless world around one hero scene and turns a player's actions into input events.
 * The constructor finds the hero and the HUD by tag and keeps plain pointers to their components,
 * which the world owns and the other methods use unchecked. Touches are pushed as events, so a
 * test has to step the world before it looks at their effect.
 */
#include "tests/game/hero_modular/hero_sim.h"

#include "engine/input/touch_controls.h"
#include "engine/runtime/runtime.h"
#include "game/flow/flow_types.h"
#include "game/hero_modular/hero_modular_types.h"
#include "game/hud/variable_manager.h"
#include "game/projectiles/projectile_types.h"
#include "game/world/world_types.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace ridge::hero_test {

void UseHeroModules(SimWorld& sim) {
    RegisterEngineTypes();
    RegisterHeroModularTypes();
    RegisterFlowTypes();
    RegisterWorldTypes();
    RegisterHudTypes();
    RegisterProjectileTypes();
    InstallEngine(sim.world(), {.headless = true});
}

HeroSim::HeroSim(std::string_view scene, bool isLevel)
    : sim_(std::make_unique<SimWorld>(SimWorldOptions().Module(UseHeroModules))) {
    auto op = isLevel ? sim_->LoadScene(scene) : sim_->LoadSceneFile(std::string(scene));
    // A load can finish and still list problems; both cases throw, so no test runs on a half-built
    // scene.
    if (op->failed() || !op->problems().empty())
        throw std::runtime_error("loading " + std::string(scene) + ": " + op->Report());
    Entity* hero = sim_->world().FindWithTag("Player");
    Entity* hud = sim_->world().FindWithTag("gui");
    if (!hero || !hud) throw std::runtime_error("the scene lacks the hero or the HUD");
    motor_ = hero->Get<HeroMotor>();
    anim_ = hero->Get<HeroAnim>();
    swim_ = hero->Get<HeroSwim>();
    body_ = hero->Get<Rigidbody>();
    clips_ = hero->Get<ClipPlayer>();
    gui_ = hud->Get<guiskriptZaloha>();
    input_ = sim_->world().System<InputSystem>();
    if (!motor_ || !anim_ || !swim_ || !body_ || !clips_ || !gui_ || !input_)
        throw std::runtime_error("the hero or the HUD lacks a component");
}

// Each press gets a new finger number, kept under the control's name until it is lifted. Pressing
// Up and then Left uses fingers 1 and 2, and lifting Up ends finger 1 only.
void HeroSim::Touch(std::string_view control, bool down) {
    TouchControlsSystem* touch = sim_->world().System<TouchControlsSystem>();
    TouchControl* c = touch ? touch->Find(control) : nullptr;
    if (!c) throw std::runtime_error("no touch control named " + std::string(control));
    const Vec2 at = c->PixelRect(input_->ScreenSize()).Center();
    auto it = fingers_.find(control);
    if (down) {
        // A control already held keeps its finger; a lift without a press does nothing either.
        if (it != fingers_.end()) return;
        const std::int64_t finger = nextFinger_++;
        fingers_.emplace(std::string(control), finger);
        input_->PushEvent(InputEvent::TouchDown(finger, at));
    } else if (it != fingers_.end()) {
        input_->PushEvent(InputEvent::TouchUp(it->second, at));
        fingers_.erase(it);
    }
}

float HeroSim::Speed() const { return glm::length(anim_->XZVelo()); }

std::string HeroSim::Chosen() const {
    // Judges by the weight a clip is heading for, so a clip counts as soon as its fade-in begins.
    for (const ClipState& s : clips_->states())
        if (s.enabled && s.targetWeight() >= 1.0f) return s.name();
    return {};
}

float HeroSim::ClipSpeed(std::string_view clip) const {
    const ClipState* s = clips_->State(clip);
    return s ? s->speed : 0.0f;
}

void HeroSim::Hover(float height) {
    body_->useGravity = false;
    // Turning gravity off does not stop motion already under way, so the velocity is cleared too.
    body_->SetVelocity(Vec3(0));
    body_->SetPosition(Vec3(hero().position().x, height, hero().position().z));
}

}  // namespace ridge::hero_test
