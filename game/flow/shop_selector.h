#pragma once
/// One item carousel of the shop: `SelectorEditor` lays its items out (on a circle or along a
/// line) and places the shop camera for it; `SelectorManager` turns it, keeps the shop's labels
/// on the item in front and performs the buy and select presses of its category.
///
/// A carousel serves the category whose number its object's name begins with ("2Swords" serves
/// swords); buy and select presses reach every carousel and only that one acts. Items are the
/// carousel's children, in shop index order.
///
/// Layout (carousel-local, metres): circular item k stands at `Radius` from the centre, at
/// −k × (360° ÷ item count) about the vertical from +z, facing out; the carousel turns by
/// +step per index, so item `IndexSelected` ends at (0, 0, `Radius`). Linear item k stands at
/// `LinearVector` × (`Radius` ÷ 2) × k, and the carousel slides by the opposite, so item
/// `IndexSelected` ends at the carousel's start position.
///
/// Pointer handling: a press not over the user interface starts a drag; a drag turns a circular
/// carousel by the horizontal drag (pixels) × physics step × `DragSpeed` degrees, or slides a
/// linear one by the larger drag component × `DragSpeed` × −0.002 along `LinearVector`, from
/// where the press began. On release the item nearest the front comes to the front. A release
/// without a drag is a tap: on the front item it does `Onclick`, on another item it brings that
/// one to the front. While no pointer is held the carousel eases onto the front item and snaps
/// once within 0.05° (circular) or 0.05 m per axis (linear).
///
/// Left and right (arrow keys, d-pad, stick) step the front item by −1 and +1: the shop's canvas
/// leaves them to the carousel (Canvas::horizontalNavigation), while up and down move the focus
/// between the shop's buttons and Enter presses the focused one.

#include "engine/core/component.h"
#include "engine/core/errors.h"
#include "engine/core/ref.h"
#include "engine/math/math.h"
#include "engine/reflect/type_registry.h"
#include "game/flow/shop_items.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ridge {

class Camera;
class Entity;
class GameManagerSelector;
class Text;

/// How a carousel's items stand.
enum class SelectorType { Circular = 0, Linear = 1 };

class SelectorEditor final : public Behaviour {
public:
    SelectorType Type = SelectorType::Circular;
    /// Circle radius (circular); twice the spacing of the items (linear). Metres.
    float Radius = 3;
    /// Direction of the line the items stand along (linear).
    Vec3 LinearVector{1, 0, 0};
    /// The items laid out, in order (the carousel's children when empty).
    List<Ref<Entity>> Items;
    /// The shop camera, placed for this carousel when it starts.
    Ref<Camera> MenuCamera;
    /// Camera world position = `CameraPosition` + `CameraOffset`; rotation `CameraRotation`
    /// (Euler degrees).
    Vec3 CameraOffset{0, 0, 0};
    Vec3 CameraPosition{0, 1, 6};
    Vec3 CameraRotation{0, 180, 0};

    static void Reflect(TypeInfo<SelectorEditor>& t);

    /// Places every item (see above) and returns the angle step in degrees (360 ÷ count, 0
    /// without items).
    float Arrange();
    /// Puts the camera where this carousel wants it.
    void PlaceCamera();
    /// Local position of item `k` of `count` on this layout.
    Vec3 SlotPosition(int k, int count) const;
};

class SelectorManager final : public Behaviour {
public:
    /// Seconds a refusal stays on the message line.
    static constexpr double kErrorSeconds = 2.0;
    /// Pixels a pointer must move before a press counts as a drag.
    static constexpr float kDragThreshold = 8.0f;

