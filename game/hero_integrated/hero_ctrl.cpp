/*
 * Prepares the hero when its object starts and keeps its ammunition labels, melee damage and touch
 * buttons in step with the saved values. OnStart collects components, HUD objects and camera
 * points into references, sets up the body and capsule, then hands over to FillUiSlots for the
 * panels and WireBones for the skeleton. Its steps build on each other: the HUD object leads to
 * the level controller, which feeds the panel slots, and the label references must exist before
 * updateSipyAshurikeny writes to them. A missing HUD, camera or component leaves its reference
 * empty, and later code tests for that before using it.
 */
#include "game/hero_integrated/hero_ctrl.h"

#include "engine/audio/audio_source.h"
#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/touch_controls.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/ui/graphic.h"
#include "game/flow/guiskript.h"
#include "game/flow/saved_keys.h"
#include "game/hero_integrated/hero_camera.h"
#include "game/hud/variable_manager.h"
#include "game/world/create_weapon.h"

#include <fmt/format.h>

namespace ridge {

namespace {

/// Index of the upper-body layer that the push toggle blends.
constexpr int kTorsoLayer = 2;

/// The text on `e` or below it (inactive ones included), or nullptr.
Text* TextIn(Entity* e) { return e ? e->GetInChildren<Text>(true) : nullptr; }

/// The transform of a reference holder's object, or null.
Ref<Transform> TransformOf(const Ref<Entity>& e) {
    // An unset holder gives an empty reference, so callers can pass one on without testing it
    // first.
    Entity* p = e.Get();
    return Ref<Transform>(p ? &p->transform() : nullptr);
}

}  // namespace

void HeroCtrl::Weapons::Reflect(RecordInfo<Weapons>& r) {
    r.field("sword_Hand", &Weapons::sword_Hand)
        .field("sword_Holster", &Weapons::sword_Holster)
        .field("bow_Hand", &Weapons::bow_Hand)
        .field("bow_Holster", &Weapons::bow_Holster)
        .field("bow_Quiver", &Weapons::bow_Quiver)
        .field("rifle_Hand", &Weapons::rifle_Hand)
        .field("rifle_Holster", &Weapons::rifle_Holster)
        .field("pistol_Hand", &Weapons::pistol_Hand)
        .field("pistol_Holster", &Weapons::pistol_Holster);
}

void HeroCtrl::AnimControllers::Reflect(RecordInfo<AnimControllers>& r) {
    r.field("baseC", &AnimControllers::baseC)
        .field("climb", &AnimControllers::climb)
        .field("swim", &AnimControllers::swim)
        .field("fly", &AnimControllers::fly);
}

// The references that OnStart looks up, such as `rb`, `col` and `guisSkriptt`, are not registered
// in this chain; they are fetched again at each start.
void HeroCtrl::Reflect(TypeInfo<HeroCtrl>& t) {
    t.field("groundLayers", &HeroCtrl::groundLayers)
        .field("canRotate", &HeroCtrl::canRotate)
        .field("animSpeed", &HeroCtrl::animSpeed)
        .field("moveSpeed", &HeroCtrl::moveSpeed)
        .field("canJump", &HeroCtrl::canJump)
        .field("jumpHeight", &HeroCtrl::jumpHeight)
        .field("groundedDistance", &HeroCtrl::groundedDistance)
        .field("setFloatDampTime", &HeroCtrl::setFloatDampTime)
        .field("canEvade", &HeroCtrl::canEvade)
        .field("doubleTapSpeed", &HeroCtrl::doubleTapSpeed)
        .field("coolDownSec_Evade", &HeroCtrl::coolDownSec_Evade)
        .field("mouseRotSpeed", &HeroCtrl::mouseRotSpeed)
        .field("canRagdoll", &HeroCtrl::canRagdoll)
        .field("startRagTime", &HeroCtrl::startRagTime)
        .field("ZVodyBool", &HeroCtrl::ZVodyBool)
        .field("WallLowSwim", &HeroCtrl::WallLowSwim)
        .field("baseState", &HeroCtrl::baseState)
        .field("weaponState", &HeroCtrl::weaponState)
        .field("weapons", &HeroCtrl::weapons)
        .field("animCtrl", &HeroCtrl::animCtrl)
        .field("objekty2", &HeroCtrl::objekty2)
        .field("Push", &HeroCtrl::Push)
        .field("PushObject", &HeroCtrl::PushObject)
        .field("PushObjectBool", &HeroCtrl::PushObjectBool)
        .field("BowAttackBool", &HeroCtrl::BowAttackBool)
        .field("doWalk", &HeroCtrl::doWalk)
        .field("ShortDamage", &HeroCtrl::ShortDamage)
        .field("canDrawHolster", &HeroCtrl::canDrawHolster)
        .field("klipy", &HeroCtrl::klipy)
        .field("canClimb", &HeroCtrl::canClimb)
        .field("climbLayers", &HeroCtrl::climbLayers)
        .field("climbSpeed", &HeroCtrl::climbSpeed)
        .field("climbCheckRadius", &HeroCtrl::climbCheckRadius)
        .field("climbCheckDistance", &HeroCtrl::climbCheckDistance)
        .field("climbOffsetToWall", &HeroCtrl::climbOffsetToWall)
        .field("heightOffsetToEdge", &HeroCtrl::heightOffsetToEdge)
        .field("smoothDistanceSpeed", &HeroCtrl::smoothDistanceSpeed)
        .field("climbState", &HeroCtrl::climbState)
        .field("cornerReach", &HeroCtrl::cornerReach)
        .field("canWallRun", &HeroCtrl::canWallRun)
        .field("wallRunLayers", &HeroCtrl::wallRunLayers)
        .field("coolDownSec_WallRun", &HeroCtrl::coolDownSec_WallRun)
        .field("nasobekRadius", &HeroCtrl::nasobekRadius)
        .field("nasobekWall", &HeroCtrl::nasobekWall)
        .method("updateSipyAshurikeny", &HeroCtrl::updateSipyAshurikeny)
        .method("UpdateShortDamage", &HeroCtrl::UpdateShortDamage)
        .method("ProtiSkluz", &HeroCtrl::ProtiSkluz)
        .method("ExitClimb", &HeroCtrl::ExitClimb);
    // Receives the same type info, so whatever it registers adds to the chain above.
    ReflectAttack(t);
}

// ---------------------------------------------------------------- start

void HeroCtrl::OnStart() {
    // 1-2. Ammunition, own parts.
    pocetShurikenu = saved::Get(keys::shurikens);
    // The counts are read here and once more by updateSipyAshurikeny at the end of start, which
    // also forms the arrow total and writes the labels.
    pocetSipu = saved::Get(keys::arrows);
    pocetSipuRed = saved::Get(keys::arrowsRed);
    pocetNaboju = saved::Get(keys::bullets);
    createWeapon = Ref<Create_Weapon>(Get<Create_Weapon>());
    HeroCamScr = Ref<HeroCamera>(Get<HeroCamera>());
    audio = Ref<AudioSource>(Get<AudioSource>());
    // 3. Melee damage by difficulty.
    UpdateShortDamage();
    // 4. The level controller; the gold label.
    Entity* hud = world().FindWithTag("gui");
    Canvas = Ref<Entity>(hud);
    guisSkriptt = Ref<guiskript>(hud ? hud->Get<guiskript>() : nullptr);
    if (!hud)
        Log::Error(
            "HeroCtrl on '{}': no HUD object tagged \"gui\"; the level controller's "
            "labels and buttons stay untouched",
            entity().name);
    else if (guiskript* gui = guisSkriptt.Get())
        if (Text* coins = gui->coinLabel.Get()) coins->text = fmt::format("{}", saved::Get(keys::gold));
    // 5. The aiming cross, off.
    if (Entity* cross = world().FindWithTag("CrosHair")) {
        CrosHair = Ref<Image>(cross->Get<Image>());
        // The tagged object may lack an Image, in which case `CrosHair` stays empty and nothing is
        // switched off.
        if (Image* img = CrosHair.Get()) img->SetEnabled(false);
    }
    // 6. The main camera's aiming points and the HUD texts.
    if (Camera* main = Camera::Main(world())) {
        Kamera = Ref<Entity>(&main->entity());
        // This VariableManager sits on the camera and supplies the aiming points; the one queried
        // below sits on the HUD object and supplies the texts. They are separate components, so
        // either can be absent without affecting the other.
        if (const VariableManager* vm = main->Get<VariableManager>()) {
            target = TransformOf(vm->SipTarget);
            VznikSipCamera = TransformOf(vm->SipKamera);
        }
    }
    if (const VariableManager* vm = hud ? hud->Get<VariableManager>() : nullptr) {
        zivotyy = vm->Zivoty;
        textShuriken = vm->TextShuricken;
        nejsouSipyTEXT = vm->NejsouSipy;
        // The arrow and bullet labels are resolved to their Text once, here. `textShuriken` stays
        // an object reference, and its Text is searched for at every label update.
        Sipytext = Ref<Text>(TextIn(vm->SipyText.Get()));
        NabojeText = Ref<Text>(TextIn(vm->NabojeText.Get()));
    }
    // 7. The level controller's panels the trigger volumes and the level end show.
    FillUiSlots();
    // 8. The no-arrows notice hidden; the game runs.
    if (Entity* notice = nejsouSipyTEXT.Get()) notice->SetActive(false);
    // The time scale is global rather than part of this object, so a 0 left over from a pause
    // would hold the hero still and make HeroCamera ignore look input.
    Time::SetTimeScale(1);
    // 9. Animation controller and body parts.
    a = Ref<AnimController>(Get<AnimController>());
    col = Ref<CapsuleCollider>(Get<CapsuleCollider>());
    hero = Ref<Transform>(&transform());
    rb = Ref<Rigidbody>(Get<Rigidbody>());
    if (AnimController* anim = a.Get()) {
        // A controller already assigned to the component wins; `animCtrl.baseC` is the fallback,
        // and an empty name loads nothing.
        if (!anim->asset() && !animCtrl.baseC.empty()) anim->SetController(animCtrl.baseC);
        anim->speed = animSpeed;
        // Layer 1 exists only when there are at least two layers, hence the count test before its
        // weight is set.
        if (anim->layerCount() > 1) anim->SetLayerWeight(1, 1);
    } else {
        Log::Warn("HeroCtrl on '{}': no AnimController; the hero stands still", entity().name);
    }
    // 10. The capsule and the body; the hero's layers and its bones' never collide.
    if (CapsuleCollider* c = col.Get()) {
        // With centre 1 and height 2 an upright capsule spans local y 0 to 2, which puts the
        // hero's origin at its feet. Values set in the scene are overwritten.
        c->center = Vec3(0, 1, 0);
        c->height = 2;
    }
    if (Rigidbody* body = rb.Get()) {
        body->mass = 3;
        // Contacts can no longer tip or spin the body; the heading is changed through the
        // transform instead, as HeroCamera does when it re-aligns the hero.
        body->SetFreezeRotation(true);
    } else {
        Log::Error("HeroCtrl on '{}': no Rigidbody; root motion and jumps have nothing to move",
                   entity().name);
    }
    // The setting belongs to the pair of layers, not to this hero, so it affects every object
    // placed on them.
    Physics::IgnoreLayerCollision(kHeldLayer, kHeroLayer);
    // 11. The hold search's reach as set; the camera object.
    cacheDist = climbCheckDistance;
    cam = Ref<Entity>(world().FindWithTag("MainCamera"));
    // 12. The ragdoll's bodies stay passive until a ragdoll starts.
    WireBones();
    // 13. Unarmed; the climbing parameters cleared; the ammunition labels.
    weaponState = WeaponState::Unarmed;
    if (AnimController* anim = a.Get()) {
        anim->SetBool("ClimbLegde", false);
        anim->SetBool("WallLow", false);
    }
    // Must follow step 6, which fetches the labels; run earlier, it would find empty references
    // and skip the text.
    updateSipyAshurikeny();
}

// Copies panel and button references from the level controller's lists into fixed places of
// `objekty2`. Each table row reads as target slot, source list, source index: {2,
// &gui->dalsiToasty2, 5} puts element 5 of `dalsiToasty2` into slot 2.
void HeroCtrl::FillUiSlots() {
    // Slot 5 keeps its scene value.
    const guiskript* gui = guisSkriptt.Get();
    // Without a level controller `objekty2` keeps both its scene values and its size, which may be
    // below 10, so code that indexes it can't assume ten entries.
    if (!gui) return;
    struct Slot {
        int slot;
        const List<Ref<Entity>>* list;
        int index;
    };
    const Slot slots[] = {
        {0, &gui->dalsiToasty2, 2}, {1, &gui->dalsiToasty2, 1}, {2, &gui->dalsiToasty2, 5},
        {3, &gui->dalsiToasty2, 6}, {4, &gui->dalsiToasty2, 7}, {6, &gui->dalsiToasty, 2},
        {7, &gui->tlacitka, 0},     {8, &gui->tlacitka, 1},     {9, &gui->dalsiToasty2, 3},
    };
    // Slot 9 is the highest one written, so ten entries are needed. The list is only ever grown,
    // which keeps slot 5 and anything beyond slot 9.
    if (objekty2.Count() < 10) objekty2.resize(10);
    // When a source list is too short, the slot is emptied, even if the scene had filled it.
    for (const Slot& s : slots)
        objekty2[s.slot] = s.index < s.list->Count() ? (*s.list)[s.index] : Ref<Entity>();
}

// Walks the hero's hierarchy depth first with an explicit stack and records every transform, the
// hero's own first. Clearing `bones` beforehand keeps a second call from listing them twice.
// `rootB` takes the last object tagged "RootBone" and keeps its former value when there is none.
void HeroCtrl::WireBones() {
    bones.clear();
    std::vector<Transform*> stack{&transform()};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        bones.emplace_back(t);
        Entity& e = t->entity();
        if (e.CompareTag("RootBone")) rootB = Ref<Transform>(t);
        // The hero's own object is left out: its body has to stay dynamic and its capsule solid.
        // Below it, kinematic bodies follow the animation instead of forces, and trigger colliders
        // report overlaps without pushing anything.
        if (t != &transform()) {
            if (Rigidbody* body = e.Get<Rigidbody>()) body->isKinematic = true;
            for (Collider* c : e.GetAll<Collider>())
                if (c != col.Get()) c->isTrigger = true;
        }
        // The stack hands back the last entry first, so children go on in reverse: pushing C, B, A
        // visits A and its whole subtree before B.
        for (auto it = t->children().rbegin(); it != t->children().rend(); ++it)
            stack.push_back(*it);
    }
}

