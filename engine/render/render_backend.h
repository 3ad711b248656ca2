#pragma once
/// `RenderBackend`: what the render system hands a graphics backend each frame. The system does
/// everything that does not need a graphics card (gathering renderers, lights and cameras,
/// culling, visibility); a backend only turns the prepared views into pixels. The OpenGL
/// backend lives in engine/render/gl/, the headless one in engine/render/headless/.

#include "engine/math/math.h"
#include "engine/render/camera.h"
#include "engine/render/image.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ridge {

/// One mesh to draw with one material at one place.
struct MeshDraw {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    /// Local-to-world matrix of the drawing object.
    Mat4 model{1.0f};
    bool castShadows = true;
    bool receiveShadows = true;
    /// Layer of the object (0..31), for the cameras' culling masks.
    int layer = 0;
    /// Joint matrices of a skinned draw (mesh space, see skin.h; at most kMaxSkinJoints),
    /// empty for a rigid one. They point into memory the frame holds (FrameScene::hold).
    std::span<const Mat4> joints;
};

/// How much work the backend spends on a picture; picked from the device's graphics quality
/// level (RenderSettingsForQuality).
struct RenderSettings {
    /// Full shading: sky and ground ambient light, highlights from roughness and metalness,
    /// roughness maps. Off: a plain diffuse sun and flat ambient, the cheapest lit shader.
    bool fullShading = true;
    /// Normal maps bend the shading normal (full shading only).
    bool normalMaps = true;
    /// Samples per pixel of the main picture (1: no multisampling).
    int msaaSamples = 4;
    /// Without multisampling: soften stair-stepped edges with a filter over the finished
    /// picture (one full-screen pass, much cheaper than multisampling on a software rasteriser).
    bool edgeFilter = false;
    /// Edge length of the sun's shadow map in texels.
    int shadowMapSize = 2048;
    /// Most anisotropic filtering of textures (1: none).
    float anisotropy = 8;

    friend bool operator==(const RenderSettings&, const RenderSettings&) = default;
};

/// The settings of graphics quality level 0 ("VeryLow") .. 5 ("Ultra"); levels outside are
/// clamped.
RenderSettings RenderSettingsForQuality(int level);

/// One light as the shaders see it (colours here and below are sRGB as written in scenes; the
/// backend converts them to linear light).
struct LightItem {
    LightType type = LightType::Point;
    Vec3 position{0, 0, 0};
    /// Unit direction the light shines along (directional lights).
    Vec3 direction{0, -1, 0};
    Color color{1, 1, 1, 1};
    float intensity = 1;
    float range = 10;
    bool shadows = false;
};

/// One camera-facing square of a particle effect.
struct Billboard {
    Vec3 position{0, 0, 0};
    /// Edge length in metres.
    float size = 0.1f;
    Color color{1, 1, 1, 1};
};

/// Particles of one effect.
struct BillboardBatch {
    std::vector<Billboard> quads;
    bool additive = false;
    int layer = 0;
};

/// A line segment drawn over the scene (debug overlays).
struct DebugLine {
    Vec3 a{0, 0, 0};
    Vec3 b{0, 0, 0};
    Color color{1, 1, 1, 1};
};

/// Full-screen passes applied to a camera's picture after its scene is drawn.
struct PostEffects {
    /// Bright parts (above `bloomThreshold` in linear light) glow into their surroundings.
    bool bloom = false;
    float bloomThreshold = 0.9f;
    float bloomIntensity = 0.9f;
    /// Colours are pulled towards grey by `desaturateAmount` (0..1) and tinted.
    bool desaturate = false;
    float desaturateAmount = 0.85f;
    Color desaturateTint{1, 1, 1, 1};
};

/// One camera's view of the frame.
struct ViewDesc {
    Mat4 view{1.0f};
    Mat4 projection{1.0f};
    /// Camera position and forward in world space.
    Vec3 eye{0, 0, 0};
    Vec3 forward{0, 0, 1};
    /// Pixel rect of the view on the screen, origin bottom-left.
    int x = 0, y = 0, width = 1, height = 1;
    CameraClear clear = CameraClear::Color;
    Color background{0, 0, 0, 1};
    float nearClip = 0.1f;
    float farClip = 1000;
    bool orthographic = false;
    /// Layers drawn by this camera (bit n: layer n).
    std::uint32_t cullingMask = 0xffffffffu;
    PostEffects post;
    /// Indices into FrameScene::items seen by this camera (already culled).
    std::vector<std::uint32_t> visibleItems;
};

/// Everything drawable in this frame (shadow casters may lie outside every view).
struct FrameScene {
    std::vector<MeshDraw> items;
    std::vector<LightItem> lights;
    std::vector<BillboardBatch> billboards;
    std::vector<DebugLine> lines;
    /// Light reaching every surface from all around (sRGB): with full shading it is the sky's
    /// light from above, fading to `groundAmbient` (light bounced off the ground) from below.
    Color ambient{0.3f, 0.33f, 0.4f, 1};
    Color groundAmbient{0.32f, 0.29f, 0.24f, 1};
    RenderSettings settings;
    /// Keeps the meshes, materials and textures the items point at alive for the frame.
    std::vector<std::shared_ptr<const void>> hold;
};

/// What the last frame cost the backend.
struct RenderCounters {
    int views = 0;
    int drawCalls = 0;
    std::int64_t triangles = 0;
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    /// "OpenGL 3.3", "headless", ...
    virtual std::string_view Name() const = 0;
    /// False for backends that produce no pixels.
    virtual bool Draws() const = 0;
    /// Starts a frame on a screen of `screen` pixels.
    virtual void BeginFrame(Vec2 screen) = 0;
    /// Draws one camera's view (views come in camera depth order).
    virtual void DrawView(const ViewDesc& view, const FrameScene& scene) = 0;
    /// Finishes the 3D part of the frame: the picture is on the screen, ready for the UI.
    virtual void EndFrame() = 0;
    /// The screen's current pixels (top row first). False with `error` when the backend has none.
    virtual bool ReadPixels(RgbaImage& out, std::string* error) = 0;
    /// A handle that user-interface drawing can use for `texture` (uploading it when needed);
    /// 0 when the backend draws nothing.
    virtual std::uintptr_t TextureHandle(const Texture& texture) = 0;
    /// What the last frame cost.
    virtual RenderCounters counters() const { return {}; }
};

}  // namespace ridge
