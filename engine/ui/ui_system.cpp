/*
 * Turns queued pointer events into hover, press, drag and click calls on widgets, and turns the
 * registered canvases into ordered lists for drawing and hit testing. Both lists start from
 * Canvases(), which sorts bottom first; drawing walks it forwards and hit testing backwards, so
 * the picture and the clicks agree. In the input phase layout runs first, then the pointer queue,
 * then navigation. Hover, press and position state is kept per pointer id, while widgets hold
 * counts of the pointers on them, so several pointers can share a widget.
 */
#include "engine/ui/ui_system.h"

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/ui/ui_tree.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace ridge {
namespace {

using ui_tree::HandlerFor;
using ui_tree::Walk;

// Signs are dropped so a mirrored transform still gives a positive size: a scale of (-2, 0.5)
// yields 2. The z scale plays no part.
float LargestScale(const Transform& t) {
    const Vec3 s = t.lossyScale();
    return std::max(std::fabs(s.x), std::fabs(s.y));
}

}  // namespace

UiSystem::UiSystem() : measurer_(std::make_shared<ApproximateMeasurer>()) {}
UiSystem::~UiSystem() = default;

void UiSystem::SetScreenSize(Vec2 pixels) {
    // Written as a negated "greater than" test because comparisons with NaN are false, so NaN
    // lands in the refusal. Infinity passes the comparison and needs the isfinite checks.
    if (!(pixels.x > 0 && pixels.y > 0 && std::isfinite(pixels.x) && std::isfinite(pixels.y))) {
        Log::Error("UI screen size {} x {} refused: both sides must be positive pixel counts",
                   pixels.x, pixels.y);
        return;
    }
    screen_ = pixels;
}

void UiSystem::SetTextMeasurer(std::shared_ptr<const TextMeasurer> measurer) {
    // A null argument brings back the approximate measurer, so measurer_ is never null and
    // textMeasurer() can dereference it unchecked.
    measurer_ = measurer ? std::move(measurer) : std::make_shared<ApproximateMeasurer>();
}

void UiSystem::Register(Canvas& canvas) {
    for (const auto& r : canvases_)
        if (r.Get() == &canvas) return;
    canvases_.emplace_back(&canvas);
}

void UiSystem::Unregister(Canvas& canvas) {
    // Also sweeps out references whose canvas no longer exists.
    std::erase_if(canvases_, [&](const Ref<Canvas>& r) { return r.Get() == &canvas || !r; });
}

std::vector<Canvas*> UiSystem::Canvases() const {
    struct Placed {
        Canvas* canvas;
        std::vector<std::uint32_t> path;  // Transform::SceneOrderKey
    };
    std::vector<Placed> placed;
    // The scene key is computed once per canvas here instead of in every comparison of the sort.
    for (const auto& r : canvases_)
        if (Canvas* c = r.Get(); c && c->isActiveAndEnabled() && c->IsRootCanvas())
            placed.push_back({c, c->transform().SceneOrderKey()});
    // Equal sorting orders keep the order of the scene, not the order the canvases were last
    // switched on in.
    std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        const bool aOverlay = a.canvas->renderMode == CanvasRenderMode::ScreenSpaceOverlay;
        const bool bOverlay = b.canvas->renderMode == CanvasRenderMode::ScreenSpaceOverlay;
        // Render mode outranks sortingOrder: an overlay canvas with order -5 still comes after a
        // camera-space one with order 10.
        if (aOverlay != bOverlay) return bOverlay;
        if (a.canvas->sortingOrder != b.canvas->sortingOrder)
            return a.canvas->sortingOrder < b.canvas->sortingOrder;
        // Vectors compare element by element and a prefix comes first: {0, 2} sorts before {0, 2,
        // 1}, and both before {1}.
        return a.path < b.path;
    });
    std::vector<Canvas*> out;
    out.reserve(placed.size());
    for (const Placed& p : placed)
        out.push_back(p.canvas);
    return out;
}

void UiSystem::Layout() {
    for (Canvas* canvas : Canvases()) {
        canvas->PlaceTransform();
        LayOutTree(canvas->entity(), canvas->CanvasRect(), [](Entity& e) {
            // A slider moves its fill and handle, which lie below it: do it before them.
            if (auto* s = e.Get<Slider>(); s && s->isActiveAndEnabled()) s->UpdateVisuals();
        });
    }
}