// ---------------------------------------------------------------- small operations

float HeroCtrl::ShortDamageFor(int difficulty, int damage) {
    // Difficulty 1 is the plain value, 0 doubles it and any other number halves it: damage 15
    // becomes 15, 30 or 7.
    if (difficulty == 1) return static_cast<float>(damage);
    if (difficulty == 0) return static_cast<float>(damage * 2);
    // The halving is an integer division done before the cast, so odd damage loses its half and a
    // damage of 1 gives 0.
    return static_cast<float>(damage / 2);
}

// `ShortDamage` is a cached result, so this has to run again after the saved difficulty or damage
// changes.
void HeroCtrl::UpdateShortDamage() {
    ShortDamage = ShortDamageFor(saved::Get(keys::diff), saved::Get(keys::dmg));
}

// The store is the source of truth here: a count changed in memory but not yet saved is
// overwritten by this call. Labels that were not found are skipped, while the counts are still
// refreshed.
void HeroCtrl::updateSipyAshurikeny() {
    pocetShurikenu = saved::Get(keys::shurikens);
    pocetSipu = saved::Get(keys::arrows);
    pocetSipuRed = saved::Get(keys::arrowsRed);
    pocetNaboju = saved::Get(keys::bullets);
    // Both arrow kinds share one label: 12 plain and 3 red ones show as "(15)".
    celkemSipy = pocetSipu + pocetSipuRed;
    if (Text* t = Sipytext.Get()) t->text = fmt::format("({})", celkemSipy);
    if (Text* t = NabojeText.Get()) t->text = fmt::format("({})", pocetNaboju);
    if (Text* t = TextIn(textShuriken.Get())) t->text = fmt::format(" ({})", pocetShurikenu);
}

