/*
 * Turns requests to load or unload a scene into shared operations and carries them out in stages,
 * at the end of a frame or at once on demand. A load goes through Request, which refuses it or
 * stores it in pendingLoad_, then through Step, which reads the document, reads ahead the prefabs
 * it uses and hands over to Activate. Unloads wait in pendingUnloads_ and run before the load's
 * next stage. The lists loaded_ and active_ must agree with the scene handles on root objects,
 * since those handles decide what gets destroyed. Run-time prefab copies bypass the operations and
 * are made directly in Build.
 */
#include "engine/scene/scene_manager.h"

#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/reflect/name_match.h"
#include "engine/scene/scene_file.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/scene_types.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>

namespace ridge {

// Joins the parts with line breaks between them and none at the end. A load that succeeded with
// two problems gives two lines, and one that succeeded without problems gives an empty string.
std::string SceneOperation::Report() const {
    std::string out = error_;
    for (const Problem& p : problems_.items()) {
        if (!out.empty()) out += '\n';
        out += p.ToString();
    }
    return out;
}

SceneManager::~SceneManager() = default;

// ---------------------------------------------------------------- requests

void SceneManager::Fail(SceneOperation& op, std::string why, bool warning) {
    // Ends the operation but leaves pendingLoad_ alone: a refused request was never stored there,
    // and ReadDocument clears it itself before it calls this.
    op.failed_ = true;
    op.done_ = true;
    op.stage_ = SceneOperation::Stage::Over;
    op.error_ = std::move(why);
    op.doc_.reset();
    if (warning)
        Log::Warn("{}", op.error_);
    else
        Log::Error("{}", op.error_);
}

// Checks the name, then the pending load, then the file, and stores the operation only when all
// three pass, so a refusal never disturbs a load already under way. The file is only looked up
// here; Step reads it later, so an accepted request can still fail on its contents.
std::shared_ptr<SceneOperation> SceneManager::Request(std::string_view name, LoadSceneMode mode,
                                                      bool sync) {
    auto op = std::make_shared<SceneOperation>();
    op->name_ = std::string(name);
    op->mode_ = mode;
    op->sync_ = sync;
    op->label_ = DocumentPath(SceneDocument::Kind::Scene, name);
    if (std::string why = CheckSceneName(name); !why.empty()) {
        Fail(*op, fmt::format("loading scene '{}' refused: the name is refused: {}", name, why));
        return op;
    }
    if (pendingLoad_) {
        Fail(*op,
             fmt::format("loading scene '{}' refused: scene '{}' is still loading (one load at "
                         "a time)",
                         name, pendingLoad_->name_),
             true);
        return op;
    }
    if (!SceneExists(name)) {
        // Nothing changes: the running scene stays, and the line says which one that is.
        const std::string current = activeSceneName();
        Fail(*op, fmt::format("loading scene '{}' failed: there is no file content/{}; {}", name,
                              op->label_,
                              current.empty() ? std::string("no scene is loaded")
                                              : fmt::format("staying on scene '{}'", current)));
        return op;
    }
    pendingLoad_ = op;
    return op;
}

std::shared_ptr<SceneOperation> SceneManager::RequestByIndex(int index, LoadSceneMode mode,
                                                             bool sync) {
    const BuildList& list = buildList();
    // The negative test comes before the cast to an unsigned type. In the message below, size() -
    // 1 is evaluated only for a list that has scenes, so it cannot wrap around.
    if (index < 0 || static_cast<std::size_t>(index) >= list.scenes.size()) {
        auto op = std::make_shared<SceneOperation>();
        op->mode_ = mode;
        Fail(*op,
             list.scenes.empty()
                 ? fmt::format("loading build index {} failed: the build list {} has no scenes",
                               index, kBuildListPath)
                 : fmt::format("loading build index {} failed: the build list {} has {} "
                               "scenes (indexes 0..{})",
                               index, kBuildListPath, list.scenes.size(), list.scenes.size() - 1));
        return op;
    }
    return Request(list.scenes[static_cast<std::size_t>(index)], mode, sync);
}

bool SceneManager::SceneExists(std::string_view name) {
    // The name is checked before a path is made from it, so a refused name is never looked up on
    // disk.
    if (!CheckSceneName(name).empty()) return false;
    std::string why;
    const auto file = paths::ResolveContent(DocumentPath(SceneDocument::Kind::Scene, name), &why);
    std::error_code ec;
    // The error_code overload reports a file system error as false instead of throwing.
    return !file.empty() && std::filesystem::is_regular_file(file, ec);
}

bool SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
    // True means only that the request was accepted. The operation is not handed out, so a later
    // failure to read the file shows up in the log and by sceneLoaded not being raised.
    return !Request(name, mode, true)->failed();
}

