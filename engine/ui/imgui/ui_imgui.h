#pragma once
/// Drawing the user interface through Dear ImGui draw lists. Only the renderer includes this
/// header (game code never sees ImGui): it owns the ImGui context and the GL side.
///
/// Per window, once: build the atlas with AddUiFonts (upload the atlas texture as usual) and give
/// the UI system the matching metrics with `ui.SetTextMeasurer(MakeImGuiMeasurer(fonts))`.
/// Per frame, after World::Frame returned (so the immediate-mode pass of that frame is
/// recorded): open an ImGui frame, call DrawUi with a draw list covering the screen (for
/// example ImGui::GetForegroundDrawList()), render the ImGui draw data.

#include "engine/ui/text_layout.h"

#include <imgui.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace ridge {

class UiSystem;

/// The fonts the user interface draws with.
struct UiFonts {
    ImFont* regular = nullptr;
    ImFont* bold = nullptr;
    /// Pixel size the glyphs were rasterised at (other sizes are scaled from it).
    float bakedSize = 0;
    /// The bold face rasterised at `titleSize` for titles: printable ASCII and the dashes and
    /// ellipsis only. Bold text drawn at twice `bakedSize` or more uses it when it has every
    /// glyph of the text, so large titles stay sharp instead of being scaled up.
    ImFont* titleBold = nullptr;
    float titleSize = 0;
};

/// Font files: DejaVu Sans (fonts-dejavu-core) for Latin, Greek, Cyrillic and symbols such as
/// "°", merged with a CJK-capable font (fonts-wqy-microhei) for punctuation like "《" and "》".
struct UiFontFiles {
    std::string regular;
    std::string bold;
    /// Empty when no fallback font is installed (those glyphs then draw as '?').
    std::string fallback;
    /// Face index inside a font collection (.ttc).
    int fallbackFace = 0;
};

/// The installed font files (the Debian locations of the packages above).
UiFontFiles DefaultUiFontFiles();

/// Adds the regular and bold fonts, each merged with the fallback, to `atlas` at `pixelSize`.
/// Returns false, with `error` naming the missing file, when a main font cannot be loaded; a
/// missing fallback only logs a warning.
bool AddUiFonts(ImFontAtlas& atlas, UiFonts& out, float pixelSize = 32,
                const UiFontFiles& files = DefaultUiFontFiles(), std::string* error = nullptr);

/// Text metrics of `fonts` (the atlas must be built), for UiSystem::SetTextMeasurer.
std::shared_ptr<const TextMeasurer> MakeImGuiMeasurer(const UiFonts& fonts);

/// Finds the texture of a sprite or texture name: false draws the shape untextured (tinted).
/// `uv0` is the top-left and `uv1` the bottom-right texture coordinate.
using UiTextureLookup =
    std::function<bool(std::string_view name, ImTextureID& id, ImVec2& uv0, ImVec2& uv1)>;

/// Emits every canvas of `ui` (bottom first), then its immediate-mode commands, into `list`,
/// whose coordinates are screen pixels from the top-left corner.
void DrawUi(UiSystem& ui, ImDrawList& list, const UiFonts& fonts,
            const UiTextureLookup& textures = {});

}  // namespace ridge
