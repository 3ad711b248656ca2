// Anchors, pivots and canvas scaling: where rects land on screens of different sizes.
#include "ui_fixture.h"

#include <functional>

namespace ridge {
namespace {

struct ScreenCase {
    Vec2 screen;
    Rect corner, panel, label;  // expected screen rects (pixels, origin lower left)
};

void ExpectRect(const Rect& got, const Rect& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-3) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3) << what;
    EXPECT_NEAR(got.width, want.width, 1e-3) << what;
    EXPECT_NEAR(got.height, want.height, 1e-3) << what;
}

class LayoutTest : public UiFixture {};

// A canvas designed for 800 x 600 that matches the screen's width: a corner badge 10 px in from
// the top-right corner, a panel with a 20 px margin, and a label 10 px above the panel's bottom.
TEST_F(LayoutTest, AnchorsAndPivotsFollowTheScreenAtThreeSizes) {
    Entity& canvas = MakeCanvas();
    auto& scaler = canvas.Add<CanvasScaler>();
    scaler.uiScaleMode = CanvasScaleMode::ScaleWithScreenSize;
    scaler.referenceResolution = {800, 600};
    scaler.matchWidthOrHeight = 0;
    auto& corner =
        *MakeRect(canvas, "corner", {1, 1}, {1, 1}, {100, 50}, {-10, -10}).Get<RectTransform>();
    Entity& panelEntity = MakeStretched(canvas, "panel", 20);
    auto& panel = *panelEntity.Get<RectTransform>();
    auto& label = *MakeRect(panelEntity, "label", {0.5f, 0}, {0.5f, 0}, {200, 30}, {0, 10})
                       .Get<RectTransform>();

    const ScreenCase cases[] = {
        // scale 1: canvas 800 x 600
        {{800, 600}, {690, 540, 100, 50}, {20, 20, 760, 560}, {300, 30, 200, 30}},
        // scale 2: canvas 800 x 450
        {{1600, 900}, {1380, 780, 200, 100}, {40, 40, 1520, 820}, {600, 60, 400, 60}},
        // scale 0.5, a tall screen: canvas 800 x 1600
        {{400, 800}, {345, 770, 50, 25}, {10, 10, 380, 780}, {150, 15, 100, 15}},
    };
    for (const ScreenCase& c : cases) {
        ui->SetScreenSize(c.screen);
        world.Frame(1.0 / 60);
        const std::string at =
            " at " + std::to_string(int(c.screen.x)) + "x" + std::to_string(int(c.screen.y));
        ExpectRect(corner.ScreenBounds(), c.corner, "corner" + at);
        ExpectRect(panel.ScreenBounds(), c.panel, "panel" + at);
        ExpectRect(label.ScreenBounds(), c.label, "label" + at);
        // World positions of screen-space UI are screen pixels: the corner's pivot is its top
        // right.
        const Vec3 p = corner.transform().position();
        EXPECT_NEAR(p.x, c.corner.x + c.corner.width, 1e-3) << at;
        EXPECT_NEAR(p.y, c.corner.y + c.corner.height, 1e-3) << at;
    }
}

TEST_F(LayoutTest, ScalerBlendsWidthAndHeightInLogSpace) {
    CanvasScaler s;
    s.uiScaleMode = CanvasScaleMode::ScaleWithScreenSize;
    s.referenceResolution = {800, 600};
    struct Case {
        float match;
        Vec2 screen;
        float expected;
    };
    const Case cases[] = {
        {0, {1600, 900}, 2.0f},
        {1, {1600, 900}, 1.5f},
        {0.5f, {1600, 900}, std::sqrt(3.0f)},
        {0.5f, {1600, 300}, 1.0f},  // twice as wide, half as high
    };
    for (const Case& c : cases) {
        s.matchWidthOrHeight = c.match;
        EXPECT_NEAR(s.ScaleFor(c.screen), c.expected, 1e-5) << "match " << c.match;
    }
    s.uiScaleMode = CanvasScaleMode::ConstantPixelSize;
    s.scaleFactor = -3;  // nonsense falls back to 1
    EXPECT_EQ(s.ScaleFor({800, 600}), 1.0f);
}

