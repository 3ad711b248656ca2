/*
 * Turns the scene's registered renderers, lights and cameras into one FrameScene per render and
 * hands it to the backend view by view. The three lists hold Refs, so an object destroyed between
 * frames drops out by itself. OnRender lets overlays queue their lines, collects lights and items,
 * culls renderers against each camera and draws the views in depth order. After the backend has
 * finished, UpdateVisibility compares what was seen with the previous render and calls the
 * visibility hooks, which may change the world. A backend that draws nothing goes through the same
 * culling, so visibility works without a window.
 */
#include "engine/render/render_system.h"

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/packages/camera_effects.h"
#include "engine/platform/device.h"
#include "engine/render/camera.h"
#include "engine/render/headless/headless_backend.h"
#include "engine/render/light.h"
#include "engine/render/renderer.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <unordered_set>

namespace ridge {
namespace {

/// The six planes of a view volume (ax + by + cz + d >= 0 inside), from a clip matrix.
struct Frustum {
    // Left, right, bottom, top, near, far. The planes are not normalised, which is fine for Sees:
    // distance and reach scale by the same factor, so the sign of their sum holds.
    std::array<Vec4, 6> planes;

    // glm matrices are indexed by column first, so r0 to r3 are the rows. A clip-space point is
    // inside when -w <= x <= w, and likewise for y and z; x >= -w gives the plane r3 + r0, x <= w
    // gives r3 - r0.
    explicit Frustum(const Mat4& m) {
        const Vec4 r0{m[0][0], m[1][0], m[2][0], m[3][0]};
        const Vec4 r1{m[0][1], m[1][1], m[2][1], m[3][1]};
        const Vec4 r2{m[0][2], m[1][2], m[2][2], m[3][2]};
        const Vec4 r3{m[0][3], m[1][3], m[2][3], m[3][3]};
        planes = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    }
    // Rejects a box only when it lies wholly behind one plane, so a box near a corner of the
    // volume may pass although it is outside. NaN bounds fail no comparison and count as seen.
    bool Sees(const RenderBounds& b) const {
        for (const Vec4& p : planes) {
            const Vec3 n{p.x, p.y, p.z};
            // How far the box extends along the plane's normal. With normal (1, 0, 0), p.w 0,
            // centre x -2 and extent 1.5, the sum is -0.5 and the box is out; with extent 2.5 it
            // is 0.5 and the box may be visible.
            const float reach = glm::dot(glm::abs(n), b.extents);
            if (glm::dot(n, b.center) + p.w + reach < 0) return false;
        }
        return true;
    }
};

template <typename T>
void Compact(std::vector<Ref<T>>& list) {
    std::erase_if(list, [](const Ref<T>& r) { return !r; });
}

template <typename T>
void AddOnce(std::vector<Ref<T>>& list, T& item) {
    // Registering twice is harmless; a duplicate entry would otherwise be drawn and reported
    // twice.
    for (const Ref<T>& r : list)
        if (r.Get() == &item) return;
    list.emplace_back(&item);
}

template <typename T>
void RemoveItem(std::vector<Ref<T>>& list, T& item) {
    std::erase_if(list, [&](const Ref<T>& r) { return r.Get() == &item; });
}

bool Live(const Behaviour& b) { return b.isActiveAndEnabled(); }

}  // namespace

// Without a backend the system runs headless, so `backend_` is not null and OnRender can use it
// unchecked. SetBackend keeps the same rule.
RenderSystem::RenderSystem(World& world, std::unique_ptr<RenderBackend> backend)
    : world_(world),
      backend_(backend ? std::move(backend) : std::make_unique<HeadlessBackend>()),
      screenSize_(kDefaultScreenSize) {}

RenderSystem::~RenderSystem() = default;

void RenderSystem::SetBackend(std::unique_ptr<RenderBackend> backend) {
    backend_ = backend ? std::move(backend) : std::make_unique<HeadlessBackend>();
}

void RenderSystem::SetScreenSize(Vec2 pixels) {
    // A size that is not finite is ignored and the previous one stays. Others are rounded to whole
    // pixels and kept at 1 or more, so a window of 0 by 0 becomes 1 by 1.
    if (!std::isfinite(pixels.x) || !std::isfinite(pixels.y)) return;
    screenSize_ = {std::max(1.0f, std::round(pixels.x)), std::max(1.0f, std::round(pixels.y))};
}

void RenderSystem::Add(Renderer& r) { AddOnce(renderers_, r); }
void RenderSystem::Remove(Renderer& r) { RemoveItem(renderers_, r); }
void RenderSystem::Add(Light& l) { AddOnce(lights_, l); }
void RenderSystem::Remove(Light& l) { RemoveItem(lights_, l); }
void RenderSystem::Add(Camera& c) { AddOnce(cameras_, c); }
void RenderSystem::Remove(Camera& c) { RemoveItem(cameras_, c); }

// Returns plain pointers, good only until the set of objects changes. Disabled or inactive
// renderers are skipped but stay registered.
std::vector<Renderer*> RenderSystem::Renderers() const {
    std::vector<Renderer*> out;
    for (const Ref<Renderer>& r : renderers_)
        if (Renderer* p = r.Get(); p && Live(*p)) out.push_back(p);
    return out;
}

std::vector<Light*> RenderSystem::Lights() const {
    std::vector<Light*> out;
    for (const Ref<Light>& r : lights_)
        if (Light* p = r.Get(); p && Live(*p)) out.push_back(p);
    return out;
}

std::vector<Camera*> RenderSystem::Cameras() const {
    std::vector<Camera*> out;
    for (const Ref<Camera>& r : cameras_)
        if (Camera* p = r.Get(); p && Live(*p)) out.push_back(p);
    // The sort is stable, so cameras of equal depth draw in the order they were registered.
    std::stable_sort(out.begin(), out.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

TexturePtr RenderSystem::LoadTexture(const std::string& contentPath) {
    // The cache is keyed by the path exactly as written. A path that failed to load is found here
    // too, and gives null without another try.
    if (auto it = textures_.find(contentPath); it != textures_.end()) return it->second;
    std::string error;
    TexturePtr t = Texture::Load(contentPath, &error);
    if (!t) Log::Error("{}", error);
    textures_.emplace(contentPath, t);  // a failure is remembered too: logged once
    return t;
}

int RenderSystem::qualityLevel() const {
    const DeviceSystem* device = world_.System<DeviceSystem>();
    // Level 3 (High) applies when the world has no device system.
    return device ? device->qualityLevel() : 3;
}

RenderSettings RenderSystem::settings() const {
    return settingsOverride ? *settingsOverride : RenderSettingsForQuality(qualityLevel());
}

RenderSettings RenderSettingsForQuality(int level) {
    // Anisotropic filtering and multisampling are kept for the two top levels: a software
    // rasteriser pays for them on every sample (each more than doubles or adds a third to a
    // textured frame there), while mipmapped trilinear filtering is nearly free and the edge
    // filter is one pass over the picture.
    RenderSettings s;
    // Levels out of range take the nearest end: -2 gives VeryLow.
    switch (std::clamp(level, 0, DeviceSystem::kQualityLevels - 1)) {
        case 0:  // VeryLow
            // Members left out of these initialisers take the defaults declared in RenderSettings,
            // so `edgeFilter` is off here and in the two multisampled levels, which smooth edges
            // themselves.
            s = {.fullShading = false,
                 .normalMaps = false,
                 .msaaSamples = 1,
                 .shadowMapSize = 512,
                 .anisotropy = 1};
            break;
        case 1:  // Low
            s = {.fullShading = false,
                 .normalMaps = false,
                 .msaaSamples = 1,
                 .shadowMapSize = 1024,
                 .anisotropy = 1};
            break;
        case 2:  // Medium
            s = {.fullShading = true,
                 .normalMaps = false,
                 .msaaSamples = 1,
                 .edgeFilter = true,
                 .shadowMapSize = 1024,
                 .anisotropy = 1};
            break;
        case 3:  // High
            s = {.fullShading = true,
                 .normalMaps = true,
                 .msaaSamples = 1,
                 .edgeFilter = true,
                 .shadowMapSize = 2048,
                 .anisotropy = 1};
            break;
        case 4:  // VeryHigh
            s = {.fullShading = true,
                 .normalMaps = true,
                 .msaaSamples = 4,
                 .shadowMapSize = 4096,
                 .anisotropy = 8};
            break;
        default:  // Ultra
            s = {.fullShading = true,
                 .normalMaps = true,
                 .msaaSamples = 4,
                 .shadowMapSize = 4096,
                 .anisotropy = 16};
            break;
    }
    return s;
}

void RenderSystem::DrawLine(Vec3 a, Vec3 b, Color color) {
    // Lines wait in `lines_` for the next OnRender, which shows them for that frame only. One with
    // a NaN or infinite end is dropped.
    if (math::IsFinite(a) && math::IsFinite(b)) lines_.push_back({a, b, color});
}

void RenderSystem::DrawWireBox(Vec3 center, Vec3 size, Quat rotation, Color color) {
    const Vec3 h = size * 0.5f;
    Vec3 c[8];
    // The bits of i choose the corner's side on x, y and z: i = 5 (binary 101) is +x, -y, +z.
    for (int i = 0; i < 8; ++i)
        c[i] = center +
               rotation * Vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
    // Each edge joins two corners whose numbers differ in one bit: the first four run along x
    // (0-1), the next four along y (0-2), the last four along z (0-4).
    static constexpr int kEdges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                          {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (const auto& e : kEdges)
        DrawLine(c[e[0]], c[e[1]], color);
}

void RenderSystem::DrawWireSphere(Vec3 center, float radius, Color color) {
    // Three circles, one around each axis, of 24 segments of 15 degrees. Step 0 only sets the
    // starting point, and step 24 closes the circle.
    constexpr int kSteps = 24;
    for (int axis = 0; axis < 3; ++axis) {
        Vec3 prev{};
        for (int i = 0; i <= kSteps; ++i) {
            const float a = 2 * math::kPi * static_cast<float>(i) / kSteps;
            const float s = std::sin(a) * radius, k = std::cos(a) * radius;
            const Vec3 p = center + (axis == 0   ? Vec3(0, s, k)
                                     : axis == 1 ? Vec3(s, 0, k)
                                                 : Vec3(s, k, 0));
            if (i > 0) DrawLine(prev, p, color);
            prev = p;
        }
    }
}

void RenderSystem::OnRender() {
    const auto started = std::chrono::steady_clock::now();
    // Must run before `lines_` is taken below, so that lines drawn by the overlays appear in this
    // frame and not the next.
    onGatherOverlays(this);

    Compact(renderers_);
    Compact(lights_);
    Compact(cameras_);

    // A backend that draws nothing is handed no lights and no items, only the views: culling
    // still runs, so visibility and every other query answer as they would with a window.
    const bool draws = backend_->Draws();
    FrameScene scene;
    scene.ambient = ambientColor;
    scene.groundAmbient = groundAmbientColor;
    scene.settings = settings();
    scene.lines = std::move(lines_);
    // A moved-from vector has no guaranteed content; clearing it makes sure the next frame starts
    // without old lines.
    lines_.clear();

    for (Light* l : draws ? Lights() : std::vector<Light*>()) {
        LightItem li;
        li.type = l->type;
        li.position = l->transform().position();
        li.direction = l->transform().forward();
        li.color = l->color;
        // An intensity that is not finite or is negative switches the light off, while a bad range
        // becomes 1 cm, so the backend gets a range above zero.
        li.intensity = std::isfinite(l->intensity) ? std::max(0.0f, l->intensity) : 0;
        li.range = std::isfinite(l->range) && l->range > 0 ? l->range : 0.01f;
        li.shadows = l->shadows && maximumShaderLod >= kShadowShaderLod;
        scene.lights.push_back(li);
    }

    // Every renderer submits what it draws; its items are the range [first, last).
    struct Drawn {
        Renderer* renderer;
        RenderBounds bounds;
        // Indices, not pointers: `scene.items` may reallocate while later renderers submit.
        std::uint32_t first, last;
        std::uint32_t layerBit;
    };
    std::vector<Drawn> drawn;
    const std::vector<Renderer*> renderers = Renderers();
    // Objects showing a skinned body: it and its ancestors (a body may hang below the rig).
    std::unordered_set<const Entity*> bodies;
    // Filled only for the skinned view, the one case in which `hidden` looks at it.
    if (characterView == CharacterView::Skinned) {
        for (Renderer* r : renderers) {
            if (r->characterRole() != Renderer::CharacterRole::Body) continue;
            // Up to the first object already marked: its ancestors are marked too.
            for (const Transform* t = &r->transform(); t; t = t->parent())
                if (!bodies.insert(&t->entity()).second) break;
        }
    }
    // A debug rig disappears only when a skinned body sits on its object or below it; a rig
    // without a body stays visible in the skinned view. The debug view hides the bodies instead.
    auto hidden = [&](const Renderer& r) {
        switch (r.characterRole()) {
            case Renderer::CharacterRole::Body:
                return characterView == CharacterView::DebugRig;
            case Renderer::CharacterRole::DebugRig:
                return characterView == CharacterView::Skinned && bodies.contains(&r.entity());
            case Renderer::CharacterRole::None:
                break;
        }
        return false;
    };
    for (Renderer* r : renderers) {
        // The item count before and after Submit gives the renderer's range: 5 items before and 8
        // after make [5, 8). The range is empty for a hidden renderer, and for a particle system,
        // which adds a billboard batch instead.
        const auto first = static_cast<std::uint32_t>(scene.items.size());
        if (draws && !hidden(*r))
            world().Invoke(*r, "Submit", [&] { r->Submit(scene); });
        else
            r->sharedMaterial();  // made (and a missing map reported) as when drawing
        const auto last = static_cast<std::uint32_t>(scene.items.size());
        // Clamped because shifting a 32-bit value by 32 or more is undefined; layer 40 counts as
        // layer 31.
        const int layer = std::clamp(r->entity().layer(), 0, 31);
        // Renderers with no items are recorded too, since their bounds still decide whether they
        // count as visible.
        drawn.push_back({r, r->bounds(), first, last, 1u << layer});
    }

    // Runs parallel to `drawn`; an entry is set once any camera sees that renderer, however many
    // do.
    std::vector<char> seen(drawn.size(), 0);
    const std::vector<Camera*> cams = Cameras();
    backend_->BeginFrame(screenSize_);
    for (Camera* cam : cams) {
        ViewDesc view;
        view.view = cam->ViewMatrix();
        view.projection = cam->ProjectionMatrix();
        view.eye = cam->transform().position();
        view.forward = cam->transform().forward();
        // The camera's rect is in fractions of the screen: x 0.5 on a screen 1280 wide starts the
        // view at pixel 640.
        view.x = static_cast<int>(std::lround(screenSize_.x * math::Clamp01(cam->rect.x)));
        view.y = static_cast<int>(std::lround(screenSize_.y * math::Clamp01(cam->rect.y)));
        view.width = static_cast<int>(std::lround(cam->pixelWidth()));
        view.height = static_cast<int>(std::lround(cam->pixelHeight()));
        view.clear = cam->clearFlags;
        view.background = cam->backgroundColor;
        view.nearClip = cam->UsedNear();
        view.farClip = cam->UsedFar();
        view.orthographic = cam->orthographic;
        view.cullingMask = cam->cullingMask.bits;
        if (draws) view.post = postEffectsOf ? postEffectsOf(*cam) : CameraPostEffects(*cam);
        // The view matrix applies first, so the planes come out in world space, the space the
        // renderers' bounds are tested in.
        const Frustum frustum(view.projection * view.view);
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            const Drawn& d = drawn[i];
            // The layer test is the cheap one and comes first. Items skipped here stay in
            // `scene.items`, where the backend can still use them as shadow casters.
            if (!(view.cullingMask & d.layerBit) || !frustum.Sees(d.bounds)) continue;
            seen[i] = 1;
            for (std::uint32_t k = d.first; k < d.last; ++k)
                view.visibleItems.push_back(k);
        }
        backend_->DrawView(view, scene);
    }
    backend_->EndFrame();

    // Comes after EndFrame because the hooks may destroy objects, and the scene holds raw mesh and
    // material pointers while views are drawn.
    UpdateVisibility(
        [&] {
            std::vector<Renderer*> out;
            for (const Drawn& d : drawn)
                out.push_back(d.renderer);
            return out;
        }(),
        seen);

    // The time covers the whole call, including the overlay callbacks and the visibility hooks.
    lastRenderMs_ =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
            .count();
}

namespace {
void Tell(World& world, Entity& e, bool visible) {
    // The hooks are collected as Refs first: a hook may add or remove components, which would
    // break a loop running over the entity's own list.
    std::vector<Ref<Component>> targets;
    for (const auto& c : e.components())
        if (c->Hooks() & kHookVisibilityChanged) targets.emplace_back(c.get());
    for (const Ref<Component>& ref : targets) {
        Component* c = ref.Get();
        // Checked again right before each call, since an earlier hook may have destroyed or
        // disabled this component or deactivated its object.
        if (!c || !c->IsEnabled() || !c->entity().activeInHierarchy()) continue;
        world.Invoke(*c, "OnVisibilityChanged", [&] { c->OnVisibilityChanged(visible); });
    }
}
}  // namespace

void RenderSystem::UpdateVisibility(const std::vector<Renderer*>& drawn,
                                    const std::vector<char>& seen) {
    // Work out every change first: the callbacks may change the object set.
    std::vector<Ref<Renderer>> nowVisible, becameVisible, becameHidden;
    // The count stamps the renderers seen in this render, so finding those that went out of view
    // needs no search. Say A and B were visible and B and C are seen in render 8: B and C get
    // stamp 8, A keeps 7 and became hidden, and C became visible.
    ++renderCount_;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        if (!seen[i]) continue;
        nowVisible.emplace_back(drawn[i]);
        drawn[i]->seenInRender_ = renderCount_;
        if (!drawn[i]->visible_) becameVisible.emplace_back(drawn[i]);
    }
    // A destroyed renderer's Ref is empty and gets no notice. One that was disabled is missing
    // from `drawn`, keeps its old stamp and so counts as hidden.
    for (const Ref<Renderer>& r : wasVisible_)
        if (Renderer* p = r.Get(); p && p->seenInRender_ != renderCount_)
            becameHidden.emplace_back(p);
    wasVisible_ = std::move(nowVisible);
    visibleCount_ = static_cast<int>(wasVisible_.size());

    // All flags change before the first hook runs, so a hook that asks about another renderer gets
    // the new state. The Refs are read again in each loop because hooks can destroy renderers.
    for (const Ref<Renderer>& r : becameHidden)
        if (Renderer* p = r.Get()) p->visible_ = false;
    for (const Ref<Renderer>& r : becameVisible)
        if (Renderer* p = r.Get()) p->visible_ = true;
    for (const Ref<Renderer>& r : becameHidden)
        if (Renderer* p = r.Get()) Tell(world(), p->entity(), false);
    for (const Ref<Renderer>& r : becameVisible)
        if (Renderer* p = r.Get()) Tell(world(), p->entity(), true);
}

PostEffects CameraPostEffects(const Camera& camera) {
    PostEffects p;
    const Entity& e = camera.entity();
    // An effect that is missing or disabled leaves its pass off, as PostEffects starts out.
    if (const BloomEffect* b = e.Get<BloomEffect>(); b && b->isActiveAndEnabled()) {
        p.bloom = true;
        // The effect's threshold is a display brightness; the pass compares linear light.
        p.bloomThreshold = SrgbToLinear(math::Clamp01(b->threshold));
        // Limited to 0..4; a value that is not finite gives no glow.
        p.bloomIntensity = std::isfinite(b->intensity) ? std::clamp(b->intensity, 0.0f, 4.0f) : 0;
    }
    if (const DesaturateEffect* d = e.Get<DesaturateEffect>(); d && d->isActiveAndEnabled()) {
        p.desaturate = true;
        p.desaturateAmount = math::Clamp01(d->amount);
    }
    return p;
}

RenderSystem& InstallRender(World& world, std::unique_ptr<RenderBackend> backend) {
    // Calling this again returns the system already installed; the backend passed in is then
    // discarded, and SetBackend is the way to change it.
    if (RenderSystem* existing = world.System<RenderSystem>()) return *existing;
    RenderSystem& rs = world.AddSystem<RenderSystem>(world, std::move(backend));
    // Registers what was already active and enabled before the system existed. Should something be
    // registered already, AddOnce keeps it single.
    world.ForEachEntity([&](Entity& e) {
        if (!e.activeInHierarchy()) return;
        for (Renderer* r : e.GetAll<Renderer>())
            if (r->enabled()) rs.Add(*r);
        for (Light* l : e.GetAll<Light>())
            if (l->enabled()) rs.Add(*l);
        for (Camera* c : e.GetAll<Camera>())
            if (c->enabled()) rs.Add(*c);
    });
    return rs;
}

}  // namespace ridge
