/*
 * Works out how large each canvas is, where its Transform sits and how canvas groups combine on
 * the way up the hierarchy. The screen size comes from the UI system, a CanvasScaler on the same
 * object turns it into a scale factor, and the canvas rect and transform are both derived from
 * those two numbers. Parent walks skip disabled components, so toggling a canvas or group changes
 * the result of the next query without any cached state to refresh.
 */
#include "engine/ui/canvas.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>

namespace ridge {

void Canvas::Reflect(TypeInfo<Canvas>& t) {
    t.field("renderMode", &Canvas::renderMode)
        .field("sortingOrder", &Canvas::sortingOrder)
        .field("worldCamera", &Canvas::worldCamera)
        .field("planeDistance", &Canvas::planeDistance)
        .field("horizontalNavigation", &Canvas::horizontalNavigation);
}

bool Canvas::IsRootCanvas() const {
    // The walk starts at the parent and ignores disabled canvases, so disabling an outer canvas
    // makes the ones nested directly in it roots.
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (const Canvas* c = t->entity().Get<Canvas>(); c && c->enabled()) return false;
    return true;
}

Canvas& Canvas::RootCanvas() {
    Canvas* root = this;
    // Keeps overwriting `root` up to the top, so the outermost enabled canvas wins, not the
    // nearest.
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (Canvas* c = t->entity().Get<Canvas>(); c && c->enabled()) root = c;
    return *root;
}

Vec2 Canvas::ScreenSize() const {
    if (const UiSystem* ui = world().System<UiSystem>()) return ui->screenSize();
    return {1280, 720};
}

float Canvas::scaleFactor() const {
    if (const CanvasScaler* s = Get<CanvasScaler>(); s && s->enabled())
        return s->ScaleFor(ScreenSize());
    return 1;
}

Rect Canvas::CanvasRect() const {
    const Vec2 size = ScreenSize() / scaleFactor();
    return {-size.x / 2, -size.y / 2, size.x, size.y};
}

void Canvas::PlaceTransform() {
    if (!IsRootCanvas()) return;
    const Vec2 screen = ScreenSize();
    const float s = scaleFactor();
    Transform& t = transform();
    const Vec3 centre{screen.x / 2, screen.y / 2, 0};
    if (t.position() != centre) t.SetPosition(centre);
    if (t.rotation() != math::kIdentity) t.SetRotation(math::kIdentity);
    Vec3 local{s, s, 1};
    if (Transform* p = t.parent()) {
        // Dividing by the parent's world scale cancels it: a factor of 2 under a parent scaled by
        // 4 gives a local scale of 0.5. A parent with a zero axis cannot be cancelled, so the
        // plain factor is kept instead of dividing by zero.
        const Vec3 ps = p->lossyScale();
        if (ps.x != 0 && ps.y != 0 && ps.z != 0) local /= ps;
    }
    if (t.localScale() != local) t.SetLocalScale(local);
}

void Canvas::OnEnable() {
    if (UiSystem* ui = world().System<UiSystem>()) {
        ui->Register(*this);
    } else if (!warnedNoSystem_) {
        // Latched per canvas, so enabling it repeatedly warns once.
        warnedNoSystem_ = true;
        Log::Warn(
            "Canvas on '{}': no UI system is installed (InstallUi); it is neither drawn "
            "nor clickable",
            entity().name);
    }
}

void Canvas::OnDisable() {
    if (UiSystem* ui = world().System<UiSystem>()) ui->Unregister(*this);
}

void CanvasScaler::Reflect(TypeInfo<CanvasScaler>& t) {
    t.field("uiScaleMode", &CanvasScaler::uiScaleMode)
        .field("scaleFactor", &CanvasScaler::scaleFactor)
        .field("referenceResolution", &CanvasScaler::referenceResolution)
        .field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
}

float CanvasScaler::ScaleFor(Vec2 screen) const {
    float s = 1;
    if (uiScaleMode == CanvasScaleMode::ConstantPixelSize) {
        s = scaleFactor;
    } else if (referenceResolution.x > 0 && referenceResolution.y > 0 && screen.x > 0 &&
               screen.y > 0) {
        const float m = math::Clamp01(matchWidthOrHeight);
        // Blends exponents, not ratios: a 1600 x 600 screen against 800 x 600 gives 1 and 0, so a
        // match of 0.5 yields 2^0.5, about 1.41.
        const float lw = std::log2(screen.x / referenceResolution.x);
        const float lh = std::log2(screen.y / referenceResolution.y);
        s = std::exp2(math::LerpUnclamped(lw, lh, m));
    }
    // CanvasRect divides by this value, so a zero, negative, infinite or NaN result becomes 1.
    return std::isfinite(s) && s > 0 ? s : 1.0f;
}

void CanvasGroup::Reflect(TypeInfo<CanvasGroup>& t) {
    t.field("alpha", &CanvasGroup::alpha)
        .field("interactable", &CanvasGroup::interactable)
        .field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

GroupState GroupStateOf(const Entity& entity) {
    GroupState s;
    for (const Transform* t = &entity.transform(); t; t = t->parent()) {
        bool stop = false;
        for (const CanvasGroup* g : t->entity().GetAll<CanvasGroup>()) {
            if (!g->enabled()) continue;
            s.alpha *= math::Clamp01(g->alpha);
            s.interactable = s.interactable && g->interactable;
            s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
            // Only noted here: the remaining groups on the same object still count, and the walk
            // ends after them.
            stop = stop || g->ignoreParentGroups;
        }
        if (stop) break;
    }
    return s;
}

}  // namespace ridge