TEST_F(LayoutTest, MovingTheTransformIsTakenOverByTheLayout) {
    Entity& canvas = MakeCanvas();
    auto& rt =
        *MakeRect(canvas, "coin", {0, 0}, {0.5f, 0.5f}, {40, 40}, {100, 100}).Get<RectTransform>();
    world.Frame(1.0 / 60);
    EXPECT_NEAR(rt.transform().position().x, 100, 1e-4);
    // A tween moves the object in world space (screen pixels).
    rt.transform().SetPosition({300, 250, 0});
    world.Frame(1.0 / 60);
    EXPECT_NEAR(rt.anchoredPosition.x, 300, 1e-3);
    EXPECT_NEAR(rt.anchoredPosition.y, 250, 1e-3);
    // ...and it stays anchored from there when the screen changes.
    ui->SetScreenSize({1600, 1200});
    world.Frame(1.0 / 60);
    EXPECT_NEAR(rt.transform().position().x, 300, 1e-3);
    // Setting anchoredPosition from code moves it at the next layout or query.
    rt.anchoredPosition = {10, 20};
    const Rect r = rt.ScreenBounds();
    EXPECT_NEAR(r.x, -10, 1e-3);
    EXPECT_NEAR(r.y, 0, 1e-3);
}

TEST_F(LayoutTest, RotatedAndScaledRectsAreHitWhereTheyAreDrawn) {
    Entity& canvas = MakeCanvas();
    Entity& bar = MakeRect(canvas, "bar", {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 20});
    auto& rt = *bar.Get<RectTransform>();
    bar.transform().SetLocalEulerAngles({0, 0, 90});  // stands upright around its centre
    bar.transform().SetLocalScale({0.5f, 1, 1});      // 100 long
    EXPECT_TRUE(rt.ContainsScreenPoint({400, 345}));
    EXPECT_FALSE(rt.ContainsScreenPoint({400, 360}));
    EXPECT_FALSE(rt.ContainsScreenPoint({470, 300}));
    const Rect b = rt.ScreenBounds();
    EXPECT_NEAR(b.width, 20, 1e-3);
    EXPECT_NEAR(b.height, 100, 1e-3);
}

// The frame's layout alone (no query that lays out again) must follow every kind of change,
// however long nothing changed before it.
TEST_F(LayoutTest, EachFrameFollowsWhatChangedAndOnlyThat) {
    Entity& canvas = MakeCanvas();
    auto& scaler = canvas.Add<CanvasScaler>();
    Entity& panelEntity = MakeStretched(canvas, "panel", 20);
    auto& panel = *panelEntity.Get<RectTransform>();
    Entity& holder = world.CreateEntity("holder", &panelEntity.transform());  // has no rect
    Entity& badgeEntity = MakeRect(holder, "badge", {1, 1}, {1, 1}, {50, 50}, {-10, -10});
    auto& badge = *badgeEntity.Get<RectTransform>();
    Entity& other = MakeRect(canvas, "other", {0, 0}, {0, 0}, {300, 200}, {0, 0});

    struct Step {
        const char* what;
        std::function<void()> act;
        Vec2 badge;  // expected world position of the badge's pivot (screen pixels)
    };
    const Step steps[] = {
        {"first layout", [] {}, {770, 570}},
        {"nothing changed", [] {}, {770, 570}},
        {"own position",
         [&] {
             badge.anchoredPosition = {-30, -10};
         },
         {750, 570}},
        {"own anchors",
         [&] {
             badge.anchorMin = badge.anchorMax = {0, 0};
         },
         {-10, 10}},
        {"own pivot is not a move",
         [&] {
             badge.pivot = {0, 0};
         },
         {-10, 10}},
        {"parent margin",
         [&] {
             panel.sizeDelta = {-100, -100};
         },
         {20, 40}},
        {"parent anchors",
         [&] {
             panel.anchorMin = {0.5f, 0};
         },
         {420, 40}},
        {"screen resize",
         [&] {
             ui->SetScreenSize({1000, 600});
         },
         {520, 40}},
        {"canvas scale",
         [&] {
             scaler.scaleFactor = 2;
             badge.anchorMin = badge.anchorMax = {1, 1};
         },
         {840, 480}},
        {"moved into another rect",
         [&] {
             scaler.scaleFactor = 1;
             badgeEntity.transform().SetParent(&other.transform(), false);
         },
         {270, 190}},
        {"changed while switched off, then on",
         [&] {
             badgeEntity.SetActive(false);
             world.Frame(1.0 / 60);
             other.Get<RectTransform>()->sizeDelta = {400, 300};
             world.Frame(1.0 / 60);
             badgeEntity.SetActive(true);
         },
         {370, 290}},
        {"moved by a tween and kept there",
         [&] {
             badgeEntity.transform().SetPosition({100, 100, 0});
         },
         {100, 100}},
        {"the parent moved by a tween carries it",
         [&] {
             other.transform().SetPosition({50, 0, 0});
         },
         {150, 100}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        world.Frame(1.0 / 60);
        const Vec3 p = badge.transform().position();
        EXPECT_NEAR(p.x, s.badge.x, 1e-3);
        EXPECT_NEAR(p.y, s.badge.y, 1e-3);
    }
}

}  // namespace
}  // namespace ridge
