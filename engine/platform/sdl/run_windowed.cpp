// The windowed run: SDL window, OpenGL backend, input and pointer routing, user interface,
// inspector, screenshots and the real-time frame loop.
#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/input/input_system.h"
#include "engine/input/sdl/sdl_input.h"
#include "engine/platform/device.h"
#include "engine/platform/device_screenshot.h"
#include "engine/platform/frame_clock.h"
#include "engine/platform/imgui/inspector.h"
#include "engine/platform/imgui/ui_layer.h"
#include "engine/platform/pointer_routing.h"
#include "engine/platform/sdl/imgui_sdl_feed.h"
#include "engine/platform/sdl/sdl_window.h"
#include "engine/platform/ui_nav_routing.h"
#include "engine/platform/window.h"
#include "engine/render/gl/gl_backend.h"
#include "engine/render/gl/gl_imgui.h"
#include "engine/render/render_system.h"
#include "engine/render/render_types.h"

#include <imgui.h>

#include <cstdlib>
#include <map>

namespace ridge {

// Looks only at the environment and opens nothing. One non-empty variable is enough; a variable
// set to an empty string counts as unset.
bool DisplayAvailable() {
    for (const char* var : {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* v = std::getenv(var);
        if (v && *v) return true;
    }
    return false;
}

namespace {

/// Frames of a screenshot run without an explicit frame count.
constexpr std::int64_t kDefaultScreenshotFrames = 60;

/// Owns the ImGui context of the window for the length of the run.
struct ImGuiContextScope {
    ImGuiContextScope() {
        IMGUI_CHECKVERSION();
        // The context comes first, since GetIO and StyleColorsDark act on the current one.
        ImGui::CreateContext();
        ImGui::GetIO().IniFilename = nullptr;  // the inspector keeps no layout file
        ImGui::StyleColorsDark();
    }
    ~ImGuiContextScope() { ImGui::DestroyContext(); }
    ImGuiContextScope(const ImGuiContextScope&) = delete;
    ImGuiContextScope& operator=(const ImGuiContextScope&) = delete;
};

bool IsPointerEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            return true;
        default:
            return false;
    }
}

// Text input belongs here too, or letters typed into an inspector field would still reach the
// game.
bool IsKeyEvent(const SDL_Event& e) {
    return e.type == SDL_KEYDOWN || e.type == SDL_KEYUP || e.type == SDL_TEXTINPUT;
}

// Passes bottomUp as false, so the rows from ReadPixels are taken as running top to bottom.
// Failures are logged here; the caller only needs the result.
bool WritePicture(RenderSystem& render, const std::filesystem::path& file) {
    RgbaImage picture;
    std::string error;
    if (!render.ReadPixels(picture, &error)) {
        Log::Error("screenshot {}: {}", file.string(), error);
        return false;
    }
    if (!WritePng(file, picture.width, picture.height, picture.rgba, false, &error)) {
        Log::Error("{}", error);
        return false;
    }
    Log::Info("screenshot: {} ({} × {} pixels)", file.string(), picture.width, picture.height);
    return true;
}

/// The object at a path of names from a root ("Walker/root/hips"), or nullptr.
Entity* FindByPath(World& world, const std::string& path) {
    // "Walker/root/hips" splits into the root name "Walker" and the rest "root/hips". Without a
    // slash, find gives npos and the whole path is the root name.
    const std::string first = path.substr(0, path.find('/'));
    for (Transform* root : world.Roots()) {
        if (root->entity().name != first) continue;
        // Equal lengths mean there was no slash, so the root itself is wanted. Otherwise the
        // search goes on to the next root of the same name if this one lacks the rest of the path.
        if (first.size() == path.size()) return &root->entity();
        if (Transform* t = root->Find(path.substr(first.size() + 1))) return &t->entity();
    }
    return nullptr;
}

}  // namespace

