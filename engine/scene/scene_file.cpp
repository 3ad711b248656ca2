#include "engine/scene/scene_file.h"

#include "engine/core/paths.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace ridge {
namespace {

using nlohmann::json;

const json& J(const void* node) { return *static_cast<const json*>(node); }

const ValueView::Ops kJsonOps = {
    [](const void* n) {
        switch (J(n).type()) {
            case json::value_t::boolean:
                return ValueKind::Bool;
            case json::value_t::number_integer:
            case json::value_t::number_unsigned:
                return ValueKind::Integer;
            case json::value_t::number_float:
                return ValueKind::Number;
            case json::value_t::string:
                return ValueKind::String;
            case json::value_t::array:
                return ValueKind::List;
            case json::value_t::object:
                return ValueKind::Record;
            default:
                return ValueKind::Null;
        }
    },
    [](const void* n) { return J(n).get<bool>(); },
    [](const void* n, std::int64_t& out) {
        const json& j = J(n);
        if (j.is_number_unsigned()) {
            const auto u = j.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                return false;
            out = static_cast<std::int64_t>(u);
            return true;
        }
        out = j.get<std::int64_t>();
        return true;
    },
    [](const void* n) { return J(n).get<double>(); },
    [](const void* n) -> std::string_view { return J(n).get_ref<const std::string&>(); },
    [](const void* n) -> std::size_t { return J(n).size(); },
    [](const void* n, std::size_t i) -> const void* { return &J(n)[i]; },
    [](const void* n, std::string_view key) -> const void* {
        const auto& obj = J(n).get_ref<const json::object_t&>();
        auto it = obj.find(key);
        return it == obj.end() ? nullptr : &it->second;
    },
    [](const void* n, const std::function<void(std::string_view, const void*)>& fn) {
        for (const auto& [k, v] : J(n).get_ref<const json::object_t&>())
            fn(k, &v);
    },
};

/// Deepest nesting of lists and records in a JSON text (strings and comments skipped), counted
/// before parsing so that no deep text reaches a recursive walk.
int NestingDepth(std::string_view text) {
    int depth = 0, deepest = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n')
                ++i;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            i += 2;
            while (i + 1 < text.size() && !(text[i] == '*' && text[i + 1] == '/'))
                ++i;
            ++i;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

/// The parser's message without its exception tag: "parse error at line 3, column 5: ...".
std::string ParserMessage(const std::exception& e) {
    std::string what = e.what();
    if (auto pos = what.find("] ");
        what.rfind("[json.exception", 0) == 0 && pos != std::string::npos)
        what = what.substr(pos + 2);
    // Keep the line readable whatever bytes the text held.
    std::string out;
    for (char c : what) {
        const auto u = static_cast<unsigned char>(c);
        out += (u < 0x20 || u == 0x7f) ? '?' : c;
    }
    return out;
}

std::string CheckName(std::string_view name, bool allowFolders) {
    if (name.empty()) return "the name is empty";
    if (name.size() > 200) return "the name is longer than 200 characters";
    for (char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) return "the name contains a control character";
        if (c == '\\') return "the name contains a path separator '\\'";
        if (c == '/' && !allowFolders) return "the name contains a path separator '/'";
    }
    if (name.find("..") != std::string_view::npos) return "the name contains '..'";
    if (name.front() == '/' || name.back() == '/' || name.find("//") != std::string_view::npos)
        return "the name has an empty folder part";
    if (name.front() == ' ' || name.back() == ' ') return "the name starts or ends with a space";
    return {};
}

}  // namespace

std::string CheckSceneName(std::string_view name) { return CheckName(name, false); }

std::string CheckPrefabName(std::string_view name) { return CheckName(name, true); }

ValueView JsonView(const json& value) { return {&value, &kJsonOps}; }

std::string DocumentPath(SceneDocument::Kind kind, std::string_view name) {
    return fmt::format("{}/{}.json", kind == SceneDocument::Kind::Scene ? "scenes" : "prefabs",
                       name);
}

bool ReadContentFile(const std::string& relative, std::string& text, std::string& error) {
    std::string why;
    const std::filesystem::path full = paths::ResolveContent(relative, &why);
    if (full.empty()) {
        error = why + " (files are read only from inside content/)";
        return false;
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(full, ec)) {
        error = fmt::format("there is no file content/{}", relative);
        return false;
    }
    const auto size = std::filesystem::file_size(full, ec);
    if (ec) {
        error = fmt::format("cannot read content/{}: {}", relative, ec.message());
        return false;
    }
    if (size > kMaxSceneFileBytes) {
        error = fmt::format("content/{} is {} bytes; at most {} are read", relative, size,
                            kMaxSceneFileBytes);
        return false;
    }
    std::ifstream in(full, std::ios::binary);
    if (!in) {
        error = fmt::format("cannot open content/{}", relative);
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = std::move(buffer).str();
    return true;
}

std::shared_ptr<const nlohmann::json> ParseJsonText(std::string label, std::string_view text,
                                                    Problem& error) {
    error = Problem{};
    error.file = std::move(label);
    if (text.size() > kMaxSceneFileBytes) {
        error.message = fmt::format("the text is {} bytes; at most {} are read", text.size(),
                                    kMaxSceneFileBytes);
        return nullptr;
    }
    if (NestingDepth(text) > kMaxJsonNesting) {
        error.message =
            fmt::format("lists and records are nested deeper than {} levels", kMaxJsonNesting);
        return nullptr;
    }
    auto root = std::make_shared<json>();
    try {
        *root = json::parse(text.begin(), text.end(), nullptr, true, true);
    } catch (const std::exception& e) {
        error.message = "not valid JSON: " + ParserMessage(e);
        return nullptr;
    }
    return root;
}

std::shared_ptr<const SceneDocument> ParseSceneDocument(SceneDocument::Kind kind, std::string name,
                                                        std::string label, std::string_view text,
                                                        Problem& error) {
    auto root = ParseJsonText(label, text, error);
    if (!root) return nullptr;
    // A file that is not {"objects": [...]} is no scene at all: nothing of it is built.
    if (!root->is_object()) {
        error.message = fmt::format("found {}; valid: a record {{\"objects\": [...]}}",
                                    JsonView(*root).Describe());
        return nullptr;
    }
    const auto& members = root->get_ref<const json::object_t&>();
    if (auto it = members.find("objects"); it == members.end()) {
        error.message = "the file has no \"objects\" list: valid: a record {\"objects\": [...]}";
        return nullptr;
    } else if (!it->second.is_array()) {
        error.field = "objects";
        error.message =
            fmt::format("found {}; valid: a list of objects", JsonView(it->second).Describe());
        return nullptr;
    }
    auto doc = std::make_shared<SceneDocument>();
    doc->kind = kind;
    doc->name = std::move(name);
    doc->label = std::move(label);
    doc->root = std::move(root);
    return doc;
}

std::shared_ptr<const SceneDocument> LoadSceneDocument(SceneDocument::Kind kind,
                                                       std::string_view name, Problem& error) {
    const bool scene = kind == SceneDocument::Kind::Scene;
    const std::string path = DocumentPath(kind, name);
    error = Problem{};
    error.file = path;
    if (std::string why = scene ? CheckSceneName(name) : CheckPrefabName(name); !why.empty()) {
        error.file.clear();
        error.message =
            fmt::format("{} name '{}' is refused: {}", scene ? "scene" : "prefab", name, why);
        return nullptr;
    }
    std::string text, why;
    if (!ReadContentFile(path, text, why)) {
        error.message = why;
        return nullptr;
    }
    return ParseSceneDocument(kind, std::string(name), path, text, error);
}

}  // namespace ridge
