#pragma once
/// `RectTransform`: the layout of a user-interface object, beside its Transform.
///
/// Units are canvas pixels (screen pixels divided by the canvas's scale factor); y grows upwards
/// and a rectangle's origin is its lower-left corner. A rect is placed in its parent's rect:
///  - `anchorMin` / `anchorMax` (0..1 of the parent's rect) give the anchor box; equal anchors
///    are a point, different anchors stretch with the parent;
///  - `sizeDelta` is the size added to the anchor box (with point anchors: the size itself);
///  - `pivot` (0..1 of the own rect) is the point that is placed, and what rotation and scale of
///    the Transform turn around;
///  - `anchoredPosition` is the pivot's offset from the anchor point (the anchor box's point
///    at `pivot`).
/// The layout writes the Transform's local position (x, y) from these values, so world
/// positions of screen-space UI are screen pixels (origin lower left). Moving the Transform
/// directly (a tween, game code) is taken over: the next layout turns the new local position
/// back into `anchoredPosition`. The Transform's rotation and scale are left to their owner.
///
/// The parent's rect is that of the nearest ancestor with a RectTransform (an object without
/// one in between should sit at its parent's origin); a root canvas's rect is the screen.

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/reflect/type_registry.h"

#include <array>
#include <functional>

namespace ridge {

/// An axis-aligned rectangle: lower-left corner (x, y), width and height.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 center() const { return {x + width / 2, y + height / 2}; }
    /// True when `p` lies inside or on the border.
    bool Contains(Vec2 p) const {
        return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height;
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

/// The four corners of a rect in world space (screen pixels for screen-space canvases):
/// lower left, upper left, upper right, lower right.
using Corners = std::array<Vec2, 4>;

/// True when `p` lies inside the convex quad `c` (on the border counts).
bool QuadContains(const Corners& c, Vec2 p);

class RectTransform : public Component {
public:
    static void Reflect(TypeInfo<RectTransform>& t);

    /// Lower-left anchor, fractions of the parent's rect (0..1 each).
    Vec2 anchorMin{0.5f, 0.5f};
    /// Upper-right anchor, fractions of the parent's rect (0..1 each).
    Vec2 anchorMax{0.5f, 0.5f};
    /// The placed point, fraction of the own rect (0..1 each; (0.5, 0.5) is the centre).
    Vec2 pivot{0.5f, 0.5f};
    /// Size added to the anchor box, canvas pixels.
    Vec2 sizeDelta{100, 100};
    /// Pivot offset from the anchor point, canvas pixels.
    Vec2 anchoredPosition{0, 0};

    /// The own rect relative to the pivot (the pivot is at 0, 0), canvas pixels.
    Rect rect() const;
    /// The parent's rect relative to the parent's pivot.
    Rect ParentRect() const;
    /// World corners of the rect after the Transform hierarchy (screen pixels on screen-space
    /// canvases). Brings the layout of this object and its ancestors up to date first.
    Corners WorldCorners();
    /// Screen-space axis-aligned bounds of WorldCorners().
    Rect ScreenBounds();
    /// True when the screen point lies in the rect.
    bool ContainsScreenPoint(Vec2 screen);

    /// Sets the size along one axis (0 = x, 1 = y) keeping the anchors: adjusts sizeDelta.
    void SetSizeWithCurrentAnchors(int axis, float size);

    /// Writes the layout into the Transform's local position, first taking over a position the
    /// Transform was moved to since the last layout. The UI system calls it every frame.
    void ApplyLayout();
    /// Same, placed in `parentRect` (what ParentRect() gives). Does nothing when neither the
    /// fields, the parent's rect nor the Transform's position changed since the last layout.
    void ApplyLayout(const Rect& parentRect);
    /// The own rect (as rect()) when the parent's rect is `parentRect`.
    Rect RectIn(const Rect& parentRect) const;

private:
    /// What the last layout was made from: when all of it is unchanged, so is the layout.
    struct LayoutInputs {
        Vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
        Rect parent;
        friend bool operator==(const LayoutInputs&, const LayoutInputs&) = default;
    };
    LayoutInputs Inputs(const Rect& parentRect) const {
        return {anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition, parentRect};
    }
    bool written_ = false;
    Vec2 lastWritten_{0, 0};
    LayoutInputs laidOutFrom_{};
};

/// Lays out `root` and its active descendants, parents before children, each in its parent's
/// rect as worked out on the way down (so a deep tree costs one step per object). A root canvas
/// is placed by its canvas; `root`'s parent's rect is `parentRect`. `visit` runs on every object
/// after its own layout and before its children's.
void LayOutTree(Entity& root, const Rect& parentRect, const std::function<void(Entity&)>& visit);

}  // namespace ridge
