#pragma once
/// `VariableManager`: a holder of HUD references, set in the scene and read by the heroes, the
/// projectile camera and the tutorials. It has no behaviour of its own. One sits on the level's
/// HUD object (tag "gui") with the HUD's texts and panels, and one on the main camera with the
/// aiming points (`SipTarget`, `SipKamera`).

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/reflect/type_registry.h"

namespace ridge {

class Entity;
class World;

class VariableManager final : public Component {
public:
    /// The tip line (a text with three child decorations).
    Ref<Entity> Tips;
    /// The climb prompt and the climb button.
    Ref<Entity> ClimbGui;
    Ref<Entity> ClimbButt;
    /// Blinking markers on the direction ring.
    Ref<Entity> Pulse_Up;
    Ref<Entity> Pulse_Down;
    Ref<Entity> Pulse_Left;
    Ref<Entity> Pulse_Right;
    /// The canvas of the cinematic shots.
    Ref<Entity> CinematicCanvas;
    /// The level result's gold text ("Gold earned: ...").
    Ref<Entity> GoldText;
    /// The health text.
    Ref<Entity> Zivoty;
    /// The shuriken count text.
    Ref<Entity> TextShuricken;
    /// The notice that no arrows are left.
    Ref<Entity> NejsouSipy;
    /// The object holding the arrow count text.
    Ref<Entity> SipyText;
    /// The object holding the ammunition count text.
    Ref<Entity> NabojeText;
    /// The aim target of arrows and the camera-side spawn point of shots.
    Ref<Entity> SipTarget;
    Ref<Entity> SipKamera;

    static void Reflect(TypeInfo<VariableManager>& t);
};

/// The VariableManager on the first active object tagged `tag`, or nullptr.
VariableManager* FindVariableManager(World& world, std::string_view tag);

/// Registers VariableManager (idempotent). The application and the test harness call it once
/// at start-up.
void RegisterHudTypes();

}  // namespace ridge
