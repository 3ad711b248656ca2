/*
 * Builds and drives a headless naval scene for the tests. The constructor opens the in-memory
 * settings, seeds them and applies the caller's changes before the world and scene exist, so
 * objects that read settings on creation see the test's values. Step runs a frame and then records
 * the balls alive in seen_; StepSeconds and Tap advance through it, and Shots reads the totals.
 * Frames run directly on sim_ are not recorded.
 */
#include "tests/game/naval/naval_sim.h"

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/touch_controls.h"
#include "engine/physics/rigidbody.h"
#include "engine/prefs/prefs.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/graphic.h"
#include "game/flow/progress.h"
#include "game/naval/naval_types.h"

#include <stdexcept>

namespace ridge::naval_test {

namespace {

void UseNavalModules(SimWorld& sim) {
    RegisterEngineTypes();
    RegisterNavalTypes();
    InstallEngine(sim.world(), {.headless = true});
}

/// Root objects whose copies the tests count: the balls.
constexpr std::string_view kCounted[] = {"BallL", "BallR", "BallF", "EnemyBall"};

}  // namespace

NavalSim::NavalSim(std::string_view fixture, const std::function<void()>& beforeLoad) {
    Prefs::OpenInMemory();
    flow::SeedFirstRun();
    if (beforeLoad) beforeLoad();
    sim_ = std::make_unique<SimWorld>(SimWorldOptions().Module(UseNavalModules));
    auto op = sim_->LoadSceneFile(std::string(fixture));
    // Problems count as failure even when the load itself succeeded, so a test never runs on a
    // half-built fixture.
    if (op->failed() || !op->problems().empty())
        throw std::runtime_error("loading " + std::string(fixture) + ": " + op->Report());
}

NavalSim::~NavalSim() {
    // The world is destroyed before the settings close, so objects that touch them while being
    // torn down still find the store open.
    sim_.reset();
    Prefs::Close();
}

InputSystem& NavalSim::input() {
    InputSystem* in = world().System<InputSystem>();
    if (!in) throw std::runtime_error("no input system");
    return *in;
}

std::string NavalSim::TextOf(std::string_view path) { return Get<Text>(path).text; }

void NavalSim::Note() {
    for (Transform* root : world().Roots()) {
        Entity& e = root->entity();
        // Ids go into a set: a ball alive for many frames counts once, and it stays counted after
        // it is gone.
        for (std::string_view name : kCounted)
            if (e.name == name && e.activeInHierarchy()) seen_[e.name].insert(e.Id().Packed());
    }
}

void NavalSim::Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        sim_->Step();
        Note();
    }
}

void NavalSim::StepSeconds(double seconds) {
    // Unscaled time keeps the loop moving when the time scale is 0. The tiny slack stops rounding
    // from adding an extra frame.
    const double until = sim_->time().unscaledTime + seconds - 1e-9;
    while (sim_->time().unscaledTime < until)
        Step();
}

void NavalSim::Tap(std::string_view control) {
    TouchControlsSystem* touch = world().System<TouchControlsSystem>();
    TouchControl* c = touch ? touch->Find(control) : nullptr;
    if (!c) throw std::runtime_error("no touch control named " + std::string(control));
    const Vec2 at = c->PixelRect(input().ScreenSize()).Center();
    const std::int64_t finger = nextFinger_++;
    input().PushEvent(InputEvent::TouchDown(finger, at));
    Step();
    // The release is only queued here; it takes effect in the next frame the caller steps.
    input().PushEvent(InputEvent::TouchUp(finger, at));
}

void NavalSim::Place(std::string_view path, Vec3 position) {
    Entity& e = Find(path);
    if (Rigidbody* body = e.Get<Rigidbody>())
        body->SetPosition(position);
    else
        e.transform().SetPosition(position);
}

int NavalSim::Shots(std::string_view name) const {
    auto it = seen_.find(name);
    return it == seen_.end() ? 0 : static_cast<int>(it->second.size());
}

Entity& NavalSim::SpawnModel(std::string_view model, Vec3 position) {
    Entity& original = Find("Models/" + std::string(model));
    return world().Spawn(original, position, Quat(1, 0, 0, 0));
}

std::string NavalSim::Logged() const {
    std::string out;
    for (const LogLine& line : sim_->log().Lines())
        if (line.level >= LogLevel::Warn) out += line.text + "\n";
    return out;
}

int NavalSim::LogCount(std::string_view text) const {
    int n = 0;
    for (const LogLine& line : sim_->log().Lines())
        if (line.text.find(text) != std::string::npos) ++n;
    return n;
}

}  // namespace ridge::naval_test