    /// The shop's global state.
    Ref<GameManagerSelector> GlobalVariables;
    /// The item models in shop index order (the children with an ItemsManager when empty).
    List<Ref<ItemsManager>> Items;
    /// The item in front, 0-based.
    int IndexSelected = 0;
    /// The item shown in front at start, counted from 1.
    int FirstItem = 1;
    /// What tapping the front item does.
    ShopOnclick Onclick = ShopOnclick::ChangeMaterial;
    /// Colour of locked items (their silhouette).
    Color LockMaterial{0.12f, 0.1f, 0.1f, 1};
    /// Easing rate onto the front item, per second.
    float SelectionSpeed = 6;
    /// Drag gain (see the header).
    float DragSpeed = 10;
    /// Turning speed of the front item (with `RotateItem`): `RotationItem` × 10 degrees a second.
    float RotationItem = 3;
    bool RotateItem = false;
    Vec3 RotationVector{0, 1, 0};
    /// Animation state played on a tap for items without `CustomAnimation`.
    std::string AnimToPlay;
    /// Ease the camera's x to frame items of different sizes.
    bool FrameCamera = false;

    /// The labels of the shop screen, found by object name at start.
    Ref<Text> TextItemSelected;
    Ref<Text> ItemDataText;  ///< the object "ItemData": the message line
    Ref<Text> ItemPrice;
    Ref<Text> TotalCoins;
    Ref<Text> TextLevel;
    Ref<Text> ItemDataSelected;
    Ref<Text> ItemDataSelected2;
    Ref<Text> ItemDataSelected3;
    Ref<Text> ItemDataSelected4;
    Ref<Text> ItemDataError;
    Ref<Text> ItemDataVyber;

    /// Values of the front item copied at the last label refresh (select reads the front item
    /// itself).
    int dmgData = 0;
    int shipLife = 0;
    int shipSpeed = 0;
    int shipDamage = 0;
    float shipFireRate = 0;

    // ---- operations bound to the shop's buttons
    void Purchase();
    void Select();
    /// Moves the front item by +1 (true) or −1 (false), wrapping.
    void Pressed(bool next);
    /// Makes the front item the shop's selected item (it turns slowly on the turn table) and
    /// hides the other items; a second press shows them again.
    void dalsiVeci();
    void poChviliVypni();
    void back();

    /// Brings item `index` to the front (wrapping) and refreshes the labels.
    void ShowItem(int index);
    /// The category this carousel serves, from its name.
    std::optional<shop::Category> category() const;
    /// The item in front, or nullptr without items.
    ItemsManager* FrontItem() const;
    /// The carousel's yaw (circular) in degrees, or its slide from the start (linear) in
    /// metres along `LinearVector`.
    float CarouselOffset() const;
    /// True while a pointer press is being handled as a drag.
    bool dragging() const { return dragging_; }

    void OnStart() override;
    void OnUpdate() override;
    static void Reflect(TypeInfo<SelectorManager>& t);

    /// Label refresh after every change of the front item, a purchase and at start.
    void UpdateValues();

private:
    friend class GameManagerSelector;
    bool Serves() const;
    void ShowError(const std::string& message);
    void ApplyLocks();
    void HandlePointer();
    void Ease();
    void TurnFrontItem();
    void FrameTheCamera();
    void Tap(Vec2 pointer);
    ItemsManager* ItemUnder(Vec2 pointer) const;
    int NearestIndex() const;
    void SetOffset(float offset);
    int ItemCount() const { return Items.Count(); }

    SelectorEditor* editor_ = nullptr;
    float angleStep_ = 0;
    Vec3 startPosition_{0};
    Quat startRotation_{1, 0, 0, 0};
    /// Yaw in degrees (circular) or slide in metres along `LinearVector` (linear).
    float offset_ = 0;
    float cameraStartX_ = 0;
    // The pointer being followed: its id, where it went down, the offset then.
    std::optional<std::int64_t> pointer_;
    Vec2 pressAt_{0};
    float offsetAtPress_ = 0;
    bool dragging_ = false;
    bool othersHidden_ = false;
};

}  // namespace ridge

RIDGE_ENUM_NAMES(ridge::SelectorType, "Circular", "Linear");
