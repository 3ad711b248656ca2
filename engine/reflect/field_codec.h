#pragma once
/// How field values are read from and written to files (scene files, the inspector).
///
/// `CodecFor<M>()` gives the codec of a field type M; `TypeInfo::field` stores it with the field.
/// Supported out of the box:
///   - bool; whole numbers (every integral type, range-checked); float and double (finite);
///   - std::string;
///   - enumerations, by member name (RIDGE_ENUM_NAMES) or by number;
///   - Vec2, Vec3, Vec4 as lists of numbers; Quat as Euler degrees [x, y, z] (math.h order);
///   - Color as [r, g, b] or [r, g, b, a] with channels 0..1, or "#RRGGBB" / "#RRGGBBAA";
///   - LayerMask as a list of layer numbers [8, 9] or the bit mask as a whole number;
///   - Ref<Entity> and Ref<T> for component types T (resolved by the file's loader once every
///     object exists: by object path, by id, optionally naming the component type);
///   - records: plain structs with `static void Reflect(RecordInfo<S>& r)` declaring their
///     fields, written as `{"field": value, ...}`;
///   - std::vector<T> and List<T> of any of these, written as lists;
///   - any type with `static const FieldCodec* Codec()` (the scene layer's Template does this).
/// A type without a codec can be declared as a field but not set from a file (CodecFor returns
/// nullptr and the loader names the field and its type when a file tries).
///
/// Codecs know no file format: they read through ValueView and write Value trees.

#include "engine/core/errors.h"
#include "engine/core/layer_mask.h"
#include "engine/core/ref.h"
#include "engine/math/math.h"
#include "engine/reflect/enum_names.h"
#include "engine/reflect/type_registry.h"
#include "engine/reflect/value.h"

#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace ridge {

class Component;
class Entity;
class Object;

/// What a reference field accepts and how it is set once its target is known.
struct RefTarget {
    /// The reference holder being set (a Ref<T>).
    void* field = nullptr;
    /// True when the field names an object (Ref<Entity>), false for a component reference.
    bool wantsEntity = false;
    /// Name of the wanted type for messages ("object", "Collider"); owned by the codec.
    std::string_view typeName;
    /// Whether a component is of the wanted kind (component references only).
    bool (*accepts)(const Component&) = nullptr;
    /// Sets the field to `target`: an Entity for object references, a component accepted by
    /// `accepts` otherwise; nullptr clears it.
    void (*assign)(void* field, Object* target) = nullptr;

    /// The target of a Ref<Entity> field.
    static RefTarget ForEntity(Ref<Entity>& field);
};

/// What a codec needs from whoever is reading a file.
class ReadContext {
public:
    virtual ~ReadContext() = default;
    /// Reports that `found` does not fit the field; `valid` says what would, e.g. "a number".
    /// The reader adds the file, object, component and field.
    virtual void Mismatch(const ValueView& found, std::string_view valid) = 0;
    /// Reports any other problem with the value being read.
    virtual void Problem(std::string message) = 0;
    /// Enters a part of the value (list element "[2]", record member ".speed"), so messages name
    /// the exact place; every Enter is matched by a Leave.
    virtual void Enter(std::string part) = 0;
    virtual void Leave() = 0;
    /// Enters list element i; readers that keep parts cheaply override it.
    virtual void EnterIndex(std::size_t i) { Enter("[" + std::to_string(i) + "]"); }
    /// Enters record member `name` (valid until the matching Leave).
    virtual void EnterMember(std::string_view name) { Enter("." + std::string(name)); }
    /// Asks for `value`, a reference as written in the file, to be resolved and set once every
    /// object of the file exists. A badly written reference is reported at once.
    virtual void Reference(const ValueView& value, const RefTarget& target) = 0;
    /// Checks that a named resource exists (kind "prefab", name "Arrow"); reports a problem and
    /// returns false otherwise.
    virtual bool Resource(std::string_view kind, std::string_view name) = 0;
};

/// Enters a part of a value for the lifetime of the scope.
class ReadPart {
public:
    ReadPart(ReadContext& ctx, std::string part) : ctx_(ctx) { ctx_.Enter(std::move(part)); }
    /// List element i.
    ReadPart(ReadContext& ctx, std::size_t index) : ctx_(ctx) { ctx_.EnterIndex(index); }
    /// Record member `name`.
    static ReadPart Member(ReadContext& ctx, std::string_view name) {
        return ReadPart(ctx, name, 0);
    }
    ~ReadPart() { ctx_.Leave(); }
    ReadPart(const ReadPart&) = delete;
    ReadPart& operator=(const ReadPart&) = delete;

private:
    ReadPart(ReadContext& ctx, std::string_view name, int) : ctx_(ctx) { ctx_.EnterMember(name); }
    ReadContext& ctx_;
};

