/*
 * Ties each on-screen control class to the string under which the type registry knows it.
 */
#include "engine/input/input_types.h"

#include "engine/input/touch_controls.h"
#include "engine/reflect/type_registry.h"

namespace ridge {

void RegisterInputTypes() {
    TypeRegistry::Register<TouchButton>("TouchButton");
    TypeRegistry::Register<TouchJoystick>("TouchJoystick");
    TypeRegistry::Register<TouchPad>("TouchPad");
}

}  // namespace ridge
