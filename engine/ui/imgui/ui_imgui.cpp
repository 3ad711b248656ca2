/*
 * Turns the UI system's draw items, focus ring and immediate GUI commands into ImGui draw-list
 * geometry, and loads the fonts they use. Canvas items arrive with y up and are flipped with the
 * screen height, while GUI commands are already y down. Text is laid out in its own units, emitted
 * axis-aligned through ImGui, and then has its vertices moved into a possibly rotated or skewed
 * frame. Images become either a polygon fan or, when unrotated and styled, ImGui rounded
 * rectangles. Fonts must be added to the atlas before measuring or drawing.
 */
#include "engine/ui/imgui/ui_imgui.h"

#include <imgui_internal.h>

#include "engine/core/log.h"
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <vector>

namespace ridge {
namespace {

// Latin with its extensions (Czech letters), Greek, Cyrillic, punctuation, currency, letter-like
// symbols, arrows, maths, shapes and the replacement character.
const ImWchar kMainRanges[] = {0x0020, 0x024F, 0x0370, 0x03FF, 0x0400, 0x04FF, 0x2000, 0x206F,
                               0x20A0, 0x20CF, 0x2100, 0x214F, 0x2190, 0x21FF, 0x2200, 0x22FF,
                               0x25A0, 0x25FF, 0x2600, 0x26FF, 0xFFFD, 0xFFFD, 0};
// CJK symbols and punctuation (《 》 「 」 ...) and full-width forms.
const ImWchar kFallbackRanges[] = {0x3000, 0x303F, 0xFF00, 0xFFEF, 0};
// The title face: printable ASCII, the en and em dashes and the ellipsis.
const ImWchar kTitleRanges[] = {0x0020, 0x007E, 0x2013, 0x2014, 0x2026, 0x2026, 0};
// The title face is rasterised at this many times the baked size.
constexpr float kTitleScale = 3;

// Clamps before rounding, so out-of-range tints cannot spill into a neighbouring channel of the
// packed colour; 0.196 becomes 50.
ImU32 ToImColor(Color c) {
    auto ch = [](float v) { return static_cast<int>(std::lround(math::Clamp01(v) * 255.0f)); };
    return IM_COL32(ch(c.r), ch(c.g), ch(c.b), ch(c.a));
}

Color Times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Measures with the regular or bold face, even for large bold text that FaceFor later draws with
// the title face. It holds copies of the font pointers, so the atlas that owns the fonts has to
// outlive it.
class ImGuiMeasurer final : public TextMeasurer {
public:
    explicit ImGuiMeasurer(UiFonts fonts) : fonts_(fonts) {}
    float Width(std::string_view utf8, float size, bool bold) const override {
        ImFont* f = bold && fonts_.bold ? fonts_.bold : fonts_.regular;
        if (!f || utf8.empty()) return 0;
        // No width limit and no wrapping here: breaking lines is the layout's job, which needs the
        // full width of each string.
        return f->CalcTextSizeA(size, FLT_MAX, -1.0f, utf8.data(), utf8.data() + utf8.size()).x;
    }
    float LineHeight(float size) const override { return size * 1.17f; }

private:
    UiFonts fonts_;
};

/// A screen-space frame for drawing into a rect: origin at its top-left corner, `ex` and `ey`
/// the ImGui-space steps of one unit right and one unit down.
struct Frame {
    ImVec2 origin;
    ImVec2 ex, ey;
    ImVec2 At(float x, float y) const {
        return {origin.x + ex.x * x + ey.x * y, origin.y + ex.y * x + ey.y * y};
    }
};

/// Maps the vertices from `first` on, drawn axis-aligned around `origin` at `scale`, into `f`.
void Reshape(ImDrawList& list, int first, const Frame& f, ImVec2 origin, float scale) {
    // The scale is a divisor below, so zero or negative scales leave the vertices as they are.
    if (scale <= 0) return;
    // An upright frame with the same scale would map each vertex onto itself; skipping it avoids
    // the work and any rounding drift in glyph positions.
    const bool identity = std::fabs(f.ex.x - scale) < 1e-4f && std::fabs(f.ey.y - scale) < 1e-4f &&
                          std::fabs(f.ex.y) < 1e-4f && std::fabs(f.ey.x) < 1e-4f;
    if (identity) return;
    for (int i = first; i < list.VtxBuffer.Size; ++i) {
        ImVec2& p = list.VtxBuffer[i].pos;
        // Undoes the scaling to get back to layout units, then lets the frame apply its own steps.
        // With scale 2, a vertex 20 pixels right of the origin is 10 units along `ex`.
        const float x = (p.x - origin.x) / scale, y = (p.y - origin.y) / scale;
        p = f.At(x, y);
    }
}

/// True when `font` has a glyph of its own for every code point of `text`.
bool HasEveryGlyph(const ImFont& font, std::string_view text) {
    const char* s = text.data();
    const char* end = s + text.size();
    while (s < end) {
        unsigned int c = 0;
        const int bytes = ImTextCharFromUtf8(&c, s, end);
        // Stops on a decoder that makes no progress, which would otherwise loop forever.
        if (bytes <= 0) return false;
        s += bytes;
        // Code points above 0xFFFF are refused before the cast, which would turn them into another
        // character where ImWchar is 16 bits wide.
        if (c > 0xFFFF || !font.FindGlyphNoFallback(static_cast<ImWchar>(c))) return false;
    }
    return true;
}

/// The face a piece is drawn with at `pixels` on screen.
ImFont* FaceFor(const UiFonts& fonts, const TextPiece& p, float pixels) {
    // The large face is used from twice the baked size, so with fonts baked at 18 pixels it starts
    // at 36. One missing glyph sends the whole piece back to the ordinary bold face, so a piece
    // never mixes the two.
    if (p.bold && fonts.titleBold && pixels >= 2 * fonts.bakedSize &&
        HasEveryGlyph(*fonts.titleBold, p.text))
        return fonts.titleBold;
    return p.bold && fonts.bold ? fonts.bold : fonts.regular;
}

void DrawTextLayout(ImDrawList& list, const UiFonts& fonts, const TextLayout& layout,
                    const Frame& frame, float scale, Color baseColor, Color multiply) {
    const ImVec2 origin = frame.origin;
    // Marks where this layout's vertices begin, so that Reshape leaves earlier shapes in the list
    // alone.
    const int first = list.VtxBuffer.Size;
    for (const TextPiece& p : layout.pieces) {
        ImFont* font = FaceFor(fonts, p, p.size * scale);
        if (!font) return;
        // A rich-text colour replaces the base colour but still fades with its alpha: a tag alpha
        // of 1, a base alpha of 0.5 and a multiplier alpha of 0.5 give 0.25.
        const Color c =
            Times(p.color ? Color{p.color->r, p.color->g, p.color->b, p.color->a * baseColor.a}
                          : baseColor,
                  multiply);
        // Drawn axis-aligned at the frame's origin, then reshaped into the frame.
        const ImVec2 at{origin.x + p.x * scale, origin.y + p.y * scale};
        list.AddText(font, p.size * scale, at, ToImColor(c), p.text.data(),
                     p.text.data() + p.text.size());
    }
    Reshape(list, first, frame, origin, scale);
}

/// A polygon fan from `points[0]` (the centre or a corner), in rect parameters u, v (0..1, v up).
void Fan(ImDrawList& list, const std::vector<ImVec2>& uv, const Corners& c, float screenH,
         ImU32 col, bool textured, ImVec2 t0, ImVec2 t1) {
    // An image filled to 0 has an empty shape and ends here.
    if (uv.size() < 3) return;
    auto pos = [&](ImVec2 p) {
        // Corners run lower left, upper left, upper right, lower right, so u follows the bottom
        // edge and v the left edge. That keeps rotated rects correct without a separate case.
        const Vec2 s = c[0] + (c[3] - c[0]) * p.x + (c[1] - c[0]) * p.y;
        return ImVec2{s.x, screenH - s.y};
    };
    auto tex = [&](ImVec2 p) {
        // v points up but `t0` belongs to the top of the sprite, so v = 1 reads `t0.y` and v = 0
        // reads `t1.y`. Untextured shapes sample the atlas's white pixel, which leaves the vertex
        // colour unchanged.
        return textured ? ImVec2{t0.x + (t1.x - t0.x) * p.x, t1.y + (t0.y - t1.y) * p.y}
                        : list._Data->TexUvWhitePixel;
    };
    const int n = static_cast<int>(uv.size());
    // The reserved counts must match what is written below: n points make n - 2 triangles, so 4
    // points need 6 indices.
    list.PrimReserve((n - 2) * 3, n);
    // Read after PrimReserve, which may start a new vertex offset and reset the index, and before
    // PrimWriteVtx, which advances it.
    const auto base = static_cast<ImDrawIdx>(list._VtxCurrentIdx);
    for (const ImVec2& p : uv)
        list.PrimWriteVtx(pos(p), tex(p), col);
    for (int i = 1; i + 1 < n; ++i) {
        list.PrimWriteIdx(base);
        list.PrimWriteIdx(static_cast<ImDrawIdx>(base + i));
        list.PrimWriteIdx(static_cast<ImDrawIdx>(base + i + 1));
    }
}

/// The part of the unit square an image shows: a polygon in u, v (v up).
std::vector<ImVec2> FillShape(const Image& img) {
    const float f = math::Clamp01(img.fillAmount);
    if (img.type != ImageType::Filled || f >= 1) return {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    if (f <= 0) return {};
    switch (img.fillMethod) {
        case FillMethod::Horizontal: {
            // A fill of 0.25 covers u from 0 to 0.25, or from 0.75 to 1 with origin 1. Any origin
            // other than 1 counts as the left edge; the vertical case works alike from the bottom.
            const float a = img.fillOrigin == 1 ? 1 - f : 0, b = img.fillOrigin == 1 ? 1 : f;
            return {{a, 0}, {a, 1}, {b, 1}, {b, 0}};
        }
        case FillMethod::Vertical: {
            const float a = img.fillOrigin == 1 ? 1 - f : 0, b = img.fillOrigin == 1 ? 1 : f;
            return {{0, a}, {0, b}, {1, b}, {1, a}};
        }
        case FillMethod::Radial360:
            break;
    }
    // Radial: from the centre, sweep from the origin's direction; corners keep edges straight.
    const float starts[] = {-90, 0, 90, 180};
    // Start angles are in degrees, anticlockwise from the right with v up, which is why a
    // clockwise sweep has a negative direction. Origins outside 0 to 3 are clamped to keep the
    // index in range.
    const float start = starts[std::clamp(img.fillOrigin, 0, 3)];
    const float dir = img.fillClockwise ? -1.0f : 1.0f;
    const float sweep = f * 360.0f;
    // Holds offsets along the sweep, not absolute angles. Half a clockwise fill from the top
    // sweeps 180 degrees and passes the corners at offsets 45 and 135, giving 0, 45, 135 and 180:
    // the right half of the square.
    std::vector<float> angles{0};
    for (float corner : {45.0f, 135.0f, 225.0f, 315.0f}) {
        // Offset of each corner from the start along the sweep direction, in [0, 360).
        float off = std::fmod(dir * (corner - start) + 720.0f, 360.0f);
        if (off > 0 && off < sweep) angles.push_back(off);
    }
    angles.push_back(sweep);
    // The corners were visited in a fixed order that need not match the sweep, and the fan needs
    // its rim points in sequence.
    std::sort(angles.begin(), angles.end());
    std::vector<ImVec2> out{{0.5f, 0.5f}};
    for (float off : angles) {
        const float a = (start + dir * off) * math::kDeg2Rad;
        const float dx = std::cos(a), dy = std::sin(a);
        // Stretches the direction until its larger component is 0.5, which puts the point on the
        // square's edge; at 45 degrees it lands exactly on the corner (1, 1).
        const float t = 0.5f / std::max(std::fabs(dx), std::fabs(dy));
        out.push_back({0.5f + dx * t, 0.5f + dy * t});
    }
    return out;
}

/// Draws an unrotated image with rounded corners and an outline: the part of its rect that
/// `shape` (an axis-aligned fill) covers. False when the image needs the general fan.
bool DrawRoundedImage(ImDrawList& list, const Image& img, const DrawItem& item, float screenH,
                      const std::vector<ImVec2>& shape, Color fill) {
    const Corners& c = item.corners;
    const bool axisAligned =
        std::fabs(c[0].x - c[1].x) < 1e-3f && std::fabs(c[0].y - c[3].y) < 1e-3f;
    // Checked apart from the point count, because a quarter radial fill also has 4 points: the
    // centre, both ends of the sweep and one corner.
    const bool radialCut = img.type == ImageType::Filled &&
                           img.fillMethod == FillMethod::Radial360 && img.fillAmount < 1;
    if (!axisAligned || shape.size() != 4 || radialCut) return false;
    // The bounds of the fill become the rectangle, so a partly filled bar gets its rounding and
    // outline around the filled part.
    ImVec2 lo = shape[0], hi = shape[0];
    for (const ImVec2& p : shape) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    const Vec2 size = c[2] - c[0];
    // u, v (v up) to ImGui's y-down screen.
    const ImVec2 pMin{c[0].x + size.x * lo.x, screenH - (c[0].y + size.y * hi.y)};
    const ImVec2 pMax{c[0].x + size.x * hi.x, screenH - (c[0].y + size.y * lo.y)};
    const float w = pMax.x - pMin.x, h = pMax.y - pMin.y;
    // Returns true because nothing is left to draw, so the caller does not go on to the fan.
    if (w <= 0 || h <= 0) return true;
    // Converted to screen pixels, then limited to half the shorter side: a radius of 20 at scale 2
    // on a 100 x 60 rect becomes 30, not 40.
    const float radius = std::clamp(img.cornerRadius * item.scale, 0.0f, std::min(w, h) * 0.5f);
    const ImDrawFlags corners = radius > 0 ? ImDrawFlags_RoundCornersAll : 0;
    if (fill.a > 0) list.AddRectFilled(pMin, pMax, ToImColor(fill), radius, corners);
    const float line = std::min(img.outlineWidth * item.scale, std::min(w, h) * 0.5f);
    if (line > 0) {
        // The outline takes the item's tint and opacity but not the image's own colour, so it can
        // show around a fully transparent fill.
        Color oc = Times(img.outlineColor, item.tint);
        oc.a *= item.alpha;
        // ImGui centres a stroke on its path, so the path moves in by half the width and its
        // radius shrinks by the same amount. A 4-pixel line on a radius of 10 runs at radius 8,
        // and its outer side meets the fill's edge at 10.
        const float half = line * 0.5f;
        if (oc.a > 0)
            list.AddRect({pMin.x + half, pMin.y + half}, {pMax.x - half, pMax.y - half},
                         ToImColor(oc), std::max(0.0f, radius - half), corners, line);
    }
    return true;
}

void DrawImage(ImDrawList& list, const Image& img, const DrawItem& item, float screenH,
               const UiTextureLookup& textures) {
    Color c = Times(img.color, item.tint);
    c.a *= item.alpha;
    ImTextureID id{};
    ImVec2 t0{0, 0}, t1{1, 1};
    // A sprite the lookup cannot resolve is drawn as a plain rectangle in the image's colour, with
    // any rounding and outline that apply.
    const bool textured = !img.sprite.empty() && textures && textures(img.sprite, id, t0, t1);
    const bool styled = img.cornerRadius > 0 || img.outlineWidth > 0;
    // Comes before the alpha test below, since an image with an invisible fill may still have a
    // visible outline. When it returns false, the shape is drawn by the fan without rounding or
    // outline.
    if (styled && !textured && DrawRoundedImage(list, img, item, screenH, FillShape(img), c))
        return;
    if (c.a <= 0) return;
    if (textured) list.PushTextureID(id);
    Fan(list, FillShape(img), item.corners, screenH, ToImColor(c), textured, t0, t1);
    if (textured) list.PopTextureID();
}

void DrawText(ImDrawList& list, const UiFonts& fonts, const TextMeasurer& m, const Text& text,
              const DrawItem& item, float screenH) {
    const Vec2 ul = item.corners[1], ur = item.corners[2], ll = item.corners[0];
    const RectTransform* rt = text.rectTransform();
    if (!rt) return;
    const Rect r = rt->rect();
    // Both sizes are divisors for the frame below.
    if (r.width <= 0 || r.height <= 0) return;
    Frame f;
    f.origin = {ul.x, screenH - ul.y};
    // Screen steps for one canvas pixel, taken from the real corners so rotation and scale carry
    // over. A rect 200 wide whose top corners lie 400 pixels apart gives (2, 0); the minus sign
    // turns y up into y down.
    f.ex = {(ur.x - ul.x) / r.width, -(ur.y - ul.y) / r.width};
    f.ey = {(ll.x - ul.x) / r.height, -(ll.y - ul.y) / r.height};
    Color multiply = item.tint;
    multiply.a *= item.alpha;
    const TextLayout layout = text.Layout(m);
    if (text.shadowColor.a > 0) {
        // The same glyphs in the shadow's colour (rich-text colours too), moved along the
        // rect's own axes.
        Frame shadow = f;
        // The offset is y up and the frame y down, hence the sign change: the default (2, -2)
        // moves the shadow 2 units right and 2 down in the rect's own directions.
        const float dx = text.shadowOffset.x, dy = -text.shadowOffset.y;
        shadow.origin = {f.origin.x + f.ex.x * dx + f.ey.x * dy,
                         f.origin.y + f.ex.y * dx + f.ey.y * dy};
        TextLayout dark = layout;
        // Clearing the piece colours makes each piece fall back to the base colour, which is the
        // shadow's in this pass.
        for (TextPiece& p : dark.pieces)
            p.color.reset();
        Color c = text.shadowColor;
        // Fades the shadow together with the text's own alpha; the item's opacity arrives through
        // `multiply`.
        c.a *= text.color.a;
        DrawTextLayout(list, fonts, dark, shadow, item.scale, c, multiply);
    }
    DrawTextLayout(list, fonts, layout, f, item.scale, text.color, multiply);
}

/// A quad without anti-aliased fringes (edges stay where the layout put them).
void Quad(ImDrawList& list, const ImVec2 (&p)[4], const ImVec2 (&uv)[4], ImU32 col) {
    list.PrimReserve(6, 4);
    // As in Fan, the base index is taken between reserving and writing.
    const auto base = static_cast<ImDrawIdx>(list._VtxCurrentIdx);
    for (int i = 0; i < 4; ++i)
        list.PrimWriteVtx(p[i], uv[i], col);
    for (int i : {0, 1, 2, 0, 2, 3})
        list.PrimWriteIdx(static_cast<ImDrawIdx>(base + i));
}

// Builds the frame from the GUI matrix with no screen-height flip, as its output is already in
// ImGui's space.
Frame GuiFrame(const GuiMatrix& m, float x, float y) {
    const Vec2 o = m.Apply({x, y});
    return {{o.x, o.y}, {m.a, m.b}, {m.c, m.d}};
}

void DrawCommand(ImDrawList& list, const UiFonts& fonts, const TextMeasurer& m,
                 const GuiCommand& cmd, const UiTextureLookup& textures) {
    const GuiRect& r = cmd.rect;
    const GuiMatrix& mx = cmd.matrix;
    auto at = [&](float x, float y) {
        const Vec2 p = mx.Apply({x, y});
        return ImVec2{p.x, p.y};
    };
    const ImVec2 corners[4] = {at(r.x, r.y), at(r.x + r.width, r.y),
                               at(r.x + r.width, r.y + r.height), at(r.x, r.y + r.height)};
    const ImVec2 w = list._Data->TexUvWhitePixel;
    const ImVec2 white[4] = {w, w, w, w};
    switch (cmd.kind) {
        case GuiCommand::Kind::Box:
            Quad(list, corners, white, ToImColor(cmd.color));
            break;
        case GuiCommand::Kind::Texture: {
            ImTextureID id{};
            ImVec2 t0{0, 0}, t1{1, 1};
            if (textures && textures(cmd.texture, id, t0, t1)) {
                const ImVec2 uv[4] = {t0, {t1.x, t0.y}, t1, {t0.x, t1.y}};
                list.PushTextureID(id);
                Quad(list, corners, uv, ToImColor(cmd.color));
                list.PopTextureID();
            } else {
                // An unresolved texture still shows its rect, as a solid quad in the command's
                // colour.
                Quad(list, corners, white, ToImColor(cmd.color));
            }
            break;
        }
        case GuiCommand::Kind::Label: {
            TextLayoutParams p;
            p.width = r.width;
            p.height = r.height;
            p.fontSize = static_cast<float>(std::max(1, cmd.style.fontSize));
            p.bold = cmd.style.fontStyle == FontStyle::Bold;
            p.alignment = cmd.style.alignment;
            p.wrap = cmd.style.wordWrap;
            const auto runs = cmd.style.richText ? ParseRichText(cmd.text) : PlainText(cmd.text);
            Frame f = GuiFrame(mx, r.x, r.y);
            // Drawn at scale 1, so all scaling and rotation by the matrix happens in Reshape.
            // FaceFor therefore sees the unscaled font size, and a label enlarged by its matrix
            // does not switch to the title face.
            DrawTextLayout(list, fonts, LayoutText(runs, p, m), f, 1.0f, cmd.color, {1, 1, 1, 1});
            break;
        }
    }
}

}  // namespace

UiFontFiles DefaultUiFontFiles() {
    UiFontFiles f;
    f.regular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    f.bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    // The error_code overload makes an unreadable path count as absent instead of throwing. The
    // first candidate found wins; the regular and bold paths are not tested until AddUiFonts.
    std::error_code ec;
    for (const char* candidate : {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
                                  "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"})
        if (std::filesystem::is_regular_file(candidate, ec)) {
            f.fallback = candidate;
            break;
        }
    return f;
}

bool AddUiFonts(ImFontAtlas& atlas, UiFonts& out, float pixelSize, const UiFontFiles& files,
                std::string* error) {
    std::error_code ec;
    const bool haveFallback =
        !files.fallback.empty() && std::filesystem::is_regular_file(files.fallback, ec);
    if (!haveFallback)
        Log::Warn(
            "UI fonts: no CJK fallback font (install fonts-wqy-microhei); '《' and '》' draw as "
            "'?'");
    auto add = [&](const std::string& file) -> ImFont* {
        // Tested first because ImGui asserts on a font file it cannot open.
        if (!std::filesystem::is_regular_file(file, ec)) return nullptr;
        ImFontConfig main;
        main.OversampleH = 2;
        // ImGui keeps the pointer to the ranges instead of copying them, so the tables must stay
        // alive until the atlas is built; here they are namespace constants.
        ImFont* font = atlas.AddFontFromFileTTF(file.c_str(), pixelSize, &main, kMainRanges);
        if (font && haveFallback) {
            ImFontConfig merge;
            // Merging adds glyphs to the font added just before, so this call has to follow the
            // main face directly.
            merge.MergeMode = true;
            merge.FontNo = files.fallbackFace;
            atlas.AddFontFromFileTTF(files.fallback.c_str(), pixelSize, &merge, kFallbackRanges);
        }
        return font;
    };
    // Cleared up front so that a failed load leaves no pointers from an earlier call.
    out = {};
    out.regular = add(files.regular);
    if (!out.regular) {
        if (error)
            *error = "UI font '" + files.regular + "' cannot be loaded (package fonts-dejavu-core)";
        return false;
    }
    out.bold = add(files.bold);
    if (!out.bold) {
        Log::Warn("UI fonts: bold font '{}' missing; bold text uses the regular face", files.bold);
        // Bold text then keeps working in the regular face, and a missing bold file does not fail
        // the call.
        out.bold = out.regular;
    }
    out.bakedSize = pixelSize;
    // Tests the file, not `out.bold`, which may be the regular face by now. Without the file no
    // title face is set and FaceFor stays with the ordinary ones. At a pixel size of 18 the title
    // face is rasterised at 54.
    if (std::filesystem::is_regular_file(files.bold, ec)) {
        ImFontConfig title;
        out.titleSize = pixelSize * kTitleScale;
        out.titleBold =
            atlas.AddFontFromFileTTF(files.bold.c_str(), out.titleSize, &title, kTitleRanges);
    }
    return true;
}

// Gives code outside this drawing pass the same widths DrawUi lays text out with, so both break
// lines at the same places.
std::shared_ptr<const TextMeasurer> MakeImGuiMeasurer(const UiFonts& fonts) {
    return std::make_shared<ImGuiMeasurer>(fonts);
}

void DrawUi(UiSystem& ui, ImDrawList& list, const UiFonts& fonts, const UiTextureLookup& textures) {
    const float screenH = ui.screenSize().y;
    const ImGuiMeasurer measurer(fonts);
    // Order is depth here: items are painted as collected, then the focus ring, then the GUI
    // commands over everything. Graphics that are neither Image nor Text are passed over.
    for (const DrawItem& item : ui.CollectDrawables()) {
        if (const auto* img = dynamic_cast<const Image*>(item.graphic))
            DrawImage(list, *img, item, screenH, textures);
        else if (const auto* text = dynamic_cast<const Text*>(item.graphic))
            DrawText(list, fonts, measurer, *text, item, screenH);
    }
    // The focus ring over the canvases: the focused widget is reachable, so nothing covers
    // its middle; the ring stays visible over a neighbour's edge.
    if (const std::optional<FocusRing> ring = ui.FocusHighlight()) {
        const Rect& r = ring->rect;
        const float half = ring->width * 0.5f;
        // The rect is y up, so its top edge becomes the smaller y. Insetting by half the width
        // keeps the stroke inside: on a 600-pixel screen, a rect at y 100 with height 50 and a
        // ring width of 4 runs from 452 to 498.
        const ImVec2 pMin{r.x + half, screenH - (r.y + r.height) + half};
        const ImVec2 pMax{r.x + r.width - half, screenH - r.y - half};
        // A rect too small for its ring, or a ring without width, draws nothing.
        if (pMax.x > pMin.x && pMax.y > pMin.y && ring->width > 0)
            list.AddRect(pMin, pMax, ToImColor(ring->color),
                         std::clamp(ring->radius - half, 0.0f,
                                    std::min(pMax.x - pMin.x, pMax.y - pMin.y) * 0.5f),
                         ImDrawFlags_RoundCornersAll, ring->width);
    }
    for (const GuiCommand& cmd : ui.GuiCommands())
        DrawCommand(list, fonts, measurer, cmd, textures);
}

}  // namespace ridge
