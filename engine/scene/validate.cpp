/*
 * Builds each scene and prefab document under the content directory into a throwaway world and
 * gathers what goes wrong. ValidateContent lists the documents by name, loads each one and hands
 * it to BuildInScratch, which adds build problems and content check findings to one shared
 * ProblemList. Scene names that lead nowhere travel separately, as ready-made text lines, because
 * they are printed as warnings and stay out of the returned count. Collectors and checks live in
 * two process-wide lists, so modules have to register theirs before validation starts.
 */
#include "engine/scene/validate.h"

#include "engine/core/entity.h"
#include "engine/core/paths.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/scene/build_list.h"
#include "engine/scene/prefab_library.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_types.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <ostream>

namespace ridge {
namespace {

namespace fs = std::filesystem;

/// Names of the .json files under `dir` (recursively when asked), relative, without ".json",
/// with '/' between folders; sorted.
std::vector<std::string> JsonNames(const fs::path& dir, bool recursive) {
    // The filesystem calls report through `ec` instead of throwing, so a missing folder simply
    // gives an empty list.
    std::vector<std::string> out;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return out;
    auto add = [&](const fs::directory_entry& entry) {
        if (!entry.is_regular_file(ec) || entry.path().extension() != ".json") return;
        fs::path rel = fs::relative(entry.path(), dir, ec);
        if (ec) return;
        // Called without an argument this drops the extension: "Enemies/Orc.json" becomes
        // "Enemies/Orc", the form the document loaders take.
        rel.replace_extension();
        out.push_back(rel.generic_string());
    };
    if (recursive) {
        for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::end(it);
             it.increment(ec))
            add(*it);
    } else {
        for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::end(it); it.increment(ec))
            add(*it);
    }
    // Directory iteration has no defined order; sorting keeps the report the same from run to run.
    std::sort(out.begin(), out.end());
    return out;
}

// The list is a local static, built on the first call, so registering works even from another
// file's static initialiser.
std::vector<SceneNameCollector>& Collectors() {
    static std::vector<SceneNameCollector> collectors;
    return collectors;
}

std::vector<ContentCheck>& ContentChecks() {
    static std::vector<ContentCheck> checks;
    return checks;
}

/// "Level/Door/Hinge": the object's path below the scratch holder.
std::string PathBelowHolder(const Entity& e) {
    // The walk stops at the ancestor that has no parent, which leaves the holder's own name out.
    // For Door in validate/Level/Door, Level is prepended and "validate" is not.
    std::string path = e.name;
    for (const Transform* p = e.transform().parent(); p && p->parent(); p = p->parent())
        path = p->entity().name + "/" + path;
    return path;
}

/// Builds the document into a scratch world and runs the content checks on its objects; the
/// missing scene names its content can load are added to `missing`, each prefixed with the
/// document's file.
void BuildInScratch(const SceneDocument& doc, PrefabLibrary& prefabs, ProblemList& all,
                    std::vector<std::string>& missing) {
    // A new world for each document keeps the objects of one from being seen by the checks and
    // collectors of the next.
    World world;
    Entity& holder = world.CreateEntity("validate");
    // Has to happen before BuildDocument, so that the objects are inactive from the moment they
    // are attached.
    holder.SetActive(false);
    BuildResult built = BuildDocument(world, prefabs, doc, {0, &holder.transform()});
    all.Append(built.problems);
    if (!ContentChecks().empty()) {
        world.ForEachEntity([&](Entity& e) {
            // The holder is scaffolding and not part of the document, so it is not checked.
            if (&e == &holder) return;
            std::vector<Problem> found;
            for (const ContentCheck& check : ContentChecks())
                check(e, found);
            for (Problem& p : found) {
                // The file is always overwritten, while an object path that the check filled in
                // itself is kept.
                p.file = doc.label;
                if (p.object.empty()) p.object = PathBelowHolder(e);
                all.Add(std::move(p));
            }
        });
    }
    for (const SceneNameUse& use : MissingSceneNames(world))
        missing.push_back(fmt::format("{}: {}: scene '{}' does not exist (no file content/{})",
                                      doc.label, use.where, use.scene,
                                      DocumentPath(SceneDocument::Kind::Scene, use.scene)));
}

}  // namespace

void RegisterSceneNameCollector(SceneNameCollector collector) {
    Collectors().push_back(std::move(collector));
}

void RegisterContentCheck(ContentCheck check) { ContentChecks().push_back(std::move(check)); }

std::vector<SceneNameUse> MissingSceneNames(World& world) {
    std::vector<SceneNameUse> uses, missing;
    for (const SceneNameCollector& collect : Collectors())
        collect(world, uses);
    // Nothing is merged: a scene named in two places is returned twice, each time with its own
    // `where`.
    for (SceneNameUse& use : uses)
        if (!SceneManager::SceneExists(use.scene)) missing.push_back(std::move(use));
    return missing;
}

int ValidateContent(std::ostream& out) {
    // Needed before the first build, since references in the documents may name Transform as their
    // component.
    RegisterSceneTypes();
    ProblemList all;
    const BuildList list = ReadBuildList();
    all.Append(list.problems);

    const fs::path root = paths::ContentDirectory();
    PrefabLibrary prefabs;
    std::size_t sceneCount = 0, prefabCount = 0;
    std::vector<std::string> missing;
    for (const std::string& name : JsonNames(root / "scenes", false)) {
        // scenes/build.json is the build list read above, not a scene.
        if (name == "build") continue;
        // Counted before loading, so the summary's total includes documents that fail to load.
        ++sceneCount;
        Problem error;
        auto doc = LoadSceneDocument(SceneDocument::Kind::Scene, name, error);
        if (!doc) {
            all.Add(error);
            continue;
        }
        BuildInScratch(*doc, prefabs, all, missing);
    }
    for (const std::string& name : JsonNames(root / "prefabs", true)) {
        ++prefabCount;
        Problem error;
        auto doc = prefabs.Get(name, error);
        if (!doc) {
            all.Add(error);
            continue;
        }
        BuildInScratch(*doc, prefabs, all, missing);
    }
    for (const Problem& p : all.items())
        out << p.ToString() << '\n';
    // Scenes content may load that are not built yet: reported, but not failures.
    for (const std::string& line : missing)
        out << "warning: " << line << '\n';
    // Picks the singular for exactly 1: "1 scene", but "0 scenes" and "2 scenes".
    auto count = [](std::size_t n, std::string_view one, std::string_view many) {
        return fmt::format("{} {}", n, n == 1 ? one : many);
    };
    out << fmt::format(
        "validate: {}, {}, build list of {}: {}\n", count(sceneCount, "scene", "scenes"),
        count(prefabCount, "prefab", "prefabs"), count(list.scenes.size(), "scene", "scenes"),
        count(all.size(), "problem", "problems"));
    return static_cast<int>(all.size());
}

}  // namespace ridge
