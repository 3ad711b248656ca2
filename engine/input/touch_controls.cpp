/*
 * Turns the frame's pointer events and mapped keys, mouse buttons and gamepad buttons into held
 * states, edges and axis values, which the game reads by name. A control joins the system's list
 * when it is enabled and leaves it when disabled. Each frame OnInput opens the frame on the listed
 * controls, places them, routes pointers to them, applies the mapped presses and then lets them
 * compute their axes; that order matters because each step reads what the one before left behind.
 * Name queries combine the controls that share a name, and the static facade forwards to the
 * current world's system.
 */
#include "engine/input/touch_controls.h"

#include "engine/core/entity.h"
#include "engine/core/log.h"

#include <algorithm>
#include <cmath>

namespace ridge {

// Because the edges count as inside, two controls that touch share their border points, and a
// pointer landing there is settled by depth. A rectangle of zero size still contains its one
// corner point.
bool ScreenRect::Contains(Vec2 p) const {
    return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height;
}

// ---------------------------------------------------------------- TouchControl

void TouchControl::Reflect(TypeInfo<TouchControl>& t) {
    t.field("name", &TouchControl::name)
        .field("position", &TouchControl::position)
        .field("size", &TouchControl::size)
        .field("units", &TouchControl::units)
        .field("visible", &TouchControl::visible)
        .field("depth", &TouchControl::depth);
}

// The layout rectangle is copied, but the pointer, held flags and registered_ keep their defaults.
// A copy that inherited registered_ as true would be turned away by Register and never receive a
// pointer.
TouchControl::TouchControl(const TouchControl& other)
    : Behaviour(other),
      name(other.name),
      position(other.position),
      size(other.size),
      units(other.units),
      visible(other.visible),
      depth(other.depth),
      layoutRect_(other.layoutRect_) {}

// A layout rectangle wins over position and size. Otherwise normalised values scale with the
// screen: position (0.5, 0.5) and size (0.1, 0.1) on 1280 x 720 give a rectangle at (640, 360),
// 128 wide and 72 high.
ScreenRect TouchControl::PixelRect(Vec2 screen) const {
    if (layoutRect_) return *layoutRect_;
    if (units == ScreenUnits::Pixels) return {position.x, position.y, size.x, size.y};
    return {position.x * screen.x, position.y * screen.y, size.x * screen.x, size.y * screen.y};
}

// A refused rectangle leaves the previous placement in force. Zero width or height is accepted.
void TouchControl::SetScreenRect(const ScreenRect& pixels) {
    if (!std::isfinite(pixels.x) || !std::isfinite(pixels.y) || !std::isfinite(pixels.width) ||
        !std::isfinite(pixels.height) || pixels.width < 0 || pixels.height < 0) {
        Log::Error(
            "touch control '{}' on '{}': SetScreenRect({}, {}, {}, {}) refused (finite "
            "position and a size of 0 or more are valid)",
            name, entity().name, pixels.x, pixels.y, pixels.width, pixels.height);
        return;
    }
    layoutRect_ = pixels;
}

// An empty result means the control does not drive the axis, which differs from driving it and
// reading 0. TouchControlsSystem::Axis relies on this to tell an idle axis from an unknown one.
std::optional<float> TouchControl::AxisValue(std::string_view) const { return std::nullopt; }

void TouchControl::OnEnable() {
    TouchControlsSystem* system = world().System<TouchControlsSystem>();
    if (!system) {
        // warned_ keeps a control that is enabled repeatedly from logging the same error each
        // time.
        if (!warned_)
            Log::Error(
                "touch control '{}' on '{}' does nothing: the world has no touch-controls "
                "system (call InstallTouchControls at start-up)",
                name, entity().name);
        warned_ = true;
        return;
    }
    system->Register(*this);
}

void TouchControl::OnDisable() {
    if (TouchControlsSystem* system = world().System<TouchControlsSystem>())
        system->Unregister(*this);
}

// pressed() and released() compare held_ with this saved value, so it must be taken before any
// pointer event of the frame changes held_.
void TouchControl::BeginFrame() { prevHeld_ = held_; }
void TouchControl::EndFrame(Vec2) {}

void TouchControl::Take(std::int64_t pointer, Vec2 at) {
    pointer_ = pointer;
    pointerAt_ = at;
    held_ = true;
}

void TouchControl::Moved(Vec2 at, Vec2) { pointerAt_ = at; }

void TouchControl::Let(Vec2 at) {
    pointer_.reset();
    pointerAt_ = at;
    held_ = false;
}

// ---------------------------------------------------------------- the three kinds

void TouchButton::Reflect(TypeInfo<TouchButton>& t) {
    t.base<TouchControl>().field("releaseOnExit", &TouchButton::releaseOnExit);
}

void TouchJoystick::Reflect(TypeInfo<TouchJoystick>& t) {
    t.base<TouchControl>()
        .field("horizontalAxis", &TouchJoystick::horizontalAxis)
        .field("verticalAxis", &TouchJoystick::verticalAxis)
        .field("deadZone", &TouchJoystick::deadZone)
        .field("radius", &TouchJoystick::radius);
}

// A hidden stick answers 0 rather than nothing, so its axis still counts as present. A finger
// already on it keeps updating value_, which is readable again once the stick is shown.
std::optional<float> TouchJoystick::AxisValue(std::string_view axisName) const {
    if (axisName == horizontalAxis) return visible ? value_.x : 0.0f;
    if (axisName == verticalAxis) return visible ? value_.y : 0.0f;
    return std::nullopt;
}

// The value is rebuilt each frame from the last known pointer position, so a finger resting
// off-centre keeps its deflection without any new move events.
void TouchJoystick::EndFrame(Vec2 screen) {
    value_ = {0, 0};
    if (!pointer_) return;
    const ScreenRect r = PixelRect(screen);
    // The lower bound keeps the division below finite for a rectangle of zero size, and a radius
    // that is not positive and finite counts as 1. A 200 x 100 rectangle with radius 1 has a
    // travel of 50 pixels, so a finger 25 pixels right of the centre reads 0.5.
    const float travel = std::max(1e-3f, std::min(r.width, r.height) * 0.5f *
                                             (radius > 0 && std::isfinite(radius) ? radius : 1.0f));
    Vec2 v = (pointerAt_ - r.Center()) / travel;
    v.y = -v.y;  // screen y grows downwards; the stick's +y is up
    const float m = std::sqrt(v.x * v.x + v.y * v.y);
    // The dead zone cuts off without rescaling: with 0.05, an offset of 0.04 reads 0 and one of
    // 0.06 reads 0.06. Beyond full travel the vector is shortened to length 1, which keeps its
    // direction.
    if (!std::isfinite(m) || m < deadZone) return;
    if (m > 1) v /= m;
    value_ = v;
}

void TouchJoystick::Let(Vec2 at) {
    TouchControl::Let(at);
    value_ = {0, 0};
}

void TouchPad::Reflect(TypeInfo<TouchPad>& t) {
    t.base<TouchControl>()
        .field("horizontalAxis", &TouchPad::horizontalAxis)
        .field("verticalAxis", &TouchPad::verticalAxis)
        .field("sensitivity", &TouchPad::sensitivity)
        .field("verticalScale", &TouchPad::verticalScale)
        .field("swipeIn", &TouchPad::swipeIn);
}

std::optional<float> TouchPad::AxisValue(std::string_view axisName) const {
    if (axisName == horizontalAxis) return visible ? value_.x : 0.0f;
    if (axisName == verticalAxis) return visible ? value_.y : 0.0f;
    return std::nullopt;
}

// Movement is summed per frame, so it starts again from zero here; a finger that stays still then
// reads 0, unlike on a joystick.
void TouchPad::BeginFrame() {
    TouchControl::BeginFrame();
    moved_ = {0, 0};
}

// Several moves in one frame add up. Storing the new position makes the next step relative to it,
// and since Take also stores its position, landing on the pad adds no jump.
void TouchPad::Moved(Vec2 at, Vec2) {
    moved_ += at - pointerAt_;
    pointerAt_ = at;
}

// Both axes are divided by the screen height, so equal finger travel reads equally in either
// direction before verticalScale. On a screen 720 high with sensitivity 100, moving 7.2 pixels
// right reads 1. The pointer is not checked, so movement made before a lift in the same frame
// still counts.
void TouchPad::EndFrame(Vec2 screen) {
    const float h = std::max(1.0f, screen.y);
    value_ = {moved_.x / h * sensitivity, -moved_.y / h * sensitivity * verticalScale};
    if (!std::isfinite(value_.x) || !std::isfinite(value_.y)) value_ = {0, 0};
}

// ---------------------------------------------------------------- the system

void TouchControlsSystem::Register(TouchControl& control) {
    // Registration order is meaningful: it breaks depth ties and decides which control Find
    // returns.
    if (control.registered_) return;
    control.registered_ = true;
    controls_.emplace_back(&control);
}

void TouchControlsSystem::Unregister(TouchControl& control) {
    if (!control.registered_) return;
    control.registered_ = false;
    // The control will no longer be in the list to report its own release, so its name is kept for
    // the next OnInput to publish.
    if (control.held_) goneWhileHeld_.insert(control.name);
    control.pointer_.reset();
    control.held_ = control.prevHeld_ = false;
    const Ref<TouchControl> ref(&control);
    controls_.erase(std::remove(controls_.begin(), controls_.end(), ref), controls_.end());
}

void TouchControlsSystem::OnInput() {
    // Drop controls destroyed without OnDisable (a destroyed object's Ref reads null).
    controls_.erase(std::remove_if(controls_.begin(), controls_.end(),
                                   [](const Ref<TouchControl>& r) { return !r; }),
                    controls_.end());
    // Names gathered since the last OnInput become this frame's releases, and the previous frame's
    // are thrown away, so each is reported for one frame.
    releasedGone_.swap(goneWhileHeld_);
    goneWhileHeld_.clear();

    const InputSystem* input = world_.System<InputSystem>();
    const Vec2 screen = input ? input->ScreenSize() : Vec2{1280, 720};
    // Walk a snapshot: controls can only change registration in their own hooks, not here.
    std::vector<TouchControl*> live;
    for (const auto& r : controls_)
        if (TouchControl* c = r.Get()) live.push_back(c);
    // Placement happens before the events are routed, so hit tests use this frame's layout.
    for (TouchControl* c : live) {
        c->BeginFrame();
        if (layoutSource_)
            if (std::optional<ScreenRect> placed = layoutSource_(*c, screen))
                c->SetScreenRect(*placed);
    }

    if (input) {
        for (const PointerEvent& e : input->PointerEvents()) {
            switch (e.phase) {
                case PointerPhase::Down: {
                    down_.insert(e.id);
                    TouchControl* best = nullptr;
                    // The >= lets a later registered control win at equal depth. A control that
                    // already has a pointer is passed over, so a second finger on the same spot
                    // can reach a control beneath it.
                    for (TouchControl* c : live)
                        if (c->visible && !c->pointer_ &&
                            c->PixelRect(screen).Contains(e.position) &&
                            (!best || c->depth >= best->depth))
                            best = c;
                    if (best) best->Take(e.id, e.position);
                    // Touch pads are excluded so that a mapped mouse button still works when the
                    // click lands on the look pad. PressMapped reads this flag.
                    if (e.id == kMousePointer)
                        mouseOnButton_ = best && !dynamic_cast<TouchPad*>(best);
                    break;
                }
                case PointerPhase::Move:
                    // The loop does not stop at the first match, because a swipe-in pad may share
                    // the pointer with the control that took it first. Checking down_ keeps a
                    // pointer that merely hovers, such as a mouse with no button pressed, from
                    // being taken.
                    for (TouchControl* c : live) {
                        if (c->pointer_ == e.id) {
                            if (c->ReleasesOnExit() && !c->PixelRect(screen).Contains(e.position))
                                c->Let(e.position);
                            else
                                c->Moved(e.position, screen);
                        } else if (!c->pointer_ && c->visible && c->AcceptsSwipeIn() &&
                                   down_.contains(e.id) &&
                                   c->PixelRect(screen).Contains(e.position)) {
                            c->Take(e.id, e.position);
                        }
                    }
                    break;
                case PointerPhase::Up:
                    down_.erase(e.id);
                    for (TouchControl* c : live)
                        if (c->pointer_ == e.id) c->Let(e.position);
                    break;
            }
        }
        // Runs after the pointer events, so mouseOnButton_ is current and a finger that landed
        // this frame has already claimed its control.
        PressMapped(*input, live);
    }
    for (TouchControl* c : live)
        c->EndFrame(screen);
}

void TouchControlsSystem::PressMapped(const InputSystem& input,
                                      const std::vector<TouchControl*>& live) {
    const std::vector<ButtonBinding>& table = input.bindings().touchControls;
    mapped_.resize(table.size());
    // Mapped presses are pointers of their own, one per table entry, below the mouse's id.
    constexpr std::int64_t kFirstMappedPointer = kMousePointer - 1000;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const ButtonBinding& entry = table[i];
        MappedPress& press = mapped_[i];
        // Each table entry has its own id, counting downwards: entry 0 uses kMousePointer - 1000
        // and entry 2 uses kMousePointer - 1002. The release below finds its controls by this id.
        const std::int64_t pointer = kFirstMappedPointer - static_cast<std::int64_t>(i);
        bool held = false;
        for (Key k : entry.keys)
            held = held || input.KeyHeld(k);
        if (!entry.gamepadButtons.empty())
            held = held || input.ButtonSourceHeld({entry.name, {}, {}, entry.gamepadButtons});
        bool mouseHeld = false;
        for (MouseButton m : entry.mouseButtons) {
            // Whether a click counts is decided when the button goes down and remembered while it
            // is held. A press that starts on a menu and is dragged onto the open view therefore
            // still presses nothing.
            if (input.MouseButtonPressed(m)) {
                const bool overlay = overlayHit_ && overlayHit_(input.MousePosition());
                const bool onButton = m == MouseButton::Left && mouseOnButton_;
                press.mouseCounted = !overlay && !onButton;
            }
            mouseHeld = mouseHeld || input.MouseButtonHeld(m);
        }
        if (!mouseHeld) press.mouseCounted = false;
        held = held || (mouseHeld && press.mouseCounted);

        // Acts on changes only. The press is marked down even if no control could take it, so a
        // control shown while the key is held is not pressed late. Taking the centre means a
        // joystick gets no deflection from a mapped press.
        if (held && !press.down) {
            press.down = true;
            for (TouchControl* c : live)
                if (c->name == entry.name && c->visible && !c->pointer_)
                    c->Take(pointer, c->PixelRect(input.ScreenSize()).Center());
        } else if (!held && press.down) {
            press.down = false;
            // Visibility is not checked here, so a control hidden during the press is still let
            // go. A key has no position, so the last one is passed back.
            for (TouchControl* c : live)
                if (c->pointer_ == pointer) c->Let(c->pointerAt_);
        }
    }
}

