/*
 * Keeps the list of audio sources and the clip library, and drives both sources and backend from
 * two frame hooks. The input hook moves play positions on by real time; the end-of-frame hook then
 * passes the listener's pose and the sources' state to the backend. Sources and listeners are held
 * as weak entries that can go null, so loops here test them before use. Clip lookups share two
 * caches, one of loaded clips and one of names already reported as failing.
 */
#include "engine/audio/audio_system.h"

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"

#include <algorithm>
#include <cmath>
#include <system_error>

namespace ridge {

std::filesystem::path GeneratedAudioDirectory() {
    std::error_code ec;
    // An installed data folder settles the answer: if it lacks the audio folder the result is
    // empty, and the walk up from the executable is not tried.
    if (auto installed = paths::InstalledDataDirectory(); !installed.empty()) {
        auto candidate = installed / "content-generated" / "audio";
        return std::filesystem::is_directory(candidate, ec) ? candidate : std::filesystem::path{};
    }
    // A root folder is its own parent, so that comparison ends the climb.
    for (auto dir = paths::ExecutableDirectory(); !dir.empty() && dir != dir.parent_path();
         dir = dir.parent_path()) {
        auto candidate = dir / "content-generated" / "audio";
        if (std::filesystem::is_directory(candidate, ec)) return candidate;
    }
    return {};
}

// Replacing a null backend here lets the rest of the class use `backend_` without checking it.
AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {
    if (!backend_) backend_ = std::make_unique<NullAudioBackend>();
    if (auto generated = GeneratedAudioDirectory(); !generated.empty())
        clipDirectories.push_back(generated);
}

AudioSystem::~AudioSystem() = default;

void AudioSystem::SetMasterVolume(float volume) {
    // Must come before the clamp, which would let NaN through. Infinity is refused too, while 1.5
    // simply becomes 1.
    if (!std::isfinite(volume)) {
        Log::Error("master volume {} refused: it must be a number in 0..1", volume);
        return;
    }
    masterVolume_ = std::clamp(volume, 0.0f, 1.0f);
}

// Tries the loaded clips, then the known failures, then the disk. A quiet miss is not remembered,
// so a later call with `logMissing` set still reports it, and the folders are searched again each
// time.
AudioClipPtr AudioSystem::Clip(std::string_view name, bool logMissing) {
    if (auto it = clips_.find(name); it != clips_.end()) return it->second;
    if (missing_.contains(name)) return nullptr;
    if (!IsPlainClipName(name)) {
        if (!logMissing) return nullptr;
        Log::Error(
            "audio clip name '{}' refused: a clip is named by its file name without "
            "folders or extension",
            name);
        missing_.emplace(name);
        return nullptr;
    }
    const auto file = FindAudioClipFile(name, clipDirectories);
    if (file.empty()) {
        if (!logMissing) return nullptr;
        std::string where;
        for (const auto& dir : clipDirectories)
            where += dir.string() + ", ";
        Log::Error("audio clip '{}' not found: looked in {}content/audio/ for .wav, .ogg and .flac",
                   name, where);
        missing_.emplace(name);
        return nullptr;
    }
    std::string error;
    AudioClipPtr clip = LoadAudioClipFile(file, &error);
    // A file that exists but fails to load is logged and remembered even when `logMissing` is
    // false.
    if (!clip) {
        Log::Error("{}", error);
        missing_.emplace(name);
        return nullptr;
    }
    clips_.emplace(std::string(name), clip);
    return clip;
}

void AudioSystem::AddClip(const AudioClipPtr& clip) {
    if (!clip) return;
    // Without this, the name would stay listed as failed although a clip now exists for it.
    missing_.erase(clip->name());
    clips_[clip->name()] = clip;
}

AudioListener* AudioSystem::listener() const {
    for (const auto& l : listeners_)
        if (AudioListener* p = l.Get()) return p;
    return nullptr;
}

std::vector<AudioSource*> AudioSystem::Sources() const {
    std::vector<AudioSource*> out;
    for (const auto& r : sources_)
        if (AudioSource* s = r.Get()) out.push_back(s);
    return out;
}

void AudioSystem::Register(AudioSource& source) {
    for (const auto& r : sources_)
        if (r.Get() == &source) return;
    sources_.emplace_back(&source);
}

void AudioSystem::Unregister(AudioSource& source) {
    // Entries whose source is already gone are dropped in the same pass.
    std::erase_if(sources_, [&](const Ref<AudioSource>& r) { return r.Get() == &source || !r; });
}

void AudioSystem::SetMuted(bool muted) {
    if (muted == muted_) return;
    muted_ = muted;
    Log::Info("audio: {}", muted ? "muted" : "unmuted");
}

void AudioSystem::SetInBackground(bool background) {
    if (background == inBackground_) return;
    inBackground_ = background;
    backend_->PauseAll(background);
}

void AudioSystem::OnInput() {
    // Play positions must stand still while the backend holds its voices, or the two would drift
    // apart.
    if (inBackground_) return;
    // Audio runs on real time: a paused game (time scale 0) keeps its music going.
    World* w = World::Current();
    // With no current world the step is 0, so positions stay put.
    const double dt = w ? w->time().unscaledDeltaTime : 0.0;
    std::erase_if(sources_, [](const Ref<AudioSource>& r) { return !r; });
    // Copy: advancing may stop sources, which never unregisters them, but stay safe anyway.
    auto sources = sources_;
    for (auto& r : sources)
        if (AudioSource* s = r.Get()) s->Advance(dt);
}

void AudioSystem::OnEndOfFrame() {
    // With no listener the backend keeps the last pose it was given.
    if (AudioListener* l = listener())
        backend_->SetListener(l->transform().position(), l->transform().rotation());
    auto sources = sources_;
    for (auto& r : sources)
        if (AudioSource* s = r.Get()) s->Sync();
}

AudioSystem& InstallAudio(World& world, AudioOutput output) {
    // `output` is ignored when a system is already installed.
    if (AudioSystem* existing = world.System<AudioSystem>()) return *existing;
    std::unique_ptr<AudioBackend> backend;
    if (output == AudioOutput::Device) {
        std::string error;
        backend = CreateOpenAlBackend(&error);
        if (!backend)
            Log::Warn("audio: no sound device ({}); sounds are tracked but not heard", error);
    }
    // `backend` may still be null here, for Null output or a failed device; the constructor then
    // supplies the silent one, so the name logged next is that of the backend really in use.
    AudioSystem& s = world.AddSystem<AudioSystem>(std::move(backend));
    Log::Info("audio: {} backend", s.backend().Name());
    return s;
}

}  // namespace ridge
