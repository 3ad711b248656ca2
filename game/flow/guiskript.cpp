/*
 * Drives a level's HUD from the saved progress: hero level, map, the move to another level, and
 * the shop laid over the running one. A map choice passes through cisloLevelu, nazevLevelu and,
 * after a delay, hra, while NextLevel goes straight to loading; both end in StartHeldLoad, whose
 * load OnUpdate advances and reads each frame. The flag done shuts both routes after a map choice,
 * and Startlevel shuts NextLevel once its load has started. openShop and closeShop are a pair
 * joined by the player reference.
 */
#include "game/flow/guiskript.h"

#include "engine/audio/audio_source.h"
#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/message.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "game/flow/progress.h"
#include "game/flow/saved_keys.h"
#include "game/flow/shown.h"

#include <fmt/format.h>

#include <cmath>

namespace ridge {

namespace {

namespace keys = ridge::keys;
namespace saved = ridge::saved;
using flow::SetShown;
using flow::Shown;

}  // namespace

List<std::string> guiskript::MakeSceneTable() {
    List<std::string> table;
    table.resize(kSceneTableSize);
    struct Range {
        int first, last;
        const char* scene;
    };
    // Both bounds are inclusive, so level 14 is still "2_stroghold" and 15 is the first "3_farma".
    // The ranges must stay below kSceneTableSize, because the loop writes by index without a
    // check.
    static constexpr Range kRanges[] = {{1, 7, "1_les"},
                                        {8, 14, "2_stroghold"},
                                        {15, 20, "3_farma"},
                                        {21, 25, "4_skaly"},
                                        {26, 30, "5_zimni hrad"}};
    table[0] = std::string(kMainMenu);
    for (const Range& r : kRanges)
        for (int n = r.first; n <= r.last; ++n)
            table[n] = r.scene;
    // With level 30 finished, NextLevel looks up 31 and finds the main menu here, without the
    // warning for a number outside the table.
    table[kSceneTableSize - 1] = std::string(kMainMenu);
    return table;
}

// The strings are the names by which members are reached from outside. "hra" must match the string
// nazevLevelu passes to Schedule and CancelScheduled. The members player, audio, a and b are
// run-time state and are not listed.
void guiskript::Reflect(TypeInfo<guiskript>& t) {
    t.base<LevelHud>()
        .field("nazev", &guiskript::nazev)
        .field("xpLevel", &guiskript::xpLevel)
        .field("mapaObj", &guiskript::mapaObj)
        .field("mapy", &guiskript::mapy)
        .field("shopObj", &guiskript::shopObj)
        .field("shopButton", &guiskript::shopButton)
        .field("CanonButton", &guiskript::CanonButton)
        .field("coinLabel", &guiskript::coinLabel)
        .field("soundForLoading", &guiskript::soundForLoading)
        .field("nazevLevelu2", &guiskript::nazevLevelu2)
        .field("done", &guiskript::done)
        .field("Startlevel", &guiskript::Startlevel)
        .field("indexOkna", &guiskript::indexOkna)
        .method("XPBarCheck", &guiskript::XPBarCheck)
        .method("mapa", &guiskript::mapa)
        .method("cisloLevelu", &guiskript::cisloLevelu)
        .method("nazevLevelu", &guiskript::nazevLevelu)
        .method("hra", &guiskript::hra)
        .method("NextLevel", &guiskript::NextLevel)
        .method("next", &guiskript::next)
        .method("prev", &guiskript::prev)
        .method("openShop", &guiskript::openShop)
        .method("closeShop", &guiskript::closeShop)
        .method("ProgressSoundLoading", &guiskript::ProgressSoundLoading);
}

// ---------------------------------------------------------------- start and frame

void guiskript::OnStart() {
    ApplySavedOptions();
    XPBarCheck();
    audio = Get<AudioSource>();
}

void guiskript::OnUpdate() {
    // The back key closes the map the way the map's own button does; with the map shut it
    // toggles pause.
    if (BackTogglesPause()) {
        if (MapShown())
            mapa();
        else
            pauseGame();
    }
    Timer();
    HeldLoadStep();
    // Read after HeldLoadStep, so the values are this frame's. A progress of 0.456 is kept whole
    // in b and becomes 46 / 100 = 0.46 in a. After a failed load both keep their last values.
    if (const auto& load = heldLoad(); load && !load->failed()) {
        b = load->progress();
        a = static_cast<float>(std::round(b * 100.0) / 100.0);
    }
}

// ---------------------------------------------------------------- hero level and XP bar

std::string guiskript::HeroLevelText(float xp) {
    // Whole thousands; the read-out has room for any level the store can hold.
    const double thousands = xp >= 0 ? std::floor(static_cast<double>(xp) / 1000.0) : 0.0;
    // 3450 XP gives "3 LVL"; negative or NaN input gives 0. The cap is tested before the cast,
    // because converting a double too large for long long is undefined behaviour.
    return fmt::format("{} LVL", thousands < 1e9 ? static_cast<long long>(thousands) : 999999999LL);
}

void guiskript::XPBarCheck() {
    if (Text* label = xpLevel.Get()) label->text = HeroLevelText(saved::Get(keys::xp));
    UpdateXpFill(flow::XpBar::Integrated);
}

// ---------------------------------------------------------------- the map

int guiskript::MapPageFor(int maxlevel) {
    // The lower bound needs its own test: for 0 the division below would be -1 / 20, which
    // truncates to page 0 instead of reporting no page.
    if (maxlevel < 1 || maxlevel > 4 * kLevelsPerPage) return -1;
    // Levels count from 1, hence the subtraction: 20 gives 19 / 20 = 0 and 21 gives 20 / 20 = 1.
    return (maxlevel - 1) / kLevelsPerPage;
}

bool guiskript::MapShown() const { return Shown(mapaObj); }

void guiskript::mapa() {
    ShowEntry(dalsiToasty2, "dalsiToasty2", kPanel1, false);
    // This call toggles the pause, and the branch below reads the resulting state: paused means
    // the map is opening, running means it is closing. The call must therefore stay ahead of the
    // test.
    pauseGame();
    if (gamepaused) {
        // All pages are hidden first, since next and prev may have left a different one showing.
        for (const Ref<Entity>& page : mapy)
            SetShown(page, false);
        const int maxlevel = saved::Get(keys::maxlevel);
        const int page = MapPageFor(maxlevel);
        // A "maxlevel" of 45 gives page 2. Without a valid page, or with fewer pages in the scene,
        // the panel still opens but with no page shown, and indexOkna keeps its old value.
        if (page >= 0 && page < mapy.Count()) {
            indexOkna = page;
            SetShown(mapy[page], true);
        }
        ShowEntry(tlacitka, "tlacitka", kResumeButton, false);
        SetShown(mapaObj, true);
        Log::Info("map: opened at the page of level {} ({})", maxlevel,
                  page >= 0 ? fmt::format("page {}", page + 1) : std::string("no page"));
    } else {
        Time::SetTimeScale(1);
        SetShown(mapaObj, false);
        ShowEntry(dalsiToasty, "dalsiToasty", kMapClosedPrompt, true);
        Log::Info("map: closed");
    }
}

void guiskript::next() { flow::StepPage(mapy, indexOkna, +1); }

void guiskript::prev() { flow::StepPage(mapy, indexOkna, -1); }

void guiskript::cisloLevelu(int cislo) {
    // One latch for the number and the scene: after the first choice a second press must not
    // move "level" away from the scene that is loading.
    if (done) {
        Log::Info("map: level {} pressed after level {} was chosen; ignored", cislo,
                  saved::Get(keys::level));
        return;
    }
    // Does not set done, so a button must call this before nazevLevelu; in the reverse order the
    // number would be ignored.
    saved::Set(keys::level, cislo);
}

void guiskript::nazevLevelu(const std::string& scena) {
    if (done) return;
    // Latched before the delay rather than when the load starts, so presses during the wait are
    // already refused.
    done = true;
    Time::SetTimeScale(1);
    // hra takes no argument, so the scene reaches it through this member.
    nazevLevelu2 = scena;
    CancelScheduled("hra");
    Schedule("hra", kChoiceDelay);
    Log::Info("map: level {} chosen, loading '{}'", saved::Get(keys::level), scena);
}

void guiskript::hra() {
    if (nazevLevelu2.empty()) {
        Log::Warn("guiskript on '{}': no scene was chosen on the map; nothing to load",
                  entity().name);
        return;
    }
    if (!StartHeldLoad(nazevLevelu2)) {
        // The scene manager said why; the map stays up for another choice.
        Log::Warn("guiskript on '{}': '{}' cannot be loaded; choose again", entity().name,
                  nazevLevelu2);
        // Reopens the latch, so cisloLevelu and nazevLevelu accept another choice and NextLevel
        // works again.
        done = false;
    }
}

std::string guiskript::SceneForLevel(int level) const {
    // An empty entry counts as no scene, so the caller gets a non-empty name from the table or the
    // main menu.
    if (level < 0 || level >= nazev.Count() || nazev[level].empty()) return std::string(kMainMenu);
    return nazev[level];
}

void guiskript::NextLevel() {
    // Set only after a load has started, so a failed attempt can be repeated while a second press
    // cannot advance "level" twice.
    if (Startlevel) return;
    // A level chosen on the map is what loads; counting one more level would skip past it.
    if (done || heldLoad()) {
        Log::Info("guiskript on '{}': next level ignored; '{}' is chosen on the map",
                  entity().name, nazevLevelu2);
        return;
    }
    // The new number stays local until StartHeldLoad succeeds; saving it earlier would move the
    // progress on even when no level was started.
    const int level = saved::Get(keys::level) + 1;
    const std::string scene = SceneForLevel(level);
    if (level < 0 || level >= nazev.Count())
        Log::Warn(
            "guiskript on '{}': saved \"level\" {} has no scene in the table (0..{}); loading "
            "\"{}\"",
            entity().name, level, nazev.Count() - 1, scene);
    if (!StartHeldLoad(scene)) {
        Log::Warn("guiskript on '{}': level {} (\"{}\") cannot be started; \"level\" stays {}",
                  entity().name, level, scene, saved::Get(keys::level));
        return;
    }
    Startlevel = true;
    nazevLevelu2 = scene;
    saved::Set(keys::level, level);
}

// ---------------------------------------------------------------- the shop on top of the level

void guiskript::openShop() {
    for (const Ref<Entity>& e : shopObj)
        SetShown(e, false);
    ShowEntry(tlacitka, "tlacitka", kShopHidesButton, false);
    // Found only while active: a second press keeps the hero already hidden.
    if (Entity* hero = world().FindWithTag("Player")) {
        // Kept for closeShop, which could not find the hero by tag once it is inactive.
        player = hero;
        hero->SetActive(false);
    }
    // Only the Canvas component is switched off; this object itself is not deactivated.
    if (Canvas* canvas = Get<Canvas>()) canvas->SetEnabled(false);
    if (SceneManager* scenes = world().System<SceneManager>())
        scenes->LoadSceneAsync(kShopScene, LoadSceneMode::Additive);
    Log::Info("level shop: opened");
}

void guiskript::closeShop() {
    for (const Ref<Entity>& e : shopObj)
        SetShown(e, true);
    ShowEntry(tlacitka, "tlacitka", kShopHidesButton, true);
    if (Entity* hero = player.Get()) {
        // Active first: messages reach only active objects.
        hero->SetActive(true);
        Message(*hero, "updateSipyAshurikeny");
        // The weapon chosen in the shop sets the melee damage.
        Message(*hero, "UpdateShortDamage");
    }
    // Cleared so that a repeated close finds no hero and sends the messages no second time.
    player = Ref<Entity>();
    if (Canvas* canvas = Get<Canvas>()) canvas->SetEnabled(true);
    // Reread from the saved keys, so the label shows whatever amount the shop left there.
    if (Text* label = coinLabel.Get()) label->text = std::to_string(saved::Get(keys::gold));
    if (SceneManager* scenes = world().System<SceneManager>()) scenes->UnloadSceneAsync(kShopScene);
    Log::Info("level shop: closed, gold {}", saved::Get(keys::gold));
}

void guiskript::ProgressSoundLoading() {
    AudioSource* source = audio.Get();
    // A missing source, an empty list or a null first clip each mean silence, not an error.
    if (source && soundForLoading.Count() > 0 && soundForLoading[0] != nullptr)
        source->PlayOnce(soundForLoading[0]);
}

}  // namespace ridge
