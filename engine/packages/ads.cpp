/*
 * Simulates two advert services in memory: their methods read or change flags, counters and a list
 * of cached locations, and record each call with its answer. Both services append to one log owned
 * by AdServices, so their calls appear interleaved in order. Constructing AdServices only reads
 * the identifiers; a caller still has to pass the game id to Initialize, and the ready flag must
 * be set, before a video can be shown.
 */
#include "engine/packages/ads.h"

#include "engine/core/log.h"

#include <algorithm>

namespace ridge {
namespace {

const char* YesNo(bool b) { return b ? "true" : "false"; }

}  // namespace

void VideoAdService::Note(std::string call) {
    // Printed first, because the move below leaves `call` with unspecified contents.
    Log::Info("ads: {}", call);
    log_.push_back(std::move(call));
}

bool VideoAdService::IsSupported() {
    Note(std::string("video.IsSupported -> ") + YesNo(supported_));
    return supported_;
}

bool VideoAdService::IsInitialized() {
    Note(std::string("video.IsInitialized -> ") + YesNo(initialised_));
    return initialised_;
}

void VideoAdService::Initialize(std::string_view gameId) {
    if (!supported_) {
        Note("video.Initialize(" + std::string(gameId) + ") -> refused: not supported");
        return;
    }
    if (gameId.empty()) {
        Note("video.Initialize() -> refused: no game id");
        Log::Error(
            "ads: the video service needs a game id (set 'ads.videoGameId' in "
            "content/config.json)");
        return;
    }
    gameId_ = std::string(gameId);
    initialised_ = true;
    Note("video.Initialize(" + gameId_ + ")");
}

bool VideoAdService::IsReady() {
    // Readiness set before Initialize is kept, but stays hidden until the service is initialised.
    const bool ready = initialised_ && ready_;
    Note(std::string("video.IsReady -> ") + YesNo(ready));
    return ready;
}

bool VideoAdService::Show() {
    if (!initialised_ || !ready_) {
        Note("video.Show -> nothing ready");
        return false;
    }
    // The ready flag is left set, so further shows succeed until SetReady(false); an interstitial
    // is used up instead.
    ++shown_;
    Note("video.Show -> shown");
    return true;
}

void InterstitialAdService::Note(std::string call) {
    Log::Info("ads: {}", call);
    log_.push_back(std::move(call));
}

void InterstitialAdService::CacheInterstitial(std::string_view location) {
    const std::string where(location);
    const bool have = std::find(cached_.begin(), cached_.end(), where) != cached_.end();
    // A location is held at most once, so caching it twice still allows a single show.
    if (!have && fill_) cached_.push_back(where);
    Note("interstitial.Cache(" + where + ") -> " +
         (have ? "already cached" : (fill_ ? "cached" : "no fill")));
}

bool InterstitialAdService::HasInterstitial(std::string_view location) {
    const bool have = std::find(cached_.begin(), cached_.end(), location) != cached_.end();
    Note("interstitial.Has(" + std::string(location) + ") -> " + YesNo(have));
    return have;
}

bool InterstitialAdService::ShowInterstitial(std::string_view location) {
    auto it = std::find(cached_.begin(), cached_.end(), location);
    if (it == cached_.end()) {
        Note("interstitial.Show(" + std::string(location) + ") -> nothing cached");
        return false;
    }
    cached_.erase(it);
    ++shown_;
    Note("interstitial.Show(" + std::string(location) + ") -> shown");
    return true;
}

// Both services keep a reference to the log, so calls_ must stay declared before them in the
// class: members are constructed in that order and destroyed in reverse.
AdServices::AdServices(const ContentConfig& config)
    : calls_(std::make_unique<AdCallLog>()),
      video_(std::make_unique<VideoAdService>(*calls_)),
      interstitials_(std::make_unique<InterstitialAdService>(*calls_)) {
    videoGameId_ = config.String("ads.videoGameId");
    if (videoGameId_.empty())
        Log::Error(
            "configuration {}: 'ads.videoGameId' is missing (the video ad service cannot "
            "be initialised)",
            config.source());
    location_ = config.String("ads.interstitialLocation", "Default");
}

AdServices& InstallAdServices(World& world) {
    // Returning the existing system keeps its state and avoids reading the configuration again.
    if (AdServices* existing = world.System<AdServices>()) return *existing;
    return world.AddSystem<AdServices>(ContentConfig::LoadContent());
}

}  // namespace ridge
