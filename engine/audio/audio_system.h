#pragma once
/// `AudioSystem`: the world's audio service. It owns the backend, the master volume, the clip
/// library and the list of enabled sources; once a frame (input phase) it advances every
/// source's play position by the real frame time, and at the end of the frame it hands gains,
/// pitches and positions to the backend.
///
/// Clips are found by name ("sword_swing_1"): first in the clip directories (by default the
/// sounds the synthesiser generates at build time, in GeneratedAudioDirectory()), then in
/// `content/audio/`; the extensions tried are .wav, .ogg and .flac.

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace ridge {

class AudioSource;
class AudioListener;

class AudioSystem final : public WorldSystem {
public:
    /// A system playing through `backend` (a null backend when `backend` is null).
    explicit AudioSystem(std::unique_ptr<AudioBackend> backend = nullptr);
    ~AudioSystem() override;

    /// The backend in use.
    AudioBackend& backend() { return *backend_; }

    /// Master volume 0..1.
    float masterVolume() const { return masterVolume_; }
    /// Sets the master volume, clamped to 0..1; non-finite values are refused with a logged error.
    void SetMasterVolume(float volume);

    /// The clip with this name, loaded on first use and kept; null (with one logged error per
    /// name, unless `logMissing` is false) when no directory has it or the name is not a plain
    /// file name.
    AudioClipPtr Clip(std::string_view name, bool logMissing = true);
    /// Makes an in-memory clip known under its own name (replacing a loaded one).
    void AddClip(const AudioClipPtr& clip);
    /// Directories searched before `content/audio/`, in order.
    std::vector<std::filesystem::path> clipDirectories;

    /// The listener in use: the first enabled one, or nullptr.
    AudioListener* listener() const;
    /// Every enabled source (any order).
    std::vector<AudioSource*> Sources() const;

    /// Silences every sound (those that ignore the master volume too) without touching the
    /// master volume or any source's volume, so the player's volume options stay as they are;
    /// sounds go on playing unheard. The application mutes while it is in the background.
    void SetMuted(bool muted);
    bool muted() const { return muted_; }

    /// Holds every sound while the game is in the background (window without focus) and lets
    /// them go on where they stopped when it comes back; play positions do not advance meanwhile.
    void SetInBackground(bool background);
    bool inBackground() const { return inBackground_; }

    void OnInput() override;
    void OnEndOfFrame() override;

private:
    friend class AudioSource;
    friend class AudioListener;
    void Register(AudioSource& source);
    void Unregister(AudioSource& source);

    std::unique_ptr<AudioBackend> backend_;
    float masterVolume_ = 1;
    bool muted_ = false;
    bool inBackground_ = false;
    std::vector<Ref<AudioSource>> sources_;
    std::vector<Ref<AudioListener>> listeners_;
    std::map<std::string, AudioClipPtr, std::less<>> clips_;
    std::set<std::string, std::less<>> missing_;
};

/// Where sound goes: nowhere (headless runs, tests) or the default sound device.
enum class AudioOutput { Null, Device };

/// Adds the audio system to `world` once and returns it. With AudioOutput::Device it opens the
/// default sound device through OpenAL Soft and falls back to the null backend, with a logged
/// warning, when none opens. A second call returns the installed system unchanged.
AudioSystem& InstallAudio(World& world, AudioOutput output = AudioOutput::Null);

/// The folder of clips generated at build time: `content-generated/audio` in the installed
/// game's data folder (paths::InstalledDataDirectory), otherwise next to the running executable
/// or one of its parent folders; empty when there is none.
std::filesystem::path GeneratedAudioDirectory();

}  // namespace ridge
