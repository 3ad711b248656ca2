#pragma once
/// The interface between the audio layer and a sound output. The layer above (AudioSource,
/// AudioSystem) owns play state, play position and gain; a backend only makes the sound heard.
/// Two backends exist: OpenAL Soft (engine/audio/openal/, used when a device opens) and the null
/// backend below, used headless and in tests.

#include "engine/audio/audio_clip.h"
#include "engine/math/math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>

namespace ridge {

/// A playing voice of a backend; 0 is "no voice".
using VoiceId = std::uint32_t;

/// What a voice sounds like this frame.
struct VoiceParams {
    /// Linear gain after volume, master volume and distance attenuation, 0..1.
    float gain = 1;
    /// Playback rate multiplier, > 0 (1 = the clip's own rate).
    float pitch = 1;
    /// Whether the clip repeats at its end.
    bool loop = false;
    /// Whether the voice is placed in the world (panned by `position`) or plays flat.
    bool spatial = false;
    /// World position in metres, for spatial voices.
    Vec3 position{0, 0, 0};
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    /// Short name for logs ("null", "OpenAL Soft").
    virtual std::string_view Name() const = 0;
    /// Starts `clip` at `offsetSeconds`; returns 0 when no voice is free (the layer above keeps
    /// its play state anyway, the sound is simply not heard).
    virtual VoiceId Start(const AudioClipPtr& clip, double offsetSeconds,
                          const VoiceParams& params) = 0;
    /// Changes a playing voice's parameters.
    virtual void Update(VoiceId voice, const VoiceParams& params) = 0;
    /// Holds (`paused` true) or resumes a voice at its position.
    virtual void SetPaused(VoiceId voice, bool paused) = 0;
    /// Moves a voice to `offsetSeconds` of its clip.
    virtual void Seek(VoiceId voice, double offsetSeconds) = 0;
    /// Ends a voice; the id is dead afterwards. Unknown ids are ignored.
    virtual void Stop(VoiceId voice) = 0;
    /// Where the ears are: world position in metres and orientation (forward +z, up +y).
    virtual void SetListener(Vec3 position, Quat rotation) = 0;
    /// Holds every sounding voice (the game went to the background) or resumes exactly the
    /// voices that this call held.
    virtual void PauseAll(bool paused) = 0;
};

/// A backend that makes no sound but counts what it was asked to do.
class NullAudioBackend final : public AudioBackend {
public:
    std::string_view Name() const override { return "null"; }
    VoiceId Start(const AudioClipPtr& clip, double offsetSeconds,
                  const VoiceParams& params) override;
    void Update(VoiceId voice, const VoiceParams& params) override;
    void SetPaused(VoiceId voice, bool paused) override;
    void Seek(VoiceId voice, double offsetSeconds) override;
    void Stop(VoiceId voice) override;
    void SetListener(Vec3 position, Quat rotation) override;
    void PauseAll(bool paused) override { allPaused = paused; }

    /// True while PauseAll holds the output.
    bool allPaused = false;
    /// Voices started so far.
    int starts = 0;
    /// Voices stopped so far.
    int stops = 0;
    /// Voices currently started and not stopped.
    int activeVoices() const { return static_cast<int>(active_.size()); }
    /// Parameters last given to any voice.
    VoiceParams lastParams;
    /// Listener pose last given.
    Vec3 listenerPosition{0, 0, 0};

private:
    VoiceId next_ = 0;
    std::unordered_set<VoiceId> active_;
};

/// Opens the default sound device through OpenAL Soft. Returns null, with `error` set, when no
/// device or context can be opened.
std::unique_ptr<AudioBackend> CreateOpenAlBackend(std::string* error = nullptr);

}  // namespace ridge
