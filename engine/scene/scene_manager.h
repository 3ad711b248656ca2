#pragma once
/// `SceneManager`: loads and unloads scenes by name, keeps objects across scene loads, and
/// instantiates prefabs at run time. A WorldSystem: requests made during a frame take effect at
/// the end of that frame (frame phase 7), after deferred destroys.
///
///     auto& scenes = world().System<SceneManager>();       // or InstallSceneManager(world)
///     scenes->LoadScene("mainMenu");                        // end of this frame
///     op = scenes->LoadSceneAsync("1_les");                 // op->allowSceneActivation = false;
///     ...  op->progress() rises to 0.9 and stays while activation is held; once
///          allowSceneActivation is true the scene activates at the end of a frame, progress
///          is 1 and isDone() true. Even a scene ready at once shows 0.9 for at least a frame.
///     scenes->LoadSceneAsync("shop", LoadSceneMode::Additive);   // on top of the level
///     scenes->UnloadSceneAsync("shop");                           // closed again
///
/// Only one load is pending at a time: a second LoadScene / LoadSceneAsync while one is pending
/// is refused with a logged warning. Scene names may contain spaces; a name with a path
/// separator or ".." is refused. Single loads destroy every object not kept with
/// KeepAcrossScenes (objects made by code included), then build the new scene; OnCreate runs
/// for every active object in file order, then OnEnable, then `sceneLoaded(name, mode)`.

#include "engine/core/callback.h"
#include "engine/core/entity.h"
#include "engine/core/world.h"
#include "engine/reflect/enum_names.h"
#include "engine/scene/build_list.h"
#include "engine/scene/prefab_library.h"
#include "engine/scene/problem.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace ridge {

struct SceneDocument;

/// How a load treats the scenes already loaded.
enum class LoadSceneMode {
    /// Unloads every scene (and every object not kept across scenes) and becomes the active one.
    Single,
    /// Adds the scene next to those loaded; the active scene stays.
    Additive,
};

/// A load or unload in progress. Shared between the manager and whoever asked.
class SceneOperation {
public:
    /// 0..0.9 while the scene is read (and held), 1 once it has activated or been unloaded.
    float progress() const { return progress_; }
    /// True once the operation is over: done, failed or refused.
    bool isDone() const { return done_; }
    /// While false, a load stops at progress 0.9 and the scene does not activate. May be set at
    /// any time; the scene activates at the end of a frame in which it is true.
    bool allowSceneActivation = true;
    /// True when the operation was refused or failed; `error()` says why.
    bool failed() const { return failed_; }
    const std::string& error() const { return error_; }
    /// The scene being loaded or unloaded.
    const std::string& sceneName() const { return name_; }
    LoadSceneMode mode() const { return mode_; }
    /// Problems found in the scene's files (the scene loads as far as they allow).
    const ProblemList& problems() const { return problems_; }
    /// The error (when it failed) and every problem, one per line: what a log or a test
    /// failure shows of the operation.
    std::string Report() const;

private:
    friend class SceneManager;
    enum class Stage { Read, Prefabs, Ready, Over };
    std::string name_;
    std::string label_;
    LoadSceneMode mode_ = LoadSceneMode::Single;
    bool unload_ = false;
    bool sync_ = false;
    float progress_ = 0;
    bool done_ = false;
    bool failed_ = false;
    std::string error_;
    ProblemList problems_;
    Stage stage_ = Stage::Read;
    std::shared_ptr<const SceneDocument> doc_;
    std::optional<std::string> text_;  // a scene given as text instead of a file
    std::vector<std::string> prefabQueue_;
    std::size_t prefabsRead_ = 0;
    SceneHandle handle_ = 0;  // unloads: the scene to unload
};

/// One loaded scene.
struct LoadedScene {
    SceneHandle handle = 0;
    std::string name;
};

class SceneManager final : public WorldSystem {
public:
    /// Handle of the objects kept across scene loads.
    static constexpr SceneHandle kKeepHandle = 0xFFFFFFFFu;
    /// Prefab files read per frame while an asynchronous load reads ahead (a fixed count, so
    /// headless runs stay reproducible).
    static constexpr std::size_t kPrefabsPerFrame = 4;

    /// Use InstallSceneManager(world) rather than making one directly.
    explicit SceneManager(World& world) : world_(world) {}
    ~SceneManager() override;

