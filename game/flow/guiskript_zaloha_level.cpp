// guiskriptZaloha, level side: the level start (options, music, hints, bloom, XP bar), the
// frame work between the pad's two steps (Escape, the star button, the timer, the loading bar),
// pause and the in-level options, the death panel, the XP bar, the use button for levers and
// signs, and leaving the level.
#include "engine/anim/clip_player.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/touch_controls.h"
#include "engine/packages/camera_effects.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "game/flow/guiskript_zaloha.h"
#include "game/flow/progress.h"
#include "game/flow/saved_keys.h"
#include "game/flow/shown.h"
#include "game/hero_modular/hero_anim.h"
#include "game/hero_modular/hero_motor.h"
#include "game/world/levers.h"

#include <fmt/format.h>

#include <cmath>

namespace ridge {

namespace {

namespace keys = ridge::keys;
namespace saved = ridge::saved;

// Shows or hides entry `i` of a panel list; a missing entry is a warning naming the list (a bare
// HUD without panels still runs the level).
void ShowEntry(const guiskriptZaloha& owner, const List<Ref<Entity>>& list, std::string_view field,
               int i, bool shown) {
    Entity* e = i >= 0 && i < list.Count() ? list[i].Get() : nullptr;
    if (!e) {
        Log::Warn("guiskriptZaloha on '{}': {}[{}] is not set ({} entries); it cannot be {}",
                  owner.entity().name, field, i, list.Count(), shown ? "shown" : "hidden");
        return;
    }
    e->SetActive(shown);
}

bool EntryShown(const List<Ref<Entity>>& list, int i) {
    const Entity* e = i >= 0 && i < list.Count() ? list[i].Get() : nullptr;
    return e && e->activeSelf();
}

using flow::SetShown;
using flow::Shown;

// Calls the registered zero-argument method `method` of `target`; false when it has none.
bool CallRegistered(Component& target, std::string_view method) {
    const ComponentType* type = target.Type();
    const MethodInfo* m = type ? type->FindMethod(method, ArgKind::None) : nullptr;
    if (!m) return false;
    const std::string name(method);
    target.entity().world().Invoke(target, name.c_str(), [&] { m->invoke(target, MethodArg()); });
    return true;
}

}  // namespace

List<std::string> guiskriptZaloha::MakeSceneTable() {
    return List<std::string>{std::string(kMainMenu),
                             "1_Home",
                             "2_Bridge",
                             "3_Village",
                             "4_Basement",
                             "5_Forest",
                             "6_Cave",
                             "7_Fortress",
                             "8_Walls",
                             "9_Castle",
                             "10_Cave",
                             "11_2Towers",
                             "12_Escape",
                             "13_Docks",
                             std::string(kMainMenu)};
}

void guiskriptZaloha::ReflectLevel(TypeInfo<guiskriptZaloha>& t) {
    t.field("nazev", &guiskriptZaloha::nazev)
        .field("tlacitka", &guiskriptZaloha::tlacitka)
        .field("dalsiToasty", &guiskriptZaloha::dalsiToasty)
        .field("dalsiToasty2", &guiskriptZaloha::dalsiToasty2)
        .field("Options", &guiskriptZaloha::Options)
        .field("attack", &guiskriptZaloha::attack)
        .field("casLabel2", &guiskriptZaloha::casLabel2)
        .field("loadingUI", &guiskriptZaloha::loadingUI)
        .field("VerticalFreeLook", &guiskriptZaloha::VerticalFreeLook)
        .field("HorizontalFreeLook", &guiskriptZaloha::HorizontalFreeLook)
        .field("sightOfview", &guiskriptZaloha::sightOfview)
        .field("CheckboxBloom", &guiskriptZaloha::CheckboxBloom)
        .field("xpBar", &guiskriptZaloha::xpBar)
        .field("TlacitkoNaSwitch", &guiskriptZaloha::TlacitkoNaSwitch)
        .field("textVgui", &guiskriptZaloha::textVgui)
        .field("cas", &guiskriptZaloha::cas)
        .field("cass", &guiskriptZaloha::cass)
        .field("sekundy", &guiskriptZaloha::sekundy)
        .field("minuty", &guiskriptZaloha::minuty)
        .field("gamepaused", &guiskriptZaloha::gamepaused)
        .field("pauza", &guiskriptZaloha::pauza)
        .field("aktivni", &guiskriptZaloha::aktivni)
        .field("levelUP", &guiskriptZaloha::levelUP)
        .field("on", &guiskriptZaloha::on)
        .method("vytahnoutMec", &guiskriptZaloha::vytahnoutMec)
        .method("vytahnoutLuk", &guiskriptZaloha::vytahnoutLuk)
        .method("hoditShuriken", &guiskriptZaloha::hoditShuriken)
        .method("kick", &guiskriptZaloha::kick)
        .method("punch", &guiskriptZaloha::punch)
        .method("TahnoutPakou", &guiskriptZaloha::TahnoutPakou)
        .method("pauseGame", &guiskriptZaloha::pauseGame)
        .method("OptionsMethod", &guiskriptZaloha::OptionsMethod)
        .method("Citlivost", &guiskriptZaloha::Citlivost)
        .method("dohledKamery", &guiskriptZaloha::dohledKamery)
        .method("BloomOnOff", &guiskriptZaloha::BloomOnOff)
        .method("toMainMenu", &guiskriptZaloha::toMainMenu)
        .method("Restart", &guiskriptZaloha::Restart)
        .method("NextLevel", &guiskriptZaloha::NextLevel)
        .method("kampan", &guiskriptZaloha::kampan)
        .method("napovedaOFF", &guiskriptZaloha::napovedaOFF)
        .method("dead", &guiskriptZaloha::dead)
        .method("UpdateXpBar", &guiskriptZaloha::UpdateXpBar)
        .method("LevelUp", &guiskriptZaloha::LevelUp);
}

// ---------------------------------------------------------------- level start

void guiskriptZaloha::LevelStart() {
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
            ShowEntry(*this, dalsiToasty2, "dalsiToasty2", 4, true);
    }
    Schedule("napovedaOFF", kHintSeconds);

