#pragma once
/// Building the objects of a scene or prefab file into a world.
///
/// The schema, shared by scenes (content/scenes/<name>.json) and prefabs
/// (content/prefabs/<name>.json; exactly one top-level object, the prefab's root):
///
///     { "objects": [ OBJECT, ... ] }            // comments (// and /* */) are allowed
///
///     OBJECT = {
///       "name": "Door",                      // default "Object"
///       "id": "door1",                       // optional; a string or whole number unique in
///                                            // the file, for references
///       "tag": "Player", "layer": 8,         // layer 0..31
///       "active": false,                     // default true
///       "transform": { "position": [x, y, z], "rotation": [x, y, z],   // Euler degrees
///                      "scale": [x, y, z] },  // each key optional
///       "components": [ COMPONENT, ... ],
///       "children": [ OBJECT, ... ]
///     }
///     COMPONENT = { "type": "Door", "id": "doorScript", "enabled": false,   // Behaviours
///                   "fields": { "speed": 2.5, "target": "Level/Hinge" } }
///
///     prefab instance (an OBJECT with "prefab"):
///     { "prefab": "Arrow",                   // content/prefabs/Arrow.json; sub-folders "a/b"
///       "name": ..., "id": ..., "tag": ..., "layer": ..., "active": ..., "transform": {...},
///                                            // each overrides the prefab root's own
///       "overrides": [ { "object": "Tip",    // path below the instance root; "" = the root
///                        "component": "Light", "index": 0,   // the index-th Light there
///                        "enabled": true, "fields": { ... },
///                        "name"/"tag"/"layer"/"active"/"transform": ... } ],
///       "components": [ ... ], "children": [ ... ] }         // added to the root
///
///     references (fields of type Ref<Entity>, Ref<T>, templates):
///       "Level/Door"                         // object path: names from the file's top level
///                                            // (in a prefab the root is the top level)
///       { "id": "door1" }                    // the object or component with that id
///       { "id": "door1", "path": "Hinge" }   // a descendant of the object with that id
///       { "path": "Level/Door", "component": "Door", "index": 0 }
///       null                                 // no reference
///     A component reference without "component" takes the first component of the field's type.
///
/// Field values follow the field's type (engine/reflect/field_codec.h). A record may not name a
/// key twice. References are resolved once every object of the file exists; references inside
/// a prefab resolve within that prefab (paths use the names as they are once the file's own
/// overrides are applied). Every problem is reported with file, line, object path, component
/// and field, what was found and what is valid; the rest of the file still loads. Nothing in a
/// file can crash the program or reach outside content/ (depth, sizes and counts are limited).

#include "engine/core/entity.h"
#include "engine/scene/prefab_library.h"
#include "engine/scene/problem.h"
#include "engine/scene/scene_file.h"

#include <cstddef>
#include <string>
#include <vector>

namespace ridge {

class World;
class Transform;

/// Deepest object hierarchy a file may build (prefab nesting included).
inline constexpr int kMaxObjectDepth = 128;
/// Deepest nesting of prefab instances inside prefabs.
inline constexpr int kMaxPrefabNesting = 16;
/// Most objects one load may create (prefab expansion included).
inline constexpr std::size_t kMaxObjectsPerLoad = 1u << 20;

/// Where the objects of a build go.
struct BuildOptions {
    /// Scene the objects belong to (ignored for objects under `parent`, which take its scene).
    SceneHandle scene = 0;
    /// Parent of the top-level objects; nullptr makes them roots.
    Transform* parent = nullptr;
};

/// What a build made.
struct BuildResult {
    /// The top-level objects, in file order (for a prefab: its root). Valid until destroyed.
    std::vector<Entity*> roots;
    /// Every object made, prefab contents included.
    std::size_t objectCount = 0;
    /// Every problem found; the objects are made as far as the file allows.
    ProblemList problems;
};

/// Builds every object of `doc` into `world`. Objects, components and field values are made
/// and every reference resolved first; then, when the build is not inside an outer
/// World::ActivationBatch, OnCreate runs for every active object in file order, then OnEnable.
/// Prefabs come from `prefabs` (read on first use).
BuildResult BuildDocument(World& world, PrefabLibrary& prefabs, const SceneDocument& doc,
                          const BuildOptions& options = {});

/// Names of the prefabs that `doc` instantiates itself (not those inside those prefabs), in
/// file order without repeats; used to read prefabs ahead of an asynchronous load.
std::vector<std::string> PrefabsUsedBy(const SceneDocument& doc);

}  // namespace ridge