/// What a codec needs when writing.
class WriteContext {
public:
    virtual ~WriteContext() = default;
    /// How a reference to `target` is written; null when `target` is nullptr.
    virtual Value Reference(const Object* target) = 0;
};

/// Writes references as object paths from the top level of the world ("Level/Door"), as
/// `{"path": ..., "component": "Type"}` for components.
class PathWriteContext final : public WriteContext {
public:
    Value Reference(const Object* target) override;
};

/// Reads and writes one C++ field type.
struct FieldCodec {
    virtual ~FieldCodec() = default;
    /// What a file may write for this type, for messages: "a whole number from 0 to 255",
    /// "one of Idle, Walk, Run, or 0..2".
    virtual std::string Describe() const = 0;
    /// Reads `value` into the field at `field` (an object of the codec's type). Returns false
    /// after reporting through `ctx` when the value does not fit; the field then keeps its
    /// previous value (lists keep the elements that could be read).
    virtual bool Read(const ValueView& value, void* field, ReadContext& ctx) const = 0;
    /// The field's current value.
    virtual Value Write(const void* field, WriteContext& ctx) const = 0;
};

/// Longest list a file may give one field.
inline constexpr std::size_t kMaxListLength = 1u << 20;

// ---------------------------------------------------------------- the fixed codecs

/// The codecs of the fixed field types (CodecFor picks them; readers of object keys use them).
namespace codecs {
const FieldCodec* Bool();
/// Finite numbers within the float range.
const FieldCodec* Float();
const FieldCodec* Double();
const FieldCodec* String();
/// Lists of 2, 3 and 4 numbers.
const FieldCodec* Vector2();
const FieldCodec* Vector3();
const FieldCodec* Vector4();
/// Quat written as Euler degrees [x, y, z].
const FieldCodec* Rotation();
/// Color as [r, g, b(, a)] with channels 0..1 or "#RRGGBB(AA)".
const FieldCodec* Colour();
/// LayerMask as a list of layers or the bit mask.
const FieldCodec* Layers();
/// Ref<Entity>.
const FieldCodec* EntityRef();

/// Shared reading of whole numbers into [lo, hi]; false after reporting.
bool ReadWholeNumber(const ValueView& value, std::int64_t lo, std::int64_t hi, std::int64_t& out,
                     ReadContext& ctx);
/// "a whole number from lo to hi".
std::string DescribeWholeNumber(std::int64_t lo, std::int64_t hi);
/// Shared reading of enumerations: member name or number; false after reporting.
bool ReadEnum(const ValueView& value, std::span<const std::string_view> names, std::int64_t lo,
              std::int64_t hi, std::int64_t& out, ReadContext& ctx);
/// "one of Idle, Walk, Run, or a number 0..2".
std::string DescribeEnum(std::span<const std::string_view> names, std::int64_t lo, std::int64_t hi);
/// The member name of `v`, or the number when it has none.
Value WriteEnum(std::span<const std::string_view> names, std::int64_t v);
/// Checks a list value for a list of `element` values; false after reporting.
bool CheckList(const ValueView& value, const FieldCodec& element, ReadContext& ctx);
/// Reports an unknown record member, listing the valid names and the closest one.
void UnknownMember(ReadContext& ctx, std::string_view owner, std::string_view key,
                   const std::vector<std::string_view>& valid);
}  // namespace codecs

namespace detail {

template <typename T>
struct IsRef : std::false_type {};
template <typename T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};

template <typename T>
struct IsVector : std::false_type {};
template <typename T, typename A>
struct IsVector<std::vector<T, A>> : std::true_type {
    using Element = T;
};
template <typename T>
struct IsVector<List<T>> : std::true_type {
    using Element = T;
};

template <typename T>
class IntegerCodec final : public FieldCodec {
    static constexpr std::int64_t kLo = static_cast<std::int64_t>(std::numeric_limits<T>::min());
    // 64-bit unsigned fields take what fits in int64 (files hold nothing larger).
    static constexpr std::int64_t kHi =
        std::is_unsigned_v<T> && sizeof(T) >= sizeof(std::int64_t)
            ? std::numeric_limits<std::int64_t>::max()
            : static_cast<std::int64_t>(std::numeric_limits<T>::max());

public:
    std::string Describe() const override { return codecs::DescribeWholeNumber(kLo, kHi); }
    bool Read(const ValueView& value, void* field, ReadContext& ctx) const override {
        std::int64_t v = 0;
        if (!codecs::ReadWholeNumber(value, kLo, kHi, v, ctx)) return false;
        *static_cast<T*>(field) = static_cast<T>(v);
        return true;
    }
    Value Write(const void* field, WriteContext&) const override {
        return Value(static_cast<std::int64_t>(*static_cast<const T*>(field)));
    }
};

