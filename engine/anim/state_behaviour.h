#pragma once
/// State behaviours: small classes named in a controller asset's states ("behaviours") that run
/// while the state is active. One instance per state and controller; calls are guarded like
/// every call into game code.
///
///     class ClimbLedgeCheck : public StateBehaviour {
///         void OnStateExit(AnimController& a, const StateInfo&, int) override {
///             a.SetBool("ClimbLegde", false);
///         }
///     };
///     // once, at start-up:  StateBehaviours::Register<ClimbLedgeCheck>("ClimbLedgeCheck");
///
/// Order within a frame: the controller advances its layers; then OnStateExit for states that
/// were left, OnStateEnter for states entered (the destination of a transition counts as
/// entered when the transition starts), then OnStateUpdate for every active state (current and
/// destination) of every layer.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace ridge {

class AnimController;
struct StateInfo;

class StateBehaviour {
public:
    virtual ~StateBehaviour() = default;
    /// The state became active on `layer` (the first frame it runs follows).
    virtual void OnStateEnter(AnimController&, const StateInfo&, int /*layer*/) {}
    /// Every frame while the state is active, after the controller advanced.
    virtual void OnStateUpdate(AnimController&, const StateInfo&, int /*layer*/) {}
    /// The state stopped being active (its transition out ended, or Play replaced it).
    virtual void OnStateExit(AnimController&, const StateInfo&, int /*layer*/) {}
};

/// Factories of state behaviours by name (registration data like the type registry).
class StateBehaviours {
public:
    using Factory = std::function<std::unique_ptr<StateBehaviour>()>;

    /// Registers T under `name`; registering a name again replaces its factory.
    template <typename T>
    static void Register(std::string name) {
        Add(std::move(name), [] { return std::unique_ptr<StateBehaviour>(std::make_unique<T>()); });
    }
    static void Add(std::string name, Factory factory);
    /// A new instance, or nullptr when no behaviour has that name.
    static std::unique_ptr<StateBehaviour> Create(std::string_view name);
    static bool Has(std::string_view name);
};

}  // namespace ridge
