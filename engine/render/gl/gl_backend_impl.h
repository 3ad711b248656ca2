#pragma once
// The OpenGL backend's class, shared by its two source files: gl_resources.cpp (start-up,
// uploads of meshes and textures, render targets) and gl_backend.cpp (drawing a frame).
// Private to engine/render/gl.

#include "engine/render/gl/gl_util.h"
#include "engine/render/render_backend.h"

#include <cstdint>
#include <string>
#include <unordered_map>

namespace ridge::gl {

/// Shadows cover the view up to this distance in metres.
inline constexpr float kShadowDistance = 45.0f;
/// Uploads not used for this many frames are freed.
inline constexpr std::uint64_t kEvictAfterFrames = 240;

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei indexCount = 0;
    std::uint64_t version = 0;
    std::uint64_t lastUsed = 0;
};

struct GpuTexture {
    GLuint id = 0;
    std::uint64_t version = 0;
    std::uint64_t lastUsed = 0;
    float anisotropy = 0;  // the filtering last set on it
};

/// Colours are written as they look on screen (sRGB); lighting works in linear light. Values
/// above 1 (glowing particles) keep their extra brightness linearly.
Color ToLinear(Color c);

class GlBackend final : public RenderBackend {
public:
    ~GlBackend() override;
    bool Init(std::string* error);

    std::string_view Name() const override { return "OpenGL 3.3"; }
    bool Draws() const override { return true; }
    void BeginFrame(Vec2 screen) override;
    void DrawView(const ViewDesc& view, const FrameScene& scene) override;
    void EndFrame() override;
    bool ReadPixels(RgbaImage& out, std::string* error) override;
    std::uintptr_t TextureHandle(const Texture& texture) override;
    RenderCounters counters() const override { return last_; }

private:
    // ---- resources (gl_resources.cpp) ----
    GpuMesh& Upload(const Mesh& mesh);
    /// `srgb`: colour data decoded from sRGB when sampled; else linear data (maps, the UI).
    GLuint Upload(const Texture& texture, bool srgb);
    void Evict();
    /// Makes the shadow map `size` texels square (when it is not already).
    bool EnsureShadowMap(int size);
    /// Applies the frame's settings: multisampling, shadow map size, texture filtering.
    void ApplySettings(const RenderSettings& settings);

    // ---- drawing (gl_backend.cpp) ----
    bool ShadowPass(const ViewDesc& view, const FrameScene& scene, const LightItem& sun,
                    Mat4& lightViewProj);
    void DrawItems(const ViewDesc& view, const FrameScene& scene, bool shadowOn,
                   const Mat4& lightViewProj);
    void DrawBillboards(const ViewDesc& view, const FrameScene& scene);
    void DrawLines(const ViewDesc& view, const FrameScene& scene);
    void ApplyPost(const ViewDesc& view);
    /// The framebuffer views draw into: the multisampled one when multisampling is on.
    GLuint DrawFbo() const { return samples_ > 1 ? msaa_.fbo : scene_.fbo; }
    /// Copies the view's rect from the multisampled picture into the single-sample one
    /// (`back`: the other way, after post effects changed the single-sample one).
    void Resolve(const ViewDesc& view, bool back);
    /// Hands a draw's joint matrices to `program` (none for a rigid draw).
    void SetJoints(Program& program, const MeshDraw& item);
    void FullScreen() {
        glBindVertexArray(emptyVao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }

    Program lit_, litSimple_, depth_, particle_, line_, bright_, blur_, effect_, present_;
    Target scene_, ping_, bloomA_, bloomB_;
    MultisampleTarget msaa_;
    GLuint shadowFbo_ = 0, shadowMap_ = 0;
    int shadowSize_ = 0;
    GLuint emptyVao_ = 0, dynVao_ = 0, dynVbo_ = 0, lineVao_ = 0, lineVbo_ = 0;
    GLuint white_ = 0, black_ = 0, flatNormal_ = 0;
    std::unordered_map<std::uint64_t, GpuMesh> meshes_;
    std::unordered_map<std::uint64_t, GpuTexture> textures_, linearTextures_;
    std::uint64_t frame_ = 0;
    int width_ = 1, height_ = 1;
    RenderCounters current_, last_;
    RenderSettings settings_;
    int samples_ = 1;          // samples per pixel of this frame's picture
    int maxSamples_ = 1;       // what the driver offers
    float maxAnisotropy_ = 1;  // 1: the driver has no anisotropic filtering
    bool reportedTarget_ = false;
    bool reportedMsaa_ = false;
    bool settingsApplied_ = false;  // this frame's settings are in effect
    bool ready_ = false;  // the context is new enough for everything below
};

}  // namespace ridge::gl
