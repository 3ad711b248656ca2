/*
 * Holds the state behind the device requests and the free functions through which game code
 * reaches it. Requests such as quitting, screenshots and window sizes are only recorded in the
 * DeviceSystem, for other layers to read and carry out; opening an address is passed to the opener
 * at once. The Device functions look up the system in the current world on each call, so
 * InstallDevice has to run first for requests to have an effect. Without it, some queries answer
 * with quiet defaults, and the calls that go through Required log an error.
 */
#include "engine/platform/device.h"

#include "engine/core/log.h"
#include "engine/core/time.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

namespace ridge {
namespace {

// Tries the meminfo text first and falls back to sysconf when the file can't be opened or parsed.
// A result of 0 means that neither source gave an answer.
int DetectMemoryMB() {
    std::ifstream in("/proc/meminfo");
    if (in) {
        std::stringstream ss;
        ss << in.rdbuf();
        if (auto mb = ParseMemTotalMB(ss.str())) return *mb;
    }
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    // sysconf gives -1 on failure, hence the sign tests. Widening before the multiplication keeps
    // the byte count from overflowing a 32-bit long: 2097152 pages of 4096 bytes give 8192 MB.
    if (pages > 0 && pageSize > 0)
        return static_cast<int>(static_cast<long long>(pages) * pageSize / (1024 * 1024));
    return 0;
}

/// The identifier at the end of a store address, or nothing when it is not a store page.
std::optional<std::string_view> StoreId(std::string_view url) {
    // The strict size comparison rejects a bare prefix with no identifier after it. The result is
    // a view into `url` and must not outlive that text.
    for (std::string_view prefix : {"market://details?id=", "tizenstore://ProductDetail/"})
        if (url.size() > prefix.size() && url.substr(0, prefix.size()) == prefix)
            return url.substr(prefix.size());
    return std::nullopt;
}

}  // namespace

std::optional<int> ParseMemTotalMB(std::string_view meminfo) {
    const std::size_t at = meminfo.find("MemTotal:");
    if (at == std::string_view::npos) return std::nullopt;
    // Skips the nine characters of "MemTotal:" and then the padding, because from_chars doesn't
    // accept leading blanks.
    std::size_t i = at + 9;
    while (i < meminfo.size() && (meminfo[i] == ' ' || meminfo[i] == '\t'))
        ++i;
    long long kb = 0;
    auto [end, ec] = std::from_chars(meminfo.data() + i, meminfo.data() + meminfo.size(), kb);
    if (ec != std::errc() || kb <= 0) return std::nullopt;
    // The unit is looked for only in the rest of this line, so a "kB" on a later line can't vouch
    // for a number that has none.
    std::string_view unit = meminfo.substr(static_cast<std::size_t>(end - meminfo.data()));
    unit = unit.substr(0, unit.find('\n'));
    if (unit.find("kB") == std::string_view::npos) return std::nullopt;
    // 16384000 kB gives 16000 MB; the cap keeps the cast within int.
    return static_cast<int>(std::min<long long>(kb / 1024, 2147483647LL));
}

// The body reads `config_`, since the parameter has already been moved from.
DeviceSystem::DeviceSystem(ContentConfig config) : config_(std::move(config)) {
    appId_ = config_.String("applicationIdentifier");
    if (appId_.empty())
        Log::Error(
            "configuration {}: 'applicationIdentifier' is missing (the store page of the "
            "game cannot be named)",
            config_.source());
    qualityLevel_ = std::clamp(config_.Int("device.qualityLevel", 3), 0, kQualityLevels - 1);
    const int w = config_.Int("device.windowedWidth", 1280);
    const int h = config_.Int("device.windowedHeight", 720);
    // Width and height are taken together or not at all: 1280 x 100 leaves the member defaults in
    // place. The serial isn't raised, so a configured size doesn't count as a new request.
    if (w >= 320 && h >= 200) {
        resolution_.width = screenWidth_ = w;
        resolution_.height = screenHeight_ = h;
    }
}

void DeviceSystem::OnEndOfFrame() { opener_.Reap(); }

void DeviceSystem::SetQualityLevel(int level) {
    const int clamped = std::clamp(level, 0, kQualityLevels - 1);
    if (clamped != level)
        Log::Warn("quality level {} is outside 0..{}; using {}", level, kQualityLevels - 1,
                  clamped);
    qualityLevel_ = clamped;
}

std::string_view DeviceSystem::qualityName() const {
    // The index stays in range because both the constructor and SetQualityLevel clamp the level.
    return kQualityNames[static_cast<std::size_t>(qualityLevel_)];
}

void DeviceSystem::SetTextureLimit(int limit) {
    const int clamped = std::clamp(limit, 0, 3);
    if (clamped != limit)
        Log::Warn("texture limit {} is outside 0..3 (full, half, quarter, eighth); using {}", limit,
                  clamped);
    textureLimit_ = clamped;
}

int DeviceSystem::systemMemoryMB() const {
    if (memoryOverride_ > 0) return memoryOverride_;
    // -1 marks "not yet detected". A failed detection stores 0 and so isn't repeated, and an
    // override leaves the stored value untouched.
    if (memoryDetected_ < 0) memoryDetected_ = DetectMemoryMB();
    return memoryDetected_;
}

bool DeviceSystem::OpenURL(std::string_view url) {
    if (opener_.launching()) {
        // A desktop has no store app: show the store's web page of the same application.
        const std::string web = config_.String("store.webAppPageAddress");
        // The original address must pass CheckUrl before it is rewritten. With no identifier, no
        // configured web page or a refused address, control falls through to opening `url` as
        // given.
        if (auto id = StoreId(url); id && !web.empty() && CheckUrl(url).allowed)
            return opener_.Open(web + std::string(*id));
    }
    return opener_.Open(url);
}

std::string DeviceSystem::StorePageAddress(std::string_view appId) const {
    const std::string prefix = config_.String("store.appPageAddress");
    if (prefix.empty()) {
        Log::Error("configuration {}: 'store.appPageAddress' is missing", config_.source());
        return {};
    }
    return prefix + std::string(appId);
}

std::string DeviceSystem::Address(std::string_view key) const {
    std::string value = config_.String(key);
    if (value.empty())
        Log::Error("configuration {}: the address '{}' is missing", config_.source(), key);
    return value;
}

void DeviceSystem::Quit() {
    // Repeated calls log once; nothing here clears the flag again.
    if (!quit_) Log::Info("quit requested");
    quit_ = true;
}

void DeviceSystem::SetFocused(World& world, bool focused) {
    if (focused == focused_) return;
    // Stored before anyone is told, so a listener that reads focused() sees the new state, and one
    // that reports the same state again returns early instead of recursing.
    focused_ = focused;
    Log::Info("application: {}", focused ? "focus regained" : "focus lost");
    focusChanged(focused);
    world.TellApplicationFocus(focused);
}

std::optional<std::filesystem::path> DeviceSystem::CaptureScreenshot(std::string_view name) {
    std::string error;
    auto file = ScreenshotPath(name, &error);
    if (!file) {
        Log::Error("{}", error);
        return std::nullopt;
    }
    // Only queues the request with the current frame number; the returned path names a file that
    // is yet to be written.
    screenshots_.push_back({*file, Time::frameCount()});
    Log::Info("screenshot requested: {}", file->string());
    return file;
}

std::vector<ScreenshotRequest> DeviceSystem::TakeScreenshotRequests() {
    std::vector<ScreenshotRequest> out;
    // Swapping with an empty vector hands over the whole queue and leaves it empty, so no request
    // is delivered twice.
    out.swap(screenshots_);
    return out;
}

void DeviceSystem::SetResolution(int width, int height, bool fullscreen) {
    if (width < 320 || height < 200 || width > 16384 || height > 16384) {
        Log::Error("SetResolution({}, {}) refused (320 x 200 to 16384 x 16384 are valid)", width,
                   height);
        return;
    }
    resolution_.width = width;
    resolution_.height = height;
    resolution_.fullscreen = fullscreen;
    // Raised even when the size is unchanged, while a refused request returns earlier and leaves
    // it alone.
    ++resolution_.serial;
    // Until a window reports otherwise, the screen is what was asked for.
    screenWidth_ = width;
    screenHeight_ = height;
}

void DeviceSystem::ReportScreenSize(int width, int height) {
    // A size with no area is ignored and the last usable one stays. The requested resolution is
    // never altered by a report.
    if (width < 1 || height < 1) return;
    screenWidth_ = width;
    screenHeight_ = height;
}

DeviceSystem& InstallDevice(World& world) {
    // On a repeated call the existing system keeps its state, and the configuration isn't loaded
    // again.
    if (DeviceSystem* existing = world.System<DeviceSystem>()) return *existing;
    return world.AddSystem<DeviceSystem>(ContentConfig::LoadContent());
}

// ---------------------------------------------------------------- facade

DeviceSystem* Device::System() {
    // Null both when no world is current and when the current one has no device system.
    World* world = World::Current();
    return world ? world->System<DeviceSystem>() : nullptr;
}

namespace {

// Used by calls that can't do their job without the system; `call` only names the caller in the
// log.
DeviceSystem* Required(const char* call) {
    DeviceSystem* s = Device::System();
    if (!s)
        Log::Error("Device::{}: the device services are not installed (InstallDevice at start-up)",
                   call);
    return s;
}

}  // namespace

void Device::SetKeepAwake(bool on) {
    if (auto* s = Required("SetKeepAwake")) s->SetKeepAwake(on);
}
int Device::QualityLevel() {
    auto* s = System();
    // The fallback equals the initial level of a DeviceSystem, as the other query defaults match
    // their members.
    return s ? s->qualityLevel() : 3;
}
void Device::SetQualityLevel(int level) {
    if (auto* s = Required("SetQualityLevel")) s->SetQualityLevel(level);
}
int Device::TextureLimit() {
    auto* s = System();
    return s ? s->textureLimit() : 0;
}
void Device::SetTextureLimit(int limit) {
    if (auto* s = Required("SetTextureLimit")) s->SetTextureLimit(limit);
}
int Device::SystemMemoryMB() {
    auto* s = System();
    // Without a system there is nowhere to keep the result, so detection runs on each call.
    return s ? s->systemMemoryMB() : DetectMemoryMB();
}
bool Device::OpenURL(std::string_view url) {
    auto* s = Required("OpenURL");
    return s && s->OpenURL(url);
}
std::string Device::ApplicationIdentifier() {
    auto* s = Required("ApplicationIdentifier");
    return s ? s->applicationIdentifier() : std::string();
}
std::string Device::StorePageAddress(std::string_view appId) {
    auto* s = Required("StorePageAddress");
    return s ? s->StorePageAddress(appId) : std::string();
}
std::string Device::Address(std::string_view key) {
    auto* s = Required("Address");
    return s ? s->Address(key) : std::string();
}
void Device::Quit() {
    if (auto* s = Required("Quit")) s->Quit();
}
bool Device::HasFocus() {
    auto* s = System();
    // With no system the application counts as focused, so code that pauses on lost focus keeps
    // running.
    return !s || s->focused();
}
std::optional<std::filesystem::path> Device::CaptureScreenshot(std::string_view name) {
    auto* s = Required("CaptureScreenshot");
    return s ? s->CaptureScreenshot(name) : std::nullopt;
}
void Device::SetResolution(int width, int height, bool fullscreen) {
    if (auto* s = Required("SetResolution")) s->SetResolution(width, height, fullscreen);
}
int Device::ScreenWidth() {
    auto* s = System();
    return s ? s->screenWidth() : 1280;
}
int Device::ScreenHeight() {
    auto* s = System();
    return s ? s->screenHeight() : 720;
}

}  // namespace ridge
