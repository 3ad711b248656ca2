// The ImGui drawer: the fonts carry the game's special glyphs, and canvases and immediate-mode
// commands become the expected vertices.
#include "engine/ui/imgui/ui_imgui.h"

#include <imgui_internal.h>
#include "engine/ui/immediate_gui.h"
#include "ui_fixture.h"

#include <algorithm>

namespace ridge {
namespace {

class ImGuiDrawTest : public UiFixture {
protected:
    void SetUp() override {
        context_ = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;  // no layout file in the working directory
        io.DisplaySize = {800, 600};
        io.DeltaTime = 1.0f / 60;
        std::string error;
        ASSERT_TRUE(AddUiFonts(*io.Fonts, fonts, 32, DefaultUiFontFiles(), &error)) << error;
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        ui->SetTextMeasurer(MakeImGuiMeasurer(fonts));
        ImGui::NewFrame();
        list = ImGui::GetForegroundDrawList();
    }
    void TearDown() override {
        ImGui::Render();
        ImGui::DestroyContext(context_);
    }

    /// Vertices added by drawing the UI now.
    std::vector<ImDrawVert> Draw() {
        const int first = list->VtxBuffer.Size;
        DrawUi(*ui, *list, fonts);
        return {list->VtxBuffer.begin() + first, list->VtxBuffer.end()};
    }