bool SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
    return !RequestByIndex(buildIndex, mode, true)->failed();
}

std::shared_ptr<SceneOperation> SceneManager::LoadSceneAsync(std::string_view name,
                                                             LoadSceneMode mode) {
    return Request(name, mode, false);
}

std::shared_ptr<SceneOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    return RequestByIndex(buildIndex, mode, false);
}

std::shared_ptr<SceneOperation> SceneManager::LoadSceneNow(std::string_view name,
                                                           LoadSceneMode mode) {
    // Request leaves an accepted operation in pendingLoad_, and Step takes it out again, in
    // ReadDocument when reading fails or in Activate otherwise. Nothing is therefore left for
    // OnEndOfFrame to pick up.
    auto op = Request(name, mode, true);
    if (!op->isDone()) Step(op);  // a synchronous operation runs to its end in one step
    return op;
}

std::shared_ptr<SceneOperation> SceneManager::LoadSceneFromText(std::string name,
                                                                std::string_view text,
                                                                LoadSceneMode mode,
                                                                std::string label) {
    // Follows Request without the file check, because the text takes the place of the file. The
    // operation keeps its own copy of the text, which ReadDocument uses in preference to a file.
    auto op = std::make_shared<SceneOperation>();
    op->name_ = name;
    op->mode_ = mode;
    op->sync_ = true;
    op->label_ = label.empty() ? name + ".json" : std::move(label);
    op->text_ = std::string(text);
    if (std::string why = CheckSceneName(name); !why.empty()) {
        Fail(*op, fmt::format("loading scene '{}' refused: the name is refused: {}", name, why));
        return op;
    }
    if (pendingLoad_) {
        Fail(*op,
             fmt::format("loading scene '{}' refused: scene '{}' is still loading", name,
                         pendingLoad_->name_),
             true);
        return op;
    }
    pendingLoad_ = op;
    Step(op);
    return op;
}

std::shared_ptr<SceneOperation> SceneManager::UnloadSceneAsync(std::string_view name) {
    auto op = std::make_shared<SceneOperation>();
    op->name_ = std::string(name);
    op->unload_ = true;
    for (const LoadedScene& s : loaded_) {
        if (s.name != name) continue;
        // The same scene can be loaded more than once, so requests are matched by handle. With
        // "shop" loaded under handles 2 and 3, a first request takes 2, a second skips 2 and takes
        // 3, and a third is refused.
        const bool already = std::any_of(pendingUnloads_.begin(), pendingUnloads_.end(),
                                         [&](const auto& u) { return u->handle_ == s.handle; });
        if (already) continue;
        op->handle_ = s.handle;
        pendingUnloads_.push_back(op);
        return op;
    }
    std::vector<std::string_view> names;
    for (const LoadedScene& s : loaded_)
        names.push_back(s.name);
    Fail(*op,
         fmt::format("unloading scene '{}' refused: no loaded scene of that name is left to unload "
                     "(loaded: {})",
                     name, names.empty() ? "none" : JoinNames(names)),
         true);
    return op;
}

