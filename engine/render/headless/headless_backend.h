#pragma once
/// The backend of runs without a window: draws nothing, counts what it was given.

#include "engine/render/render_backend.h"

namespace ridge {

class HeadlessBackend final : public RenderBackend {
public:
    std::string_view Name() const override { return "headless"; }
    bool Draws() const override { return false; }
    void BeginFrame(Vec2 screen) override;
    void DrawView(const ViewDesc& view, const FrameScene& scene) override;
    void EndFrame() override { last_ = current_; }
    /// There are no pixels: false with an explanation.
    bool ReadPixels(RgbaImage& out, std::string* error) override;
    std::uintptr_t TextureHandle(const Texture&) override { return 0; }
    RenderCounters counters() const override { return last_; }

private:
    RenderCounters current_, last_;
    Vec2 screen_{0, 0};
};

}  // namespace ridge