    // Bloom: the toggle is set without firing its handler, the effect from the saved value.
    on = saved::Get(keys::Bloom) == 1;
    if (camera) Bloom = camera->entity().Get<BloomEffect>();
    if (Toggle* t = CheckboxBloom.Get()) t->SetValueSilently(on);
    if (BloomEffect* effect = Bloom.Get()) effect->SetEnabled(on);

    levelUP = saved::Get(keys::levelUP);
    UpdateXpBar();
}

// ---------------------------------------------------------------- every frame

void guiskriptZaloha::LevelFrame() {
    // The back key (Escape, the gamepad's East) toggles pause unless the user interface already
    // used it this frame to press a screen's back button (the pause panel's "Resume").
    if (Input::BackPressed() && !EventSystem::BackUsed() && !EntryShown(dalsiToasty2, 2) &&
        !EntryShown(dalsiToasty2, 1) && !EntryShown(dalsiToasty2, 4))
        pauseGame();
    if (TouchControls::Pressed("weaponShuriken")) hoditShuriken();
    Timer();
    LoadingStep();
}

void guiskriptZaloha::Timer() {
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

void guiskriptZaloha::pauseGame() {
    gamepaused = !gamepaused;
    if (const SceneManager* scenes = world().System<SceneManager>())
        Log::Info("level '{}': {}", scenes->SceneNameOf(entity()),
                  gamepaused ? "paused" : "resumed");
    Stop();
    const int playButtons[] = {0, 1, 2, 4, 5};
    if (gamepaused) {
        if (HeroAnim* hero = heroanim.Get()) hero->pauza = true;
        for (int i = 1; i < dalsiToasty2.Count(); ++i)
            SetShown(dalsiToasty2[i], false);
        if (Shown(attack)) {
            aktivni = true;
            SetShown(attack, false);
        }
        ShowEntry(*this, dalsiToasty2, "dalsiToasty2", 0, true);
        Time::SetTimeScale(0);
        pauza = true;
        for (int i : playButtons)
            ShowEntry(*this, tlacitka, "tlacitka", i, false);
        ShowEntry(*this, tlacitka, "tlacitka", 3, true);
        if (Entity* cross = CrosHair.Get()) cross->SetActive(false);
    } else {
        // Every resume gives the hero its input back, whether or not the attack button was up.
        if (HeroAnim* hero = heroanim.Get()) hero->pauza = false;
        if (aktivni) {
            aktivni = false;
            SetShown(attack, true);
        }
        ShowEntry(*this, dalsiToasty2, "dalsiToasty2", 0, false);
        Time::SetTimeScale(1);
        pauza = false;
        for (int i : playButtons)
            ShowEntry(*this, tlacitka, "tlacitka", i, true);
        ShowEntry(*this, tlacitka, "tlacitka", 3, false);
    }
    ShowEntry(*this, Options, "Options", 0, true);
    ShowEntry(*this, Options, "Options", 1, false);
}

void guiskriptZaloha::OnApplicationFocus(bool focused) {
    if (focused || gamepaused) return;
    // Only a running level: the result and death panels (and anything else that stopped the
    // clock, such as a loading level) stay as they are.
    if (Time::timeScale() <= 0 || EntryShown(dalsiToasty2, 1) || EntryShown(dalsiToasty2, 2))
        return;
    if (saved::Get(keys::autoPause, 1) != 1) return;
    pauseGame();
}

void guiskriptZaloha::OptionsMethod() {
    const bool first = EntryShown(Options, 0);
    ShowEntry(*this, Options, "Options", 1, first);
    ShowEntry(*this, Options, "Options", 0, !first);
}

void guiskriptZaloha::Citlivost(int volba) {
    if (volba == 1) {
        if (const Slider* s = HorizontalFreeLook.Get())
            saved::Set(keys::HorizontalFreeLook, s->value());
    } else if (const Slider* s = VerticalFreeLook.Get()) {
        saved::Set(keys::VerticalFreeLook, s->value());
    }
}

void guiskriptZaloha::dohledKamery() {
    const Slider* s = sightOfview.Get();
    if (!s) return;
    saved::Set(keys::dohled, s->value());
    if (Camera* camera = Camera::Main(world())) camera->farClipPlane = s->value();
}

void guiskriptZaloha::BloomOnOff() {
    // The toggle's own value is the truth: a handler that flipped a flag of its own would drift
    // from the toggle whenever the toggle was set from code.
    const Toggle* t = CheckboxBloom.Get();
    on = t ? t->isOn() : !on;
    if (BloomEffect* effect = Bloom.Get()) effect->SetEnabled(on);
    saved::Set(keys::Bloom, on ? 1 : 0);
}

void guiskriptZaloha::napovedaOFF() {
    ShowEntry(*this, dalsiToasty2, "dalsiToasty2", 4, false);
    saved::Set(keys::napoveda, saved::Get(keys::napoveda) + 1);
}

// ---------------------------------------------------------------- hero actions

void guiskriptZaloha::vytahnoutMec() {
    if (!heroanim || !motor || motor->drawBow || motor->kotoul) return;
    CallRegistered(*heroanim, "vytahnoutMec");
}

void guiskriptZaloha::vytahnoutLuk() {
    if (!heroanim || !motor || motor->drawBow || motor->kotoul) return;
    CallRegistered(*heroanim, "vytahnoutLuk");
}

void guiskriptZaloha::hoditShuriken() {
    if (!heroanim || !motor || motor->kotoul) return;
    CallRegistered(*heroanim, "hoditShuriken");
}

void guiskriptZaloha::kick() {
    if (heroanim) CallRegistered(*heroanim, "kick");
}

void guiskriptZaloha::punch() {
    if (heroanim) CallRegistered(*heroanim, "punch");
}

void guiskriptZaloha::TahnoutPakou() {
    SetShown(TlacitkoNaSwitch, false);
    Entity* target = ObjPaky.Get();
    if (!target) {
        Log::Warn(
            "guiskriptZaloha on '{}': the use button was pressed with no lever or sign "
            "(ObjPaky) at hand",
            entity().name);
        return;
    }
    if (target->Get<ClipPlayer>()) {
        // A lever: counted on its group, its sound and animation, renamed "SwitchDone".
        if (PullSwitch(*target) && heroanim) CallRegistered(*heroanim, "zatahnoutPaku");
        return;
    }
    SetShown(textVgui, true);
    const SkriptNaText* sign = target->Get<SkriptNaText>();
    Entity* panel = textVgui.Get();
    Text* text = panel ? panel->GetInChildren<Text>(true) : nullptr;
    if (sign && text) text->text = sign->texxt;
}

// ---------------------------------------------------------------- death

void guiskriptZaloha::dead() {
    if (Entity* cross = CrosHair.Get()) cross->SetActive(false);
    // The hero's pause flag keeps its per-frame upkeep from restoring the time scale behind the
    // death panel (the fatal fall sets it before calling here; every other caller did not).
    if (HeroAnim* hero = heroanim.Get()) {
        hero->pauza = true;
        hero->deadState();
    }
    Time::SetTimeScale(0);
    ShowEntry(*this, dalsiToasty2, "dalsiToasty2", 2, true);
    for (int i = 0; i <= 5 && i < dalsiToasty.Count(); ++i)
        SetShown(dalsiToasty[i], false);
}

// ---------------------------------------------------------------- XP bar

void guiskriptZaloha::UpdateXpBar() {
    if (flow::CheckLevelUp(flow::XpBar::Modular)) LevelUp(saved::Get(keys::levelUP));
    // The fill is experience within the hero's level (two decimals); past level 8 it is empty.
    for (int pass = 0; pass < 2; ++pass) {
        const float xp = std::min(saved::Get(keys::xp), 8000.0f);
        const float level = xp / 1000.0f;
        const float base = level >= 2 && level < 8 ? std::floor(level) : (level >= 8 ? 8.0f : 1.0f);
        const float fill = std::round((level - base) * 100.0f) / 100.0f;
        Slider* bar = xpBar.Get();
        if (fill <= 1.0f) {
            if (bar) bar->SetValueSilently(fill);
            return;
        }
        if (bar) bar->SetValueSilently(0);
    }
}

void guiskriptZaloha::LevelUp(int n) {
    levelUP = n;
    saved::Set(keys::levelUP, n);
    if (Slider* bar = xpBar.Get()) PlayAnimation(bar->entity().Get<ClipPlayer>());
    if (AudioSource* sound = Get<AudioSource>(); sound && !sound->isPlaying()) sound->Play();
}

bool UpdateModularXpBar(World& world) {
    Entity* hud = world.FindWithTag("gui");
    guiskriptZaloha* controller = hud ? hud->Get<guiskriptZaloha>() : nullptr;
    if (!controller) return false;
    controller->UpdateXpBar();
    return true;
}

// ---------------------------------------------------------------- leaving the level

std::string guiskriptZaloha::SceneForLevel(int level) const {
    if (level < 0 || level >= nazev.Count() || nazev[level].empty()) return std::string(kMainMenu);
    return nazev[level];
}

void guiskriptZaloha::toMainMenu() {
    Time::SetTimeScale(1);
    if (SceneManager* scenes = world().System<SceneManager>()) scenes->LoadScene(kMainMenu);
}

void guiskriptZaloha::Restart() {
    Time::SetTimeScale(1);
    if (SceneManager* scenes = world().System<SceneManager>())
        scenes->LoadScene(scenes->SceneNameOf(entity()));
}

void guiskriptZaloha::kampan() {
    // In the background, without the loading bar; the scene takes over once it is read.
    if (SceneManager* scenes = world().System<SceneManager>()) scenes->LoadSceneAsync("1_Hradek");
}

void guiskriptZaloha::NextLevel() {
    // Once per scene: a second tap while the next level loads must not skip one more level.
    if (nextLevelAsked_) return;
    const int level = saved::Get(keys::level) + 1;
    const std::string scene = SceneForLevel(level);
    if (level < 0 || level >= nazev.Count())
        Log::Warn(
            "guiskriptZaloha on '{}': saved \"level\" {} has no scene in the table (0..{}); "
            "loading \"{}\"",
            entity().name, level, nazev.Count() - 1, scene);
    SceneManager* scenes = world().System<SceneManager>();
    if (!scenes) return;
    auto load = scenes->LoadSceneAsync(scene);
    if (load->failed()) {
        // The scene manager logged why and the level stays as it is; "level" is kept, since
        // no level was started.
        Log::Warn(
            "guiskriptZaloha on '{}': level {} (\"{}\") cannot be started; \"level\" "
            "stays {}",
            entity().name, level, scene, saved::Get(keys::level));
        return;
    }
    nextLevelAsked_ = true;
    saved::Set(keys::level, level);
    nextLoad_ = std::move(load);
    nextLoad_->allowSceneActivation = false;
    loadStartReal_ = Time::unscaledTime();
    if (Slider* bar = loadingUI.Get()) {
        bar->entity().SetActive(true);
        bar->SetValueSilently(0);
    }
}

void guiskriptZaloha::LoadingStep() {
    if (!nextLoad_) return;
    if (nextLoad_->failed()) {
        Log::Error("guiskriptZaloha on '{}': the next level \"{}\" cannot be loaded: {}",
                   entity().name, nextLoad_->sceneName(), nextLoad_->error());
        if (Slider* bar = loadingUI.Get()) bar->entity().SetActive(false);
        nextLoad_.reset();
        return;
    }
    if (Slider* bar = loadingUI.Get()) bar->SetValueSilently(nextLoad_->progress());
    // The hold counts real time: the death and result panels stop game time.
    if (Time::unscaledTime() - loadStartReal_ >= kActivationHold) {
        if (!nextLoad_->allowSceneActivation) Time::SetTimeScale(1);
        nextLoad_->allowSceneActivation = true;
    }
}

}  // namespace ridge
