#pragma once
/// `NavalSim`: the whole engine headless on a naval fixture scene, with a fresh seeded settings
/// store, and what a player does there (keys, taps on named touch buttons) so that the naval
/// tests read as play.

#include "engine/core/entity.h"
#include "engine/input/input_system.h"
#include "game/naval/controller.h"
#include "game/naval/guiskript_lode.h"
#include "tests/support/sim_world.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace ridge::naval_test {

class NavalSim {
public:
    /// An in-memory store seeded as a fresh install, then `beforeLoad` (to change saved keys),
    /// then the fixture (relative to tests/fixtures) loaded; throws on any load problem.
    explicit NavalSim(std::string_view fixture = "naval/sea.json",
                      const std::function<void()>& beforeLoad = {});
    ~NavalSim();

    SimWorld& sim() { return *sim_; }
    World& world() { return sim_->world(); }
    Entity& Find(std::string_view path) { return sim_->Find(path); }
    template <typename T>
    T& Get(std::string_view path) {
        return sim_->Get<T>(path);
    }
    guiskriptLode& hud() { return Get<guiskriptLode>("HUD"); }
    Controller& ship() { return Get<Controller>("Ships/Ship0"); }
    /// The text of the Text on `path`.
    std::string TextOf(std::string_view path);
    /// Whether the object on `path` is active itself.
    bool Shown(std::string_view path) { return Find(path).activeSelf(); }

    /// Runs frames, noting every live copy of the named models seen (see Shots).
    void Step(int frames = 1);
    void StepSeconds(double seconds);

    // ---- the player
    void KeyDown(Key key) { input().PushEvent(InputEvent::KeyDown(key)); }
    void KeyUp(Key key) { input().PushEvent(InputEvent::KeyUp(key)); }
    /// A finger down on the touch control `control` and, one frame later, up again.
    void Tap(std::string_view control);
    /// Teleports an object (through its body when it has one).
    void Place(std::string_view path, Vec3 position);

    /// Copies of the model `name` (a spawned root object of that name) seen so far.
    int Shots(std::string_view name) const;
    /// Spawns a copy of the model "Models/<model>" at a world position, facing +z.
    Entity& SpawnModel(std::string_view model, Vec3 position);

    /// Warnings and errors logged so far, one per line.
    std::string Logged() const;
    /// How many logged lines contain `text`.
    int LogCount(std::string_view text) const;

private:
    InputSystem& input();
    void Note();
    std::unique_ptr<SimWorld> sim_;
    std::int64_t nextFinger_ = 1;
    std::map<std::string, std::set<std::uint64_t>, std::less<>> seen_;
};

}  // namespace ridge::naval_test
