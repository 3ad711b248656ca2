/*
 * Turns a scene or prefab name into a parsed document. LoadSceneDocument checks the name, builds
 * the content path, reads the file and hands the text to ParseSceneDocument, which accepts only a
 * record with an "objects" list and does not look at the objects themselves. A step that fails
 * ends the load with nullptr and the caller's Problem filled in. The name check, path, reading and
 * JSON steps are separate functions because the build list uses them too.
 */
#include "engine/scene/scene_file.h"

#include "engine/core/paths.h"

#include <fmt/format.h>

#include <filesystem>

namespace ridge {
namespace {

// Returns the reason a name is refused, or an empty string when it is accepted. The empty test
// must come first because front() and back() below need at least one character.
std::string CheckName(std::string_view name, bool allowFolders) {
    if (name.empty()) return "the name is empty";
    if (name.size() > 200) return "the name is longer than 200 characters";
    for (char c : name) {
        // Where char is signed, the bytes of non-ASCII UTF-8 text are negative and would count as
        // control characters; the cast maps them to 128 and up.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) return "the name contains a control character";
        if (c == '\\') return "the name contains a path separator '\\'";
        if (c == '/' && !allowFolders) return "the name contains a path separator '/'";
    }
    if (name.find("..") != std::string_view::npos) return "the name contains '..'";
    // Matters for prefab names only, since a scene name with any '/' was refused in the loop:
    // "a//b" and "a/" stop here, "a/b" passes.
    if (name.front() == '/' || name.back() == '/' || name.find("//") != std::string_view::npos)
        return "the name has an empty folder part";
    if (name.front() == ' ' || name.back() == ' ') return "the name starts or ends with a space";
    return {};
}

}  // namespace

std::string CheckSceneName(std::string_view name) { return CheckName(name, false); }

std::string CheckPrefabName(std::string_view name) { return CheckName(name, true); }

// Folders in a prefab name carry over: "ui/Button" gives "prefabs/ui/Button.json".
std::string DocumentPath(SceneDocument::Kind kind, std::string_view name) {
    return fmt::format("{}/{}.json", kind == SceneDocument::Kind::Scene ? "scenes" : "prefabs",
                       name);
}

bool ReadContentFile(const std::string& relative, const paths::FileKind& kind, std::string& text,
                     std::string& error) {
    std::string why;
    const std::filesystem::path full = paths::ResolveContent(relative, &why);
    if (full.empty()) {
        error = why + " (files are read only from inside content/)";
        return false;
    }
    if (paths::IsMissingFile(full)) {
        error = fmt::format("there is no file content/{}", relative);
        return false;
    }
    return paths::ReadWholeFile(full, kind, text, error);
}

std::shared_ptr<const JsonDoc> ParseJsonText(std::string label, std::string text, Problem& error) {
    // Clears what an earlier call left, then sets the file even when parsing succeeds, so callers
    // must judge by the returned pointer and not by `error`.
    error = Problem{};
    error.file = std::move(label);
    JsonParseError why;
    auto doc = JsonDoc::Parse(std::move(text), why);
    if (!doc) {
        error.line = why.line;
        error.message = fmt::format("not valid JSON at column {}: {}", why.column, why.message);
    }
    return doc;
}

std::shared_ptr<const SceneDocument> ParseSceneDocument(SceneDocument::Kind kind, std::string name,
                                                        std::string label, std::string text,
                                                        Problem& error) {
    // The label is copied here, not moved, because the document takes it below.
    auto json = ParseJsonText(label, std::move(text), error);
    if (!json) return nullptr;
    // A file that is not {"objects": [...]} is no scene at all: nothing of it is built.
    const JsonValue root = json->root();
    if (!root.IsRecord()) {
        error.line = root.line();
        error.message =
            fmt::format("found {}; valid: a record {{\"objects\": [...]}}", root.View().Describe());
        return nullptr;
    }
    const JsonValue objects = root.Find("objects");
    if (!objects.present()) {
        error.line = root.line();
        error.message = "the file has no \"objects\" list; valid: a record {\"objects\": [...]}";
        return nullptr;
    }
    if (!objects.IsList()) {
        error.line = objects.line();
        error.field = "objects";
        error.message =
            fmt::format("found {}; valid: a list of objects", objects.View().Describe());
        return nullptr;
    }
    auto doc = std::make_shared<SceneDocument>();
    doc->kind = kind;
    doc->name = std::move(name);
    doc->label = std::move(label);
    doc->json = std::move(json);
    return doc;
}

std::shared_ptr<const SceneDocument> LoadSceneDocument(SceneDocument::Kind kind,
                                                       std::string_view name, Problem& error) {
    const bool scene = kind == SceneDocument::Kind::Scene;
    const std::string path = DocumentPath(kind, name);
    error = Problem{};
    error.file = path;
    if (std::string why = scene ? CheckSceneName(name) : CheckPrefabName(name); !why.empty()) {
        // A refused name does not stand for a file, so the path set above is dropped and the
        // message alone shows the name.
        error.file.clear();
        error.message =
            fmt::format("{} name '{}' is refused: {}", scene ? "scene" : "prefab", name, why);
        return nullptr;
    }
    std::string text, why;
    if (!ReadContentFile(path, scene ? paths::kSceneFile : paths::kPrefabFile, text, why)) {
        error.message = why;
        return nullptr;
    }
    return ParseSceneDocument(kind, std::string(name), path, std::move(text), error);
}

}  // namespace ridge
