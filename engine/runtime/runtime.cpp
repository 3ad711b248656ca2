#include "engine/runtime/runtime.h"

#include "engine/anim/anim_types.h"
#include "engine/anim/animation_system.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/audio_types.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/input/input_types.h"
#include "engine/input/touch_controls.h"
#include "engine/nav/nav_types.h"
#include "engine/nav/navigation_system.h"
#include "engine/packages/ads.h"
#include "engine/packages/packages_types.h"
#include "engine/packages/tween.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/physics_types.h"
#include "engine/platform/device.h"
#include "engine/render/render_system.h"
#include "engine/render/render_types.h"
#include "engine/platform/pointer_routing.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_types.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_types.h"

namespace ridge {

void RegisterEngineTypes() {
    RegisterSceneTypes();
    RegisterPhysicsTypes();
    RegisterNavTypes();
    RegisterAnimTypes();
    RegisterInputTypes();
    RegisterPackagesTypes();
    RegisterAudioTypes();
    RegisterUiTypes();
    RegisterRenderTypes();
}

void InstallEngine(World& world, const EngineOptions& options) {
    InstallInput(world);
    InstallTouchControls(world);
    InstallUi(world);
    InstallPointerRouting(world);
    InstallDevice(world);
    InstallTweening(world);
    InstallAdServices(world);
    InstallPhysics(world);
    InstallNavigation(world);
    InstallAnimation(world);
    InstallAudio(world, options.headless ? AudioOutput::Null : AudioOutput::Device);
    InstallSceneManager(world);
    InstallRender(world);
}

}  // namespace ridge
