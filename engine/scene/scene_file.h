#pragma once
/// Scene and prefab files: names, reading them from content/, parsing them with limits.
///
/// Scene files live in content/scenes/<name>.json, prefabs in content/prefabs/<name>.json; both
/// share one schema (see scene_loader.h). Every file is opened through paths::ResolveContent, so
/// nothing a name or a file says can reach outside content/.

#include "engine/core/paths.h"
#include "engine/scene/json_doc.h"
#include "engine/scene/problem.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace ridge {

/// Why a scene name is refused (empty when it is fine). Names may contain spaces; a path
/// separator, "..", control characters or an empty name are refused.
std::string CheckSceneName(std::string_view name);
/// Why a prefab name is refused (empty when fine). Like scene names, except that '/' may
/// separate sub-folders of content/prefabs/ ("weapons/Sword").
std::string CheckPrefabName(std::string_view name);

/// Reads a content-relative file ("scenes/Empty.json") of `kind` through paths::ResolveContent
/// and paths::ReadWholeFile. Returns false with `error` set when the path leaves content/, the
/// file is missing, is no regular file, is unreadable or larger than the kind allows.
bool ReadContentFile(const std::string& relative, const paths::FileKind& kind, std::string& text,
                     std::string& error);

/// A parsed scene or prefab file.
struct SceneDocument {
    enum class Kind { Scene, Prefab };
    Kind kind = Kind::Scene;
    /// Scene or prefab name ("Level 1", "Arrow").
    std::string name;
    /// How problems name the file: "scenes/Level 1.json", or the label given for a text.
    std::string label;
    std::shared_ptr<const JsonDoc> json;
    /// The top-level value of the file.
    JsonValue root() const { return json ? json->root() : JsonValue(); }
};

/// Parses JSON text with the limits of content files (size, nesting; comments allowed).
/// Returns nullptr with `error` (file = label, line) describing the fault and its position.
std::shared_ptr<const JsonDoc> ParseJsonText(std::string label, std::string text, Problem& error);

/// Parses a file's text. Returns nullptr, with `error` describing the fault (position, what was
/// expected), for invalid JSON, too deep nesting, a too large text, or a text that is not a
/// record with an "objects" list. Comments are allowed.
std::shared_ptr<const SceneDocument> ParseSceneDocument(SceneDocument::Kind kind, std::string name,
                                                        std::string label, std::string text,
                                                        Problem& error);

/// Checks the name, reads content/scenes/<name>.json or content/prefabs/<name>.json and parses
/// it. Returns nullptr with `error` set on any failure.
std::shared_ptr<const SceneDocument> LoadSceneDocument(SceneDocument::Kind kind,
                                                       std::string_view name, Problem& error);

/// The content-relative path of a scene or prefab name ("scenes/<name>.json").
std::string DocumentPath(SceneDocument::Kind kind, std::string_view name);

}  // namespace ridge
