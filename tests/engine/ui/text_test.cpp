// Texts: UTF-8 counting, rich-text tags, typed-out text and layout in a rect.
#include "engine/ui/rich_text.h"
#include "engine/ui/text_layout.h"
#include "engine/core/utf8.h"
#include "ui_fixture.h"

#include <string>
#include <vector>

namespace ridge {
namespace {

const char* kTurnTip =
    "Put your finger anywhere on the flashing area of a touchpad. Try to turn the camera about "
    "180° degrees.";

TEST(Utf8, CountsCodePointsAndNeverSplitsASequence) {
    EXPECT_EQ(Utf8Length("180°"), 4u);
    EXPECT_EQ(std::string_view("180°").size(), 5u);
    EXPECT_EQ(Utf8Length("Right 》for"), 10u);
    EXPECT_EQ(Utf8Length("Žluťoučký kůň"), 13u);
    // Every prefix of the tip ends on a whole character.
    const std::string tip = kTurnTip;
    const std::size_t n = Utf8Length(tip);
    EXPECT_EQ(n, tip.size() - 1);  // "°" is two bytes
    for (std::size_t k = 0; k <= n; ++k) {
        const std::string_view p = Utf8Prefix(tip, k);
        EXPECT_EQ(Utf8Length(p), k);
        EXPECT_EQ(p, std::string_view(tip).substr(0, p.size()));
    }
    EXPECT_EQ(Utf8Prefix("about 180° degrees", 10), "about 180°");
    EXPECT_EQ(Utf8Prefix("ab", 9), "ab");

    // Broken bytes read as replacement characters, one per bad byte, without reading past the end.
    struct Case {
        std::string bytes;
        std::size_t length;
    };
    const Case cases[] = {
        {"\xC2", 1},
        {"a\xE3\x80", 3},
        {"\xFF\xFE", 2},
        {"\xC0\xAF", 2} /* overlong '/' */,
        {"\xED\xA0\x80", 3} /* surrogate */,
        {"\xE3\x80\x8B", 1} /* 》 */,
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8Length(c.bytes), c.length) << c.bytes.size() << " bytes";
    std::size_t pos = 0;
    EXPECT_EQ(DecodeUtf8("\xF0\x9F\x98\x80", pos), U'\U0001F600');
    EXPECT_EQ(pos, 4u);
    std::string out;
    for (char32_t cp : {U'°', U'《', U'》', U'\U0001F600', char32_t{0xD800}})
        AppendUtf8(out, cp);
    EXPECT_EQ(out, "°《》\U0001F600\uFFFD");
}

TEST(RichText, TheEnemyTipParsesIntoStyledRuns) {
    const char* tip =
        "Tip: <size=20>Look for <color=aqua>arrows</color> <color=red>(red ones are "
        "stronger)</color> "
        "to use the bow or draw your sword to kill the enemies. <color=yellow>Shoot explosive "
        "barrels by bow to kill all your enemies around the explosion.</color></size>";
    const auto runs = ParseRichText(tip);
    const Color aqua{0, 1, 1, 1}, red{1, 0, 0, 1}, yellow{1, 1, 0, 1};
    ASSERT_EQ(runs.size(), 7u);
    EXPECT_EQ(runs[0], (TextRun{"Tip: ", 0, std::nullopt, false}));
    EXPECT_EQ(runs[1], (TextRun{"Look for ", 20, std::nullopt, false}));
    EXPECT_EQ(runs[2], (TextRun{"arrows", 20, aqua, false}));
    EXPECT_EQ(runs[3], (TextRun{" ", 20, std::nullopt, false}));
    EXPECT_EQ(runs[4], (TextRun{"(red ones are stronger)", 20, red, false}));
    EXPECT_EQ(runs[5].text, " to use the bow or draw your sword to kill the enemies. ");
    EXPECT_EQ(runs[6].color, yellow);
    EXPECT_EQ(runs[6].size, 20);
    EXPECT_EQ(StripRichText(tip).find('<'), std::string::npos);
}

TEST(RichText, NestingHexColoursAndMalformedTags) {
    struct Case {
        const char* text;
        std::vector<TextRun> runs;
    };
    const Color half{1, 0, 0, 128 / 255.0f};
    const std::vector<Case> cases = {
        {"<b>bold <size=30>big</size></b> plain",
         {{"bold ", 0, std::nullopt, true},
          {"big", 30, std::nullopt, true},
          {" plain", 0, std::nullopt, false}}},
        {"<color=#00ff00>g<color=#FF000080>r</color>g</color>",
         {{"g", 0, Color{0, 1, 0, 1}, false},
          {"r", 0, half, false},
          {"g", 0, Color{0, 1, 0, 1}, false}}},
        // Unknown tags, bad values and stray closings are text.
        {"a <blink>b</blink>", {{"a <blink>b</blink>", 0, std::nullopt, false}}},
        {"<size=big>x</size>", {{"<size=big>x</size>", 0, std::nullopt, false}}},
        {"<color=mauve>x</b>", {{"<color=mauve>x</b>", 0, std::nullopt, false}}},
        {"5 < 6 <b>ok", {{"5 < 6 ", 0, std::nullopt, false}, {"ok", 0, std::nullopt, true}}},
        {"<i>upright</i>", {{"upright", 0, std::nullopt, false}}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseRichText(c.text), c.runs) << c.text;
    EXPECT_FALSE(ParseColor("#12345"));
    EXPECT_FALSE(ParseColor("#GG0000"));
    EXPECT_EQ(ParseColor("grey"), ParseColor("#808080"));
}

class TextTest : public UiFixture {};

TEST_F(TextTest, TypingRevealsCodePointsOneByOne) {
    Entity& canvas = MakeCanvas();
    auto& text = MakeRect(canvas, "tip", {0.5f, 0.5f}, {0.5f, 0.5f}, {600, 100}).Add<Text>();
    text.text = kTurnTip;
    const int count = text.CharacterCount();
    EXPECT_EQ(count, static_cast<int>(std::string(kTurnTip).size()) - 1);
    const int degree = count - static_cast<int>(Utf8Length(" degrees.")) - 1;  // index of "°"
    text.maxVisibleCharacters = degree;
    EXPECT_EQ(StripRichText(text.Runs()[0].text).back(), '0');
    text.maxVisibleCharacters = degree + 1;
    EXPECT_EQ(text.Runs()[0].text.substr(text.Runs()[0].text.size() - 2), "°");
    text.maxVisibleCharacters = 0;
    EXPECT_TRUE(text.Runs().empty());

    // Tags do not count as letters, and a cut keeps each run's style.
    text.text = "Tip: <color=red>°C</color>";
    EXPECT_EQ(text.CharacterCount(), 7);
    text.maxVisibleCharacters = 6;
    const auto runs = text.Runs();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1].text, "°");
    EXPECT_TRUE(runs[1].color.has_value());
    text.richText = false;
    text.maxVisibleCharacters = -1;
    EXPECT_EQ(text.CharacterCount(), static_cast<int>(Utf8Length(text.text)));
}

TEST(TextLayout, WrapsAlignsAndBreaksLines) {
    ApproximateMeasurer m;  // 0.55 em a letter, 0.32 em a space, 1.17 em a line
    TextLayoutParams p;
    p.width = 100;
    p.height = 100;
    p.fontSize = 20;  // a letter 11 px, a space 6.4 px, a line 23.4 px
    p.alignment = TextAnchor::MiddleCenter;
    // "aaaa bbbb" is 44 + 6.4 + 44 = 94.4 px: fits on one line.
    TextLayout one = LayoutText(PlainText("aaaa bbbb"), p, m);
    ASSERT_EQ(one.lines, 1);
    EXPECT_NEAR(one.pieces[0].x, (100 - 94.4f) / 2, 1e-3);
    EXPECT_NEAR(one.pieces[0].y, (100 - 23.4f) / 2, 1e-3);
    // One more word wraps; the explicit break adds a line.
    TextLayout three = LayoutText(PlainText("aaaa bbbb cc\ndd"), p, m);
    EXPECT_EQ(three.lines, 3);
    EXPECT_NEAR(three.height, 3 * 23.4f, 1e-3);
    p.wrap = false;
    EXPECT_EQ(LayoutText(PlainText("aaaa bbbb cc\ndd"), p, m).lines, 2);
    // Lower right: the last line ends at the right edge and the block at the bottom.
    p.alignment = TextAnchor::LowerRight;
    TextLayout lr = LayoutText(PlainText("aa"), p, m);
    EXPECT_NEAR(lr.pieces[0].x + lr.pieces[0].width, 100, 1e-3);
    EXPECT_NEAR(lr.pieces[0].y, 100 - 23.4f, 1e-3);
    // A bigger run makes its line taller; the smaller piece sits at the bottom of it.
    p.alignment = TextAnchor::UpperLeft;
    TextLayout mixed = LayoutText(ParseRichText("a<size=40>B</size>"), p, m);
    ASSERT_EQ(mixed.pieces.size(), 2u);
    EXPECT_NEAR(mixed.height, 40 * 1.17f, 1e-3);
    EXPECT_NEAR(mixed.pieces[0].y, 40 * 1.17f - 23.4f, 1e-3);
    EXPECT_NEAR(mixed.pieces[1].x, 11, 1e-3);
}

}  // namespace
}  // namespace ridge
