#pragma once
/// Calls by name that carry a game record (an attack, an animation record, a defend state), for
/// the hand-overs the brain makes to designer-chosen components: the attack receiver, the
/// animation adapter, the defend script. The engine's messages carry only plain values, so the
/// AI keeps its own small table of such handlers:
///
///     AiMessages<AttackData>::Register("MeleeAttack", &ExampleAttackComponent::MeleeAttack);
///     AiMessages<AttackData>::Send(receiver.entity(), "MeleeAttack", data);
///
/// A handler is found by its name and record type; it receives the message on every live
/// component of the target object whose class (or a base class) registered it.

#include "engine/core/component.h"
#include "engine/core/entity.h"
#include "engine/core/world.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ridge {

template <typename Payload>
class AiMessages {
public:
    using Handler = std::function<void(Component&, const Payload&)>;

    /// Registers `fn` of class T under `name`; a second registration of the same name for the
    /// same class is ignored.
    template <typename T>
    static void Register(std::string name, void (T::*fn)(const Payload&)) {
        auto isKind = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
        for (const Entry& e : Entries())
            if (e.name == name && e.type == &typeid(T)) return;
        Entries().push_back(
            {std::move(name), &typeid(T), isKind,
             [fn](Component& c, const Payload& p) { (static_cast<T&>(c).*fn)(p); }});
    }

    /// True when some class has a handler of that name for this record type.
    static bool Known(std::string_view name) {
        for (const Entry& e : Entries())
            if (e.name == name) return true;
        return false;
    }

    /// Calls the handler `name` on every live component of `target` that has one (each
    /// guarded like any call into a component). Nothing happens when `target` is inactive.
    /// Returns how many components received it.
    static int Send(Entity& target, std::string_view name, const Payload& payload) {
        if (!target.activeInHierarchy()) return 0;
        int received = 0;
        // By index: a handler may add components to the object.
        for (std::size_t i = 0; i < target.components().size(); ++i) {
            Component& c = *target.components()[i];
            if (!c.IsEnabled()) continue;
            for (const Entry& e : Entries()) {
                if (e.name != name || !e.isKind(c)) continue;
                target.world().Invoke(c, e.name.c_str(), [&] { e.call(c, payload); });
                ++received;
                break;
            }
        }
        return received;
    }

private:
    struct Entry {
        std::string name;
        const std::type_info* type;
        bool (*isKind)(const Component&);
        Handler call;
    };
    static std::vector<Entry>& Entries() {
        static std::vector<Entry> entries;
        return entries;
    }
};

}  // namespace ridge