template <typename E>
class EnumCodec final : public FieldCodec {
    using U = std::underlying_type_t<E>;

    static std::int64_t Lo() {
        return EnumMemberNames<E>().empty()
                   ? static_cast<std::int64_t>(std::numeric_limits<U>::min())
                   : 0;
    }
    static std::int64_t Hi() {
        const auto names = EnumMemberNames<E>();
        if (!names.empty()) return static_cast<std::int64_t>(names.size()) - 1;
        if constexpr (std::is_unsigned_v<U> && sizeof(U) >= sizeof(std::int64_t))
            return std::numeric_limits<std::int64_t>::max();
        else
            return static_cast<std::int64_t>(std::numeric_limits<U>::max());
    }

public:
    std::string Describe() const override {
        return codecs::DescribeEnum(EnumMemberNames<E>(), Lo(), Hi());
    }
    bool Read(const ValueView& value, void* field, ReadContext& ctx) const override {
        std::int64_t v = 0;
        if (!codecs::ReadEnum(value, EnumMemberNames<E>(), Lo(), Hi(), v, ctx)) return false;
        *static_cast<E*>(field) = static_cast<E>(static_cast<U>(v));
        return true;
    }
    Value Write(const void* field, WriteContext&) const override {
        return codecs::WriteEnum(
            EnumMemberNames<E>(),
            static_cast<std::int64_t>(static_cast<U>(*static_cast<const E*>(field))));
    }
};

template <typename T>
class ComponentRefCodec final : public FieldCodec {
public:
    ComponentRefCodec() : name_(DemangledName(typeid(T))) {}
    std::string Describe() const override {
        return "a reference to a " + name_ + " component: an object path, {\"id\": ...} or null";
    }
    bool Read(const ValueView& value, void* field, ReadContext& ctx) const override {
        if (value.IsNull()) {
            static_cast<Ref<T>*>(field)->Reset();
            return true;
        }
        RefTarget target;
        target.field = field;
        target.wantsEntity = false;
        target.typeName = name_;
        // A reference to any component accepts every component (and needs no cast).
        if constexpr (std::is_same_v<T, Component>)
            target.accepts = [](const Component&) { return true; };
        else
            target.accepts = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
        target.assign = [](void* f, Object* o) {
            *static_cast<Ref<T>*>(f) = Ref<T>(o ? dynamic_cast<T*>(o) : nullptr);
        };
        ctx.Reference(value, target);
        return true;
    }
    Value Write(const void* field, WriteContext& ctx) const override {
        const T* target = static_cast<const Ref<T>*>(field)->Get();
        return ctx.Reference(target);
    }

private:
    std::string name_;
};

template <typename V, typename E>
class ListCodec final : public FieldCodec {
public:
    explicit ListCodec(const FieldCodec* element) : element_(element) {}
    std::string Describe() const override { return "a list of " + element_->Describe(); }
    bool Read(const ValueView& value, void* field, ReadContext& ctx) const override {
        if (!codecs::CheckList(value, *element_, ctx)) return false;
        V& list = *static_cast<V*>(field);
        const std::size_t n = value.size();
        list.clear();
        list.resize(n);
        bool ok = true;
        for (std::size_t i = 0; i < n; ++i) {
            ReadPart part(ctx, i);
            if constexpr (std::is_same_v<E, bool>) {
                bool b = false;  // std::vector<bool> has no addressable elements
                if (element_->Read(value[i], &b, ctx))
                    list[i] = b;
                else
                    ok = false;
            } else {
                ok = element_->Read(value[i], &list[i], ctx) && ok;
            }
        }
        return ok;
    }
    Value Write(const void* field, WriteContext& ctx) const override {
        const V& list = *static_cast<const V*>(field);
        Value::List out;
        out.reserve(list.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            if constexpr (std::is_same_v<E, bool>) {
                const bool b = list[i];
                out.push_back(element_->Write(&b, ctx));
            } else {
                out.push_back(element_->Write(&list[i], ctx));
            }
        }
        return Value(std::move(out));
    }

private:
    const FieldCodec* element_;
};

}  // namespace detail

