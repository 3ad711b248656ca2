#pragma once
// The window's side of the user interface: installs the UI system, gives it the fonts' metrics
// and draws it under the inspector with Dear ImGui (pointer events reach it through the input
// system, engine/platform/pointer_routing.h). Kept behind this small interface so the window
// loop needs no user-interface header. Private to the platform.

#include "engine/core/world.h"
#include "engine/math/math.h"

#include <memory>
#include <string>

struct ImDrawList;
struct ImFontAtlas;

namespace ridge {

class RenderBackend;

class UiLayer {
public:
    /// Installs the world's UI system when it has none.
    explicit UiLayer(World& world);
    ~UiLayer();
    UiLayer(const UiLayer&) = delete;
    UiLayer& operator=(const UiLayer&) = delete;

    /// Adds the interface's fonts to `atlas` (before it is built). False with `error`.
    bool AddFonts(ImFontAtlas& atlas, std::string* error);
    /// Hands the built fonts' metrics to the UI system.
    void FontsBuilt();
    /// Screen size in pixels.
    void SetScreenSize(Vec2 pixels);
    /// True when the pointer is over a widget (the game world should not take it).
    bool PointerOverUi(int pointerId) const;
    /// Draws every canvas and the immediate-mode commands of the last frame into `list`.
    void Draw(ImDrawList& list, RenderBackend& backend);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace ridge
