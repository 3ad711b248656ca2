// The modular hero's weapons as the player uses them: the loadout read from the store, drawing
// and holstering (and refusing to), the weapon on the back, the sword combo's timing windows,
// attacks refused while a direction button is held, the bow's draw-hold-release cycle with red
// arrows first, punches, kicks and shurikens.
#include "engine/input/input_script.h"
#include "engine/input/touch_controls.h"
#include "engine/prefs/prefs.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/renderer.h"
#include "engine/ui/graphic.h"
#include "game/hud/variable_manager.h"
#include "game/projectiles/move.h"
#include "game/world/hit_volume.h"
#include "tests/game/hero_modular/hero_sim.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace ridge::hero_test {
namespace {

using MainState = HeroAnim::MainState;
using WeaponState = HeroAnim::WeaponState;
using ActionState = HeroAnim::ActionState;

/// The weapon test ground, a content scene.
constexpr const char* kArena = "WeaponArena";

/// The training dummy's damage intake: every "Damage" it was sent, in health points.
class DamageProbe final : public Behaviour {
public:
    // Holds the hits in the order they arrived, so a test can compare both their number and their
    // strength with one vector.
    std::vector<float> taken;
    void Damage(float dmg) { taken.push_back(dmg); }
    // The handler has to be listed under exactly the name "Damage", since a lookup by name in the
    // type's reflection data finds only what is listed here.
    static void Reflect(TypeInfo<DamageProbe>& t) { t.method("Damage", &DamageProbe::Damage); }
};

/// A store in memory for one test, with the equipped weapons given.
struct Store {
    // Declare it before the HeroSim: the hero reads the equipped weapons from Prefs, and locals
    // die in reverse order, so the store then stays open until the simulation is gone. The indices
    // count from zero, so 0 is the first weapon.
    explicit Store(const std::string& family = "mec", int melee = 0, int bow = 0) {
        // Runs again for each Store, seven times in the loadout test alone, so registering the
        // same type twice must stay harmless.
        TypeRegistry::Register<DamageProbe>("DamageProbe");
        Prefs::OpenInMemory();
        Prefs::SetString("zbran", family);
        Prefs::SetInt("indexZbrane", melee);
        Prefs::SetInt("luk", bow);
    }
    ~Store() { Prefs::Close(); }
};

// Looks only at the object's own active flag, not at its parents'. An unset reference counts as
// not shown, so tests can ask without checking for null first.
bool Shown(const Ref<Entity>& e) { return e.Get() && e->activeSelf(); }
// The placeholder text lets a missing model fail as a readable name mismatch instead of
// dereferencing null.
std::string NameOf(const Ref<Entity>& e) { return e.Get() ? e->name : std::string("(none)"); }

/// Copies of a template object that are out in the world (the template itself is inactive).
int CopiesOf(HeroSim& h, const std::string& name) {
    // Copies are matched by the template's exact name, so this relies on them keeping it. Arrows
    // shot earlier count for as long as they stay active: after two red shots the result is 2, not
    // 1.
    int n = 0;
    h.sim().world().ForEachEntity([&](Entity& e) {
        if (e.name == name && e.activeSelf()) ++n;
    });
    return n;
}

/// The weapon test ground with a damage intake on its training dummy.
std::unique_ptr<HeroSim> Arena() {
    // No step is run here, so a test can still change the scene before the hero starts; once
    // Standing() has stepped it is too late for that.
    auto h = std::make_unique<HeroSim>(kArena, true);
    h->sim().Find("Dummy").Add<DamageProbe>();
    return h;
}

std::unique_ptr<HeroSim> Standing() {
    // The half second lets the hero start and come to rest on the ground, because drawing a weapon
    // is refused in the air.
    auto h = Arena();
    h->StepSeconds(0.5);
    return h;
}

/// Draws the sword from the HUD and waits until the model swap and the button lock are over.
void DrawSword(HeroSim& h) {
    // The same call draws and holsters in turn, so use this helper only while the sword is on the
    // back. The 1.6 s outlast both the 0.4 s model swap and the 1.5 s button lock.
    h.anim().vytahnoutMec();
    h.StepSeconds(1.6);
}

// ---------------------------------------------------------------- the loadout

struct LoadoutCase {
    const char* family;
    // Saved indices count from zero while the model names count from one: melee 7 gives Sword08
    // and bow 16 gives Bow17.
    int melee, bow;
    const char* swordHand;  // expected names
    const char* swordHolster;
    const char* bowHand;
    bool warns;
};

TEST(HeroWeaponLoadout, ModelsPickedFromTheStoreWithIndicesChecked) {
    const std::vector<LoadoutCase> table = {
        {"mec", 0, 0, "Sword01", "Sword01", "Bow01", false},
        {"mec", 7, 16, "Sword08", "Sword08", "Bow17", false},
        // Indices beyond the catalogues (and negative ones) fall back to the first weapon.
        {"mec", 52, 0, "Sword01", "Sword01", "Bow01", true},
        {"mec", 0, -3, "Sword01", "Sword01", "Bow01", true},
        {"sekera", 2, 0, "Axe03", "Axe03", "Bow01", false},
        {"kladivo", 39, 0, "Mace40", "Mace40", "Bow01", false},
        // Not a melee family: stand-ins, nothing shown in their place.
        {"luk", 0, 0, "emptyObj", "emptyObj", "Bow01", true},
    };
    for (const LoadoutCase& c : table) {
        // Each row needs a fresh store and a fresh hero, because the models are picked when the
        // hero starts and are not expected to follow later changes to the store.
        Store store(c.family, c.melee, c.bow);
        HeroSim h(kArena, true);
        h.Step(2);
        const HeroAnim& a = h.anim();
        SCOPED_TRACE(std::string(c.family) + " " + std::to_string(c.melee) + " " +
                     std::to_string(c.bow));
        EXPECT_EQ(NameOf(a.sword_Hand), c.swordHand);
        EXPECT_EQ(NameOf(a.sword_Holster), c.swordHolster);
        EXPECT_EQ(NameOf(a.bow_Hand), c.bowHand);
        EXPECT_EQ(NameOf(a.rifle_Hand), "emptyObj");
        EXPECT_EQ(NameOf(a.pistol_Holster), "emptyObj");
        // Holstered: nothing in the hands, the real models on the back.
        EXPECT_FALSE(Shown(a.sword_Hand));
        EXPECT_FALSE(Shown(a.bow_Hand));
        // In the "luk" row both melee slots are named "emptyObj", yet the one in the hand is
        // inactive and this one is active, so they are two separate objects sharing a name.
        EXPECT_TRUE(Shown(a.sword_Holster));
        EXPECT_TRUE(Shown(a.bow_Holster));
        // The weapon builder put the equipped models into those placeholders (and no other).
        const bool melee = std::string(c.swordHand) != "emptyObj";
        // The bow is real in every row, while the two sword slots hold a model only for a melee
        // family. The hand models are inactive at this point, and the renderer search has to find
        // them all the same.
        for (const Ref<Entity>* slot : {&a.sword_Hand, &a.sword_Holster, &a.bow_Hand})
            if (slot->Get() && (melee || slot == &a.bow_Hand)) {
                EXPECT_NE((*slot)->GetInChildren<Renderer>(true), nullptr) << (*slot)->name;
            }
        // A melee family adds two built models, hand and holster, to the two of the bow. With the
        // "luk" family only the bow's pair is left.
        EXPECT_EQ(h.sim().log().Count("built the weapon model", LogLevel::Info), melee ? 4 : 2);
        EXPECT_EQ(a.weaponState, WeaponState::None);
        const LogCapture& log = h.sim().log();
        // Two different wordings count as a warning. Their counts are added and compared with
        // zero, so a row says only whether there was a warning, not how many.
        EXPECT_EQ(
            log.Count("saved key", LogLevel::Warn) + log.Count("saved \"zbran\"", LogLevel::Warn) >
                0,
            c.warns);
    }
}

// ---------------------------------------------------------------- draw and holster

TEST(HeroWeaponDraw, RefusedWhileAirborneLeavingModelsAndStateInAgreement) {
    Store store;
    auto h = Standing();
    HeroAnim& a = h->anim();
    h->Hover(2.0f);
    h->Step(3);
    ASSERT_FALSE(h->motor().Grounded());
    // Read after the hero has left the ground, because being airborne may itself have changed the
    // state; the refused press must leave whatever was there.
    const MainState before = a.mainState;
    a.vytahnoutMec();
    // Waits well past the 0.4 s swap delay, so a swap wrongly scheduled by the refused press would
    // show up in the checks below.
    h->StepSeconds(1.0);
    EXPECT_FALSE(a.zbran);
    EXPECT_TRUE(a.aktivace) << "a refused press must not lock the buttons";
    EXPECT_EQ(a.weaponState, WeaponState::None);
    EXPECT_NE(a.mainState, MainState::Combat);
    EXPECT_EQ(a.mainState, before);
    EXPECT_FALSE(Shown(a.sword_Hand));
    EXPECT_TRUE(Shown(a.sword_Holster));
    EXPECT_FALSE(a.IsArmed());
    // Key C in the air is refused too.
    a.weaponState = WeaponState::Sword;
    h->KeyDown(Key::C);
    h->Step(1);
    h->KeyUp(Key::C);
    h->StepSeconds(1.0);
    EXPECT_FALSE(Shown(a.sword_Hand));
    EXPECT_NE(a.mainState, MainState::Combat);
}

TEST(HeroWeaponDraw, HudDrawSwapsTheModelsAfterTheDelayAndHolstersBack) {
    Store store;
    auto h = Standing();
    HeroAnim& a = h->anim();
    a.vytahnoutMec();
    // No step has run since the call: the states change inside it at once, and only the models
    // wait for the delay.
    EXPECT_EQ(a.mainState, MainState::Combat);
    EXPECT_EQ(a.weaponState, WeaponState::Sword);
    EXPECT_TRUE(a.isWeaponDraw);
    h->StepSeconds(0.3);
    EXPECT_FALSE(Shown(a.sword_Hand)) << "the sword leaves the back after 0.4 s";
    // Brings the total to 0.5 s, just past the 0.4 s swap.
    h->StepSeconds(0.2);
    EXPECT_TRUE(Shown(a.sword_Hand));
    EXPECT_FALSE(Shown(a.sword_Holster));
    EXPECT_TRUE(h->sim().world().System<TouchControlsSystem>()->IsVisible("Attack"));
    // Pressed again while the buttons are locked (1.5 s): nothing.
    a.vytahnoutMec();
    EXPECT_TRUE(a.zbran);
    // Now 1.7 s after the draw, so the 1.5 s lock is over and the next press is accepted. The
    // press at 0.5 s fell inside the lock and left zbran set.
    h->StepSeconds(1.2);
    ASSERT_FALSE(a.isWeaponDraw);
    a.vytahnoutMec();
    EXPECT_FALSE(a.zbran);
    EXPECT_EQ(a.mainState, MainState::Normal);
    EXPECT_EQ(a.weaponState, WeaponState::None);
    h->StepSeconds(0.6);
    EXPECT_FALSE(Shown(a.sword_Hand));
    EXPECT_TRUE(Shown(a.sword_Holster));
    EXPECT_FALSE(h->sim().world().System<TouchControlsSystem>()->IsVisible("Attack"));
}

// ---------------------------------------------------------------- the back

TEST(HeroWeaponBack, QCyclesThroughTheModelsAndSkipsMissingKinds) {
    Store store;
    auto h = Standing();
    HeroAnim& a = h->anim();
    const auto pressQ = [&] {
        // The key goes down for a single frame and comes up before the next press, so each call
        // moves the cycle on by one kind.
        h->KeyDown(Key::Q);
        h->Step(1);
        h->KeyUp(Key::Q);
        h->Step(2);
    };
    pressQ();  // None -> Unarmed: nothing changes
    EXPECT_EQ(a.weaponState, WeaponState::Unarmed);
    pressQ();  // the sword on the back
    EXPECT_EQ(a.weaponState, WeaponState::Sword);
    EXPECT_TRUE(Shown(a.sword_Holster));
    // lastWeapon follows whichever model is on the back, and is empty again once the cycle returns
    // to None.
    EXPECT_EQ(a.lastWeapon.Get(), a.sword_Holster.Get());
    pressQ();  // the bow replaces it, with the quiver
    EXPECT_EQ(a.weaponState, WeaponState::Bow);
    EXPECT_TRUE(Shown(a.bow_Holster));
    EXPECT_FALSE(Shown(a.sword_Holster));
    EXPECT_TRUE(Shown(a.bow_Quiver));
    pressQ();  // no rifle, no pistol: on to None with nothing on the back
    EXPECT_EQ(a.weaponState, WeaponState::None);
    EXPECT_FALSE(Shown(a.bow_Holster));
    EXPECT_FALSE(a.lastWeapon.IsAlive());
    // The cycle wraps around: None to Unarmed, then Unarmed to the sword, which has to reappear
    // after having been replaced by the bow.
    pressQ();
    pressQ();
    EXPECT_EQ(a.weaponState, WeaponState::Sword);
    EXPECT_TRUE(Shown(a.sword_Holster));
}

// ---------------------------------------------------------------- sword combo

TEST(HeroWeaponCombo, StepsAdvanceOnlyPastTheirClipTimeWindows) {
    Store store;
    auto h = Standing();
    HeroAnim& a = h->anim();
    DrawSword(*h);
    ASSERT_TRUE(Shown(a.sword_Hand));
    ASSERT_EQ(a.actionState, ActionState::None);
    // Gives -1 while the clip has no state yet, so a wait for a clip time simply goes on instead
    // of dereferencing null.
    const auto clipTime = [&](const char* clip) {
        const ClipState* s = h->clips().FindState(clip);
        return s ? s->time : -1.0f;
    };
    a.atttack();
    EXPECT_EQ(a.actionState, ActionState::Attack_L1);
    // The limits are bracketed rather than hit exactly, since clip time moves on by whole frames.
    // A press at about 0.3 s must fail and one past 0.41 s must pass; for the second swing the
    // pair is 0.45 s and 0.51 s.
    ASSERT_TRUE(h->sim().StepUntil([&] { return clipTime("sword_slash1") >= 0.3f; }, 120));
    a.atttack();
    EXPECT_EQ(a.actionState, ActionState::Attack_L1) << "0.3 s into the first swing";
    ASSERT_TRUE(h->sim().StepUntil([&] { return clipTime("sword_slash1") > 0.41f; }, 120));
    a.atttack();
    EXPECT_EQ(a.actionState, ActionState::Attack_L2);
    // The action state changes inside atttack(), but the clip is chosen during the following step,
    // so one frame has to pass before Chosen() shows it.
    h->Step(1);
    EXPECT_EQ(h->Chosen(), "sword_slash2");
    ASSERT_TRUE(h->sim().StepUntil([&] { return clipTime("sword_slash2") >= 0.45f; }, 120));
    a.atttack();
    EXPECT_EQ(a.actionState, ActionState::Attack_L2) << "0.45 s into the second swing";
    ASSERT_TRUE(h->sim().StepUntil([&] { return clipTime("sword_slash2") > 0.51f; }, 120));
    a.atttack();
    EXPECT_EQ(a.actionState, ActionState::Attack_L3);
    h->Step(1);
    EXPECT_EQ(h->Chosen(), "sword_slash2.5");
    a.atttack();
    EXPECT_EQ(a.actionState, ActionState::Attack_L3) << "the third swing is the last";
    // The swing runs out, and the blow timer gives the drawn sword back.
    h->StepSeconds(1.6);
    EXPECT_EQ(a.actionState, ActionState::None);
    EXPECT_EQ(a.weaponState, WeaponState::Sword);
}

TEST(HeroWeaponBlows, EachSwingPunchAndKickStrikesTheEnemyItMeetsOnce) {
    Store store;
    // Must be set before the hero is built. Swings then carry 14 points; without this key they
    // carry 10, as the next test shows.
    Prefs::SetInt("dmg", 14);
    auto h = Standing();
    HeroAnim& a = h->anim();
    DamageProbe& dummy = h->sim().Get<DamageProbe>("Dummy");
    DrawSword(*h);
    a.atttack();
    // Long enough for the first swing to strike and for its clip to pass the 0.41 s limit, so the
    // next call is taken as the second step of the combo.
    h->StepSeconds(0.6);
    EXPECT_EQ(dummy.taken, (std::vector<float>{14.0f})) << "one swing, one blow";
    a.atttack();  // the second step of the combo is a blow of its own
    h->StepSeconds(0.7);
    EXPECT_EQ(dummy.taken.size(), 2u);
    // Lets the sword combo run out, so that the punch starts a sequence of its own.
    h->StepSeconds(1.5);
    a.punch();
    h->StepSeconds(0.5);
    a.kick();
    h->StepSeconds(0.5);
    // Punches and kicks deal 5 points each, whatever "dmg" says; only the swings take the stored
    // value.
    EXPECT_EQ(dummy.taken, (std::vector<float>{14.0f, 14.0f, 5.0f, 5.0f}));

    // Nothing within reach: nothing is hit.
    h->sim().Find("Dummy").transform().SetPosition({0, 0, 6});
    // The earlier kick has to be over first. If the punch were refused as too early, an unchanged
    // count would say nothing about reach.
    h->StepSeconds(1.6);
    a.punch();
    h->StepSeconds(0.6);
    EXPECT_EQ(dummy.taken.size(), 4u);
}

TEST(HeroWeaponBlows, TheHeroStrikesOnlyThroughItsHitVolumes) {
    // With the sword's hit volume taken out of the hero's list, a swing strikes nothing: the hero
    // deals no damage of its own. Put back, one swing strikes once (its volume is the one path).
    Store store;
    auto h = Standing();
    HeroAnim& a = h->anim();
    DamageProbe& dummy = h->sim().Get<DamageProbe>("Dummy");
    DrawSword(*h);
    // Keeps the volume so that it can be put back below. The slot is emptied, not erased, so the
    // other entries of objekty2 keep their indices.
    const Ref<Entity> volume = a.objekty2[HeroAnim::kSwordHitIndex];
    ASSERT_TRUE(volume.Get() && volume->Get<HitVolume>());
    a.objekty2[HeroAnim::kSwordHitIndex] = nullptr;
    a.atttack();
    h->StepSeconds(1.6);
    EXPECT_TRUE(dummy.taken.empty());
    a.objekty2[HeroAnim::kSwordHitIndex] = volume;
    a.atttack();
    h->StepSeconds(1.6);
    EXPECT_EQ(dummy.taken, (std::vector<float>{10.0f}));
}

TEST(HeroWeaponCombo, AttackButtonSwingsAndIsRefusedWhileADirectionButtonIsHeld) {
    Store store;
    auto h = Standing();
    HeroAnim& a = h->anim();
    DrawSword(*h);
    h->Touch("Up", true);
    h->Step(2);
    ASSERT_GT(a.counterr, 0);
    h->Touch("Attack", true);
    // The button stays down for half a second, so a swing that merely started late would be caught
    // as well.
    h->StepSeconds(0.5);
    EXPECT_EQ(a.actionState, ActionState::None);
    EXPECT_NE(h->Chosen(), "sword_slash1");
    h->Touch("Up", false);
    h->Step(2);
    // The direction count has to be back at zero before the next check. Attack is still held from
    // before, and that alone starts the swing: no new press is needed.
    ASSERT_EQ(a.counterr, 0);
    h->Step(2);
    EXPECT_EQ(a.actionState, ActionState::Attack_L1);
    EXPECT_TRUE(a.Utokk);
    h->Touch("Attack", false);
    h->Step(2);
    EXPECT_FALSE(a.Utokk);
}

// ---------------------------------------------------------------- the bow

struct Bow {
    std::unique_ptr<HeroSim> h;
    explicit Bow(int ordinary, int red) {
        h = Standing();
        HeroAnim& a = h->anim();
        // Set only after Standing(), because the hero counts the scene's own arrows at start and
        // would overwrite these. celkemSipy is the total and has to match the sum of the two
        // kinds.
        a.pocetSipu = ordinary;
        a.pocetSipuRed = red;
        a.celkemSipy = ordinary + red;
        a.vytahnoutLuk();
        h->StepSeconds(1.6);
    }
    /// Holds the Attack button `seconds`, releases it and waits for the arrow and the zoom.
    void Shoot(double seconds) {
        // Held beyond the 1.33 s draw, the arrow leaves on release and the 0.1 s wait is enough.
        // After a shorter hold it leaves only when the draw ends, so the caller must step further.
        h->Touch("Attack", true);
        h->StepSeconds(seconds);
        h->Touch("Attack", false);
        h->StepSeconds(0.1);
    }
};

TEST(HeroWeaponBow, TheArrowsFlightGetsTheAimTargetAndTheCameraSideSpawnPoint) {
    Store store;
    Bow bow(1, 0);
    HeroSim& h = *bow.h;
    HeroAnim& a = h.anim();
    Entity& aim = h.sim().world().CreateEntity("Aim");
    Entity& spawn = h.sim().world().CreateEntity("Camera spawn");
    a.target = &aim.transform();
    a.VznikSipCamera = &spawn.transform();
    // The flight sits on a child of the arrow, as on the game's arrows.
    Entity& head = h.sim().world().CreateEntity("Head", &h.sim().Find("Arrow").transform());
    head.Add<move>();
    // Released at 1.2 s, shortly before the draw ends. The 0.1 s inside Shoot and the 0.5 s below
    // bring the time to 1.8 s, by which the arrow has left.
    bow.Shoot(1.2);
    h.StepSeconds(0.5);
    const move* flight = nullptr;
    h.sim().world().ForEachEntity([&](Entity& e) {
        // The component was added to the template, so the template has a "Head" too. That child's
        // own flag may be on while its parent is inactive, which is why the check covers the whole
        // hierarchy and not just activeSelf().
        if (e.name == "Head" && e.activeInHierarchy()) flight = e.Get<move>();
    });
    ASSERT_NE(flight, nullptr) << "no arrow was shot";
    EXPECT_EQ(flight->target.Get(), &aim.transform());
    EXPECT_EQ(flight->VznikSipCamera.Get(), &spawn.transform());
}

TEST(HeroWeaponBow, HeldDrawFiresExactlyOneArrowRedArrowsFirst) {
    Store store;
    Bow bow(2, 2);
    HeroSim& h = *bow.h;
    HeroAnim& a = h.anim();
    TouchControlsSystem& touch = *h.sim().world().System<TouchControlsSystem>();
    ASSERT_EQ(a.weaponState, WeaponState::Bow);
    ASSERT_TRUE(Shown(a.bow_Hand));

    h.Touch("Attack", true);
    h.StepSeconds(0.3);
    EXPECT_TRUE(a.utok2);
    EXPECT_TRUE(a.odpocet);
    EXPECT_EQ(a.actionState, ActionState::ShootBow);
    EXPECT_FALSE(touch.IsVisible("Attack")) << "the button hides while held";
    h.StepSeconds(1.5);  // past the 1.33 s draw: the shot holds, the camera zooms
    EXPECT_TRUE(a.zoom);
    // Speed zero freezes the clip in the drawn pose for as long as the button is held.
    EXPECT_FLOAT_EQ(h.ClipSpeed("bow_shoot"), 0.0f);
    EXPECT_EQ(CopiesOf(h, "RedArrow") + CopiesOf(h, "Arrow"), 0) << "nothing leaves while held";
    h.Touch("Attack", false);
    h.StepSeconds(0.5);
    EXPECT_EQ(CopiesOf(h, "RedArrow"), 1);
    EXPECT_EQ(CopiesOf(h, "Arrow"), 0);
    // From two of each kind, one red arrow is spent: red goes from 2 to 1, ordinary stays at 2 and
    // the total drops from 4 to 3.
    EXPECT_EQ(a.pocetSipuRed, 1);
    EXPECT_EQ(a.pocetSipu, 2);
    EXPECT_EQ(a.celkemSipy, 3);
    // Tells which kind was shot last: 1 for a red arrow, and 0 after the ordinary one at the end
    // of this test.
    EXPECT_EQ(a.DruhSipu, 1);
    EXPECT_FALSE(a.utok2);
    EXPECT_FALSE(a.odpocet);
    // The countdown is back at its full length, ready for the next draw.
    EXPECT_FLOAT_EQ(a.cass2, HeroAnim::kBowDrawTime);
    EXPECT_TRUE(touch.IsVisible("Attack"));
    const Text& count = *a.text;
    EXPECT_EQ(count.text, "(3)");
    EXPECT_FLOAT_EQ(count.color.r, 1.0f);
    EXPECT_FLOAT_EQ(count.color.g, 0.0f) << "red arrows remain";
    EXPECT_FLOAT_EQ(count.color.b, 0.4f);
    h.StepSeconds(1.2);
    EXPECT_FALSE(a.zoom) << "the zoom ends 1.5 s after the shot";
    EXPECT_EQ(CopiesOf(h, "RedArrow"), 1) << "still one arrow";

    bow.Shoot(1.6);  // the last red arrow: yellow count
    // The first red arrow is still in the world, so the second shot brings the count to two.
    EXPECT_EQ(CopiesOf(h, "RedArrow"), 2);
    EXPECT_EQ(a.text->text, "(2)");
    EXPECT_GT(a.text->color.g, 0.5f);
    h.StepSeconds(1.0);
    bow.Shoot(1.6);  // then the ordinary ones
    EXPECT_EQ(CopiesOf(h, "Arrow"), 1);
    EXPECT_EQ(a.DruhSipu, 0);
    EXPECT_EQ(a.pocetSipu, 1);
    EXPECT_EQ(a.text->text, "(1)");
}

TEST(HeroWeaponBow, EarlyReleaseShootsAtTheEndOfTheDrawAndEmptyQuiverStops) {
    Store store;
    Bow bow(1, 0);
    HeroSim& h = *bow.h;
    HeroAnim& a = h.anim();
    h.Touch("Attack", true);
    h.StepSeconds(0.3);
    h.Touch("Attack", false);
    // At 0.8 s the 1.33 s draw is still running, and vystrel remembers the release. The next wait
    // reaches 1.5 s, by which the arrow has gone.
    h.StepSeconds(0.5);
    EXPECT_EQ(CopiesOf(h, "Arrow"), 0) << "the draw is not over yet";
    EXPECT_TRUE(a.vystrel);
    h.StepSeconds(0.7);
    EXPECT_EQ(CopiesOf(h, "Arrow"), 1);
    EXPECT_EQ(a.celkemSipy, 0);
    EXPECT_TRUE(Shown(a.nejsouSipyTEXT)) << "the no-arrows notice";
    // No arrows: the button draws nothing and no countdown starts.
    h.StepSeconds(1.0);
    h.Touch("Attack", true);
    // Longer than a whole draw, so a countdown started by mistake would have run out and shown
    // itself.
    h.StepSeconds(2.0);
    h.Touch("Attack", false);
    h.StepSeconds(0.5);
    EXPECT_FALSE(a.utok2);
    EXPECT_FALSE(a.odpocet);
    EXPECT_EQ(CopiesOf(h, "Arrow"), 1);
    EXPECT_EQ(a.pocetSipu, 0);
}

TEST(HeroWeaponBow, DrawRefusedWhileADirectionButtonIsHeldStartsNoCountdown) {
    Store store;
    Bow bow(3, 0);
    HeroSim& h = *bow.h;
    HeroAnim& a = h.anim();
    h.Touch("Left", true);
    h.Step(2);
    ASSERT_GT(a.counterr, 0);
    h.Touch("Attack", true);
    h.StepSeconds(2.0);
    EXPECT_FALSE(a.utok2);
    EXPECT_FALSE(a.odpocet);
    h.Touch("Attack", false);
    // Waits another full draw after the release, since an early release shoots only later and a
    // pending arrow would otherwise go unnoticed.
    h.StepSeconds(2.0);
    EXPECT_EQ(CopiesOf(h, "Arrow"), 0);
    EXPECT_EQ(a.celkemSipy, 3);
}

TEST(HeroWeaponBow, NoArrowNoticeOnEveryOtherPress) {
    Store store;
    auto h = Standing();
    HeroAnim& a = h->anim();
    a.pocetSipu = a.pocetSipuRed = a.celkemSipy = 0;
    std::vector<bool> seen;
    for (int i = 0; i < 4; ++i) {
        a.vytahnoutLuk();
        h->Step(1);
        seen.push_back(Shown(a.nejsouSipyTEXT));
        // Passes the 1.5 s button lock; without it the next press would be ignored and the
        // alternation would break.
        h->StepSeconds(1.7);
    }
    // The presses draw and holster in turn: each draw shows the notice, each holster hides it
    // (and the toggle keeps the holstering press from showing it again).
    EXPECT_EQ(seen, (std::vector<bool>{true, false, true, false}));
}

// ---------------------------------------------------------------- guns

TEST(HeroWeaponGuns, FireShootsStandingStillAndRReloads) {
    struct GunCase {
        WeaponState weapon;
        ActionState shoot, reload;
        const char* shootClip;
        const char* reloadClip;
    };
    const std::vector<GunCase> table = {
        {WeaponState::Rifle, ActionState::ShootRifle, ActionState::ReloadRifle, "rifle_shoot",
         "rifle_reload"},
        {WeaponState::Pistol, ActionState::ShootPistol, ActionState::ReloadPistol, "pistol_shoot",
         "pistol_reload"},
    };
    Store store;
    for (const GunCase& c : table) {
        auto h = Standing();
        HeroAnim& a = h->anim();
        std::vector<float> hints;
        a.doSpeedDel += [&](const float& f) { hints.push_back(f); };
        // The states are set by hand because the loadout gives no guns, so neither weapon can be
        // drawn in the usual way.
        a.mainState = MainState::Combat;
        a.weaponState = c.weapon;
        h->KeyDown(Key::LeftCtrl);  // "Fire1"
        h->Step(3);
        EXPECT_EQ(a.actionState, c.shoot);
        EXPECT_EQ(h->Chosen(), c.shootClip);
        // Must stop the test here, since back() on an empty vector is undefined. Only the last
        // hint matters, as others may have come before the shot.
        ASSERT_FALSE(hints.empty());
        EXPECT_FLOAT_EQ(hints.back(), 0.0f) << "the hero stands still while shooting";
        h->KeyUp(Key::LeftCtrl);
        h->StepSeconds(1.0);
        EXPECT_EQ(a.actionState, ActionState::None) << "the shot clip ran out";
        h->KeyDown(Key::R);
        h->Step(1);
        h->KeyUp(Key::R);
        h->Step(2);
        EXPECT_EQ(a.actionState, c.reload);
        EXPECT_EQ(h->Chosen(), c.reloadClip);
    }
}

// ---------------------------------------------------------------- punches, kicks, shurikens

TEST(HeroWeaponUnarmed, PunchAndKickCombosAndTheDrawnWeaponComesBack) {
    Store store;
    auto h = Standing();
    HeroAnim& a = h->anim();
    DrawSword(*h);
    a.punch();
    EXPECT_EQ(a.weaponState, WeaponState::Unarmed);
    EXPECT_EQ(a.actionState, ActionState::Unarmed_L1);
    h->Step(1);
    EXPECT_EQ(h->Chosen(), "unarmed_punch1");
    a.punch();
    EXPECT_EQ(a.actionState, ActionState::Unarmed_L1) << "too early for the second punch";
    // The second punch was refused after a single frame and is accepted 0.45 s later. The kicks
    // below keep to the same timing.
    h->StepSeconds(0.45);
    a.punch();
    EXPECT_EQ(a.actionState, ActionState::Unarmed_L2);
    h->StepSeconds(1.6);
    EXPECT_EQ(a.actionState, ActionState::None);
    // The punch had switched the stance to Unarmed; once the blow timer runs out, the stance from
    // before it returns.
    EXPECT_EQ(a.weaponState, WeaponState::Sword);
    a.kick();
    EXPECT_EQ(a.actionState, ActionState::Unarmed_R1);
    h->Step(1);
    EXPECT_EQ(h->Chosen(), "unarmed_kick1");
    h->StepSeconds(0.45);
    a.kick();
    EXPECT_EQ(a.actionState, ActionState::Unarmed_R2);
}

TEST(HeroWeaponShuriken, HudThrowRestoresTheStanceAndCountsDown) {
    Store store;
    auto h = Standing();
    HeroAnim& a = h->anim();
    DrawSword(*h);
    a.pocetShurikenu = 1;
    a.hoditShuriken();
    EXPECT_EQ(a.weaponState, WeaponState::Unarmed);
    EXPECT_EQ(a.actionState, ActionState::ThrowShuriken);
    // The shuriken is taken off the count during the call, while its copy appears in the world
    // only later in the throw.
    EXPECT_EQ(a.pocetShurikenu, 0);
    EXPECT_EQ(a.textShuriken->text, " (0)");
    a.hoditShuriken();  // none left, and one under way
    h->StepSeconds(0.6);
    EXPECT_EQ(CopiesOf(*h, "Shuriken"), 1);
    EXPECT_FALSE(a.utok3);
    EXPECT_EQ(a.mainState, MainState::Combat);
    EXPECT_EQ(a.weaponState, WeaponState::Sword) << "the sword stance from before the throw";
    a.hoditShuriken();
    h->StepSeconds(0.6);
    EXPECT_EQ(CopiesOf(*h, "Shuriken"), 1);

    // Unarmed, the throw comes back to the unarmed stance, not to the bow's.
    auto u = Standing();
    // This second hero lives in a world of its own, so the copies thrown by the first are not
    // counted here.
    u->anim().pocetShurikenu = 3;
    u->anim().hoditShuriken();
    u->StepSeconds(0.6);
    EXPECT_EQ(u->anim().mainState, MainState::Normal);
    EXPECT_EQ(u->anim().weaponState, WeaponState::None);
    EXPECT_EQ(CopiesOf(*u, "Shuriken"), 1);
}

TEST(HeroWeaponShuriken, KeyTNeedsAShurikenAndUsesOneUp) {
    Store store;
    auto h = Standing();
    HeroAnim& a = h->anim();
    a.pocetShurikenu = 0;
    a.weaponState = WeaponState::Unarmed;
    const auto pressT = [&] {
        h->KeyDown(Key::T);
        h->Step(1);
        h->KeyUp(Key::T);
        h->Step(1);
    };
    pressT();
    EXPECT_NE(a.actionState, ActionState::ThrowShuriken) << "no shuriken carried";
    h->StepSeconds(1.2);
    EXPECT_EQ(CopiesOf(*h, "Shuriken"), 0);

    // Set again because the refused press and the wait may have changed the stance.
    a.weaponState = WeaponState::Unarmed;
    a.pocetShurikenu = 2;
    pressT();
    EXPECT_EQ(a.actionState, ActionState::ThrowShuriken);
    EXPECT_EQ(a.pocetShurikenu, 1);
    pressT();  // a second press during the throw uses nothing
    EXPECT_EQ(a.pocetShurikenu, 1);
    h->StepSeconds(1.1);
    EXPECT_EQ(CopiesOf(*h, "Shuriken"), 1);
    EXPECT_EQ(a.textShuriken->text, " (1)");
}

TEST(HeroWeaponHud, ButtonsBoundInTheSceneDrawThrowAndPull) {
    Store store;
    auto h = Standing();
    HeroAnim& a = h->anim();
    ASSERT_EQ(a.celkemSipy, 4) << "the scene's 3 + 1 arrows are counted at start";
    EXPECT_EQ(a.text->text, "(4)");
    const auto tap = [&](const char* button) {
        h->Touch(button, true);
        h->Step(2);
        h->Touch(button, false);
        h->Step(2);
    };
    tap("Sword");
    h->StepSeconds(1.6);
    EXPECT_TRUE(Shown(a.sword_Hand));
    EXPECT_EQ(a.mainState, MainState::Combat);
    tap("Star");
    h->StepSeconds(0.6);
    // The count is not set in this test: the scene starts the hero with two shurikens and one has
    // been thrown.
    EXPECT_EQ(a.pocetShurikenu, 1);
    EXPECT_EQ(CopiesOf(*h, "Shuriken"), 1);
    EXPECT_EQ(a.weaponState, WeaponState::Sword);
    tap("Sword");  // holster
    h->StepSeconds(1.6);
    EXPECT_FALSE(Shown(a.sword_Hand));
    EXPECT_EQ(a.mainState, MainState::Normal);
    tap("Lever");
    EXPECT_EQ(a.actionState, ActionState::PushButton);
    EXPECT_EQ(h->Chosen(), "push_button");
}

TEST(HeroWeaponHud, TheReferenceHoldersNameTheArrowCountTheNoticeAndTheShotPoint) {
    // The arena's HUD holder names "ArrowCount" and "NoArrows"; the main camera's holder is
    // given a shot point here, before the hero starts.
    Store store;
    auto h = Arena();
    Entity& point = h->sim().world().CreateEntity("Shot point");
    point.transform().SetPosition({5, 1, 5});
    auto* camera = FindVariableManager(h->sim().world(), "MainCamera");
    ASSERT_NE(camera, nullptr);
    camera->SipKamera = &point;
    // Assigned before the first step, which is why this test uses Arena() and not Standing().
    h->StepSeconds(0.5);
    HeroAnim& a = h->anim();
    EXPECT_EQ(h->sim().Get<Text>("ArrowCount").text, "(4)");
    EXPECT_FALSE(Shown(&h->sim().Find("NoArrows")));
    a.pocetShurikenu = 1;
    a.hoditShuriken();
    h->StepSeconds(0.6);
    Entity* shuriken = nullptr;
    h->sim().world().ForEachEntity([&](Entity& e) {
        if (e.name == "Shuriken" && e.activeSelf()) shuriken = &e;
    });
    ASSERT_NE(shuriken, nullptr);
    // The match is this close 0.6 s after the throw, so the arena's shuriken stays where it
    // appears. Giving its template a flight would break this check.
    EXPECT_LT(glm::length(shuriken->transform().position() - Vec3(5, 1, 5)), 1e-4f);
    // The notice the bow shows when the quiver is empty is the one the holder names.
    EXPECT_EQ(a.nejsouSipyTEXT.Get(), &h->sim().Find("NoArrows"));
}

TEST(HeroWeaponHud, TheWeaponsInputScriptPlaysThroughEveryWeapon) {
    Store store;
    auto arena = Arena();
    HeroSim& h = *arena;
    InputScript script;
    std::string error;
    ASSERT_TRUE(script.Load(
        std::filesystem::path(RIDGE_TEST_CONTENT_DIR) / "input" / "scripts" / "weapons_test.txt",
        &error))
        << error;
    h.input().PlayScript(std::move(script));
    const HeroAnim& a = h.anim();
    bool swung3 = false, bowDrawn = false, lever = false;
    for (int frame = 0; frame < 1400; ++frame) {
        h.Step(1);
        // These states last only part of the run, so each is latched as soon as it is seen;
        // reading them after the loop would miss them.
        swung3 = swung3 || a.actionState == ActionState::Attack_L3;
        bowDrawn = bowDrawn || Shown(a.bow_Hand);
        lever = lever || h.Chosen() == "push_button";
    }
    EXPECT_TRUE(swung3) << "the held Attack button ran the combo to its third swing";
    EXPECT_GE(h.sim().Get<DamageProbe>("Dummy").taken.size(), 3u);
    EXPECT_EQ(CopiesOf(h, "Shuriken"), 1);
    EXPECT_EQ(a.pocetShurikenu, 1);
    EXPECT_TRUE(bowDrawn);
    EXPECT_EQ(CopiesOf(h, "RedArrow"), 1);
    EXPECT_EQ(CopiesOf(h, "Arrow"), 1);
    // Of the scene's four arrows, the script shoots the single red one first and then an ordinary
    // one, leaving two.
    EXPECT_EQ(a.celkemSipy, 2);
    EXPECT_FALSE(Shown(a.bow_Hand)) << "holstered at the end";
    EXPECT_TRUE(lever) << "and pulling a lever";
    EXPECT_TRUE(h.sim().Errors().empty());
}

}  // namespace
}  // namespace ridge::hero_test
