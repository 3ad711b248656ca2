// guiskriptZaloha, level side: the level start (options, music, hints, bloom, XP bar), the
// frame work between the pad's two steps (Escape, the star button, the timer, the loading bar),
// the hero's part of pause, death and the lever pull, the star and weapon buttons, the XP bar and
// the next level. The rest is shared with the integrated hero's controller (LevelHud).
#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/touch_controls.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/selectable.h"
#include "game/flow/guiskript_zaloha.h"
#include "game/flow/saved_keys.h"
#include "game/hero_modular/hero_anim.h"
#include "game/hero_modular/hero_motor.h"

namespace ridge {

namespace {

namespace keys = ridge::keys;
namespace saved = ridge::saved;

}  // namespace

// The position in the list is the level number, so the order must not change. NextLevel adds 1 to
// the saved level and uses the sum as index: after level 3 comes entry 4, "4_Basement", and after
// level 13 comes entry 14, which leads back to the menu.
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
    t.base<LevelHud>()
        .field("nazev", &guiskriptZaloha::nazev)
        .method("vytahnoutMec", &guiskriptZaloha::vytahnoutMec)
        .method("vytahnoutLuk", &guiskriptZaloha::vytahnoutLuk)
        .method("hoditShuriken", &guiskriptZaloha::hoditShuriken)
        .method("kick", &guiskriptZaloha::kick)
        .method("punch", &guiskriptZaloha::punch)
        .method("NextLevel", &guiskriptZaloha::NextLevel)
        .method("UpdateXpBar", &guiskriptZaloha::UpdateXpBar);
}

// ---------------------------------------------------------------- level start and frame

void guiskriptZaloha::LevelStart() {
    ApplySavedOptions();
    UpdateXpBar();
}

void guiskriptZaloha::LevelFrame() {
    if (BackTogglesPause()) pauseGame();
    if (TouchControls::Pressed("weaponShuriken")) hoditShuriken();
    Timer();
    HeldLoadStep();
}

// ---------------------------------------------------------------- the hero's part

void guiskriptZaloha::OnPauseToggled(bool paused) {
    Stop();
    // Every resume gives the hero its input back, whether or not the attack button was up.
    if (HeroAnim* hero = heroanim.Get()) hero->pauza = paused;
}

void guiskriptZaloha::OnLeverPulled() {
    if (heroanim) CallRegistered(*heroanim, "zatahnoutPaku");
}

void guiskriptZaloha::OnDeath() {
    // The hero's pause flag keeps its per-frame upkeep from restoring the time scale behind the
    // death panel (the fatal fall sets it before calling here; every other caller did not).
    if (HeroAnim* hero = heroanim.Get()) {
        hero->pauza = true;
        hero->deadState();
    }
}

void guiskriptZaloha::OnApplicationFocus(bool focused) {
    if (focused || gamepaused) return;
    // Only a running level: the result and death panels (and anything else that stopped the
    // clock, such as a loading level) stay as they are.
    if (Time::timeScale() <= 0 || EntryShown(dalsiToasty2, kPanel1) ||
        EntryShown(dalsiToasty2, kDeathPanel))
        return;
    if (saved::Get(keys::autoPause, 1) != 1) return;
    pauseGame();
}

// ---------------------------------------------------------------- hero actions

void guiskriptZaloha::vytahnoutMec() {
    // The references are tested first because the flags are read through motor. A drawn bow or a
    // roll ends the call before the hero's method is looked up.
    if (!heroanim || !motor || motor->drawBow || motor->kotoul) return;
    CallRegistered(*heroanim, "vytahnoutMec");
}

void guiskriptZaloha::vytahnoutLuk() {
    if (!heroanim || !motor || motor->drawBow || motor->kotoul) return;
    CallRegistered(*heroanim, "vytahnoutLuk");
}

void guiskriptZaloha::hoditShuriken() {
    // Only the roll blocks this call; drawBow is not tested here. LevelFrame also comes through
    // this method for the touch button, so both ways of throwing follow the same rule.
    if (!heroanim || !motor || motor->kotoul) return;
    CallRegistered(*heroanim, "hoditShuriken");
}

void guiskriptZaloha::kick() {
    // Needs no motor, since neither drawBow nor kotoul is consulted.
    if (heroanim) CallRegistered(*heroanim, "kick");
}

void guiskriptZaloha::punch() {
    if (heroanim) CallRegistered(*heroanim, "punch");
}

// ---------------------------------------------------------------- XP bar

void guiskriptZaloha::UpdateXpBar() { UpdateXpFill(flow::XpBar::Modular); }

bool UpdateModularXpBar(World& world) {
    Entity* hud = world.FindWithTag("gui");
    guiskriptZaloha* controller = hud ? hud->Get<guiskriptZaloha>() : nullptr;
    if (!controller) return false;
    controller->UpdateXpBar();
    return true;
}

// ---------------------------------------------------------------- the next level

std::string guiskriptZaloha::SceneForLevel(int level) const {
    // An empty name falls back to the menu just like a number outside the table. The bound comes
    // from the list itself, because nazev is a registered field and kSceneTableSize need not match
    // its length.
    if (level < 0 || level >= nazev.Count() || nazev[level].empty()) return std::string(kMainMenu);
    return nazev[level];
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
    if (!StartHeldLoad(scene)) {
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
}

}  // namespace ridge
