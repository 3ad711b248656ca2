/*
 * Lists the input bindings as captioned rows and lets the player rebind one cell at a time.
 * Opening or resetting the page runs Fill, which rebuilds `actions_` from the live bindings, grows
 * the pool of row objects, lays them out and draws them. The row index ties everything together:
 * `actions_`, `rowObjects_`, `captureRow_`, the click handlers and the row numbers returned by
 * BindKey all use the same one. A press on a cell goes to Capture, which notes the row, the kind
 * and the frame; OnUpdate then polls for a later press and hands it to Finish, which saves the
 * edited bindings and redraws the rows.
 */
#include "game/flow/controls_page.h"

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "game/flow/shown.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

namespace ridge {
namespace {

using flow::SetShown;

/// One known slot: the row it belongs to (empty caption: not a row).
struct KnownSlot {
    SlotKind kind;
    std::string_view name;
    std::string_view caption;
};

/// The page's rows in order. Several slots under one caption are bound together.
constexpr KnownSlot kKnown[] = {
    {SlotKind::AxisPositive, "Vertical", "Move forward"},
    {SlotKind::TouchControl, "Up", "Move forward"},
    {SlotKind::AxisNegative, "Vertical", "Move back"},
    {SlotKind::TouchControl, "Down", "Move back"},
    {SlotKind::AxisNegative, "Horizontal", "Move left"},
    {SlotKind::TouchControl, "Left", "Move left"},
    {SlotKind::AxisPositive, "Horizontal", "Move right"},
    {SlotKind::TouchControl, "Right", "Move right"},
    {SlotKind::Button, "Jump", "Jump"},
    {SlotKind::Button, "Fire1", "Attack"},
    {SlotKind::TouchControl, "Attack", "Attack"},
    {SlotKind::TouchControl, "Sword", "Draw sword"},
    {SlotKind::TouchControl, "Bow", "Draw bow"},
    // The integrated hero's controls that mean the same as the modular hero's share their rows,
    // so one rebinding moves both; its others keep their shipped keys for now.
    {SlotKind::TouchControl, "Jump", "Jump"},
    {SlotKind::TouchControl, "Weapon", "Draw sword"},
    {SlotKind::TouchControl, "WeaponLuk", "Draw bow"},
    // Menu keys stay fixed; the rest are read by nothing in the game.
    {SlotKind::Button, "Submit", ""},
    {SlotKind::Button, "Cancel", ""},
    {SlotKind::Button, "Fire2", ""},
    {SlotKind::Button, "Fire3", ""},
    {SlotKind::TouchControl, "Up2", ""},
    {SlotKind::TouchControl, "Down2", ""},
    {SlotKind::TouchControl, "Left2", ""},
    {SlotKind::TouchControl, "Right2", ""},
    {SlotKind::TouchControl, "Kick", ""},
    {SlotKind::TouchControl, "Climb", ""},
    {SlotKind::TouchControl, "PushButton", ""},
    {SlotKind::TouchControl, "WeaponGun", ""},
    {SlotKind::TouchControl, "weaponShuriken", ""},
    {SlotKind::TouchControl, "canonButton", ""},
    {SlotKind::TouchControl, "canonButtonLeave", ""},
    {SlotKind::TouchControl, "CanonAtack", ""},
};

// Kind and name must both match, so the Button "Jump" and the TouchControl "Jump" are separate
// entries. An entry with an empty caption is still returned: that is how ControlsActions tells a
// slot left out on purpose from one the table does not know (nullptr).
const KnownSlot* Known(const BindingSlot& s) {
    for (const KnownSlot& k : kKnown)
        if (k.kind == s.kind && k.name == s.name) return &k;
    return nullptr;
}

/// "LeftCtrl" → "Left Ctrl", "Keypad8" → "Keypad 8", "Fire2" → "Fire 2".
std::string SplitWords(std::string_view name) {
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        // A previous character of 0 is neither a lower-case letter nor a letter at all, so no
        // space is put before the first character. The casts to unsigned char are needed because
        // the cctype functions are undefined for negative values.
        const unsigned char prev = i > 0 ? static_cast<unsigned char>(name[i - 1]) : 0;
        const bool upperAfterLower = std::isupper(c) && std::islower(prev);
        // Only the first digit of a number starts a new word: in "Fire12" the 1 follows a letter
        // and the 2 follows a digit, giving "Fire 12".
        const bool digitAfterLetter = std::isdigit(c) && std::isalpha(prev);
        if (i > 0 && (upperAfterLower || digitAfterLetter)) out += ' ';
        out += static_cast<char>(c);
    }
    return out;
}

// An empty list gives an empty string; ShowRow tests for that case first and shows kUnbound
// instead.
std::string Joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& p : parts)
        out += (out.empty() ? "" : ", ") + p;
    return out;
}

