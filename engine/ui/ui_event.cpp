/*
 * Translates bound calls between scene records and PersistentCall, and carries them out when an
 * event fires. Reading goes on after most problems, so one pass can report several, and the result
 * is false if there was one. Invoking looks up the target, the component and the method afresh
 * each time, with the kind of the argument as part of the search. If no component matches, the
 * built-in SetActive is tried, and only then is a failure reported through the owner's world.
 */
#include "engine/ui/ui_event.h"

#include "engine/core/entity.h"
#include "engine/core/world.h"

#include <fmt/format.h>

namespace ridge {
namespace {

// Gives text such as "onClick[2] -> Options"; the index tells apart two calls of the same method
// on one event.
std::string Site(std::string_view eventName, std::size_t index, const PersistentCall& call) {
    return fmt::format("{}[{}] -> {}", eventName, index, call.method);
}

/// `{"target": ..., "component": ..., "method": ..., "argument": ..., "object": ...,
/// "dynamic": ...}`.
class CallCodec final : public FieldCodec {
public:
    std::string Describe() const override {
        return "a call {\"target\": object, \"method\": name, optional \"component\", "
               "\"argument\" (bool, number or string), \"object\" or \"dynamic\": true}";
    }

    // A false result does not undo anything: members read before the problem stay in the call.
    bool Read(const ValueView& value, void* field, ReadContext& ctx) const override {
        if (value.kind() != ValueKind::Record) {
            ctx.Mismatch(value, "a call record {\"target\": ..., \"method\": ...}");
            return false;
        }
        auto& call = *static_cast<PersistentCall*>(field);
        bool ok = true;
        // An unknown key makes the read fail, but the known members are still read so their
        // problems show up too.
        value.ForEachMember([&](std::string_view key, ValueView) {
            static const std::vector<std::string_view> kKeys = {"target",   "component", "method",
                                                                "argument", "object",    "dynamic"};
            if (std::find(kKeys.begin(), kKeys.end(), key) == kKeys.end()) {
                codecs::UnknownMember(ctx, "call", key, kKeys);
                ok = false;
            }
        });
        // Leaves `out` as it was when the key is absent; that is a problem only for a required
        // key.
        auto readString = [&](std::string_view key, std::string& out, bool required) {
            ValueView v = value.Member(key);
            if (!v.present()) {
                if (required) {
                    ctx.Problem(fmt::format("a call needs \"{}\"", key));
                    ok = false;
                }
                return;
            }
            ReadPart part(ctx, "." + std::string(key));
            // Read stands to the left of `&&` so that it runs even when an earlier member has
            // failed.
            ok = codecs::String()->Read(v, &out, ctx) && ok;
        };
        {
            ValueView target = value.Member("target");
            if (!target.present()) {
                ctx.Problem("a call needs \"target\" (the object whose component has the method)");
                ok = false;
            } else {
                ReadPart part(ctx, ".target");
                ok = codecs::EntityRef()->Read(target, &call.target, ctx) && ok;
            }
        }
        readString("component", call.component, false);
        readString("method", call.method, true);
        // Both are reset because their members are optional; a call read over an older one would
        // otherwise keep the old argument.
        call.argument = std::monostate{};
        call.dynamic = false;
        const ValueView arg = value.Member("argument");
        const ValueView object = value.Member("object");
        const ValueView dynamic = value.Member("dynamic");
        // Adds bools as 0 or 1. An argument with "dynamic": false counts 1 and is accepted; an
        // argument with an object counts 2 and is refused. A "dynamic" that is not a bool counts 0
        // here and is left to the Bool codec below.
        const int given =
            arg.present() + object.present() +
            (dynamic.present() && dynamic.kind() == ValueKind::Bool && dynamic.AsBool());
        if (given > 1) {
            ctx.Problem("a call takes one of \"argument\", \"object\" and \"dynamic\"");
            return false;
        }
        if (dynamic.present()) {
            ReadPart part(ctx, ".dynamic");
            ok = codecs::Bool()->Read(dynamic, &call.dynamic, ctx) && ok;
        }
        if (object.present()) {
            ReadPart part(ctx, ".object");
            Ref<Entity> ref;
            // The variant has to hold a Ref<Entity> before std::get asks for one; on the monostate
            // set above it would throw.
            call.argument = ref;
            ok =
                codecs::EntityRef()->Read(object, &std::get<Ref<Entity>>(call.argument), ctx) && ok;
        }
        if (arg.present()) {
            ReadPart part(ctx, ".argument");
            std::int64_t whole = 0;
            switch (arg.kind()) {
                case ValueKind::Bool:
                    call.argument = arg.AsBool();
                    break;
                case ValueKind::String:
                    call.argument = std::string(arg.AsString());
                    break;
                case ValueKind::Integer:
                    // 12 stays an int. A whole number outside the 32-bit range, such as
                    // 3000000000, falls through and is read as a float, so it then looks for a
                    // method taking a float.
                    if (arg.AsInteger(whole) && whole >= INT32_MIN && whole <= INT32_MAX) {
                        call.argument = static_cast<int>(whole);
                        break;
                    }
                    [[fallthrough]];
                case ValueKind::Number: {
                    float f = 0;
                    if (codecs::Float()->Read(arg, &f, ctx))
                        call.argument = f;
                    else
                        ok = false;
                    break;
                }
                default:
                    ctx.Mismatch(arg, "a bool, a number or a string");
                    ok = false;
            }
        }
        return ok;
    }

