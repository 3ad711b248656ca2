#pragma once
/// `World`: owns every entity and runs the frame.
///
/// The frame, in this order (a contract the whole game relies on):
///  1. Input: systems poll input. "Went down" / "went up" edges are computed once here and are
///     the same for every update reader in this frame; a fixed step sees the edges made since
///     the previous fixed step, so each reaches exactly one step (see InputSystem).
///  2. 0..n fixed steps of Time::fixedDeltaTime (0.02 s) of game time, each: OnStart for
///     components not yet started, OnFixedStep of every live component, then the systems' fixed
///     step (physics: one simulation step, then trigger and collision callbacks of that step),
///     then sequences waiting for NextFixedStep. At time scale 0 no fixed step runs.
///  3. OnStart for components not yet started, then OnUpdate of every live component (also at
///     time scale 0, with deltaTime 0).
///  4. Delayed calls and timed sequences that are due.
///  5. Animation systems: clip players and controllers advance, root motion and IK hooks run,
///     bones are posed.
///  6. OnLateUpdate of every live component.
///  7. End of frame: deferred destroys, then the systems' end of frame (scene switches,
///     additive loads and unloads).
///  8. Render systems (nothing headless), then OnImmediateGui of every live component.
///
/// Start-up of a set of objects (a scene, a spawn, an activation): OnCreate for every active
/// object's components in scene order, then OnEnable for all of them; OnStart runs for each
/// component just before its first OnFixedStep or OnUpdate. Components on inactive objects are
/// created but receive OnCreate on first activation.
///
/// Hooks run only for live components (enabled, object active in the hierarchy) whose class
/// overrides them. Every call into a component is guarded: an exception stops that call only, is
/// logged once per site (object, component, method), and the frame goes on.
/// Changing the object set during a walk is safe: additions join from the next walk on.

#include "engine/core/entity.h"
#include "engine/core/time.h"
#include "engine/schedule/scheduler.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ridge {

/// An engine service that takes part in the frame (physics, animation, input, rendering, scene
/// management). Systems run in the order they were added within each phase.
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    /// Phase 1.
    virtual void OnInput() {}
    /// Phase 2, after the components' OnFixedStep; `dt` is the fixed step in seconds.
    virtual void OnFixedStep(float /*dt*/) {}
    /// Phase 5; `dt` is the scaled frame time in seconds.
    virtual void OnAnimate(float /*dt*/) {}
    /// Phase 7, after deferred destroys.
    virtual void OnEndOfFrame() {}
    /// Phase 8, before the immediate-mode UI pass.
    virtual void OnRender() {}
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// The world being run (the most recently constructed live one); nullptr when none.
    static World* Current();

    // ---- objects ----
    /// Creates an active entity with only a transform, as a root or under `parent`.
    Entity& CreateEntity(std::string name, Transform* parent = nullptr, SceneHandle scene = 0);
    /// Deep-copies `original` and its children with their components. References inside the copy
    /// that pointed into the original's tree point into the copy. The copy's root is placed at
    /// the given world pose under `parent`; OnCreate and OnEnable of the copy run inside the call.
    Entity& Spawn(const Entity& original, Vec3 position, Quat rotation, Transform* parent = nullptr);
    /// Spawn keeping the original's local pose.
    Entity& Spawn(const Entity& original, Transform* parent = nullptr);
    /// Destroys an entity and its children at the end of the frame, or at the end of the first
    /// frame at least `delaySeconds` of game time later. Safe to repeat; the earliest wins.
    void Destroy(Entity& entity, float delaySeconds = 0);
    /// Destroys one component at the end of the frame (the transform cannot be destroyed).
    void Destroy(Component& component);
    /// Destroys an entity and its children at once: OnDisable and OnDestroy run, then they are
    /// gone. Only for engine systems in their OnEndOfFrame (scene switches and unloads), when no
    /// component hook is being walked; game code uses Destroy.
    void DestroyImmediate(Entity& entity);

    /// First active object with that name in scene order, or nullptr.
    Entity* Find(std::string_view name) const;
    /// First active object with that tag in scene order, or nullptr.
    Entity* FindWithTag(std::string_view tag) const;
    /// Every active object with that tag, in scene order.
    std::vector<Entity*> FindAllWithTag(std::string_view tag) const;
    /// Root transforms in scene order. Copy the list before destroying or reparenting roots
    /// while walking it.
    const std::vector<Transform*>& Roots() const {
        if (rootHoles_ > 0) CompactRoots();
        return roots_;
    }
    /// Every live entity (any order).
    std::size_t EntityCount() const { return entities_.size(); }
    /// Calls `fn` for every entity in scene order (depth first), active or not.
    void ForEachEntity(const std::function<void(Entity&)>& fn) const;
    /// Moves a root entity and its children to another scene.
    void MoveToScene(Entity& root, SceneHandle scene);

    /// While an ActivationBatch is alive, new components and activations queue their OnCreate /
    /// OnEnable; when the outermost batch ends, every queued OnCreate runs, then every OnEnable.
    class ActivationBatch {
    public:
        explicit ActivationBatch(World& world);
        ~ActivationBatch();
        ActivationBatch(const ActivationBatch&) = delete;
        ActivationBatch& operator=(const ActivationBatch&) = delete;

    private:
        World& world_;
    };

    // ---- frame ----
    /// Runs one frame of `realSeconds` of unscaled time (see the order above).
    void Frame(double realSeconds);
    /// Runs frames of `realSeconds` each.
    void Frames(int count, double realSeconds = 1.0 / 60.0);
    TimeState& time() { return time_; }
    const TimeState& time() const { return time_; }
    Scheduler& scheduler() { return scheduler_; }

    // ---- systems ----
    template <typename S, typename... Args>
    S& AddSystem(Args&&... args) {
        auto owned = std::make_unique<S>(std::forward<Args>(args)...);
        S& ref = *owned;
        const std::size_t slot = SystemSlot<S>();
        if (systemBySlot_.size() <= slot) systemBySlot_.resize(slot + 1, nullptr);
        systemBySlot_[slot] = owned.get();
        systems_.push_back(std::move(owned));
        return ref;
    }
    /// The system of type S, or nullptr.
    template <typename S>
    S* System() const {
        const std::size_t slot = SystemSlot<S>();
        return slot < systemBySlot_.size() ? static_cast<S*>(systemBySlot_[slot]) : nullptr;
    }

    // ---- guarded calls ----
    /// Calls `fn` for a component, catching and logging any exception once per site.
    /// Returns false when the call threw.
    template <typename F>
    bool Invoke(Component& c, const char* method, F&& fn) {
        try {
            fn();
            return true;
        } catch (const std::exception& e) {
            ReportFailure(c, method, e.what());
        } catch (...) {
            ReportFailure(c, method, "unknown exception");
        }
        return false;
    }
    /// Logs a failed call into a component unless this site already reported.
    void ReportFailure(const Component& c, std::string_view method, std::string_view what);

    /// Calls OnApplicationFocus(focused) of every live component whose class overrides it, in
    /// scene order (the application service does this when the focus changes).
    void TellApplicationFocus(bool focused);

    /// Re-evaluates whether each component of `entity`'s tree should run (after a change of
    /// active or enabled flags) and runs OnCreate / OnEnable / OnDisable accordingly.
    void RefreshActivation(Entity& entity);

