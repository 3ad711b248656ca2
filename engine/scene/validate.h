#pragma once
/// `ridgeblade validate`: checks every scene and prefab of content/ and the build list.

#include "engine/scene/problem.h"

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace ridge {

/// Reads content/scenes/build.json, then builds every content/scenes/*.json and every
/// content/prefabs/**/*.json into a scratch world (under an inactive holder, so no component
/// code runs) and prints every problem, one per line, then a summary line. Returns the number
/// of problems. Every module's component types must be registered before the call.
/// Scenes are also checked for the scene names their content can load (level buttons, level
/// tables, routes to menus and shops): each name with no content/scenes/<name>.json is printed
/// as a "warning:" line, which is not counted as a problem. Every object also goes through the
/// registered content checks (RegisterContentCheck), whose problems count.
int ValidateContent(std::ostream& out);

class World;

/// A scene name that content can load, and where it is named.
struct SceneNameUse {
    /// The scene name as content gives it.
    std::string scene;
    /// Object path and what names it (e.g. "Menu/Levels/7 onClick nazevLevelu").
    std::string where;
};

/// Lists the scene names the objects of `world` (one scene or prefab, built but not started)
/// can load. Game modules register one per kind of component that loads scenes.
using SceneNameCollector = std::function<void(World& world, std::vector<SceneNameUse>& out)>;

/// Adds a collector used by ValidateContent (and by MissingSceneNames).
void RegisterSceneNameCollector(SceneNameCollector collector);

class Entity;

/// A check of one object of a scene or prefab built for validation (not started): adds a
/// problem for each content file its components name that cannot be used (component, field and
/// message; ValidateContent fills in the file and the object's path). Modules register one per
/// kind of file reference (models, for one).
using ContentCheck = std::function<void(const Entity& object, std::vector<Problem>& out)>;

/// Adds a check run by ValidateContent on every object it builds.
void RegisterContentCheck(ContentCheck check);

/// The names every registered collector finds in `world` that name no existing scene.
std::vector<SceneNameUse> MissingSceneNames(World& world);

}  // namespace ridge
