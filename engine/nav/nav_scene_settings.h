#pragma once
/// Scene components that steer the navigation bake: `NavSceneSettings` (one per scene: the bake
/// settings and when to bake) and `NavStatic` (marks an object tree as navigation geometry, an
/// obstacle, or something to leave out).

#include "engine/core/component.h"
#include "engine/nav/nav_settings.h"
#include "engine/reflect/enum_names.h"

namespace ridge {

template <typename T>
class TypeInfo;

/// Bake settings of the scene it is in. When the scene starts, it asks the navigation system to
/// bake (unless `bakeOnLoad` is off); the bake happens at the start of the next frame, before
/// any OnStart or OnUpdate of that frame.
class NavSceneSettings final : public Component {
public:
    /// See NavBakeSettings for meaning, units and ranges.
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentClimb = 0.4f;
    float agentSlope = 45.0f;
    float cellSize = 0.2f;
    float cellHeight = 0.05f;
    int tileSize = 64;
    float minRegionArea = 2.0f;
    /// Only colliders under an object with a NavStatic component are baked (default: every
    /// static collider).
    bool markedOnly = false;
    /// Bake when the scene starts.
    bool bakeOnLoad = true;

    /// The settings as a plain struct.
    NavBakeSettings Settings() const;

    /// Asks for a bake at the start of the next frame (when `bakeOnLoad`).
    void OnCreate() override;
    /// The scene goes: the next frame bakes what is left, or drops the mesh.
    void OnDestroy() override;
    /// Every field above, by its name.
    static void Reflect(TypeInfo<NavSceneSettings>& t);
};

/// Marks this object and its children as navigation geometry of the given kind. The nearest
/// NavStatic up the hierarchy decides for each collider.
class NavStatic final : public Component {
public:
    /// Walkable (default), NotWalkable (blocks but is never walked on) or Ignore (left out).
    NavArea area = NavArea::Walkable;

    /// The field `area` (by member name in scene files).
    static void Reflect(TypeInfo<NavStatic>& t);
};

}  // namespace ridge

RIDGE_ENUM_NAMES(ridge::NavArea, "Walkable", "NotWalkable", "Ignore");
