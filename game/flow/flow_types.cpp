/*
 * Makes the game-flow components known to the type registry by name and gives scene validation the
 * function that collects the flow's scene names. RegisterFlowTypes is the single entry point; it
 * returns nothing, and its effect is the entries it leaves in the registry and with the validator.
 * Its one piece of state is a function-local flag, which covers the collector alone.
 */
#include "game/flow/flow_types.h"

#include "engine/reflect/type_registry.h"
#include "engine/scene/validate.h"
#include "game/flow/controls_page.h"
#include "game/flow/dev_tools.h"
#include "game/flow/guiskript.h"
#include "game/flow/guiskript_zaloha.h"
#include "game/flow/hud_status.h"
#include "game/flow/hud_utilities.h"
#include "game/flow/level_button.h"
#include "game/flow/main_menu.h"
#include "game/flow/scene_names.h"
#include "game/flow/shop_items.h"
#include "game/flow/shop_selector.h"
#include "game/flow/shop_state.h"
#include "game/flow/startup.h"
#include "game/flow/touch_button_events.h"

namespace ridge {

void RegisterFlowTypes() {
    static bool registered = false;
    // The registered name is a separate string, so renaming a C++ class does not change it; both
    // have to be edited to keep them equal.
    TypeRegistry::Register<guiskriptZaloha>("guiskriptZaloha");
    TypeRegistry::Register<guiskript>("guiskript");
    TypeRegistry::Register<TouchButtonEvents>("TouchButtonEvents");
    TypeRegistry::Register<HudStatus>("HudStatus");
    TypeRegistry::Register<mainMenu>("mainMenu");
    TypeRegistry::Register<setStars>("setStars");
    TypeRegistry::Register<Loading>("Loading");
    TypeRegistry::Register<vyberPostavu>("vyberPostavu");
    TypeRegistry::Register<SelectDifficulty>("SelectDifficulty");
    TypeRegistry::Register<QualityScript>("QualityScript");
    TypeRegistry::Register<GetMemory>("GetMemory");
    TypeRegistry::Register<ProcentaSlider>("ProcentaSlider");
    TypeRegistry::Register<FramesPerSecond>("FramesPerSecond");
    TypeRegistry::Register<AnimationButtonOptimal>("AnimationButtonOptimal");
    TypeRegistry::Register<CanvasSkript>("CanvasSkript");
    TypeRegistry::Register<THSOptions>("THSOptions");
    TypeRegistry::Register<RealTime>("RealTime");
    TypeRegistry::Register<takeScreenShot>("takeScreenShot");
    TypeRegistry::Register<screenshots>("screenshots");
    TypeRegistry::Register<ReloadLvl>("ReloadLvl");
    TypeRegistry::Register<ItemsManager>("ItemsManager");
    TypeRegistry::Register<SelectorEditor>("SelectorEditor");
    TypeRegistry::Register<SelectorManager>("SelectorManager");
    TypeRegistry::Register<GameManagerSelector>("GameManagerSelector");
    TypeRegistry::Register<vyberZbrani>("vyberZbrani");
    TypeRegistry::Register<ControlsPage>("ControlsPage");
    // The type registrations above run on each call. The collector is added on the first call
    // only, since a later one finds the flag set and skips it.
    if (!registered) RegisterSceneNameCollector(CollectFlowSceneNames);
    registered = true;
}

}  // namespace ridge
