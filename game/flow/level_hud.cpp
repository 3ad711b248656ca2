// LevelHud: the level-controller work both hero controllers share.
#include "game/flow/level_hud.h"

#include "engine/anim/clip_player.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/packages/camera_effects.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "game/flow/leaving.h"
#include "game/flow/saved_keys.h"
#include "game/flow/shown.h"
#include "game/world/levers.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace ridge {

namespace {

namespace keys = ridge::keys;
namespace saved = ridge::saved;
using flow::SetShown;
using flow::Shown;

}  // namespace

bool CallRegistered(Component& target, std::string_view method) {
    const ComponentType* type = target.Type();
    const MethodInfo* m = type ? type->FindMethod(method, ArgKind::None) : nullptr;
    if (!m) return false;
    const std::string name(method);
    target.entity().world().Invoke(target, name.c_str(), [&] { m->invoke(target, MethodArg()); });
    return true;
}

void LevelHud::Reflect(TypeInfo<LevelHud>& t) {
    t.field("tlacitka", &LevelHud::tlacitka)
        .field("dalsiToasty", &LevelHud::dalsiToasty)
        .field("dalsiToasty2", &LevelHud::dalsiToasty2)
        .field("Options", &LevelHud::Options)
        .field("attack", &LevelHud::attack)
        .field("casLabel2", &LevelHud::casLabel2)
        .field("loadingUI", &LevelHud::loadingUI)
        .field("VerticalFreeLook", &LevelHud::VerticalFreeLook)
        .field("HorizontalFreeLook", &LevelHud::HorizontalFreeLook)
        .field("sightOfview", &LevelHud::sightOfview)
        .field("CheckboxBloom", &LevelHud::CheckboxBloom)
        .field("xpBar", &LevelHud::xpBar)
        .field("TlacitkoNaSwitch", &LevelHud::TlacitkoNaSwitch)
        .field("textVgui", &LevelHud::textVgui)
        .field("cas", &LevelHud::cas)
        .field("cass", &LevelHud::cass)
        .field("sekundy", &LevelHud::sekundy)
        .field("minuty", &LevelHud::minuty)
        .field("gamepaused", &LevelHud::gamepaused)
        .field("pauza", &LevelHud::pauza)
        .field("aktivni", &LevelHud::aktivni)
        .field("levelUP", &LevelHud::levelUP)
        .field("on", &LevelHud::on)
        .field("ObjPaky", &LevelHud::ObjPaky)
        .method("TahnoutPakou", &LevelHud::TahnoutPakou)
        .method("pauseGame", &LevelHud::pauseGame)
        .method("OptionsMethod", &LevelHud::OptionsMethod)
        .method("Citlivost", &LevelHud::Citlivost)
        .method("dohledKamery", &LevelHud::dohledKamery)
        .method("BloomOnOff", &LevelHud::BloomOnOff)
        .method("toMainMenu", &LevelHud::toMainMenu)
        .method("Restart", &LevelHud::Restart)
        .method("kampan", &LevelHud::kampan)
        .method("napovedaOFF", &LevelHud::napovedaOFF)
        .method("dead", &LevelHud::dead)
        .method("LevelUp", &LevelHud::LevelUp);
}

std::string_view LevelHud::ControllerName() const {
    const ComponentType* type = Type();
    return type ? std::string_view(type->name) : std::string_view("level controller");
}

void LevelHud::ShowEntry(const List<Ref<Entity>>& list, std::string_view field, int i,
                         bool shown) const {
    Entity* e = i >= 0 && i < list.Count() ? list[i].Get() : nullptr;
    if (!e) {
        // A bare HUD without panels still runs the level.
        Log::Warn("{} on '{}': {}[{}] is not set ({} entries); it cannot be {}", ControllerName(),
                  entity().name, field, i, list.Count(), shown ? "shown" : "hidden");
        return;
    }
    e->SetActive(shown);
}

bool LevelHud::EntryShown(const List<Ref<Entity>>& list, int i) {
    const Entity* e = i >= 0 && i < list.Count() ? list[i].Get() : nullptr;
    return e && e->activeSelf();
}

// ---------------------------------------------------------------- level start