template <typename F>
void TouchControlsSystem::ForEach(std::string_view name, F&& fn) const {
    for (const auto& r : controls_)
        if (TouchControl* c = r.Get(); c && c->name == name) fn(*c);
}

// The key joins kind and name, so a name missing both as a control and as a touch pad is logged
// once for each. missing_ is mutable because the const queries call this.
void TouchControlsSystem::NoteMissing(std::string_view what, std::string_view name) const {
    // Levels query controls their HUD may not have; say so once, quietly.
    if (missing_.insert(std::string(what) + ":" + std::string(name)).second)
        Log::Debug("touch controls: no {} named '{}' in this HUD; it reads as idle", what, name);
}

// found is tracked apart from the result, so a control that exists but is idle is not logged as
// missing.
bool TouchControlsSystem::Held(std::string_view name) const {
    bool any = false, found = false;
    ForEach(name, [&](TouchControl& c) {
        found = true;
        any = any || c.held();
    });
    if (!found) NoteMissing("control", name);
    return any;
}

bool TouchControlsSystem::Pressed(std::string_view name) const {
    bool any = false, found = false;
    ForEach(name, [&](TouchControl& c) {
        found = true;
        any = any || c.pressed();
    });
    if (!found) NoteMissing("control", name);
    return any;
}