/// One field of a record type.
struct RecordField {
    std::string name;
    /// Address of the field inside a record object.
    std::function<void*(void*)> address;
    /// Null when the field's type has no codec.
    const FieldCodec* codec = nullptr;
    /// C++ type of the field, for messages.
    std::string typeName;
};

/// Builder handed to a record's `static void Reflect(RecordInfo<S>& r)`.
template <typename S>
class RecordInfo {
public:
    /// Declares a field of the record.
    template <typename M>
    RecordInfo& field(std::string name, M S::*member) {
        RecordField f;
        f.name = std::move(name);
        f.address = [member](void* s) -> void* { return &(static_cast<S*>(s)->*member); };
        f.codec = CodecFor<M>();
        f.typeName = DemangledName(typeid(M));
        fields_.push_back(std::move(f));
        return *this;
    }
    /// The fields declared so far, in order.
    const std::vector<RecordField>& fields() const { return fields_; }

private:
    std::vector<RecordField> fields_;
};

namespace codecs {
/// Shared reading and writing of records over their declared fields; unknown members are
/// reported with the valid names.
bool ReadRecord(const ValueView& value, void* record, std::string_view recordName,
                const std::vector<RecordField>& fields, ReadContext& ctx);
Value WriteRecord(const void* record, const std::vector<RecordField>& fields, WriteContext& ctx);
}  // namespace codecs

namespace detail {

template <typename S>
class RecordCodec final : public FieldCodec {
public:
    RecordCodec() : name_(DemangledName(typeid(S))) {
        RecordInfo<S> info;
        S::Reflect(info);
        fields_ = info.fields();
    }
    std::string Describe() const override { return "a record of " + name_ + " fields"; }
    bool Read(const ValueView& value, void* field, ReadContext& ctx) const override {
        return codecs::ReadRecord(value, field, name_, fields_, ctx);
    }
    Value Write(const void* field, WriteContext& ctx) const override {
        return codecs::WriteRecord(field, fields_, ctx);
    }

private:
    std::string name_;
    std::vector<RecordField> fields_;
};

template <typename T>
concept HasOwnCodec = requires {
    { T::Codec() } -> std::convertible_to<const FieldCodec*>;
};
template <typename T>
concept IsRecord = requires(RecordInfo<T>& r) {
    T::Reflect(r);
};

}  // namespace detail

/// The codec of field type M, or nullptr when M cannot be set from a file (see the top).
template <typename M>
const FieldCodec* CodecFor() {
    using T = std::remove_cv_t<M>;
    if constexpr (detail::HasOwnCodec<T>) {
        return T::Codec();
    } else if constexpr (std::is_same_v<T, bool>) {
        return codecs::Bool();
    } else if constexpr (std::is_integral_v<T>) {
        static const detail::IntegerCodec<T> codec;
        return &codec;
    } else if constexpr (std::is_same_v<T, float>) {
        return codecs::Float();
    } else if constexpr (std::is_same_v<T, double>) {
        return codecs::Double();
    } else if constexpr (std::is_same_v<T, std::string>) {
        return codecs::String();
    } else if constexpr (std::is_enum_v<T>) {
        static const detail::EnumCodec<T> codec;
        return &codec;
    } else if constexpr (std::is_same_v<T, Vec2>) {
        return codecs::Vector2();
    } else if constexpr (std::is_same_v<T, Vec3>) {
        return codecs::Vector3();
    } else if constexpr (std::is_same_v<T, Vec4>) {
        return codecs::Vector4();
    } else if constexpr (std::is_same_v<T, Quat>) {
        return codecs::Rotation();
    } else if constexpr (std::is_same_v<T, Color>) {
        return codecs::Colour();
    } else if constexpr (std::is_same_v<T, LayerMask>) {
        return codecs::Layers();
    } else if constexpr (detail::IsRef<T>::value) {
        using Target = typename detail::IsRef<T>::Target;
        if constexpr (std::is_same_v<Target, Entity>) {
            return codecs::EntityRef();
        } else {
            static const detail::ComponentRefCodec<Target> codec;
            return &codec;
        }
    } else if constexpr (detail::IsVector<T>::value) {
        using E = typename detail::IsVector<T>::Element;
        static const FieldCodec* element = CodecFor<E>();
        if (!element) return nullptr;
        static const detail::ListCodec<T, E> codec(element);
        return &codec;
    } else if constexpr (detail::IsRecord<T>) {
        static const detail::RecordCodec<T> codec;
        return &codec;
    } else {
        return nullptr;
    }
}

}  // namespace ridge
