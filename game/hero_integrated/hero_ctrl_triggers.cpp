// HeroCtrl's trigger volumes of the ground: levers and signs ("Switch", "Text") offer the
// level's use button, and objects tagged "Push" can be taken and pushed. The other volumes
// (pickups, stars, hazards, water, cannons, shops, maps, the level exit) plug in here with
// their features.

#include "engine/anim/clip_player.h"
#include "engine/core/entity.h"
#include "engine/physics/collider.h"
#include "game/flow/guiskript.h"
#include "game/flow/shown.h"
#include "game/hero_integrated/hero_ctrl.h"
#include "game/world/levers.h"

namespace ridge {

namespace {

constexpr std::string_view kSignName = "Text";
constexpr std::string_view kPushTag = "Push";

}  // namespace

void HeroCtrl::OnTriggerEnter(Collider& other) {
    Entity& obj = other.entity();
    guiskript* gui = guisSkriptt.Get();
    // A lever that has been pulled is named "SwitchDone" and offers nothing any more.
    if (obj.name == kSwitchName && !PushObjectBool) {
        inReach_ = Ref<Entity>(&obj);
        if (gui && obj.Get<ClipPlayer>()) gui->ObjPaky = Ref<Entity>(&obj);
        if (gui) flow::SetShown(gui->TlacitkoNaSwitch, true);
    }
    if (obj.CompareTag(kPushTag)) {
        Push = true;
        PushObject = Ref<Entity>(&obj);
    }
    if (obj.name == kSignName && !PushObjectBool) {
        inReach_ = Ref<Entity>(&obj);
        if (gui && obj.Get<SkriptNaText>()) gui->ObjPaky = Ref<Entity>(&obj);
        if (gui) flow::SetShown(gui->TlacitkoNaSwitch, true);
    }
}

void HeroCtrl::OnTriggerExit(Collider& other) {
    Entity& obj = other.entity();
    guiskript* gui = guisSkriptt.Get();
    // A lever pulled while in reach is left as "SwitchDone": it must not stay at hand.
    if ((obj.name == kSwitchName || obj.name == kSwitchDoneName) && !PushObjectBool) {
        if (inReach_.Get() == &obj) inReach_.Reset();
        if (gui && gui->ObjPaky.Get() == &obj) gui->ObjPaky.Reset();
        if (gui) flow::SetShown(gui->TlacitkoNaSwitch, false);
    }
    if (obj.CompareTag(kPushTag) && !PushObjectBool) {
        if (gui) flow::SetShown(gui->TlacitkoNaSwitch, false);
        Push = false;
    }
    if (obj.name == kSignName && !PushObjectBool) {
        if (inReach_.Get() == &obj) inReach_.Reset();
        if (gui) {
            gui->ObjPaky.Reset();
            flow::SetShown(gui->TlacitkoNaSwitch, false);
        }
    }
}

}  // namespace ridge
