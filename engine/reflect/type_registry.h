#pragma once
/// The type registry: one description per component class, declared once next to the class.
///
///     void HeroMotor::Reflect(TypeInfo<HeroMotor>& t) {
///         t.field("speed", &HeroMotor::speed)
///          .method("enableLuk", &HeroMotor::enableLuk);
///     }
///     // once per module, at start-up:  TypeRegistry::Register<HeroMotor>("HeroMotor");
///
/// The same registry serves the scene loader (factories and fields), delayed calls, messages,
/// UI bindings, animation events and the developer inspector (fields and named methods).
/// Defaults are the C++ member initialisers; a scene file only overrides them.

#include "engine/core/component.h"
#include "engine/core/errors.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <variant>
#include <vector>

namespace ridge {

class Entity;

/// Argument of a named method call: none, or one value of these kinds.
using MethodArg = std::variant<std::monostate, bool, int, float, std::string, Ref<Entity>>;

/// The argument kind a method takes; `None` for zero-argument methods.
enum class ArgKind { None, Bool, Int, Float, String, Object };

/// Kind of the value held by a MethodArg.
ArgKind KindOf(const MethodArg& arg);
/// Readable name of an argument kind ("float", "none", ...), for messages.
std::string_view ArgKindName(ArgKind kind);

/// A named operation of a component class, callable with zero or one argument.
struct MethodInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    /// Calls the method on a component of the owning class; the argument matches `arg`.
    std::function<void(Component&, const MethodArg&)> invoke;
};

struct FieldCodec;
/// The codec that reads and writes a field of C++ type M in scene files (engine/reflect).
template <typename M>
const FieldCodec* CodecFor();

/// An editor-set field: name, C++ type, where it lives in an instance, how it is read.
struct FieldInfo {
    std::string name;
    std::type_index type = typeid(void);
    /// Address of the field inside a component of the owning class.
    std::function<void*(Component&)> address;
    const FieldCodec* codec = nullptr;
};

/// A cap on what one scene load may make of a kind of component (rigid bodies, colliders,
/// particles...), so that a file cannot exhaust memory or time; component classes that share a
/// cap point at the same LoadLimit. Without `cost` every component counts 1 and those past
/// the cap are left out; with it the cost is taken once the fields are read, and the component
/// that goes past the cap is trimmed to what is left.
struct LoadLimit {
    /// What is counted, plural, for messages: "rigid bodies".
    std::string_view what;
    /// Most that one load may make.
    std::size_t max = 0;
    /// What one component counts for (e.g. its particle capacity); null: 1.
    std::size_t (*cost)(const Component&) = nullptr;
    /// Brings a component down to cost at most `room` (needed with `cost`).
    void (*trim)(Component&, std::size_t room) = nullptr;
};

/// Everything the engine knows about one component class.
struct ComponentType {
    /// Registered name ("HeroMotor"); the C++ name until registered.
    std::string name;
    std::type_index type = typeid(void);
    /// Hooks the class overrides (see component.h).
    std::uint32_t hooks = 0;
    /// Makes a default instance; null for classes that cannot be created by name.
    std::unique_ptr<Component> (*create)() = nullptr;
    /// Copies an instance (World::Spawn).
    std::unique_ptr<Component> (*clone)(const Component&) = nullptr;
    /// True when a component is of this class or a subclass.
    bool (*isKind)(const Component&) = nullptr;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    /// Caps on what a scene load may make of this class (see LoadLimit).
    std::vector<const LoadLimit*> loadLimits;
    bool registered = false;
    /// Dense number of this description (0, 1, 2 ... in order of first use): the type identity
    /// component lookups key by.
    std::uint32_t index = 0;

    /// True when `c`, a component whose exact class this description is, is of class `kind` or
    /// a subclass of it. The answer is worked out once per pair of classes.
    bool IsKindOf(const ComponentType& kind, const Component& c) const {
        if (this == &kind) return true;
        if (kind.index < kindOf_.size())
            if (const std::uint8_t known = kindOf_[kind.index]) return known == kKindYes;
        return LearnKindOf(kind, c);
    }

    const FieldInfo* FindField(std::string_view fieldName) const;
    /// The method with this name taking this argument kind, or nullptr.
    const MethodInfo* FindMethod(std::string_view methodName, ArgKind arg) const;
    /// True when some method has this name, whatever its argument.
    bool HasMethodNamed(std::string_view methodName) const;

private:
    static constexpr std::uint8_t kKindNo = 1, kKindYes = 2;
    bool LearnKindOf(const ComponentType& kind, const Component& c) const;
    // Per other description (by index): 0 not asked yet, kKindNo, kKindYes.
    mutable std::vector<std::uint8_t> kindOf_;
};

/// Builder handed to `T::Reflect`.
template <typename T>
class TypeInfo {
public:
    explicit TypeInfo(ComponentType& type) : type_(type) {}

