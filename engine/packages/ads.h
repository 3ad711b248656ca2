#pragma once
/// The two advertising services, as local stand-ins: no network, nothing shown on screen. Each
/// keeps the state a real service would report (supported, initialised, ready, cached), lets
/// tests and tools set its readiness, and logs every call with its answer.
///
/// Identifiers come from `content/config.json` ("ads.videoGameId", "ads.interstitialLocation");
/// none is written in code.
///
///     AdServices& ads = InstallAdServices(world);
///     if (ads.video().IsReady()) ads.video().Show();
///     else if (ads.interstitials().HasInterstitial("Default")) ...

#include "engine/core/world.h"
#include "engine/platform/device_config.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ridge {

/// Every call made to the services, in order ("video.IsReady -> false").
using AdCallLog = std::vector<std::string>;

/// The first service: video and interstitial adverts for a game id.
class VideoAdService {
public:
    explicit VideoAdService(AdCallLog& log) : log_(log) {}

    bool IsSupported();
    bool IsInitialized();
    /// Starts the service for a game id; refused (logged) when unsupported or the id is empty.
    void Initialize(std::string_view gameId);
    /// An advert can be shown now (only once initialised).
    bool IsReady();
    /// Shows an advert when one is ready; true when it was "shown".
    bool Show();

    // ---- stand-in controls ----
    void SetSupported(bool on) { supported_ = on; }
    void SetReady(bool on) { ready_ = on; }
    int shownCount() const { return shown_; }
    const std::string& gameId() const { return gameId_; }

private:
    void Note(std::string call);

    AdCallLog& log_;
    bool supported_ = true;
    bool initialised_ = false;
    bool ready_ = false;
    int shown_ = 0;
    std::string gameId_;
};

/// The second service: interstitials cached and shown at a named location.
class InterstitialAdService {
public:
    explicit InterstitialAdService(AdCallLog& log) : log_(log) {}

    /// Asks for an interstitial at `location`; it is cached when the service has fill.
    void CacheInterstitial(std::string_view location);
    bool HasInterstitial(std::string_view location);
    /// Shows the cached interstitial of `location` (which is used up); true when shown.
    bool ShowInterstitial(std::string_view location);

    // ---- stand-in controls ----
    /// Whether caching succeeds (an advert is available to download).
    void SetFill(bool on) { fill_ = on; }
    int shownCount() const { return shown_; }

private:
    void Note(std::string call);

    AdCallLog& log_;
    bool fill_ = true;
    std::vector<std::string> cached_;
    int shown_ = 0;
};

/// Both services for the whole run, and the identifiers from the configuration.
class AdServices : public WorldSystem {
public:
    explicit AdServices(const ContentConfig& config);

    VideoAdService& video() { return *video_; }
    InterstitialAdService& interstitials() { return *interstitials_; }
    /// The game's id at the first service ("ads.videoGameId"; empty and logged when missing).
    const std::string& videoGameId() const { return videoGameId_; }
    /// The interstitial location to use ("ads.interstitialLocation", "Default" when missing).
    const std::string& interstitialLocation() const { return location_; }
    /// Every call so far.
    const AdCallLog& calls() const { return *calls_; }
    void ClearCalls() { calls_->clear(); }

private:
    std::unique_ptr<AdCallLog> calls_;
    std::unique_ptr<VideoAdService> video_;
    std::unique_ptr<InterstitialAdService> interstitials_;
    std::string videoGameId_;
    std::string location_;
};

/// Adds the advertising services to `world` once (ids from content/config.json).
AdServices& InstallAdServices(World& world);

}  // namespace ridge
