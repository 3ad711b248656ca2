#pragma once
/// `Component` and `Behaviour`: the pieces of behaviour the engine creates with the scenes and
/// calls at fixed points of its frame (see world.h for the frame order).
///
/// A class overrides only the hooks it needs. The engine calls a hook only for classes that
/// override it: the set of overridden hooks is worked out at compile time when the component is
/// created (Add<T>, the type registry, Spawn), so a frame with thousands of idle components costs
/// almost nothing.

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/schedule/task.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace ridge {

class Entity;
class Transform;
class World;
class Collider;
struct Contact;
struct RootMotion;
struct ComponentType;

/// One bit per overridable hook.
enum Hook : std::uint32_t {
    kHookCreate = 1u << 0,
    kHookEnable = 1u << 1,
    kHookStart = 1u << 2,
    kHookFixedStep = 1u << 3,
    kHookUpdate = 1u << 4,
    kHookLateUpdate = 1u << 5,
    kHookDisable = 1u << 6,
    kHookDestroy = 1u << 7,
    kHookTriggerEnter = 1u << 8,
    kHookTriggerStay = 1u << 9,
    kHookTriggerExit = 1u << 10,
    kHookCollisionEnter = 1u << 11,
    kHookCollisionStay = 1u << 12,
    kHookCollisionExit = 1u << 13,
    kHookRootMotion = 1u << 14,
    kHookIK = 1u << 15,
    kHookImmediateGui = 1u << 16,
    kHookVisibilityChanged = 1u << 17,
    kHookApplicationFocus = 1u << 18,
};

/// Base of every component. Components belong to exactly one entity for their whole life.
class Component : public Object {
public:
    ~Component() override = default;

    /// The object this component is on.
    Entity& entity() const { return *entity_; }
    /// The transform of that object.
    Transform& transform() const;
    /// The world the object lives in.
    World& world() const;
    /// Name of this component's type as registered ("HeroMotor"), or its C++ name.
    std::string_view TypeName() const;
    /// Whether the engine should call its hooks: true for components without an enabled flag.
    virtual bool IsEnabled() const { return true; }
    /// The engine's description of this component's class (null for unregistered types).
    const ComponentType* Type() const { return type_; }

    /// Component of type T on the same object (kind test includes subclasses), or nullptr.
    template <typename T> T* Get() const;
    /// Component of type T on this object or its descendants, depth first.
    template <typename T> T* GetInChildren(bool includeInactive = false) const;
    /// Component of type T on this object or its ancestors.
    template <typename T> T* GetInParent() const;
    /// Every component of type T on the same object.
    template <typename T> std::vector<T*> GetAll() const;
    /// Adds a component of type T to the same object.
    template <typename T> T& Add() const;

    // ---- hooks (override what you need) ----
    /// Once, when the object is first active (scene start, spawn, or first activation).
    virtual void OnCreate() {}
    /// Each time the component becomes enabled and its object active.
    virtual void OnEnable() {}
    /// Once, just before the first OnUpdate or OnFixedStep.
    virtual void OnStart() {}
    /// Every fixed step (Time::fixedDeltaTime of game time), before the physics step.
    virtual void OnFixedStep() {}
    /// Every frame.
    virtual void OnUpdate() {}
    /// Every frame after animation (bone adjustments, cameras).
    virtual void OnLateUpdate() {}
    /// Each time the component is disabled or its object deactivated, and before OnDestroy.
    virtual void OnDisable() {}
    /// When the component or its object is destroyed (only if OnCreate ran).
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(const Contact&) {}
    virtual void OnCollisionStay(const Contact&) {}
    virtual void OnCollisionExit(const Contact&) {}
    virtual void OnRootMotion(const RootMotion&) {}
    virtual void OnIK(int /*layer*/) {}
    virtual void OnImmediateGui() {}
    virtual void OnVisibilityChanged(bool /*visible*/) {}
    /// The application lost the focus (false: its window went to the background or was
    /// minimised) or got it back (true). Raised in the input phase of the frame that sees it.
    virtual void OnApplicationFocus(bool /*focused*/) {}

    /// Bit set of the hooks this component's class overrides.
    std::uint32_t Hooks() const { return hooks_; }

protected:
    Component() = default;
    /// Copies (for Spawn) carry the tunables; identity and engine bookkeeping start fresh.
    Component(const Component& other) : Object(other) {}
    Component& operator=(const Component&) = delete;

private:
    friend class Entity;
    friend class World;
    friend class Behaviour;
    Entity* entity_ = nullptr;
    const ComponentType* type_ = nullptr;
    std::uint32_t hooks_ = 0;
    bool created_ = false;      // OnCreate ran
    bool started_ = false;      // OnStart ran
    bool live_ = false;         // enabled and active: in the dispatch lists, OnEnable ran
    bool destroying_ = false;   // Destroy requested
    std::int32_t slots_[4] = {-1, -1, -1, -1};  // positions in the world's hook lists
};

/// A component with an `enabled` switch: disabled behaviours receive no frame hooks.
class Behaviour : public Component {
public:
    bool IsEnabled() const override { return enabled_; }
    /// Whether the behaviour is switched on (it runs only while also active in the hierarchy).
    bool enabled() const { return enabled_; }
    /// Switches the behaviour on or off; OnEnable / OnDisable follow at once.
    void SetEnabled(bool on);
    /// True when enabled and its object is active in the hierarchy.
    bool isActiveAndEnabled() const;

    // ---- delayed calls by name (game time; they keep running while disabled or inactive) ----
    /// Calls this behaviour's registered zero-argument method `name` after `seconds`.
    /// Throws UnknownMethod naming the class and the method when there is no such method.
    void Schedule(std::string_view name, double seconds);
    /// Calls `name` after `first` seconds, then every `period` seconds.
    void ScheduleRepeating(std::string_view name, double first, double period);
    void CancelScheduled(std::string_view name);
    void CancelAllScheduled();
    bool IsScheduled(std::string_view name) const;

    // ---- timed sequences (suspended while the object is inactive) ----
    SequenceHandle StartSequence(Task task);
    /// Safe on a finished or empty handle.
    void StopSequence(SequenceHandle handle);
    void StopAllSequences();

protected:
    Behaviour() = default;
    Behaviour(const Behaviour& other) : Component(other), enabled_(other.enabled_) {}

private:
    bool enabled_ = true;
};

namespace detail {

template <typename T, typename F>
constexpr bool Overrides(F T::*) {
    return !std::is_same_v<T, Component>;
}

}  // namespace detail

/// The hooks class T overrides, worked out from where each hook's final declaration lives.
template <typename T>
constexpr std::uint32_t HooksOf() {
    static_assert(std::is_base_of_v<Component, T>);
    std::uint32_t m = 0;
#define RIDGE_HOOK_BIT(fn, bit) \
    if constexpr (detail::Overrides(&T::fn)) m |= bit;
    RIDGE_HOOK_BIT(OnCreate, kHookCreate)
    RIDGE_HOOK_BIT(OnEnable, kHookEnable)
    RIDGE_HOOK_BIT(OnStart, kHookStart)
    RIDGE_HOOK_BIT(OnFixedStep, kHookFixedStep)
    RIDGE_HOOK_BIT(OnUpdate, kHookUpdate)
    RIDGE_HOOK_BIT(OnLateUpdate, kHookLateUpdate)
    RIDGE_HOOK_BIT(OnDisable, kHookDisable)
    RIDGE_HOOK_BIT(OnDestroy, kHookDestroy)
    RIDGE_HOOK_BIT(OnTriggerEnter, kHookTriggerEnter)
    RIDGE_HOOK_BIT(OnTriggerStay, kHookTriggerStay)
    RIDGE_HOOK_BIT(OnTriggerExit, kHookTriggerExit)
    RIDGE_HOOK_BIT(OnCollisionEnter, kHookCollisionEnter)
    RIDGE_HOOK_BIT(OnCollisionStay, kHookCollisionStay)
    RIDGE_HOOK_BIT(OnCollisionExit, kHookCollisionExit)
    RIDGE_HOOK_BIT(OnRootMotion, kHookRootMotion)
    RIDGE_HOOK_BIT(OnIK, kHookIK)
    RIDGE_HOOK_BIT(OnImmediateGui, kHookImmediateGui)
    RIDGE_HOOK_BIT(OnVisibilityChanged, kHookVisibilityChanged)
    RIDGE_HOOK_BIT(OnApplicationFocus, kHookApplicationFocus)
#undef RIDGE_HOOK_BIT
    return m;
}

}  // namespace ridge
