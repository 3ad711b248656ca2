/*
 * Registers the fields of the visible elements for reflection and turns a Text's settings into
 * styled runs and a finished layout. Layout builds on Runs, so the typed-out limit is applied
 * before lines are broken and aligned, while CharacterCount ignores that limit.
 */
#include "engine/ui/graphic.h"

#include "engine/core/entity.h"

#include <algorithm>

namespace ridge {

void Graphic::Reflect(TypeInfo<Graphic>& t) {
    t.field("color", &Graphic::color).field("raycastTarget", &Graphic::raycastTarget);
}

RectTransform* Graphic::rectTransform() const { return Get<RectTransform>(); }

void Image::Reflect(TypeInfo<Image>& t) {
    t.base<Graphic>()
        .field("sprite", &Image::sprite)
        .field("type", &Image::type)
        .field("fillMethod", &Image::fillMethod)
        .field("fillOrigin", &Image::fillOrigin)
        .field("fillAmount", &Image::fillAmount)
        .field("fillClockwise", &Image::fillClockwise)
        .field("cornerRadius", &Image::cornerRadius)
        .field("outlineWidth", &Image::outlineWidth)
        .field("outlineColor", &Image::outlineColor);
}

void Text::Reflect(TypeInfo<Text>& t) {
    t.base<Graphic>()
        .field("text", &Text::text)
        .field("fontSize", &Text::fontSize)
        .field("fontStyle", &Text::fontStyle)
        .field("alignment", &Text::alignment)
        .field("richText", &Text::richText)
        .field("wrap", &Text::wrap)
        .field("lineSpacing", &Text::lineSpacing)
        .field("maxVisibleCharacters", &Text::maxVisibleCharacters)
        .field("shadowColor", &Text::shadowColor)
        .field("shadowOffset", &Text::shadowOffset);
}

std::vector<TextRun> Text::Runs() const {
    std::vector<TextRun> runs = richText ? ParseRichText(text) : PlainText(text);
    // Tested before the cast, since a negative int would become a huge unsigned count. Zero is a
    // real limit and shows nothing.
    if (maxVisibleCharacters >= 0)
        TruncateRuns(runs, static_cast<std::size_t>(maxVisibleCharacters));
    return runs;
}

int Text::CharacterCount() const {
    // Parses the same way as Runs, so a typing effect can raise `maxVisibleCharacters` from 0 up
    // to this count.
    return static_cast<int>(VisibleLength(richText ? ParseRichText(text) : PlainText(text)));
}

TextLayout Text::Layout(const TextMeasurer& measurer) const {
    TextLayoutParams p;
    // Without a RectTransform the width and height keep the defaults of TextLayoutParams.
    if (const RectTransform* rt = rectTransform()) {
        const Rect r = rt->rect();
        p.width = r.width;
        p.height = r.height;
    }
    // A font size of 0 or less is laid out as 1, and a line spacing of 0 or less as 1.
    p.fontSize = static_cast<float>(std::max(1, fontSize));
    p.bold = fontStyle == FontStyle::Bold;
    p.alignment = alignment;
    p.wrap = wrap;
    p.lineSpacing = lineSpacing > 0 ? lineSpacing : 1.0f;
    return LayoutText(Runs(), p, measurer);
}

}  // namespace ridge
