/*
 * Turns JSON settings into one flat map from dotted key to bool, double or string, and answers
 * typed lookups from it. LoadContent locates the file, Load reads it and Parse flattens it. The
 * typed getters all go through Find, which compares the stored kind with the wanted one and
 * returns null for the fallback case. A failed Load or Parse leaves the values already held as
 * they were.
 */
#include "engine/platform/device_config.h"

#include "engine/core/log.h"
#include "engine/core/paths.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace ridge {
namespace {

using nlohmann::json;

// Descends into nested objects, joining names with dots: {"a": {"b": 1}} stores 1.0 under "a.b".
// An empty object stores nothing. Integers become doubles too, so whole numbers beyond 2^53 may
// lose their last digits.
void Flatten(const json& node, const std::string& prefix,
             std::map<std::string, ContentConfig::Value, std::less<>>& out) {
    for (auto it = node.begin(); it != node.end(); ++it) {
        const std::string key = prefix.empty() ? it.key() : prefix + "." + it.key();
        const json& v = it.value();
        if (v.is_object())
            Flatten(v, key, out);
        else if (v.is_boolean())
            out[key] = v.get<bool>();
        else if (v.is_number())
            out[key] = v.get<double>();
        else if (v.is_string())
            out[key] = v.get<std::string>();
        // lists and nulls carry no single value
    }
}

// The index follows the order of the alternatives in Value, as do the checks in Find; reordering
// the variant means changing both.
const char* KindName(const ContentConfig::Value& v) {
    switch (v.index()) {
        case 0:
            return "true/false";
        case 1:
            return "a number";
        default:
            return "text";
    }
}

}  // namespace

bool ContentConfig::Parse(std::string_view text, std::string_view source, std::string* error) {
    try {
        const json doc = json::parse(text.begin(), text.end());
        if (!doc.is_object()) {
            if (error) *error = std::string(source) + ": the file must hold an object of settings";
            return false;
        }
        // Filled aside and moved in only when complete, so an exception halfway cannot leave a mix
        // of old and new settings.
        std::map<std::string, Value, std::less<>> values;
        Flatten(doc, "", values);
        values_ = std::move(values);
        source_ = std::string(source);
        return true;
    } catch (const json::exception& e) {
        if (error) *error = std::string(source) + ": not valid JSON: " + e.what();
        return false;
    }
}

bool ContentConfig::Load(const std::filesystem::path& file, std::string* error) {
    std::string text;
    std::string why;
    if (!paths::ReadWholeFile(file, paths::kContentConfigFile, text, why)) {
        if (error) *error = why;
        return false;
    }
    return Parse(text, file.string(), error);
}

ContentConfig ContentConfig::LoadContent() {
    ContentConfig config;
    std::string error;
    const std::filesystem::path file = paths::ResolveContent("config.json", &error);
    if (file.empty())
        Log::Error("configuration: content/config.json not found ({})", error);
    else if (!config.Load(file, &error))
        Log::Error("configuration: {} (every setting takes its default)", error);
    return config;
}

bool ContentConfig::Has(std::string_view key) const { return values_.find(key) != values_.end(); }

const ContentConfig::Value* ContentConfig::Find(std::string_view key, const char* expected) const {
    auto it = values_.find(key);
    if (it == values_.end()) return nullptr;
    const Value& v = it->second;
    // The wanted kind is matched by its wording, which also appears in the message, so a getter
    // must pass one of these four texts exactly. Any double passes as "a whole number" here; Int
    // checks the fraction and range itself.
    const bool ok = (std::string_view(expected) == "text" && v.index() == 2) ||
                    (std::string_view(expected) == "a number" && v.index() == 1) ||
                    (std::string_view(expected) == "a whole number" && v.index() == 1) ||
                    (std::string_view(expected) == "true/false" && v.index() == 0);
    if (!ok) {
        Log::Error("configuration {}: '{}' holds {}, expected {}; using the default", source_, key,
                   KindName(v), expected);
        return nullptr;
    }
    // Points into values_, so it holds only until a successful Parse replaces the map.
    return &v;
}

std::string ContentConfig::String(std::string_view key, std::string_view fallback) const {
    const Value* v = Find(key, "text");
    return v ? std::get<std::string>(*v) : std::string(fallback);
}

double ContentConfig::Number(std::string_view key, double fallback) const {
    const Value* v = Find(key, "a number");
    return v ? std::get<double>(*v) : fallback;
}

int ContentConfig::Int(std::string_view key, int fallback) const {
    const Value* v = Find(key, "a whole number");
    if (!v) return fallback;
    const double d = std::get<double>(*v);
    // Checked before the cast, because converting a double outside int's range is undefined. 3.0
    // passes as 3, while 3.5 (its floor is 3) and 2147483648.0 give the fallback.
    if (d != std::floor(d) || d < -2147483648.0 || d > 2147483647.0) {
        Log::Error("configuration {}: '{}' is {}, expected a whole number; using the default",
                   source_, key, d);
        return fallback;
    }
    return static_cast<int>(d);
}

bool ContentConfig::Bool(std::string_view key, bool fallback) const {
    const Value* v = Find(key, "true/false");
    return v ? std::get<bool>(*v) : fallback;
}

std::vector<std::string> ContentConfig::Keys() const {
    std::vector<std::string> keys;
    for (const auto& [k, v] : values_)
        keys.push_back(k);
    return keys;
}

}  // namespace ridge
