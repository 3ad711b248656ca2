// HeroAnim's weapon side, per frame after the stance's locomotion: the action keys and the
// action clips of the unarmed, sword, bow, rifle and pistol stances. An action clip becomes aC;
// once aC is within 0.1 s of its end the action is over.
#include "engine/anim/clip_player.h"
#include "engine/input/input.h"
#include "engine/ui/graphic.h"
#include "game/hero_modular/hero_anim.h"

#include <span>
#include <string>

namespace ridge {

namespace {

// Turns keys and flags into actionState, and actionState into a playing clip, once per frame for
// the stance in use. StanceActions picks one handler by the locomotion row it is given. The
// handler updates actionState, cross-fades to the clip that belongs to it and stores the clip's
// name in aC. It then asks ActionClipEnded about aC and drops the action to None. Since
// actionState and aC outlive the frame, an action started by one key press carries on after the
// key is up.
struct ActionClipRow {
    HeroAnim::ActionState action;
    std::string_view clip;
    float fade;
    /// Cross-faded only when not already playing.
    bool onlyIfNotPlaying;
};

using A = HeroAnim::ActionState;

// clang-format off
constexpr ActionClipRow kUnarmedClips[] = {
    {A::Unarmed_L1, "unarmed_punch1", 0.2f, false}, {A::Unarmed_L2, "unarmed_punch2", 0.1f, false},
    {A::Unarmed_R1, "unarmed_kick1", 0.2f, false},  {A::Unarmed_R2, "unarmed_kick2", 0.1f, false},
    {A::DrawSword, "sword_holster", 0.3f, false},   {A::ThrowShuriken, "throw_shuriken", 0.3f, false},
    {A::Dance1, "dance_1", 0.3f, false},            {A::Dance2, "dance_2", 0.3f, false},
    {A::Dance3, "dance_3", 0.3f, true},             {A::PullLever, "pull_lever", 0.3f, true},
    {A::PushButton, "push_button", 0.3f, true},     {A::DrawBow, "bow_holster", 0.3f, false},
    {A::DrawRifle, "rifle_holster", 0.3f, false},   {A::DrawPistol, "pistol_holster", 0.3f, false},
};
// DrawSword is in both tables: here it plays "sword_draw", in the unarmed stance "sword_holster",
// so the stance decides which way the sword goes.
constexpr ActionClipRow kSwordClips[] = {
    {A::Attack_L1, "sword_slash1", 0.1f, false}, {A::Attack_L2, "sword_slash2", 0.2f, false},
    {A::Attack_L3, "sword_slash2.5", 0.1f, false}, {A::Attack_R1, "sword_slash3", 0.1f, false},
    {A::Attack_R2, "sword_slash4", 0.2f, false}, {A::Attack_R3, "sword_slash5", 0.2f, false},
    {A::DrawSword, "sword_draw", 0.3f, false},
};
// clang-format on

const ActionClipRow* Row(std::span<const ActionClipRow> rows, A action) {
    for (const ActionClipRow& r : rows)
        if (r.action == action) return &r;
    // None, or an action of another stance, has no row; the callers then leave aC as it was.
    return nullptr;
}

}  // namespace

void HeroAnim::StanceActions(const Locomotion& l) {
    if (aC.empty()) return;
    // Rows are matched by address, so l must be the static row itself; a copy would match nothing.
    // kSneak and kBalance have no branch and so get no actions.
    if (&l == &kUnarmed) {
        if (weaponState != WeaponState::None) UnarmedActions();
    } else if (&l == &kSword) {
        SwordActions();
    } else if (&l == &kBow) {
        BowActions();
    } else if (&l == &kRifle) {
        GunActions(true);
    } else if (&l == &kPistol) {
        GunActions(false);
    }
}

void HeroAnim::UnarmedActions() {
    // One key counts per frame, in this order. T takes the frame even when no throw is possible.
    if (Input::KeyPressed(Key::T)) {
        // A throw needs a shuriken and none under way; it uses one up.
        if (pocetShurikenu > 0 && !utok3) {
            pocetShurikenu -= 1;
            if (Text* t = textShuriken.Get()) t->text = " (" + std::to_string(pocetShurikenu) + ")";
            utok3 = true;
            actionState = ActionState::ThrowShuriken;
            weaponState = WeaponState::Unarmed;
            // Cancelling first leaves one pending spawn, timed from this press.
            CancelScheduled("zmeniWeaponState");
            Schedule("zmeniWeaponState", 1.0);
        }
    } else if (Input::KeyPressed(Key::B)) {
        actionState = ActionState::PullLever;
    } else if (Input::KeyPressed(Key::N)) {
        actionState = ActionState::PushButton;
    } else if (Input::KeyPressed(Key::G)) {
        actionState = ActionState::Dance1;
    } else if (Input::KeyPressed(Key::H)) {
        actionState = ActionState::Dance2;
    } else if (Input::KeyPressed(Key::J)) {
        actionState = ActionState::Dance3;
    }
    if (const ActionClipRow* r = Row(kUnarmedClips, actionState)) {
        if (!r->onlyIfNotPlaying || !a->IsPlaying(r->clip)) a->CrossFade(r->clip, r->fade);
        aC = std::string(r->clip);
    }
    // Tested after aC is updated; tested earlier, a finished former clip could end an action that
    // has just begun.
    if (ActionClipEnded()) actionState = ActionState::None;
}

// The comparison relies on the enum's order: attacks are 0 to 5 and DrawSword is 10, while None is
// 25 and leaves at once. Hence doMeleeDel is not raised again on idle frames.
void HeroAnim::SwordActions() {
    // Actions after DrawSword have nothing to do with the sword stance.
    if (static_cast<int>(actionState) > static_cast<int>(ActionState::DrawSword)) return;
    if (const ActionClipRow* r = Row(kSwordClips, actionState)) {
        a->CrossFade(r->clip, r->fade);
        aC = std::string(r->clip);
    }
    if (ActionClipEnded()) {
        actionState = ActionState::None;
        doMeleeDel("None");
    }
}

void HeroAnim::BowActions() {
    std::string_view clip;
    // Starts a shot only with an arrow left. Once "bow_shoot" is playing this test fails, and the
    // last branch keeps the shot going unless C turns it into DrawBow.
    if (utok2 && !a->IsPlaying("bow_shoot") && celkemSipy >= 1) {
        actionState = ActionState::ShootBow;
        clip = "bow_shoot";
    } else if (Input::KeyPressed(Key::C) || actionState == ActionState::DrawBow) {
        actionState = ActionState::DrawBow;
        clip = "bow_draw";
    } else if (actionState == ActionState::ShootBow) {
        clip = "bow_shoot";
    }
    if (!clip.empty()) {
        a->CrossFade(clip, 0.1f);
        aC = std::string(clip);
    }
    if (ActionClipEnded()) actionState = ActionState::None;
}

void HeroAnim::GunActions(bool rifle) {
    // Fire1 outranks C and R, and while held it sets the shooting action again each frame, even
    // after a clip's end has cleared it.
    if (Input::ButtonHeld("Fire1")) {
        actionState = rifle ? ActionState::ShootRifle : ActionState::ShootPistol;
        // The hero stands still while shooting.
        doSpeedDel(0.0f);
    } else if (Input::KeyPressed(Key::C)) {
        actionState = rifle ? ActionState::DrawRifle : ActionState::DrawPistol;
    } else if (Input::KeyPressed(Key::R)) {
        actionState = rifle ? ActionState::ReloadRifle : ActionState::ReloadPistol;
    }
    std::string_view clip;
    // Chosen by state, not by key: one press of R with the rifle sets ReloadRifle, and
    // "rifle_reload" stays selected on later frames until its end is detected or another key
    // changes the action.
    switch (actionState) {
        case ActionState::ShootRifle:
            clip = "rifle_shoot";
            break;
        case ActionState::DrawRifle:
            clip = "rifle_draw";
            break;
        case ActionState::ReloadRifle:
            clip = "rifle_reload";
            break;
        case ActionState::ShootPistol:
            clip = "pistol_shoot";
            break;
        case ActionState::DrawPistol:
            clip = "pistol_draw";
            break;
        case ActionState::ReloadPistol:
            clip = "pistol_reload";
            break;
        default:
            break;
    }
    if (!clip.empty()) {
        a->CrossFade(clip, 0.1f);
        aC = std::string(clip);
    }
    if (ActionClipEnded()) actionState = ActionState::None;
}

}  // namespace ridge
