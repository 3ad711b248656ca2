#pragma once
/// Rich text: a UTF-8 string with markup tags, split into runs of one style.
///
/// Tags: `<b>...</b>` bold, `<i>...</i>` accepted (drawn upright), `<size=N>...</size>` font size
/// in pixels of the canvas, `<color=NAME>` or `<color=#rrggbb>` / `<color=#rrggbbaa>` ...
/// `</color>`. Tags nest; a closing tag ends the innermost open tag of its kind. Anything that is
/// not a well-formed tag (an unknown tag, a bad value, a stray closing tag) is shown as text, and
/// tags left open apply to the end.

#include "engine/math/math.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ridge {

/// A stretch of text in one style.
struct TextRun {
    /// The visible text (UTF-8, tags removed).
    std::string text;
    /// Font size in canvas pixels; 0 = the text's own size.
    float size = 0;
    /// Colour from a colour tag; empty = the text's own colour.
    std::optional<Color> color;
    bool bold = false;

    friend bool operator==(const TextRun&, const TextRun&) = default;
};

/// Splits `text` into runs; neighbouring runs differ in style. Empty text gives no runs.
std::vector<TextRun> ParseRichText(std::string_view text);
/// `text` as one plain run (markup shown as it is written).
std::vector<TextRun> PlainText(std::string_view text);
/// The visible text of `text` with its tags removed.
std::string StripRichText(std::string_view text);
/// The colour of a colour name (aqua, black, blue, brown, cyan, darkblue, fuchsia, green, grey,
/// gray, lightblue, lime, magenta, maroon, navy, olive, orange, purple, red, silver, teal, white,
/// yellow) or of "#rrggbb" / "#rrggbbaa"; empty for anything else.
std::optional<Color> ParseColor(std::string_view nameOrHex);
/// Keeps the first `count` visible code points of `runs`, dropping the rest (runs emptied by the
/// cut are removed).
void TruncateRuns(std::vector<TextRun>& runs, std::size_t count);
/// Number of visible code points in `runs`.
std::size_t VisibleLength(const std::vector<TextRun>& runs);

}  // namespace ridge
