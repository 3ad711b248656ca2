/*
 * Splits marked-up text into styled runs in one left-to-right scan, with a stack of open tags.
 * ParseRichText finds a candidate tag, ReadTag judges it, StyleOf rebuilds the current style from
 * the stack, and Append adds text under that style. Text that fails as a tag is appended as
 * written, so malformed markup is not an error. The length and truncation helpers work on the
 * finished runs and count code points, not bytes.
 */
#include "engine/ui/rich_text.h"

#include "engine/core/utf8.h"

#include <array>
#include <charconv>
#include <cmath>
#include <utility>

namespace ridge {
namespace {

Color Rgb(int r, int g, int b) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
            static_cast<float>(b) / 255.0f, 1.0f};
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Italic is tracked so that its tags pair up and vanish from the text, although Style has no field
// for it.
enum class TagKind { Bold, Italic, Size, Color };

struct OpenTag {
    TagKind kind;
    float size = 0;
    Color color;
};

struct Style {
    float size = 0;
    std::optional<Color> color;
    bool bold = false;
};

// Replays the open tags outermost first, so the innermost size or colour wins. With sizes 20 and
// 30 open the result is 30; once the inner tag is erased, the next rebuild gives 20 again.
Style StyleOf(const std::vector<OpenTag>& open) {
    Style s;
    for (const OpenTag& t : open) {
        if (t.kind == TagKind::Bold) s.bold = true;
        if (t.kind == TagKind::Size) s.size = t.size;
        if (t.kind == TagKind::Color) s.color = t.color;
    }
    return s;
}

/// Reads a tag body (between '<' and '>'); false when it is not a tag we understand.
bool ReadTag(std::string_view body, bool& closing, OpenTag& tag) {
    closing = !body.empty() && body.front() == '/';
    if (closing) body.remove_prefix(1);
    std::string_view name = body, value;
    if (auto eq = body.find('='); eq != std::string_view::npos) {
        name = body.substr(0, eq);
        value = body.substr(eq + 1);
        // Only a matching pair of quotes is stripped. The length test keeps a lone quote character
        // from counting as both ends.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front())
            value = value.substr(1, value.size() - 2);
    }
    if (name == "b")
        tag.kind = TagKind::Bold;
    else if (name == "i")
        tag.kind = TagKind::Italic;
    else if (name == "size")
        tag.kind = TagKind::Size;
    else if (name == "color")
        tag.kind = TagKind::Color;
    else
        return false;
    const bool wantsValue = tag.kind == TagKind::Size || tag.kind == TagKind::Color;
    // A closing tag may carry no '=' at all: "/size" passes, while "/size=3" and "/size=" are
    // shown as text.
    if (closing) return value.empty() && body.find('=') == std::string_view::npos;
    if (!wantsValue) return body.find('=') == std::string_view::npos;
    if (tag.kind == TagKind::Size) {
        float v = 0;
        auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
        // The end check refuses trailing characters such as "12px", and isfinite refuses "inf" and
        // "nan", which from_chars accepts. Zero is refused because a run size of 0 means the
        // text's own size.
        if (ec != std::errc() || end != value.data() + value.size() || !std::isfinite(v) || v <= 0)
            return false;
        tag.size = v;
        return true;
    }
    auto c = ParseColor(value);
    if (!c) return false;
    tag.color = *c;
    return true;
}

void Append(std::vector<TextRun>& runs, std::string_view text, const Style& s) {
    if (text.empty()) return;
    // Merging equal styles keeps the rule that neighbouring runs differ. "a<i>b</i>" therefore
    // ends up as the single run "ab".
    if (!runs.empty() && runs.back().size == s.size && runs.back().color == s.color &&
        runs.back().bold == s.bold) {
        runs.back().text += text;
        return;
    }
    TextRun run;
    run.text = std::string(text);
    run.size = s.size;
    run.color = s.color;
    run.bold = s.bold;
    runs.push_back(std::move(run));
}

}  // namespace

