/*
 * Keeps a row or ring of item models in step with a front index and an offset. The layout half
 * puts each item in its slot and hands back the angle step. The managing half stores that step and
 * the starting pose in OnStart, and later offsets are measured from them. Browsing, taps and the
 * end of a drag go through ShowItem, which changes the index and rewrites the labels at once,
 * while Ease moves the offset towards that index over the following frames. A held pointer
 * suspends the easing and writes the offset directly. Buying and selecting read the same index,
 * after Serves has matched the carousel to the shop's current category.
 */
#include "game/flow/shop_selector.h"

#include "engine/anim/anim_controller.h"
#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/prefs/prefs.h"
#include "engine/render/camera.h"
#include "engine/render/geometry.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_system.h"
#include "game/flow/shop_state.h"
#include "game/flow/shown.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace ridge {

using shop::Category;

namespace {

/// Snap distances of the easing: degrees (circular), metres per axis (linear).
constexpr float kSnapDegrees = 0.05f;
constexpr float kSnapMetres = 0.05f;
/// Linear slide per pixel of drag, before `DragSpeed`.
constexpr float kLinearDragGain = -0.002f;
/// Camera framing: metres of x per metre of size difference, and easing per second.
constexpr float kFrameGain = -1.5f;
constexpr float kFrameRate = 5.0f;

// The label refresh's wrap: one past the end is the first item, one before the first the last.
int Wrap(int index, int count) {
    // An empty list gives 0, so callers must still check that an item exists. Being more than one
    // step out does not count round here: index 7 of 5 gives 0, where WrapAny gives 2.
    if (count <= 0) return 0;
    if (index >= count) return 0;
    if (index < 0) return count - 1;
    return index;
}

// Any index onto the items, counting round (drags and taps may go several items past).
int WrapAny(int index, int count) { return count <= 0 ? 0 : ((index % count) + count) % count; }

// An unset label is skipped, so a screen that lacks some of the labels still works.
void SetText(const Ref<Text>& label, const std::string& value) {
    if (Text* t = label.Get()) t->text = value;
}

void ShowLabel(const Ref<Text>& label, bool shown) {
    if (Text* t = label.Get()) t->entity().SetActive(shown);
}

/// Distance along `ray` to the box, or none when it misses (slab test).
std::optional<float> RayHits(const Ray& ray, const RenderBounds& box) {
    // The range [lo, hi] is the stretch of the ray inside all slabs tested so far. Starting lo at
    // 0 drops boxes behind the origin, because their hi turns negative, and gives 0 when the ray
    // starts inside the box.
    float lo = 0, hi = std::numeric_limits<float>::max();
    for (int axis = 0; axis < 3; ++axis) {
        const float o = ray.origin[axis], d = ray.direction[axis];
        const float bmin = box.min()[axis], bmax = box.max()[axis];
        // A ray parallel to this pair of faces would divide by almost zero. It can hit only if its
        // origin already lies between them, and then this axis does not narrow the range.
        if (std::abs(d) < 1e-8f) {
            if (o < bmin || o > bmax) return std::nullopt;
            continue;
        }
        // With a negative direction the far face is met first, so the two distances are swapped to
        // keep t0 as the entry.
        float t0 = (bmin - o) / d, t1 = (bmax - o) / d;
        if (t0 > t1) std::swap(t0, t1);
        lo = std::max(lo, t0);
        hi = std::min(hi, t1);
        // The ray leaves one slab before it enters another, so it misses. For example, entering x
        // at 3 after leaving z at 2 gives lo 3 > hi 2.
        if (lo > hi) return std::nullopt;
    }
    return lo;
}

}  // namespace

// ---------------------------------------------------------------- SelectorEditor

void SelectorEditor::Reflect(TypeInfo<SelectorEditor>& t) {
    // Each string is the name the field is registered under, so renaming a member here means
    // keeping its string or changing whatever refers to it.
    t.field("Type", &SelectorEditor::Type)
        .field("Radius", &SelectorEditor::Radius)
        .field("LinearVector", &SelectorEditor::LinearVector)
        .field("Items", &SelectorEditor::Items)
        .field("MenuCamera", &SelectorEditor::MenuCamera)
        .field("CameraOffset", &SelectorEditor::CameraOffset)
        .field("CameraPosition", &SelectorEditor::CameraPosition)
        .field("CameraRotation", &SelectorEditor::CameraRotation);
}

