#pragma once
/// Lays out styled text inside a rectangle: word wrapping, explicit line breaks, alignment.
/// Works with any font through `TextMeasurer`; headless runs use an approximate measurer so
/// layout (and everything that depends on it) behaves the same without a renderer.

#include "engine/ui/rich_text.h"

#include <string>
#include <string_view>
#include <vector>

namespace ridge {

/// Where text sits in its rectangle.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

/// Font metrics for layout.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    /// Width in pixels of `utf8` (no line breaks) at font size `size` pixels.
    virtual float Width(std::string_view utf8, float size, bool bold) const = 0;
    /// Distance between baselines of two lines at `size` pixels (line spacing 1).
    virtual float LineHeight(float size) const = 0;
};

/// Metrics close to DejaVu Sans: an average advance of 0.55 x size (0.32 for spaces, 0.6 bold),
/// line height 1.17 x size. Used headless and in tests.
class ApproximateMeasurer final : public TextMeasurer {
public:
    float Width(std::string_view utf8, float size, bool bold) const override;
    float LineHeight(float size) const override { return size * 1.17f; }
};

/// What to lay out and where.
struct TextLayoutParams {
    /// Size of the rectangle in pixels.
    float width = 100, height = 30;
    /// Font size of runs without a size tag, pixels.
    float fontSize = 14;
    /// Bold for every run.
    bool bold = false;
    TextAnchor alignment = TextAnchor::UpperLeft;
    /// Break lines at spaces to fit the width (otherwise only at '\n').
    bool wrap = true;
    /// Multiplier of the line height.
    float lineSpacing = 1;
};

/// One piece of a line in one style, placed in the rectangle: x from the left edge, y from the
/// top edge to the top of the piece's line box, y growing downwards; pixels.
struct TextPiece {
    std::string text;
    float x = 0, y = 0, width = 0;
    /// Font size in pixels.
    float size = 14;
    bool bold = false;
    /// The run's own colour, empty for the text's colour.
    std::optional<Color> color;
};

/// The laid-out text.
struct TextLayout {
    std::vector<TextPiece> pieces;
    /// Number of lines.
    int lines = 0;
    /// Width of the widest line and height of all lines, pixels.
    float width = 0, height = 0;
};

/// Lays out `runs` in a rectangle of `params`.
TextLayout LayoutText(const std::vector<TextRun>& runs, const TextLayoutParams& params,
                      const TextMeasurer& measurer);

}  // namespace ridge
