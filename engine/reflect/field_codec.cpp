/*
 * Converts between document values and the memory of reflected fields. Each codec pairs a Read,
 * which checks a value and stores it through an untyped field pointer, with a Write that produces
 * a value Read accepts for ordinary contents. ReadRecord and WriteRecord drive the codecs over a
 * table of fields, while the whole-number, enum and list helpers hold checks that codecs can
 * share. A failed read reports its problem to the context and returns false, and the scalar and
 * vector codecs store only after their checks pass. Object references differ: reading hands them
 * to the context, and writing asks the context for their form.
 */
#include "engine/reflect/field_codec.h"

#include "engine/core/entity.h"
#include "engine/reflect/name_match.h"

#include <fmt/format.h>

#include <cfloat>
#include <cmath>

namespace ridge {
namespace codecs {
namespace {

/// Reads one float from a numeric value: finite and inside the float range.
bool ReadFloat(const ValueView& v, float& out, ReadContext& ctx, std::string_view valid) {
    if (!v.IsNumeric()) {
        ctx.Mismatch(v, valid);
        return false;
    }
    const double d = v.AsNumber();
    // This check must precede the cast, because converting a double beyond the float range is
    // undefined behaviour. The isfinite test is needed as well: a NaN compares false with FLT_MAX
    // and would slip past the second condition. So 1e39 is refused, while 0.1 passes and is
    // rounded to a float.
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(FLT_MAX)) {
        ctx.Mismatch(v, "a number within the float range (about +-3.4e38)");
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

/// Reads a list of exactly n numbers into out[0..n).
bool ReadFloats(const ValueView& v, std::size_t n, float* out, ReadContext& ctx,
                std::string_view valid) {
    // Checking the length first keeps v[i] in range below and lets the message describe the whole
    // expected shape instead of a single element.
    if (v.kind() != ValueKind::List || v.size() != n) {
        ctx.Mismatch(v, valid);
        return false;
    }
    // Elements gather here first, so a bad third number in [1, 2, "x"] leaves out untouched. The
    // buffer limits n to 4.
    float tmp[4] = {};
    for (std::size_t i = 0; i < n; ++i) {
        // Scoped to one iteration, so the part for element i is in place while ReadFloat may
        // report and gone before the next element starts.
        ReadPart part(ctx, i);
        if (!ReadFloat(v[i], tmp[i], ctx, "a number")) return false;
    }
    for (std::size_t i = 0; i < n; ++i)
        out[i] = tmp[i];
    return true;
}

// Counterpart of ReadFloats. Widening a float to double is exact, so a finite number narrows back
// to the same float when read again.
Value Floats(const float* f, std::size_t n) {
    Value::List l;
    for (std::size_t i = 0; i < n; ++i)
        l.emplace_back(static_cast<double>(f[i]));
    return Value(std::move(l));
}

// Accepts only a real boolean; the numbers 0 and 1 are refused. As in every codec here, the cast
// from void* is unchecked, so the caller must pair the codec with a field of exactly its type.
class BoolCodec final : public FieldCodec {
public:
    std::string Describe() const override { return "true or false"; }
    bool Read(const ValueView& v, void* field, ReadContext& ctx) const override {
        if (v.kind() != ValueKind::Bool) {
            ctx.Mismatch(v, Describe());
            return false;
        }
        *static_cast<bool*>(field) = v.AsBool();
        return true;
    }
    Value Write(const void* field, WriteContext&) const override {
        return Value(*static_cast<const bool*>(field));
    }
};

class FloatCodec final : public FieldCodec {
public:
    std::string Describe() const override { return "a number"; }
    bool Read(const ValueView& v, void* field, ReadContext& ctx) const override {
        return ReadFloat(v, *static_cast<float*>(field), ctx, Describe());
    }
    Value Write(const void* field, WriteContext&) const override {
        return Value(static_cast<double>(*static_cast<const float*>(field)));
    }
};

// Unlike the float codec it needs no range limit, since nothing is narrowed; only infinities and
// NaN are refused.
class DoubleCodec final : public FieldCodec {
public:
    std::string Describe() const override { return "a number"; }
    bool Read(const ValueView& v, void* field, ReadContext& ctx) const override {
        // The kind is tested first, so AsNumber is reached only for numeric values.
        if (!v.IsNumeric() || !std::isfinite(v.AsNumber())) {
            ctx.Mismatch(v, "a finite number");
            return false;
        }
        *static_cast<double*>(field) = v.AsNumber();
        return true;
    }
    Value Write(const void* field, WriteContext&) const override {
        return Value(*static_cast<const double*>(field));
    }
};

// Read builds its own std::string, so the field does not depend on the lifetime of the value it
// came from.
class StringCodec final : public FieldCodec {
public:
    std::string Describe() const override { return "a string"; }
    bool Read(const ValueView& v, void* field, ReadContext& ctx) const override {
        if (v.kind() != ValueKind::String) {
            ctx.Mismatch(v, Describe());
            return false;
        }
        *static_cast<std::string*>(field) = std::string(v.AsString());
        return true;
    }
    Value Write(const void* field, WriteContext&) const override {
        return Value(*static_cast<const std::string*>(field));
    }
};

// N must be 2 to 4: it indexes kShapes and must fit the four-element buffer in ReadFloats. V needs
// operator[] and a length_type, to which the loop index is cast.
template <std::size_t N, typename V>
class VectorCodec final : public FieldCodec {
public:
    std::string Describe() const override {
        // The two empty entries are padding that lets N index the table directly: N = 3 selects
        // "[x, y, z]".
        static constexpr const char* kShapes[] = {"", "", "[x, y]", "[x, y, z]", "[x, y, z, w]"};
        return fmt::format("a list of {} numbers {}", N, kShapes[N]);
    }
    bool Read(const ValueView& v, void* field, ReadContext& ctx) const override {
        float f[N];
        if (!ReadFloats(v, N, f, ctx, Describe())) return false;
        V& out = *static_cast<V*>(field);
        for (std::size_t i = 0; i < N; ++i)
            out[static_cast<typename V::length_type>(i)] = f[i];
        return true;
    }
    Value Write(const void* field, WriteContext&) const override {
        const V& in = *static_cast<const V*>(field);
        float f[N];
        for (std::size_t i = 0; i < N; ++i)
            f[i] = in[static_cast<typename V::length_type>(i)];
        return Floats(f, N);
    }
};

// The field holds a quaternion while the document holds angles. A quaternion does not record which
// angles produced it, so writing need not return the numbers that were read: 370 and 10 degrees
// about one axis are the same rotation.
class RotationCodec final : public FieldCodec {
public:
    std::string Describe() const override {
        return "Euler angles in degrees, a list of 3 numbers [x, y, z]";
    }
    bool Read(const ValueView& v, void* field, ReadContext& ctx) const override {
        float f[3];
        if (!ReadFloats(v, 3, f, ctx, Describe())) return false;
        *static_cast<Quat*>(field) = math::FromEuler(Vec3(f[0], f[1], f[2]));
        return true;
    }
    Value Write(const void* field, WriteContext&) const override {
        const Vec3 e = math::ToEuler(*static_cast<const Quat*>(field));
        const float f[3] = {e.x, e.y, e.z};
        return Floats(f, 3);
    }
};

// Gives 0 to 15 for a digit in either case, 'b' and 'B' both being 11, and -1 for other
// characters. Callers must test for -1 before combining digits.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads two notations but writes just one, the four-channel list: "#FF0000" comes back as [1, 0,
// 0, 1].
class ColourCodec final : public FieldCodec {
public:
    std::string Describe() const override {
        return "[r, g, b] or [r, g, b, a] with channels 0..1, or \"#RRGGBB\" / \"#RRGGBBAA\"";
    }
    bool Read(const ValueView& v, void* field, ReadContext& ctx) const override {
        Color c;
        if (v.kind() == ValueKind::String) {
            if (!ReadHex(v.AsString(), c)) {
                ctx.Mismatch(v, Describe());
                return false;
            }
            *static_cast<Color*>(field) = c;
            return true;
        }
        if (v.kind() != ValueKind::List || (v.size() != 3 && v.size() != 4)) {
            ctx.Mismatch(v, Describe());
            return false;
        }
        // Starting from 1 makes a three-element list opaque, since the loop then never reaches
        // alpha.
        float f[4] = {1, 1, 1, 1};
        static constexpr const char* kChannels[] = {"r", "g", "b", "a"};
        for (std::size_t i = 0; i < v.size(); ++i) {
            ReadPart part(ctx, i);
            if (!ReadFloat(v[i], f[i], ctx, "a number 0..1")) return false;
            // ReadFloat has already refused NaN, so these two comparisons settle the range. A
            // separate message is used because 0..255 channels are an easy mistake to make.
            if (f[i] < 0 || f[i] > 1) {
                ctx.Problem(fmt::format(
                    "found {} for channel {}; valid: 0..1 (for 0..255 values write \"#RRGGBB\")",
                    v[i].Describe(), kChannels[i]));
                return false;
            }
        }
        *static_cast<Color*>(field) = Color{f[0], f[1], f[2], f[3]};
        return true;
    }
    Value Write(const void* field, WriteContext&) const override {
        const Color& c = *static_cast<const Color*>(field);
        const float f[4] = {c.r, c.g, c.b, c.a};
        return Floats(f, 4);
    }

private:
    static bool ReadHex(std::string_view s, Color& c) {
        // Seven characters are '#' with three digit pairs, nine add the alpha pair. The size test
        // comes first, so s[0] is not touched on an empty string.
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
        float ch[4] = {1, 1, 1, 1};
        // Pair i sits at positions 1 + 2i and 2 + 2i. With 7 characters i stops after 2, leaving
        // alpha at 1; with 9 it reaches 3. In "#FF8000" the pairs are 255, 128 and 0, giving 1,
        // about 0.502 and 0.
        for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i) {
            const int hi = HexDigit(s[1 + i * 2]), lo = HexDigit(s[2 + i * 2]);
            if (hi < 0 || lo < 0) return false;
            ch[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        c = Color{ch[0], ch[1], ch[2], ch[3]};
        return true;
    }
};

// Reads a list or a raw mask but always writes the list in ascending order, so [3, 0] is written
// back as [0, 3].
class LayersCodec final : public FieldCodec {
public:
    std::string Describe() const override {
        return "a list of layer numbers 0..31, or the bit mask as a whole number 0..4294967295";
    }
    bool Read(const ValueView& v, void* field, ReadContext& ctx) const override {
        if (v.kind() == ValueKind::List) {
            // The limit counts entries before duplicates are merged, so 33 entries are refused
            // even if they repeat layers.
            if (v.size() > 32) {
                ctx.Mismatch(v, Describe());
                return false;
            }
            LayerMask m;
            for (std::size_t i = 0; i < v.size(); ++i) {
                ReadPart part(ctx, i);
                std::int64_t layer = 0;
                if (!ReadWholeNumber(v[i], 0, 31, layer, ctx)) return false;
                m = m.With(static_cast<int>(layer));
            }
            *static_cast<LayerMask*>(field) = m;
            return true;
        }
        std::int64_t bits = 0;
        // Handled here because ReadWholeNumber would mention only the number range, while this
        // message names the list form too.
        if (!v.IsNumeric()) {
            ctx.Mismatch(v, Describe());
            return false;
        }
        // The upper bound is the largest 32-bit unsigned value, which makes the cast below
        // lossless. It also means -1 is refused instead of turning into a full mask.
        if (!ReadWholeNumber(v, 0, 0xFFFFFFFFll, bits, ctx)) return false;
        *static_cast<LayerMask*>(field) = LayerMask(static_cast<std::uint32_t>(bits));
        return true;
    }
    Value Write(const void* field, WriteContext&) const override {
        const LayerMask m = *static_cast<const LayerMask*>(field);
        Value::List l;
        for (int i = 0; i < 32; ++i)
            if (m.Contains(i)) l.emplace_back(i);
        return Value(std::move(l));
    }
};

// Reading does not look the object up itself. It passes the value and a RefTarget pointing at the
// field to the context, then returns true, so success here does not prove that the object was
// found. The field must stay at its address for as long as the context uses that target.
class EntityRefCodec final : public FieldCodec {
public:
    std::string Describe() const override {
        return "a reference to an object: an object path, {\"id\": ...} or null";
    }
    bool Read(const ValueView& v, void* field, ReadContext& ctx) const override {
        // Null needs no lookup, so the reference is cleared at once without involving the context.
        if (v.IsNull()) {
            static_cast<Ref<Entity>*>(field)->Reset();
            return true;
        }
        ctx.Reference(v, RefTarget::ForEntity(*static_cast<Ref<Entity>*>(field)));
        return true;
    }
    Value Write(const void* field, WriteContext& ctx) const override {
        return ctx.Reference(static_cast<const Ref<Entity>*>(field)->Get());
    }
};

}  // namespace

// This and the accessors below return a function-local static, built once on first use and shared
// by all callers. The pointer stays valid until static destruction and must not be deleted.
// Sharing works because these codecs keep no data of their own.
const FieldCodec* Bool() {
    static const BoolCodec c;
    return &c;
}
const FieldCodec* Float() {
    static const FloatCodec c;
    return &c;
}
const FieldCodec* Double() {
    static const DoubleCodec c;
    return &c;
}
const FieldCodec* String() {
    static const StringCodec c;
    return &c;
}
const FieldCodec* Vector2() {
    static const VectorCodec<2, Vec2> c;
    return &c;
}
const FieldCodec* Vector3() {
    static const VectorCodec<3, Vec3> c;
    return &c;
}
const FieldCodec* Vector4() {
    static const VectorCodec<4, Vec4> c;
    return &c;
}
const FieldCodec* Rotation() {
    static const RotationCodec c;
    return &c;
}
const FieldCodec* Colour() {
    static const ColourCodec c;
    return &c;
}
const FieldCodec* Layers() {
    static const LayersCodec c;
    return &c;
}
const FieldCodec* EntityRef() {
    static const EntityRefCodec c;
    return &c;
}

std::string DescribeWholeNumber(std::int64_t lo, std::int64_t hi) {
    return fmt::format("a whole number from {} to {}", lo, hi);
}

// Both bounds are inclusive, and out is written only on success, so a caller may narrow the result
// to a type that covers lo..hi.
bool ReadWholeNumber(const ValueView& v, std::int64_t lo, std::int64_t hi, std::int64_t& out,
                     ReadContext& ctx) {
    std::int64_t i = 0;
    if (!v.AsInteger(i) || i < lo || i > hi) {
        ctx.Mismatch(v, DescribeWholeNumber(lo, hi));
        return false;
    }
    out = i;
    return true;
}

// Without names only the numeric form is possible, so the text falls back to the plain range.
std::string DescribeEnum(std::span<const std::string_view> names, std::int64_t lo,
                         std::int64_t hi) {
    if (names.empty()) return DescribeWholeNumber(lo, hi);
    std::vector<std::string_view> list(names.begin(), names.end());
    return fmt::format("one of {}, or a number {}..{}", JoinNames(list, 40), lo, hi);
}

// A string must equal a name exactly, case included, and its index becomes the value: with "Idle",
// "Walk", "Run", the string "Run" yields 2. A number is checked against lo..hi and not against the
// names, so unnamed values are accepted. A matched name is not checked against lo..hi, so the list
// must not reach beyond that range.
bool ReadEnum(const ValueView& v, std::span<const std::string_view> names, std::int64_t lo,
              std::int64_t hi, std::int64_t& out, ReadContext& ctx) {
    if (v.kind() == ValueKind::String) {
        const std::string_view s = v.AsString();
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == s) {
                out = static_cast<std::int64_t>(i);
                return true;
            }
        std::vector<std::string_view> list(names.begin(), names.end());
        ctx.Problem(fmt::format("found {}; valid: {}{}", v.Describe(), DescribeEnum(names, lo, hi),
                                DidYouMean(s, list)));
        return false;
    }
    std::int64_t i = 0;
    if (!v.AsInteger(i) || i < lo || i > hi) {
        ctx.Mismatch(v, DescribeEnum(names, lo, hi));
        return false;
    }
    out = i;
    return true;
}

// Values without a name are written as numbers: with three names, 1 becomes the second name and 5
// stays 5. ReadEnum takes both forms, provided the number is within its range.
Value WriteEnum(std::span<const std::string_view> names, std::int64_t v) {
    if (v >= 0 && static_cast<std::size_t>(v) < names.size())
        return Value(std::string(names[static_cast<std::size_t>(v)]));
    return Value(v);
}

// Checks only the kind and the length; reading the elements is left to the caller, and element
// serves just for the message. An empty list passes, as does one of exactly kMaxListLength.
bool CheckList(const ValueView& v, const FieldCodec& element, ReadContext& ctx) {
    if (v.kind() != ValueKind::List) {
        ctx.Mismatch(v, "a list of " + element.Describe());
        return false;
    }
    if (v.size() > kMaxListLength) {
        ctx.Problem(fmt::format("found a list of {} values; at most {} are allowed", v.size(),
                                kMaxListLength));
        return false;
    }
    return true;
}

// Only reports; the caller must record the failure itself, as ReadRecord does by clearing ok.
void UnknownMember(ReadContext& ctx, std::string_view owner, std::string_view key,
                   const std::vector<std::string_view>& valid) {
    ctx.Problem(fmt::format("{} has no field '{}'{}; its fields: {}", owner, key,
                            DidYouMean(key, valid), valid.empty() ? "none" : JoinNames(valid)));
}

// Keeps going after a bad member, so one pass can report several problems. Fields not mentioned in
// the value are left as they are. Members that were read successfully stay stored even when the
// result is false, so a failed read can leave the record partly updated.
bool ReadRecord(const ValueView& value, void* record, std::string_view recordName,
                const std::vector<RecordField>& fields, ReadContext& ctx) {
    if (value.kind() != ValueKind::Record) {
        ctx.Mismatch(value,
                     fmt::format("a record of {} fields {{\"name\": value, ...}}", recordName));
        return false;
    }
    bool ok = true;
    value.ForEachMember([&](std::string_view key, ValueView member) {
        const RecordField* f = nullptr;
        for (const auto& candidate : fields)
            if (candidate.name == key) f = &candidate;
        // Created before the checks below, so it also covers the problems reported for unknown and
        // unsupported members.
        const ReadPart part = ReadPart::Member(ctx, key);
        if (!f) {
            std::vector<std::string_view> names;
            for (const auto& candidate : fields)
                names.push_back(candidate.name);
            UnknownMember(ctx, recordName, key, names);
            ok = false;
            return;
        }
        // The name is known but its type has no codec. Setting it is an error, whereas WriteRecord
        // silently leaves such fields out, so its output does not trip this check.
        if (!f->codec) {
            ctx.Problem(fmt::format("the field's type {} cannot be set from a file", f->typeName));
            ok = false;
            return;
        }
        // Read must stand left of &&: with ok first, an earlier failure would short-circuit the
        // call and the remaining members would be neither read nor checked.
        ok = f->codec->Read(member, f->address(record), ctx) && ok;
    });
    return ok;
}

Value WriteRecord(const void* record, const std::vector<RecordField>& fields, WriteContext& ctx) {
    // Made a record explicitly, so the result passes ReadRecord's kind check even if no field adds
    // a member.
    Value out = Value(Value::Record{});
    for (const auto& f : fields) {
        if (!f.codec) continue;
        // The address function takes a mutable pointer because ReadRecord uses it too. The
        // const_cast only serves that signature; the codec receives the field as const void*.
        out.Set(f.name, f.codec->Write(f.address(const_cast<void*>(record)), ctx));
    }
    return out;
}

}  // namespace codecs

namespace {
std::string PathOf(const Entity& e) {
    std::string path = e.name;
    // The entity's own name is already in path, so the walk starts at its parent and prepends each
    // ancestor: Gun under Hand under Player gives "Player/Hand/Gun". A root entity yields just its
    // name.
    for (const Transform* t = e.transform().parent(); t; t = t->parent())
        path = t->entity().name + "/" + path;
    return path;
}
}  // namespace

// An entity becomes its path as a string, and a component becomes a record. A null target and an
// object of neither kind are both written as null.
Value PathWriteContext::Reference(const Object* target) {
    if (!target) return Value(nullptr);
    if (const auto* e = dynamic_cast<const Entity*>(target)) return Value(PathOf(*e));
    // The path leads only to the owning entity, so the component's type name is stored beside it
    // to tell which component is meant.
    if (const auto* c = dynamic_cast<const Component*>(target)) {
        Value out;
        out.Set("path", PathOf(c->entity()));
        out.Set("component", std::string(c->TypeName()));
        return out;
    }
    return Value(nullptr);
}

// Packs a typed reference field into a form the context can fill without knowing its type. The
// target only borrows the field's address.
RefTarget RefTarget::ForEntity(Ref<Entity>& field) {
    RefTarget target;
    target.field = &field;
    target.wantsEntity = true;
    target.typeName = "object";
    // Captures nothing and works on its arguments alone, so f must be the same Ref<Entity> whose
    // address was stored above. A null object, or one that is not an Entity, leaves the reference
    // empty.
    target.assign = [](void* f, Object* o) {
        *static_cast<Ref<Entity>*>(f) = Ref<Entity>(o ? dynamic_cast<Entity*>(o) : nullptr);
    };
    return target;
}

}  // namespace ridge