// ---------------------------------------------------------------- the end of the frame

void SceneManager::OnEndOfFrame() {
    // The list is taken out before the loop because destroy hooks and sceneUnloaded handlers may
    // ask for further unloads. Those go into the emptied member and wait for the next frame
    // instead of changing the vector being walked.
    auto unloads = std::move(pendingUnloads_);
    pendingUnloads_.clear();
    for (auto& op : unloads)
        Unload(*op);
    // Step gets a copy of the pointer, not pendingLoad_ itself. Activate and ReadDocument reset
    // that member midway, which would otherwise leave Step with a null operation.
    if (auto op = pendingLoad_) Step(op);
}

bool SceneManager::ReadDocument(SceneOperation& op) {
    Problem error;
    op.doc_ = op.text_ ? ParseSceneDocument(SceneDocument::Kind::Scene, op.name_, op.label_,
                                            std::move(*op.text_), error)
                       : LoadSceneDocument(SceneDocument::Kind::Scene, op.name_, error);
    // The text was moved into the parser, so the leftover string is dropped.
    op.text_.reset();
    if (op.doc_) return true;
    if (pendingLoad_.get() == &op) pendingLoad_.reset();
    Fail(op, fmt::format("loading scene '{}' failed: {}", op.name_, error.ToString()));
    return false;
}

void SceneManager::ReadPrefabs(SceneOperation& op, std::size_t count) {
    for (std::size_t n = 0; n < count && op.prefabsRead_ < op.prefabQueue_.size(); ++n) {
        // A copy, not a reference: the push_back below may reallocate the queue while the name is
        // still needed for the read.
        const std::string name = op.prefabQueue_[op.prefabsRead_++];
        Problem error;  // reported when the scene is built, with the instance that uses it
        auto doc = prefabs_.Get(name, error);
        if (!doc) continue;
        // Prefabs used by this prefab join the end of the same queue, so nested ones are read too.
        // Names already cached or queued are left out, which also stops prefabs that use each
        // other from looping.
        for (std::string& inner : PrefabsUsedBy(*doc))
            if (!prefabs_.IsCached(inner) &&
                std::find(op.prefabQueue_.begin(), op.prefabQueue_.end(), inner) ==
                    op.prefabQueue_.end())
                op.prefabQueue_.push_back(std::move(inner));
    }
    const float share =
        static_cast<float>(1 + op.prefabsRead_) / static_cast<float>(1 + op.prefabQueue_.size());
    // The queue can grow faster than it is read, so the maximum keeps progress from falling. With
    // one prefab queued, progress starts at 0.45; if that one adds nine more and four are read,
    // the share is 5/11, or 0.41, and 0.45 stays.
    op.progress_ = std::max(op.progress_, 0.9f * share);
}

// A synchronous load falls through all the stages in one call, while an asynchronous one returns
// after each. With six uncached prefabs that use no others, the first frame reads the scene, the
// second four prefabs, the third the last two (progress 0.9), and the fourth activates it.
void SceneManager::Step(const std::shared_ptr<SceneOperation>& op) {
    using Stage = SceneOperation::Stage;
    // An asynchronous load takes one stage per frame and never activates in the frame it
    // became ready, so everyone sees 0.9 at least once.
    if (op->stage_ == Stage::Read) {
        if (!ReadDocument(*op)) return;
        for (std::string& name : PrefabsUsedBy(*op->doc_))
            if (!prefabs_.IsCached(name)) op->prefabQueue_.push_back(std::move(name));
        op->stage_ = op->prefabQueue_.empty() ? Stage::Ready : Stage::Prefabs;
        op->progress_ = op->prefabQueue_.empty()
                            ? 0.9f
                            : 0.9f / static_cast<float>(1 + op->prefabQueue_.size());
        if (!op->sync_) return;
    }
    if (op->stage_ == Stage::Prefabs) {
        // Each prefab name enters the queue once, so the loop ends.
        do {
            ReadPrefabs(*op, kPrefabsPerFrame);
        } while (op->sync_ && op->prefabsRead_ < op->prefabQueue_.size());
        if (op->prefabsRead_ >= op->prefabQueue_.size()) {
            op->stage_ = Stage::Ready;
            op->progress_ = 0.9f;
        }
        if (!op->sync_) return;
    }
    if (op->stage_ == Stage::Ready && (op->sync_ || op->allowSceneActivation)) Activate(op);
}

