/*
 * Turns free drawing functions into GuiCommand records kept by the current world's UI system.
 * Label, Box and DrawTexture fill a command and pass it to Add, which stamps the current matrix on
 * it and hands it to UiSystem::Record. Matrix and tint live in the UI system, so changing them
 * affects later calls but not commands already recorded. Without a world or a UI system, draws and
 * setters do nothing and getters return defaults.
 */
#include "engine/ui/immediate_gui.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/reflect/field_codec.h"
#include "engine/ui/ui_system.h"

#include <cmath>

namespace ridge {

void GuiStyle::Reflect(RecordInfo<GuiStyle>& r) {
    r.field("fontSize", &GuiStyle::fontSize)
        .field("textColor", &GuiStyle::textColor)
        .field("alignment", &GuiStyle::alignment)
        .field("fontStyle", &GuiStyle::fontStyle)
        .field("wordWrap", &GuiStyle::wordWrap)
        .field("richText", &GuiStyle::richText);
}

// The product applies `m` first: a scale by 2 (a = d = 2) times a shift with tx = 5 gives tx = 2 *
// 5 + 0 = 10.
GuiMatrix GuiMatrix::operator*(const GuiMatrix& m) const {
    return {a * m.a + c * m.b, b * m.a + d * m.b,        a * m.c + c * m.d,
            b * m.c + d * m.d, a * m.tx + c * m.ty + tx, b * m.tx + d * m.ty + ty};
}

namespace Gui {
namespace {

UiSystem* System() {
    World* w = World::Current();
    UiSystem* ui = w ? w->System<UiSystem>() : nullptr;
    // Static, so the warning is logged once per process, not once per call or per world.
    static bool warned = false;
    if (!ui && !warned) {
        warned = true;
        Log::Warn("immediate-mode GUI call without a UI system (InstallUi): nothing is drawn");
    }
    return ui;
}

Color Times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

bool Finite(const GuiRect& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) &&
           std::isfinite(r.height);
}

void Add(GuiCommand c) {
    UiSystem* ui = System();
    if (!ui) return;
    if (!Finite(c.rect)) {
        Log::Error("immediate-mode GUI call with a non-finite rect refused");
        return;
    }
    // Captured at call time; the caller has already multiplied the tint into the colour.
    c.matrix = ui->guiMatrix;
    ui->Record(std::move(c));
}

}  // namespace

void Label(const GuiRect& rect, std::string_view text, const GuiStyle& style) {
    GuiCommand c;
    c.kind = GuiCommand::Kind::Label;
    c.rect = rect;
    c.text = std::string(text);
    c.style = style;
    c.color = Times(style.textColor, Tint());
    Add(std::move(c));
}

void Box(const GuiRect& rect, Color color) {
    GuiCommand c;
    c.kind = GuiCommand::Kind::Box;
    c.rect = rect;
    c.color = Times(color, Tint());
    Add(std::move(c));
}

void DrawTexture(const GuiRect& rect, std::string_view texture) {
    GuiCommand c;
    c.kind = GuiCommand::Kind::Texture;
    c.rect = rect;
    c.texture = std::string(texture);
    c.color = Tint();
    Add(std::move(c));
}

GuiMatrix Matrix() {
    UiSystem* ui = System();
    return ui ? ui->guiMatrix : GuiMatrix{};
}

void SetMatrix(const GuiMatrix& m) {
    if (UiSystem* ui = System()) ui->guiMatrix = m;
}

void RotateAroundPivot(float degrees, Vec2 pivot) {
    if (!std::isfinite(degrees) || !std::isfinite(pivot.x) || !std::isfinite(pivot.y)) {
        Log::Error("Gui::RotateAroundPivot({}, ({}, {})) refused: non-finite value", degrees,
                   pivot.x, pivot.y);
        return;
    }
    UiSystem* ui = System();
    if (!ui) return;
    // At 90 degrees around (10, 0), cs = 0 and sn = 1 give tx = 10 and ty = -10, so the pivot maps
    // to (0 + 10, 10 - 10) = (10, 0), itself.
    const float r = degrees * math::kDeg2Rad, cs = std::cos(r), sn = std::sin(r);
    // Translate the pivot to the origin, turn (clockwise on a y-down screen), translate back.
    const GuiMatrix rotate{cs,
                           sn,
                           -sn,
                           cs,
                           pivot.x - cs * pivot.x + sn * pivot.y,
                           pivot.y - sn * pivot.x - cs * pivot.y};
    // Multiplying on the left turns points the current matrix has already moved, which keeps the
    // pivot in screen pixels.
    ui->guiMatrix = rotate * ui->guiMatrix;
}

Color Tint() {
    UiSystem* ui = System();
    return ui ? ui->guiTint : Color{};
}

void SetTint(Color tint) {
    if (UiSystem* ui = System()) ui->guiTint = tint;
}

Vec2 ScreenSize() {
    UiSystem* ui = System();
    return ui ? ui->screenSize() : Vec2{1280, 720};
}

}  // namespace Gui
}  // namespace ridge