Vec3 SelectorEditor::SlotPosition(int k, int count) const {
    // With Radius 3 and LinearVector (1, 0, 0) the spacing is 1.5, so item 2 stands at x = 3 and
    // an offset of −3 brings it to the start position.
    if (Type == SelectorType::Linear) return LinearVector * (Radius * 0.5f * static_cast<float>(k));
    // Five items give a step of 72°, so item 2 stands at −144° and a carousel yaw of +144° cancels
    // it. The count test avoids dividing by zero.
    const float step = count > 0 ? 360.0f / static_cast<float>(count) : 0.0f;
    return math::AngleAxis(-step * static_cast<float>(k), math::kUp) * Vec3(0, 0, Radius);
}

float SelectorEditor::Arrange() {
    // The list is filled from the children only when it is empty, so a list set beforehand keeps
    // its own order.
    if (Items.empty())
        for (int i = 0; i < transform().childCount(); ++i)
            Items.emplace_back(&transform().GetChild(i).entity());
    const int count = Items.Count();
    const float step = count > 0 ? 360.0f / static_cast<float>(count) : 0.0f;
    for (int k = 0; k < count; ++k) {
        Entity* item = Items[k].Get();
        // An unset entry still counts towards the spacing and leaves a gap, so slot k keeps
        // matching index k.
        if (!item) continue;
        item->transform().SetLocalPosition(SlotPosition(k, count));
        // Circular items are turned by the same angle as their slot, so the one in front faces
        // outward once the carousel's yaw cancels it. Linear items keep the rotation they already
        // have.
        if (Type == SelectorType::Circular)
            item->transform().SetLocalRotation(math::AngleAxis(-step * static_cast<float>(k),
                                                               math::kUp));
    }
    return step;
}

void SelectorEditor::PlaceCamera() {
    if (Camera* camera = MenuCamera.Get())
        camera->transform().SetPositionAndRotation(CameraPosition + CameraOffset,
                                                   math::FromEuler(CameraRotation));
}

// ---------------------------------------------------------------- SelectorManager

void SelectorManager::Reflect(TypeInfo<SelectorManager>& t) {
    // The label references are not registered; OnStart finds them by object name. The methods are
    // registered by name, and poChviliVypni is also named by string in ShowError, so the two must
    // be changed together.
    t.field("GlobalVariables", &SelectorManager::GlobalVariables)
        .field("Items", &SelectorManager::Items)
        .field("IndexSelected", &SelectorManager::IndexSelected)
        .field("FirstItem", &SelectorManager::FirstItem)
        .field("Onclick", &SelectorManager::Onclick)
        .field("LockMaterial", &SelectorManager::LockMaterial)
        .field("SelectionSpeed", &SelectorManager::SelectionSpeed)
        .field("DragSpeed", &SelectorManager::DragSpeed)
        .field("RotationItem", &SelectorManager::RotationItem)
        .field("RotateItem", &SelectorManager::RotateItem)
        .field("RotationVector", &SelectorManager::RotationVector)
        .field("AnimToPlay", &SelectorManager::AnimToPlay)
        .field("FrameCamera", &SelectorManager::FrameCamera)
        .field("dmgData", &SelectorManager::dmgData)
        .field("shipLife", &SelectorManager::shipLife)
        .field("shipSpeed", &SelectorManager::shipSpeed)
        .field("shipDamage", &SelectorManager::shipDamage)
        .field("shipFireRate", &SelectorManager::shipFireRate)
        .method("Purchase", &SelectorManager::Purchase)
        .method("Select", &SelectorManager::Select)
        .method("Pressed", &SelectorManager::Pressed)
        .method("dalsiVeci", &SelectorManager::dalsiVeci)
        .method("poChviliVypni", &SelectorManager::poChviliVypni)
        .method("back", &SelectorManager::back);
}

std::optional<Category> SelectorManager::category() const {
    return shop::CategoryOfName(entity().name);
}

// Purchase, Select and OnStart dereference category() only after this returns true, and Purchase
// and Select rely on it for a set GlobalVariables too. Keep the check ahead of those uses.
bool SelectorManager::Serves() const {
    const GameManagerSelector* state = GlobalVariables.Get();
    return state && category() == state->category();
}

