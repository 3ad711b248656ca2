// Cost of drawing characters and levels.
//
// BM_SkinnedCharacters_Cpu/60: 60 characters posed every frame, as skinned bodies and, framed in
// turn in a second world, as the rig's debug figure: the render phase's CPU work (bone and joint
// matrices, bounds, culling, submission) with a backend that draws nothing. "skinned_us" and
// "rig_us" are the render phases, "per_character_us" the skinned one divided by the count.
//
// BM_SkinnedCharacters_Gl/60: the same 60 skinned characters drawn through OpenGL (Mesa's
// software renderer under Xvfb or SDL's offscreen driver) at 1280 × 720; each frame ends with
// glFinish, so "frame_ms" includes the drawing itself.
//
// BM_HomeFrame_Gl: the 1_Home level as the game loads it, drawn through OpenGL at 1280 × 720 in
// four looks framed in turn in one process: "today_ms" the look before skinning and materials
// (the rig's debug figure, no normal maps, no multisampling), "default_ms" the default quality
// level (3), "low_ms" and "verylow_ms" levels 1 and 0; the ratios compare each with today.
#include "app/game_types.h"
#include "engine/anim/humanoid.h"
#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/platform/sdl/sdl_window.h"
#include "engine/prefs/prefs.h"
#include "engine/render/camera.h"
#include "engine/render/gl/gl_backend.h"
#include "engine/render/light.h"
#include "engine/render/render_system.h"
#include "engine/render/rig_renderer.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene_manager.h"
#include "tests/engine/render/skinned_body.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

using namespace ridge;
using Clock = std::chrono::steady_clock;

constexpr double kFrame = 1.0 / 60.0;
constexpr int kWidth = 1280, kHeight = 720;

/// Hands every frame to nobody: the CPU side of rendering without drawing.
class NullDrawing final : public RenderBackend {
public:
    std::string_view Name() const override { return "null drawing"; }
    bool Draws() const override { return true; }
    void BeginFrame(Vec2) override {}
    void DrawView(const ViewDesc& view, const FrameScene&) override {
        benchmark::DoNotOptimize(view.visibleItems.data());
    }
    void EndFrame() override {}
    bool ReadPixels(RgbaImage&, std::string*) override { return false; }
    std::uintptr_t TextureHandle(const Texture&) override { return 0; }
};

/// `n` characters on a grid in front of a camera, under a sun with shadows.
struct Crowd {
    World world;
    std::vector<Entity*> characters;

    Crowd(int n, bool skinned, std::unique_ptr<RenderBackend> backend) {
        RenderSystem& render = InstallRender(world, std::move(backend));
        render.SetScreenSize({kWidth, kHeight});
        Entity& cam = world.CreateEntity("Cam");
        cam.Add<Camera>();
        cam.transform().SetPosition({0, 3, -6});
        cam.transform().SetEulerAngles({15, 0, 0});
        Entity& sun = world.CreateEntity("Sun");
        Light& light = sun.Add<Light>();
        light.type = LightType::Directional;
        light.shadows = true;
        sun.transform().SetEulerAngles({50, 30, 0});
        for (int i = 0; i < n; ++i) {
            Entity& c = BuildHumanoidRig(world, "Character" + std::to_string(i));
            c.transform().SetPosition(
                {static_cast<float>(i % 10) - 4.5f, 0, 2 + static_cast<float>(i / 10) * 1.5f});
            if (skinned) {
                const testing::SkinnedBody body = testing::BuildSkinnedBody(c, 6, 10);
                c.Add<SkinnedMeshRenderer>().SetMesh(body.mesh, body.skin, nullptr);
            } else {
                c.Add<RigRenderer>();
            }
            characters.push_back(&c);
        }
    }
    /// A walking-like pose at time `t` seconds (every character a little out of step).
    void Pose(double t) {
        for (std::size_t i = 0; i < characters.size(); ++i) {
            Skeleton* s = characters[i]->Get<Skeleton>();
            const float a = static_cast<float>(std::sin(t * 6 + static_cast<double>(i)));
            s->Bone(HumanBone::ThighL)->SetLocalEulerAngles({30 * a, 0, 0});
            s->Bone(HumanBone::ThighR)->SetLocalEulerAngles({-30 * a, 0, 0});
            s->Bone(HumanBone::UpperArmL)->SetLocalEulerAngles({-25 * a, 0, -10});
            s->Bone(HumanBone::UpperArmR)->SetLocalEulerAngles({25 * a, 0, 10});
            s->Bone(HumanBone::ForearmR)->SetLocalEulerAngles({-40, 0, 0});
            s->Bone(HumanBone::Spine)->SetLocalEulerAngles({0, 8 * a, 0});
        }
    }
    /// Milliseconds of the render phase of one frame.
    double Frame(double t) {
        Pose(t);
        world.Frame(kFrame);
        return world.System<RenderSystem>()->lastRenderMs();
    }
};

