// HeroAnim's weapon side: the models chosen from the saved loadout, drawing and holstering with
// timed model swaps, the weapon on the back, the HUD buttons (draw, shuriken, punch, kick,
// lever), the per-frame attack input with the bow's draw-hold-release countdown, the sword
// combo, arrow release and shuriken spawns. The stance clips of the actions are in
// hero_anim_actions.cpp.
#include "engine/anim/anim_controller.h"
#include "engine/anim/clip_player.h"
#include "engine/audio/audio_source.h"
#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/message.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/touch_controls.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/graphic.h"
#include "game/flow/guiskript_zaloha.h"
#include "game/flow/saved_keys.h"
#include "game/hero_modular/hero_anim.h"
#include "game/hero_modular/hero_motor.h"
#include "game/hero_modular/hero_refs.h"
#include "game/hud/variable_manager.h"

#include <algorithm>
#include <string>
#include <vector>

namespace ridge {

namespace {

/// Name of the stand-in made for a weapon object the scene does not provide.
constexpr std::string_view kEmptyName = "emptyObj";
/// Scene whose hero always carries the tutorial's sword and bow, and their catalogue indices.
constexpr std::string_view kCombatTutorial = "0_Combat tutorial";
// Pick checks this index against the catalogue, so with fewer than 47 swords the tutorial hero
// gets an empty object instead of a model.
constexpr int kTutorialSword = 46;
constexpr int kTutorialBow = 5;
/// Arrow count colours: ordinary arrows, and while red arrows remain.
constexpr Color kYellow{1.0f, 0.92f, 0.016f, 1.0f};
constexpr Color kRedArrows{1.0f, 0.0f, 0.4f, 1.0f};

// Reads the object's own active flag, not its parents', so an object under a hidden parent still
// counts as shown. A missing object counts as hidden.
bool IsShown(const Ref<Entity>& e) {
    const Entity* p = e.Get();
    return p && p->activeSelf();
}

// A missing object is ignored, which lets callers switch optional HUD parts and weapon models
// without testing them first.
void Show(const Ref<Entity>& e, bool on) {
    if (Entity* p = e.Get()) p->SetActive(on);
}

/// True when the object is missing or is a stand-in.
bool IsEmpty(const Ref<Entity>& e) {
    // The test goes by name, so EmptyObj must keep giving its objects kEmptyName or
    // DoSwitchWeapons would stop at weapons that have no model.
    const Entity* p = e.Get();
    return !p || p->name == kEmptyName;
}

/// Entry `index` of a catalogue; null when the catalogue is shorter (the hand and holster
/// catalogues may differ in length).
Ref<Entity> Pick(const List<Ref<Entity>>& list, int index) {
    if (index < 0 || index >= list.Count()) return {};
    return list[index];
}

}  // namespace

// The strings given to Schedule and CancelScheduled, such as "AtT" and "ZoomOff", match method
// names registered here. When a method is renamed, change both places together.
void HeroAnim::ReflectCombat(TypeInfo<HeroAnim>& t) {
    t.field("sword_Holster", &HeroAnim::sword_Holster)
        .field("bow_Holster", &HeroAnim::bow_Holster)
        .field("bow_Quiver", &HeroAnim::bow_Quiver)
        .field("rifle_Holster", &HeroAnim::rifle_Holster)
        .field("pistol_Holster", &HeroAnim::pistol_Holster)
        .field("swords_Holster", &HeroAnim::swords_Holster)
        .field("swords_Hand", &HeroAnim::swords_Hand)
        .field("axes_Holster", &HeroAnim::axes_Holster)
        .field("axes_Hand", &HeroAnim::axes_Hand)
        .field("maces_Holster", &HeroAnim::maces_Holster)
        .field("maces_Hand", &HeroAnim::maces_Hand)
        .field("bows_Holster", &HeroAnim::bows_Holster)
        .field("bows_Hand", &HeroAnim::bows_Hand)
        .field("pocetSipu", &HeroAnim::pocetSipu)
        .field("pocetSipuRed", &HeroAnim::pocetSipuRed)
        .field("celkemSipy", &HeroAnim::celkemSipy)
        .field("pocetShurikenu", &HeroAnim::pocetShurikenu)
        .field("sip", &HeroAnim::sip)
        .field("bodVznikuSipu", &HeroAnim::bodVznikuSipu)
        .field("ShurikenObj", &HeroAnim::ShurikenObj)
        .field("textShuriken", &HeroAnim::textShuriken)
        .field("CrosHair", &HeroAnim::CrosHair)
        .field("zvuk", &HeroAnim::zvuk)
        .field("klipy", &HeroAnim::klipy)
        .field("objekty2", &HeroAnim::objekty2)
        .method("vytahnoutMec", &HeroAnim::vytahnoutMec)
        .method("vytahnoutLuk", &HeroAnim::vytahnoutLuk)
        .method("hoditShuriken", &HeroAnim::hoditShuriken)
        .method("kick", &HeroAnim::kick)
        .method("punch", &HeroAnim::punch)
        .method("zatahnoutPaku", &HeroAnim::zatahnoutPaku)
        .method("atttack", &HeroAnim::atttack)
        .method("sipp", &HeroAnim::sipp)
        .method("AtT", &HeroAnim::AtT)
        .method("AtTPunch", &HeroAnim::AtTPunch)
        .method("AtTKick", &HeroAnim::AtTKick)
        .method("aktivaceToTrue", &HeroAnim::aktivaceToTrue)
        .method("nejsouSipyOFF", &HeroAnim::nejsouSipyOFF)
        .method("ZoomOff", &HeroAnim::ZoomOff)
        .method("zmeniWeaponState", &HeroAnim::zmeniWeaponState)
        .method("zmeniWeaponState2", &HeroAnim::zmeniWeaponState2)
        .method("zmeniWeaponState3", &HeroAnim::zmeniWeaponState3);
}

// ---------------------------------------------------------------- start

Ref<Entity> HeroAnim::EmptyObj(bool shown) {
    // Created under the hero in this entity's scene, so weapon code can switch it like a real
    // model. The name is what IsEmpty recognises later.
    Entity& e = world().CreateEntity(std::string(kEmptyName), hero.Get(), entity().scene());
    e.SetActive(shown);
    return &e;
}

// Fills the references that arrow spawning, the arrow count and the gold line use. The two camera
// transforms are replaced when the camera provides them, while the HUD fields are overwritten
// whenever the HUD has a VariableManager, even with null.
void HeroAnim::TakeHudReferences() {
    // The text of a holder's entry: on the object itself or the first one below it.
    const auto textOf = [](const Ref<Entity>& e) -> Ref<Text> {
        Entity* o = e.Get();
        return o ? o->GetInChildren<Text>(true) : nullptr;
    };
    if (const VariableManager* cam = Kamera ? Kamera->entity().Get<VariableManager>() : nullptr) {
        if (Entity* e = cam->SipTarget.Get()) target = &e->transform();
        if (Entity* e = cam->SipKamera.Get()) VznikSipCamera = &e->transform();
    }
    if (const VariableManager* hud =
            guisSkriptt ? guisSkriptt->entity().Get<VariableManager>() : nullptr) {
        text = textOf(hud->SipyText);
        nejsouSipyTEXT = hud->NejsouSipy;
        GoldText = textOf(hud->GoldText);
    }
}

// The HUD references come first because the steps below hide the no-arrows notice and write the
// arrow count through them.
void HeroAnim::SetUpWeapons() {
    TakeHudReferences();
    SetAttackVisible(false);
    if (Entity* button = world().FindWithTag("attackbutton")) {
        // The list may be shorter than the button's index, so it is grown before the write.
        // Entries left empty by this are harmless to SetObj, which ignores null.
        if (objekty2.Count() <= kAttackButtonIndex) objekty2.resize(kAttackButtonIndex + 1);
        objekty2[kAttackButtonIndex] = button;
    }
    // A crosshair that is already assigned wins; the tag search is the fallback.
    if (!CrosHair.IsAlive())
        if (Entity* cross = world().FindWithTag("CrosHair")) CrosHair = cross;
    Show(CrosHair, false);
    Show(nejsouSipyTEXT, false);
    // pausee and pauseed stop time with a scale of 0, so a starting hero sets it running again.
    Time::SetTimeScale(1);

    // The loadout: melee family and index, bow index (the combat tutorial has its own).
    const SceneManager* scenes = world().System<SceneManager>();
    // In the tutorial the saved family and both saved indices are ignored below, whatever the
    // player chose.
    const bool tutorial = scenes && scenes->SceneNameOf(entity()) == kCombatTutorial;
    const std::string family = saved::Get(keys::zbran, "mec");
    const List<Ref<Entity>>* holsters = nullptr;
    const List<Ref<Entity>>* hands = nullptr;
    if (tutorial || family == "mec") {
        holsters = &swords_Holster;
        hands = &swords_Hand;
    } else if (family == "sekera") {
        holsters = &axes_Holster;
        hands = &axes_Hand;
    } else if (family == "kladivo") {
        holsters = &maces_Holster;
        hands = &maces_Hand;
    } else if (!family.empty()) {
        Log::Warn(
            "{}: HeroAnim: saved \"zbran\" is '{}'; valid are \"mec\", \"sekera\" and "
            "\"kladivo\"; the hero carries no melee weapon",
            entity().name, family);
    }
    // When both catalogues are empty the block is skipped, and sword_Holster and sword_Hand keep
    // what they already referred to.
    if (holsters && (holsters->Count() > 0 || hands->Count() > 0)) {
        // The index is checked against the longer list. With 10 holster models and 8 hand models,
        // index 9 is accepted: the back gets its model, while Pick returns null for the hand and
        // an empty object fills it below.
        const int count = std::max(holsters->Count(), hands->Count());
        const int i = tutorial
                          ? kTutorialSword
                          : saved::ReadIndex(keys::indexZbrane, count, saved::OutOfRange::UseMin);
        sword_Holster = Pick(*holsters, i);
        sword_Hand = Pick(*hands, i);
    }
    if (bows_Holster.Count() > 0 || bows_Hand.Count() > 0) {
        const int count = std::max(bows_Holster.Count(), bows_Hand.Count());
        const int i =
            tutorial ? kTutorialBow : saved::ReadIndex(keys::luk, count, saved::OutOfRange::UseMin);
        // As with the sword, hand and holster share one index so that both models show the same
        // bow.
        bow_Hand = Pick(bows_Hand, i);
        bow_Holster = Pick(bows_Holster, i);
    }

    // Stand-ins for whatever is missing; then the starting visibility.
    for (Ref<Entity>* r : {&sword_Hand, &sword_Holster, &bow_Hand, &bow_Quiver, &rifle_Hand,
                           &rifle_Holster, &pistol_Hand, &pistol_Holster})
        if (!r->IsAlive()) *r = EmptyObj(false);
    // The hero starts with weapons on the back and empty hands, matching a state in which nothing
    // has been drawn yet.
    Show(sword_Hand, false);
    Show(sword_Holster, true);
    Show(bow_Hand, false);
    // bow_Holster is left out of the loop above, so it is handled here: a real model is shown, and
    // an empty object is created hidden.
    if (bow_Holster.IsAlive())
        Show(bow_Holster, true);
    else
        bow_Holster = EmptyObj(false);
    for (const Ref<Entity>& r :
         {bow_Quiver, rifle_Hand, rifle_Holster, pistol_Hand, pistol_Holster})
        Show(r, false);

    // celkemSipy is derived from the two counts and has to be recomputed whenever either changes,
    // because the attack checks read the total alone.
    celkemSipy = pocetSipu + pocetSipuRed;
    if (Text* t = text.Get()) {
        t->text = "(" + std::to_string(celkemSipy) + ")";
        t->color = pocetSipuRed > 0 ? kRedArrows : kYellow;
    }
    if (Text* t = textShuriken.Get()) t->text = " (" + std::to_string(pocetShurikenu) + ")";
    // The sword's hit volume must be off until ShowBlow turns it on, otherwise it would be active
    // before the first swing.
    SetObj(kSwordHitIndex, false);
}

// ---------------------------------------------------------------- draw, holster, the back

bool HeroAnim::CanDrawOrHolster() const {
    // DoCombat refuses on this test. The sword and bow buttons ask it beforehand, so that they do
    // not flip zbran for a draw that would then not happen.
    return hMotor->Grounded() && climbState == ClimbState::None && !isWeaponDraw;
}

// The same call draws or holsters: mainState decides the direction and weaponState the models.
// Callers must therefore set weaponState before calling, and must not change mainState to its new
// value until afterwards.
void HeroAnim::DoCombat() {
    if (!CanDrawOrHolster() || weaponState == WeaponState::None) return;
    struct Row {
        ActionState action;
        Ref<Entity> hand, holster;
        float draw, holster_;
    };
    Row row;
    switch (weaponState) {
        case WeaponState::Sword:
            row = {ActionState::DrawSword, sword_Hand, sword_Holster, kSwordDraw, kSwordHolster};
            break;
        case WeaponState::Bow:
            row = {ActionState::DrawBow, bow_Hand, bow_Holster, kBowDraw, kBowHolster};
            break;
        case WeaponState::Rifle:
            row = {ActionState::DrawRifle, rifle_Hand, rifle_Holster, kRifleDraw, kRifleHolster};
            break;
        case WeaponState::Pistol:
            row = {ActionState::DrawPistol, pistol_Hand, pistol_Holster, kPistolDraw,
                   kPistolHolster};
            break;
        default:
            return;
    }
    // Drawing and holstering set the same action here. HudDrawOrHolster overwrites it with None
    // after holstering.
    actionState = row.action;
    isWeaponDraw = true;
    if (mainState != MainState::Combat) {
        // Swap takes the object to show first and the one to hide second, so drawing passes hand
        // then holster, and the other branch passes them reversed.
        StartSequence(Swap(row.hand, row.holster, row.draw));
        // The stance changes at once, although the models change hands only after the delay.
        mainState = MainState::Combat;
    } else {
        StartSequence(Swap(row.holster, row.hand, row.holster_));
        mainState = MainState::Normal;
    }
}

// The references are taken by value, so the sequence keeps its two models even when weaponState or
// the weapon fields change while it waits.
Task HeroAnim::Swap(Ref<Entity> on, Ref<Entity> off, float delay) {
    isWeaponDraw = true;
    co_await Seconds(delay);
    Show(on, true);
    Show(off, false);
    // The extra second keeps CanDrawOrHolster false after the models have changed. With a delay of
    // 0.5 the next draw or holster is possible after 1.5 seconds.
    co_await Seconds(1.0);
    isWeaponDraw = false;
}

// Puts the model for the current weaponState on the back, moving weaponState on past kinds without
// a model. lastWeapon remembers what is on the back between calls.
void HeroAnim::DoSwitchWeapons() {
    if (mainState == MainState::Combat || isWeaponDraw) return;
    // Ends at the first kind with a real model or at None. If rifle and pistol are both empty
    // objects, a call at Rifle goes through Pistol to None, hides the last weapon and returns.
    for (;;) {
        Ref<Entity> holster;
        WeaponState next = WeaponState::None;
        switch (weaponState) {
            case WeaponState::Unarmed:
                return;
            case WeaponState::Sword:
                holster = sword_Holster;
                next = WeaponState::Bow;
                break;
            case WeaponState::Bow:
                holster = bow_Holster;
                next = WeaponState::Rifle;
                break;
            case WeaponState::Rifle:
                holster = rifle_Holster;
                next = WeaponState::Pistol;
                break;
            case WeaponState::Pistol:
                holster = pistol_Holster;
                next = WeaponState::None;
                break;
            case WeaponState::None:
                Show(lastWeapon, false);
                return;
        }
        if (!IsEmpty(holster)) {
            // With a weapon already on the back the two are exchanged by BackSwap; with none, the
            // new one is simply shown.
            if (lastWeapon.IsAlive())
                StartSequence(BackSwap(holster, lastWeapon));
            else
                Show(holster, true);
            // Updated after BackSwap has been given the old value, which it still needs to know
            // what to hide.
            lastWeapon = holster;
            return;
        }
        // No model of this kind: on to the next kind with nothing on the back.
        weaponState = next;
        // Clearing lastWeapon as well makes the next real model take the direct path, since
        // nothing is left to exchange it with.
        Show(lastWeapon, false);
        lastWeapon = {};
    }
}

// Waits one frame and only then reads weaponState, so the quiver follows the kind selected at that
// moment.
Task HeroAnim::BackSwap(Ref<Entity> on, Ref<Entity> off) {
    co_await NextFrame();
    const bool bow = weaponState == WeaponState::Bow;
    Show(on, true);
    // The quiver belongs to the bow: it is shown together with it and hidden for the other kinds.
    if (bow) Show(bow_Quiver, true);
    // When the same weapon is chosen again, on and off are one object, and hiding it here would
    // undo the line that showed it.
    if (off.Get() != on.Get()) Show(off, false);
    if (!bow) Show(bow_Quiver, false);
}

// ---------------------------------------------------------------- HUD buttons

void HeroAnim::HudDrawOrHolster(WeaponState weapon, ActionState draw, bool withNotice) {
    // Both buttons ignore presses until aktivaceToTrue runs, kBlowSeconds after this press.
    aktivace = false;
    CancelScheduled("aktivaceToTrue");
    Schedule("aktivaceToTrue", kBlowSeconds);
    const bool wasDrawn = zbran;
    zbran = !zbran;
    if (wasDrawn) {
        if (withNotice) {
            // The pending hide is cancelled too, so that it cannot cut short a notice shown by a
            // later press.
            Show(nejsouSipyTEXT, false);
            CancelScheduled("nejsouSipyOFF");
        }
        // A punch or kick may have left the hands empty for a moment: holster what is drawn.
        if (weaponState == WeaponState::Unarmed) weaponState = weapon;
        // Attack input and the hit volume are switched off before the weapon leaves the hand.
        SetAttackVisible(false);
        SetObj(kSwordHitIndex, false);
        DoCombat();
        // Must follow DoCombat, which picks the models from weaponState and would return without a
        // swap if it were already None.
        weaponState = WeaponState::None;
        actionState = ActionState::None;
        hMotor->utok();
        mainState = MainState::Normal;
    } else {
        Sound(4, false);
        SetAttackVisible(true);
        // Set before DoCombat for the same reason: the row of models is chosen from it.
        weaponState = weapon;
        DoCombat();
        hMotor->utok();
        actionState = draw;
        mainState = MainState::Combat;
    }
}

// Hides the no-arrows notice even when the press is refused afterwards, since the notice concerns
// the bow.
void HeroAnim::vytahnoutMec() {
    Show(nejsouSipyTEXT, false);
    if (mainState == MainState::Climbing || mainState == MainState::Balance || !aktivace) return;
    // The whole press is refused when the draw or holster itself would be (airborne, climbing,
    // mid-swap, or the stance not matching what the button would do).
    if (!CanDrawOrHolster() || (mainState == MainState::Combat) != zbran) return;
    // zbran still holds the state from before the press here. A drawing press records "sword" as
    // the weapon to return to after a punch or kick, while a holstering press leaves the record as
    // it was.
    puvodniWeaponState = zbran ? puvodniWeaponState : "sword";
    HudDrawOrHolster(WeaponState::Sword, ActionState::DrawSword, false);
}

// Has the same gates as the sword button, but also handles the notice for an empty quiver. The bow
// can be drawn without arrows.
void HeroAnim::vytahnoutLuk() {
    if (mainState == MainState::Climbing || mainState == MainState::Balance || !aktivace) return;
    if (!CanDrawOrHolster() || (mainState == MainState::Combat) != zbran) return;
    puvodniWeaponState = "bow";
    // nejsouSip flips with each accepted press, so with no arrows the notice appears on every
    // second press. It goes after 4 seconds, or earlier when the weapon is holstered.
    if (celkemSipy <= 0 && !nejsouSip) {
        Show(nejsouSipyTEXT, true);
        CancelScheduled("nejsouSipyOFF");
        Schedule("nejsouSipyOFF", 4.0);
    }
    nejsouSip = !nejsouSip;
    HudDrawOrHolster(WeaponState::Bow, ActionState::DrawBow, true);
}

// The count goes down at the press, but the shuriken itself appears half a second later in
// zmeniWeaponState3. utok3 blocks further throws until SpawnShuriken has run.
void HeroAnim::hoditShuriken() {
    if (pocetShurikenu <= 0 || weaponState == WeaponState::Rifle ||
        weaponState == WeaponState::Pistol || utok3)
        return;
    pocetShurikenu -= 1;
    if (Text* t = textShuriken.Get()) t->text = " (" + std::to_string(pocetShurikenu) + ")";
    // The stance is stored before it is overwritten, because zmeniWeaponState3 restores both
    // values once the throw is over.
    throwMainState_ = mainState;
    throwWeaponState_ = weaponState;
    weaponState = WeaponState::Unarmed;
    actionState = ActionState::ThrowShuriken;
    utok3 = true;
    CancelScheduled("zmeniWeaponState3");
    Schedule("zmeniWeaponState3", 0.5);
}

// Empties the hands for the blow and leaves a record of the held weapon, from which AtTPunch gives
// it back.
void HeroAnim::punch() {
    // Kept so that ShowBlow can tell a new punch from a press that left the action unchanged.
    const ActionState before = actionState;
    if (weaponState == WeaponState::Bow) puvodniWeaponState = "bow";
    if (weaponState == WeaponState::Sword) puvodniWeaponState = "sword";
    weaponState = WeaponState::Unarmed;
    // Presses alternate between the two punches once the first has run long enough: a press 0.2
    // seconds into Unarmed_L1 changes nothing, one at 0.5 seconds starts Unarmed_L2, and the next
    // goes back to Unarmed_L1.
    if (actionState != ActionState::Unarmed_L1)
        actionState = ActionState::Unarmed_L1;
    else if (ActionTime() > 0.4f)
        actionState = ActionState::Unarmed_L2;
    ShowBlow(kPunchHitIndex, before);
    // Each press restarts the wait, so the weapon returns kBlowSeconds after the last punch and
    // not in the middle of a series.
    CancelScheduled("AtTPunch");
    Schedule("AtTPunch", kBlowSeconds);
}

// Works like punch with its own hit volume and delayed call, but does not alternate: Unarmed_R2
// stays until AtTKick clears the action.
void HeroAnim::kick() {
    const ActionState before = actionState;
    if (weaponState == WeaponState::Bow) puvodniWeaponState = "bow";
    if (weaponState == WeaponState::Sword) puvodniWeaponState = "sword";
    weaponState = WeaponState::Unarmed;
    // A second press in the first 0.4 seconds of Unarmed_R1 matches neither branch and keeps the
    // running kick.
    if (actionState != ActionState::Unarmed_R1 && actionState != ActionState::Unarmed_R2)
        actionState = ActionState::Unarmed_R1;
    else if (actionState == ActionState::Unarmed_R1 && ActionTime() > 0.4f)
        actionState = ActionState::Unarmed_R2;
    ShowBlow(kKickHitIndex, before);
    CancelScheduled("AtTKick");
    Schedule("AtTKick", kBlowSeconds);
}

// Unlike punch and kick, this neither records the held weapon nor schedules a return to it.
void HeroAnim::zatahnoutPaku() {
    weaponState = WeaponState::Unarmed;
    actionState = ActionState::PushButton;
}

// ---------------------------------------------------------------- every frame

bool HeroAnim::CombatFrame() {
    const Camera* cam = Kamera.Get();
    const bool camOn = cam && cam->enabled() && cam->entity().activeInHierarchy();
    // Slowed or stopped time with the camera on is either the pause, which ends the frame here, or
    // something else, in which case normal speed is restored.
    if (Time::timeScale() < 1 && camOn) {
        if (pauza) return false;
        Time::SetTimeScale(1);
        Show(CrosHair, true);
    }

    const bool bow = weaponState == WeaponState::Bow;
    // Utokk is true between press and release, and the button object is left alone for that time.
    if (mainState == MainState::Combat && !Utokk) {
        // A drawn bow without arrows has nothing to shoot, so the button goes. In the other cases
        // it comes back and the no-arrows notice is cleared.
        if (bow && celkemSipy <= 0) {
            SetObj(kAttackButtonIndex, false);
        } else {
            SetObj(kAttackButtonIndex, true);
            Show(nejsouSipyTEXT, false);
        }
    }

    // The countdown moves only while the bow is the current weapon. A punch during the draw sets
    // weaponState to Unarmed and so holds cass2 where it is.
    if (odpocet && bow && celkemSipy > 0) {
        cass2 -= Time::deltaTime();
        // zvukLuk makes the sound start once per draw, although this condition stays true in the
        // frames that follow.
        if (cass2 < 0.5f && !zvukLuk) {
            zvukLuk = true;
            Sound(2, true);
        }
        if (cass2 <= 0) {
            ClipState* shoot = a->State("bow_shoot");
            // vystrel means the button was released. Letting go with 0.3 seconds left does not
            // shoot at once: the arrow leaves when those 0.3 seconds have run out.
            if (vystrel) {
                SetAttackVisible(true);
                CancelScheduled("ZoomOff");
                Schedule("ZoomOff", kBlowSeconds);
                // Undoes the speed of 0 set below while the full draw was held, otherwise the clip
                // would stay frozen during the shot.
                if (shoot) shoot->speed = 1;
                zvukLuk = false;
                odpocet = false;
                vystrel = false;
                // The timer is refilled here, after the shot; BowPath does not reset it when a
                // draw begins.
                cass2 = kBowDrawTime;
                sipp();
            } else {
                // Fully drawn with the button still held: the clip freezes and the camera zooms
                // in. This repeats each frame until the release sets vystrel.
                if (shoot) shoot->speed = 0;
                SetAttackVisible(false);
                zoom = true;
                SetCameraBool("Zoom", true);
            }
        }
    }

    TouchControlsSystem* touch = world().System<TouchControlsSystem>();
    const bool held = touch && touch->Held(kAttackButton);
    const bool pressed = touch && touch->Pressed(kAttackButton);
    // The second test catches a touch that ended without a reported release, by comparing with the
    // previous frame. Without it Utokk could stay true and the drawn bow would wait for a release.
    const bool released = touch && (touch->Released(kAttackButton) || (attackHeld_ && !held));
    // Updated after released has been worked out, since that line needs the value of the previous
    // frame.
    attackHeld_ = held;
    // The recorded weapon goes before weaponState, so holding attack just after a punch brings
    // back the sword or bow without waiting for AtTPunch.
    if (held) {
        if (puvodniWeaponState == "sword") {
            weaponState = WeaponState::Sword;
            atttack();
        } else if (puvodniWeaponState == "bow") {
            weaponState = WeaponState::Bow;
            BowPath();
        } else if (weaponState == WeaponState::Sword) {
            atttack();
        } else if (weaponState == WeaponState::Bow) {
            BowPath();
        }
    }
    // pressed and released can be true only when touch is not null, so both blocks use it without
    // a test.
    if (pressed) {
        Utokk = true;
        touch->SetSwipeIn("FreeLookTouchPad", true);
        SetAttackVisible(false);
    }
    if (released) {
        if (!IsShown(CrosHair)) Show(CrosHair, true);
        Utokk = false;
        // Comes after the held branch, where BowPath clears vystrel, so a release in this frame is
        // not lost.
        if (weaponState == WeaponState::Bow && celkemSipy > 0) vystrel = true;
        touch->SetSwipeIn("FreeLookTouchPad", false);
        SetAttackVisible(true);
    }
    return true;
}

// Called each frame while attack is held, yet starts one draw: once bow_shoot plays, the first
// test turns the later calls away.
void HeroAnim::BowPath() {
    if (celkemSipy <= 0 || a->IsPlaying("bow_shoot") || mainState == MainState::Evade) return;
    // Refused draws start no countdown (an arrow would otherwise leave while "refused").
    if (mainState == MainState::Climbing || mainState == MainState::Balance || counterr > 0) return;
    // A ZoomOff still pending from the previous shot would otherwise end the zoom of this draw.
    CancelScheduled("ZoomOff");
    atttack();
    // Clearing vystrel drops a release left over from a refused draw, which would otherwise fire
    // the arrow as soon as the countdown ended.
    odpocet = true;
    vystrel = false;
}

// Runs each frame while attack is held, so the sword combo advances by itself as the clip time
// passes each threshold. The bow uses the same states but gets neither a hit volume nor a delayed
// return.
void HeroAnim::atttack() {
    const bool bow = weaponState == WeaponState::Bow;
    if (bow && celkemSipy <= 0) return;
    if (mainState == MainState::Climbing || mainState == MainState::Balance || counterr > 0) return;
    // Set only once the attack is accepted.
    if (bow) utok2 = true;
    if (!bow) {
        CancelScheduled("AtT");
        // Renewed with each accepted call, so the combo ends kBlowSeconds after the last one and
        // not during a held button.
        Schedule("AtT", kBlowSeconds);
    }
    const ActionState before = actionState;
    const float t = ActionTime();
    switch (actionState) {
        case ActionState::Attack_L1:
            // At 0.3 seconds into the first slash the action stays as it is; at 0.45 it moves to
            // Attack_L2, whose own threshold is 0.5 seconds.
            if (t > 0.4f) {
                actionState = ActionState::Attack_L2;
                // One of two swing sounds is picked at random, each with about half the chance,
                // and is skipped when the slash clip is already playing.
                if (!a->IsPlaying("sword_slash2")) Sound(Random::Value() < 0.5f ? 2 : 3, false);
            }
            break;
        case ActionState::Attack_L2:
            if (t > 0.5f) {
                actionState = ActionState::Attack_L3;
                if (!a->IsPlaying("sword_slash2.5")) Sound(Random::Value() < 0.5f ? 2 : 3, false);
            }
            break;
        // The last slash has no follow-up. It holds until AtT clears the action, after which the
        // next attack starts again at Attack_L1.
        case ActionState::Attack_L3:
            break;
        default:
            actionState = ActionState::Attack_L1;
            if (!a->IsPlaying("sword_slash1")) Sound(Random::Value() < 0.5f ? 2 : 3, false);
            break;
    }
    if (!bow) ShowBlow(kSwordHitIndex, before);
}

// Expects at least one arrow, which CombatFrame checks through celkemSipy. Red arrows are used
// first: with 5 ordinary and 1 red, the shot takes the red one, leaves "(5)" and turns the text
// yellow.
void HeroAnim::sipp() {
    if (pocetSipuRed <= 0) {
        pocetSipu -= 1;
        DruhSipu = 0;
        if (Text* t = text.Get()) t->color = kYellow;
    } else {
        pocetSipuRed -= 1;
        // DruhSipu is also the index into sip, so entry 0 must be the ordinary arrow and entry 1
        // the red one.
        DruhSipu = 1;
        if (Text* t = text.Get()) t->color = pocetSipuRed <= 0 ? kYellow : kRedArrows;
    }
    utok2 = false;
    celkemSipy = pocetSipu + pocetSipuRed;
    if (Text* t = text.Get()) t->text = "(" + std::to_string(celkemSipy) + ")";
    if (DruhSipu < sip.Count() && sip[DruhSipu].IsSet()) {
        // Without a spawn point the arrow starts at the hero's own position and rotation.
        const Transform& at = bodVznikuSipu.IsAlive() ? *bodVznikuSipu : transform();
        // Templates may wait inactive in the scene; the arrow itself flies.
        Entity& arrow = sip[DruhSipu].Instantiate(world(), at.position(), at.rotation());
        // The arrow's flight aims at the camera's target from the camera-side spawn point.
        if (Component* flight = hero_refs::ProjectileFlight(arrow)) {
            // Both fields are filled before the arrow is activated below. A flight component
            // without such a field is left as it is.
            if (auto* f = hero_refs::FieldOf<Ref<Transform>>(*flight, "target")) *f = target;
            if (auto* f = hero_refs::FieldOf<Ref<Transform>>(*flight, "VznikSipCamera"))
                *f = VznikSipCamera;
        }
        arrow.SetActive(true);
        Log::Info("arrow shot: {}, {} left", DruhSipu == 1 ? "red" : "ordinary", celkemSipy);
    } else {
        Log::Warn(
            "{}: HeroAnim: no arrow template sip[{}] (sip has {} entries); the arrow "
            "is counted but not shown",
            entity().name, DruhSipu, sip.Count());
    }
    // After the last arrow the notice appears at once, without a scheduled hide.
    if (celkemSipy <= 0) Show(nejsouSipyTEXT, true);
}

// ---------------------------------------------------------------- delayed calls

void HeroAnim::AtT() {
    SetObj(kSwordHitIndex, false);
    actionState = ActionState::None;
    if (puvodniWeaponState == "sword") weaponState = WeaponState::Sword;
    if (puvodniWeaponState == "bow") weaponState = WeaponState::Bow;
}

// The counterpart of punch: switches its hit volume off and gives back the recorded weapon.
void HeroAnim::AtTPunch() {
    SetObj(kPunchHitIndex, false);
    actionState = ActionState::None;
    if (puvodniWeaponState == "sword") weaponState = WeaponState::Sword;
    if (puvodniWeaponState == "bow") weaponState = WeaponState::Bow;
}

// The counterpart of kick. It has its own scheduled name, so punching does not cancel the end of a
// kick.
void HeroAnim::AtTKick() {
    SetObj(kKickHitIndex, false);
    actionState = ActionState::None;
    if (puvodniWeaponState == "sword") weaponState = WeaponState::Sword;
    if (puvodniWeaponState == "bow") weaponState = WeaponState::Bow;
}

void HeroAnim::aktivaceToTrue() { aktivace = true; }

void HeroAnim::nejsouSipyOFF() { Show(nejsouSipyTEXT, false); }

// Cancels its own pending call first, so a direct call does not lead to a second one later.
void HeroAnim::ZoomOff() {
    CancelScheduled("ZoomOff");
    zoom = false;
    SetCameraBool("Zoom", false);
}

// Starts at the camera-side point when there is one, otherwise at the hero.
void HeroAnim::SpawnShuriken() {
    if (ShurikenObj.IsSet()) {
        const Transform& at = VznikSipCamera.IsAlive() ? *VznikSipCamera : transform();
        ShurikenObj.Instantiate(world(), at.position(), at.rotation()).SetActive(true);
    } else {
        Log::Warn("{}: HeroAnim: ShurikenObj is not set; the shuriken is counted but not shown",
                  entity().name);
    }
    // Cleared even when there is no template, because hoditShuriken refuses to throw while it is
    // set.
    utok3 = false;
}

// The three variants differ in the stance after the throw: this one ends with no weapon, the
// second with the sword in combat, and the third, used by hoditShuriken, with the stored stance.
void HeroAnim::zmeniWeaponState() {
    SpawnShuriken();
    weaponState = WeaponState::None;
    actionState = ActionState::None;
}

void HeroAnim::zmeniWeaponState2() {
    SpawnShuriken();
    mainState = MainState::Combat;
    weaponState = WeaponState::Sword;
}

void HeroAnim::zmeniWeaponState3() {
    SpawnShuriken();
    // Back to the stance of before the throw (unless the hero has left the ground meanwhile).
    weaponState = throwWeaponState_;
    // An action that began during the half second of the throw is left running.
    if (actionState == ActionState::ThrowShuriken) actionState = ActionState::None;
    const auto ground = [](MainState m) {
        return m == MainState::Normal || m == MainState::Combat;
    };
    // Both states have to be ground stances. A hero who threw in Combat and is now Climbing stays
    // Climbing, although the weapon is restored.
    if (ground(mainState) && ground(throwMainState_)) mainState = throwMainState_;
}

// ---------------------------------------------------------------- small helpers

Entity* HeroAnim::Obj(int index) const {
    // Gives null for an index outside the list as well as for an empty entry, so SetObj needs a
    // single test.
    if (index < 0 || index >= objekty2.Count()) return nullptr;
    return objekty2[index].Get();
}

// Callers pass the action from before their change and must have set actionState already. A held
// attack with an unchanged action keeps the volume on without a restart.
void HeroAnim::ShowBlow(int index, ActionState before) {
    // A new swing, punch or kick is a new blow of its hit volume: shown afresh.
    if (actionState != before) SetObj(index, false);
    SetObj(index, true);
}

void HeroAnim::SetObj(int index, bool shown) {
    if (Entity* e = Obj(index)) e->SetActive(shown);
}

// The two lists are played differently: a zvuk entry as a one-shot, a klipy entry as the source's
// own clip, started only if the source is not already playing.
void HeroAnim::Sound(int index, bool isKlipy) {
    const List<AudioClipPtr>& list = isKlipy ? klipy : zvuk;
    AudioSource* source = Get<AudioSource>();
    if (!source || index < 0 || index >= list.Count()) return;
    if (isKlipy) {
        source->clip = list[index];
        if (!source->isPlaying()) source->Play();
    } else {
        source->PlayOnce(list[index]);
    }
}

// Changes the control in the touch system. CombatFrame switches the tagged button object
// separately through SetObj.
void HeroAnim::SetAttackVisible(bool shown) {
    if (TouchControlsSystem* touch = world().System<TouchControlsSystem>())
        touch->SetVisible(kAttackButton, shown);
}

void HeroAnim::SetCameraBool(std::string_view name, bool value) {
    if (Camera* cam = Kamera.Get())
        if (AnimController* c = cam->Get<AnimController>()) c->SetBool(name, value);
}

// Zero when the clip has no state, so the 0.4 and 0.5 second thresholds are not reached and a
// combo stays at its step.
float HeroAnim::ActionTime() const {
    const ClipState* s = a->FindState(aC);
    return s ? s->time : 0.0f;
}

// Reports the end 0.1 seconds early: a clip of 1.2 seconds counts as ended after 1.1. A missing
// clip does not count as ended.
bool HeroAnim::ActionClipEnded() const {
    const ClipState* s = a->FindState(aC);
    return s && s->time > s->length() - 0.1f;
}

// Keeps the crosshair and the camera's aim flags in step with the bow. The work is done on a
// change, because the crosshair's visibility serves as the memory of the last state.
void HeroAnim::BowView() {
    const Camera* cam = Kamera.Get();
    const bool camOn = cam && cam->enabled();
    const bool aimStance = weaponState == WeaponState::Bow && mainState != MainState::Climbing &&
                           mainState != MainState::Swimming && mainState != MainState::Sneak;
    if (aimStance) {
        // IsAlive matters because a missing crosshair counts as hidden, and without the test the
        // camera flags would be set again on each call.
        if (!IsShown(CrosHair) && camOn && Time::timeScale() > 0 && CrosHair.IsAlive()) {
            Show(CrosHair, true);
            SetCameraBool("CameraBool", true);
            SetCameraBool("CameraBoolBack", false);
        }
    } else if (IsShown(CrosHair) && camOn) {
        // Also takes away a crosshair that CombatFrame showed on release while another weapon was
        // in use.
        Show(CrosHair, false);
        SetCameraBool("CameraBoolBack", true);
        SetCameraBool("CameraBool", false);
    }
}

}  // namespace ridge
