#pragma once
/// The immediate-mode GUI: drawing calls made from `OnImmediateGui` (labels such as a frame-rate
/// display, rotated textures such as off-screen waypoint arrows).
///
/// Coordinates are screen pixels from the top-left corner with y growing downwards (unlike the
/// canvases' lower-left origin). Calls are recorded by the running world's UI system during its
/// immediate-mode pass and drawn by the renderer after the frame; each pass starts with an
/// identity matrix, a white tint and no commands.

#include "engine/math/math.h"
#include "engine/reflect/enum_names.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text_layout.h"

#include <string>
#include <string_view>

namespace ridge {

template <typename S>
class RecordInfo;

/// A rectangle of the immediate-mode GUI: top-left corner, size; pixels, y down.
struct GuiRect {
    float x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const GuiRect&, const GuiRect&) = default;
};

/// How a label looks.
struct GuiStyle {
    /// Font size in pixels (> 0).
    int fontSize = 14;
    Color textColor{1, 1, 1, 1};
    TextAnchor alignment = TextAnchor::UpperLeft;
    FontStyle fontStyle = FontStyle::Normal;
    /// Break lines at spaces to fit the rect's width.
    bool wordWrap = false;
    /// Reads rich-text tags in the label.
    bool richText = true;
    static void Reflect(RecordInfo<GuiStyle>& r);
};

/// A 2-D affine transform of GUI points: p' = (a p.x + c p.y + tx, b p.x + d p.y + ty).
struct GuiMatrix {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    /// This transform applied after `inner`.
    GuiMatrix operator*(const GuiMatrix& inner) const;
    friend bool operator==(const GuiMatrix&, const GuiMatrix&) = default;
};

/// One recorded drawing call.
struct GuiCommand {
    enum class Kind { Label, Box, Texture };
    Kind kind = Kind::Label;
    /// The rect as given, before `matrix`.
    GuiRect rect;
    /// The GUI matrix when the call was made.
    GuiMatrix matrix;
    /// Label text (UTF-8).
    std::string text;
    /// Texture name (Texture) — resolved by the renderer.
    std::string texture;
    /// Fill (Box), tint (Texture) or text colour (Label), with the GUI tint applied.
    Color color{1, 1, 1, 1};
    GuiStyle style;
};

namespace Gui {

/// Draws `text` in `rect` with `style`.
void Label(const GuiRect& rect, std::string_view text, const GuiStyle& style = {});
/// Fills `rect` with `color`.
void Box(const GuiRect& rect, Color color);
/// Draws the texture named `texture` stretched over `rect`.
void DrawTexture(const GuiRect& rect, std::string_view texture);

/// The current GUI matrix applied to every call.
GuiMatrix Matrix();
void SetMatrix(const GuiMatrix& m);
/// Turns later calls by `degrees` (clockwise on screen) around the screen point `pivot` (pixels,
/// y down), after the current matrix.
void RotateAroundPivot(float degrees, Vec2 pivot);
/// Tint multiplied into every later call's colour.
Color Tint();
void SetTint(Color tint);
/// Screen size in pixels.
Vec2 ScreenSize();

}  // namespace Gui
}  // namespace ridge
