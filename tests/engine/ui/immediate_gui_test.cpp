// The immediate-mode pass: what OnImmediateGui records, with the GUI matrix and tint.
#include "engine/ui/immediate_gui.h"
#include "ui_fixture.h"

#include <cmath>

namespace ridge {
namespace {

/// A frame-rate style box and a rotated arrow, drawn every frame.
class Overlay : public Behaviour {
public:
    void OnImmediateGui() override {
        GuiStyle style;
        style.fontSize = 12;
        const Vec2 screen = Gui::ScreenSize();
        Gui::Label({screen.x - 75, 5, 70, 20}, "FPS " + std::to_string(frames++), style);
        const GuiMatrix saved = Gui::Matrix();
        const Color savedTint = Gui::Tint();
        Gui::RotateAroundPivot(angle, {100, 100});
        Gui::SetTint({1, 0, 0, 0.5f});
        Gui::DrawTexture({90, 50, 20, 50}, "arrow");
        Gui::SetMatrix(saved);
        Gui::SetTint(savedTint);
    }
    float angle = 90;
    int frames = 0;
};

class ImmediateGuiTest : public UiFixture {};

TEST_F(ImmediateGuiTest, EachPassRecordsAfreshWithItsMatrixAndTint) {
    auto& overlay = world.CreateEntity("fps").Add<Overlay>();
    world.Frame(1.0 / 60);
    ASSERT_EQ(ui->GuiCommands().size(), 2u);
    const GuiCommand& label = ui->GuiCommands()[0];
    EXPECT_EQ(label.kind, GuiCommand::Kind::Label);
    EXPECT_EQ(label.text, "FPS 0");
    EXPECT_EQ(label.rect, (GuiRect{725, 5, 70, 20}));
    EXPECT_EQ(label.matrix, GuiMatrix{});

    const GuiCommand& arrow = ui->GuiCommands()[1];
    EXPECT_EQ(arrow.texture, "arrow");
    EXPECT_EQ(arrow.color, (Color{1, 0, 0, 0.5f}));
    // Turned 90 degrees clockwise (y down) around (100, 100): the arrow's top-left corner
    // (90, 50), 50 px above the pivot, ends up 50 px right of it.
    const Vec2 p = arrow.matrix.Apply({90, 50});
    EXPECT_NEAR(p.x, 150, 1e-4);
    EXPECT_NEAR(p.y, 90, 1e-4);
    EXPECT_NEAR(arrow.matrix.Apply({100, 100}).x, 100, 1e-4) << "the pivot stays";
    EXPECT_NEAR(arrow.matrix.Apply({100, 100}).y, 100, 1e-4);

    world.Frame(1.0 / 60);
    ASSERT_EQ(ui->GuiCommands().size(), 2u) << "the previous frame's commands are gone";
    EXPECT_EQ(ui->GuiCommands()[0].text, "FPS 1");
    EXPECT_EQ(Gui::Tint(), (Color{1, 1, 1, 1})) << "restored by the component";

    overlay.SetEnabled(false);
    world.Frame(1.0 / 60);
    EXPECT_TRUE(ui->GuiCommands().empty());
}

}  // namespace
}  // namespace ridge
