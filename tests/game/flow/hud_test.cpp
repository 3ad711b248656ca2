// The modular-hero HUD of the first level as a player meets it: buttons that keep their shape
// and stay apart at every screen shape, the pause panel's resume button taking the click, health
// and the hero level on screen, and keys and the mouse pressing the on-screen controls.
#include "engine/input/touch_controls.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/flow/saved_keys.h"
#include "tests/game/hero_modular/hero_sim.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ridge::hero_test {
namespace {

struct Hud : ::testing::Test {
    Hud() { Prefs::OpenInMemory(); }
};

/// The screens the HUD is laid out for, in pixels.
struct Screen {
    const char* name;
    Vec2 pixels;
};
const Screen kScreens[] = {{"16:9", {1280, 720}},
                           {"4:3", {1024, 768}},
                           {"21:9", {1680, 720}},
                           {"portrait 9:16", {720, 1280}}};

void SetScreen(HeroSim& h, Vec2 pixels) {
    h.sim().world().System<UiSystem>()->SetScreenSize(pixels);
    h.input().PushEvent(
        InputEvent::Resized(static_cast<int>(pixels.x), static_cast<int>(pixels.y)));
    h.Step();
}

bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

/// Presses and lifts the mouse on the middle of a HUD object through the event system.
void Click(HeroSim& h, std::string_view path) {
    UiSystem& ui = *h.sim().world().System<UiSystem>();
    const Vec2 at = h.sim().Get<RectTransform>(path).ScreenBounds().center();
    ui.PointerDown(0, at);
    ui.PointerUp(0, at);
    h.Step();
}

TEST_F(Hud, ButtonsKeepTheirShapeAndStayApartOnEveryScreen) {
    // Everything a thumb presses during play, with the pause button and the look pad.
    const std::vector<std::string> buttons = {
        "Up",          "Down",        "Left",      "Right",     "Up2",        "Down2",
        "Left2",       "Right2",      "Jump",      "Pull",      "Sprint",     "AttackButton",
        "PunchButton", "SwordButton", "BowButton", "UseButton", "PauseButton"};
    for (const Screen& s : kScreens) {
        HeroSim h("1_Home", true);
        SetScreen(h, s.pixels);
        std::vector<Rect> rects;
        for (const std::string& b : buttons) {
            const Rect r = h.sim().Get<RectTransform>("HUD/" + b).ScreenBounds();
            EXPECT_NEAR(r.width, r.height, 0.5f) << s.name << ": " << b << " is no longer square";
            EXPECT_GE(r.x, 0) << s.name << ": " << b;
            EXPECT_GE(r.y, 0) << s.name << ": " << b;
            EXPECT_LE(r.x + r.width, s.pixels.x) << s.name << ": " << b;
            EXPECT_LE(r.y + r.height, s.pixels.y) << s.name << ": " << b;
            for (std::size_t i = 0; i < rects.size(); ++i)
                EXPECT_FALSE(Overlap(r, rects[i]))
                    << s.name << ": " << b << " overlaps " << buttons[i];
            rects.push_back(r);
        }
        // The touch buttons are hit where they are drawn.
        TouchControlsSystem& touch = *h.sim().world().System<TouchControlsSystem>();
        const Rect jump = h.sim().Get<RectTransform>("HUD/Jump").ScreenBounds();
        const ScreenRect hit = touch.Find("JumpButton")->PixelRect(s.pixels);
        EXPECT_NEAR(hit.x, jump.x, 0.5f) << s.name;
        EXPECT_NEAR(hit.y, s.pixels.y - jump.y - jump.height, 0.5f) << s.name;
        EXPECT_NEAR(hit.width, jump.width, 0.5f) << s.name;
    }
}

TEST_F(Hud, TheHintsReadOnTwoWholeLinesAndTheSignTextKeepsOffThePanelEdges) {
    for (const Screen& s : kScreens) {
        HeroSim h("1_Home", true);
        SetScreen(h, s.pixels);
        const Text& hints = h.sim().Get<Text>("HUD/HintPanel/Text");
        const TextLayout layout = hints.Layout(h.sim().world().System<UiSystem>()->textMeasurer());
        EXPECT_EQ(layout.lines, 2) << s.name;
        EXPECT_LE(layout.width, hints.rectTransform()->rect().width) << s.name;
        bool pauseOnOneLine = false;
        for (const TextPiece& p : layout.pieces)
            pauseOnOneLine = pauseOnOneLine || p.text.find("Esc: pause") != std::string::npos;
        EXPECT_TRUE(pauseOnOneLine) << s.name;
        const Rect panel = h.sim().Get<RectTransform>("HUD/SignPanel").ScreenBounds();
        const Rect text = h.sim().Get<RectTransform>("HUD/SignPanel/Text").ScreenBounds();
        EXPECT_GE(text.x - panel.x, 16) << s.name;
        EXPECT_GE(panel.y + panel.height - text.y - text.height, 12) << s.name;
        // The hints keep above the hero, who stands in the middle of the screen.
        const Rect hintPanel = h.sim().Get<RectTransform>("HUD/HintPanel").ScreenBounds();
        EXPECT_GT(hintPanel.y, s.pixels.y * 0.6f) << s.name;
    }
}

TEST_F(Hud, ThePauseButtonPausesAndAClickOnResumeResumesOnEveryScreen) {
    for (const Screen& s : kScreens) {
        HeroSim h("1_Home", true);
        SetScreen(h, s.pixels);
        h.StepSeconds(3.1);  // the control hints are gone
        Click(h, "HUD/PauseButton");
        ASSERT_TRUE(h.gui().gamepaused) << s.name;
        ASSERT_TRUE(h.sim().Find("HUD/ResumeButton").activeInHierarchy());
        Click(h, "HUD/ResumeButton");
        EXPECT_FALSE(h.gui().gamepaused) << s.name;
        EXPECT_EQ(Time::timeScale(), 1.0f) << s.name;
        EXPECT_FALSE(h.sim().Find("HUD/PausePanel").activeSelf()) << s.name;
    }
}

TEST_F(Hud, HealthShowsAsABarAndTheXpBarCarriesTheHeroLevel) {
    saved::Set(keys::xp, 4500.0f);
    HeroSim h("1_Home", true);
    h.Step();
    EXPECT_EQ(h.sim().Get<Text>("HUD/XpLevel").text, "Lv 4");
    EXPECT_NEAR(h.sim().Get<Slider>("HUD/XpBar").value(), 0.5f, 1e-3);
    EXPECT_EQ(h.sim().Get<Image>("HUD/HealthBar/Fill").fillAmount, 1.0f);
    h.anim().zivoty = 35;
    h.Step();
    EXPECT_NEAR(h.sim().Get<Image>("HUD/HealthBar/Fill").fillAmount, 0.35f, 1e-6);
    h.anim().zivoty = -10;
    h.Step();
    EXPECT_EQ(h.sim().Get<Image>("HUD/HealthBar/Fill").fillAmount, 0.0f);
    EXPECT_EQ(h.sim().Get<Text>("HUD/Heart").text, "\u2665");
}

TEST_F(Hud, KeysAndTheMouseReachTheOnScreenControls) {
    HeroSim h("1_Home", true);
    h.StepSeconds(3.1);
    auto tap = [&](Key k) {
        h.KeyDown(k);
        h.Step();
        h.KeyUp(k);
        h.Step();
    };
    // The arrow keys press the pad, which is what swims.
    h.KeyDown(Key::Up);
    h.Step();
    EXPECT_TRUE(h.gui().forwardB);
    EXPECT_EQ(h.swim().dopredu, 1.0f);
    EXPECT_TRUE(h.swim().plavat);
    h.KeyUp(Key::Up);
    h.Step();
    EXPECT_EQ(h.swim().dopredu, 0.0f);
    h.KeyDown(Key::Left);
    h.Step();
    EXPECT_EQ(h.swim().dostran, -1.0f);
    h.KeyUp(Key::Left);
    h.Step();

    // 1 draws the sword through the HUD's sword button; Left Ctrl then swings it.
    TouchControlsSystem& touch = *h.sim().world().System<TouchControlsSystem>();
    EXPECT_FALSE(touch.IsVisible("Attack"));
    tap(Key::Digit1);
    h.StepSeconds(1.0);
    ASSERT_TRUE(touch.IsVisible("Attack"));
    EXPECT_EQ(h.anim().weaponState, HeroAnim::WeaponState::Sword);
    h.KeyDown(Key::LeftCtrl);
    h.Step();
    EXPECT_TRUE(h.anim().Utokk);
    h.KeyUp(Key::LeftCtrl);
    h.Step();
    EXPECT_FALSE(h.anim().Utokk);
    h.StepSeconds(2.0);

    // A left click on the open view swings it too; a click on a HUD button does not.
    const Vec2 view{640, 300};  // pixels, y down: above the hero
    h.input().PushEvent(InputEvent::MouseDown(MouseButton::Left, view));
    h.sim().world().System<UiSystem>()->PointerDown(0, {view.x, 720 - view.y});
    h.Step();
    EXPECT_TRUE(h.anim().Utokk);
    h.input().PushEvent(InputEvent::MouseUp(MouseButton::Left, view));
    h.sim().world().System<UiSystem>()->PointerUp(0, {view.x, 720 - view.y});
    h.Step();
    EXPECT_FALSE(h.anim().Utokk);
    h.StepSeconds(2.0);
    const Rect pause = h.sim().Get<RectTransform>("HUD/PauseButton").ScreenBounds();
    const Vec2 onPause{pause.center().x, 720 - pause.center().y};
    h.input().PushEvent(InputEvent::MouseDown(MouseButton::Left, onPause));
    h.Step();
    EXPECT_FALSE(h.anim().Utokk);
    EXPECT_FALSE(touch.Held("Attack"));
    h.input().PushEvent(InputEvent::MouseUp(MouseButton::Left, onPause));
    h.Step();
}

}  // namespace
}  // namespace ridge::hero_test
