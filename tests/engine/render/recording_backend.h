#pragma once
// A backend for render tests: keeps what the render system hands it instead of drawing (it
// stands in for a drawing backend, so it is handed every item and light).
#include "engine/render/render_backend.h"

#include <vector>

namespace ridge {

class RecordingBackend final : public RenderBackend {
public:
    struct View {
        ViewDesc desc;
        std::size_t items = 0;
    };
    std::vector<View>* views;
    FrameScene* lastScene;

    RecordingBackend(std::vector<View>* v, FrameScene* s) : views(v), lastScene(s) {}
    std::string_view Name() const override { return "recording"; }
    bool Draws() const override { return true; }
    void BeginFrame(Vec2) override { views->clear(); }
    void DrawView(const ViewDesc& view, const FrameScene& scene) override {
        views->push_back({view, scene.items.size()});
        lastScene->items = scene.items;
        lastScene->lights = scene.lights;
        lastScene->settings = scene.settings;
        // The frame's joint matrices die with it: keep copies the items point at.
        jointCopies.clear();
        for (MeshDraw& item : lastScene->items) {
            if (item.joints.empty()) continue;
            jointCopies.emplace_back(item.joints.begin(), item.joints.end());
            item.joints = jointCopies.back();
        }
    }
    void EndFrame() override {}
    bool ReadPixels(RgbaImage&, std::string*) override { return false; }
    std::uintptr_t TextureHandle(const Texture&) override { return 0; }

private:
    std::vector<std::vector<Mat4>> jointCopies;
};

}  // namespace ridge