// The index is wrapped again here, so a value outside the list cannot read past its end. The
// result can still be null when the entry itself is unset.
ItemsManager* SelectorManager::FrontItem() const {
    if (Items.empty()) return nullptr;
    return Items[WrapAny(IndexSelected, Items.Count())].Get();
}

void SelectorManager::OnStart() {
    GameManagerSelector* state = GlobalVariables.Get();
    if (!state) {
        Log::Error("SelectorManager on '{}': GlobalVariables is not set; the carousel is off",
                   entity().name);
        SetEnabled(false);
        return;
    }
    // The shop state has to be started before this carousel reads its category, level and coins
    // below.
    state->EnsureStarted();
    editor_ = Get<SelectorEditor>();
    // Children without an ItemsManager are left out, so they take no shop index.
    if (Items.empty())
        for (int i = 0; i < transform().childCount(); ++i)
            if (ItemsManager* item = transform().GetChild(i).entity().Get<ItemsManager>())
                Items.emplace_back(item);
    if (editor_) {
        // The layout gets the same items in the same order, so slot k and shop index k agree. Left
        // empty, Arrange would take every child, including those that are not items.
        if (editor_->Items.empty())
            for (const Ref<ItemsManager>& item : Items)
                if (ItemsManager* i = item.Get()) editor_->Items.emplace_back(&i->entity());
        angleStep_ = editor_->Arrange();
    }
    // The pose is captured before the first SetOffset, which replaces it. Capturing it later would
    // build the offset into the start pose.
    startPosition_ = transform().localPosition();
    startRotation_ = transform().localRotation();

    // The labels of the shop screen, by object name.
    const struct {
        Ref<Text>* field;
        const char* name;
    } labels[] = {{&TextItemSelected, "TextItemSelected"}, {&ItemDataText, "ItemData"},
                  {&ItemPrice, "ItemPrice"},               {&TotalCoins, "TotalCoins"},
                  {&TextLevel, "TextLevel"},               {&ItemDataSelected, "ItemDataSelected"},
                  {&ItemDataSelected2, "ItemDataSelected2"},
                  {&ItemDataSelected3, "ItemDataSelected3"},
                  {&ItemDataSelected4, "ItemDataSelected4"},
                  {&ItemDataError, "ItemDataError"},       {&ItemDataVyber, "ItemDataVyber"}};
    for (const auto& label : labels) {
        // A label that is already set is kept. One that cannot be found is logged and left null,
        // which the text helpers accept.
        if (label.field->Get()) continue;
        Entity* e = world().Find(label.name);
        Text* text = e ? e->Get<Text>() : nullptr;
        if (!text) Log::Warn("TextGUI not found: '{}' (carousel '{}')", label.name, entity().name);
        *label.field = text;
    }
    // The camera is placed first so that cameraStartX_ records its x for this carousel, the base
    // FrameTheCamera works from.
    if (editor_) {
        editor_->PlaceCamera();
        if (Camera* camera = editor_->MenuCamera.Get())
            cameraStartX_ = camera->transform().position().x;
    }
    ApplyLocks();
    // FirstItem 1 becomes index 0, and FirstItem 0 becomes −1, which wraps to the last item.
    IndexSelected = WrapAny(FirstItem - 1, ItemCount());
    // The offset is set straight to the value Ease would aim for, so the carousel opens on its
    // first item without sliding or turning there. This needs the angle step from Arrange.
    SetOffset(editor_ && editor_->Type == SelectorType::Linear
                  ? -(editor_->Radius * 0.5f) * static_cast<float>(IndexSelected)
                  : angleStep_ * static_cast<float>(IndexSelected));
    UpdateValues();
    if (Serves()) SetText(ItemDataVyber, std::string(shop::CategoryTitle(*category())));
    // The three extra lines are filled only for ships, so they are hidden when the shop shows
    // another category.
    if (state->category() != Category::Ships)
        for (Ref<Text>* extra : {&ItemDataSelected2, &ItemDataSelected3, &ItemDataSelected4})
            ShowLabel(*extra, false);
}

// Gives every item its locked or normal look. Ammunition is exempt: its items keep their own look
// even while Locked is set.
void SelectorManager::ApplyLocks() {
    for (const Ref<ItemsManager>& ref : Items)
        if (ItemsManager* item = ref.Get()) {
            if (item->Locked && category() != Category::Ammunition) item->ShowLocked(LockMaterial);
            else item->ShowOwnLook();
        }
}