    /// Declares an editor-set field.
    template <typename M>
    TypeInfo& field(std::string name, M T::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.type = typeid(M);
        f.address = [member](Component& c) -> void* { return &(static_cast<T&>(c).*member); };
        f.codec = CodecFor<M>();
        type_.fields.push_back(std::move(f));
        return *this;
    }

    /// Declares a zero-argument named method.
    template <typename C>
    TypeInfo& method(std::string name, void (C::*fn)()) {
        static_assert(std::is_base_of_v<C, T>);
        type_.methods.push_back({std::move(name), ArgKind::None,
                                 [fn](Component& c, const MethodArg&) { (static_cast<T&>(c).*fn)(); }});
        return *this;
    }

    /// Declares a one-argument named method (bool, int, float, string or entity reference).
    template <typename C, typename A>
    TypeInfo& method(std::string name, void (C::*fn)(A)) {
        static_assert(std::is_base_of_v<C, T>);
        using Plain = std::remove_cvref_t<A>;
        type_.methods.push_back({std::move(name), KindFor<Plain>(),
                                 [fn](Component& c, const MethodArg& arg) {
                                     (static_cast<T&>(c).*fn)(std::get<Stored<Plain>>(arg));
                                 }});
        return *this;
    }

    /// Counts components of this class against a per-load cap (a static LoadLimit).
    TypeInfo& limit(const LoadLimit& cap) {
        type_.loadLimits.push_back(&cap);
        return *this;
    }

    /// Inherits the fields, methods and load limits declared by a base class's Reflect.
    template <typename B>
    TypeInfo& base() {
        static_assert(std::is_base_of_v<B, T>);
        ComponentType scratch;
        TypeInfo<B> b(scratch);
        B::Reflect(b);
        // The base's accessors cast to B&, which is valid for T objects as well.
        type_.fields.insert(type_.fields.end(), scratch.fields.begin(), scratch.fields.end());
        type_.methods.insert(type_.methods.end(), scratch.methods.begin(), scratch.methods.end());
        type_.loadLimits.insert(type_.loadLimits.end(), scratch.loadLimits.begin(),
                                scratch.loadLimits.end());
        return *this;
    }

private:
    template <typename A>
    using Stored = std::conditional_t<std::is_same_v<A, Entity*>, Ref<Entity>, A>;

    template <typename A>
    static constexpr ArgKind KindFor() {
        if constexpr (std::is_same_v<A, bool>) return ArgKind::Bool;
        else if constexpr (std::is_same_v<A, int>) return ArgKind::Int;
        else if constexpr (std::is_same_v<A, float>) return ArgKind::Float;
        else if constexpr (std::is_same_v<A, std::string>) return ArgKind::String;
        else if constexpr (std::is_same_v<A, Ref<Entity>>) return ArgKind::Object;
        else static_assert(sizeof(A) == 0, "named methods take bool, int, float, string or Ref<Entity>");
    }

    ComponentType& type_;
};

/// All component classes known to the engine.
class TypeRegistry {
public:
    /// Registers T under `name` so scene files and named calls can reach it. Calls T::Reflect
    /// when the class has one. Registering a second class under a used name is refused with a
    /// logged error.
    template <typename T>
    static ComponentType& Register(std::string name);

    /// The description of T (created on first use, unnamed until registered).
    template <typename T>
    static ComponentType& Of();

    /// The registered class with this name, or nullptr.
    static const ComponentType* Find(std::string_view name);
    /// The description for a C++ type, or nullptr when the type was never seen.
    static const ComponentType* Find(std::type_index type);
    /// Every registered class, in registration order.
    static std::vector<const ComponentType*> All();

private:
    static ComponentType& Slot(std::type_index type, bool& fresh);
    static bool Name(ComponentType& type, std::string name);
};

std::string DemangledName(const std::type_info& type);

template <typename T>
ComponentType& TypeRegistry::Of() {
    static ComponentType* cached = nullptr;
    if (cached) return *cached;
    bool fresh = false;
    ComponentType& t = Slot(typeid(T), fresh);
    if (fresh) {
        t.name = DemangledName(typeid(T));
        t.hooks = HooksOf<T>();
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            t.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
        if constexpr (std::is_copy_constructible_v<T> && !std::is_abstract_v<T>)
            t.clone = [](const Component& c) {
                return std::unique_ptr<Component>(std::make_unique<T>(static_cast<const T&>(c)));
            };
        t.isKind = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
    }
    cached = &t;
    return t;
}

namespace detail {
template <typename T, typename = void>
struct HasReflect : std::false_type {};
template <typename T>
struct HasReflect<T, std::void_t<decltype(T::Reflect(std::declval<TypeInfo<T>&>()))>>
    : std::true_type {};
}  // namespace detail

template <typename T>
ComponentType& TypeRegistry::Register(std::string name) {
    ComponentType& t = Of<T>();
    if (t.registered) return t;
    if (!Name(t, std::move(name))) return t;
    if constexpr (detail::HasReflect<T>::value) {
        TypeInfo<T> info(t);
        T::Reflect(info);
    }
    t.registered = true;
    return t;
}

}  // namespace ridge

#include "engine/reflect/field_codec.h"
