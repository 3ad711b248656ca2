#include "game/flow/flow_types.h"

#include "engine/reflect/type_registry.h"
#include "game/flow/guiskript_zaloha.h"
#include "game/flow/hud_status.h"
#include "game/flow/touch_button_events.h"

namespace ridge {

void RegisterFlowTypes() {
    TypeRegistry::Register<guiskriptZaloha>("guiskriptZaloha");
    TypeRegistry::Register<TouchButtonEvents>("TouchButtonEvents");
    TypeRegistry::Register<HudStatus>("HudStatus");
}

}  // namespace ridge
