// Keyboard and gamepad navigation: which way a move goes, which widgets can take the focus
// (what the pointer cannot reach cannot either), where the focus goes when panels open and
// close, and what submit, back and the slider keys do.
#include "ui_fixture.h"

#include <string>
#include <vector>

namespace ridge {
namespace {

class NavigationTest : public UiFixture {
protected:
    /// A button whose clicks are appended to `clicks` under its name.
    Button& Counted(Entity& parent, const std::string& name, Vec2 centre, Vec2 size = {100, 40}) {
        Button& b = MakeButton(parent, name, centre, size);
        b.onClick += [this, name] { clicks.push_back(name); };
        return b;
    }

    std::string Focused() const {
        const Selectable* s = ui->focused();
        return s ? s->entity().name : "none";
    }

    void Command(NavCommand c) {
        ui->QueueNavigation(c);
        world.Frame(1.0 / 60);
    }

    std::vector<std::string> Names() {
        std::vector<std::string> out;
        for (Selectable* s : ui->NavigationCandidates())
            out.push_back(s->entity().name);
        return out;
    }

    std::vector<std::string> clicks;
};

TEST(ChooseNeighbour, PicksTheNearestWidgetThatWay) {
    // A 3 x 2 grid of 100 x 40 cells (y up), a wide bar below it and a button far below right.
    const std::vector<Rect> rects = {
        {0, 100, 100, 40},    // 0 top left
        {150, 100, 100, 40},  // 1 top middle
        {300, 100, 100, 40},  // 2 top right
        {0, 40, 100, 40},     // 3 bottom left
        {150, 40, 100, 40},   // 4 bottom middle
        {300, 40, 100, 40},   // 5 bottom right
        {0, -40, 400, 30},    // 6 bar under the grid
        {450, -400, 40, 40},  // 7 far below, a little to the right
    };
    struct Case {
        int from;
        NavCommand dir;
        int expected;
    };
    const Case cases[] = {
        {0, NavCommand::Right, 1},
        {1, NavCommand::Right, 2},
        {2, NavCommand::Left, 1},
        {1, NavCommand::Down, 4},
        {4, NavCommand::Up, 1},
        {4, NavCommand::Down, 6},
        {0, NavCommand::Up, -1},
        {0, NavCommand::Left, -1},
        {6, NavCommand::Right, 5},
        // From the wide bar up: three cells overlap it; the one straight ahead wins.
        {6, NavCommand::Up, 4},
        // Far outside the cone, but the only one that way.
        {2, NavCommand::Right, 7},
    };
    for (const Case& c : cases) {
        std::vector<Rect> others;
        std::vector<int> index;
        for (int i = 0; i < static_cast<int>(rects.size()); ++i)
            if (i != c.from) {
                others.push_back(rects[static_cast<std::size_t>(i)]);
                index.push_back(i);
            }
        const int got = ChooseNeighbour(rects[static_cast<std::size_t>(c.from)], c.dir, others);
        EXPECT_EQ(got < 0 ? -1 : index[static_cast<std::size_t>(got)], c.expected)
            << "from " << c.from << " direction " << static_cast<int>(c.dir);
    }
    EXPECT_EQ(ChooseNeighbour(rects[0], NavCommand::Submit, rects), -1);
    // The same row beats a nearer widget off to the side.
    EXPECT_EQ(
        ChooseNeighbour({0, 0, 10, 10}, NavCommand::Right, {{20, 100, 10, 10}, {300, 0, 10, 10}}),
        1);
    // Within the cone beats a nearer widget that is merely ahead.
    EXPECT_EQ(
        ChooseNeighbour({0, 0, 10, 10}, NavCommand::Right, {{30, 100, 10, 10}, {200, 60, 10, 10}}),
        1);
    // Equal scores: the earlier candidate (scene order) wins.
    EXPECT_EQ(
        ChooseNeighbour({0, 0, 10, 10}, NavCommand::Down, {{-30, -50, 10, 10}, {30, -50, 10, 10}}),
        0);
}

TEST_F(NavigationTest, OnlyWidgetsThePointerCouldReachTakeTheFocus) {
    Entity& canvas = MakeCanvas();
    Counted(canvas, "open", {100, 500});
    Counted(canvas, "locked", {250, 500}).interactable = false;
    Counted(canvas, "playControl", {400, 500}).navigable = false;
    Counted(canvas, "hidden", {550, 500}).entity().SetActive(false);
    Button& noTarget = Counted(canvas, "noRaycast", {700, 500});
    noTarget.Get<Image>()->raycastTarget = false;
    Entity& faded = MakeStretched(canvas, "faded");
    faded.Add<CanvasGroup>().blocksRaycasts = false;
    Counted(faded, "passThrough", {100, 400});
    Counted(canvas, "underShade", {400, 200});
    Counted(canvas, "halfCovered", {575, 150}, {200, 100});
    // A back button under the shade; it counts only when reachable, navigable or not.
    Button& back = Counted(canvas, "back", {400, 100});
    back.cancel = true;
    back.navigable = false;
    // A window's shade over the lower left, taking the clicks under it, and its own button.
    Entity& shade = MakeRect(canvas, "shade", {0, 0}, {0, 0}, {600, 300});
    shade.Add<Image>();
    Counted(shade, "inWindow", {300, 150});
    world.Frame(1.0 / 60);
    // The half-covered button is reachable at its right-hand probe points.
    EXPECT_EQ(Names(), (std::vector<std::string>{"open", "halfCovered", "inWindow"}));
    Command(NavCommand::Cancel);
    EXPECT_TRUE(clicks.empty());
    EXPECT_FALSE(ui->backUsed());
    shade.SetActive(false);
    Command(NavCommand::Cancel);
    EXPECT_EQ(clicks, (std::vector<std::string>{"back"}));
    EXPECT_TRUE(ui->backUsed());
    world.Frame(1.0 / 60);
    EXPECT_FALSE(ui->backUsed());  // this frame's back only
    EXPECT_EQ(Names(), (std::vector<std::string>{"open", "underShade", "halfCovered"}));
}

TEST_F(NavigationTest, PanelsThatOpenTakeTheFocusAndGiveItBackWhenTheyClose) {
    Entity& canvas = MakeCanvas();
    Entity& main = MakeStretched(canvas, "main");
    Counted(main, "play", {400, 400});
    Counted(main, "options", {400, 300});
    Counted(main, "exit", {400, 200});
    world.Frame(1.0 / 60);
    EXPECT_EQ(Focused(), "play");  // the first widget of the first screen
    Command(NavCommand::Down);
    EXPECT_EQ(Focused(), "options");

    // A modal window over the menu: its first button takes the focus...
    Entity& window = MakeStretched(canvas, "window");
    window.Add<Image>();  // the shade
    window.SetActive(false);
    Counted(window, "music", {400, 350});
    Button& back = Counted(window, "back", {400, 250});
    back.cancel = true;
    back.onClick += [&] { window.SetActive(false); };
    window.SetActive(true);
    world.Frame(1.0 / 60);
    EXPECT_EQ(Focused(), "music");
    // ... and closing it returns the focus to the button that was focused before.
    Command(NavCommand::Cancel);
    EXPECT_EQ(clicks, (std::vector<std::string>{"back"}));
    EXPECT_FALSE(window.activeSelf());
    EXPECT_EQ(Focused(), "options");

    // A page that replaces the menu: its first button; going back returns to where it was.
    Entity& page = MakeStretched(canvas, "page");
    page.SetActive(false);
    Counted(page, "level1", {200, 400});
    Counted(page, "level2", {400, 400});
    main.SetActive(false);
    page.SetActive(true);
    world.Frame(1.0 / 60);
    EXPECT_EQ(Focused(), "level1");
    Command(NavCommand::Right);
    EXPECT_EQ(Focused(), "level2");
    page.SetActive(false);
    main.SetActive(true);
    world.Frame(1.0 / 60);
    EXPECT_EQ(Focused(), "options");
    page.SetActive(true);
    main.SetActive(false);
    world.Frame(1.0 / 60);
    EXPECT_EQ(Focused(), "level2");

    // Nothing left to focus: no focus, and moves do nothing.
    page.SetActive(false);
    Command(NavCommand::Down);
    EXPECT_EQ(Focused(), "none");
}

TEST_F(NavigationTest, SubmitPressesSlidersStepAndThePointerTakesOver) {
    Entity& canvas = MakeCanvas();
    Counted(canvas, "ok", {400, 500});
    Toggle& toggle =
        MakeRect(canvas, "bloom", {0, 0}, {0.5f, 0.5f}, {40, 40}, {400, 400}).Add<Toggle>();
    toggle.entity().Add<Image>();
    toggle.SetValueSilently(false);
    Entity& sliderObject = MakeRect(canvas, "volume", {0, 0}, {0.5f, 0.5f}, {200, 20}, {400, 300});
    sliderObject.Add<Image>();
    Slider& volume = sliderObject.Add<Slider>();
    volume.SetValueSilently(0.4f);
    Entity& wholeObject =
        MakeRect(canvas, "difficulty", {0, 0}, {0.5f, 0.5f}, {200, 20}, {400, 200});
    wholeObject.Add<Image>();
    Slider& difficulty = wholeObject.Add<Slider>();
    difficulty.maxValue = 2;
    difficulty.wholeNumbers = true;
    difficulty.SetValueSilently(1);
    world.Frame(1.0 / 60);

    Command(NavCommand::Submit);
    EXPECT_EQ(clicks, (std::vector<std::string>{"ok"}));
    Command(NavCommand::Down);
    Command(NavCommand::Submit);
    EXPECT_TRUE(toggle.isOn());
    Command(NavCommand::Down);
    EXPECT_EQ(Focused(), "volume");
    Command(NavCommand::Right);  // left and right change the value, not the focus
    EXPECT_NEAR(volume.value(), 0.5f, 1e-5f);
    Command(NavCommand::Left);
    Command(NavCommand::Left);
    EXPECT_NEAR(volume.value(), 0.3f, 1e-5f);
    Command(NavCommand::Submit);  // a slider has nothing to press
    EXPECT_EQ(clicks.size(), 1u);
    Command(NavCommand::Down);
    Command(NavCommand::Right);
    Command(NavCommand::Right);  // whole steps, held at the end of the range
    EXPECT_EQ(difficulty.value(), 2.0f);

    // The ring is drawn around the focused widget until the pointer is used; a press moves the
    // focus to what it pressed.
    std::optional<FocusRing> ring = ui->FocusHighlight();
    ASSERT_TRUE(ring.has_value());
    EXPECT_LT(ring->rect.x, 300.0f);
    EXPECT_GT(ring->rect.x + ring->rect.width, 500.0f);
    EXPECT_LT(ring->rect.y, 190.0f);
    Click({400, 500});
    EXPECT_EQ(Focused(), "ok");
    EXPECT_FALSE(ui->focusShown());
    EXPECT_FALSE(ui->FocusHighlight().has_value());
    Command(NavCommand::Down);
    EXPECT_TRUE(ui->focusShown());
    EXPECT_EQ(Focused(), "bloom");
}

TEST_F(NavigationTest, BackPressesTheBackButtonNearestToTheFocus) {
    Entity& canvas = MakeCanvas();
    Entity& pause = MakeStretched(canvas, "pause");
    Button& resume = Counted(pause, "resume", {400, 100});
    resume.cancel = true;
    Entity& page2 = MakeStretched(pause, "page2");
    Counted(page2, "slider", {400, 400});
    Counted(page2, "pageBack", {400, 300}).cancel = true;
    world.Frame(1.0 / 60);
    ASSERT_EQ(Focused(), "resume");
    Command(NavCommand::Cancel);  // resume shares "pause" with itself: deepest
    Command(NavCommand::Up);
    Command(NavCommand::Up);
    ASSERT_EQ(Focused(), "slider");
    Command(NavCommand::Cancel);  // the page's own back button
    EXPECT_EQ(clicks, (std::vector<std::string>{"resume", "pageBack"}));
}

}  // namespace
}  // namespace ridge