void LevelHud::ApplySavedOptions() {
    if (Entity* cross = world().FindWithTag("CrosHair")) CrosHair = cross;
    // Music ignores the master volume: its own option sets it.
    if (Entity* music = world().Find("Music")) {
        Music = music;
        if (AudioSource* source = music->Get<AudioSource>()) {
            source->ignoreMasterVolume = true;
            source->volume = saved::Get(keys::Music);
        }
    }
    AudioListener::SetMasterVolume(saved::Get(keys::Sound));

    // Options into their sliders without running the sliders' handlers.
    if (Slider* s = VerticalFreeLook.Get()) s->SetValueSilently(saved::Get(keys::VerticalFreeLook));
    if (Slider* s = HorizontalFreeLook.Get())
        s->SetValueSilently(saved::Get(keys::HorizontalFreeLook));
    const float viewDistance = saved::Get(keys::dohled);
    if (Slider* s = sightOfview.Get()) s->SetValueSilently(viewDistance);
    Camera* camera = Camera::Main(world());
    if (camera && viewDistance > 0) camera->farClipPlane = viewDistance;

    // Control hints: shown at the first three level starts after the main menu.
    const SceneManager* scenes = world().System<SceneManager>();
    const std::string scene = scenes ? scenes->SceneNameOf(entity()) : std::string();
    if (scene != kCombatTutorial) {
        if (saved::Get(keys::napoveda) > 2)
            napovedaOFF();
        else
            ShowEntry(dalsiToasty2, "dalsiToasty2", kHintPanel, true);
    }
    Schedule("napovedaOFF", kHintSeconds);

    // Bloom: the toggle is set without firing its handler, the effect from the saved value.
    on = saved::Get(keys::Bloom) == 1;
    if (camera) Bloom = camera->entity().Get<BloomEffect>();
    if (Toggle* t = CheckboxBloom.Get()) t->SetValueSilently(on);
    if (BloomEffect* effect = Bloom.Get()) effect->SetEnabled(on);

    levelUP = saved::Get(keys::levelUP);
}

// ---------------------------------------------------------------- every frame

bool LevelHud::BackTogglesPause() const {
    // The back key (Escape, the gamepad's East) is not ours when the user interface already
    // used it this frame to press a screen's back button (the pause panel's "Resume").
    return Input::BackPressed() && !EventSystem::BackUsed() &&
           !EntryShown(dalsiToasty2, kDeathPanel) && !EntryShown(dalsiToasty2, kPanel1) &&
           !EntryShown(dalsiToasty2, kHintPanel);
}

void LevelHud::Timer() {
    const float now = static_cast<float>(Time::time());
    if (now - cas <= 1.0f) return;
    cass += 1;
    const int whole = static_cast<int>(cass);
    sekundy = whole % 60;
    minuty = whole / 60;
    if (Text* label = casLabel2.Get()) label->text = fmt::format("{}:{:02}", minuty, sekundy);
    cas = now;
}

// ---------------------------------------------------------------- pause and options

void LevelHud::pauseGame() {
    gamepaused = !gamepaused;
    if (const SceneManager* scenes = world().System<SceneManager>())
        Log::Info("level '{}': {}", scenes->SceneNameOf(entity()),
                  gamepaused ? "paused" : "resumed");
    OnPauseToggled(gamepaused);
    const int playButtons[] = {0, 1, 2, 4, 5};
    if (gamepaused) {
        for (int i = 1; i < dalsiToasty2.Count(); ++i)
            SetShown(dalsiToasty2[i], false);
        if (Shown(attack)) {
            aktivni = true;
            SetShown(attack, false);
        }
        ShowEntry(dalsiToasty2, "dalsiToasty2", kPausePanel, true);
        Time::SetTimeScale(0);
        pauza = true;
        for (int i : playButtons)
            ShowEntry(tlacitka, "tlacitka", i, false);
        ShowEntry(tlacitka, "tlacitka", kResumeButton, true);
        if (Entity* cross = CrosHair.Get()) cross->SetActive(false);
    } else {
        if (aktivni) {
            aktivni = false;
            SetShown(attack, true);
        }
        ShowEntry(dalsiToasty2, "dalsiToasty2", kPausePanel, false);
        Time::SetTimeScale(1);
        pauza = false;
        for (int i : playButtons)
            ShowEntry(tlacitka, "tlacitka", i, true);
        ShowEntry(tlacitka, "tlacitka", kResumeButton, false);
    }
    ShowEntry(Options, "Options", 0, true);
    ShowEntry(Options, "Options", 1, false);
}

void LevelHud::OptionsMethod() {
    const bool first = EntryShown(Options, 0);
    ShowEntry(Options, "Options", 1, first);
    ShowEntry(Options, "Options", 0, !first);
}

void LevelHud::Citlivost(int volba) {
    if (volba == 1) {
        if (const Slider* s = HorizontalFreeLook.Get())
            saved::Set(keys::HorizontalFreeLook, s->value());
    } else if (const Slider* s = VerticalFreeLook.Get()) {
        saved::Set(keys::VerticalFreeLook, s->value());
    }
}

void LevelHud::dohledKamery() {
    const Slider* s = sightOfview.Get();
    if (!s) return;
    saved::Set(keys::dohled, s->value());
    if (Camera* camera = Camera::Main(world())) camera->farClipPlane = s->value();
}

