/*
 * Carries a scene's bake settings to the navigation system and tells it when they come or go. The
 * two lifecycle hooks only raise a flag there; the bake runs later and reads the values through
 * `Settings()` at that point, so edits made in between still count.
 */
#include "engine/nav/nav_scene_settings.h"

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/nav/navigation_system.h"
#include "engine/reflect/type_registry.h"

namespace ridge {

NavBakeSettings NavSceneSettings::Settings() const {
    NavBakeSettings s;
    s.agentRadius = agentRadius;
    s.agentHeight = agentHeight;
    s.agentClimb = agentClimb;
    s.agentSlope = agentSlope;
    s.cellSize = cellSize;
    s.cellHeight = cellHeight;
    s.tileSize = tileSize;
    s.minRegionArea = minRegionArea;
    return s;
}

void NavSceneSettings::OnCreate() {
    if (!bakeOnLoad) return;
    if (NavigationSystem* s = world().System<NavigationSystem>())
        s->SceneSettingsChanged();
    else
        Log::Warn(
            "NavSceneSettings on '{}': the world has no navigation system (call "
            "InstallNavigation at start-up); no mesh is baked",
            entity().name);
}

// Does not look at `bakeOnLoad`, unlike OnCreate, so a mesh baked on explicit request is also
// replaced or dropped when the settings go. Without a navigation system there is nothing to update
// and nothing is logged.
void NavSceneSettings::OnDestroy() {
    if (NavigationSystem* s = world().System<NavigationSystem>()) s->SceneSettingsChanged();
}

void NavSceneSettings::Reflect(TypeInfo<NavSceneSettings>& t) {
    t.field("agentRadius", &NavSceneSettings::agentRadius)
        .field("agentHeight", &NavSceneSettings::agentHeight)
        .field("agentClimb", &NavSceneSettings::agentClimb)
        .field("agentSlope", &NavSceneSettings::agentSlope)
        .field("cellSize", &NavSceneSettings::cellSize)
        .field("cellHeight", &NavSceneSettings::cellHeight)
        .field("tileSize", &NavSceneSettings::tileSize)
        .field("minRegionArea", &NavSceneSettings::minRegionArea)
        .field("markedOnly", &NavSceneSettings::markedOnly)
        .field("bakeOnLoad", &NavSceneSettings::bakeOnLoad);
}

void NavStatic::Reflect(TypeInfo<NavStatic>& t) { t.field("area", &NavStatic::area); }

}  // namespace ridge