void BM_SkinnedCharacters_Cpu(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Crowd skinned(n, true, std::make_unique<NullDrawing>());
    Crowd rig(n, false, std::make_unique<NullDrawing>());
    double skinnedMs = 0, rigMs = 0, t = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        t += kFrame;
        skinnedMs += skinned.Frame(t);
        rigMs += rig.Frame(t);
        ++frames;
    }
    const double f = static_cast<double>(std::max<std::int64_t>(frames, 1));
    state.counters["skinned_us"] = skinnedMs / f * 1000;
    state.counters["rig_us"] = rigMs / f * 1000;
    state.counters["per_character_us"] = skinnedMs / f * 1000 / n;
}
BENCHMARK(BM_SkinnedCharacters_Cpu)->Arg(60)->Unit(benchmark::kMicrosecond);

/// An OpenGL context for the benchmarks: an X window under Xvfb, else SDL's offscreen driver.
SdlWindow* GlWindow() {
    static std::unique_ptr<SdlWindow> window = [] {
        if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        auto w = std::make_unique<SdlWindow>();
        std::string error;
        if (!w->Open("bench_render", kWidth, kHeight, false, false, &error)) {
            Log::Error("bench_render: no OpenGL window: {}", error);
            w.reset();
        }
        return w;
    }();
    return window.get();
}

std::unique_ptr<RenderBackend> GlOrNull(benchmark::State& state) {
    if (!GlWindow()) {
        state.SkipWithError("no OpenGL context (run under xvfb-run)");
        return nullptr;
    }
    std::string error;
    auto gl = CreateGlBackend(&error);
    if (!gl) state.SkipWithError(("the OpenGL backend did not start: " + error).c_str());
    return gl;
}

void BM_SkinnedCharacters_Gl(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto gl = GlOrNull(state);
    if (!gl) return;
    Crowd crowd(n, true, std::move(gl));
    double ms = 0, t = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        t += kFrame;
        const auto t0 = Clock::now();
        crowd.Frame(t);
        glFinish();
        ms += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        ++frames;
    }
    state.counters["frame_ms"] = ms / static_cast<double>(std::max<std::int64_t>(frames, 1));
    crowd.world.System<RenderSystem>()->SetBackend(nullptr);
}
BENCHMARK(BM_SkinnedCharacters_Gl)->Arg(60)->Unit(benchmark::kMillisecond);

/// 1_Home loaded as the game loads it, drawing through its own OpenGL backend.
struct Home {
    std::unique_ptr<World> world = std::make_unique<World>();

    explicit Home(std::unique_ptr<RenderBackend> gl) {
        paths::SetContentDirectory(RIDGE_BENCH_CONTENT_DIR);
        Log::SetConsoleLevel(LogLevel::Error);
        Prefs::OpenInMemory();
        RegisterEngineTypes();
        app::RegisterGameTypes();
        Random::Seed(7);
        InstallEngine(*world, {.headless = true});
        RenderSystem& render = *world->System<RenderSystem>();
        render.SetBackend(std::move(gl));
        render.SetScreenSize({kWidth, kHeight});
        auto op = world->System<SceneManager>()->LoadSceneNow("1_Home");
        if (op->failed()) throw std::runtime_error("1_Home did not load: " + op->error());
        world->Frames(30, kFrame);
    }
    ~Home() { world->System<RenderSystem>()->SetBackend(nullptr); }
    double Frame() {
        const auto t0 = Clock::now();
        world->Frame(kFrame);
        glFinish();
        return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    }
};

void BM_HomeFrame_Gl(benchmark::State& state) {
    constexpr int kLooks = 4;
    std::array<std::unique_ptr<Home>, kLooks> homes;
    for (auto& h : homes) {
        auto gl = GlOrNull(state);
        if (!gl) return;
        h = std::make_unique<Home>(std::move(gl));
    }
    // Today's look: the rig's figure, no normal maps, no smoothing of edges, the shadow map as it was.
    RenderSystem& today = *homes[0]->world->System<RenderSystem>();
    today.characterView = RenderSystem::CharacterView::DebugRig;
    RenderSettings before = RenderSettingsForQuality(3);
    before.normalMaps = false;
    before.msaaSamples = 1;
    before.edgeFilter = false;
    before.anisotropy = 1;
    today.settingsOverride = before;
    const int levels[kLooks] = {3, 3, 1, 0};
    for (int k = 1; k < kLooks; ++k)
        homes[static_cast<std::size_t>(k)]->world->System<RenderSystem>()->settingsOverride =
            RenderSettingsForQuality(levels[k]);

    std::array<double, kLooks> ms{};
    std::int64_t rounds = 0;
    for (auto _ : state) {
        // Each round starts with another look, so none gains from going first.
        for (int k = 0; k < kLooks; ++k) {
            const auto i = static_cast<std::size_t>((k + rounds) % kLooks);
            ms[i] += homes[i]->Frame();
        }
        ++rounds;
    }
    const double r = static_cast<double>(std::max<std::int64_t>(rounds, 1));
    state.counters["today_ms"] = ms[0] / r;
    state.counters["default_ms"] = ms[1] / r;
    state.counters["low_ms"] = ms[2] / r;
    state.counters["verylow_ms"] = ms[3] / r;
    state.counters["default_vs_today"] = ms[1] / ms[0];
    state.counters["low_vs_today"] = ms[2] / ms[0];
    state.counters["verylow_vs_today"] = ms[3] / ms[0];
}
BENCHMARK(BM_HomeFrame_Gl)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
