/*
 * Turns styled runs into placed pieces in two passes. The first cuts the runs into words and fills
 * lines greedily, with each piece's x counted from the start of its line. The second stacks the
 * lines and shifts them by the alignment, which has to wait because it needs the final line widths
 * and the total height. Every width and line height comes from the measurer.
 */
#include "engine/ui/text_layout.h"

#include "engine/core/utf8.h"

#include <algorithm>

namespace ridge {

float ApproximateMeasurer::Width(std::string_view utf8, float size, bool bold) const {
    float w = 0;
    // The loop has no step of its own: DecodeUtf8 moves `pos` past each character. "a b" at size
    // 10, not bold, gives (0.55 + 0.32 + 0.55) * 10 = 14.2.
    for (std::size_t pos = 0; pos < utf8.size();) {
        const char32_t cp = DecodeUtf8(utf8, pos);
        w += cp == U' ' ? 0.32f : (bold ? 0.6f : 0.55f);
    }
    return w * size;
}

namespace {

/// A word with the spaces after it, in one style (or a line break).
struct Token {
    std::string text;           // word followed by its spaces
    std::size_t wordBytes = 0;  // bytes of the word without trailing spaces
    const TextRun* run = nullptr;
    bool lineBreak = false;
};

// "ab  cd\n" gives "ab  " with wordBytes 2, "cd" with wordBytes 2, then a line break. Spaces at
// the start of a run form a token with wordBytes 0. Tokens point into `runs`, which must outlive
// them.
std::vector<Token> Tokenise(const std::vector<TextRun>& runs) {
    std::vector<Token> out;
    for (const TextRun& r : runs) {
        std::string_view s = r.text;
        std::size_t i = 0;
        while (i < s.size()) {
            if (s[i] == '\n') {
                out.push_back({"", 0, &r, true});
                ++i;
                continue;
            }
            std::size_t end = i;
            while (end < s.size() && s[end] != ' ' && s[end] != '\n')
                ++end;
            std::size_t spaces = end;
            while (spaces < s.size() && s[spaces] == ' ')
                ++spaces;
            out.push_back({std::string(s.substr(i, spaces - i)), end - i, &r, false});
            i = spaces;
        }
    }
    return out;
}

struct Line {
    std::vector<TextPiece> pieces;
    float width = 0;      // without trailing spaces
    float fullWidth = 0;  // with them
    float maxSize = 0;
};

}  // namespace

TextLayout LayoutText(const std::vector<TextRun>& runs, const TextLayoutParams& p,
                      const TextMeasurer& m) {
    // Starting with one line means that empty text still counts as one line high.
    std::vector<Line> lines(1);
    auto sizeOf = [&](const TextRun& r) { return r.size > 0 ? r.size : p.fontSize; };
    for (const Token& t : Tokenise(runs)) {
        const float size = sizeOf(*t.run);
        const bool bold = p.bold || t.run->bold;
        Line* line = &lines.back();
        if (t.lineBreak) {
            // The break's own size counts, so a blank line is as tall as the run that holds its
            // '\n'.
            line->maxSize = std::max(line->maxSize, size);
            lines.emplace_back();
            continue;
        }
        // Only the word must fit; its spaces may hang over the edge. With width 100 and 80 used, a
        // word of 20 (24 with its space) stays, and the next word wraps.
        const float wordW = m.Width(std::string_view(t.text).substr(0, t.wordBytes), size, bold);
        const float fullW = m.Width(t.text, size, bold);
        // A word that does not fit starts a new line, unless it is the line's first.
        if (p.wrap && !line->pieces.empty() && line->fullWidth + wordW > p.width + 0.01f) {
            lines.emplace_back();
            line = &lines.back();
        }
        // Pieces in the same style on one line merge, so a line draws in few calls.
        if (!line->pieces.empty() && line->pieces.back().size == size &&
            line->pieces.back().bold == bold && line->pieces.back().color == t.run->color) {
            line->pieces.back().text += t.text;
            line->pieces.back().width += fullW;
        } else {
            line->pieces.push_back({t.text, line->fullWidth, 0, fullW, size, bold, t.run->color});
        }
        // Must come before fullWidth grows: this leaves out the last spaces, so centred and
        // right-aligned lines ignore them.
        line->width = line->fullWidth + wordW;
        line->fullWidth += fullW;
        line->maxSize = std::max(line->maxSize, size);
    }

    TextLayout out;
    float y = 0;
    std::vector<float> tops;
    for (Line& line : lines) {
        if (line.maxSize == 0) line.maxSize = p.fontSize;
        tops.push_back(y);
        y += m.LineHeight(line.maxSize) * p.lineSpacing;
        out.width = std::max(out.width, line.width);
    }
    out.height = y;
    out.lines = static_cast<int>(lines.size());
    // Relies on TextAnchor listing its values row by row: MiddleRight is 5, so col 2 and row 1.
    const int col = static_cast<int>(p.alignment) % 3, row = static_cast<int>(p.alignment) / 3;
    const float dy = row == 0 ? 0 : row == 1 ? (p.height - out.height) / 2 : p.height - out.height;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        Line& line = lines[i];
        const float dx = col == 0   ? 0
                         : col == 1 ? (p.width - line.width) / 2
                                    : p.width - line.width;
        const float lineH = m.LineHeight(line.maxSize) * p.lineSpacing;
        for (TextPiece& piece : line.pieces) {
            piece.x += dx;
            // Smaller pieces sit on the line's bottom, near a shared baseline.
            piece.y = dy + tops[i] + lineH - m.LineHeight(piece.size) * p.lineSpacing;
            out.pieces.push_back(std::move(piece));
        }
    }
    return out;
}

}  // namespace ridge