bool TouchControlsSystem::Released(std::string_view name) const {
    // A control that went away while held counts as found here, even though the list no longer
    // contains it.
    bool any = releasedGone_.contains(name);
    bool found = any;
    ForEach(name, [&](TouchControl& c) {
        found = true;
        any = any || c.released();
    });
    if (!found) NoteMissing("control", name);
    return any;
}

float TouchControlsSystem::Axis(std::string_view axisName) const {
    float best = 0;
    bool found = false;
    for (const auto& r : controls_) {
        const TouchControl* c = r.Get();
        if (!c) continue;
        if (auto v = c->AxisValue(axisName)) {
            found = true;
            // Compares magnitudes but keeps the sign: values of 0.5 and -0.8 give -0.8. Hidden
            // controls contribute 0, so they never outweigh one that is in use.
            if (std::fabs(*v) > std::fabs(best)) best = *v;
        }
    }
    if (!found) NoteMissing("axis", axisName);
    return best;
}

// Hiding changes only the flag; a pointer already on the control stays there until it is let go.
bool TouchControlsSystem::SetVisible(std::string_view name, bool visible) {
    bool found = false;
    ForEach(name, [&](TouchControl& c) {
        found = true;
        c.SetVisible(visible);
    });
    if (!found) NoteMissing("control", name);
    return found;
}