void SceneManager::Activate(const std::shared_ptr<SceneOperation>& op) {
    // Cleared first, so that hooks and handlers run from here on can request the next load without
    // being refused.
    if (pendingLoad_ == op) pendingLoad_.reset();
    if (op->mode_ == LoadSceneMode::Single) {
        // Roots are gathered as Refs before the first one is destroyed, since destroying changes
        // the world's list and a destroy hook may remove another doomed object; Get then returns
        // null and it is skipped. Objects with handle 0, made by code, go as well.
        std::vector<Ref<Entity>> doomed;
        for (Transform* root : world_.Roots())
            if (root->entity().scene() != kKeepHandle) doomed.emplace_back(&root->entity());
        for (auto& ref : doomed)
            if (Entity* e = ref.Get()) world_.DestroyImmediate(*e);
        std::vector<LoadedScene> old;
        // Swapped out before the callbacks, so a sceneUnloaded handler already sees no scene
        // loaded and none active.
        old.swap(loaded_);
        active_ = 0;
        for (const LoadedScene& s : old)
            sceneUnloaded(s.name);
    }
    SceneHandle handle = nextHandle_++;
    if (handle == kKeepHandle || handle == 0) handle = nextHandle_ = 1;
    loaded_.push_back({handle, op->name_});
    // An additive load becomes active only when no scene is. This is set before the build, so an
    // Instantiate without a parent called from OnCreate finds the right active scene.
    if (op->mode_ == LoadSceneMode::Single || active_ == 0) active_ = handle;
    std::size_t objects = 0;
    {
        // The operation is over before OnCreate runs, so a component may start the next load.
        World::ActivationBatch batch(world_);
        // OnCreate waits until the batch goes out of scope at the closing brace. The operation's
        // final state must be set inside the block, while the log line and sceneLoaded have to
        // stay after it.
        BuildResult built = BuildDocument(world_, prefabs_, *op->doc_, {handle, nullptr});
        objects = built.objectCount;
        op->problems_ = std::move(built.problems);
        LogProblems(op->problems_);
        op->progress_ = 1;
        op->done_ = true;
        op->stage_ = SceneOperation::Stage::Over;
        op->doc_.reset();
    }
    Log::Info(
        "scene '{}' loaded{}: {} objects{}", op->name_,
        op->mode_ == LoadSceneMode::Additive ? " additively" : "", objects,
        op->problems_.empty() ? std::string() : fmt::format(", {} problems", op->problems_.size()));
    sceneLoaded(op->name_, op->mode_);
}

void SceneManager::Unload(SceneOperation& op) {
    auto it = std::find_if(loaded_.begin(), loaded_.end(),
                           [&](const LoadedScene& s) { return s.handle == op.handle_; });
    op.progress_ = 1;
    op.done_ = true;
    op.stage_ = SceneOperation::Stage::Over;
    if (it == loaded_.end()) return;  // already gone with a Single load
    // Copied because the erase invalidates the iterator, while the log and the callback still need
    // the name.
    const std::string name = it->name;
    // Removed before its objects are destroyed, so their hooks no longer find the scene in the
    // list.
    loaded_.erase(it);
    std::vector<Ref<Entity>> doomed;
    // Only the handle of each root counts, and children go with their root. A root moved to
    // kKeepHandle no longer matches and survives.
    for (Transform* root : world_.Roots())
        if (root->entity().scene() == op.handle_) doomed.emplace_back(&root->entity());
    for (auto& ref : doomed)
        if (Entity* e = ref.Get()) world_.DestroyImmediate(*e);
    // The most recently loaded of the remaining scenes takes over as the active one, or 0 when
    // none remains.
    if (active_ == op.handle_) active_ = loaded_.empty() ? 0 : loaded_.back().handle;
    Log::Info("scene '{}' unloaded", name);
    sceneUnloaded(name);
}