void SelectorManager::UpdateValues() {
    // This is where the index gets its final value. Pressed may hand over −1 or the count, so the
    // wrap must come before the front item is read: with 5 items, stepping on from 4 gives 5,
    // which becomes 0.
    IndexSelected = Wrap(IndexSelected, ItemCount());
    const GameManagerSelector* state = GlobalVariables.Get();
    ItemsManager* item = FrontItem();
    if (!item || !state) return;
    const std::optional<Category> c = category();

    SetText(TextItemSelected, item->entity().name);
    SetText(TextLevel, fmt::format("LVL {}", state->Level));
    SetText(TotalCoins, fmt::format("{} gold", saved::Get(keys::gold)));
    // For ammunition ItemData is a count, where 0 is worth showing, so this case comes before the
    // test for zero. It leaves dmgData alone, because the number is not a damage value.
    if (c == Category::Ammunition) {
        SetText(ItemDataSelected, fmt::format("Count {}", item->ItemData));
    } else if (item->ItemData != 0) {
        if (c == Category::Ships) {
            SetText(ItemDataSelected, fmt::format("Life {}", item->ItemData));
            SetText(ItemDataSelected2, fmt::format("Speed {}", item->ShipData2));
            SetText(ItemDataSelected3, fmt::format("Damage {}", item->ShipData3));
            SetText(ItemDataSelected4, fmt::format("Fire Rate {}", item->ShipData4));
            shipLife = item->ItemData;
            shipSpeed = item->ShipData2;
            shipDamage = item->ShipData3;
            shipFireRate = item->ShipData4;
        } else if (c == Category::Crew) {
            SetText(ItemDataSelected, fmt::format("Ship Skills + {}", item->ItemData));
        } else {
            SetText(ItemDataSelected, fmt::format("Damage {}", item->ItemData));
        }
        dmgData = item->ItemData;
    } else {
        SetText(ItemDataSelected, "");
    }
    // The level notice needs both conditions: an unlocked item shows neither a notice nor a price,
    // and a locked one within reach shows only its price.
    const bool tooLow = item->Locked && state->Level < item->AvailableAtLvl;
    SetText(ItemDataText, tooLow ? fmt::format("Available at level {}", item->AvailableAtLvl) : "");
    SetText(ItemPrice, item->Locked ? fmt::format("Price {} gold", item->value) : "");
}

void SelectorManager::ShowError(const std::string& message) {
    SetText(ItemDataError, message);
    // Dropping the earlier timer gives each message its full time. With a refusal at 0 s and
    // another at 1.5 s, the first timer would clear the second message at 2 s; restarted, it stays
    // until 3.5 s.
    CancelScheduled("poChviliVypni");
    Schedule("poChviliVypni", kErrorSeconds);
}

void SelectorManager::poChviliVypni() { SetText(ItemDataError, ""); }

// A non-empty string from PurchaseRefusal is the reason to show, and it ends the purchase before
// anything is bought. The labels are refreshed only when Buy reports success, so that coins, price
// and lock text follow the new state.
void SelectorManager::Purchase() {
    if (!Serves()) return;
    GameManagerSelector& state = *GlobalVariables;
    ItemsManager* item = FrontItem();
    if (!item) return;
    const std::string refusal = shop::PurchaseRefusal(state.Coins, item->value, item->Locked,
                                                      state.Level, item->AvailableAtLvl);
    if (!refusal.empty()) {
        ShowError(refusal);
        return;
    }
    if (state.Buy(*category(), IndexSelected, *item)) UpdateValues();
}