private:
    friend class Entity;
    friend class EntityTag;
    friend class Transform;
    friend class Behaviour;

    enum ListId { kListFixed = 0, kListUpdate, kListLate, kListGui, kListCount };
    struct HookList {
        std::vector<Component*> items;
        std::size_t holes = 0;
        int walking = 0;
    };

    template <typename Call>
    void Walk(ListId list, const char* method, Call&& call);
    void ListAdd(Component& c);
    void ListRemove(Component& c);
    void Compact(ListId list);
    void RunStarts();
    void SetLive(Component& c, bool live);
    void Refresh(Entity& entity, bool parentActive, std::vector<Component*>& creates,
                 std::vector<Component*>& enables);
    void FlushActivation();
    void ComponentAttached(Component& c);
    void DestroyNow(Entity& entity);
    void DestroyComponentNow(Component& c);
    void EndOfFrame();
    void RootAdd(Transform& t, int index = -1);
    void RootRemove(Transform& t);
    void TagIndexAdd(Entity& e);
    void TagIndexRemove(Entity& e);
    /// Active objects with `tag` in scene order (only the first when `firstOnly`).
    std::vector<Entity*> Tagged(std::string_view tag, bool firstOnly) const;

    std::vector<std::unique_ptr<Entity>> entities_;
    // Removing a root leaves a hole (removal costs the same however many roots there are);
    // the holes are closed, keeping the order, before the list is next read.
    void CompactRoots() const;
    mutable std::vector<Transform*> roots_;
    mutable std::size_t rootHoles_ = 0;
    struct TagHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept {
            return std::hash<std::string_view>{}(s);
        }
    };
    // Every object with a non-empty tag, by tag, in no particular order (see Entity::tagSlot_).
    std::unordered_map<std::string, std::vector<Entity*>, TagHash, std::equal_to<>> tagIndex_;
    HookList lists_[kListCount];
    std::vector<Ref<Component>> startQueue_;
    int batchDepth_ = 0;
    std::vector<Ref<Entity>> pendingActivation_;
    std::vector<std::pair<Ref<Entity>, double>> pendingDestroy_;
    std::vector<Ref<Component>> pendingComponentDestroy_;
    std::set<std::pair<std::uint64_t, std::string>> reported_;
    std::vector<std::unique_ptr<WorldSystem>> systems_;
    /// A small number per system class, the same in every world (given on first use).
    static std::size_t NextSystemSlot();
    template <typename S>
    static std::size_t SystemSlot() {
        static const std::size_t slot = NextSystemSlot();
        return slot;
    }
    std::vector<WorldSystem*> systemBySlot_;  // by SystemSlot<S>(); null where none
    TimeState time_;
    Scheduler scheduler_;
    World* previous_ = nullptr;
};

}  // namespace ridge