std::optional<Color> ParseColor(std::string_view v) {
    if (!v.empty() && v.front() == '#') {
        v.remove_prefix(1);
        // Besides fixing the format, this makes the length even, so v[i + 1] below stays in range.
        // With six digits the alpha keeps its initial 1.
        if (v.size() != 6 && v.size() != 8) return std::nullopt;
        std::array<float, 4> ch{1, 1, 1, 1};
        for (std::size_t i = 0; i < v.size(); i += 2) {
            const int hi = HexDigit(v[i]), lo = HexDigit(v[i + 1]);
            if (hi < 0 || lo < 0) return std::nullopt;
            // "80" gives 8 * 16 + 0 = 128, and 128 / 255 is about 0.502.
            ch[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        return Color{ch[0], ch[1], ch[2], ch[3]};
    }
    static const std::pair<std::string_view, Color> kNames[] = {
        {"aqua", Rgb(0, 255, 255)},        {"black", Rgb(0, 0, 0)},
        {"blue", Rgb(0, 0, 255)},          {"brown", Rgb(165, 42, 42)},
        {"cyan", Rgb(0, 255, 255)},        {"darkblue", Rgb(0, 0, 160)},
        {"fuchsia", Rgb(255, 0, 255)},     {"green", Rgb(0, 128, 0)},
        {"grey", Rgb(128, 128, 128)},      {"gray", Rgb(128, 128, 128)},
        {"lightblue", Rgb(173, 216, 230)}, {"lime", Rgb(0, 255, 0)},
        {"magenta", Rgb(255, 0, 255)},     {"maroon", Rgb(128, 0, 0)},
        {"navy", Rgb(0, 0, 128)},          {"olive", Rgb(128, 128, 0)},
        {"orange", Rgb(255, 165, 0)},      {"purple", Rgb(128, 0, 128)},
        {"red", Rgb(255, 0, 0)},           {"silver", Rgb(192, 192, 192)},
        {"teal", Rgb(0, 128, 128)},        {"white", Rgb(255, 255, 255)},
        {"yellow", Rgb(255, 255, 0)},
    };
    // The match is exact and case-sensitive: "red" is found, "Red" is not.
    for (const auto& [name, color] : kNames)
        if (name == v) return color;
    return std::nullopt;
}

std::vector<TextRun> ParseRichText(std::string_view text) {
    std::vector<TextRun> runs;
    std::vector<OpenTag> open;
    Style style;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t lt = text.find('<', pos);
        if (lt == std::string_view::npos) {
            Append(runs, text.substr(pos), style);
            break;
        }
        Append(runs, text.substr(pos, lt - pos), style);
        const std::size_t gt = text.find('>', lt + 1);
        const std::size_t nextLt = text.find('<', lt + 1);
        // In "a < b <b>c</b>" another '<' comes before the first '>', so the first one is plain
        // text. Scanning resumes just behind it, which lets the real tag still be found.
        if (gt == std::string_view::npos || (nextLt != std::string_view::npos && nextLt < gt)) {
            Append(runs, "<", style);  // a lone '<' is just a character
            pos = lt + 1;
            continue;
        }
        bool closing = false;
        OpenTag tag{TagKind::Bold, 0, Color{}};
        bool understood = ReadTag(text.substr(lt + 1, gt - lt - 1), closing, tag);
        if (understood && closing) {
            // Stays false unless a matching open tag is found, so a stray closing tag falls
            // through to being shown as text.
            understood = false;
            for (auto it = open.rbegin(); it != open.rend(); ++it)
                if (it->kind == tag.kind) {
                    // The base() of a reverse iterator points one element further on, so
                    // next(it).base() is the element `it` refers to. Tags opened after it stay
                    // open: in "<b><color=red>x</b>y" the y is still red but no longer bold.
                    open.erase(std::next(it).base());
                    understood = true;
                    break;
                }
        } else if (understood) {
            open.push_back(tag);
        }
        if (understood)
            style = StyleOf(open);
        else
            Append(runs, text.substr(lt, gt - lt + 1), style);
        pos = gt + 1;
    }
    return runs;
}

std::vector<TextRun> PlainText(std::string_view text) {
    if (text.empty()) return {};
    TextRun run;
    run.text = std::string(text);
    return {run};
}

// Goes through the parser, so markup that would be displayed is kept: "a<x>b" comes back
// unchanged.
std::string StripRichText(std::string_view text) {
    std::string out;
    for (const TextRun& r : ParseRichText(text))
        out += r.text;
    return out;
}

std::size_t VisibleLength(const std::vector<TextRun>& runs) {
    std::size_t n = 0;
    for (const TextRun& r : runs)
        n += Utf8Length(r.text);
    return n;
}

void TruncateRuns(std::vector<TextRun>& runs, std::size_t count) {
    std::size_t left = count;
    std::size_t keep = 0;
    // With runs "abc" and "de" and count 4, the first run leaves 1, the second is cut to "d" and
    // both stay. With count 3 the loop stops after the first run, and count 0 clears everything.
    for (; keep < runs.size() && left > 0; ++keep) {
        const std::size_t len = Utf8Length(runs[keep].text);
        if (len > left) runs[keep].text = std::string(Utf8Prefix(runs[keep].text, left));
        // The min keeps this unsigned counter from wrapping when the run is longer than what is
        // left.
        left -= std::min(len, left);
    }
    runs.resize(keep);
}

}  // namespace ridge