// Saves the front item as equipped and then leaves through the shop state. A locked item is
// refused first, so neither the saving nor the leaving happens for it.
void SelectorManager::Select() {
    if (!Serves()) return;
    ItemsManager* item = FrontItem();
    if (!item) return;
    if (item->Locked) {
        ShowError("Unlock first");
        return;
    }
    // The values saved are the front item's own, whatever the labels showed last.
    const int index = IndexSelected;
    // Axes, swords and maces share one set of keys, so equipping one replaces the other. The
    // family is stored beside the index because the same index exists in each of those categories.
    const auto melee = [&](std::string_view family) {
        saved::Set(keys::zbran, family);
        saved::Set(keys::indexZbrane, index);
        saved::Set(keys::dmg, item->ItemData);
    };
    {
        // The writes belong together, an index with its damage or ship values, so they are grouped
        // and committed once. The commit comes before LeaveAfterSelect.
        Prefs::Transaction equip;
        switch (*category()) {
            case Category::Bows:
                saved::Set(keys::luk, index);
                saved::Set(keys::dmgLuk, item->ItemData);
                break;
            case Category::Axes: melee("sekera"); break;
            case Category::Swords: melee("mec"); break;
            case Category::Maces: melee("kladivo"); break;
            case Category::Ships:
                saved::Set(keys::indexLode, index);
                saved::Set(keys::shipLife, item->ItemData);
                saved::Set(keys::shipSpeed, item->ShipData2);
                saved::Set(keys::shipDamage, item->ShipData3);
                saved::Set(keys::shipFireRate, item->ShipData4);
                break;
            case Category::Guns: saved::Set(keys::gun, index); break;
            // These categories store nothing here, but the press still goes on to the log line and
            // leaves the shop.
            case Category::Crew:
            case Category::Ammunition: break;
        }
        equip.Commit();
    }
    Log::Info("shop: equipped '{}' (category {}, index {})", item->entity().name,
              static_cast<int>(*category()), index);
    GlobalVariables->LeaveAfterSelect();
}

// The index may go one past either end; UpdateValues, reached through ShowItem, wraps it.
void SelectorManager::Pressed(bool next) { ShowItem(IndexSelected + (next ? 1 : -1)); }

// Only the index and the labels change here. The models follow in later calls to Ease, so the text
// is ahead of the picture for a moment.
void SelectorManager::ShowItem(int index) {
    IndexSelected = index;
    UpdateValues();
}

// Each press flips othersHidden_, which decides both whether the shop state gets a selected item
// and whether the other items are active.
void SelectorManager::dalsiVeci() {
    GameManagerSelector* state = GlobalVariables.Get();
    ItemsManager* front = FrontItem();
    if (!state || !front) return;
    othersHidden_ = !othersHidden_;
    state->selectedItem = othersHidden_ ? Ref<Entity>(&front->entity()) : Ref<Entity>();
    for (const Ref<ItemsManager>& ref : Items)
        if (ItemsManager* item = ref.Get(); item && item != front)
            item->entity().SetActive(!othersHidden_);
    // The item may have been turned while it was on display, so it gets its slot rotation back.
    // For a circular carousel this is the angle Arrange uses: with a step of 72° and index 2,
    // −144°.
    if (!othersHidden_) front->transform().SetLocalRotation(
        editor_ && editor_->Type == SelectorType::Circular
            ? math::AngleAxis(-angleStep_ * static_cast<float>(IndexSelected), math::kUp)
            : math::kIdentity);
}

void SelectorManager::back() {
    if (SceneManager* scenes = world().System<SceneManager>())
        scenes->LoadScene(GameManagerSelector::kMainMenuScene);
}

float SelectorManager::CarouselOffset() const { return offset_; }

// The pose is rebuilt from the start pose every time instead of being added to the current one, so
// repeated calls do not build up drift.
void SelectorManager::SetOffset(float offset) {
    offset_ = offset;
    if (editor_ && editor_->Type == SelectorType::Linear) {
        transform().SetLocalPosition(startPosition_ + math::Normalized(editor_->LinearVector) * offset);
        return;
    }
    transform().SetLocalRotation(startRotation_ * math::AngleAxis(offset, math::kUp));
}

// Turns the current offset back into an index, the reverse of the target Ease computes. A half-way
// position rounds away from zero.
int SelectorManager::NearestIndex() const {
    if (ItemCount() == 0) return 0;
    if (editor_ && editor_->Type == SelectorType::Linear) {
        const float spacing = editor_->Radius * 0.5f;
        // The sign flips because the row slides against the item order. With Radius 3 the spacing
        // is 1.5, so an offset of −3.8 gives 2.53 and rounds to index 3. The lower bound avoids
        // dividing by zero when Radius is 0.
        const float along = -CarouselOffset() / std::max(spacing, 1e-4f);
        return WrapAny(static_cast<int>(std::lround(along)), ItemCount());
    }
    // The step stays 0 without a layout, and this keeps it out of the division. Otherwise, with 5
    // items and a step of 72°, a yaw of 150° gives index 2, and −72° gives −1, which wraps to 4.
    if (angleStep_ <= 0) return 0;
    return WrapAny(static_cast<int>(std::lround(CarouselOffset() / angleStep_)), ItemCount());
}

