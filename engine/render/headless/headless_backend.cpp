/*
 * Tallies views, draw calls and triangles instead of drawing. BeginFrame resets the running
 * counts, DrawView adds to them and EndFrame publishes them, so counters() reports the last
 * finished frame.
 */
#include "engine/render/headless/headless_backend.h"

namespace ridge {

void HeadlessBackend::BeginFrame(Vec2 screen) {
    current_ = {};
    screen_ = screen;
}

void HeadlessBackend::DrawView(const ViewDesc& view, const FrameScene& scene) {
    ++current_.views;
    // Every visible index counts as a draw call, while triangles need a valid item with a mesh.
    current_.drawCalls += static_cast<int>(view.visibleItems.size());
    for (std::uint32_t i : view.visibleItems)
        if (i < scene.items.size() && scene.items[i].mesh)
            current_.triangles += static_cast<std::int64_t>(scene.items[i].mesh->TriangleCount());
}

bool HeadlessBackend::ReadPixels(RgbaImage& out, std::string* error) {
    out = {};
    if (error)
        *error =
            "the headless renderer draws nothing, so there are no pixels to read (run with a "
            "window to take screenshots)";
    return false;
}

}  // namespace ridge
