/*
 * Runs a naval level from its HUD: it brings out the chosen ship, keeps the gold, life and
 * objective labels, decides victory or defeat, and leads on to the map and the next scene. Enemies
 * report kills through zvysitGoldy and updateObjective, and the ship reports its remaining life
 * through snizitZivoty. The shared `outcome_` is set once, so whichever of victory and defeat
 * comes first shuts out the other. Delayed steps such as the second panels are scheduled by method
 * name, and a scene load begun by hra is then followed frame by frame through `load_`.
 */
#include "game/naval/guiskript_lode.h"

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "game/flow/leaving.h"
#include "game/flow/progress.h"
#include "game/flow/saved_keys.h"
#include "game/flow/shown.h"
#include "game/naval/controller.h"

#include <fmt/format.h>

#include <cstdint>

namespace ridge {

namespace {

using flow::SetShown;
using flow::Shown;

// A label that is not set is skipped, so callers can update the HUD without checking which labels
// the scene has.
void SetText(const Ref<Text>& label, std::string text) {
    if (Text* t = label.Get()) t->text = std::move(text);
}

/// Map pages hold 20 levels each: page 0 for "maxlevel" 1–20 ... page 3 for 61–80.
constexpr int kMapPages = 4;
constexpr int kLevelsPerPage = 20;

}  // namespace

// The delayed steps skrytPopUp, prvniVictorzgui, druhyVictorzgui, druhyDeadGUI and hra are
// scheduled by these same strings, so renaming one means changing its Schedule and CancelScheduled
// calls as well.
void guiskriptLode::Reflect(TypeInfo<guiskriptLode>& t) {
    t.field("labelLife", &guiskriptLode::labelLife)
        .field("labelGold", &guiskriptLode::labelGold)
        .field("objectives", &guiskriptLode::objectives)
        .field("ShipsToDestroy", &guiskriptLode::ShipsToDestroy)
        .field("TowersToDestroy", &guiskriptLode::TowersToDestroy)
        .field("lode", &guiskriptLode::lode)
        .field("hracc", &guiskriptLode::hracc)
        .field("player", &guiskriptLode::player)
        .field("ovladaciGUI", &guiskriptLode::ovladaciGUI)
        .field("pausebutton", &guiskriptLode::pausebutton)
        .field("pauseGUI", &guiskriptLode::pauseGUI)
        .field("DeadGUI", &guiskriptLode::DeadGUI)
        .field("DeadGUI2", &guiskriptLode::DeadGUI2)
        .field("VictoryGUI", &guiskriptLode::VictoryGUI)
        .field("VictoryGUI2", &guiskriptLode::VictoryGUI2)
        .field("popUp", &guiskriptLode::popUp)
        .field("mapka", &guiskriptLode::mapka)
        .field("mapy", &guiskriptLode::mapy)
        .field("indexOkna", &guiskriptLode::indexOkna)
        .field("loadingUI", &guiskriptLode::loadingUI)
        .field("nazev", &guiskriptLode::nazev)
        .field("counter", &guiskriptLode::counter)
        .field("cas", &guiskriptLode::cas)
        .field("cass", &guiskriptLode::cass)
        .field("sekundy", &guiskriptLode::sekundy)
        .field("minuty", &guiskriptLode::minuty)
        .field("pauza", &guiskriptLode::pauza)
        .method("zvysitGoldy", &guiskriptLode::zvysitGoldy)
        .method("updateObjective", &guiskriptLode::updateObjective)
        .method("snizitZivoty", &guiskriptLode::snizitZivoty)
        .method("prvniVictorzgui", &guiskriptLode::prvniVictorzgui)
        .method("druhyVictorzgui", &guiskriptLode::druhyVictorzgui)
        .method("druhyDeadGUI", &guiskriptLode::druhyDeadGUI)
        .method("Vyhodnoceni", &guiskriptLode::Vyhodnoceni)
        .method("skrytPopUp", &guiskriptLode::skrytPopUp)
        .method("pause", &guiskriptLode::pause)
        .method("mainmenu", &guiskriptLode::mainmenu)
        .method("repeat", &guiskriptLode::repeat)
        .method("nextLevel", &guiskriptLode::nextLevel)
        .method("otevrimapku", &guiskriptLode::otevrimapku)
        .method("back", &guiskriptLode::back)
        .method("next", &guiskriptLode::next)
        .method("prev", &guiskriptLode::prev)
        .method("cisloLevelu", &guiskriptLode::cisloLevelu)
        .method("nazevLevelu", &guiskriptLode::nazevLevelu)
        .method("hra", &guiskriptLode::hra);
}

// ---------------------------------------------------------------- start and frame

void guiskriptLode::OnStart() {
    if (lode.empty()) {
        Log::Error("guiskriptLode on '{}': no player ships (lode) are set", entity().name);
    } else {
        // lode[index] below has no range check of its own, so this relies on ReadIndex returning a
        // value from 0 to Count() - 1. The empty list, which has no such value, has already gone
        // to the error branch.
        const int index = saved::ReadIndex(keys::indexLode, lode.Count());
        for (int i = 0; i < lode.Count(); ++i)
            if (i != index) SetShown(lode[i], false);
        if (Entity* ship = lode[index].Get()) {
            // Activating the ship creates its controller, which works out its life at once.
            ship->SetActive(true);
            hracc = ship;
            if (Controller* c = ship->GetInChildren<Controller>()) player = c;
        }
        // A `player` already set in the scene survives when the chosen ship has no Controller, so
        // the error is logged only if neither gave one.
        if (!player)
            Log::Error("guiskriptLode on '{}': ship {} (lode[{}]) has no Controller", entity().name,
                       index, index);
    }
    SetText(labelGold, fmt::format("Gold {}", saved::Get(keys::gold)));
    SetText(labelLife, fmt::format("Life {}", player ? player->Health : 0));
    // The order in `objectives` is fixed: entry 0 is the ships label and entry 1 the towers label.
    // A shorter list just shows fewer of them.
    if (objectives.Count() > 0)
        SetText(objectives[0], fmt::format("Destroy Ships {}", ShipsToDestroy));
    if (objectives.Count() > 1)
        SetText(objectives[1], fmt::format("Destroy Towers {}", TowersToDestroy));
}

void guiskriptLode::OnUpdate() {
    // The back key pauses and resumes a running level, unless a screen's own back button used
    // it this frame.
    if (outcome_ == Outcome::None && Input::BackPressed() && !EventSystem::BackUsed()) pause();
    Timer();
    LoadingStep();
}

void guiskriptLode::OnApplicationFocus(bool focused) {
    // pause() is a toggle, so calling it on a level already paused would resume it. A stopped
    // clock or a decided outcome also leaves nothing to pause.
    if (focused || pauza || outcome_ != Outcome::None || Time::timeScale() <= 0) return;
    if (saved::Get(keys::autoPause, 1) != 1) return;
    pause();
}

// Adds one second whenever more than 1 s has passed since `cas`, at most one per call. The total
// in `cass` is split for display: 125 gives minuty 2 and sekundy 5.
void guiskriptLode::Timer() {
    const float now = static_cast<float>(Time::time());
    if (now - cas <= 1.0f) return;
    cass += 1;
    const int whole = static_cast<int>(cass);
    sekundy = whole % 60;
    minuty = whole / 60;
    cas = now;
}

// ---------------------------------------------------------------- kills and damage

void guiskriptLode::zvysitGoldy(int goldy) {
    // The new total goes into the saved values at each kill, without waiting for the level's end.
    // A kill worth 50 also adds 3 × 50 = 150 xp; the label shows the total and the pop-up only the
    // 50.
    const int gold = saved::Get(keys::gold) + goldy;
    saved::Set(keys::gold, gold);
    SetText(labelGold, fmt::format("Gold {}", gold));
    saved::Set(keys::xp, saved::Get(keys::xp) + 3.0f * static_cast<float>(goldy));
    if (Entity* panel = popUp.Get()) {
        panel->SetActive(true);
        if (Text* text = panel->GetInChildren<Text>(true))
            text->text = fmt::format("Gold {}", goldy);
    }
    // A second kill while the pop-up is open restarts its time. Without the cancel, the first
    // kill's timer would hide the second amount early.
    CancelScheduled("skrytPopUp");
    Schedule("skrytPopUp", kPopUpSeconds);
}

void guiskriptLode::skrytPopUp() { SetShown(popUp, false); }

// Takes 0 for a ship and 1 for a tower; other values return before the victory test. The counts
// stop at 0, because a negative one would never equal 0 again and the level could not be won.
void guiskriptLode::updateObjective(int a) {
    if (a == 1) {
        if (TowersToDestroy > 0) --TowersToDestroy;
        if (objectives.Count() > 1)
            SetText(objectives[1], fmt::format("Destroy Towers {}", TowersToDestroy));
    } else if (a == 0) {
        if (ShipsToDestroy > 0) --ShipsToDestroy;
        if (objectives.Count() > 0)
            SetText(objectives[0], fmt::format("Destroy Ships {}", ShipsToDestroy));
    } else {
        return;
    }
    // With one ship and no towers left, sinking that ship gives 0 and 0 and books the victory.
    // Extra kills during the delay may book it again, but prvniVictorzgui accepts only the first
    // call.
    if (ShipsToDestroy == 0 && TowersToDestroy == 0) Schedule("prvniVictorzgui", kVictoryDelay);
}

// `Health` is the life left, not the damage taken. The label follows every report, while the
// defeat below happens once.
void guiskriptLode::snizitZivoty(int Health) {
    SetText(labelLife, fmt::format("Life {}", Health));
    if (Health > 0 || outcome_ != Outcome::None) return;
    // Lost: the first outcome stands, and a victory still pending is refused.
    outcome_ = Outcome::Defeat;
    CancelScheduled("prvniVictorzgui");
    if (const SceneManager* scenes = world().System<SceneManager>())
        Log::Info("level '{}': the ship sank; nothing saved", scenes->SceneNameOf(entity()));
    SetShown(DeadGUI, true);
    ShowControls(false);
    Schedule("druhyDeadGUI", kSecondPanelDelay);
}

void guiskriptLode::druhyDeadGUI() {
    SetShown(DeadGUI, false);
    SetShown(DeadGUI2, true);
}

// ---------------------------------------------------------------- victory

void guiskriptLode::prvniVictorzgui() {
    // A second scheduled victory ends here without a word, and one that comes after a defeat is
    // logged. This check holds even if a call gets past the cancel in snizitZivoty.
    if (outcome_ != Outcome::None) {
        if (outcome_ == Outcome::Defeat)
            Log::Info("guiskriptLode on '{}': the ship sank before the victory; no victory",
                      entity().name);
        return;
    }
    outcome_ = Outcome::Victory;
    // The result is stored before the first panel shows, so leaving during the panels does not
    // skip it.
    Vyhodnoceni();
    SetShown(VictoryGUI, true);
    ShowControls(false);
    Schedule("druhyVictorzgui", kSecondPanelDelay);
}

void guiskriptLode::druhyVictorzgui() {
    SetShown(VictoryGUI, false);
    SetShown(VictoryGUI2, true);
}

// The level number is the one cisloLevelu stored when the map entry was chosen, not something read
// from the scene. `wrote` tells which of the values SaveLevelEnd changed, and the log lines use it
// to tell new values from kept ones.
void guiskriptLode::Vyhodnoceni() {
    const int level = saved::Get(keys::level);
    const int seconds = static_cast<int>(cass);
    const flow::LevelEndSaved wrote =
        flow::SaveLevelEnd(level, counter, seconds, flow::MaxLevelRule::Advance);
    const SceneManager* scenes = world().System<SceneManager>();
    const std::string scene = scenes ? scenes->SceneNameOf(entity()) : std::string();
    Log::Info("level end in '{}': level {}, stars {}, time {}:{:02} ({} s), gold {}", scene, level,
              counter, seconds / 60, seconds % 60, seconds, saved::Get(keys::gold));
    // Levels outside this range have no stars or time keys to read back, so the log for them stops
    // at "maxlevel".
    if (level < keys::kFirstLevel || level > keys::kLastLevel) {
        Log::Info("saved keys: \"maxlevel\" = {}{} (level {} has no stars or time to keep)",
                  saved::Get(keys::maxlevel), wrote.maxlevel ? " (raised)" : " (kept)", level);
        return;
    }
    // Separates values that have been stored from those changed but not yet saved, so a failed
    // save shows in the log.
    const char* changed = Prefs::IsSaved() ? " (written)" : " (changed, NOT saved)";
    Log::Info("saved keys: \"{}\" = {}{}, \"cas{}\" = {}{}, \"maxlevel\" = {}{}", level,
              saved::Get(keys::StarsOfLevel(level)), wrote.stars ? changed : " (kept)", level,
              saved::Get(keys::TimeOfLevel(level)), wrote.time ? changed : " (kept)",
              saved::Get(keys::maxlevel), wrote.maxlevel ? changed : " (kept)");
}

void guiskriptLode::ShowControls(bool shown) {
    for (const Ref<Entity>& control : ovladaciGUI)
        SetShown(control, shown);
}

// ---------------------------------------------------------------- buttons

void guiskriptLode::pause() {
    // One toggle drives everything: the pause panel is shown exactly when the controls and the
    // pause button are hidden. Resuming sets the time scale to 1, not to whatever it was before
    // the pause.
    pauza = !pauza;
    SetShown(pauseGUI, pauza);
    ShowControls(!pauza);
    SetShown(pausebutton, !pauza);
    Time::SetTimeScale(pauza ? 0.0f : 1.0f);
    if (const SceneManager* scenes = world().System<SceneManager>())
        Log::Info("level '{}': {}", scenes->SceneNameOf(entity()), pauza ? "paused" : "resumed");
}

void guiskriptLode::mainmenu() {
    // Leaving from the pause panel must not take the stopped clock into the menu.
    flow::LeaveFor(world(), kMainMenu);
}

// Gold and xp from kills are already in the saved values by now, so starting the level again does
// not take them back.
void guiskriptLode::repeat() { flow::ReloadSceneOf(*this); }

// Loads nothing itself: it swaps the victory panel for the map, where the player picks the level.
void guiskriptLode::nextLevel() {
    SetShown(VictoryGUI2, false);
    otevrimapku();
}

// The paging runs over kMapPages whatever the length of `mapy`, so a page the scene lacks is
// passed over here instead of being read out of range.
void guiskriptLode::ShowMapPage(int page, bool shown) {
    if (page >= 0 && page < mapy.Count()) SetShown(mapy[page], shown);
}

void guiskriptLode::otevrimapku() {
    for (int i = 0; i < mapy.Count(); ++i)
        SetShown(mapy[i], false);
    const int maxlevel = saved::Get(keys::maxlevel);
    if (maxlevel >= 1 && maxlevel <= kMapPages * kLevelsPerPage) {
        // Subtracting 1 first keeps the last level of a page on that page: 20 gives 19 / 20 = 0,
        // 21 gives 1 and 80 gives 3. A "maxlevel" outside 1 to 80 shows no page and leaves
        // `indexOkna` as it was.
        indexOkna = (maxlevel - 1) / kLevelsPerPage;
        ShowMapPage(indexOkna, true);
    }
    SetShown(mapka, true);
}

void guiskriptLode::back() {
    SetShown(mapka, false);
    Time::SetTimeScale(1);
}

// Hides the old page before moving the index, as ShowMapPage needs the old number for that. The
// pages wrap round: after 3 comes 0.
void guiskriptLode::next() {
    ShowMapPage(indexOkna, false);
    indexOkna = indexOkna >= kMapPages - 1 ? 0 : indexOkna + 1;
    ShowMapPage(indexOkna, true);
}

void guiskriptLode::prev() {
    ShowMapPage(indexOkna, false);
    // Wraps the other way, from 0 back to 3; `<=` also brings a negative index back into range.
    indexOkna = indexOkna <= 0 ? kMapPages - 1 : indexOkna - 1;
    ShowMapPage(indexOkna, true);
}

// Vyhodnoceni reads this number at the end of the level to decide whose stars and time to save, so
// it has to be set for each level chosen.
void guiskriptLode::cisloLevelu(int cislo) { saved::Set(keys::level, cislo); }

void guiskriptLode::nazevLevelu(const std::string& jmeno) {
    nazev = jmeno;
    // A second choice within the delay replaces the first: the name is overwritten and only one
    // load is started.
    CancelScheduled("hra");
    Schedule("hra", kLoadDelay);
}

// Runs after the delay set in nazevLevelu and only starts the load; LoadingStep then follows it.
// With no name chosen it warns and leaves the bar hidden.
void guiskriptLode::hra() {
    SceneManager* scenes = world().System<SceneManager>();
    if (!scenes || nazev.empty()) {
        Log::Warn("guiskriptLode on '{}': no scene was chosen on the map", entity().name);
        return;
    }
    if (Slider* bar = loadingUI.Get()) {
        bar->entity().SetActive(true);
        bar->SetValueSilently(0);
    }
    load_ = scenes->LoadSceneAsync(nazev);
}

void guiskriptLode::LoadingStep() {
    if (!load_) return;
    // Failure is tested before progress and completion. Dropping the handle makes the error appear
    // once instead of every frame, and hiding the bar leaves the map free for another choice.
    if (load_->failed()) {
        Log::Error("guiskriptLode on '{}': the scene \"{}\" cannot be loaded: {}", entity().name,
                   load_->sceneName(), load_->error());
        if (Slider* bar = loadingUI.Get()) bar->entity().SetActive(false);
        load_.reset();
        return;
    }
    if (Slider* bar = loadingUI.Get()) bar->SetValueSilently(load_->progress());
    // Once the handle is dropped, later frames return at the top until hra starts another load.
    if (load_->isDone()) load_.reset();
}

}  // namespace ridge