void LevelHud::BloomOnOff() {
    // The toggle's own value is the truth: a handler that flipped a flag of its own would drift
    // from the toggle whenever the toggle was set from code.
    const Toggle* t = CheckboxBloom.Get();
    on = t ? t->isOn() : !on;
    if (BloomEffect* effect = Bloom.Get()) effect->SetEnabled(on);
    saved::Set(keys::Bloom, on ? 1 : 0);
}

void LevelHud::napovedaOFF() {
    ShowEntry(dalsiToasty2, "dalsiToasty2", kHintPanel, false);
    saved::Set(keys::napoveda, saved::Get(keys::napoveda) + 1);
}

// ---------------------------------------------------------------- use button

void LevelHud::TahnoutPakou() {
    // With nothing at hand the button does nothing: the integrated hero's push button lands
    // here on every press away from a crate.
    Entity* target = ObjPaky.Get();
    if (!target) return;
    SetShown(TlacitkoNaSwitch, false);
    // A lever already pulled is no lever or sign any more.
    if (target->name == kSwitchDoneName) {
        ObjPaky = Ref<Entity>();
        return;
    }
    if (target->Get<ClipPlayer>()) {
        // A lever: counted on its group, its sound and animation, renamed "SwitchDone". It is
        // let go at once, so a second press (or a stale reference) cannot pull it again.
        const bool pulled = PullSwitch(*target);
        ObjPaky = Ref<Entity>();
        if (pulled) OnLeverPulled();
        return;
    }
    SetShown(textVgui, true);
    const SkriptNaText* sign = target->Get<SkriptNaText>();
    Entity* panel = textVgui.Get();
    Text* text = panel ? panel->GetInChildren<Text>(true) : nullptr;
    if (sign && text) text->text = sign->texxt;
}

// ---------------------------------------------------------------- death

void LevelHud::dead() {
    if (Entity* cross = CrosHair.Get()) cross->SetActive(false);
    OnDeath();
    Time::SetTimeScale(0);
    ShowEntry(dalsiToasty2, "dalsiToasty2", kDeathPanel, true);
    for (int i = 0; i <= 5 && i < dalsiToasty.Count(); ++i)
        SetShown(dalsiToasty[i], false);
}

// ---------------------------------------------------------------- XP bar

void LevelHud::UpdateXpFill(flow::XpBar kind) {
    if (flow::CheckLevelUp(kind)) LevelUp(saved::Get(keys::levelUP));
    // The fill is experience within the hero's level (two decimals); past the bar's last level
    // it is empty.
    const float top = static_cast<float>(flow::LastLevelUpBand(kind) + 1);
    for (int pass = 0; pass < 2; ++pass) {
        const float xp = std::min(saved::Get(keys::xp), top * 1000.0f);
        const float level = xp / 1000.0f;
        const float base =
            level >= 2 && level < top ? std::floor(level) : (level >= top ? top : 1.0f);
        const float fill = std::round((level - base) * 100.0f) / 100.0f;
        Slider* bar = xpBar.Get();
        if (fill <= 1.0f) {
            if (bar) bar->SetValueSilently(fill);
            return;
        }
        if (bar) bar->SetValueSilently(0);
    }
}

void LevelHud::LevelUp(int n) {
    levelUP = n;
    saved::Set(keys::levelUP, n);
    if (Slider* bar = xpBar.Get()) PlayAnimation(bar->entity().Get<ClipPlayer>());
    if (AudioSource* sound = Get<AudioSource>(); sound && !sound->isPlaying()) sound->Play();
}

// ---------------------------------------------------------------- leaving the level

void LevelHud::toMainMenu() { flow::LeaveFor(world(), kMainMenu); }

void LevelHud::Restart() { flow::ReloadSceneOf(*this); }

void LevelHud::kampan() {
    // In the background, without the loading bar; the scene takes over once it is read.
    if (SceneManager* scenes = world().System<SceneManager>())
        scenes->LoadSceneAsync(kCampaignScene);
}

bool LevelHud::StartHeldLoad(const std::string& scene) {
    if (!load_.Start(world(), scene)) return false;
    if (Slider* bar = loadingUI.Get()) {
        bar->entity().SetActive(true);
        bar->SetValueSilently(0);
    }
    return true;
}

void LevelHud::HeldLoadStep() {
    const SceneOperation* op = load_.operation().get();
    if (!op) return;
    if (op->failed()) {
        Log::Error("{} on '{}': the scene \"{}\" cannot be loaded: {}", ControllerName(),
                   entity().name, op->sceneName(), op->error());
        if (Slider* bar = loadingUI.Get()) bar->entity().SetActive(false);
        load_.Reset();
        return;
    }
    // The death, result and map panels stop game time; the next scene starts running.
    if (load_.Step()) Time::SetTimeScale(1);
    if (Slider* bar = loadingUI.Get(); bar && !op->isDone()) bar->SetValueSilently(load_.shown());
}

}  // namespace ridge
