#pragma once
/// Registration of the user-interface component types with the type registry.

namespace ridge {

/// Registers RectTransform, Canvas, CanvasScaler, CanvasGroup, Image, Text, Button, Toggle and
/// Slider (idempotent).
void RegisterUiTypes();

}  // namespace ridge