/// The sticks that drive an action's axis directions ("Left stick"), once each.
std::vector<std::string> SticksOf(const InputBindings& b, const BindingAction& action) {
    std::vector<std::string> out;
    // Slots are matched to axes by name alone, without regard to direction, so the positive and
    // the negative row of one axis both show the same stick.
    for (const BindingSlot& s : action.slots) {
        if (s.kind != SlotKind::AxisNegative && s.kind != SlotKind::AxisPositive) continue;
        for (const AxisBinding& a : b.axes) {
            if (a.name != s.name || a.source != AxisSource::GamepadAxis) continue;
            std::string stick;
            switch (a.gamepadAxis) {
                case GamepadAxis::LeftX:
                case GamepadAxis::LeftY:
                    stick = "Left stick";
                    break;
                case GamepadAxis::RightX:
                case GamepadAxis::RightY:
                    stick = "Right stick";
                    break;
                case GamepadAxis::LeftTrigger:
                    stick = "Left trigger";
                    break;
                // Any axis without a case above ends up here, so a new GamepadAxis value needs its
                // own case to get its own caption.
                default:
                    stick = "Right trigger";
                    break;
            }
            // An action whose axes use both LeftX and LeftY would otherwise list "Left stick"
            // twice.
            if (std::find(out.begin(), out.end(), stick) == out.end()) out.push_back(stick);
        }
    }
    return out;
}

// A cell may carry its Text itself, as "Caption" does, or hold it in a child named "Label", as the
// two buttons do; its own Text wins. The result is null when the cell or its text is absent, and
// callers test for that.
Text* LabelOf(const Entity& row, std::string_view cell) {
    Transform* t = row.transform().Find(cell);
    if (!t) return nullptr;
    if (Text* direct = t->entity().Get<Text>()) return direct;
    Transform* label = t->Find("Label");
    return label ? label->entity().Get<Text>() : nullptr;
}

Button* ButtonOf(const Entity& row, std::string_view cell) {
    Transform* t = row.transform().Find(cell);
    return t ? t->entity().Get<Button>() : nullptr;
}

// Zeroing the size and position offsets leaves the anchors alone to decide the rectangle, so
// offsets inherited from the template cannot shift it. An entity without a RectTransform is left
// as it is.
void Place(Entity& e, Vec2 min, Vec2 max) {
    if (RectTransform* r = e.Get<RectTransform>()) {
        r->anchorMin = min;
        r->anchorMax = max;
        r->sizeDelta = {0, 0};
        r->anchoredPosition = {0, 0};
    }
}

// ShowRow picks one of these three whenever it writes a cell: waiting comes first, then unbound,
// then the normal colour.
constexpr Color kCellText{1.0f, 0.95f, 0.85f, 1};
constexpr Color kWaitingText{1.0f, 0.83f, 0.30f, 1};
constexpr Color kUnboundText{0.78f, 0.66f, 0.58f, 1};

}  // namespace

