/*
 * Fills a world for the demo in a fixed order: component types are registered, the systems are
 * installed, and the scene is loaded last, so its contents meet types and systems that are already
 * in place.
 */
#include "engine/platform/demo_scene.h"

#include "engine/anim/anim_types.h"
#include "engine/anim/animation_system.h"
#include "engine/core/log.h"
#include "engine/nav/nav_types.h"
#include "engine/nav/navigation_system.h"
#include "engine/packages/packages_types.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/physics_types.h"
#include "engine/render/render_system.h"
#include "engine/render/render_types.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_types.h"

namespace ridge {

bool LoadDemoScene(World& world) {
    RegisterRenderTypes();
    RegisterAnimTypes();
    RegisterUiTypes();
    RegisterPackagesTypes();
    RegisterPhysicsTypes();
    RegisterNavTypes();
    InstallPhysics(world);
    InstallNavigation(world);
    InstallAnimation(world);
    InstallUi(world);
    InstallRender(world);
    SceneManager& scenes = InstallSceneManager(world);
    // The outcome is read straight after the call, which relies on the load having finished on
    // return rather than over later frames.
    const auto op = scenes.LoadSceneNow(kDemoScene);
    // The loader has logged every problem of the file.
    if (op->failed()) {
        Log::Error("demo: the scene '{}' did not load: {}", kDemoScene, op->error());
        return false;
    }
    return true;
}

}  // namespace ridge
