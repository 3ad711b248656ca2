/*
 * Turns JSON text into checked values for the animation loaders. Readers return false after
 * recording a message, so a caller can go on to the next field and gather several errors in one
 * pass.
 */
#include "engine/anim/json_read.h"

#include <cmath>
#include <sstream>

namespace ridge {

// Default stream formatting keeps six significant digits, so 0.1f prints as 0.1 and not as its
// longer exact value.
std::string FormatFloat(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

bool ParseJson(std::string_view text, Json& out, JsonErrors& err) {
    try {
        // Content files may carry // and /* */ comments, as scene files do.
        out = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/true,
                          /*ignore_comments=*/true);
        return true;
    } catch (const Json::parse_error& e) {
        // The exception leaves before the assignment, so the previous content of the output
        // survives a syntax error.
        return err.Add("", std::string("not valid JSON: ") + e.what());
    }
}

bool ReadFloat(const Json& j, const std::string& where, float& out, JsonErrors& err) {
    if (!j.is_number()) return err.Add(where, "must be a number, got " + j.dump());
    const double v = j.get<double>();
    // Checked as a double, before narrowing to float. The limit also turns away large finite
    // numbers such as 2e9.
    if (!std::isfinite(v) || std::abs(v) > 1e9)
        return err.Add(where, "must be a finite number, got " + j.dump());
    out = static_cast<float>(v);
    return true;
}

bool ReadFloatField(const Json& obj, const char* key, const std::string& where, float& out,
                    JsonErrors& err) {
    auto it = obj.find(key);
    if (it == obj.end()) return err.Add(where, std::string("missing number field '") + key + "'");
    return ReadFloat(*it, where + "." + key, out, err);
}

bool ReadVec3(const Json& j, const std::string& where, Vec3& out, JsonErrors& err) {
    if (!j.is_array() || j.size() != 3)
        return err.Add(where, "must be a list of three numbers [x, y, z], got " + j.dump());
    // Stops at the first bad element, with earlier ones already written: [1, "a", 3] fails but
    // leaves out[0] at 1.
    for (int i = 0; i < 3; ++i)
        if (!ReadFloat(j[static_cast<std::size_t>(i)], where, out[i], err)) return false;
    return true;
}

bool ReadString(const Json& obj, const char* key, const std::string& where, std::string& out,
                JsonErrors& err) {
    auto it = obj.find(key);
    // Absent, non-text and empty values share one message.
    if (it == obj.end() || !it->is_string() || it->get<std::string>().empty())
        return err.Add(where, std::string("missing text field '") + key + "'");
    out = it->get<std::string>();
    return true;
}

}  // namespace ridge
