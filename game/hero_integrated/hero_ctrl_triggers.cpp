// HeroCtrl's trigger volumes of the ground: levers and signs ("Switch", "Text") offer the
// level's use button, and objects tagged "Push" can be taken and pushed. The other volumes
// (pickups, stars, hazards, water, cannons, shops, maps, the level exit) plug in here with
// their features.

#include "engine/anim/clip_player.h"
#include "engine/core/entity.h"
#include "engine/physics/collider.h"
#include "game/hero_integrated/hero_ctrl.h"
#include "game/world/levers.h"

namespace ridge {

namespace {

constexpr std::string_view kSignName = "Text";
constexpr std::string_view kPushTag = "Push";

}  // namespace

void HeroCtrl::OnTriggerEnter(Collider& other) {
    Entity& obj = other.entity();
    // A lever that has been pulled is named "SwitchDone" and offers nothing any more.
    if (obj.name == kSwitchName && !PushObjectBool) {
        if (obj.Get<ClipPlayer>()) guisSkriptt.SetObjPaky(&obj);
        guisSkriptt.ShowUseButton(true);
    }
    if (obj.CompareTag(kPushTag)) {
        Push = true;
        PushObject = Ref<Entity>(&obj);
    }
    if (obj.name == kSignName && !PushObjectBool) {
        if (obj.Get<SkriptNaText>()) guisSkriptt.SetObjPaky(&obj);
        guisSkriptt.ShowUseButton(true);
    }
}

void HeroCtrl::OnTriggerExit(Collider& other) {
    Entity& obj = other.entity();
    // A lever pulled while in reach is left as "SwitchDone": it must not stay at hand.
    if ((obj.name == kSwitchName || obj.name == kSwitchDoneName) && !PushObjectBool) {
        if (guisSkriptt.ObjPaky() == &obj) guisSkriptt.SetObjPaky(nullptr);
        guisSkriptt.ShowUseButton(false);
    }
    if (obj.CompareTag(kPushTag) && !PushObjectBool) {
        guisSkriptt.ShowUseButton(false);
        Push = false;
    }
    if (obj.name == kSignName && !PushObjectBool) {
        guisSkriptt.SetObjPaky(nullptr);
        guisSkriptt.ShowUseButton(false);
    }
}

}  // namespace ridge
