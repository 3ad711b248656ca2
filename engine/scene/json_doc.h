#pragma once
/// `JsonDoc`: a read-only JSON document for content files, parsed in one pass into flat arrays
/// (no allocation per value), with errors that give line, column, what was found and what was
/// expected. Comments (`//` and `/* */`) are allowed; a record may not name a key twice; strings
/// must be valid UTF-8; nesting and size are limited.
///
///     JsonParseError error;
///     auto doc = JsonDoc::Parse(text, error);        // nullptr on failure
///     JsonValue objects = doc->root().Find("objects");
///     for (std::size_t i = 0; i < objects.size(); ++i) { JsonValue o = objects[i]; ... }

#include "engine/reflect/value.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ridge {

class JsonDoc;

/// One value of a document (also what ValueView nodes point at). 24 bytes: documents of
/// large scenes hold hundreds of thousands of them.
struct JsonNode {
    /// Byte offset of the value in the text.
    std::uint32_t pos = 0;
    /// Index of this node in its document (node 0 holds the document itself).
    std::uint32_t self = 0;
    ValueKind kind = ValueKind::Null;
    /// Integer kind holding a value above the int64 range (in `u`).
    bool big = false;
    /// String kind: the text is in the document's decoded-string buffer, not in the source.
    bool decoded = false;
    /// List elements, record members, or string length in bytes.
    std::uint32_t count = 0;
    union {
        bool b;
        std::int64_t i;
        std::uint64_t u;
        double d;
        /// List / Record: index of the first child in the document's child table (records
        /// store key, value, key, value, ...). String: offset of the text.
        std::uint32_t first;
        /// Node 0 only: the document.
        const JsonDoc* owner;
    };
    JsonNode() : i(0) {}
    /// The document this node belongs to.
    const JsonDoc& doc() const { return *(this - self)->owner; }
};

/// A handle to one value of a document; cheap to copy. A default handle is "absent".
class JsonValue {
public:
    /// An absent value.
    JsonValue() = default;
    /// The value of `node` (nullptr: absent).
    explicit JsonValue(const JsonNode* node) : node_(node) {}

    /// False for an absent value (a missing record member).
    bool present() const { return node_ != nullptr; }
    /// Kind of the value (Null when absent).
    ValueKind kind() const { return node_ ? node_->kind : ValueKind::Null; }
    /// Kind tests.
    bool IsRecord() const { return kind() == ValueKind::Record; }
    bool IsList() const { return kind() == ValueKind::List; }
    bool IsString() const { return kind() == ValueKind::String; }
    bool IsBool() const { return kind() == ValueKind::Bool; }
    bool IsInteger() const { return kind() == ValueKind::Integer; }

    /// The string of a String value (empty otherwise).
    std::string_view AsString() const;
    /// The bool of a Bool value (false otherwise).
    bool AsBool() const { return kind() == ValueKind::Bool && node_->b; }
    /// List elements or record members.
    std::size_t size() const {
        return kind() == ValueKind::List || kind() == ValueKind::Record ? node_->count : 0;
    }
    /// List element i (absent when out of range).
    JsonValue operator[](std::size_t i) const;
    /// Record member (absent when missing or not a record). Linear: records are small.
    JsonValue Find(std::string_view key) const;
    /// Key and value of record member i, in file order.
    std::string_view KeyAt(std::size_t i) const;
    JsonValue ValueAt(std::size_t i) const;

    /// The value as the field codecs see it.
    ValueView View() const;
    /// Line (1-based) of the value in its text; 0 for an absent value.
    int line() const;
    /// The node (nullptr when absent).
    const JsonNode* node() const { return node_; }

private:
    const JsonNode* node_ = nullptr;
};

/// Where and why a text is not valid JSON.
struct JsonParseError {
    int line = 0;
    int column = 0;
    /// "expected ',' or '}' after a record member, found ']'".
    std::string message;
    /// "line 3, column 5: expected ...".
    std::string ToString() const;
};

class JsonDoc {
public:
    /// Deepest nesting of lists and records.
    static constexpr int kMaxNesting = 512;
    /// Largest text parsed, in bytes.
    static constexpr std::size_t kMaxBytes = 64u << 20;

    /// Parses `text` (kept by the document). Returns nullptr with `error` set on failure.
    static std::shared_ptr<const JsonDoc> Parse(std::string text, JsonParseError& error);

    /// The top-level value of the text.
    JsonValue root() const { return JsonValue(&nodes_[1]); }
    /// Line (1-based) of a byte offset.
    int LineOf(std::uint32_t pos) const;
    /// The ValueView operations over JsonNode.
    static const ValueView::Ops& ViewOps();

private:
    friend class JsonValue;
    friend class JsonParser;
    std::string text_;
    std::string decoded_;
    std::vector<JsonNode> nodes_;
    std::vector<std::uint32_t> children_;
    mutable std::vector<std::uint32_t> lineStarts_;
};

// ---------------------------------------------------------------- inline accessors

inline std::string_view JsonValue::AsString() const {
    if (kind() != ValueKind::String) return {};
    const JsonDoc& d = node_->doc();
    return std::string_view(node_->decoded ? d.decoded_ : d.text_)
        .substr(node_->first, node_->count);
}

inline JsonValue JsonValue::operator[](std::size_t i) const {
    if (kind() != ValueKind::List || i >= node_->count) return {};
    const JsonDoc& d = node_->doc();
    return JsonValue(&d.nodes_[d.children_[node_->first + i]]);
}

inline std::string_view JsonValue::KeyAt(std::size_t i) const {
    if (kind() != ValueKind::Record || i >= node_->count) return {};
    const JsonDoc& d = node_->doc();
    return JsonValue(&d.nodes_[d.children_[node_->first + 2 * i]]).AsString();
}

inline JsonValue JsonValue::ValueAt(std::size_t i) const {
    if (kind() != ValueKind::Record || i >= node_->count) return {};
    const JsonDoc& d = node_->doc();
    return JsonValue(&d.nodes_[d.children_[node_->first + 2 * i + 1]]);
}

inline JsonValue JsonValue::Find(std::string_view key) const {
    if (kind() != ValueKind::Record) return {};
    for (std::size_t m = 0; m < node_->count; ++m)
        if (KeyAt(m) == key) return ValueAt(m);
    return {};
}

}  // namespace ridge
