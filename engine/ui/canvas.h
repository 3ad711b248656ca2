#pragma once
/// Canvases (the roots of user-interface trees), their scalers and canvas groups.

#include "engine/core/component.h"
#include "engine/core/entity.h"
#include "engine/core/ref.h"
#include "engine/math/math.h"
#include "engine/reflect/enum_names.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/rect_transform.h"

namespace ridge {

/// How a canvas is shown.
enum class CanvasRenderMode {
    /// Drawn over everything, in screen pixels.
    ScreenSpaceOverlay,
    /// Drawn on a plane `planeDistance` in front of `worldCamera`, filling its view: laid out and
    /// hit in screen pixels exactly like an overlay, drawn beneath every overlay canvas.
    ScreenSpaceCamera,
};

/// The root of a user-interface tree. A root canvas (one with no canvas above it) covers the
/// screen: its rect is the screen size divided by its scale factor, centred, and its Transform
/// is placed so world positions below it are screen pixels. A canvas inside another canvas is
/// laid out and drawn as part of it.
class Canvas : public Behaviour {
public:
    static void Reflect(TypeInfo<Canvas>& t);

    CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
    /// Draw order among canvases of the same mode: higher draws on top and is hit first.
    int sortingOrder = 0;
    /// The camera of a ScreenSpaceCamera canvas (the main camera when unset).
    Ref<Entity> worldCamera;
    /// Distance in metres of a ScreenSpaceCamera canvas's plane from its camera.
    float planeDistance = 100;
    /// Whether left and right (keys, d-pad, stick) move the focus between this canvas's
    /// widgets. False leaves them to the game, which reads them from
    /// UiSystem::movesLeftToGame() (a shop's item carousel); a focused slider still takes them.
    bool horizontalNavigation = true;

    /// True when no enabled canvas sits above this one.
    bool IsRootCanvas() const;
    /// The root canvas this canvas belongs to (itself for a root).
    Canvas& RootCanvas();
    /// Screen pixels per canvas pixel (from a CanvasScaler on the same object; 1 without one).
    float scaleFactor() const;
    /// The canvas rect relative to its centre, canvas pixels.
    Rect CanvasRect() const;
    /// Screen size in pixels (from the UI system; 1280 x 720 without one).
    Vec2 ScreenSize() const;
    /// Places a root canvas's Transform: centre of the screen, scaled by the scale factor.
    void PlaceTransform();

    void OnEnable() override;
    void OnDisable() override;

private:
    bool warnedNoSystem_ = false;
};

/// How a CanvasScaler sizes its canvas.
enum class CanvasScaleMode {
    /// A canvas pixel is `scaleFactor` screen pixels.
    ConstantPixelSize,
    /// The canvas behaves as if the screen had `referenceResolution`, blending between matching
    /// the width (0) and the height (1) by `matchWidthOrHeight` (in logarithmic space, so a
    /// screen twice as wide and half as high scales by 1 at 0.5).
    ScaleWithScreenSize,
};

/// Sets the scale factor of the canvas on its object.
class CanvasScaler : public Behaviour {
public:
    static void Reflect(TypeInfo<CanvasScaler>& t);

    CanvasScaleMode uiScaleMode = CanvasScaleMode::ConstantPixelSize;
    /// Screen pixels per canvas pixel in ConstantPixelSize mode (> 0).
    float scaleFactor = 1;
    /// The resolution the layout was designed for, pixels (each > 0).
    Vec2 referenceResolution{800, 600};
    /// 0 = match the width, 1 = match the height, between blends.
    float matchWidthOrHeight = 0;

    /// Scale factor for a screen of `screen` pixels (always > 0 and finite).
    float ScaleFor(Vec2 screen) const;
};

/// Fades and switches off a whole subtree of user interface.
class CanvasGroup : public Behaviour {
public:
    static void Reflect(TypeInfo<CanvasGroup>& t);

    /// Opacity 0..1 multiplied into everything below.
    float alpha = 1;
    /// When false, no selectable below reacts (they still block what lies under them).
    bool interactable = true;
    /// When false, nothing below is hit by the pointer: clicks go to what lies underneath.
    bool blocksRaycasts = true;
    /// Ignores the groups above this one.
    bool ignoreParentGroups = false;
};

/// The combined effect of every enabled canvas group above (and on) an object.
struct GroupState {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};

/// Walks from `entity` up through its ancestors, combining enabled canvas groups until one
/// that ignores its parents.
GroupState GroupStateOf(const Entity& entity);

}  // namespace ridge

RIDGE_ENUM_NAMES(ridge::CanvasRenderMode, "ScreenSpaceOverlay", "ScreenSpaceCamera");
RIDGE_ENUM_NAMES(ridge::CanvasScaleMode, "ConstantPixelSize", "ScaleWithScreenSize");
