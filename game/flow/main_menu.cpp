/*
 * Runs the main menu screen: it fills the widgets from saved values, switches panels on and off,
 * and loads a level behind a progress bar. OnCreate caches the audio source and OnStart restores
 * options and panels; from then on scene buttons, sliders and toggles call the registered methods
 * by name. A level press saves the number and delays the load through hra, which enters
 * StartLoading, and OnUpdate then advances the load through LoadingStep every frame. Panels are
 * entries of one list, obj, reached through ShowObj and ObjShown so that a missing entry is
 * tolerated. loadingStarted_ is shared by the loading methods and refuses further level presses.
 */
#include "game/flow/main_menu.h"

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/packages/camera_effects.h"
#include "engine/packages/tween.h"
#include "engine/platform/device.h"
#include "engine/prefs/prefs.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "game/flow/leaving.h"
#include "game/flow/level_button.h"
#include "game/flow/progress.h"
#include "game/flow/saved_keys.h"
#include "game/flow/shown.h"

#include <fmt/format.h>

#include <cmath>
#include <functional>
#include <vector>

namespace ridge {

namespace {

using flow::SetShown;
using flow::Shown;

/// Every setStars under `root`, in scene order.
void CollectButtons(Transform& root, std::vector<setStars*>& out) {
    // The descent goes on below a child that has a setStars, and a parent is added before its
    // children. The root itself is not tested.
    for (int i = 0; i < root.childCount(); ++i) {
        Transform& child = root.GetChild(i);
        if (setStars* b = child.entity().Get<setStars>()) out.push_back(b);
        CollectButtons(child, out);
    }
}

}  // namespace

// Scene bindings find fields and methods by these strings, so renaming one breaks the scenes that
// use it. "zacatekk" and "hra" are also the names given to Schedule. Bloom and audio are not
// registered because OnStart and OnCreate find them at run time.
void mainMenu::Reflect(TypeInfo<mainMenu>& t) {
    t.field("obj", &mainMenu::obj)
        .field("mapy", &mainMenu::mapy)
        .field("postavy", &mainMenu::postavy)
        .field("OptionsWindows", &mainMenu::OptionsWindows)
        .field("tutorialOkno", &mainMenu::tutorialOkno)
        .field("poutac", &mainMenu::poutac)
        .field("loadingUI", &mainMenu::loadingUI)
        .field("loadingOverlay", &mainMenu::loadingOverlay)
        .field("MusicSlider", &mainMenu::MusicSlider)
        .field("SoundSlider", &mainMenu::SoundSlider)
        .field("slider", &mainMenu::slider)
        .field("BloomToggle", &mainMenu::BloomToggle)
        .field("AutoPauseToggle", &mainMenu::AutoPauseToggle)
        .field("Music", &mainMenu::Music)
        .field("goldLabel", &mainMenu::goldLabel)
        .field("soundForLoading", &mainMenu::soundForLoading)
        .field("nazev", &mainMenu::nazev)
        .field("zacatek", &mainMenu::zacatek)
        .field("indexOkna", &mainMenu::indexOkna)
        .field("a", &mainMenu::a)
        .field("b", &mainMenu::b)
        .method("obtiznost", &mainMenu::obtiznost)
        .method("MusicVolume", &mainMenu::MusicVolume)
        .method("SoundVolume", &mainMenu::SoundVolume)
        .method("BloomOnOff", &mainMenu::BloomOnOff)
        .method("AutoPauseOnOff", &mainMenu::AutoPauseOnOff)
        .method("Options", &mainMenu::Options)
        .method("vyberPostavu", &mainMenu::vyberPostavu)
        .method("postava0", &mainMenu::postava0)
        .method("postava1", &mainMenu::postava1)
        .method("backPostavy", &mainMenu::backPostavy)
        .method("shop", &mainMenu::shop)
        .method("shipshop", &mainMenu::shipshop)
        .method("play", &mainMenu::play)
        .method("trail", &mainMenu::trail)
        .method("back", &mainMenu::back)
        .method("next", &mainMenu::next)
        .method("prev", &mainMenu::prev)
        .method("cisloLevelu", &mainMenu::cisloLevelu)
        .method("nazevLevelu", &mainMenu::nazevLevelu)
        .method("hra", &mainMenu::hra)
        .method("tutorial", &mainMenu::tutorial)
        .method("tutorialOknoVypnout", &mainMenu::tutorialOknoVypnout)
        .method("oknoRate", &mainMenu::oknoRate)
        .method("rate", &mainMenu::rate)
        .method("moregames", &mainMenu::moregames)
        .method("facebook", &mainMenu::facebook)
        .method("youtube", &mainMenu::youtube)
        .method("reset", &mainMenu::reset)
        .method("cancel", &mainMenu::cancel)
        .method("exitgame", &mainMenu::exitgame)
        .method("leaderboards", &mainMenu::leaderboards)
        .method("ProgressSoundLoading", &mainMenu::ProgressSoundLoading)
        .method("zacatekk", &mainMenu::zacatekk);
}

// ---------------------------------------------------------------- start

void mainMenu::OnCreate() { audio = Get<AudioSource>(); }

void mainMenu::OnStart() {
    // Pause and death in a level stop the clock, and a level can lead straight here, so the normal
    // time scale is put back first.
    Time::SetTimeScale(1);
    Device::SetKeepAwake(true);

    flow::MainMenuStart([this] {
        // Filled without running the sliders' handlers: filling is not the player's choice.
        if (Slider* s = slider.Get())
            s->SetValueSilently(static_cast<float>(saved::Get(keys::diff)));
        // zacatek is true from construction and obtiznost saves nothing while it is, so without
        // this call a difficulty chosen in the menu would not be saved.
        Schedule("zacatekk", kQuietStart);
        ShowGold();
        AudioSource* music = Music ? Music->Get<AudioSource>() : nullptr;
        if (music) {
            // The Sound option drives the listener's master volume. Without this flag the Sound
            // slider would also scale the music, which has its own slider.
            music->ignoreMasterVolume = true;
            music->volume = saved::Get(keys::Music);
        }
        if (Slider* s = MusicSlider.Get()) s->SetValueSilently(saved::Get(keys::Music));
        if (Slider* s = SoundSlider.Get()) s->SetValueSilently(saved::Get(keys::Sound));
        AudioListener::SetMasterVolume(saved::Get(keys::Sound));
    });

    // Bloom follows the saved option, and the toggle shows the same state.
    const bool bloomOn = saved::Get(keys::Bloom) == 1;
    // Bloom stays empty when there is no main camera or it carries no effect; BloomOnOff copes
    // with that and still saves the option.
    if (Camera* camera = Camera::Main(world())) Bloom = camera->entity().Get<BloomEffect>();
    if (Toggle* t = BloomToggle.Get()) t->SetValueSilently(bloomOn);
    if (BloomEffect* effect = Bloom.Get()) effect->SetEnabled(bloomOn);
    // With nothing saved yet the option counts as on, hence the fallback of 1.
    if (Toggle* t = AutoPauseToggle.Get()) t->SetValueSilently(saved::Get(keys::autoPause, 1) == 1);

    // The chosen character, read as an index the character list covers.
    if (postavy.Count() > 0) saved::ReadIndex(keys::postava, postavy.Count());

    // The screens: the main panel, and the rate window once level 2 has a best time.
    for (int i : {kPage1, kPage2, kPage3, kPage4, kResetConfirm, kCharacterPanel})
        ShowObj(i, false);
    // The count is tested here because ShowObj logs a warning for a missing entry, and a list
    // without the trail page is a valid menu.
    if (obj.Count() > kTrailPage) ShowObj(kTrailPage, false);
    ShowObj(kMainPanel, true);
    SetShown(loadingOverlay, false);
    // Agreeing in oknoRate sets showToast to 1 and ends the offer. Any other answer saves nothing,
    // so the window comes back at the next menu start.
    const bool rateDue = saved::Get(keys::showToast) == 0 &&
                         saved::Get(keys::TimeOfLevel(2)) != keys::kNeverCompleted;
    ShowObj(kRateWindow, rateDue);
    Log::Info("main menu: gold {}, difficulty {}, maxlevel {}{}", saved::Get(keys::gold),
              saved::Get(keys::diff), saved::Get(keys::maxlevel),
              rateDue ? ", rate window shown" : "");
}

void mainMenu::zacatekk() { zacatek = false; }

void mainMenu::ShowGold() {
    if (Text* label = goldLabel.Get())
        label->text = fmt::format("Gold: {}", saved::Get(keys::gold));
}

void mainMenu::ShowObj(int i, bool shown) {
    // Valid entries run from 0 to Count() - 1 and must hold an object. A bad entry costs one
    // warning and the caller carries on, so one missing panel does not stop the rest of a screen
    // change.
    if (i < 0 || i >= obj.Count() || !obj[i]) {
        Log::Warn("mainMenu on '{}': obj[{}] is not set ({} entries); it cannot be {}",
                  entity().name, i, obj.Count(), shown ? "shown" : "hidden");
        return;
    }
    obj[i]->SetActive(shown);
}

// Unlike ShowObj this is silent: a missing entry simply counts as not shown. The range test must
// stay in front of the list access.
bool mainMenu::ObjShown(int i) const { return i >= 0 && i < obj.Count() && Shown(obj[i]); }

// ---------------------------------------------------------------- every frame

void mainMenu::OnUpdate() {
    // The back key leaves the game from the main panel only, with nothing open over it (and
    // not when it has just closed a window through that window's back button).
    if (Input::KeyPressed(Key::Escape) && !EventSystem::BackUsed() && ObjShown(kMainPanel) &&
        !ObjShown(kResetConfirm) && !(OptionsWindows.Count() > 0 && Shown(OptionsWindows[0])) &&
        !ObjShown(kCharacterPanel) && !Shown(tutorialOkno) && !Shown(poutac) && !loadingStarted_)
        exitgame();
    LoadingStep();
}

// ---------------------------------------------------------------- options

void mainMenu::obtiznost() {
    if (zacatek) return;
    // Rounded to the nearest whole value, not cut off: a slider at 1.99 saves 2, where a plain
    // cast would save 1.
    if (const Slider* s = slider.Get())
        saved::Set(keys::diff, static_cast<int>(std::lround(s->value())));
}

void mainMenu::MusicVolume() {
    const Slider* s = MusicSlider.Get();
    if (!s) return;
    if (AudioSource* music = Music ? Music->Get<AudioSource>() : nullptr)
        music->volume = s->value();
    // Saved even when the menu has no music source, so the choice still holds for the next start.
    saved::Set(keys::Music, s->value());
}

void mainMenu::SoundVolume() {
    const Slider* s = SoundSlider.Get();
    if (!s) return;
    AudioListener::SetMasterVolume(s->value());
    saved::Set(keys::Sound, s->value());
}

void mainMenu::BloomOnOff() {
    // The toggle's value is the truth, so the effect, the saved key and the toggle never drift.
    const Toggle* t = BloomToggle.Get();
    BloomEffect* effect = Bloom.Get();
    // Without a toggle the call flips the effect instead: an enabled effect gives false and saves
    // 0. With neither toggle nor effect the result is true, and 1 is saved.
    const bool on = t ? t->isOn() : !(effect && effect->enabled());
    if (effect) effect->SetEnabled(on);
    saved::Set(keys::Bloom, on ? 1 : 0);
}

void mainMenu::AutoPauseOnOff() {
    const Toggle* t = AutoPauseToggle.Get();
    if (!t) return;
    saved::Set(keys::autoPause, t->isOn() ? 1 : 0);
}

void mainMenu::Options(Ref<Entity> clicked) {
    const Entity* e = clicked.Get();
    const std::string name = e ? e->name : std::string();
    // The action is picked by the name of the clicked object, so renaming either button's object
    // in the scene turns its click into the warning below.
    if (name == "Back") {
        if (OptionsWindows.Count() > 0) SetShown(OptionsWindows[0], false);
    } else if (name == "EnableOptions") {
        // Opening shows the window and its first page together, so the first page is up even if it
        // was hidden earlier. The second bound lets a menu with a single entry work.
        for (int i = 0; i < 2 && i < OptionsWindows.Count(); ++i)
            SetShown(OptionsWindows[i], true);
    } else {
        Log::Warn(
            "mainMenu on '{}': Options was given '{}'; it knows \"Back\" and "
            "\"EnableOptions\"",
            entity().name, name);
    }
}

// ---------------------------------------------------------------- characters

void mainMenu::vyberPostavu() {
    // The models are a list apart from the panel and are switched one by one; backPostavy has to
    // undo exactly these steps. While the main panel is hidden, the back key does not quit the
    // game.
    for (const Ref<Entity>& model : postavy)
        SetShown(model, true);
    ShowObj(kCharacterPanel, true);
    ShowObj(kMainPanel, false);
}

void mainMenu::postava0() {
    // The saved index is the opposite of the method's number: postava0 saves 1 and postava1 saves
    // 0. Go by the saved value when reading the key.
    saved::Set(keys::postava, 1);
    backPostavy();
}

void mainMenu::postava1() {
    saved::Set(keys::postava, 0);
    backPostavy();
}

void mainMenu::backPostavy() {
    ShowObj(kMainPanel, true);
    ShowObj(kCharacterPanel, false);
    for (const Ref<Entity>& model : postavy)
        SetShown(model, false);
}

// ---------------------------------------------------------------- scenes

void mainMenu::shop() {
    // The shops load directly, without the loading bar or the activation hold that levels get, and
    // loadingStarted_ stays unset.
    if (SceneManager* scenes = world().System<SceneManager>()) scenes->LoadScene(kShopScene);
}

void mainMenu::shipshop() {
    if (SceneManager* scenes = world().System<SceneManager>()) scenes->LoadScene(kShipShopScene);
}

// ---------------------------------------------------------------- level select

int mainMenu::PageFor(int maxlevel) {
    // The page entries in obj are not consecutive, so the page is chosen by comparison: 20 gives
    // entry 0, 21 gives 7, 60 gives 8 and 61 gives 9.
    if (maxlevel <= 20) return kPage1;
    if (maxlevel <= 40) return kPage2;
    if (maxlevel <= 60) return kPage3;
    return kPage4;
}

void mainMenu::play() {
    const int m = saved::Get(keys::maxlevel);
    const int page = PageFor(m);
    // An odd saved value is only reported. PageFor has an answer for every integer, so a page is
    // still chosen.
    if (m < keys::kFirstLevel || m > keys::kLastLevel)
        Log::Warn(
            "mainMenu on '{}': saved \"maxlevel\" {} is outside {}..{}; showing the page "
            "nearest to it",
            entity().name, m, keys::kFirstLevel, keys::kLastLevel);
    ShowObj(kMainPanel, false);
    ShowObj(page, true);
    // ShowObj accepts a missing page but LogPage needs a real object, so the entry is checked
    // again before it is dereferenced.
    if (page >= 0 && page < obj.Count() && obj[page]) LogPage(*obj[page]);
}

void mainMenu::trail() {
    ShowObj(kMainPanel, false);
    ShowObj(kTrailPage, true);
    if (ObjShown(kTrailPage)) LogPage(*obj[kTrailPage]);
}

// Hides every level page without asking which one is open, since play and trail can each have
// opened a different one.
void mainMenu::back() {
    for (int i : {kPage1, kPage2, kPage3, kPage4})
        ShowObj(i, false);
    // Menus written before the trail page have no entry for it: nothing to close then.
    if (obj.Count() > kTrailPage) ShowObj(kTrailPage, false);
    ShowObj(kMainPanel, true);
}

void mainMenu::next() { StepPage(+1); }

void mainMenu::prev() { StepPage(-1); }

void mainMenu::StepPage(int delta) {
    // A null result means there is no page to describe, so nothing is logged.
    if (Entity* page = flow::StepPage(mapy, indexOkna, delta)) LogPage(*page);
}

void mainMenu::LogPage(Entity& page) const {
    std::vector<setStars*> buttons;
    CollectButtons(page.transform(), buttons);
    std::string open, soon, frontier;
    int locked = 0;
    for (const setStars* button : buttons) {
        // If several buttons report being the frontier, the last one in scene order is named.
        if (button->frontier()) frontier = button->entity().name;
        if (!button->locked()) {
            // The separator is added only once the text has content. The best time is passed in
            // seconds: 2 minutes 5 seconds become 125.
            open += fmt::format("{}{} ({} stars, {})", open.empty() ? "" : ", ", button->level,
                                button->starsShown(),
                                BestTimeLabel(button->minuty * 60 + button->sekundy));
        } else if (button->unlocked() && !button->sceneBuilt()) {
            // These levels have been earned, yet their button stays locked because no scene is
            // built for them; they are listed apart from the ones counted as locked.
            soon += fmt::format("{}{}", soon.empty() ? "" : ", ", button->level);
        } else {
            ++locked;
        }
    }
    Log::Info("level select '{}': open {}; unlocked but not built yet: {}; {} locked; frontier {}",
              page.name, open.empty() ? "none" : open, soon.empty() ? "none" : soon, locked,
              frontier.empty() ? "none" : frontier);
}

void mainMenu::cisloLevelu(int level) {
    // A late press must not change the saved level number while another level's scene is already
    // on its way.
    if (loadingStarted_) {
        Log::Warn("mainMenu on '{}': level {} pressed while '{}' loads; ignored", entity().name,
                  level, nazev);
        return;
    }
    // Saved at once, while nazevLevelu starts the load only after a delay. The number is therefore
    // in place before the load, whichever of the two a button calls first.
    saved::Set(keys::level, level);
}

void mainMenu::nazevLevelu(const std::string& scene) {
    if (loadingStarted_) {
        Log::Warn("mainMenu on '{}': scene '{}' pressed while '{}' loads; ignored", entity().name,
                  scene, nazev);
        return;
    }
    nazev = scene;
    // Without the cancel an earlier press would keep its timer: with presses at 0.0 s and 0.3 s,
    // the second scene would start loading at 0.5 s instead of 0.8 s.
    CancelScheduled("hra");
    Schedule("hra", kLevelPressDelay);
}

// nazev is read when the timer fires, so the scene pressed last is the one loaded.
void mainMenu::hra() { StartLoading(nazev); }

void mainMenu::tutorial() {
    // A level press still waiting on its timer is not cancelled here; once the tutorial's load has
    // begun, StartLoading turns that late call away.
    if (loadingStarted_) return;
    nazev = std::string(kTutorialScene);
    StartLoading(nazev);
}

void mainMenu::tutorialOknoVypnout() {
    SetShown(tutorialOkno, false);
    play();
}

void mainMenu::StartLoading(std::string scene) {
    if (loadingStarted_) return;
    // A refused load (the scene manager said why) leaves the menu as it is.
    if (!load_.Start(world(), scene)) return;
    // Set only after the load was accepted, so a refused one can be tried again. Nothing clears it
    // afterwards: it holds until the menu object is gone.
    loadingStarted_ = true;
    Entity* overlay = loadingOverlay.Get();
    if (!overlay && loadingUI) overlay = &loadingUI->entity();
    if (overlay) overlay->SetActive(true);
    if (Slider* bar = loadingUI.Get()) bar->SetValueSilently(0);
    Log::Info("main menu: loading '{}' for level {}", scene, saved::Get(keys::level));
}

void mainMenu::LoadingStep() {
    const SceneOperation* op = load_.operation().get();
    // Covers both ends: before a load there is no operation, and after it finishes there is
    // nothing left to advance.
    if (!op || op->isDone()) return;
    // Step comes before the reads, so a and b hold this frame's values. The bar gets a, the value
    // meant for display, and b keeps the operation's own progress.
    load_.Step();
    b = load_.progress();
    a = load_.shown();
    if (Slider* bar = loadingUI.Get()) bar->SetValueSilently(a);
}

// ---------------------------------------------------------------- rate window

void mainMenu::oknoRate(int akce) {
    // Any answer but 1 is a refusal: the window closes and nothing is saved or paid.
    if (akce != 1) {
        ShowObj(kRateWindow, false);
        return;
    }
    // One answer per visit: a second tap while the reward plays pays nothing.
    if (rateAnswered_) return;
    // Set before the store page opens and before the payment. The window stays up for about 3
    // seconds while RewardSequence runs, and further taps in that time must not pay again.
    rateAnswered_ = true;
    rate();
    int total = 0;
    {
        // The answer and its reward are saved together: a game killed right after the tap
        // has both, or neither (and then asks again).
        Prefs::Transaction reward;
        saved::Set(keys::showToast, 1);
        // With 120 gold saved, total becomes 620. It is also handed to RewardSequence, which puts
        // it on the label only after the coin has moved.
        total = saved::Get(keys::gold) + kRateReward;
        saved::Set(keys::gold, total);
        reward.Commit();
    }
    rewardPaid_ = true;
    Log::Info("main menu: rate reward of {} gold paid, gold {}", kRateReward, total);
    StartSequence(RewardSequence(total));
}

// Purely for show: the gold is already saved when this starts, so leaving the menu halfway loses
// the animation and not the reward.
Task mainMenu::RewardSequence(int total) {
    co_await Seconds(2.0);
    // kRewardTarget is the higher of the two indexes, so this one count test covers kRewardCoin as
    // well.
    if (obj.Count() > kRewardTarget && obj[kRewardCoin] && obj[kRewardTarget])
        Tween::MoveTo(*obj[kRewardCoin], obj[kRewardTarget]->transform().position(), 1.0f,
                      "easeInOutExpo");
    // Matches the 1.0 second length of the coin's move, so that the label changes and the sound
    // plays as it arrives. Change both together.
    co_await Seconds(1.0);
    if (Text* label = goldLabel.Get()) label->text = fmt::format("Gold: {}", total);
    if (AudioSource* source = audio.Get()) source->Play();
    ShowObj(kRateWindow, false);
}

// Opens the store page and pays nothing; the reward belongs to oknoRate, which calls this.
void mainMenu::rate() {
    Device::OpenURL(Device::StorePageAddress(Device::ApplicationIdentifier()));
}

void mainMenu::moregames() { Device::OpenURL(Device::Address("store.makerStoreAddress")); }

void mainMenu::facebook() { Device::OpenURL(Device::Address("store.socialPageAddress")); }

void mainMenu::youtube() { Device::OpenURL(Device::Address("store.videoChannelAddress")); }

// ---------------------------------------------------------------- reset and leaving

void mainMenu::reset() {
    // The same method asks and confirms: the first call only opens the confirmation, and a call
    // while it is open deletes the progress.
    if (!ObjShown(kResetConfirm)) {
        ShowObj(kResetConfirm, true);
        return;
    }
    ShowObj(kResetConfirm, false);
    flow::ResetProgress();
    Log::Info("main menu: every saved key deleted; the menu starts afresh");
    // The widgets still show the old gold and options after the keys are gone. Reloading the scene
    // runs OnStart again, which fills them anew.
    flow::ReloadSceneOf(*this);
}

// Hiding the confirmation also puts reset back to its asking step.
void mainMenu::cancel() { ShowObj(kResetConfirm, false); }

void mainMenu::exitgame() { Device::Quit(); }

void mainMenu::leaderboards() {}

void mainMenu::ProgressSoundLoading() {
    AudioSource* source = audio.Get();
    // Stays silent when the menu object has no audio source, the list is empty or its first clip
    // is unset.
    if (source && soundForLoading.Count() > 0 && soundForLoading[0] != nullptr)
        source->PlayOnce(soundForLoading[0]);
}

}  // namespace ridge
