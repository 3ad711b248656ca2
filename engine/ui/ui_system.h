#pragma once
/// `UiSystem`: the world's user-interface service. It keeps the screen size, lays out every
/// canvas, hit-tests the pointer against the graphics (topmost first), turns pointer input into
/// widget events, lists what to draw, and records the immediate-mode GUI.
///
/// Pointer input: whoever owns the window (or the input layer) feeds pointer events with
/// QueuePointer (or PointerDown / PointerMove / PointerUp / PointerCancel) in screen pixels,
/// origin lower left, y up, and sets the screen size with SetScreenSize. The events are handled
/// in the frame's input phase, in the order they were queued, so a press and a release between
/// two frames still make a click. Pointer ids are the feeder's choice (the mouse, each finger).
///
/// Keyboard and gamepad navigation: whoever owns the devices feeds commands with
/// QueueNavigation (move up, down, left, right; submit; back), handled in the input phase after
/// the pointer events. The rules are in ui_navigation.h.
///
/// Drawing: the renderer calls the ImGui drawer (engine/ui/imgui/ui_imgui.h) after the frame;
/// it draws CollectDrawables(), the FocusHighlight() and GuiCommands(). Everything else works
/// headless.

#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/math/math.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/immediate_gui.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text_layout.h"
#include "engine/ui/ui_navigation.h"

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace ridge {

/// What happened to a pointer.
enum class PointerAction { Move, Down, Up, Cancel };

/// One pointer event in screen pixels (origin lower left, y up).
struct UiPointerEvent {
    int pointerId = 0;
    Vec2 position{0, 0};
    PointerAction action = PointerAction::Move;
};

/// Any pointer, for queries.
inline constexpr int kAnyPointer = -1;

/// A graphic to draw: its corners on screen and the tint and opacity of what is above it.
struct DrawItem {
    const Graphic* graphic = nullptr;
    const Canvas* canvas = nullptr;
    /// Screen corners (lower left, upper left, upper right, lower right), y up.
    Corners corners{};
    /// Opacity from canvas groups, 0..1.
    float alpha = 1;
    /// State tint from a selectable targeting the graphic (white otherwise).
    Color tint{1, 1, 1, 1};
    /// Screen pixels per canvas pixel of this graphic (canvas scale times Transform scale).
    float scale = 1;
};

class UiSystem final : public WorldSystem {
public:
    UiSystem();
    ~UiSystem() override;

    // ---- screen ----
    Vec2 screenSize() const { return screen_; }
    /// Sets the screen size in pixels; non-positive or non-finite sizes are refused with a
    /// logged error.
    void SetScreenSize(Vec2 pixels);

    // ---- pointer input ----
    void QueuePointer(const UiPointerEvent& event);
    void PointerDown(int pointerId, Vec2 position) {
        QueuePointer({pointerId, position, PointerAction::Down});
    }
    void PointerMove(int pointerId, Vec2 position) {
        QueuePointer({pointerId, position, PointerAction::Move});
    }
    void PointerUp(int pointerId, Vec2 position) {
        QueuePointer({pointerId, position, PointerAction::Up});
    }
    /// The pointer is gone without a release (focus lost, touch cancelled): no click.
    void PointerCancel(int pointerId) { QueuePointer({pointerId, {0, 0}, PointerAction::Cancel}); }
    /// Handles the queued events now (the input phase does this every frame).
    void ProcessPointerEvents();

    // ---- keyboard and gamepad navigation (ui_navigation.h) ----
    /// Queues a navigation command; it is handled in the next input phase.
    void QueueNavigation(NavCommand command);
    /// Holds navigation off (commands are dropped) while a widget takes raw key and button
    /// presses for itself: a controls page waiting for the key to bind.
    void HoldNavigation(bool held) { navigationHeld_ = held; }
    bool navigationHeld() const { return navigationHeld_; }
    /// The widget navigation has the focus on, or nullptr.
    Selectable* focused() const { return focus_.Get(); }
    /// Puts the focus on a widget (nullptr clears it); a widget navigation cannot focus is
    /// refused and the focus stays where it was. False when refused.
    bool SetFocus(Selectable* selectable);
    /// True while the focus highlight is drawn: from the first navigation command on, until the
    /// pointer is used again (and at the start, before anything was used).
    bool focusShown() const { return focusShown_; }
    /// True when the back command of this frame pressed a screen's back button: game code that
    /// reads the back key itself (a level's pause) leaves this frame's press alone.
    bool backUsed() const { return backUsed_; }
    /// The left and right moves of this frame that the focused widget's canvas leaves to the
    /// game (Canvas::horizontalNavigation false), in order.
    const std::vector<NavCommand>& movesLeftToGame() const { return movesLeftToGame_; }
    /// The widgets navigation can focus now, topmost canvas first, in scene order within each.
    std::vector<Selectable*> NavigationCandidates();
    /// How the focused widget is marked.
    FocusStyle focusStyle;
    /// The ring around the focused widget, when one is to be drawn.
    std::optional<FocusRing> FocusHighlight();

    // ---- queries ----
    /// Every graphic hit at a screen point, topmost first: raycast targets that are enabled,
    /// active, inside a root canvas and not under a canvas group that lets rays through.
    std::vector<Graphic*> RaycastAll(Vec2 screen);
    /// The topmost graphic at a screen point, or nullptr.
    Graphic* Raycast(Vec2 screen);
    /// True when the pointer (any pointer for kAnyPointer) is over a graphic: input there
    /// belongs to the user interface, not to the game world.
    bool IsPointerOverUi(int pointerId = kAnyPointer);
    /// True while a pointer that went down over the user interface is held.
    bool IsPointerCaptured(int pointerId = kAnyPointer) const;
    /// Last known screen position of a pointer (0, 0 when unknown).
    Vec2 PointerPosition(int pointerId) const;

    // ---- layout and drawing ----
    /// Brings every root canvas's layout up to date (the input phase and the drawer do this).
    void Layout();
    /// Enabled root canvases in draw order: camera-space ones, then overlays, each by sorting
    /// order (bottom first), and canvases of equal order as they stand in the scene (the later
    /// one on top). Hit tests walk the same order from the top, so what is drawn over a widget
    /// also takes its clicks.
    std::vector<Canvas*> Canvases() const;
    /// Everything to draw, bottom first.
    std::vector<DrawItem> CollectDrawables();
    /// Metrics used to lay out texts (approximate until the renderer sets its font's).
    const TextMeasurer& textMeasurer() const { return *measurer_; }
    void SetTextMeasurer(std::shared_ptr<const TextMeasurer> measurer);

    // ---- immediate mode ----
    /// Commands recorded by the last immediate-mode pass (or since, outside one).
    const std::vector<GuiCommand>& GuiCommands() const { return commands_; }
    void Record(GuiCommand command);
    GuiMatrix guiMatrix;
    Color guiTint{1, 1, 1, 1};

    void OnInput() override;
    /// Starts the immediate-mode pass: clears the commands and resets matrix and tint.
    void OnRender() override;

private:
    friend class Canvas;
    struct Press {
        Ref<Selectable> handler;
        bool delivered = false;  // OnPointerDown reached the handler
        bool overUi = false;
        Vec2 pressPosition{0, 0};
    };
    void Register(Canvas& canvas);
    void Unregister(Canvas& canvas);
    /// A graphic the pointer can hit, with its screen corners.
    struct HitTarget {
        Graphic* graphic = nullptr;
        Corners corners{};
    };
    /// Every graphic the pointer can hit, topmost first (the order RaycastAll reports).
    std::vector<HitTarget> HitTargets() const;
    /// What navigation may focus, and the back buttons that are reachable (ui_navigation.cpp).
    struct Reachable {
        std::vector<Selectable*> focusable;
        std::vector<Button*> backButtons;
    };
    Reachable FindReachable();
    /// Checks the focus, moving it to a panel that opened (or back to where it was) when it is
    /// no longer on a reachable widget.
    void UpdateFocus();
    void MoveFocus(Selectable* to);
    void RunNavigation(NavCommand command);
    void ProcessNavigation();
    Ref<Selectable> focus_;
    /// Focused widgets that became unreachable, oldest first: the focus returns to one of them
    /// when its panel comes back.
    std::vector<Ref<Selectable>> focusHistory_;
    /// What could be focused at the last update (to tell a panel that just opened).
    std::vector<Ref<Selectable>> lastFocusable_;
    std::vector<NavCommand> navQueue_;
    bool navigationHeld_ = false;
    std::vector<NavCommand> movesLeftToGame_;
    bool focusShown_ = true;
    bool backUsed_ = false;
    Selectable* HandlerAt(Vec2 screen);
    void SetHover(int pointerId, Selectable* handler);
    void Handle(const UiPointerEvent& e);

    Vec2 screen_{1280, 720};
    std::vector<Ref<Canvas>> canvases_;
    std::vector<UiPointerEvent> queue_;
    std::map<int, Press> presses_;
    std::map<int, Ref<Selectable>> hovers_;
    std::map<int, Vec2> positions_;
    std::vector<GuiCommand> commands_;
    std::shared_ptr<const TextMeasurer> measurer_;
};

/// Adds the UI system to `world` once and returns it.
UiSystem& InstallUi(World& world);

/// Pointer queries for game code, on the running world's UI system.
class EventSystem {
public:
    /// The running world's UI system, or nullptr.
    static UiSystem* Current();
    /// See UiSystem::IsPointerOverUi; false without a UI system.
    static bool IsPointerOverUi(int pointerId = kAnyPointer);
    /// See UiSystem::backUsed; false without a UI system.
    static bool BackUsed();
};

}  // namespace ridge