// ---------------------------------------------------------------- scenes

void SceneManager::KeepAcrossScenes(Entity& root) {
    // Both destroy passes look at roots only, so a kept child would still be lost along with its
    // parent.
    if (const Transform* parent = root.transform().parent()) {
        Log::Warn("KeepAcrossScenes: '{}' is a child of '{}'; only root objects can be kept",
                  root.name, parent->entity().name);
        return;
    }
    world_.MoveToScene(root, kKeepHandle);
}

std::string SceneManager::activeSceneName() const {
    for (const LoadedScene& s : loaded_)
        if (s.handle == active_) return s.name;
    return {};
}

bool SceneManager::IsLoaded(std::string_view name) const {
    return std::any_of(loaded_.begin(), loaded_.end(),
                       [&](const LoadedScene& s) { return s.name == name; });
}

std::string SceneManager::SceneNameOf(const Entity& e) const {
    if (e.scene() == kKeepHandle) return "KeepAcrossScenes";
    for (const LoadedScene& s : loaded_)
        if (s.handle == e.scene()) return s.name;
    return {};
}

const BuildList& SceneManager::buildList() {
    // The list is stored even when it is empty or has problems, so later changes to the file are
    // not noticed.
    if (!buildList_) {
        buildList_ = ReadBuildList();
        LogProblems(buildList_->problems);
    }
    return *buildList_;
}

// ---------------------------------------------------------------- prefabs

Entity* SceneManager::Instantiate(std::string_view prefab, Transform* parent) {
    return Build(prefab, parent, nullptr, nullptr);
}

Entity* SceneManager::Instantiate(std::string_view prefab, Vec3 position, Quat rotation,
                                  Transform* parent) {
    return Build(prefab, parent, &position, &rotation);
}

Entity* SceneManager::Build(std::string_view prefab, Transform* parent, const Vec3* position,
                            const Quat* rotation) {
    Problem error;
    auto doc = prefabs_.Get(prefab, error);
    if (!doc) {
        Log::Error("Instantiate('{}'): {}", prefab, error.ToString());
        return nullptr;
    }
    // The pose is set before the batch ends, so OnCreate already sees it.
    World::ActivationBatch batch(world_);
    // Without a parent the copy joins the active scene. If none is active it gets handle 0, and
    // the next Single load destroys it like any other object that is not kept.
    BuildResult built = BuildDocument(world_, prefabs_, *doc, {parent ? 0 : active_, parent});
    LogProblems(built.problems);
    if (built.roots.empty()) {
        Log::Error("Instantiate('{}'): the prefab made no object", prefab);
        return nullptr;
    }
    Entity* root = built.roots.front();
    if (position && rotation) root->transform().SetPositionAndRotation(*position, *rotation);
    return root;
}

void SceneManager::LogProblems(const ProblemList& problems) {
    for (const Problem& p : problems.items()) {
        std::string line = p.ToString();
        // insert reports whether the line is new, so a problem is logged once in the manager's
        // lifetime, even if its scene or prefab is used again. The operation's own problem list
        // stays complete.
        if (reported_.insert(line).second) Log::Error("{}", line);
    }
}

SceneManager& InstallSceneManager(World& world) {
    // Calling this again for the same world returns the existing manager and registers nothing a
    // second time.
    if (SceneManager* existing = world.System<SceneManager>()) return *existing;
    RegisterSceneTypes();
    return world.AddSystem<SceneManager>(world);
}

}  // namespace ridge
