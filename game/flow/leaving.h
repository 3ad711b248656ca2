#pragma once
/// Leaving a scene from the game flow's buttons: the clock runs again (a paused or finished level
/// stopped it) and the scene manager loads the next scene at the end of the frame.

#include "engine/core/component.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"

#include <string_view>

namespace ridge::flow {

/// Loads `scene` with time scale 1.
inline void LeaveFor(World& world, std::string_view scene) {
    Time::SetTimeScale(1);
    if (SceneManager* scenes = world.System<SceneManager>()) scenes->LoadScene(scene);
}

/// Loads again, with time scale 1, the scene `c`'s object belongs to.
inline void ReloadSceneOf(const Component& c) {
    Time::SetTimeScale(1);
    if (SceneManager* scenes = c.world().System<SceneManager>())
        scenes->LoadScene(scenes->SceneNameOf(c.entity()));
}

}  // namespace ridge::flow