// Tints are gathered in a walk of their own because a selectable may target a graphic that the
// drawing walk reaches before the selectable itself. The items hold raw pointers, so use them
// before any graphic or canvas is destroyed.
std::vector<DrawItem> UiSystem::CollectDrawables() {
    Layout();
    std::vector<DrawItem> out;
    for (Canvas* canvas : Canvases()) {
        std::vector<std::pair<const Graphic*, Color>> tints;
        Walk(canvas->entity(), [&](Entity& e) {
            for (Selectable* s : e.GetAll<Selectable>())
                if (s->isActiveAndEnabled())
                    if (Graphic* g = s->TargetGraphic()) {
                        Color tint = s->CurrentTint();
                        // The focused widget borrows its highlighted colour, but a press keeps its
                        // own tint so that it stays visible.
                        if (focusShown_ && s->isFocused() && s->IsInteractable() && !s->isPressed())
                            tint = s->highlightedColor;
                        tints.emplace_back(g, tint);
                    }
        });
        Walk(canvas->entity(), [&](Entity& e) {
            auto* rt = e.Get<RectTransform>();
            // Ends only this entity's turn; Walk still visits its children.
            if (!rt) return;
            for (Graphic* g : e.GetAll<Graphic>()) {
                if (!g->enabled()) continue;
                DrawItem item;
                item.graphic = g;
                item.canvas = canvas;
                item.corners = rt->WorldCorners();
                item.alpha = GroupStateOf(e).alpha;
                item.scale = LargestScale(e.transform());
                // There is no early exit, so when several selectables target one graphic the last
                // one in the walk decides its tint.
                for (const auto& [graphic, tint] : tints)
                    if (graphic == g) item.tint = tint;
                out.push_back(item);
            }
        });
    }
    return out;
}

// Both levels are reversed: canvas A with graphics a1, a2 below canvas B with b1, b2 gives b2, b1,
// a2, a1.
std::vector<UiSystem::HitTarget> UiSystem::HitTargets() const {
    std::vector<HitTarget> out;
    const auto canvases = Canvases();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        std::vector<HitTarget> inCanvas;
        Walk((*it)->entity(), [&](Entity& e) {
            auto* rt = e.Get<RectTransform>();
            if (!rt) return;
            for (Graphic* g : e.GetAll<Graphic>()) {
                if (!g->enabled() || !g->raycastTarget) continue;
                if (!GroupStateOf(e).blocksRaycasts) continue;
                inCanvas.push_back({g, rt->WorldCorners()});
            }
        });
        // Later in the tree draws on top.
        out.insert(out.end(), inCanvas.rbegin(), inCanvas.rend());
    }
    return out;
}

std::vector<Graphic*> UiSystem::RaycastAll(Vec2 screen) {
    // Corners are read from the transforms, so layout has to be current before testing. Each ray
    // cast therefore costs a full layout pass.
    Layout();
    std::vector<Graphic*> out;
    for (const HitTarget& t : HitTargets())
        if (QuadContains(t.corners, screen)) out.push_back(t.graphic);
    return out;
}

Graphic* UiSystem::Raycast(Vec2 screen) {
    auto hits = RaycastAll(screen);
    return hits.empty() ? nullptr : hits.front();
}

// Only the topmost graphic is asked. One with no enabled selectable on itself or its ancestors
// gives nullptr and shields the widgets beneath it.
Selectable* UiSystem::HandlerAt(Vec2 screen) {
    Graphic* top = Raycast(screen);
    return top ? HandlerFor(top->entity()) : nullptr;
}

bool UiSystem::IsPointerOverUi(int pointerId) {
    if (pointerId != kAnyPointer) {
        // A position outlives the release and is dropped only by Cancel, so a released pointer
        // still answers for the place it was last seen.
        auto it = positions_.find(pointerId);
        return it != positions_.end() && Raycast(it->second) != nullptr;
    }
    for (const auto& [id, pos] : positions_)
        if (Raycast(pos)) return true;
    return false;
}

bool UiSystem::IsPointerCaptured(int pointerId) const {
    // overUi is fixed at press time: dragging off the interface keeps the capture, and dragging
    // onto it does not start one.
    for (const auto& [id, press] : presses_)
        if ((pointerId == kAnyPointer || id == pointerId) && press.overUi) return true;
    return false;
}

Vec2 UiSystem::PointerPosition(int pointerId) const {
    auto it = positions_.find(pointerId);
    return it == positions_.end() ? Vec2{0, 0} : it->second;
}

void UiSystem::QueuePointer(const UiPointerEvent& event) {
    if (!math::IsFinite(event.position.x) || !math::IsFinite(event.position.y)) {
        Log::Error("pointer {} event at a non-finite position refused", event.pointerId);
        return;
    }
    queue_.push_back(event);
}

void UiSystem::ProcessPointerEvents() {
    std::vector<UiPointerEvent> events;
    // Swapping first means that events queued by a widget callback wait for the next call instead
    // of growing the list being iterated.
    events.swap(queue_);
    for (const UiPointerEvent& e : events)
        Handle(e);
}