// Input comes before easing, so a new front item starts moving in the same frame. Easing is
// skipped while a pointer is held, or it would pull the carousel away from the finger.
void SelectorManager::OnUpdate() {
    if (ItemCount() == 0) return;
    // Left and right (keys, d-pad, stick) browse: the shop's canvas leaves them to the carousel.
    if (const UiSystem* ui = EventSystem::Current())
        for (NavCommand move : ui->movesLeftToGame())
            Pressed(move == NavCommand::Right);
    HandlePointer();
    if (!pointer_) Ease();
    TurnFrontItem();
    FrameTheCamera();
}

void SelectorManager::HandlePointer() {
    const InputSystem* input = Input::System();
    if (!input) return;
    UiSystem* ui = EventSystem::Current();
    const float screenHeight = ui ? ui->screenSize().y : 0.0f;
    for (const PointerEvent& e : input->PointerEvents()) {
        // One pointer is followed at a time; a second press is ignored until the first is
        // released. A press that lands on the interface is not stored, so its later move and
        // release events are ignored as well.
        if (e.phase == PointerPhase::Down && !pointer_) {
            const Vec2 at = Camera::ScreenFromPointer(e.position, screenHeight);
            if (ui && ui->Raycast(at)) continue;  // a press on the shop's buttons
            pointer_ = e.id;
            pressAt_ = e.position;
            offsetAtPress_ = CarouselOffset();
            dragging_ = false;
            continue;
        }
        if (!pointer_ || e.id != *pointer_) continue;
        // The drag is measured from the press, not from the previous event, so the offset depends
        // only on where the pointer is now.
        const Vec2 drag = e.position - pressAt_;
        // Once set, the flag holds until release, so moving back to the starting point does not
        // turn a drag into a tap. A move of (5, 5) is 7.07 pixels and still a tap; (6, 6) is 8.49
        // and a drag.
        if (!dragging_ && glm::length(drag) >= kDragThreshold) dragging_ = true;
        if (dragging_ && editor_) {
            if (editor_->Type == SelectorType::Linear) {
                // The sizes are compared without sign but the signed value is kept, so the
                // direction of the drag survives.
                const float larger = std::abs(drag.x) >= std::abs(drag.y) ? drag.x : drag.y;
                const float spacing = editor_->Radius * 0.5f;
                const float last = -spacing * static_cast<float>(ItemCount() - 1);
                // Starting at 0 with DragSpeed 10, a drag of 100 pixels gives 100 × 10 × −0.002 =
                // −2 m. At a spacing of 1.5 that is 1.33 items, so release settles on index 1.
                float offset = offsetAtPress_ + larger * DragSpeed * kLinearDragGain;
                if (offset > 0) IndexSelected = 0;
                if (offset < last) IndexSelected = ItemCount() - 1;
                // The row stops at its first and last items instead of going round. With 5 items
                // at a spacing of 1.5 the offset stays within −6 to 0.
                SetOffset(std::clamp(offset, last, 0.0f));
            } else {
                // The physics step is a fixed factor here, so the angle depends on the distance
                // dragged and not on the frame rate. With a step of 0.02 s and DragSpeed 10, 360
                // pixels turn the carousel by 72°, one place in a ring of five.
                SetOffset(offsetAtPress_ + drag.x * Time::fixedDeltaTime() * DragSpeed);
            }
        }
        // The release event has already passed through the drag code above, so its final position
        // counts. Clearing pointer_ lets Ease run in this same frame and lets a later event start
        // a new press.
        if (e.phase == PointerPhase::Up) {
            pointer_.reset();
            if (dragging_) ShowItem(NearestIndex());
            else Tap(Camera::ScreenFromPointer(e.position, screenHeight));
            dragging_ = false;
        }
    }
}