    // ---- loading ----
    /// Loads content/scenes/<name>.json at the end of this frame. Returns false, logging why,
    /// when the name is refused, the scene does not exist or another load is pending.
    bool LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    /// Loads the scene at `buildIndex` of content/scenes/build.json.
    bool LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    /// Starts reading a scene over the next frames; see the top of this file. A refused or
    /// failed request gives an operation that is done and failed (never nullptr).
    std::shared_ptr<SceneOperation> LoadSceneAsync(std::string_view name,
                                                   LoadSceneMode mode = LoadSceneMode::Single);
    /// LoadSceneAsync of the scene at `buildIndex` of the build list.
    std::shared_ptr<SceneOperation> LoadSceneAsync(int buildIndex,
                                                   LoadSceneMode mode = LoadSceneMode::Single);
    /// Unloads the first loaded scene of that name at the end of this frame (its objects get
    /// OnDisable and OnDestroy). Safe to call from a component of that scene.
    std::shared_ptr<SceneOperation> UnloadSceneAsync(std::string_view name);
    /// True when content/scenes/<name>.json exists and the name is allowed: what a load of that
    /// name needs before it can start. A load of a scene that does not exist is refused with one
    /// error line naming the scene and the scene that stays.
    static bool SceneExists(std::string_view name);
    /// True while a load request waits or reads.
    bool IsLoadPending() const { return pendingLoad_ != nullptr; }

    /// Loads a scene at once, outside the frame (start-up, tools, tests): never call it from a
    /// component hook. Refused while another load is pending.
    std::shared_ptr<SceneOperation> LoadSceneNow(std::string_view name,
                                                 LoadSceneMode mode = LoadSceneMode::Single);
    /// Same, from the text of a scene file; `name` is the scene's name, `label` how problems
    /// name the file (default "<name>.json").
    std::shared_ptr<SceneOperation> LoadSceneFromText(std::string name, std::string_view text,
                                                      LoadSceneMode mode = LoadSceneMode::Single,
                                                      std::string label = {});

    // ---- scenes ----
    /// Keeps a root object (and its children) alive through Single loads. A child object is
    /// refused with a logged warning.
    void KeepAcrossScenes(Entity& root);
    /// Name of the active scene (the last Single load), or empty when none is loaded.
    std::string activeSceneName() const;
    /// Handle of the active scene (0 when none).
    SceneHandle activeScene() const { return active_; }
    /// Loaded scenes in load order.
    const std::vector<LoadedScene>& loadedScenes() const { return loaded_; }
    /// True when a scene of that name is loaded.
    bool IsLoaded(std::string_view name) const;
    /// The name of the scene an object belongs to: a loaded scene's name, "KeepAcrossScenes",
    /// or empty for objects made by code outside any scene.
    std::string SceneNameOf(const Entity& e) const;

    /// Raised after a scene has activated (after OnCreate and OnEnable of its objects).
    Callback<std::string, LoadSceneMode> sceneLoaded;
    /// Raised after a scene's objects were destroyed.
    Callback<std::string> sceneUnloaded;

    // ---- build list ----
    /// Scenes of content/scenes/build.json (read on first use; problems logged once).
    const BuildList& buildList();
    /// Index of a scene in the build list, or -1.
    int BuildIndexOf(std::string_view name) { return buildList().IndexOf(name); }

    // ---- prefabs ----
    /// Builds a copy of content/prefabs/<name>.json under `parent` (or in the active scene)
    /// keeping the prefab root's own local pose; OnCreate and OnEnable run inside the call.
    /// Returns nullptr, logging why, when the prefab cannot be read.
    Entity* Instantiate(std::string_view prefab, Transform* parent = nullptr);
    /// Same, placing the copy's root at a world pose.
    Entity* Instantiate(std::string_view prefab, Vec3 position, Quat rotation,
                        Transform* parent = nullptr);
    /// The prefab files read so far.
    PrefabLibrary& prefabs() { return prefabs_; }

    /// Frame phase 7: unloads, then the pending load's next stage (or its activation).
    void OnEndOfFrame() override;

private:
    std::shared_ptr<SceneOperation> Request(std::string_view name, LoadSceneMode mode, bool sync);
    std::shared_ptr<SceneOperation> RequestByIndex(int index, LoadSceneMode mode, bool sync);
    void Fail(SceneOperation& op, std::string why, bool warning = false);
    void Step(const std::shared_ptr<SceneOperation>& op);
    bool ReadDocument(SceneOperation& op);
    void ReadPrefabs(SceneOperation& op, std::size_t count);
    void Activate(const std::shared_ptr<SceneOperation>& op);
    void Unload(SceneOperation& op);
    Entity* Build(std::string_view prefab, Transform* parent, const Vec3* position,
                  const Quat* rotation);
    void LogProblems(const ProblemList& problems);

    World& world_;
    PrefabLibrary prefabs_;
    std::vector<LoadedScene> loaded_;
    SceneHandle active_ = 0;
    SceneHandle nextHandle_ = 1;
    std::shared_ptr<SceneOperation> pendingLoad_;
    std::vector<std::shared_ptr<SceneOperation>> pendingUnloads_;
    std::optional<BuildList> buildList_;
    std::set<std::string> reported_;  // problem lines already logged (prefabs used again)
};

/// Adds the scene manager to `world` once and returns it.
SceneManager& InstallSceneManager(World& world);

}  // namespace ridge

RIDGE_ENUM_NAMES(ridge::LoadSceneMode, "Single", "Additive");
