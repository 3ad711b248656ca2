#pragma once
/// Visible user-interface elements: `Graphic` (the base), `Image` and `Text`. A graphic needs a
/// RectTransform on its object for its place; it draws and is hit only while enabled and active.

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/reflect/enum_names.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_layout.h"

#include <string>

namespace ridge {

class Graphic : public Behaviour {
public:
    static void Reflect(TypeInfo<Graphic>& t);

    /// Tint (Image) or text colour (Text), channels 0..1.
    Color color{1, 1, 1, 1};
    /// Whether the pointer hits this graphic (and is stopped by it).
    bool raycastTarget = true;

    /// The RectTransform on the same object, or nullptr.
    RectTransform* rectTransform() const;

protected:
    Graphic() = default;
};

/// How an Image is drawn.
enum class ImageType {
    /// The whole sprite stretched over the rect.
    Simple,
    /// Only the part `fillAmount` of the rect, cut by `fillMethod` (progress bars, cool-downs).
    Filled,
};

/// Which way a Filled image grows.
enum class FillMethod {
    /// From the left edge (origin 0) or the right edge (origin 1).
    Horizontal,
    /// From the bottom edge (origin 0) or the top edge (origin 1).
    Vertical,
    /// A sweep around the centre starting at the bottom (origin 0), right (1), top (2) or
    /// left (3), clockwise or not.
    Radial360,
};

/// A coloured rectangle, optionally textured with a sprite.
class Image : public Graphic {
public:
    static void Reflect(TypeInfo<Image>& t);

    /// Name of the sprite texture (resolved by the renderer); empty draws a plain rectangle.
    std::string sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    /// Start edge or angle of the fill, see FillMethod.
    int fillOrigin = 0;
    /// Part shown, 0..1 (clamped when drawn).
    float fillAmount = 1;
    /// Direction of a radial fill.
    bool fillClockwise = true;
    /// Radius of rounded corners in canvas pixels (0: square; at most half the shorter side).
    /// Drawn for untextured images that are not rotated and not radially filled.
    float cornerRadius = 0;
    /// Width of an outline drawn along the inside of the edge, canvas pixels (0: none).
    float outlineWidth = 0;
    /// Colour of the outline, channels 0..1 (times the opacity of what is above).
    Color outlineColor{1, 1, 1, 1};
};

/// Font weight of a Text.
enum class FontStyle { Normal, Bold };

/// A text block: UTF-8, optionally with rich-text tags (see rich_text.h).
class Text : public Graphic {
public:
    Text() { color = Color{0.196f, 0.196f, 0.196f, 1}; }
    static void Reflect(TypeInfo<Text>& t);

    /// The text, UTF-8. With `richText`, tags style parts of it.
    std::string text;
    /// Font size in canvas pixels (> 0).
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    /// Whether tags in `text` are read as styling (otherwise shown as written).
    bool richText = true;
    /// Break lines at spaces to fit the rect's width.
    bool wrap = true;
    /// Multiplier of the line height.
    float lineSpacing = 1;
    /// Shows only the first N visible code points (typed-out text); negative shows all.
    int maxVisibleCharacters = -1;
    /// Colour of a drop shadow drawn under the text (alpha 0: none), channels 0..1; it keeps
    /// texts readable over a bright sky.
    Color shadowColor{0, 0, 0, 0};
    /// Offset of the shadow, canvas pixels (x right, y up).
    Vec2 shadowOffset{2, -2};

    /// The styled runs of `text`, cut to `maxVisibleCharacters`.
    std::vector<TextRun> Runs() const;
    /// Number of visible code points of the whole text (tags not counted).
    int CharacterCount() const;
    /// Lays the text out in its rect (canvas pixels) with `measurer`.
    TextLayout Layout(const TextMeasurer& measurer) const;
};

}  // namespace ridge

RIDGE_ENUM_NAMES(ridge::ImageType, "Simple", "Filled");
RIDGE_ENUM_NAMES(ridge::FillMethod, "Horizontal", "Vertical", "Radial360");
RIDGE_ENUM_NAMES(ridge::FontStyle, "Normal", "Bold");
RIDGE_ENUM_NAMES(ridge::TextAnchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft",
                 "MiddleCenter", "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight");
