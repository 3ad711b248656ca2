/*
 * Reads the JSON list of scenes and checks each entry, collecting what is wrong instead of
 * stopping at the first bad scene. ReadBuildList goes from file text to parsed document to
 * entries; a failure to read or parse, or a wrong overall shape, returns early with no scenes and
 * at least one problem. After that, faults are only reported, and each entry adds exactly one
 * name. IndexOf searches that growing list, which is how repeats are found.
 */
#include "engine/scene/build_list.h"

#include "engine/core/paths.h"
#include "engine/scene/scene_file.h"

#include <fmt/format.h>

#include <filesystem>

namespace ridge {

// Returns the first match, so a repeated name gives its lower index. An empty name matches the
// placeholder of a non-string entry.
int BuildList::IndexOf(std::string_view name) const {
    for (std::size_t i = 0; i < scenes.size(); ++i)
        if (scenes[i] == name) return static_cast<int>(i);
    return -1;
}

BuildList ReadBuildList() {
    BuildList list;
    const std::string path(kBuildListPath);
    auto problem = [&](std::string field, std::string message) {
        Problem p;
        p.file = path;
        p.field = std::move(field);
        p.message = std::move(message);
        list.problems.Add(std::move(p));
    };
    std::string text, why;
    if (!ReadContentFile(path, paths::kBuildListFile, text, why)) {
        problem({}, why);
        return list;
    }
    Problem error;
    auto parsed = ParseJsonText(path, std::move(text), error);
    if (!parsed) {
        list.problems.Add(error);
        return list;
    }
    const JsonValue root = parsed->root();
    const JsonValue scenes = root.Find("scenes");
    // Find gives an absent value when the root is not a record, so it can run before this test.
    if (!root.IsRecord() || !scenes.present()) {
        problem({}, fmt::format("found {}; valid: a record {{\"scenes\": [\"name\", ...]}}",
                                root.View().Describe()));
        return list;
    }
    for (std::size_t i = 0; i < root.size(); ++i)
        if (root.KeyAt(i) != "scenes")
            problem({}, fmt::format("unknown key '{}'; valid keys: scenes", root.KeyAt(i)));
    if (!scenes.IsList()) {
        problem("scenes",
                fmt::format("found {}; valid: a list of scene names", scenes.View().Describe()));
        return list;
    }
    // Every entry keeps its index, even one with a problem, so that loading by index never
    // picks a different scene than the list says.
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        const std::string field = fmt::format("scenes[{}]", i);
        if (!scenes[i].IsString()) {
            problem(field,
                    fmt::format("found {}; valid: a scene name", scenes[i].View().Describe()));
            list.scenes.emplace_back();
            continue;
        }
        const std::string name(scenes[i].AsString());
        // A refused name never reaches the path lookup, and the repeat check runs before the push
        // below, so it sees earlier entries only. For ["A", "B", "A"], the entry at index 2 finds
        // 0 and is reported.
        if (std::string bad = CheckSceneName(name); !bad.empty()) {
            problem(field, fmt::format("scene name '{}' is refused: {}", name, bad));
        } else if (const int first = list.IndexOf(name); first >= 0) {
            problem(field, fmt::format("'{}' is listed twice (first at index {})", name, first));
        } else {
            std::error_code ec;
            const auto file = paths::ResolveContent(DocumentPath(SceneDocument::Kind::Scene, name));
            if (file.empty() || !std::filesystem::is_regular_file(file, ec))
                problem(field, fmt::format("there is no scene '{}' (content/{})", name,
                                           DocumentPath(SceneDocument::Kind::Scene, name)));
        }
        list.scenes.push_back(name);
    }
    return list;
}

}  // namespace ridge
