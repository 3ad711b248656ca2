#pragma once
/// `SimWorld`: a headless world for tests, so that a test is a few lines.
///
///     SimWorld sim;                                   // scene manager installed, fixed clock
///     sim.LoadSceneText(R"({"objects": [{"name": "Door", "components": [{"type": "Door"}]}]})");
///     sim.Step(30);                                   // 30 frames of 1/60 s
///     EXPECT_TRUE(sim.Get<Door>("Door").open);
///
/// Later modules plug in through SimWorldOptions::modules (or Use): a function that registers
/// the module's types and installs its systems, e.g.
///     SimWorld sim(SimWorldOptions().Module(UsePhysics).Module(UseInput));

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace ridge {

class SimWorld;

/// How a SimWorld is set up.
struct SimWorldOptions {
    /// Real seconds of one frame: a fixed clock, as in headless runs (default 1/60 s).
    double frameSeconds = 1.0 / 60.0;
    /// Content directory (with scenes/ and prefabs/) for the test; empty: the repository's
    /// content/. Restored when the SimWorld goes.
    std::filesystem::path contentDir;
    /// Run in order once the world and its scene manager exist, before any scene is loaded.
    std::vector<std::function<void(SimWorld&)>> modules;

    /// Chainable setters: SimWorldOptions().Content(dir).Module(UsePhysics).
    SimWorldOptions& Content(std::filesystem::path dir) {
        contentDir = std::move(dir);
        return *this;
    }
    SimWorldOptions& Module(std::function<void(SimWorld&)> module) {
        modules.push_back(std::move(module));
        return *this;
    }
    SimWorldOptions& FrameSeconds(double seconds) {
        frameSeconds = seconds;
        return *this;
    }
};

class SimWorld {
public:
    /// A world with the scene manager, the content directory of the options and a log
    /// capture; the options' modules run last.
    explicit SimWorld(SimWorldOptions options = {});
    ~SimWorld();
    SimWorld(const SimWorld&) = delete;
    SimWorld& operator=(const SimWorld&) = delete;

    /// The world and its scene manager.
    World& world() { return *world_; }
    SceneManager& scenes() { return *scenes_; }
    /// Runs a module now (as if it had been given in the options).
    SimWorld& Use(const std::function<void(SimWorld&)>& module);
    /// The system S of the world, added with `args` when it is not there yet.
    template <typename S, typename... Args>
    S& Install(Args&&... args) {
        if (S* s = world_->System<S>()) return *s;
        return world_->AddSystem<S>(std::forward<Args>(args)...);
    }

    // ---- scenes (loaded at once, outside the frame) ----
    /// Loads a scene from the text of a scene file. The returned operation tells whether it
    /// failed and lists every problem found.
    std::shared_ptr<SceneOperation> LoadSceneText(std::string_view text,
                                                  std::string name = "Fixture",
                                                  LoadSceneMode mode = LoadSceneMode::Single);
    /// Loads a fixture file: a path relative to tests/fixtures/, or an absolute one. The scene's
    /// name is the file name without ".json".
    std::shared_ptr<SceneOperation> LoadSceneFile(const std::filesystem::path& file,
                                                  LoadSceneMode mode = LoadSceneMode::Single);
    /// Loads content/scenes/<name>.json of the content directory.
    std::shared_ptr<SceneOperation> LoadScene(std::string_view name,
                                              LoadSceneMode mode = LoadSceneMode::Single);

    // ---- the clock ----
    /// Runs `frames` frames of the frame time.
    void Step(int frames = 1);
    /// Runs frames until at least `seconds` of real time have passed.
    void StepSeconds(double seconds);
    /// Runs frames until `done()` is true (checked after each frame) or `maxFrames` ran.
    /// Returns whether `done()` became true.
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 600);
    /// Changes the length of the following frames, in real seconds (> 0).
    void SetFrameSeconds(double seconds);
    /// Length of a frame in real seconds.
    double frameSeconds() const { return frameSeconds_; }
    /// Sets the game's time scale (>= 0).
    void SetTimeScale(float scale);
    /// The world's clock.
    const TimeState& time() const { return world_->time(); }

    // ---- finding objects (active or not) ----
    /// The first object named `name` in scene order, or for a path "A/B/C" the root A's
    /// descendant B/C. Throws std::runtime_error naming what exists when there is none.
    Entity& Find(std::string_view nameOrPath) const;
    /// Same, nullptr when there is none.
    Entity* TryFind(std::string_view nameOrPath) const;
    /// The component T of the object found as by Find; throws when missing.
    template <typename T>
    T& Get(std::string_view nameOrPath) const {
        Entity& e = Find(nameOrPath);
        if (T* c = e.Get<T>()) return *c;
        throw std::runtime_error("object '" + std::string(nameOrPath) + "' has no such component");
    }

    // ---- the log ----
    /// Everything logged since the SimWorld was made (or the last log().Clear()).
    LogCapture& log() { return *log_; }
    /// The lines logged at Error level.
    std::vector<std::string> Errors() const;

private:
    std::unique_ptr<LogCapture> log_;
    std::unique_ptr<World> world_;
    SceneManager* scenes_ = nullptr;
    double frameSeconds_;
    std::filesystem::path previousContent_;
};

}  // namespace ridge