    ImGuiContext* context_ = nullptr;
    UiFonts fonts;
    ImDrawList* list = nullptr;
};

struct Bounds {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
};
Bounds BoundsOf(const std::vector<ImDrawVert>& v) {
    Bounds b;
    for (const auto& p : v) {
        b.x0 = std::min(b.x0, p.pos.x), b.y0 = std::min(b.y0, p.pos.y);
        b.x1 = std::max(b.x1, p.pos.x), b.y1 = std::max(b.y1, p.pos.y);
    }
    return b;
}

TEST_F(ImGuiDrawTest, FontsHaveTheGlyphsTheGameShows) {
    for (ImFont* font : {fonts.regular, fonts.bold}) {
        ASSERT_NE(font, nullptr);
        for (ImWchar c :
             {ImWchar{0x00B0} /* ° */, ImWchar{0x300A} /* 《 */, ImWchar{0x300B} /* 》 */,
              ImWchar{0x0159} /* ř */, ImWchar{0x016F} /* ů */})
            EXPECT_NE(font->FindGlyphNoFallback(c), nullptr) << "U+" << std::hex << c;
    }
    // Each visible letter of a tip becomes one quad: "》" is drawn, not skipped.
    Entity& canvas = MakeCanvas();
    auto& tip = MakeRect(canvas, "tip", {0.5f, 0.5f}, {0.5f, 0.5f}, {700, 60}).Add<Text>();
    tip.text = "Right 》for";
    tip.raycastTarget = false;
    EXPECT_EQ(Draw().size(), 9u * 4);
}

TEST_F(ImGuiDrawTest, ImagesLandWhereTheLayoutPutsThemWithFillsAndFades) {
    Entity& canvas = MakeCanvas();
    Entity& e =
        MakeRect(canvas, "bar", {0, 0}, {0, 0}, {100, 50}, {100, 100});  // x 100..200, y 100..150
    auto& img = e.Add<Image>();
    img.color = {1, 1, 1, 1};
    auto v = Draw();
    ASSERT_EQ(v.size(), 4u);
    Bounds b = BoundsOf(v);
    EXPECT_NEAR(b.x0, 100, 1e-3);
    EXPECT_NEAR(b.x1, 200, 1e-3);
    EXPECT_NEAR(b.y0, 600 - 150, 1e-3) << "ImGui's y runs down from the top";
    EXPECT_NEAR(b.y1, 600 - 100, 1e-3);

    img.type = ImageType::Filled;
    img.fillMethod = FillMethod::Horizontal;
    img.fillAmount = 0.5f;
    EXPECT_NEAR(BoundsOf(Draw()).x1, 150, 1e-3);
    img.fillOrigin = 1;
    EXPECT_NEAR(BoundsOf(Draw()).x0, 150, 1e-3);

    // A quarter sweep clockwise from the bottom covers the lower-left quarter.
    img.fillMethod = FillMethod::Radial360;
    img.fillOrigin = 0;
    img.fillAmount = 0.25f;
    b = BoundsOf(Draw());
    EXPECT_NEAR(b.x0, 100, 1e-3);
    EXPECT_NEAR(b.x1, 150, 1e-3);
    EXPECT_NEAR(b.y0, 600 - 125, 1e-3);
    EXPECT_NEAR(b.y1, 600 - 100, 1e-3);
    img.fillAmount = 0;
    EXPECT_TRUE(Draw().empty());

    // A canvas group at half opacity halves the vertex alpha.
    img.type = ImageType::Simple;
    canvas.Add<CanvasGroup>().alpha = 0.5f;
    v = Draw();
    ASSERT_FALSE(v.empty());
    EXPECT_EQ((v[0].col >> IM_COL32_A_SHIFT) & 0xFF, 128u);
}

TEST_F(ImGuiDrawTest, RoundedImagesKeepInsideTheirRectWithTheirOutlineAndFill) {
    Entity& canvas = MakeCanvas();
    Entity& e = MakeRect(canvas, "button", {0, 0}, {0, 0}, {100, 50},
                         {100, 100});  // x 100..200, y 100..150
    auto& img = e.Add<Image>();
    img.color = {1, 0, 0, 1};
    img.cornerRadius = 20;
    img.outlineWidth = 4;
    img.outlineColor = {0, 0, 1, 1};
    const ImU32 red = IM_COL32(255, 0, 0, 255), blue = IM_COL32(0, 0, 255, 255);
    auto v = Draw();
    // Within the anti-aliased fringe of half a pixel.
    const Bounds b = BoundsOf(v);
    EXPECT_NEAR(b.x0, 100, 1.0f);
    EXPECT_NEAR(b.x1, 200, 1.0f);
    EXPECT_NEAR(b.y0, 600 - 150, 1.0f);
    EXPECT_NEAR(b.y1, 600 - 100, 1.0f);
    int fill = 0, outline = 0;
    for (const ImDrawVert& p : v) {
        fill += p.col == red;
        outline += p.col == blue;
        // Rounded: nothing reaches into the square corners.
        const float cx = std::min(p.pos.x - 100, 200 - p.pos.x);
        const float cy = std::min(p.pos.y - 450, 500 - p.pos.y);
        EXPECT_FALSE(cx < 5 && cy < 5) << p.pos.x << ", " << p.pos.y;
    }
    EXPECT_GT(fill, 4);
    EXPECT_GT(outline, 4);

    // A rounded bar filled to a half ends half way; a rotated one is drawn as a plain quad.
    img.outlineWidth = 0;
    img.type = ImageType::Filled;
    img.fillAmount = 0.5f;
    EXPECT_NEAR(BoundsOf(Draw()).x1, 150, 1.0f);
    img.type = ImageType::Simple;
    e.transform().SetLocalRotation(glm::angleAxis(0.3f, Vec3(0, 0, 1)));
    EXPECT_EQ(Draw().size(), 4u);
}

TEST_F(ImGuiDrawTest, ATextShadowDrawsTheGlyphsAgainBelowAndOffset) {
    Entity& canvas = MakeCanvas();
    auto& label = MakeRect(canvas, "label", {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 60}).Add<Text>();
    label.text = "Lv <color=yellow>4</color>";
    label.color = {1, 1, 1, 1};
    const auto plain = Draw();
    label.shadowColor = {0, 0, 0, 0.5f};
    label.shadowOffset = {3, -2};
    const auto shadowed = Draw();
    ASSERT_EQ(shadowed.size(), plain.size() * 2);
    // The shadow comes first (beneath), dark throughout, 3 px right and 2 px down.
    for (std::size_t i = 0; i < plain.size(); ++i) {
        EXPECT_EQ(shadowed[i].col, IM_COL32(0, 0, 0, 128)) << i;
        EXPECT_NEAR(shadowed[i].pos.x, plain[i].pos.x + 3, 1e-3) << i;
        EXPECT_NEAR(shadowed[i].pos.y, plain[i].pos.y + 2, 1e-3) << i;
        EXPECT_EQ(shadowed[plain.size() + i].col, plain[i].col) << i;
    }
}

TEST_F(ImGuiDrawTest, LargeBoldTitlesDrawFromTheSharpTitleFace) {
    ASSERT_NE(fonts.titleBold, nullptr);
    Entity& canvas = MakeCanvas();
    auto& title = MakeRect(canvas, "title", {0.5f, 0.5f}, {0.5f, 0.5f}, {780, 200}).Add<Text>();
    title.raycastTarget = false;
    struct Case {
        const char* text;
        int size;
        FontStyle style;
        ImFont* face;  // the face the first glyph's texture comes from
    };
    const Case cases[] = {
        {"RIDGEBLADE", 100, FontStyle::Bold, fonts.titleBold},
        {"Levels 1 \u2013 20", 64, FontStyle::Bold, fonts.titleBold},  // twice the baked size
        {"RIDGEBLADE", 60, FontStyle::Bold, fonts.bold},               // below it: the usual face
        {"RIDGEBLADE", 100, FontStyle::Normal, fonts.regular},
        {"\u2605 Stars", 100, FontStyle::Bold, fonts.bold},  // a glyph the title face lacks
    };
    for (const Case& c : cases) {
        title.text = c.text;
        title.fontSize = c.size;
        title.fontStyle = c.style;
        const auto verts = Draw();
        ASSERT_FALSE(verts.empty()) << c.text;
        unsigned int first = 0;
        ImTextCharFromUtf8(&first, c.text, nullptr);
        const ImFontGlyph* glyph = c.face->FindGlyphNoFallback(static_cast<ImWchar>(first));
        ASSERT_NE(glyph, nullptr) << c.text;
        EXPECT_FLOAT_EQ(verts[0].uv.x, glyph->U0) << c.text << " at " << c.size;
        EXPECT_FLOAT_EQ(verts[0].uv.y, glyph->V0) << c.text << " at " << c.size;
    }
}

TEST_F(ImGuiDrawTest, ImmediateCommandsKeepTheirRotation) {
    Gui::RotateAroundPivot(90, {100, 100});
    Gui::Box({90, 50, 20, 50}, {0, 1, 0, 1});
    Gui::SetMatrix({});
    Gui::Label({10, 10, 200, 30}, "FPS 60.00");
    const auto v = Draw();
    ASSERT_GE(v.size(), 4u);
    // The box's corners turned a quarter clockwise around (100, 100).
    const Bounds box = BoundsOf({v.begin(), v.begin() + 4});
    EXPECT_NEAR(box.x0, 100, 1e-3);
    EXPECT_NEAR(box.x1, 150, 1e-3);
    EXPECT_NEAR(box.y0, 90, 1e-3);
    EXPECT_NEAR(box.y1, 110, 1e-3);
    EXPECT_EQ(v.size(), 4u + 8u * 4) << "the label's eight visible letters";
}

}  // namespace
}  // namespace ridge
