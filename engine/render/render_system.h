#pragma once
/// `RenderSystem`: the world's rendering service. At the render phase of every frame it gathers
/// the enabled renderers, lights and cameras, culls each renderer against every camera, updates
/// `Renderer::isVisible` (raising OnVisibilityChanged on the renderer's object when it changes)
/// and hands each camera's view to the backend, in camera depth order. The headless backend
/// draws nothing, so every query (visibility, bounds, screen projection) answers the same with
/// or without a window.

#include "engine/core/callback.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/render/render_backend.h"

#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ridge {

class Camera;
class Light;
class Renderer;

class RenderSystem final : public WorldSystem {
public:
    /// A system of `world` drawing through `backend` (the headless backend when null).
    explicit RenderSystem(World& world, std::unique_ptr<RenderBackend> backend = nullptr);
    ~RenderSystem() override;

    RenderBackend& backend() { return *backend_; }
    /// Swaps the backend (the window layer does so once its graphics context exists).
    void SetBackend(std::unique_ptr<RenderBackend> backend);

    /// Size of the screen in pixels (the window's drawable area; kDefaultScreenSize until one
    /// reports).
    Vec2 screenSize() const { return screenSize_; }
    /// Sets the screen size; values below 1 pixel are raised to 1.
    void SetScreenSize(Vec2 pixels);

    /// Light reaching every surface from all around (sRGB colour): the sky's, from above.
    Color ambientColor{0.55f, 0.6f, 0.68f, 1};
    /// Sky light bounced off the ground, reaching surfaces from below (sRGB; full shading).
    Color groundAmbientColor{0.36f, 0.32f, 0.27f, 1};

    /// Level of detail a shader needs to throw shadows: with `maximumShaderLod` below it, lights
    /// draw no shadows (the cheap path of weak devices).
    static constexpr int kShadowShaderLod = 1001;
    /// The highest shader level of detail drawn this frame (no limit by default).
    int maximumShaderLod = std::numeric_limits<int>::max();

    /// How characters are shown: their skinned bodies, or the rig's debug figure
    /// (RigRenderer). A renderer of the other kind is not drawn (it is still culled, so its
    /// visibility answers as usual); in the skinned view a RigRenderer still draws when
    /// neither its object nor any object below it shows a skinned body.
    enum class CharacterView : std::uint8_t { Skinned, DebugRig };
    CharacterView characterView = CharacterView::Skinned;

    /// The graphics quality level the picture is drawn at: the device's level (0..5) when the
    /// world has the device system, else 3 ("High").
    int qualityLevel() const;
    /// Settings used instead of the quality level's when set (benchmarks, comparisons).
    std::optional<RenderSettings> settingsOverride;
    /// The settings the next frame is drawn with.
    RenderSettings settings() const;

    /// Post effects for a camera's picture. Unset: the camera effects on the camera's object
    /// (BloomEffect and DesaturateEffect, on while enabled), see CameraPostEffects.
    std::function<PostEffects(const Camera&)> postEffectsOf;

    // ---- overlays for this frame (cleared after each render) ----
    /// Draws a line over the scene in the next rendered frame.
    void DrawLine(Vec3 a, Vec3 b, Color color);
    /// Draws the edges of a box (centre, full size, rotation) in the next rendered frame.
    void DrawWireBox(Vec3 center, Vec3 size, Quat rotation, Color color);
    /// Draws three circles of a sphere in the next rendered frame.
    void DrawWireSphere(Vec3 center, float radius, Color color);
    /// Called at the start of every render phase so overlays can add their lines (the inspector
    /// hangs the physics and navigation views here).
    Callback<RenderSystem*> onGatherOverlays;

    // ---- queries ----
    /// Enabled renderers and lights on active objects (any order).
    std::vector<Renderer*> Renderers() const;
    std::vector<Light*> Lights() const;
    /// Enabled cameras on active objects sorted by depth (stable in order of enabling).
    std::vector<Camera*> Cameras() const;
    /// Loads a content texture once and keeps it; null with one logged error per path.
    TexturePtr LoadTexture(const std::string& contentPath);
    /// The screen's pixels after the last rendered frame (see RenderBackend::ReadPixels).
    bool ReadPixels(RgbaImage& out, std::string* error) { return backend_->ReadPixels(out, error); }
    /// Renderers that were visible in the last frame, and lines drawn.
    int visibleCount() const { return visibleCount_; }
    /// Milliseconds the last render phase took on the CPU (gathering, culling, submitting).
    double lastRenderMs() const { return lastRenderMs_; }

    void OnRender() override;

    /// Unit gravity used by particle effects, m/s².
    static constexpr float kGravity = 9.81f;

private:
    friend class Renderer;
    friend class Light;
    friend class Camera;
    friend RenderSystem& InstallRender(World& world, std::unique_ptr<RenderBackend> backend);
    void Add(Renderer& r);
    void Remove(Renderer& r);
    void Add(Light& l);
    void Remove(Light& l);
    void Add(Camera& c);
    void Remove(Camera& c);
    void Gather(FrameScene& scene, std::vector<Renderer*>& drawn);
    void UpdateVisibility(const std::vector<Renderer*>& drawn, const std::vector<char>& seen);

    World& world() { return world_; }

    World& world_;
    std::unique_ptr<RenderBackend> backend_;
    Vec2 screenSize_;
    std::vector<Ref<Renderer>> renderers_;
    std::vector<Ref<Light>> lights_;
    std::vector<Ref<Camera>> cameras_;
    std::vector<Ref<Renderer>> wasVisible_;
    std::vector<DebugLine> lines_;
    std::map<std::string, TexturePtr, std::less<>> textures_;
    std::uint64_t renderCount_ = 0;  // render phases so far (marks what each one saw)
    int visibleCount_ = 0;
    double lastRenderMs_ = 0;
};

/// The post effects the camera effects on `camera`'s object ask for: bloom while a BloomEffect
/// is on (its threshold is in display brightness 0..1), desaturation while a DesaturateEffect
/// is on.
PostEffects CameraPostEffects(const Camera& camera);

/// Adds the render system to `world` once and returns it (a second call returns the installed
/// system unchanged). Components already in the world are picked up.
RenderSystem& InstallRender(World& world, std::unique_ptr<RenderBackend> backend = nullptr);

}  // namespace ridge
