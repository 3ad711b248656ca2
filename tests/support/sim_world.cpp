/*
 * Runs a World without a window on a fixed frame length. Construction redirects the content
 * directory, creates the world and its scene manager, then runs the modules, which may therefore
 * use both. Loading, stepping and lookup afterwards forward to that world. The content directory
 * is state outside the object, so overlapping instances must be destroyed in reverse order to
 * restore it properly.
 */
#include "tests/support/sim_world.h"

#include "engine/core/paths.h"

#include <cmath>

namespace ridge {

// A frame length of zero or less falls back to 1/60 s. The old content directory is read here,
// before the body replaces it.
SimWorld::SimWorld(SimWorldOptions options)
    : log_(std::make_unique<LogCapture>()),
      frameSeconds_(options.frameSeconds > 0 ? options.frameSeconds : 1.0 / 60.0),
      previousContent_(paths::ContentDirectory()) {
    paths::SetContentDirectory(options.contentDir.empty()
                                   ? std::filesystem::path(RIDGE_TEST_CONTENT_DIR)
                                   : options.contentDir);
    world_ = std::make_unique<World>();
    scenes_ = &InstallSceneManager(*world_);
    for (const auto& module : options.modules)
        if (module) module(*this);
}

SimWorld::~SimWorld() {
    // Destroys the world while the test's content directory and the log capture are still in
    // place.
    world_.reset();
    paths::SetContentDirectory(previousContent_);
}

SimWorld& SimWorld::Use(const std::function<void(SimWorld&)>& module) {
    if (module) module(*this);
    return *this;
}

std::shared_ptr<SceneOperation> SimWorld::LoadSceneText(std::string_view text, std::string name,
                                                        LoadSceneMode mode) {
    return scenes_->LoadSceneFromText(std::move(name), text, mode);
}

std::shared_ptr<SceneOperation> SimWorld::LoadSceneFile(const std::filesystem::path& file,
                                                        LoadSceneMode mode) {
    const std::filesystem::path full =
        file.is_absolute() ? file : std::filesystem::path(RIDGE_TEST_FIXTURE_DIR) / file;
    std::string text, error;
    if (!paths::ReadWholeFile(full, paths::kSceneFile, text, error))
        throw std::runtime_error("SimWorld: " + error);
    // A file "a/door.json" gives the scene name "door" and the source name "door.json".
    return scenes_->LoadSceneFromText(full.stem().string(), text, mode, full.filename().string());
}

std::shared_ptr<SceneOperation> SimWorld::LoadScene(std::string_view name, LoadSceneMode mode) {
    return scenes_->LoadSceneNow(name, mode);
}

void SimWorld::Step(int frames) { world_->Frames(frames, frameSeconds_); }

void SimWorld::StepSeconds(double seconds) {
    // The small tolerance absorbs rounding: sixty frames of 1/60 s may add up to slightly less
    // than 1, and without it one second could take a 61st frame.
    const double end = world_->time().unscaledTime + seconds - 1e-9;
    while (world_->time().unscaledTime < end)
        world_->Frame(frameSeconds_);
}

bool SimWorld::StepUntil(const std::function<bool()>& done, int maxFrames) {
    // The condition is first tested after one frame, so a limit of 0 returns false without calling
    // it.
    for (int i = 0; i < maxFrames; ++i) {
        world_->Frame(frameSeconds_);
        if (done()) return true;
    }
    return false;
}

void SimWorld::SetFrameSeconds(double seconds) {
    // Written as a negated comparison so that NaN is rejected too.
    if (!(seconds > 0) || !std::isfinite(seconds))
        throw std::invalid_argument("SimWorld::SetFrameSeconds needs a finite time above 0");
    frameSeconds_ = seconds;
}

void SimWorld::SetTimeScale(float scale) {
    if (!(scale >= 0) || !std::isfinite(scale))
        throw std::invalid_argument("SimWorld::SetTimeScale needs a finite scale of 0 or more");
    world_->time().timeScale = scale;
}

Entity* SimWorld::TryFind(std::string_view nameOrPath) const {
    const std::size_t slash = nameOrPath.find('/');
    Entity* found = nullptr;
    if (slash == std::string_view::npos) {
        // The visit can't stop early, so the null check keeps the first match.
        world_->ForEachEntity([&](Entity& e) {
            if (!found && e.name == nameOrPath) found = &e;
        });
        return found;
    }
    const std::string_view first = nameOrPath.substr(0, slash);
    // Root names may repeat. For "A/B/C", a root A without B/C is passed over and the next A is
    // tried.
    for (Transform* root : world_->Roots()) {
        if (root->entity().name != first) continue;
        if (Transform* t = root->Find(nameOrPath.substr(slash + 1))) return &t->entity();
    }
    return nullptr;
}

Entity& SimWorld::Find(std::string_view nameOrPath) const {
    if (Entity* e = TryFind(nameOrPath)) return *e;
    std::string roots;
    for (Transform* r : world_->Roots())
        roots += (roots.empty() ? "" : ", ") + r->entity().name;
    throw std::runtime_error("SimWorld: no object '" + std::string(nameOrPath) +
                             "'; root objects: " + (roots.empty() ? "none" : roots));
}

std::vector<std::string> SimWorld::Errors() const {
    std::vector<std::string> out;
    for (const LogLine& line : log_->Lines())
        if (line.level == LogLevel::Error) out.push_back(line.text);
    return out;
}

}  // namespace ridge