// Hover is a count: with two pointers on a widget, one leaving takes it from 2 to 1 and it stays
// hovered.
void UiSystem::SetHover(int pointerId, Selectable* handler) {
    Ref<Selectable>& slot = hovers_[pointerId];
    if (slot.Get() == handler) return;
    if (Selectable* old = slot.Get()) old->hoverCount_ = std::max(0, old->hoverCount_ - 1);
    slot = handler;
    if (handler) ++handler->hoverCount_;
}

void UiSystem::Handle(const UiPointerEvent& e) {
    const int id = e.pointerId;
    // PointerCancel sends 0, 0 as a filler position, which must not be stored as a real one.
    if (e.action == PointerAction::Cancel) {
        positions_.erase(id);
    } else {
        positions_[id] = e.position;
    }
    auto call = [](Selectable& s, const char* what, const std::function<void()>& fn) {
        s.world().Invoke(s, what, fn);
    };
    switch (e.action) {
        case PointerAction::Move: {
            focusShown_ = false;  // the pointer is in use: no focus ring until a key says so
            SetHover(id, HandlerAt(e.position));
            auto it = presses_.find(id);
            // The drag goes to the widget that took the press, wherever the pointer is now, so a
            // slider keeps following a pointer that has left it.
            if (it != presses_.end() && it->second.delivered)
                if (Selectable* s = it->second.handler.Get(); s && s->IsInteractable()) {
                    const PointerData data{id, e.position, it->second.pressPosition};
                    call(*s, "OnDrag", [&] { s->OnDrag(data); });
                }
            break;
        }
        case PointerAction::Down: {
            // Counting a repeat would raise pressCount_ twice while the single Up lowers it once,
            // leaving the widget pressed.
            if (presses_.contains(id)) break;  // already down: a repeated report
            Press press;
            press.pressPosition = e.position;
            // Kept apart from the handler: a press on a plain panel reaches no widget but still
            // counts as captured.
            press.overUi = Raycast(e.position) != nullptr;
            Selectable* s = HandlerAt(e.position);
            SetHover(id, s);
            focusShown_ = false;
            if (s && s->IsInteractable()) {
                if (s->navigable) MoveFocus(s);
                press.handler = s;
                press.delivered = true;
                ++s->pressCount_;
                const PointerData data{id, e.position, e.position};
                call(*s, "OnPointerDown", [&] { s->OnPointerDown(data); });
            }
            // Stored even without a handler, so that IsPointerCaptured can see it and the matching
            // Up can end it.
            presses_[id] = press;
            break;
        }
        case PointerAction::Up:
        case PointerAction::Cancel: {
            auto it = presses_.find(id);
            if (it == presses_.end()) break;
            // Copied and erased before any callback, so the press is over even if its widget is
            // gone, and the callbacks see the pointer as no longer captured.
            const Press press = it->second;
            presses_.erase(it);
            Selectable* s = press.handler.Get();
            if (!s || !press.delivered) break;
            // Interactability is not checked here: a widget disabled while held must still lose
            // its press and hear the release. Only the click below requires it.
            s->pressCount_ = std::max(0, s->pressCount_ - 1);
            const PointerData data{id, e.position, press.pressPosition};
            call(*s, "OnPointerUp", [&] { s->OnPointerUp(data); });
            if (e.action == PointerAction::Up) {
                // The up handler may have destroyed or hidden things: look again.
                Selectable* now = press.handler.Get();
                // HandlerAt lays out and casts afresh. Pressing A and releasing on B clicks
                // neither; leaving A and returning before the release does click it.
                if (now && now->IsInteractable() && HandlerAt(e.position) == now)
                    call(*now, "OnPointerClick", [&] { now->OnPointerClick(data); });
            }
            break;
        }
    }
    // A cancelled pointer is gone; a released one (the mouse) keeps hovering until it moves.
    if (e.action == PointerAction::Cancel) SetHover(id, nullptr);
}

void UiSystem::Record(GuiCommand command) { commands_.push_back(std::move(command)); }

// Pointer events go before navigation because a press can move the focus from which the navigation
// commands then start.
void UiSystem::OnInput() {
    Layout();
    ProcessPointerEvents();
    ProcessNavigation();
}

void UiSystem::OnRender() {
    commands_.clear();
    guiMatrix = {};
    guiTint = {1, 1, 1, 1};
}

UiSystem& InstallUi(World& world) {
    if (UiSystem* existing = world.System<UiSystem>()) return *existing;
    return world.AddSystem<UiSystem>();
}

// Looked up on each call and not cached, so the answer follows a change of the current world.
UiSystem* EventSystem::Current() {
    World* w = World::Current();
    return w ? w->System<UiSystem>() : nullptr;
}

bool EventSystem::IsPointerOverUi(int pointerId) {
    UiSystem* ui = Current();
    return ui && ui->IsPointerOverUi(pointerId);
}

}  // namespace ridge