// Layer 2 needs at least three layers; with fewer, or without an AnimController, the weight reads
// as 0 and the setter below does nothing.
float HeroCtrl::TorsoGunLayerWeight() const {
    const AnimController* anim = a.Get();
    return anim && anim->layerCount() > kTorsoLayer ? anim->GetLayerWeight(kTorsoLayer) : 0.0f;
}

void HeroCtrl::SetTorsoGunLayerWeight(float weight) {
    AnimController* anim = a.Get();
    if (anim && anim->layerCount() > kTorsoLayer) anim->SetLayerWeight(kTorsoLayer, weight);
}

// Swiping and the button are opposites: `value` true turns the pad's swipe on and hides the
// button, false does the reverse. `utok` picks "Kick" when true and "Attack" when false, and the
// other button is not touched.
void HeroCtrl::TouchPadSwipe(bool value, bool utok) {
    // A call made while pushing is dropped, not postponed, so the caller has to repeat it once the
    // push is over.
    if (PushObjectBool) return;
    TouchControls::SetSwipeIn("FreeLookTouchPad", value);
    TouchControls::SetVisible(utok ? "Kick" : "Attack", !value);
}

void HeroCtrl::ButtonVisible(std::string_view name1, std::string_view name2, std::string_view name3,
                             bool volba) {
    // An empty name marks an unused place, so one or two buttons can be switched with the same
    // call.
    for (std::string_view name : {name1, name2, name3})
        if (!name.empty()) TouchControls::SetVisible(name, volba);
}

}  // namespace ridge
