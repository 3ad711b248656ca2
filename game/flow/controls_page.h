#pragma once
/// `ControlsPage`: the main menu's controls panel, opened from the options window. It lists
/// each action of the live bindings with its keys and gamepad buttons; a press on a row's key
/// cell waits for the next key ("Press a key…"), one on its gamepad cell for the next gamepad
/// button, and binds it. Every change is applied to the running input at once and saved as the
/// player's copy in the data directory (engine/input/rebinding.h), which the next start reads.
/// "Reset to defaults" restores the shipped bindings and deletes that copy; "Back" returns to
/// the options.
///
/// A key or button bound to one row is taken from every other row that had it; the rule is
/// BindKey's (rebinding.h). The hint line under the rows says what moved, and the rows show it.
///
/// Waiting for a press: the capture takes the next press of its own kind, from the frame after
/// the cell was pressed (so the Enter or South that pressed the cell is not bound). Escape, the
/// gamepad's Back or Guide, or a press of the other kind (a key while waiting for a gamepad
/// button and the reverse) cancels it; those three are never bound, as they are how pages are
/// left. Escape with nothing waiting goes back to the options.
///
/// Scene set-up (tools/gen_menu_scenes.py controls_panel): the component sits on the panel's
/// root object (inactive until Open); `rowTemplate` is an inactive row with the children
/// "Caption" (Text), "Key" and "Pad" (Buttons, each with a "Label" Text), copied once per
/// action into `rows`, one column up to kRowsPerColumn rows, two columns beyond.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/input/rebinding.h"
#include "engine/reflect/type_registry.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ridge {

class Entity;
class InputSystem;
class Text;

/// One row of the page: its caption and the slots it binds.
struct ControlsAction {
    std::string caption;
    BindingAction action;
};

/// The rows for `bindings`. Known slots take the caption of the table in controls_page.cpp
/// ("Move forward" is the positive keys of "Vertical" and the on-screen pad's "Up"; "Attack" is
/// "Fire1" and the on-screen "Attack"), in the table's order; slots the table does not know get
/// a caption made from their name ("Fire2" → "Fire 2", the negative keys of "Lean" → "Lean −")
/// and follow in file order. Slots the table leaves out are not rows: the menus' "Submit" and
/// "Cancel" (fixed, so a menu can always be confirmed and left) and the entries nothing in the
/// game reads ("Fire2", "Fire3", the second on-screen pad "Up2" … "Right2"). A caption whose
/// slots are all missing from `bindings` gives no row.
std::vector<ControlsAction> ControlsActions(const InputBindings& bindings);

/// A key as the page shows it: "Space", "Left Ctrl", "Up arrow", "Keypad 8", "1".
std::string KeyCaption(Key key);
/// A gamepad button as the page shows it: "South (A)", "D-pad up", "Left shoulder".
std::string GamepadButtonCaption(GamepadButton button);

class ControlsPage final : public Behaviour {
public:
    static void Reflect(TypeInfo<ControlsPage>& t);

    /// Rows in one column; more actions than this are laid out in two columns.
    static constexpr int kRowsPerColumn = 9;
    /// A row is never taller than the rows area divided by this (few rows stay compact).
    static constexpr int kMinRowSlots = 8;
    /// Font sizes (canvas pixels) of the caption and of the cells in two columns, where the
    /// template's sizes would overflow the narrower cells.
    static constexpr int kNarrowCaptionSize = 18;
    static constexpr int kNarrowCellSize = 14;
    /// Texts of the cells and of the hint line.
    static constexpr std::string_view kPressAKey = "Press a key\u2026";
    static constexpr std::string_view kPressAButton = "Press a button\u2026";
    static constexpr std::string_view kUnbound = "\u2014";
    static constexpr std::string_view kIdleHint = "Click a key or a button to change it.";
    static constexpr std::string_view kResetHint = "Default controls restored.";

    // ---- scene references
    /// The options window's page, hidden while the panel is open and shown again by Back.
    Ref<Entity> optionsPage;
    /// The area the rows are laid out in (their parent).
    Ref<Entity> rows;
    /// The inactive row copied for each action.
    Ref<Entity> rowTemplate;
    /// The column titles over the first column; copied over the second when there is one.
    Ref<Entity> header;
    /// The line under the rows: what to do, what is awaited, what moved.
    Ref<Text> hint;

    // ---- operations (bound to the panel's buttons; the cells are wired by code)
    /// Fills the rows from the live bindings and shows the panel over the options.
    void Open();
    /// Cancels a capture, hides the panel and shows the options page again.
    void Back();
    /// Applies the shipped bindings, deletes the player's copy and refills the rows.
    void ResetDefaults();
    /// Waits for the next key for row `row` (0-based).
    void CaptureKey(int row);
    /// Waits for the next gamepad button for row `row` (rows without one ignore it).
    void CapturePad(int row);
    /// Stops waiting; the row shows its binding again.
    void CancelCapture();

    // ---- what the panel shows (tests)
    /// The rows' actions as filled at the last Open or reset.
    const std::vector<ControlsAction>& actions() const { return actions_; }
    /// The row objects, one per action (the first actions().size() of them are shown).
    const std::vector<Ref<Entity>>& rowObjects() const { return rowObjects_; }
    /// Row waiting for a press, or -1; whether it waits for a key (else a gamepad button).
    int captureRow() const { return captureRow_; }
    bool capturingKey() const { return captureKey_; }

    void OnUpdate() override;
    void OnDisable() override;

private:
    /// The row waiting for a press (-1: none); user-interface navigation is held off while one
    /// waits, so the key or button being bound (an arrow, Enter, South) does not also move or
    /// press the focus.
    void SetCaptureRow(int row);
    void Fill();
    void Layout();
    /// Sets the fonts of a row for one column (the template's sizes) or two (smaller).
    void SizeFonts(Entity& row, bool narrow);
    void ShowRow(int row);
    void Finish(std::vector<std::size_t> lost, std::string_view what, const InputBindings& b);
    void SetHint(std::string_view text);
    void Capture(int row, bool key);
    std::vector<BindingAction> Actions() const;

    std::vector<ControlsAction> actions_;
    std::vector<Ref<Entity>> rowObjects_;
    Ref<Entity> secondHeader_;
    /// The template's font sizes of the caption and the cells (read at the first copy).
    int captionSize_ = 0;
    int cellSize_ = 0;
    int captureRow_ = -1;
    bool captureKey_ = true;
    /// The input frame in which the capture began; presses of that frame are not taken.
    std::int64_t captureFrame_ = 0;
};

}  // namespace ridge
