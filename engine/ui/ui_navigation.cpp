// Keyboard and gamepad navigation of the UI system: which widgets can be focused, how the focus
// moves, what submit and back press, and where the focus goes when panels open and close (the
// rules are in ui_navigation.h).
#include "engine/ui/ui_navigation.h"

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_tree.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ridge {
namespace {

bool IsMove(NavCommand c) {
    return c == NavCommand::Up || c == NavCommand::Down || c == NavCommand::Left ||
           c == NavCommand::Right;
}

Vec2 DirectionOf(NavCommand c) {
    switch (c) {
        case NavCommand::Up:
            return {0, 1};
        case NavCommand::Down:
            return {0, -1};
        case NavCommand::Left:
            return {-1, 0};
        default:
            return {1, 0};
    }
}

/// Distance between the intervals [aLo, aHi] and [bLo, bHi]; 0 when they overlap.
float IntervalGap(float aLo, float aHi, float bLo, float bHi) {
    return std::max({0.0f, bLo - aHi, aLo - bHi});
}

/// Screen points where the pointer would have to reach a widget for it to count as reachable:
/// its centre and four points halfway to its corners.
std::vector<Vec2> ProbePoints(const Corners& c) {
    const Vec2 centre = (c[0] + c[2]) * 0.5f;
    std::vector<Vec2> out{centre};
    for (const Vec2& corner : c)
        out.push_back((centre + corner) * 0.5f);
    return out;
}

/// Objects from the root down to `e`.
std::vector<const Entity*> PathOf(const Entity& e) {
    std::vector<const Entity*> path;
    for (const Transform* t = &e.transform(); t; t = t->parent())
        path.push_back(&t->entity());
    std::reverse(path.begin(), path.end());
    return path;
}

/// Number of ancestors (the objects themselves included) two objects share.
std::size_t SharedDepth(const Entity& a, const Entity& b) {
    const auto pa = PathOf(a), pb = PathOf(b);
    std::size_t n = 0;
    while (n < pa.size() && n < pb.size() && pa[n] == pb[n])
        ++n;
    return n;
}

bool Contains(const std::vector<Ref<Selectable>>& list, const Selectable* s) {
    return std::any_of(list.begin(), list.end(),
                       [s](const Ref<Selectable>& r) { return r.Get() == s; });
}

bool Contains(const std::vector<Selectable*>& list, const Selectable* s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

/// Focus history kept for panels that come back; older entries beyond it are forgotten.
constexpr std::size_t kFocusHistory = 16;

}  // namespace

int ChooseNeighbour(const Rect& from, NavCommand command, const std::vector<Rect>& candidates) {
    if (!IsMove(command)) return -1;
    const Vec2 d = DirectionOf(command);
    const bool horizontal = d.x != 0;
    int best = -1;
    int bestTier = 3;
    float bestScore = std::numeric_limits<float>::infinity();
    float bestSide = std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const Rect& c = candidates[i];
        const Vec2 v = c.center() - from.center();
        const float ahead = glm::dot(v, d);
        if (!(ahead > 0.5f)) continue;  // not that way (and never the widget itself)
        const float side = std::fabs(horizontal ? v.y : v.x);
        const float gap = horizontal
                              ? IntervalGap(from.y, from.y + from.height, c.y, c.y + c.height)
                              : IntervalGap(from.x, from.x + from.width, c.x, c.x + c.width);
        // 0: in the same row (column) band; 1: within the cone; 2: merely ahead.
        const int tier = gap <= 0 ? 0 : (side <= 2 * ahead ? 1 : 2);
        const float score = ahead + 2 * gap;
        bool better = best < 0 || tier < bestTier;
        if (!better && tier == bestTier) {
            // Scores within half a pixel are a tie, which the one straighter ahead wins.
            if (score < bestScore - 0.5f)
                better = true;
            else if (score <= bestScore + 0.5f && side < bestSide - 0.5f)
                better = true;
        }
        if (better) {
            best = static_cast<int>(i);
            bestTier = tier;
            bestScore = score;
            bestSide = side;
        }
    }
    return best;
}

// ---------------------------------------------------------------- UiSystem's navigation

void UiSystem::QueueNavigation(NavCommand command) { navQueue_.push_back(command); }

UiSystem::Reachable UiSystem::FindReachable() {
    // The widgets that could count, topmost canvas first; a HUD whose play controls take no
    // focus has none, and then nothing is hit-tested at all.
    std::vector<Selectable*> possible;
    const auto canvases = Canvases();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it)
        ui_tree::Walk((*it)->entity(), [&](Entity& e) {
            for (Selectable* s : e.GetAll<Selectable>()) {
                const auto* button = dynamic_cast<const Button*>(s);
                if ((s->navigable || (button && button->cancel)) && s->IsInteractable() &&
                    e.Get<RectTransform>())
                    possible.push_back(s);
            }
        });
    Reachable out;
    if (possible.empty()) return out;
    const std::vector<HitTarget> targets = HitTargets();
    // Who the pointer would reach at a point: the handler of the topmost graphic there.
    auto reachedAt = [&](Vec2 p) -> Selectable* {
        for (const HitTarget& t : targets)
            if (QuadContains(t.corners, p)) return ui_tree::HandlerFor(t.graphic->entity());
        return nullptr;
    };
    for (Selectable* s : possible) {
        bool reached = false;
        for (const Vec2& p : ProbePoints(s->Get<RectTransform>()->WorldCorners()))
            if (reachedAt(p) == s) {
                reached = true;
                break;
            }
        if (!reached) continue;
        if (s->navigable) out.focusable.push_back(s);
        if (auto* button = dynamic_cast<Button*>(s); button && button->cancel)
            out.backButtons.push_back(button);
    }
    return out;
}

