#pragma once
/// `ContentConfig`: the game's configuration values from `content/config.json` (application
/// identifier, store and web addresses, advertising ids, device defaults), read by dotted key:
///
///     config.String("store.appPageAddress")      // {"store": {"appPageAddress": "..."}}
///
/// A missing key gives the caller's fallback; a key of the wrong kind gives the fallback too and
/// is logged with the file, the key, what it holds and what was expected.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ridge {

class ContentConfig {
public:
    /// A value of the file: true/false, a number, or text.
    using Value = std::variant<bool, double, std::string>;

    /// Parses JSON text (an object; nested objects give dotted keys; lists are not values).
    /// `source` names it in messages. False with `error` ("<source>: <what>") when invalid.
    bool Parse(std::string_view text, std::string_view source, std::string* error);
    bool Load(const std::filesystem::path& file, std::string* error);
    /// Loads `config.json` from the content directory. An unreadable or missing file is logged
    /// and leaves an empty configuration (every getter then gives its fallback).
    static ContentConfig LoadContent();

    bool Has(std::string_view key) const;
    std::string String(std::string_view key, std::string_view fallback = {}) const;
    double Number(std::string_view key, double fallback) const;
    /// A whole number (a number with a fractional part is refused like a wrong kind).
    int Int(std::string_view key, int fallback) const;
    bool Bool(std::string_view key, bool fallback) const;
    /// Every key, sorted.
    std::vector<std::string> Keys() const;
    /// Name of the file the values came from (for messages).
    const std::string& source() const { return source_; }

private:
    const Value* Find(std::string_view key, const char* expected) const;

    std::map<std::string, Value, std::less<>> values_;
    std::string source_ = "config.json";
};

}  // namespace ridge
