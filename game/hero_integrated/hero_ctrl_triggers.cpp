// HeroCtrl's trigger volumes of the ground: levers and signs ("Switch", "Text") offer the
// level's use button, objects tagged "Push" can be taken and pushed, and a shop stall ("SHOP
// TRIGGER …") offers the shop button, open on the stall's category. The other volumes (pickups,
// stars, hazards, water, cannons, maps, the level exit) plug in here with their features.

#include "engine/anim/clip_player.h"
#include "engine/core/entity.h"
#include "engine/physics/collider.h"
#include "game/flow/guiskript.h"
#include "game/flow/saved_keys.h"
#include "game/flow/shown.h"
#include "game/hero_integrated/hero_ctrl.h"
#include "game/world/levers.h"

namespace ridge {

namespace {

constexpr std::string_view kSignName = "Text";
constexpr std::string_view kPushTag = "Push";
constexpr std::string_view kShopTrigger = "SHOP TRIGGER";

/// The shop category a stall opens on, by the end of its name; -1 for none of them.
int ShopCategoryOfStall(std::string_view name) {
    struct Stall {
        std::string_view suffix;
        int category;
    };
    static constexpr Stall kStalls[] = {{"bow", 0},    {"axe", 1},   {"sword", 2},
                                        {"hammer", 3}, {"arrow", 4}, {"guns", 7}};
    for (const Stall& stall : kStalls)
        if (name.ends_with(stall.suffix)) return stall.category;
    return -1;
}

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
    if (obj.name.starts_with(kShopTrigger)) {
        // A stall of another name keeps the category chosen last.
        if (const int category = ShopCategoryOfStall(obj.name); category >= 0)
            saved::Set(keys::vyber, category);
        saved::Set(keys::ingame, 1);
        if (gui) flow::SetShown(gui->shopButton, true);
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
    if (obj.name.starts_with(kShopTrigger) && gui) flow::SetShown(gui->shopButton, false);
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
