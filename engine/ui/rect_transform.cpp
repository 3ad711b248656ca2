/*
 * Works out where user-interface rectangles sit in their parents and writes the result into the
 * local positions of their Transforms. Sizes flow downwards: a root canvas supplies the outermost
 * rect and RectIn derives a child's rect from its parent's. LayOutTree hands those rects down as
 * it descends, while calls on a single object climb the ancestors through ParentRect. Corner and
 * hit queries bring the ancestors' layout up to date first, because they read the Transform.
 */
#include "engine/ui/rect_transform.h"

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/ui/canvas.h"

#include <algorithm>
#include <vector>

namespace ridge {

bool QuadContains(const Corners& c, Vec2 p) {
    // Inside a convex quad: on the same side of every edge (either winding).
    bool anyPositive = false, anyNegative = false;
    for (std::size_t i = 0; i < 4; ++i) {
        const Vec2 a = c[i], b = c[(i + 1) % 4];
        // For corners (0,0), (0,1), (1,1), (1,0), the point (2,0.5) gives -2 on the first edge and
        // +1 on the third; mixed signs mean outside.
        const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        // The small tolerance lets a point on an edge count as inside despite rounding.
        anyPositive |= cross > 1e-4f;
        anyNegative |= cross < -1e-4f;
    }
    return !(anyPositive && anyNegative);
}

void RectTransform::Reflect(TypeInfo<RectTransform>& t) {
    t.field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot)
        .field("sizeDelta", &RectTransform::sizeDelta)
        .field("anchoredPosition", &RectTransform::anchoredPosition);
}

namespace {

// Null for a disabled or nested canvas too, so such an object is laid out by its RectTransform
// like any other.
Canvas* RootCanvasOn(const Entity& e) {
    Canvas* c = e.Get<Canvas>();
    return c && c->enabled() && c->IsRootCanvas() ? c : nullptr;
}

bool Finite(Vec2 v) { return math::IsFinite(v.x) && math::IsFinite(v.y); }

}  // namespace

Rect RectTransform::rect() const {
    if (Canvas* c = RootCanvasOn(entity())) return c->CanvasRect();
    return RectIn(ParentRect());
}

Rect RectTransform::RectIn(const Rect& parent) const {
    // With a parent 200 wide, anchors 0.25 to 0.75 and sizeDelta 20, the width is 200 * 0.5 + 20 =
    // 120; a pivot of 0.5 then puts the left edge at -60.
    const float w = parent.width * (anchorMax.x - anchorMin.x) + sizeDelta.x;
    const float h = parent.height * (anchorMax.y - anchorMin.y) + sizeDelta.y;
    return {-pivot.x * w, -pivot.y * h, w, h};
}

Rect RectTransform::ParentRect() const {
    // The canvas is tested before the RectTransform because a root canvas dictates its own rect.
    // Ancestors with neither are skipped.
    for (Transform* t = transform().parent(); t; t = t->parent()) {
        if (Canvas* c = RootCanvasOn(t->entity())) return c->CanvasRect();
        if (auto* rt = t->entity().Get<RectTransform>()) return rt->rect();
    }
    // With no such ancestor the parent is a zero rect, so anchors add nothing and sizeDelta alone
    // is the size.
    return {};
}

void RectTransform::ApplyLayout() {
    if (RootCanvasOn(entity())) return;  // placed by its canvas
    ApplyLayout(ParentRect());
}