// Picks by bounding box, not by the exact shape of the model. When a layout exists its own camera
// is used, and if that is unset nothing is hit; the main camera serves only carousels without a
// layout.
ItemsManager* SelectorManager::ItemUnder(Vec2 screen) const {
    const Camera* camera = editor_ ? editor_->MenuCamera.Get() : Camera::Main(world());
    if (!camera) return nullptr;
    const Ray ray = camera->ScreenRay(screen);
    ItemsManager* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (const Ref<ItemsManager>& ref : Items) {
        ItemsManager* item = ref.Get();
        // Items hidden by dalsiVeci are inactive and must not catch a tap.
        if (!item || !item->entity().activeInHierarchy()) continue;
        // The strict comparison keeps the earlier item when two boxes are equally near.
        if (const auto d = RayHits(ray, item->Bounds()); d && *d < best) {
            best = *d;
            nearest = item;
        }
    }
    return nearest;
}

void SelectorManager::Tap(Vec2 screen) {
    ItemsManager* hit = ItemUnder(screen);
    if (!hit) return;
    // A tap on another item only brings it forward; its Onclick action needs a second tap once it
    // is in front.
    if (hit != FrontItem()) {
        for (int k = 0; k < ItemCount(); ++k)
            if (Items[k].Get() == hit) ShowItem(k);
        return;
    }
    if (hit->Locked && category() != Category::Ammunition) {
        ShowError("Unlock First");
        return;
    }
    switch (Onclick) {
        case ShopOnclick::ChangeMaterial: hit->NextLook(); break;
        case ShopOnclick::PlayAnimation:
            if (AnimController* anim = hit->entity().GetInChildren<AnimController>()) {
                // An item's own animation takes precedence over the carousel's default. When both
                // names are empty the tap plays nothing.
                const std::string& state =
                    hit->CustomAnimation.empty() ? AnimToPlay : hit->CustomAnimation;
                if (!state.empty()) anim->CrossFade(state, 0.2f);
            }
            break;
        case ShopOnclick::SelectSelected: Select(); break;
    }
}

void SelectorManager::Ease() {
    if (!editor_) return;
    if (editor_->Type == SelectorType::Linear) {
        const float target = -(editor_->Radius * 0.5f) * static_cast<float>(IndexSelected);
        const Vec3 along = math::Normalized(editor_->LinearVector);
        float next = math::Lerp(offset_, target, SelectionSpeed * Time::fixedDeltaTime());
        // The remaining distance is checked on each axis. Interpolation covers only a fraction of
        // the gap each time, so without the snap the row would creep towards its target without
        // settling.
        const Vec3 gap = glm::abs(along * (target - next));
        if (gap.x < kSnapMetres && gap.y < kSnapMetres && gap.z < kSnapMetres) next = target;
        SetOffset(next);
        return;
    }
    const float target = angleStep_ * static_cast<float>(IndexSelected);
    const float now = CarouselOffset();
    // Angles are interpolated the short way round. Stepping on from item 4 of 5 moves the target
    // from 288° to 0°, and the carousel turns 72° forward instead of 288° back.
    float next = math::LerpAngle(now, target, SelectionSpeed * Time::deltaTime());
    if (std::abs(math::DeltaAngle(next, target)) < kSnapDegrees) next = target;
    SetOffset(next);
}

void SelectorManager::TurnFrontItem() {
    if (!RotateItem) return;
    ItemsManager* item = FrontItem();
    if (!item) return;
    // Turning about the centre of the bounds keeps the model in place even when its origin lies
    // elsewhere, such as at its base.
    const Vec3 centre = item->Bounds().center;
    item->transform().RotateAround(centre, RotationVector, RotationItem * Time::deltaTime() * 10);
}

// Size is the diagonal of an item's bounds, and item 0 is the reference, so with item 0 in front
// the camera returns to its starting x.
void SelectorManager::FrameTheCamera() {
    if (!FrameCamera || !editor_ || Items.empty()) return;
    Camera* camera = editor_->MenuCamera.Get();
    const ItemsManager* first = Items[0].Get();
    const ItemsManager* front = FrontItem();
    if (!camera || !first || !front) return;
    const float difference = glm::length(front->Bounds().size()) - glm::length(first->Bounds().size());
    Vec3 p = camera->transform().position();
    // The goal is measured from the starting x, not the current one, so it does not wander. A
    // front item whose diagonal is 1 m longer than the first one's gives start − 1.5.
    const float goal = cameraStartX_ + kFrameGain * difference;
    // The factor is capped at 1 so that a frame longer than 0.2 s lands on the goal instead of
    // overshooting it.
    p.x = math::Lerp(p.x, goal, std::min(1.0f, kFrameRate * Time::deltaTime()));
    camera->transform().SetPosition(p);
}

}  // namespace ridge
