/*
 * Fills the type registry with the user-interface component types, pairing each class with the
 * string that lookups by name must use.
 */
#include "engine/ui/ui_types.h"

#include "engine/reflect/type_registry.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace ridge {

// A component class missing from this list cannot be found through TypeRegistry::Find unless other
// code registers it.
void RegisterUiTypes() {
    TypeRegistry::Register<RectTransform>("RectTransform");
    TypeRegistry::Register<Canvas>("Canvas");
    TypeRegistry::Register<CanvasScaler>("CanvasScaler");
    TypeRegistry::Register<CanvasGroup>("CanvasGroup");
    TypeRegistry::Register<Image>("Image");
    TypeRegistry::Register<Text>("Text");
    TypeRegistry::Register<Button>("Button");
    TypeRegistry::Register<Toggle>("Toggle");
    TypeRegistry::Register<Slider>("Slider");
}

}  // namespace ridge
