#pragma once
/// Values as field codecs see them, independent of any file format.
///
/// `ValueView` is a cheap, non-owning view of one value of a parsed file (a scene file, the
/// inspector, a test): null, bool, whole number, number, string, list or record (named members).
/// A file format provides the `ValueView::Ops` table for its own tree (the scene loader's is over
/// JSON); `Value` is an owned tree of the same shape that codecs write and that can be viewed too.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace ridge {

/// Kind of a value in a file.
enum class ValueKind : std::uint8_t { Null, Bool, Integer, Number, String, List, Record };

/// Readable name of a value kind ("a whole number", "a list", ...), for messages.
std::string_view ValueKindName(ValueKind kind);

/// A borrowed view of one value. Valid while the tree it looks into is alive.
class ValueView {
public:
    /// How one file format answers questions about its nodes (`node` is the format's own node).
    struct Ops {
        /// Kind of the node.
        ValueKind (*kind)(const void* node);
        /// The bool of a Bool node.
        bool (*boolean)(const void* node);
        /// Whole numbers: false when the value does not fit in int64 (then only `number` works).
        bool (*integer)(const void* node, std::int64_t& out);
        /// Integer or Number kinds as a double.
        double (*number)(const void* node);
        /// The text of a String node (valid while the tree lives).
        std::string_view (*string)(const void* node);
        /// Elements of a list or members of a record.
        std::size_t (*size)(const void* node);
        /// List element i (< size).
        const void* (*element)(const void* node, std::size_t i);
        /// Record member by key, or nullptr when absent.
        const void* (*member)(const void* node, std::string_view key);
        /// Calls `fn(key, member)` for every member of a record, in the format's order.
        void (*forEachMember)(const void* node,
                              const std::function<void(std::string_view, const void*)>& fn);
    };

    /// A view of nothing.
    ValueView() = default;
    /// A view of `node` of a tree whose format is described by `ops`.
    ValueView(const void* node, const Ops* ops) : node_(node), ops_(ops) {}

    /// False for a view of nothing (an absent record member).
    bool present() const { return node_ != nullptr; }
    /// Kind of the value (Null for a view of nothing).
    ValueKind kind() const { return node_ ? ops_->kind(node_) : ValueKind::Null; }
    /// True for null and for a view of nothing.
    bool IsNull() const { return kind() == ValueKind::Null; }
    /// True for Integer and Number kinds.
    bool IsNumeric() const {
        const ValueKind k = kind();
        return k == ValueKind::Integer || k == ValueKind::Number;
    }

    /// The bool of a Bool value.
    bool AsBool() const { return ops_->boolean(node_); }
    /// A whole number: an Integer that fits in int64, or a Number with an exact whole value in
    /// the int64 range. False for anything else.
    bool AsInteger(std::int64_t& out) const;
    /// An Integer or Number value as a double (0 for other kinds).
    double AsNumber() const { return IsNumeric() ? ops_->number(node_) : 0.0; }
    /// The text of a String value (empty for other kinds).
    std::string_view AsString() const {
        return kind() == ValueKind::String ? ops_->string(node_) : std::string_view{};
    }

    /// Number of list elements or record members (0 for other kinds).
    std::size_t size() const {
        const ValueKind k = kind();
        return k == ValueKind::List || k == ValueKind::Record ? ops_->size(node_) : 0;
    }
    /// List element i; a view of nothing when i is out of range or this is not a list.
    ValueView operator[](std::size_t i) const;
    /// Record member `key`; a view of nothing when absent or this is not a record.
    ValueView Member(std::string_view key) const;
    /// Calls `fn(key, value)` for every record member (nothing for other kinds).
    void ForEachMember(const std::function<void(std::string_view, ValueView)>& fn) const;

    /// What this value is, for messages: `a string "fast"`, `the number 2.5`, `a list of 4
    /// values`, `a record with keys x, y`. Long texts are shortened.
    std::string Describe() const;

    /// The format's node and operations (to tell which tree a view looks into).
    const void* node() const { return node_; }
    const Ops* ops() const { return ops_; }

private:
    const void* node_ = nullptr;
    const Ops* ops_ = nullptr;
};

/// An owned value tree (what codecs write; also viewable).
struct Value {
    using List = std::vector<Value>;
    /// Members in order of insertion.
    using Record = std::vector<std::pair<std::string, Value>>;
    /// Null, bool, whole number, number, string, list or record.
    std::variant<std::monostate, bool, std::int64_t, double, std::string, List, Record> data;

    /// Null.
    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : data(b) {}
    Value(int i) : data(std::int64_t{i}) {}
    Value(std::int64_t i) : data(i) {}
    Value(double d) : data(d) {}
    Value(std::string s) : data(std::move(s)) {}
    Value(const char* s) : data(std::string(s)) {}
    Value(List l) : data(std::move(l)) {}
    Value(Record r) : data(std::move(r)) {}

    /// Kind of the value held.
    ValueKind kind() const;
    /// Adds a member to a record value (turning a null value into a record first).
    Value& Set(std::string key, Value v);
    /// A view of this tree.
    ValueView View() const;
    /// Compact text of the value in the scene files' syntax (for messages and tests).
    std::string ToText() const;

    friend bool operator==(const Value&, const Value&) = default;
};

}  // namespace ridge
