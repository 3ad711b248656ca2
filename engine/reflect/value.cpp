/*
 * Reads value trees of differing formats through one small view, and supplies the table that makes
 * an owned Value tree readable the same way. A view pairs a node pointer with an Ops table;
 * lookups check the kind, call through the table and wrap the child node with that same table, so
 * a walk stays within one tree. Looking up an element or member that isn't there yields a view of
 * nothing instead of an error, which lets lookups be chained. Views describe themselves in
 * shortened form for messages, while Value writes its whole tree by recursion.
 */
#include "engine/reflect/value.h"

#include <fmt/format.h>

#include <cmath>

namespace ridge {
namespace {

/// Longest text quoted in a message before it is cut.
constexpr std::size_t kQuoteLimit = 48;

const Value& AsValue(const void* node) { return *static_cast<const Value*>(node); }

// Entries bind to the members of Ops by position, so their order must follow that struct. Each
// std::get throws std::bad_variant_access when the node holds another alternative, so the kind has
// to be known before calling one.
const ValueView::Ops kValueOps = {
    [](const void* n) { return AsValue(n).kind(); },
    [](const void* n) { return std::get<bool>(AsValue(n).data); },
    [](const void* n, std::int64_t& out) {
        out = std::get<std::int64_t>(AsValue(n).data);
        return true;
    },
    [](const void* n) {
        const Value& v = AsValue(n);
        // Integers are accepted too, since numeric views ask for a double whichever kind they
        // hold. Beyond 2^53 the conversion may round.
        if (auto* i = std::get_if<std::int64_t>(&v.data)) return static_cast<double>(*i);
        return std::get<double>(v.data);
    },
    [](const void* n) -> std::string_view { return std::get<std::string>(AsValue(n).data); },
    [](const void* n) -> std::size_t {
        const Value& v = AsValue(n);
        if (auto* l = std::get_if<Value::List>(&v.data)) return l->size();
        return std::get<Value::Record>(v.data).size();
    },
    [](const void* n, std::size_t i) -> const void* {
        // Points into the list's own storage, so growing that list invalidates views of its
        // elements.
        return &std::get<Value::List>(AsValue(n).data)[i];
    },
    [](const void* n, std::string_view key) -> const void* {
        // A linear scan in insertion order: if a record was built with duplicate keys, the first
        // one wins.
        for (const auto& [k, v] : std::get<Value::Record>(AsValue(n).data))
            if (k == key) return &v;
        return nullptr;
    },
    [](const void* n, const std::function<void(std::string_view, const void*)>& fn) {
        for (const auto& [k, v] : std::get<Value::Record>(AsValue(n).data))
            fn(k, &v);
    },
};

/// Quotes a string for a message: escapes quotes and control bytes, cuts long texts.
std::string Quote(std::string_view s) {
    std::string out = "\"";
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Unsigned, because a plain char may be negative for bytes from 0x80 up and would then
        // pass the control byte test below. A two-byte character starting at byte 47 is kept
        // whole, and the cut falls at byte 49.
        const auto c = static_cast<unsigned char>(s[i]);
        // Cut only before the first byte of a character, so the text stays valid UTF-8.
        if (i >= kQuoteLimit && (c & 0xC0) != 0x80) {
            out += "...";
            break;
        }
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7f) {
            out += fmt::format("\\u{:04x}", c);
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string NumberText(double d) {
    // Whole values keep one decimal, so the double 2 reads "2.0" and can be told from the integer
    // 2. Larger, fractional and non-finite values take fmt's default form.
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
        return fmt::format("{:.1f}", d);
    return fmt::format("{}", d);
}

}  // namespace

std::string_view ValueKindName(ValueKind kind) {
    switch (kind) {
        case ValueKind::Null:
            return "null";
        case ValueKind::Bool:
            return "a bool";
        case ValueKind::Integer:
            return "a whole number";
        case ValueKind::Number:
            return "a number";
        case ValueKind::String:
            return "a string";
        case ValueKind::List:
            return "a list";
        case ValueKind::Record:
            return "a record";
    }
    return "a value";
}

bool ValueView::AsInteger(std::int64_t& out) const {
    const ValueKind k = kind();
    if (k == ValueKind::Integer) {
        // An Integer too large for int64 is refused here and not retried as a double, which could
        // have lost digits.
        if (ops_->integer(node_, out)) return true;
        return false;
    }
    if (k != ValueKind::Number) return false;
    const double d = ops_->number(node_);
    // Whole doubles in [-2^63, 2^63) convert exactly.
    if (!std::isfinite(d) || d != std::floor(d) || d < -9223372036854775808.0 ||
        d >= 9223372036854775808.0)
        return false;
    // The range test has to precede this cast, which is undefined for doubles outside int64. The
    // upper bound is exclusive because the largest int64 is 2^63 - 1. So 3.0 gives 3, while 2.5
    // was refused above.
    out = static_cast<std::int64_t>(d);
    return true;
}

ValueView ValueView::operator[](std::size_t i) const {
    // The table's element call expects an index below size, so the bound is checked here; kind()
    // also covers a view of nothing, whose table is null.
    if (kind() != ValueKind::List || i >= ops_->size(node_)) return {};
    return {ops_->element(node_, i), ops_};
}

ValueView ValueView::Member(std::string_view key) const {
    if (kind() != ValueKind::Record) return {};
    // An absent key gives a null node beside a valid table; present() and kind() look at the node
    // alone, so this still counts as nothing.
    return {ops_->member(node_, key), ops_};
}

void ValueView::ForEachMember(const std::function<void(std::string_view, ValueView)>& fn) const {
    if (kind() != ValueKind::Record) return;
    const Ops* ops = ops_;
    // Wraps each raw node with this view's table, so the callback receives full views.
    ops_->forEachMember(node_, [&](std::string_view key, const void* n) { fn(key, {n, ops}); });
}

std::string ValueView::Describe() const {
    if (!present()) return "nothing";
    switch (kind()) {
        case ValueKind::Null:
            return "null";
        case ValueKind::Bool:
            return AsBool() ? "true" : "false";
        case ValueKind::Integer: {
            std::int64_t i = 0;
            if (AsInteger(i)) return fmt::format("the whole number {}", i);
            // Reached when the integer doesn't fit in int64; the double is then the only form left
            // to print.
            return fmt::format("the whole number {}", ops_->number(node_));
        }
        case ValueKind::Number:
            return "the number " + NumberText(ops_->number(node_));
        case ValueKind::String:
            return "a string " + Quote(AsString());
        case ValueKind::List: {
            const std::size_t n = size();
            return n == 1 ? "a list of 1 value" : fmt::format("a list of {} values", n);
        }
        case ValueKind::Record: {
            std::string keys;
            std::size_t count = 0;
            ForEachMember([&](std::string_view key, ValueView) {
                // Quotes just the first six keys but goes on counting, so a record of eight shows
                // six keys followed by ", ...".
                if (count < 6) keys += (count ? ", " : "") + Quote(key);
                ++count;
            });
            if (count == 0) return "an empty record";
            if (count > 6) keys += ", ...";
            return "a record with keys " + keys;
        }
    }
    return "a value";
}

ValueKind Value::kind() const {
    // The cases follow the order of alternatives in the variant, so reordering those means
    // changing these numbers. Index 0, the empty state, falls to the default.
    switch (data.index()) {
        case 1:
            return ValueKind::Bool;
        case 2:
            return ValueKind::Integer;
        case 3:
            return ValueKind::Number;
        case 4:
            return ValueKind::String;
        case 5:
            return ValueKind::List;
        case 6:
            return ValueKind::Record;
        default:
            return ValueKind::Null;
    }
}

Value& Value::Set(std::string key, Value v) {
    // Whatever isn't a record is discarded here, not just null. An existing key is then
    // overwritten in place and keeps its position, so repeated calls never add a duplicate.
    if (!std::holds_alternative<Record>(data)) data = Record{};
    auto& r = std::get<Record>(data);
    for (auto& [k, existing] : r)
        if (k == key) {
            existing = std::move(v);
            return *this;
        }
    r.emplace_back(std::move(key), std::move(v));
    return *this;
}

// The view borrows this object, so it must not outlive it.
ValueView Value::View() const { return {this, &kValueOps}; }

std::string Value::ToText() const {
    switch (kind()) {
        case ValueKind::Null:
            return "null";
        case ValueKind::Bool:
            return std::get<bool>(data) ? "true" : "false";
        case ValueKind::Integer:
            return std::to_string(std::get<std::int64_t>(data));
        case ValueKind::Number:
            return NumberText(std::get<double>(data));
        case ValueKind::String: {
            // Full text here (not shortened): this is the value itself, not a mention of it.
            std::string out = "\"";
            for (char c : std::get<std::string>(data)) {
                if (c == '"' || c == '\\') out += '\\';
                out += c;
            }
            return out + "\"";
        }
        case ValueKind::List: {
            std::string out = "[";
            const auto& l = std::get<List>(data);
            // The separator goes before each element except the first, so an empty list gives
            // "[]".
            for (std::size_t i = 0; i < l.size(); ++i)
                out += (i ? ", " : "") + l[i].ToText();
            return out + "]";
        }
        case ValueKind::Record: {
            std::string out = "{";
            const auto& r = std::get<Record>(data);
            for (std::size_t i = 0; i < r.size(); ++i)
                out += (i ? ", \"" : "\"") + r[i].first + "\": " + r[i].second.ToText();
            return out + "}";
        }
    }
    return "null";
}

}  // namespace ridge