int RunWindowed(World& world, const WindowOptions& options) {
    RegisterRenderTypes();
    // Declared before everything that uses OpenGL: locals are destroyed in reverse order, so the
    // window goes last.
    SdlWindow window;
    std::string error;
    // A screenshot run also turns vsync off below, since its frames have a fixed length and need
    // not wait for the display.
    const bool screenshotRun = !options.screenshot.empty();
    if (!window.Open(options.title, options.width, options.height, options.fullscreen,
                     options.vsync && !screenshotRun, &error)) {
        Log::Error("window: {}", error);
        return kExitNoWindow;
    }
    // Needs the OpenGL context of the opened window, so it cannot move above Open.
    std::unique_ptr<RenderBackend> gl = CreateGlBackend(&error);
    if (!gl) {
        Log::Error("window: the OpenGL renderer cannot start: {}", error);
        return kExitNoWindow;
    }
    Log::Info("window: {} × {} pixels, OpenGL renderer '{}'",
              static_cast<int>(window.DrawableSize().x), static_cast<int>(window.DrawableSize().y),
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)));

    RenderSystem& render = InstallRender(world);
    render.SetBackend(std::move(gl));
    // However the run ends (an exception included), the OpenGL backend goes while its context
    // is still alive; the world may outlive the window.
    struct BackendRelease {
        RenderSystem& render;
        ~BackendRelease() { render.SetBackend(nullptr); }
    } release{render};
    // A system the world already has is reused, so its state and subscribers stay in effect.
    InputSystem& input =
        world.System<InputSystem>() ? *world.System<InputSystem>() : InstallInput(world);
    DeviceSystem& device =
        world.System<DeviceSystem>() ? *world.System<DeviceSystem>() : InstallDevice(world);
    SdlInputBridge bridge(input);
    bridge.OpenConnectedGamepads();
    {
        // Window and drawable sizes can differ on high-density displays, for example 1280 × 720
        // points over 2560 × 1440 pixels, so the bridge is given both.
        const Vec2 ws = window.WindowSize(), ds = window.DrawableSize();
        bridge.SetWindowSize(static_cast<int>(ws.x), static_cast<int>(ws.y), static_cast<int>(ds.x),
                             static_cast<int>(ds.y));
    }

    // Must precede feed.Init and GetIO, which work on the current context. The ImGui renderer is
    // declared later and so is destroyed before the context.
    ImGuiContextScope imguiScope;
    ImGuiSdlFeed feed;
    feed.Init();
    UiLayer ui(world);
    InstallPointerRouting(world);
    InstallNavigationRouting(world);
    ImGuiIO& io = ImGui::GetIO();
    // Added first because Dear ImGui uses the atlas's first font unless told otherwise; the
    // interface's fonts follow it.
    io.Fonts->AddFontDefault();  // the inspector's font
    if (!ui.AddFonts(*io.Fonts, &error))
        Log::Error("user interface: {}; texts are not drawn", error);
    // Glyph metrics exist only after the build, so FontsBuilt comes next. Missing interface fonts
    // are not fatal: the default font is still there for the inspector.
    io.Fonts->Build();
    ui.FontsBuilt();
    ImGuiGlRenderer imguiRenderer;
    if (!imguiRenderer.Init(&error)) {
        Log::Error("window: the user interface renderer cannot start: {}", error);
        return kExitNoWindow;
    }

    Inspector inspector;
    inspector.visible = options.inspector;
    if (!options.inspect.empty()) {
        // Looked up once, before the first frame, so an object created later by the game is not
        // found. A miss selects nothing.
        Entity* chosen = FindByPath(world, options.inspect);
        if (!chosen) Log::Warn("inspector: no object '{}' to show", options.inspect);
        inspector.Select(chosen);
    }
    for (const std::string& name : options.overlays) {
        bool found = false;
        for (InspectorOverlay& o : inspector.overlays) {
            if (o.name != name) continue;
            o.on = true;
            found = true;
        }
        if (!found) Log::Warn("inspector: no overlay named '{}'", name);
    }
    render.onGatherOverlays += [&](RenderSystem* rs) { inspector.DrawOverlays(world, *rs); };

    FrameClock clock;
    // An explicit count wins; a screenshot run without one stops after 60 frames, and 0 means no
    // limit.
    const std::int64_t frameLimit =
        options.frames > 0 ? options.frames : (screenshotRun ? kDefaultScreenshotFrames : 0);
    // Screenshot runs step by a fixed 1/60 s, so the default 60 frames cover one second of game
    // time however slow the machine is. Zero selects the real clock.
    const double fixedFrame = screenshotRun ? 1.0 / 60.0 : 0.0;
    // Taken before the loop, so only a serial that changes from here on counts as a new request.
    std::uint64_t resolutionSerial = device.requestedResolution().serial;
    std::int64_t framesRun = 0;
    int exitCode = kExitOk;
    bool running = true;

    while (running) {
        const double frameStart = FrameClock::SteadySeconds();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            // ImGui sees every event before the filters below, so it stays informed about events
            // the game also receives.
            feed.Event(e);
            if (e.type == SDL_QUIT) running = false;
            // Focus changes reach the game through the input system like keys do (the
            // application service in engine/platform/device.h takes them from there).
            if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)
                running = false;
            // Repeats are skipped, or holding F1 would flicker the inspector. The key press is not
            // consumed here and can still reach the game.
            if (e.type == SDL_KEYDOWN && !e.key.repeat) {
                if (e.key.keysym.sym == SDLK_F1) inspector.visible = !inspector.visible;
                if (e.key.keysym.sym == SDLK_F11) window.ToggleFullscreen();
            }
            // What the inspector is using does not reach the game.
            if (IsPointerEvent(e) && feed.WantsMouse() && inspector.visible) continue;
            if (IsKeyEvent(e) && feed.WantsKeyboard() && inspector.visible) continue;
            // Pointer events reach the user interface through the input system, the same way
            // as a script's (engine/platform/pointer_routing.h).
            bridge.Forward(e);
        }

        // Requests of the game to the window.
        window.SetKeepAwake(device.keepAwake());
        // Comparing serials rather than sizes applies each request once, so a size the player
        // later gives the window by hand is not overridden every frame.
        if (device.requestedResolution().serial != resolutionSerial) {
            const ResolutionRequest& r = device.requestedResolution();
            resolutionSerial = r.serial;
            if (r.fullscreen)
                window.SetFullscreen(true);
            else
                window.SetSize(r.width, r.height);
        }
        // Read after any change requested above and before the world runs, so the renderer, the UI
        // and the device work with the same size in this frame.
        const Vec2 size = window.DrawableSize();
        render.SetScreenSize(size);
        ui.SetScreenSize(size);
        device.ReportScreenSize(static_cast<int>(size.x), static_cast<int>(size.y));

        const double dt = RunRealTimeFrame(world, clock, fixedFrame);
        ++framesRun;

        // The user interface and the inspector over the 3D picture.
        feed.NewFrame(window.handle(), static_cast<float>(dt));
        // Follows feed.NewFrame, because ImGui reads the display size and frame time when its
        // frame begins.
        ImGui::NewFrame();
        // The background list lies behind all ImGui windows, which keeps the game's interface
        // under the inspector.
        ui.Draw(*ImGui::GetBackgroundDrawList(), render.backend());
        inspector.Draw(world);
        // Completes the draw lists; GetDrawData is valid only after this call.
        ImGui::Render();
        imguiRenderer.Render(ImGui::GetDrawData());

        // Handled before Swap, because OpenGL leaves the back buffer's contents undefined
        // afterwards.
        for (const ScreenshotRequest& r : device.TakeScreenshotRequests())
            WritePicture(render, r.file);
        // framesRun already includes this frame, so a limit of 60 ends the run in the 60th, and
        // the run's own screenshot shows that last frame. A failed write changes the exit code but
        // still lets the loop finish normally.
        if (frameLimit > 0 && framesRun >= frameLimit) {
            if (screenshotRun && !WritePicture(render, options.screenshot))
                exitCode = kExitScreenshotFailed;
            running = false;
        }
        // Stop requests take effect at the loop condition, so the current frame is still swapped
        // and recorded.
        if (device.quitRequested()) running = false;
        if (options.stopRequested && options.stopRequested()) running = false;
        window.Swap();

        // Measured from before event polling until after the swap, so any wait for vsync is
        // included. Seconds become milliseconds: 0.016 gives 16. The inspector can show these
        // figures in the next frame at the earliest, since it has already drawn this one.
        inspector.Record({(FrameClock::SteadySeconds() - frameStart) * 1000.0,
                          render.lastRenderMs(), render.backend().counters()});
    }
    Log::Info("window: closed after {} frames", framesRun);
    return exitCode;
}

}  // namespace ridge