std::vector<ControlsAction> ControlsActions(const InputBindings& bindings) {
    std::vector<ControlsAction> out;
    // Finds the row with this caption or appends one, which is how slots sharing a caption merge.
    // The reference points into `out` and is invalidated by the next push_back, so use it at once,
    // as both callers do.
    auto rowFor = [&](const std::string& caption) -> BindingAction& {
        for (ControlsAction& a : out)
            if (a.caption == caption) return a.action;
        out.push_back({caption, {}});
        return out.back().action;
    };
    // Known rows in the table's order, then the unknown slots in file order.
    for (const KnownSlot& k : kKnown) {
        const BindingSlot slot{k.kind, std::string(k.name)};
        // A row is created by the first of its slots that exists in the bindings. If the Button
        // "Jump" were absent but the TouchControl "Jump" present, the "Jump" row would follow
        // "Draw bow", because the touch entry stands later in the table.
        if (!k.caption.empty() && HasSlot(bindings, slot))
            rowFor(std::string(k.caption)).slots.push_back(slot);
    }
    for (const BindingSlot& slot : BindingSlots(bindings)) {
        // This also skips known slots with an empty caption, which keeps "Submit" and "Cancel"
        // from coming back as rows here.
        if (Known(slot)) continue;
        std::string caption = SplitWords(slot.name);
        // The sign keeps the two directions of an unknown axis apart; with equal captions rowFor
        // would merge them into one row.
        if (slot.kind == SlotKind::AxisNegative) caption += " \u2212";
        if (slot.kind == SlotKind::AxisPositive) caption += " +";
        // An unknown slot can still join a known row if the captions agree: a Button named
        // "Attack" has no table entry, yet lands in the "Attack" row.
        rowFor(caption).slots.push_back(slot);
    }
    return out;
}

// Keys other than the arrows take their engine name split into words, so a new key needs no case
// here.
std::string KeyCaption(Key key) {
    switch (key) {
        case Key::Up:
            return "Up arrow";
        case Key::Down:
            return "Down arrow";
        case Key::Left:
            return "Left arrow";
        case Key::Right:
            return "Right arrow";
        default:
            return SplitWords(KeyName(key));
    }
}

