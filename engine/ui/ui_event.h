#pragma once
/// Events of user-interface widgets (a button's click, a slider's change) and the calls bound to
/// them in scene files.
///
/// A scene binds an event to methods by name, each with a static argument, as a list of calls:
///
///     "onClick": [
///       {"target": "Menu", "method": "cisloLevelu", "argument": 12},
///       {"target": "Menu", "method": "nazevLevelu", "argument": "3_Village"},
///       {"target": "Menu", "component": "mainMenu", "method": "Options", "object": "Canvas/Back"},
///       {"target": "Slider Label", "method": "SetSliderValue", "dynamic": true}
///     ]
///
/// `argument` is absent (no argument), a bool, a whole number (int; a method taking a float gets
/// it as a float), a number (float) or a string; `object` gives an object reference instead;
/// `"dynamic": true` passes the event's own value (a slider's value, a toggle's state) instead. The
/// method is looked up on the target's components (only `component`'s type when given) through the
/// type registry when the event fires; the first match is called. The built-in method "SetActive"
/// with a bool switches the target object itself when no component has a method of that name. Calls
/// run in list order, then handlers added from code in the order they were added. A call that finds
/// no method is an error naming the object, the method and the argument kind, logged once per event
/// and call; the other calls still run.

#include "engine/core/callback.h"
#include "engine/core/errors.h"
#include "engine/core/ref.h"
#include "engine/reflect/field_codec.h"
#include "engine/reflect/type_registry.h"

#include <string>
#include <string_view>

namespace ridge {

class Component;
class Entity;

/// One method call bound to a widget event.
struct PersistentCall {
    /// The object whose component has the method.
    Ref<Entity> target;
    /// Registered type name of the component to call; empty = any component with the method.
    std::string component;
    /// Registered method name.
    std::string method;
    /// The static argument (monostate: none).
    MethodArg argument;
    /// Pass the event's own value instead of `argument`.
    bool dynamic = false;

    /// Reads and writes calls in scene files (see the file comment).
    static const FieldCodec* Codec();
};

/// Calls one bound method for an event raised by `owner`; `eventValue` is the event's own value
/// (monostate for events without one). Returns false when no method was found (logged).
bool InvokePersistentCall(Component& owner, std::string_view eventName, std::size_t index,
                          const PersistentCall& call, const MethodArg& eventValue);

/// A widget event: calls bound in the scene, then handlers added from code.
template <typename... A>
class UiEvent {
public:
    /// Calls bound in the scene file, run first, in order.
    List<PersistentCall> calls;
    /// Handlers added from code, run after the calls, in order.
    Callback<A...> listeners;

    /// Adds a handler from code.
    UiEvent& operator+=(typename Callback<A...>::Handler handler) {
        listeners += std::move(handler);
        return *this;
    }
    /// Raises the event for `owner` (the widget), reporting problems under `eventName`.
    void Invoke(Component& owner, std::string_view eventName, const A&... value) const {
        MethodArg eventValue;
        if constexpr (sizeof...(A) == 1) eventValue = MethodArg(value...);
        // Copy: a call may rebind the widget's events.
        const List<PersistentCall> snapshot = calls;
        for (std::size_t i = 0; i < snapshot.size(); ++i)
            InvokePersistentCall(owner, eventName, i, snapshot[i], eventValue);
        listeners(value...);
    }
    /// Number of bound calls plus code handlers.
    std::size_t size() const { return calls.size() + listeners.size(); }

    /// Scene files write an event as its list of calls.
    static const FieldCodec* Codec();
};

namespace detail {
/// Reads and writes an event as the list of its bound calls.
template <typename E>
class UiEventCodec final : public FieldCodec {
public:
    std::string Describe() const override { return Calls()->Describe(); }
    bool Read(const ValueView& value, void* field, ReadContext& ctx) const override {
        return Calls()->Read(value, &static_cast<E*>(field)->calls, ctx);
    }
    Value Write(const void* field, WriteContext& ctx) const override {
        return Calls()->Write(&static_cast<const E*>(field)->calls, ctx);
    }

private:
    static const FieldCodec* Calls() { return CodecFor<List<PersistentCall>>(); }
};
}  // namespace detail

template <typename... A>
const FieldCodec* UiEvent<A...>::Codec() {
    static const detail::UiEventCodec<UiEvent<A...>> codec;
    return &codec;
}

}  // namespace ridge
