#include "engine/runtime/runtime.h"

#include "engine/anim/anim_types.h"
#include "engine/anim/animation_system.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/audio_types.h"
#include "engine/core/entity.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/input/input_types.h"
#include "engine/input/touch_controls.h"
#include "engine/nav/nav_types.h"
#include "engine/nav/navigation_system.h"
#include "engine/packages/ads.h"
#include "engine/packages/packages_types.h"
#include "engine/packages/tween.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/physics_types.h"
#include "engine/platform/device.h"
#include "engine/platform/pointer_routing.h"
#include "engine/platform/ui_nav_routing.h"
#include "engine/render/model_asset.h"
#include "engine/render/model_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/render_types.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_types.h"
#include "engine/scene/validate.h"
#include "engine/scenery/scenery_types.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_types.h"

namespace ridge {
namespace {

/// The on-screen controls follow the user-interface layout of their objects (and a canvas group
/// on a control's object fades its graphics out while the control is hidden), and a mapped
/// mouse button pressed over user interface presses none of them. Input pixels have their origin
/// top-left and y down, user-interface pixels origin lower left and y up; the two screens may
/// briefly differ in size.
void ConnectTouchControlsToUi(TouchControlsSystem& touch, UiSystem& ui, const InputSystem& input) {
    touch.SetLayoutSource([&ui](const TouchControl& c, Vec2 screen) -> std::optional<ScreenRect> {
        // A canvas group on the control's object shows its graphics only while it is shown.
        if (auto* group = c.Get<CanvasGroup>()) {
            group->alpha = c.visible ? 1.0f : 0.0f;
            group->blocksRaycasts = c.visible;
        }
        auto* rt = c.Get<RectTransform>();
        if (!rt || !c.GetInParent<Canvas>()) return std::nullopt;
        const Vec2 uiScreen = ui.screenSize();
        const Rect r = rt->ScreenBounds();
        const float sx = screen.x / uiScreen.x, sy = screen.y / uiScreen.y;
        return ScreenRect{r.x * sx, (uiScreen.y - r.y - r.height) * sy, r.width * sx,
                          r.height * sy};
    });
    touch.SetOverlayHitTest([&ui, &input](Vec2 pixels) {
        const Vec2 uiScreen = ui.screenSize(), screen = input.ScreenSize();
        const Vec2 at{pixels.x * uiScreen.x / screen.x,
                      uiScreen.y - pixels.y * uiScreen.y / screen.y};
        return ui.Raycast(at) != nullptr;
    });
}

/// The window's focus (or a script's `focus` line) reaches the game as an input event; the
/// application service keeps the state and tells the components (a level pauses), and the sound
/// is muted while the game is in the background.
void ConnectApplicationFocus(World& world, InputSystem& input, DeviceSystem& device,
                             AudioSystem& audio) {
    device.focusChanged += [&audio](bool focused) { audio.SetMuted(!focused); };
    input.eventApplied += [&world, &device](const InputEvent& e) {
        if (e.type == InputEventType::FocusLost) device.SetFocused(world, false);
        if (e.type == InputEventType::FocusGained) device.SetFocused(world, true);
    };
}

/// `ridgeblade validate`: every ModelRenderer names a model file that can be read.
void CheckModelReferences(const Entity& object, std::vector<Problem>& out) {
    for (const ModelRenderer* r : object.GetAll<ModelRenderer>()) {
        std::string error;
        if (r->model.empty())
            error = "names no model file (a .gltf or .glb of the content folder)";
        else if (!ModelAsset::Get(r->model, &error))
            error = error.empty() ? "the model cannot be read" : error;
        else
            continue;
        Problem p;
        p.component = "ModelRenderer";
        p.field = "model";
        p.message = error;
        out.push_back(std::move(p));
    }
}

}  // namespace

void RegisterEngineTypes() {
    static const bool checks = [] {
        RegisterContentCheck(CheckModelReferences);
        return true;
    }();
    (void)checks;
    RegisterSceneTypes();
    RegisterPhysicsTypes();
    RegisterNavTypes();
    RegisterAnimTypes();
    RegisterInputTypes();
    RegisterPackagesTypes();
    RegisterAudioTypes();
    RegisterUiTypes();
    RegisterRenderTypes();
    RegisterSceneryTypes();
}

void InstallEngine(World& world, const EngineOptions& options) {
    InstallInput(world);
    ConnectTouchControlsToUi(InstallTouchControls(world), InstallUi(world), InstallInput(world));
    InstallPointerRouting(world);
    InstallNavigationRouting(world);
    InstallDevice(world);
    InstallTweening(world);
    InstallAdServices(world);
    InstallPhysics(world);
    InstallNavigation(world);
    InstallAnimation(world);
    InstallAudio(world, options.headless ? AudioOutput::Null : AudioOutput::Device);
    InstallSceneManager(world);
    InstallRender(world);
    ConnectApplicationFocus(world, InstallInput(world), InstallDevice(world), InstallAudio(world));
}

}  // namespace ridge