    Value Write(const void* field, WriteContext& ctx) const override {
        const auto& call = *static_cast<const PersistentCall*>(field);
        Value out;
        out.Set("target", ctx.Reference(call.target.Get()));
        if (!call.component.empty()) out.Set("component", call.component);
        out.Set("method", call.method);
        // The held type picks the member: nothing for monostate, "object" for a reference,
        // "argument" for the rest. This mirrors Read, where the member and its kind pick the held
        // type.
        std::visit(
            [&](const auto& a) {
                using A = std::decay_t<decltype(a)>;
                if constexpr (std::is_same_v<A, std::monostate>) {
                } else if constexpr (std::is_same_v<A, Ref<Entity>>) {
                    out.Set("object", ctx.Reference(a.Get()));
                } else if constexpr (std::is_same_v<A, float>) {
                    out.Set("argument", Value(static_cast<double>(a)));
                } else {
                    out.Set("argument", Value(a));
                }
            },
            call.argument);
        if (call.dynamic) out.Set("dynamic", true);
        return out;
    }
};

/// The built-in SetActive(bool) on the target object itself.
bool TrySetActive(Entity& target, const PersistentCall& call, const MethodArg& arg) {
    // Refuses a call that names a component, since SetActive here belongs to the object. An
    // argument that is not a bool is refused too, and the caller then reports the missing method.
    if (call.method != "SetActive" || !call.component.empty()) return false;
    const bool* on = std::get_if<bool>(&arg);
    if (!on) return false;
    target.SetActive(*on);
    return true;
}

}  // namespace

// One codec without state is built on first use and shared, so callers must not delete the
// pointer.
const FieldCodec* PersistentCall::Codec() {
    static const CallCodec codec;
    return &codec;
}

// Returns true once a method was found and handed to the world, whatever came of running it. Just
// the first match is called.
bool InvokePersistentCall(Component& owner, std::string_view eventName, std::size_t index,
                          const PersistentCall& call, const MethodArg& eventValue) {
    World& world = owner.world();
    Entity* target = call.target.Get();
    if (!target) {
        world.ReportFailure(
            owner, Site(eventName, index, call),
            call.target.Id() ? "the target object was destroyed" : "the call has no target object");
        return false;
    }
    // With `dynamic` on an event that has no value this is monostate, so the search is for a
    // method without an argument.
    const MethodArg arg = call.dynamic ? eventValue : call.argument;
    const ArgKind kind = KindOf(arg);
    // Snapshot: the call may add or remove components.
    std::vector<Ref<Component>> components;
    for (const auto& c : target->components())
        components.emplace_back(c.get());
    for (auto& ref : components) {
        Component* c = ref.Get();
        // The reference is empty if the component has been destroyed; one without type information
        // has no methods to search.
        if (!c || !c->Type()) continue;
        if (!call.component.empty() && c->TypeName() != call.component) continue;
        const MethodInfo* m = c->Type()->FindMethod(call.method, kind);
        // A fresh copy for each component, because the int may become a float below while later
        // components must still be tried with the int. Component order counts more than an exact
        // kind: an earlier component taking a float wins over a later one taking an int. Ints
        // beyond 16777216 may be rounded on the way.
        MethodArg passed = arg;
        if (!m && kind == ArgKind::Int) {
            // A whole number in a file also fits a method taking a float.
            m = c->Type()->FindMethod(call.method, ArgKind::Float);
            passed = static_cast<float>(std::get<int>(arg));
        }
        if (!m) continue;
        const std::string site = Site(eventName, index, call);
        world.Invoke(*c, site.c_str(), [&] { m->invoke(*c, passed); });
        return true;
    }
    // Tried last, so a component's own SetActive taking a bool takes precedence.
    if (TrySetActive(*target, call, arg)) return true;
    world.ReportFailure(
        owner, Site(eventName, index, call),
        fmt::format("no component{} on '{}' has a method '{}' taking {}",
                    call.component.empty() ? "" : " of type '" + call.component + "'", target->name,
                    call.method, ArgKindName(kind)));
    return false;
}

}  // namespace ridge