bool TouchControlsSystem::IsVisible(std::string_view name) const {
    bool any = false;
    ForEach(name, [&](TouchControl& c) { any = any || c.visible; });
    return any;
}

// A control that has the name but is not a touch pad does not count as found. Switching swipe-in
// off leaves a finger already on the pad in place.
bool TouchControlsSystem::SetSwipeIn(std::string_view name, bool on) {
    bool found = false;
    ForEach(name, [&](TouchControl& c) {
        if (auto* pad = dynamic_cast<TouchPad*>(&c)) {
            pad->swipeIn = on;
            found = true;
        }
    });
    if (!found) NoteMissing("touch pad", name);
    return found;
}

bool TouchControlsSystem::SwipeIn(std::string_view name) const {
    bool any = false;
    ForEach(name, [&](TouchControl& c) {
        if (auto* pad = dynamic_cast<TouchPad*>(&c)) any = any || pad->swipeIn;
    });
    return any;
}

TouchControl* TouchControlsSystem::Find(std::string_view name) const {
    TouchControl* found = nullptr;
    ForEach(name, [&](TouchControl& c) {
        if (!found) found = &c;
    });
    return found;
}

// The input system is installed first because OnInput looks it up and routes no events without it.
// A repeated call returns the existing system, so its registered controls are kept.
TouchControlsSystem& InstallTouchControls(World& world) {
    InstallInput(world);
    if (TouchControlsSystem* existing = world.System<TouchControlsSystem>()) return *existing;
    return world.AddSystem<TouchControlsSystem>(world);
}

// ---------------------------------------------------------------- facade

TouchControlsSystem* TouchControls::System() {
    World* world = World::Current();
    return world ? world->System<TouchControlsSystem>() : nullptr;
}

bool TouchControls::Held(std::string_view name) {
    auto* s = System();
    return s && s->Held(name);
}
bool TouchControls::Pressed(std::string_view name) {
    auto* s = System();
    return s && s->Pressed(name);
}
bool TouchControls::Released(std::string_view name) {
    auto* s = System();
    return s && s->Released(name);
}
float TouchControls::Axis(std::string_view axisName) {
    auto* s = System();
    return s ? s->Axis(axisName) : 0.0f;
}
void TouchControls::SetVisible(std::string_view name, bool visible) {
    if (auto* s = System()) s->SetVisible(name, visible);
}
bool TouchControls::IsVisible(std::string_view name) {
    auto* s = System();
    return s && s->IsVisible(name);
}
void TouchControls::SetSwipeIn(std::string_view name, bool on) {
    if (auto* s = System()) s->SetSwipeIn(name, on);
}
bool TouchControls::SwipeIn(std::string_view name) {
    auto* s = System();
    return s && s->SwipeIn(name);
}

}  // namespace ridge