std::vector<Selectable*> UiSystem::NavigationCandidates() {
    Layout();
    return FindReachable().focusable;
}

void UiSystem::MoveFocus(Selectable* to) {
    Selectable* from = focus_.Get();
    if (from == to) return;
    if (from) from->focused_ = false;
    focus_ = to;
    if (!to) return;
    to->focused_ = true;
    const Transform* parent = to->transform().parent();
    Log::Info("UI focus: '{}{}{}'", parent ? parent->entity().name : "", parent ? "/" : "",
              to->entity().name);
}

bool UiSystem::SetFocus(Selectable* selectable) {
    if (selectable && !(selectable->navigable && selectable->IsInteractable())) {
        Log::Warn("UI: '{}' cannot take the focus (not navigable or not interactable)",
                  selectable->entity().name);
        return false;
    }
    MoveFocus(selectable);
    return true;
}

void UiSystem::UpdateFocus() {
    const std::vector<Selectable*> now = FindReachable().focusable;
    Selectable* current = focus_.Get();
    if (!current || !Contains(now, current)) {
        if (current && !Contains(focusHistory_, current)) {
            focusHistory_.emplace_back(current);
            if (focusHistory_.size() > kFocusHistory) focusHistory_.erase(focusHistory_.begin());
        }
        std::erase_if(focusHistory_, [](const Ref<Selectable>& r) { return !r; });
        Selectable* next = nullptr;
        // A panel that came back: the widget it had the focus on.
        for (std::size_t i = focusHistory_.size(); i-- > 0;) {
            Selectable* s = focusHistory_[i].Get();
            if (!s || !Contains(now, s) || Contains(lastFocusable_, s)) continue;
            next = s;
            focusHistory_.erase(focusHistory_.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
        // A panel that has just opened: its first widget.
        for (Selectable* s : now)
            if (!next && !Contains(lastFocusable_, s)) next = s;
        if (!next && !now.empty()) next = now.front();
        MoveFocus(next);
    }
    lastFocusable_.assign(now.begin(), now.end());
}

void UiSystem::RunNavigation(NavCommand command) {
    focusShown_ = true;
    Selectable* focus = focus_.Get();
    auto call = [](Selectable& s, const char* what, const std::function<void()>& fn) {
        s.world().Invoke(s, what, fn);
    };
    if (IsMove(command)) {
        if (!focus) return;
        if (auto* slider = dynamic_cast<Slider*>(focus)) {
            const bool horizontal = slider->direction == SliderDirection::LeftToRight ||
                                    slider->direction == SliderDirection::RightToLeft;
            const bool along = horizontal
                                   ? (command == NavCommand::Left || command == NavCommand::Right)
                                   : (command == NavCommand::Up || command == NavCommand::Down);
            if (along) {
                const bool reversed = slider->direction == SliderDirection::RightToLeft ||
                                      slider->direction == SliderDirection::TopToBottom;
                const bool towardsEnd =
                    (command == NavCommand::Right || command == NavCommand::Up) != reversed;
                const float range = slider->maxValue - slider->minValue;
                const float step = slider->wholeNumbers ? 1.0f : range / 10.0f;
                const float target = slider->value() + (towardsEnd ? step : -step);
                call(*slider, "SetValue", [&] { slider->SetValue(target); });
                return;
            }
        }
        if (command == NavCommand::Left || command == NavCommand::Right)
            if (Canvas* canvas = focus->entity().GetInParent<Canvas>();
                canvas && !canvas->RootCanvas().horizontalNavigation) {
                movesLeftToGame_.push_back(command);
                return;
            }
        auto* fromRt = focus->Get<RectTransform>();
        if (!fromRt) return;
        const std::vector<Selectable*> now = FindReachable().focusable;
        std::vector<Selectable*> others;
        std::vector<Rect> rects;
        for (Selectable* s : now)
            if (s != focus)
                if (auto* rt = s->Get<RectTransform>()) {
                    others.push_back(s);
                    rects.push_back(rt->ScreenBounds());
                }
        const int i = ChooseNeighbour(fromRt->ScreenBounds(), command, rects);
        if (i >= 0) MoveFocus(others[static_cast<std::size_t>(i)]);
        return;
    }
    if (command == NavCommand::Submit) {
        if (!focus) return;
        if (auto* button = dynamic_cast<Button*>(focus))
            call(*button, "Press", [&] { button->Press(); });
        else if (auto* toggle = dynamic_cast<Toggle*>(focus))
            call(*toggle, "SetIsOn", [&] { toggle->SetIsOn(!toggle->isOn()); });
        return;
    }
    // Back: the screen's back button nearest to the focus in the tree, else the topmost.
    const std::vector<Button*> backs = FindReachable().backButtons;
    Button* chosen = nullptr;
    std::size_t depth = 0;
    for (Button* b : backs) {
        const std::size_t d = focus ? SharedDepth(focus->entity(), b->entity()) : 0;
        if (!chosen || d > depth) {
            chosen = b;
            depth = d;
        }
    }
    if (!chosen) return;
    backUsed_ = true;
    call(*chosen, "Press", [&] { chosen->Press(); });
}

void UiSystem::ProcessNavigation() {
    backUsed_ = false;
    movesLeftToGame_.clear();
    std::vector<NavCommand> commands;
    commands.swap(navQueue_);
    if (navigationHeld_) commands.clear();
    UpdateFocus();
    for (NavCommand c : commands) {
        RunNavigation(c);
        // A press may have opened or closed a panel: the next command sees where focus is now.
        UpdateFocus();
    }
}

std::optional<FocusRing> UiSystem::FocusHighlight() {
    Selectable* focus = focus_.Get();
    if (!focusShown_ || !focus || !focus->IsInteractable()) return std::nullopt;
    auto* rt = focus->Get<RectTransform>();
    if (!rt) return std::nullopt;
    const float scale = std::max(1e-3f, std::max(std::fabs(focus->transform().lossyScale().x),
                                                 std::fabs(focus->transform().lossyScale().y)));
    const float out = (focusStyle.gap + focusStyle.width) * scale;
    const Rect r = rt->ScreenBounds();
    FocusRing ring;
    ring.rect = {r.x - out, r.y - out, r.width + 2 * out, r.height + 2 * out};
    ring.width = focusStyle.width * scale;
    ring.color = focusStyle.color;
    float radius = 0;
    if (auto* image = dynamic_cast<const Image*>(focus->TargetGraphic()))
        radius = image->cornerRadius * scale;
    ring.radius = radius + out;
    return ring;
}

bool EventSystem::BackUsed() {
    UiSystem* ui = Current();
    return ui && ui->backUsed();
}

}  // namespace ridge
