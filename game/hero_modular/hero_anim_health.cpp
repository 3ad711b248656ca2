// HeroAnim, health side: what the hero's collider meets in trigger volumes (food, gold,
// ammunition, stars, hints, deadly volumes, enemy and trap arrows, safe zones, levers and signs,
// the level exit), damage and death, and the level-end evaluation that saves stars and time.
#include "engine/anim/clip_player.h"
#include "engine/audio/audio_source.h"
#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/graphic.h"
#include "game/flow/guiskript_zaloha.h"
#include "game/flow/progress.h"
#include "game/flow/saved_keys.h"
#include "game/hero_modular/hero_anim.h"
#include "game/hero_modular/hero_physic.h"
#include "game/hero_modular/hero_refs.h"
#include "game/world/levers.h"
#include "game/world/takes.h"

#include <algorithm>
#include <string>

namespace ridge {

namespace {

// A text shorter than the prefix compares as different, so no length test is needed. An empty
// prefix matches everything.
bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

// An index outside the list or an empty entry is ignored, so callers can use fixed positions even
// when a scene fills fewer of them.
void SetShown(const List<Ref<Entity>>& list, int i, bool shown) {
    if (i < 0 || i >= list.Count()) return;
    if (Entity* e = list[i].Get()) e->SetActive(shown);
}

bool Shown(const List<Ref<Entity>>& list, int i) {
    const Entity* e = i >= 0 && i < list.Count() ? list[i].Get() : nullptr;
    return e && e->activeSelf();
}

// The notice `notice` shows `text` and restarts its animation unless that is playing.
void ShowNotice(Entity* notice, const std::string& text) {
    if (!notice) return;
    notice->SetActive(true);
    if (Text* t = notice->GetInChildren<Text>(true)) t->text = text;
    if (ClipPlayer* anim = notice->GetInChildren<ClipPlayer>(true)) {
        // A player without a default clip name cannot be asked whether it is playing, so it is
        // restarted each time.
        if (anim->defaultClip.empty() || !anim->IsPlaying(anim->defaultClip)) PlayAnimation(anim);
    }
}

}  // namespace

// As on the weapon side, the names passed to Schedule, such as "BezSena" and "pausee", match the
// methods registered here and must change with them.
void HeroAnim::ReflectHealth(TypeInfo<HeroAnim>& t) {
    t.field("zivoty", &HeroAnim::zivoty)
        .field("Gold", &HeroAnim::Gold)
        .field("counter", &HeroAnim::counter)
        .field("zivotyy", &HeroAnim::zivotyy)
        .field("TakeText", &HeroAnim::TakeText)
        .field("BloodDead", &HeroAnim::BloodDead)
        // zvuk, klipy and objekty2 are declared by the weapon side.
        .method("utok", &HeroAnim::utok)
        .method("hvezdaSestrelena", &HeroAnim::hvezdaSestrelena)
        .method("deadState", &HeroAnim::deadState)
        .method("KonecLevelu", &HeroAnim::KonecLevelu)
        .method("Vyhodnoceni", &HeroAnim::Vyhodnoceni)
        .method("TakeTextOff", &HeroAnim::TakeTextOff)
        .method("vypniSkokLabel", &HeroAnim::vypniSkokLabel)
        .method("sipkaBack", &HeroAnim::sipkaBack)
        .method("BezSena", &HeroAnim::BezSena)
        .method("BloodOff", &HeroAnim::BloodOff)
        .method("pausee", &HeroAnim::pausee)
        .method("pauseed", &HeroAnim::pauseed);
}

// The underscore is part of the test, so "12_" does not match level 1. Names without a prefix from
// "1_" to "20_", such as "0_Combat tutorial", give 0, which Vyhodnoceni takes as a scene without
// saved results.
int HeroAnim::LevelNumberOfScene(std::string_view sceneName) {
    for (int n = 1; n <= 20; ++n)
        if (StartsWith(sceneName, std::to_string(n) + "_")) return n;
    return 0;
}

void HeroAnim::StartHealth() { ShowHealth(); }

void HeroAnim::ShowHealth() {
    if (Text* t = zivotyy.Get()) t->text = std::to_string(zivoty);
}

// Uses the hero's own audio source and falls back to the one on the HUD object, unlike Sound,
// which does nothing without its own.
void HeroAnim::PlaySound(const List<AudioClipPtr>& list, int i) {
    if (i < 0 || i >= list.Count() || list[i] == nullptr) return;
    AudioSource* source = Get<AudioSource>();
    if (!source && guisSkriptt) source = guisSkriptt->Get<AudioSource>();
    if (source) source->PlayOnce(list[i]);
}

// Adds a star to the same counter as a collected one, so both kinds count for the icons and the
// saved result.
void HeroAnim::hvezdaSestrelena() {
    counter += 1;
    PlaySound(zvuk, 0);
}

// ---------------------------------------------------------------- trigger volumes

float HeroAnim::EnemyArrowDamage(Entity& arrow) {
    // The damage comes from the arrow's own flight component; kEnemyArrowDamage applies when there
    // is no such component or it has no damage field.
    Component* flight = hero_refs::ProjectileFlight(arrow);
    const int* damage = flight ? hero_refs::FieldOf<int>(*flight, "damage") : nullptr;
    return damage ? static_cast<float>(*damage) : kEnemyArrowDamage;
}

// The cases are separate tests, not a chain, so one object can match several by its tag and its
// name.
void HeroAnim::OnTriggerEnter(Collider& other) {
    Entity& obj = other.entity();
    // A copy, so the name tests further down do not depend on the object that an earlier case may
    // have destroyed.
    const std::string name = obj.name;
    guiskriptZaloha* gui = guisSkriptt.Get();

    // 1. Food and gold. Each item counts once, even when it is met twice before it goes.
    if (obj.CompareTag(Takes::kTag)) {
        const Ref<Entity> ref(&obj);
        if (Takes* take = obj.Get<Takes>();
            take && std::find(collected_.begin(), collected_.end(), ref) == collected_.end()) {
            // Recorded before any effect is applied, so a second contact with the same item finds
            // it in the list.
            collected_.push_back(ref);
            Entity* goldNotice = TakeText.Count() > 0 ? TakeText[0].Get() : nullptr;
            Entity* foodNotice = TakeText.Count() > 1 ? TakeText[1].Get() : nullptr;
            if (take->Type == Takes::type::Food) {
                zivoty = take->HealthAfter(zivoty);
                ShowHealth();
                // The other notice is hidden so that at most one is visible, which TakeTextOff
                // relies on.
                if (goldNotice) goldNotice->SetActive(false);
                ShowNotice(foodNotice, take->NoticeText());
            } else {
                // Gold counts this run and is shown at the level end. The saved total is raised at
                // the same moment, so it does not depend on finishing the level.
                Gold += take->gold.Zlato;
                saved::Set(keys::gold, saved::Get(keys::gold) + take->gold.Zlato);
                if (foodNotice) foodNotice->SetActive(false);
                ShowNotice(goldNotice, take->NoticeText());
            }
            // A second item within 1.5 seconds restarts the wait, so its notice is not hidden by
            // the first item's timer.
            CancelScheduled("TakeTextOff");
            Schedule("TakeTextOff", 1.5);
            ConsumePickup(obj);
        }
    }
    // 2, 3. Arrow and throwing-star pickups (the counts the weapon side shoots from).
    if (obj.CompareTag("sipy") || obj.CompareTag("shuriken")) {
        if (obj.CompareTag("sipy")) {
            // The name decides the kind: "Redtoulec" gives 3 red arrows, other names 5 ordinary
            // ones. With 2 ordinary arrows, a red pickup leads to "(5)" in the red colour.
            if (StartsWith(name, "Redtoulec"))
                pocetSipuRed += 3;
            else
                pocetSipu += 5;
            // Red arrows leave first; the count shows yellow, or pink-red while red ones remain.
            DruhSipu = pocetSipuRed < 1 ? 0 : 1;
            // The total has to follow both counts here too, because the bow is refused while it is
            // 0.
            celkemSipy = pocetSipu + pocetSipuRed;
            if (Text* t = text.Get()) {
                t->color = pocetSipuRed < 1 ? Color{1, 0.92f, 0.016f, 1} : Color{1, 0, 0.4f, 1};
                t->text = "(" + std::to_string(celkemSipy) + ")";
            }
        } else {
            pocetShurikenu += 5;
            if (Text* t = textShuriken.Get()) t->text = " (" + std::to_string(pocetShurikenu) + ")";
        }
        PlaySound(klipy, 0);
        world().Destroy(obj);
    }
    // 4. A level star, counted once.
    if (name == "HVEZDA") {
        const Ref<Entity> ref(&obj);
        if (std::find(collected_.begin(), collected_.end(), ref) == collected_.end()) {
            collected_.push_back(ref);
            // Raised directly, in the same way as hvezdaSestrelena does it for stars that are
            // shot.
            counter += 1;
            PlaySound(zvuk, 0);
            world().Destroy(obj);
        }
    }
    // 5. The jump-down hint.
    if (name == "JUMP DOWN TRIGGER") {
        SetShown(objekty2, 9, true);
        // The hint's trigger is destroyed next, so it cannot restart this 3 second wait.
        Schedule("vypniSkokLabel", 3.0);
        world().Destroy(obj);
        PlaySound(zvuk, 1);
    }
    // 6, 7. Deadly volumes and enemy arrows.
    if (StartsWith(name, "DEAD TRIGGER")) utok(kDeadlyDamage);
    if (obj.CompareTag("ArrowEnemy")) utok(EnemyArrowDamage(obj));
    // 8. The level exit.
    if (StartsWith(name, "EndGame")) KonecLevelu();
    // 9. A trap arrow: the next fall plays the cliff jump, and no safe zone protects.
    if (obj.CompareTag("sipka")) {
        PlaySound(klipy, 1);
        sipkaaa = true;
        // Ends protection at once, even inside a safe zone; entering another zone sets it again.
        dontDie = false;
        CancelScheduled("sipkaBack");
        Schedule("sipkaBack", 2.0);
    }
    // 10. A safe zone.
    if (obj.CompareTag("dontdie")) {
        // Counted because zones can overlap, and leaving one must not end the protection of
        // another.
        ++safeZonesInside;
        dontDie = true;
    }
    // 11, 12. Levers and signs: the use button.
    if (gui && name == kSwitchName) {
        // ObjPaky is set only for a lever that has a clip player. The button appears in either
        // case.
        if (obj.Get<ClipPlayer>()) gui->ObjPaky = &obj;
        if (Entity* button = gui->TlacitkoNaSwitch.Get()) button->SetActive(true);
    }
    if (gui && name == "Text") {
        if (obj.Get<SkriptNaText>()) gui->ObjPaky = &obj;
        if (Entity* button = gui->TlacitkoNaSwitch.Get()) button->SetActive(true);
    }
}

// Hides the use button and keeps the zone count. Leaving any trigger, not just a safe zone,
// schedules the check in BezSena.
void HeroAnim::OnTriggerExit(Collider& other) {
    Entity& obj = other.entity();
    if (obj.name == kSwitchName || obj.name == "Text") {
        if (guiskriptZaloha* gui = guisSkriptt.Get())
            if (Entity* button = gui->TlacitkoNaSwitch.Get()) button->SetActive(false);
    }
    // Held at 0, so an unmatched exit cannot make the count negative and spoil the next entry.
    if (obj.CompareTag("dontdie")) safeZonesInside = std::max(0, safeZonesInside - 1);
    // No check is scheduled for a ragdoll, so falling through trigger edges does not start one.
    if (!hPhys || !hPhys->isRagdoll) {
        CancelScheduled("BezSena");
        Schedule("BezSena", kSafeAfterLeaving);
    }
}

// ---------------------------------------------------------------- delayed calls

void HeroAnim::TakeTextOff() {
    // Hiding one of the two is enough, since a pickup hides the other notice before it shows its
    // own.
    if (Shown(TakeText, 0))
        SetShown(TakeText, 0, false);
    else
        SetShown(TakeText, 1, false);
}

void HeroAnim::vypniSkokLabel() { SetShown(objekty2, 9, false); }

void HeroAnim::sipkaBack() { sipkaaa = false; }

void HeroAnim::BezSena() {
    // Protection ends only when the hero stands in no safe zone any more.
    if (safeZonesInside > 0) return;
    // Tested again because the hero may have become a ragdoll while the call was waiting.
    if (hPhys && hPhys->isRagdoll) return;
    dontDie = false;
}

void HeroAnim::BloodOff() {
    if (Entity* blood = BloodDead.Get()) blood->SetActive(false);
}

// The pause after death: HUD parts are exchanged before time stops. pauza makes CombatFrame leave
// the time scale at 0 instead of restoring it.
void HeroAnim::pausee() {
    if (guiskriptZaloha* gui = guisSkriptt.Get()) {
        for (int i : {5, 3, 4})
            SetShown(gui->dalsiToasty, i, false);
    }
    SetShown(objekty2, 0, true);
    SetShown(objekty2, 7, false);
    SetShown(objekty2, 8, false);
    Time::SetTimeScale(0);
    pauza = true;
}

// The pause after a finished level. It leaves the panels alone, because KonecLevelu has already
// arranged them.
void HeroAnim::pauseed() {
    Time::SetTimeScale(0);
    pauza = true;
}

// ---------------------------------------------------------------- damage and death

void HeroAnim::utok(float dmg) {
    if ((hPhys && hPhys->start) || deady) return;
    if (Entity* blood = BloodDead.Get()) {
        blood->SetActive(true);
        // A new hit extends the blood display to a full second from now.
        CancelScheduled("BloodOff");
        Schedule("BloodOff", 1.0);
        if (AudioSource* s = blood->Get<AudioSource>(); s && !s->isPlaying()) s->Play();
    }
    if (dmg > kRagdollDamage) {
        // A bow action is dropped before the fall begins.
        if (weaponState == WeaponState::Bow) actionState = ActionState::None;
        if (hPhys) hPhys->start = true;
    }
    // The fraction is cut off, so damage of 12.9 takes 12 health.
    zivoty -= static_cast<int>(dmg);
    ShowHealth();
    // Logged before deadState raises the value to 0: health 10 with damage 25 gives -15 in the log
    // and 0 on the screen.
    Log::Info("Health is now: {}", zivoty);
    if (zivoty <= 0 && !dead) {
        dead = true;
        deadState();
        PlaySound(zvuk, 5);
        // The 2 second wait leaves time for the fall to be seen before pausee stops the game.
        Schedule("pausee", 2.0);
    }
}

// Also usable without a hit: it empties the health, starts the fall and sets deady, which blocks
// further damage and the level end.
void HeroAnim::deadState() {
    zivoty = 0;
    ShowHealth();
    if (hPhys) hPhys->start = true;
    deady = true;
    dead = true;
}

// ---------------------------------------------------------------- level end

void HeroAnim::KonecLevelu() {
    // Once per run, and never for a hero already out of play (dead, or the end already shown).
    if (deady || levelEnded) return;
    levelEnded = true;
    // Makes utok ignore hits during the 2 seconds before the game stops, so a finished level
    // cannot turn into a death.
    deady = true;
    if (Text* t = GoldText.Get()) t->text = "Gold earned: " + std::to_string(Gold);
    SetShown(objekty2, 1, true);
    // The result is saved right away and does not wait for the scheduled pause.
    Vyhodnoceni();
    Schedule("pauseed", 2.0);
    if (guiskriptZaloha* gui = guisSkriptt.Get()) {
        SetShown(gui->tlacitka, 4, false);
        for (int i : {3, 4, 1, 0, 5})
            SetShown(gui->dalsiToasty, i, false);
        if (Entity* cross = gui->CrosHair.Get()) cross->SetActive(false);
        gui->CinematicCameraEvent();
    }
    SetShown(objekty2, 7, false);
    SetShown(objekty2, 8, false);
    // One icon per star, as many as there are icons.
    const int shown = std::clamp(counter, 0, kStarIcons);
    // The icons start at entry 2, so two stars show entries 2 and 3.
    for (int i = 0; i < shown; ++i)
        SetShown(objekty2, 2 + i, true);
}

// Works out stars and time and stores them under the level's number. The values in the log are
// read back after saving, so they show what is stored.
void HeroAnim::Vyhodnoceni() {
    const SceneManager* scenes = world().System<SceneManager>();
    const std::string scene = scenes ? scenes->SceneNameOf(entity()) : std::string();
    const int level = LevelNumberOfScene(scene);
    // Whole seconds, cut off: 75.9 becomes 75. Without the HUD script the time is 0.
    const int seconds = guisSkriptt ? static_cast<int>(guisSkriptt->cass) : 0;
    const int stars = std::clamp(counter, 0, kStarIcons);
    if (level == 0) {
        Log::Info(
            "level end in '{}': stars {}, time {} s, gold {}; the scene has no level "
            "number, nothing saved",
            scene, stars, seconds, Gold);
        return;
    }
    // The returned flags tell which values were replaced; a value that was not is logged as
    // "(kept)".
    const flow::LevelEndSaved wrote =
        flow::SaveLevelEnd(level, stars, seconds, flow::MaxLevelRule::Keep);
    // Time appears as minutes and two-digit seconds: 125 seconds gives 2:05.
    Log::Info("level end in '{}': level {}, stars {}, time {}:{:02} ({} s), gold {}", scene, level,
              stars, seconds / 60, seconds % 60, seconds, Gold);
    // "written" only for a value that reached the settings file.
    const char* changed = Prefs::IsSaved() ? " (written)" : " (changed, NOT saved)";
    Log::Info("saved keys: \"{}\" = {}{}, \"cas{}\" = {}{}, \"gold\" = {}, \"level\" = {}", level,
              saved::Get(keys::StarsOfLevel(level)), wrote.stars ? changed : " (kept)", level,
              saved::Get(keys::TimeOfLevel(level)), wrote.time ? changed : " (kept)",
              saved::Get(keys::gold), saved::Get(keys::level));
}

}  // namespace ridge