void RectTransform::ApplyLayout(const Rect& p) {
    const Vec3 lp = transform().localPosition();
    // Exact comparison is intended: a difference from the last written position means something
    // else moved the Transform.
    const bool moved = lp.x != lastWritten_.x || lp.y != lastWritten_.y;
    if (written_ && !moved && laidOutFrom_ == Inputs(p)) return;
    // With a parent from x = -100, 200 wide, anchors 0 to 1 and pivot 0.25, the reference is -50.
    // An anchoredPosition of 10 gives -40; if a tween then moves the Transform to -30,
    // anchoredPosition becomes 20.
    const Vec2 reference{p.x + p.width * math::LerpUnclamped(anchorMin.x, anchorMax.x, pivot.x),
                         p.y + p.height * math::LerpUnclamped(anchorMin.y, anchorMax.y, pivot.y)};
    // An outside move wins over a simultaneous edit of anchoredPosition. Before the first layout
    // there is nothing to compare with, so the initial local position is not taken over.
    if (written_ && moved) anchoredPosition = Vec2(lp.x, lp.y) - reference;
    const Vec2 target = reference + anchoredPosition;
    if (!Finite(target)) {
        Log::Error(
            "RectTransform on '{}': layout gives a non-finite position (anchoredPosition "
            "{}, {}); check anchors, pivot and sizes",
            entity().name, anchoredPosition.x, anchoredPosition.y);
        // Returns before the bookkeeping is updated, so this failed layout is not recorded as
        // done.
        return;
    }
    if (target.x != lp.x || target.y != lp.y)
        transform().SetLocalPosition({target.x, target.y, lp.z});
    lastWritten_ = target;
    written_ = true;
    // Taken afresh because anchoredPosition may have changed above; older inputs would force a
    // needless second layout.
    laidOutFrom_ = Inputs(p);
}

namespace {

// Objects are reached only below active ones, so an object's own flag says whether it is on.
void LayOut(Entity& e, const Rect& parent, const std::function<void(Entity&)>& visit) {
    if (!e.activeSelf()) return;
    Canvas* canvas = RootCanvasOn(e);
    RectTransform* rt = canvas ? nullptr : e.Get<RectTransform>();
    if (rt) rt->ApplyLayout(parent);
    visit(e);
    // After the visit, which may have resized this rect; one without a rect passes its
    // parent's rect down.
    const Rect own = canvas ? canvas->CanvasRect() : rt ? rt->RectIn(parent) : parent;
    // Neither a layout nor a visit reparents objects; the list is read afresh at every step all
    // the same, so a change could never read past its end.
    const std::vector<Transform*>& children = e.transform().children();
    for (std::size_t i = 0; i < children.size(); ++i)
        LayOut(children[i]->entity(), own, visit);
}

}  // namespace

void LayOutTree(Entity& root, const Rect& parentRect, const std::function<void(Entity&)>& visit) {
    // LayOut checks only an object's own flag, so the ancestors of the starting object are covered
    // here.
    if (root.activeInHierarchy()) LayOut(root, parentRect, visit);
}

Corners RectTransform::WorldCorners() {
    // Lay out this object and its ancestors, root first, so the Transform is current.
    std::vector<RectTransform*> chain;
    Canvas* root = nullptr;
    for (Transform* t = &transform(); t; t = t->parent()) {
        if (Canvas* c = RootCanvasOn(t->entity())) {
            root = c;
            break;
        }
        if (auto* rt = t->entity().Get<RectTransform>()) chain.push_back(rt);
    }
    if (root) root->PlaceTransform();
    // The chain was gathered from the object upwards, so it runs in reverse: each TransformPoint
    // below depends on all the ancestors' positions.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        (*it)->ApplyLayout();
    const Rect r = rect();
    const Vec2 local[4] = {
        {r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
    Corners out{};
    for (std::size_t i = 0; i < 4; ++i) {
        const Vec3 w = transform().TransformPoint({local[i].x, local[i].y, 0});
        out[i] = {w.x, w.y};
    }
    return out;
}

Rect RectTransform::ScreenBounds() {
    const Corners c = WorldCorners();
    Vec2 lo = c[0], hi = c[0];
    for (const Vec2& p : c) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) {
    // Tests the real quad, not ScreenBounds, whose box also covers empty corners around a rotated
    // rect.
    return QuadContains(WorldCorners(), screen);
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    if (axis != 0 && axis != 1) {
        Log::Error("RectTransform on '{}': axis {} is not 0 (x) or 1 (y)", entity().name, axis);
        return;
    }
    const Rect p = ParentRect();
    const float parentSize = axis == 0 ? p.width : p.height;
    // Inverts the size formula in RectIn: for size 150 in a parent of 200 with anchors 0.25 to
    // 0.75, sizeDelta becomes 50. The pivot stays put, so the rect grows or shrinks around it.
    sizeDelta[axis] = size - parentSize * (anchorMax[axis] - anchorMin[axis]);
}

}  // namespace ridge
