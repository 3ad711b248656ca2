#pragma once
/// Internal to the animation module: small readers for its content files that collect errors
/// of the form "<file>: <where>: <what>" instead of stopping at the first one.

#include "engine/math/math.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace ridge {

using Json = nlohmann::json;

/// Where errors of one file go.
struct JsonErrors {
    const std::string& file;
    std::vector<std::string>& out;

    /// Records "<file>: <where>: <what>"; always returns false so readers can `return err.Add()`.
    bool Add(const std::string& where, const std::string& what) {
        out.push_back(file + (where.empty() ? "" : ": " + where) + ": " + what);
        return false;
    }
};

/// A float written the short way (for messages).
std::string FormatFloat(float v);
/// Reads a whole text file; false when it cannot be opened.

/// Parses JSON text; a syntax error is recorded with its byte position.
bool ParseJson(std::string_view text, Json& out, JsonErrors& err);
/// A finite number.
bool ReadFloat(const Json& j, const std::string& where, float& out, JsonErrors& err);
/// A required finite number field of an object.
bool ReadFloatField(const Json& obj, const char* key, const std::string& where, float& out,
                    JsonErrors& err);
/// A list of three finite numbers.
bool ReadVec3(const Json& j, const std::string& where, Vec3& out, JsonErrors& err);
/// A required non-empty string field of an object.
bool ReadString(const Json& obj, const char* key, const std::string& where, std::string& out,
                JsonErrors& err);

}  // namespace ridge
