#pragma once
/// Device services: what the game asks of the machine it runs on — keep the screen awake,
/// graphics quality, terrain detail values, texture limit, system memory, opening store and web
/// addresses, the application's identifier and addresses from `content/config.json`, quitting,
/// screenshots and the windowed resolution.
///
/// The state lives in a `DeviceSystem` of the world (install it once with InstallDevice); game
/// code uses the `Device` facade. The window layer and the renderer read the requests each frame
/// (keepAwake, requested resolution, quit, pending screenshots) and act on them; in headless
/// runs they are only recorded.

#include "engine/core/callback.h"
#include "engine/core/world.h"
#include "engine/platform/device_config.h"
#include "engine/platform/device_screenshot.h"
#include "engine/platform/url.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ridge {

/// Terrain drawing settings a quality preset chooses; the renderer's terrain reads them.
struct TerrainDetail {
    /// Distance (m) beyond which the terrain is drawn with its low-detail base map.
    float basemapDistance = 1000;
    /// Allowed height-map error in screen pixels (higher: coarser, cheaper), 1..200.
    float heightmapPixelError = 5;
    /// Distance (m) up to which grass and stones are drawn.
    float detailObjectDistance = 80;
    /// Density of grass and stones, 0..1.
    float detailObjectDensity = 1;
    /// Distance (m) up to which trees are drawn.
    float treeDistance = 2000;
    /// Distance (m) from which trees are drawn as flat billboards.
    float treeBillboardDistance = 50;
    /// Whether trees and foliage are drawn at all.
    bool drawTreesAndFoliage = true;
};

/// A windowed-resolution request.
struct ResolutionRequest {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    /// Raised on every request, so the window layer can tell a new one from the last.
    std::uint64_t serial = 0;
};

class DeviceSystem : public WorldSystem {
public:
    /// Number of graphics quality levels; levels run 0..kQualityLevels-1.
    static constexpr int kQualityLevels = 6;
    /// Names of the quality levels, lowest first.
    static constexpr std::array<std::string_view, kQualityLevels> kQualityNames = {
        "VeryLow", "Low", "Medium", "High", "VeryHigh", "Ultra"};

    /// Takes the configuration values ("applicationIdentifier", "store.*", "device.*").
    explicit DeviceSystem(ContentConfig config);

    void OnEndOfFrame() override;

    // ---- screen and quality ----
    /// Keep the screen from dimming or sleeping while the game runs.
    void SetKeepAwake(bool on) { keepAwake_ = on; }
    bool keepAwake() const { return keepAwake_; }
    /// Graphics quality level 0..5; values outside are clamped with a logged warning.
    void SetQualityLevel(int level);
    int qualityLevel() const { return qualityLevel_; }
    std::string_view qualityName() const;
    TerrainDetail& terrainDetail() { return terrain_; }
    const TerrainDetail& terrainDetail() const { return terrain_; }
    /// Texture resolution limit: 0 full size, 1 half, 2 quarter, 3 eighth; others are clamped.
    void SetTextureLimit(int limit);
    int textureLimit() const { return textureLimit_; }

    // ---- machine ----
    /// Physical memory in MB (from /proc/meminfo, else sysconf), or the value set for tests.
    int systemMemoryMB() const;
    /// Pretends the machine has this much memory (tests, trying low-memory behaviour); 0 undoes.
    void OverrideSystemMemoryMB(int mb) { memoryOverride_ = mb > 0 ? mb : 0; }

    // ---- addresses ----
    /// Opens an address (allow-listed schemes only; see url.h). On a desktop the store schemes
    /// "market://details?id=ID" and "tizenstore://ProductDetail/ID" are opened as the web page
    /// `store.webAppPageAddress` + ID when that is configured. False when refused.
    bool OpenURL(std::string_view url);
    UrlOpener& urlOpener() { return opener_; }
    /// The application's own identifier ("applicationIdentifier").
    const std::string& applicationIdentifier() const { return appId_; }
    /// The store's page of an application: `store.appPageAddress` + id.
    std::string StorePageAddress(std::string_view appId) const;
    /// The store's page of this game.
    std::string OwnStorePageAddress() const { return StorePageAddress(appId_); }
    /// A configured address ("store.makerStoreAddress", "store.socialPageAddress",
    /// "store.videoChannelAddress" ...); empty, with a logged error, when missing.
    std::string Address(std::string_view key) const;
    const ContentConfig& config() const { return config_; }

    // ---- application ----
    /// Asks the application loop to end after this frame.
    void Quit();
    bool quitRequested() const { return quit_; }

    /// True while the application has the focus (its window is in front and not minimised);
    /// true at start and in headless runs until a focus event says otherwise.
    bool focused() const { return focused_; }
    /// The input layer reports a focus change (the window's, or a script's `focus` line).
    /// Only a change counts: it raises `focusChanged` (engine services: the sound mutes),
    /// then OnApplicationFocus of every live component that overrides it (a level pauses).
    void SetFocused(World& world, bool focused);
    /// Raised with the new state on every change of `focused`, before the components hear it.
    Callback<bool> focusChanged;

    /// Asks for a screenshot named `name` (see ScreenshotPath); returns the file it will be.
    std::optional<std::filesystem::path> CaptureScreenshot(std::string_view name);
    /// Screenshots asked for and not yet taken.
    const std::vector<ScreenshotRequest>& pendingScreenshots() const { return screenshots_; }
    /// Hands the pending requests to the renderer and forgets them.
    std::vector<ScreenshotRequest> TakeScreenshotRequests();

    /// Asks for a window size (pixels) or full screen. Sizes below 320 × 200 are refused.
    void SetResolution(int width, int height, bool fullscreen);
    const ResolutionRequest& requestedResolution() const { return resolution_; }
    /// The window layer reports the drawable size it has; headless, the requested size.
    void ReportScreenSize(int width, int height);
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }

private:
    ContentConfig config_;
    std::string appId_;
    UrlOpener opener_;
    bool keepAwake_ = false;
    int qualityLevel_ = 3;
    TerrainDetail terrain_;
    int textureLimit_ = 0;
    int memoryOverride_ = 0;
    mutable int memoryDetected_ = -1;
    bool quit_ = false;
    bool focused_ = true;
    std::vector<ScreenshotRequest> screenshots_;
    ResolutionRequest resolution_;
    int screenWidth_ = 1280;
    int screenHeight_ = 720;
};

/// Adds the device services to `world` once (configuration from content/config.json).
DeviceSystem& InstallDevice(World& world);

/// Reads "MemTotal" of /proc/meminfo text, in MB; nothing when absent or malformed.
std::optional<int> ParseMemTotalMB(std::string_view meminfo);

/// Game code's access to the device services of the world being run. Without an installed
/// DeviceSystem, queries give defaults and requests are dropped with a logged error.
namespace Device {
DeviceSystem* System();
void SetKeepAwake(bool on);
int QualityLevel();
void SetQualityLevel(int level);
int TextureLimit();
void SetTextureLimit(int limit);
int SystemMemoryMB();
bool OpenURL(std::string_view url);
std::string ApplicationIdentifier();
std::string StorePageAddress(std::string_view appId);
std::string Address(std::string_view key);
void Quit();
/// True while the application has the focus (see DeviceSystem::focused).
bool HasFocus();
std::optional<std::filesystem::path> CaptureScreenshot(std::string_view name);
void SetResolution(int width, int height, bool fullscreen);
int ScreenWidth();
int ScreenHeight();
}  // namespace Device

}  // namespace ridge