std::string GamepadButtonCaption(GamepadButton button) {
    switch (button) {
        case GamepadButton::South:
            return "South (A)";
        case GamepadButton::East:
            return "East (B)";
        case GamepadButton::West:
            return "West (X)";
        case GamepadButton::North:
            return "North (Y)";
        // The word "press" sets the stick's button apart from its movement, which SticksOf lists
        // as "Left stick" in the same cell.
        case GamepadButton::LeftStick:
            return "Left stick press";
        case GamepadButton::RightStick:
            return "Right stick press";
        case GamepadButton::DpadUp:
            return "D-pad up";
        case GamepadButton::DpadDown:
            return "D-pad down";
        case GamepadButton::DpadLeft:
            return "D-pad left";
        case GamepadButton::DpadRight:
            return "D-pad right";
        default: {
            // "LeftShoulder" → "Left shoulder".
            std::string s = SplitWords(GamepadButtonName(button));
            // Starts at 1 to keep the first capital. Lowering must come after SplitWords, which
            // needs the capitals to find where words begin.
            for (std::size_t i = 1; i < s.size(); ++i)
                s[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
            return s;
        }
    }
}

// Registers the scene references and the operations by name. Run-time state such as the row
// objects and the capture is left out.
void ControlsPage::Reflect(TypeInfo<ControlsPage>& t) {
    t.field("optionsPage", &ControlsPage::optionsPage)
        .field("rows", &ControlsPage::rows)
        .field("rowTemplate", &ControlsPage::rowTemplate)
        .field("header", &ControlsPage::header)
        .field("hint", &ControlsPage::hint)
        .method("Open", &ControlsPage::Open)
        .method("Back", &ControlsPage::Back)
        .method("ResetDefaults", &ControlsPage::ResetDefaults)
        .method("CaptureKey", &ControlsPage::CaptureKey)
        .method("CapturePad", &ControlsPage::CapturePad)
        .method("CancelCapture", &ControlsPage::CancelCapture);
}

// Keeps the order of `actions_`, so the row passed to BindKey and the rows it reports as losing a
// key can be used as indices into `actions_`.
std::vector<BindingAction> ControlsPage::Actions() const {
    std::vector<BindingAction> out;
    for (const ControlsAction& a : actions_)
        out.push_back(a.action);
    return out;
}

// Every later change of `captureRow_` goes through here, so the navigation hold cannot get out of
// step with the capture. Without a current event system just the row is recorded.
void ControlsPage::SetCaptureRow(int row) {
    captureRow_ = row;
    if (UiSystem* ui = EventSystem::Current()) ui->HoldNavigation(row >= 0);
}

// If the panel is switched off during a capture, navigation would otherwise stay held for the
// menus shown after it.
void ControlsPage::OnDisable() { SetCaptureRow(-1); }

void ControlsPage::Open() {
    // Must come before Fill, whose ShowRow would otherwise draw the waiting prompt in a row left
    // over from an earlier capture.
    SetCaptureRow(-1);
    entity().SetActive(true);
    SetShown(optionsPage, false);
    Fill();
    SetHint(kIdleHint);
}

void ControlsPage::Back() {
    // Runs before the panel is hidden so that the row's text and the hint are restored too;
    // OnDisable by itself just clears the capture.
    CancelCapture();
    entity().SetActive(false);
    SetShown(optionsPage, true);
}

void ControlsPage::ResetDefaults() {
    SetCaptureRow(-1);
    InputSystem* input = Input::System();
    if (!input) return;
    std::string error;
    if (!ResetPlayerBindings(*input, &error)) {
        Log::Error("controls page: {}", error);
        SetHint("The defaults apply, but the saved controls could not be removed.");
    } else {
        SetHint(kResetHint);
    }
    // Runs whether or not the saved copy could be removed, since the defaults are live in both
    // cases and the rows must show them.
    Fill();
}

void ControlsPage::CaptureKey(int row) { Capture(row, true); }
void ControlsPage::CapturePad(int row) { Capture(row, false); }

void ControlsPage::Capture(int row, bool key) {
    const InputSystem* input = Input::System();
    if (!input || row < 0 || row >= static_cast<int>(actions_.size())) return;
    // ShowRow disables the gamepad cell by the same test; repeating it here covers calls that do
    // not come from that button.
    if (!key && !ActionTakesGamepadButtons(input->bindings(), actions_[row].action)) return;
    const int previous = captureRow_;
    SetCaptureRow(row);
    captureKey_ = key;
    captureFrame_ = input->frame();
    // The old row is redrawn after `captureRow_` has moved on, so it loses its prompt. Switching
    // between the two cells of one row needs no extra call, because ShowRow redraws both.
    if (previous >= 0 && previous != row) ShowRow(previous);
    ShowRow(row);
    SetHint(fmt::format("{} for {} \u2014 Escape cancels", key ? "Press a key" : "Press a button",
                        actions_[row].caption));
}

void ControlsPage::CancelCapture() {
    // The index is kept because ShowRow needs it, while the capture must already be cleared for
    // the row to show its binding again. With nothing waiting the hint is left alone, so a message
    // about the last change stays readable.
    const int row = captureRow_;
    SetCaptureRow(-1);
    if (row >= 0) {
        ShowRow(row);
        SetHint(kIdleHint);
    }
}

void ControlsPage::OnUpdate() {
    InputSystem* input = Input::System();
    if (!input) return;
    if (captureRow_ < 0) {
        // Escape that pressed the panel's back button has closed it already.
        if (input->KeyPressed(Key::Escape) && !EventSystem::BackUsed()) Back();
        return;
    }
    // If the capture began in frame 100, presses of frame 100 are dropped and frame 101 is the
    // first one read.
    if (input->frame() <= captureFrame_) return;  // the press that opened the capture
    const std::vector<Key>& keys = input->KeysWentDown();
    const std::vector<GamepadButton>& pads = input->GamepadButtonsWentDown();
    // This matters while waiting for a gamepad button; while waiting for a key, any gamepad press
    // cancels through the last part of the test below.
    const bool padCancels = std::any_of(pads.begin(), pads.end(), [](GamepadButton b) {
        return b == GamepadButton::Back || b == GamepadButton::Guide;
    });
    // Cancelling is decided before binding, so Escape wins over another key that went down in the
    // same frame, and a key together with a gamepad button cancels either kind of capture.
    if (std::find(keys.begin(), keys.end(), Key::Escape) != keys.end() || padCancels ||
        (captureKey_ ? !pads.empty() : !keys.empty())) {
        CancelCapture();
        return;
    }
    const std::size_t row = static_cast<std::size_t>(captureRow_);
    // The edit is made on a copy; the running input gets it when Finish passes it to
    // SavePlayerBindings.
    InputBindings b = input->bindings();
    if (captureKey_ && !keys.empty()) {
        // If several keys went down in one frame, the first in the list is bound and the rest are
        // ignored. With none, the capture goes on waiting.
        const Key key = keys.front();
        // Finish takes `b` by reference and so sees the edit that BindKey makes while the
        // arguments are evaluated. Passed by value, `b` might be copied before that edit, as the
        // order of evaluation is not fixed.
        Finish(BindKey(b, Actions(), row, key), KeyCaption(key), b);
    } else if (!captureKey_ && !pads.empty()) {
        const GamepadButton button = pads.front();
        Finish(BindGamepadButton(b, Actions(), row, button), GamepadButtonCaption(button), b);
    }
}

// `what` views a temporary string of the caller that lives until this call returns, so it must not
// be stored.
void ControlsPage::Finish(std::vector<std::size_t> lost, std::string_view what,
                          const InputBindings& b) {
    // Copied out first, because the next line resets `captureRow_` to -1 and the index would be
    // lost.
    const std::string caption = actions_[static_cast<std::size_t>(captureRow_)].caption;
    SetCaptureRow(-1);
    std::string error;
    InputSystem* input = Input::System();
    const bool saved = input && SavePlayerBindings(*input, b, &error);
    std::string note = fmt::format("{}: {}", caption, what);
    if (!lost.empty()) {
        std::vector<std::string> from;
        // `lost` holds row indices. Giving Jump the key F while Attack has it yields the note
        // "Jump: F (taken from Attack)".
        for (std::size_t i : lost)
            from.push_back(actions_[i].caption);
        note += fmt::format(" (taken from {})", Joined(from));
    }
    if (saved) {
        Log::Info("controls page: {}; saved to the player's bindings", note);
    } else {
        Log::Error("controls page: {}", error);
        note += " \u2014 applied, but not saved";
    }
    // Rows that lost a key have changed as well, so all are redrawn. Fill is not needed: the
    // captions and the order of the rows stay as they are.
    for (int i = 0; i < static_cast<int>(actions_.size()); ++i)
        ShowRow(i);
    SetHint(note);
}

void ControlsPage::SetHint(std::string_view text) {
    if (Text* t = hint.Get()) t->text = std::string(text);
}

void ControlsPage::Fill() {
    const InputSystem* input = Input::System();
    // Without an input system the shipped bindings still give a list of rows, but ShowRow returns
    // early then and the cells keep the template's texts.
    actions_ = ControlsActions(input ? input->bindings() : InputBindings::Defaults());
    Entity* area = rows.Get();
    const Entity* templ = rowTemplate.Get();
    // By now `actions_` has been replaced while `rowObjects_` may be shorter, which is why ShowRow
    // checks its index against both.
    if (!area || !templ) {
        Log::Error("ControlsPage on '{}': {} is not set; the page shows no rows", entity().name,
                   area ? "rowTemplate" : "rows");
        return;
    }
    // The pool grows and never shrinks: after 12 actions and then 10, the last two rows are hidden
    // below and kept for reuse.
    while (rowObjects_.size() < actions_.size()) {
        const int index = static_cast<int>(rowObjects_.size());
        Entity& row = world().Spawn(*templ, &area->transform());
        row.name = fmt::format("Row{}", index);
        // The handlers hold a Ref instead of `this`, so a click after the page is gone does
        // nothing. They capture the index by value, and row i stands for `actions_[i]` however
        // often the page is refilled.
        const Ref<ControlsPage> self(this);
        if (Button* key = ButtonOf(row, "Key"))
            key->onClick += [self, index] {
                if (ControlsPage* page = self.Get()) page->CaptureKey(index);
            };
        if (Button* pad = ButtonOf(row, "Pad"))
            pad->onClick += [self, index] {
                if (ControlsPage* page = self.Get()) page->CapturePad(index);
            };
        rowObjects_.push_back(row);
    }
    for (std::size_t i = 0; i < rowObjects_.size(); ++i)
        SetShown(rowObjects_[i], i < actions_.size());
    Layout();
    for (int i = 0; i < static_cast<int>(actions_.size()); ++i)
        ShowRow(i);
}

void ControlsPage::Layout() {
    const int n = static_cast<int>(actions_.size());
    const int columns = n > kRowsPerColumn ? 2 : 1;
    // Rounds up, then applies the minimum. For 5 actions there is one column with 8 places, 3 of
    // them empty; for 14 the half is 7, raised to 8, so the columns hold 8 and 6; for 20 they hold
    // 10 each.
    const int perColumn = std::max(kMinRowSlots, (n + columns - 1) / columns);
    constexpr float kGap = 0.02f;  // between the two columns, fraction of the area's width
    // Returns the column's left and right edge as fractions of the area's width: with two columns
    // 0 to 0.49 and 0.51 to 1.
    auto columnSpan = [&](int c) {
        if (columns == 1) return std::pair{0.0f, 1.0f};
        return c == 0 ? std::pair{0.0f, 0.5f - kGap / 2} : std::pair{0.5f + kGap / 2, 1.0f};
    };
    for (int i = 0; i < n; ++i) {
        Entity* row = rowObjects_[static_cast<std::size_t>(i)].Get();
        if (!row) continue;
        const int c = i / perColumn, r = i % perColumn;
        const auto [x0, x1] = columnSpan(c);
        // Anchors count upwards from the bottom, so row 0 gets the highest band. With 8 places,
        // the row at r = 2 spans 0.625 to 0.75, and the inset of 0.01 trims that to 0.635 to 0.74.
        const float top = 1.0f - static_cast<float>(r) / static_cast<float>(perColumn);
        const float bottom = 1.0f - static_cast<float>(r + 1) / static_cast<float>(perColumn);
        // A thin gap between rows: the row's plate stops short of the next one.
        const float inset = 0.08f / static_cast<float>(perColumn);
        Place(*row, {x0, bottom + inset}, {x1, top - inset});
        SizeFonts(*row, columns == 2);
    }
    // Column titles: over the area, one per column.
    Entity* first = header.Get();
    if (!first) return;
    RectTransform* hr = first->Get<RectTransform>();
    if (!hr) return;
    // Created the first time two columns are needed and then kept; later layouts just show or hide
    // it. It needs the parent of the first title so that both are placed in the same space.
    if (!secondHeader_ && columns == 2 && first->transform().parent()) {
        Entity& copy = world().Spawn(*first, first->transform().parent());
        copy.name = "Header2";
        secondHeader_ = copy;
    }
    // The height band is read from the title and written back unchanged by Place, so repeated
    // layouts do not move it up or down.
    const float y0 = hr->anchorMin.y, y1 = hr->anchorMax.y;
    const RectTransform* area = rows ? rows->Get<RectTransform>() : nullptr;
    const float ax0 = area ? area->anchorMin.x : 0.0f, ax1 = area ? area->anchorMax.x : 1.0f;
    // The titles lie outside the rows area, so column edges are converted from fractions of the
    // area to its parent's. With an area from 0.1 to 0.9, the edge 0.51 becomes 0.1 + 0.51 * 0.8 =
    // 0.508.
    auto across = [&](float u) { return ax0 + u * (ax1 - ax0); };
    for (int c = 0; c < 2; ++c) {
        Entity* h = c == 0 ? first : secondHeader_.Get();
        if (!h) continue;
        if (c == 1) SetShown(secondHeader_, columns == 2);
        if (c >= columns) continue;
        const auto [x0, x1] = columnSpan(c);
        Place(*h, {across(x0), y0}, {across(x1), y1});
    }
}

void ControlsPage::SizeFonts(Entity& row, bool narrow) {
    Text* caption = LabelOf(row, "Caption");
    Text* key = LabelOf(row, "Key");
    Text* pad = LabelOf(row, "Pad");
    // 0 means not read yet. The sizes must be taken before the narrow ones are written below, or a
    // later return to one column would restore the narrow sizes. The Key label's size serves both
    // cells.
    if (captionSize_ == 0 && caption) captionSize_ = caption->fontSize;
    if (cellSize_ == 0 && key) cellSize_ = key->fontSize;
    if (caption) caption->fontSize = narrow ? kNarrowCaptionSize : captionSize_;
    for (Text* cell : {key, pad})
        if (cell) cell->fontSize = narrow ? kNarrowCellSize : cellSize_;
}

void ControlsPage::ShowRow(int row) {
    if (row < 0 || row >= static_cast<int>(actions_.size()) ||
        row >= static_cast<int>(rowObjects_.size()))
        return;
    const Entity* e = rowObjects_[static_cast<std::size_t>(row)].Get();
    const InputSystem* input = Input::System();
    if (!e || !input) return;
    // Reads the live bindings on each call, so a change has to be applied to the input before the
    // row is redrawn.
    const InputBindings& b = input->bindings();
    const BindingAction& action = actions_[static_cast<std::size_t>(row)].action;
    if (Text* caption = LabelOf(*e, "Caption"))
        caption->text = actions_[static_cast<std::size_t>(row)].caption;

    std::vector<std::string> keys;
    for (Key k : ActionKeys(b, action))
        keys.push_back(KeyCaption(k));
    // Mouse buttons are listed in the key cell, although a key capture takes nothing but keyboard
    // keys.
    for (MouseButton m : ActionMouseButtons(b, action))
        keys.push_back(fmt::format("{} mouse", MouseButtonName(m)));
    std::vector<std::string> pads;
    for (GamepadButton g : ActionGamepadButtons(b, action))
        pads.push_back(GamepadButtonCaption(g));
    // Sticks and triggers bound as axes are shown after the buttons for information; a capture on
    // this cell binds buttons, not axes.
    for (std::string& stick : SticksOf(b, action))
        pads.push_back(std::move(stick));

    // `captureKey_` keeps its last value after a capture ends, so it means something only together
    // with the row test.
    const bool waitingKey = captureRow_ == row && captureKey_;
    const bool waitingPad = captureRow_ == row && !captureKey_;
    auto show = [](Text* t, bool waiting, std::string_view prompt,
                   const std::vector<std::string>& parts) {
        if (!t) return;
        t->text = waiting         ? std::string(prompt)
                  : parts.empty() ? std::string(kUnbound)
                                  : Joined(parts);
        t->color = waiting ? kWaitingText : parts.empty() ? kUnboundText : kCellText;
    };
    show(LabelOf(*e, "Key"), waitingKey, kPressAKey, keys);
    show(LabelOf(*e, "Pad"), waitingPad, kPressAButton, pads);
    if (Button* pad = ButtonOf(*e, "Pad")) pad->interactable = ActionTakesGamepadButtons(b, action);
}

}  // namespace ridge
