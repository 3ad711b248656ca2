#pragma once
/// `AudioSource`: plays a clip from an object, and one-shot sounds over it.
///
/// Play state and play position are kept here, the same whatever backend makes the sound heard,
/// so headless runs and tests see exactly what a player would hear. Audio runs on real time: it
/// keeps playing while the game's time scale is 0 (pause menus keep their music).
///
/// Gain: `volume` x the master volume (AudioListener::masterVolume), or `volume` alone when
/// `ignoreMasterVolume` is set (the menu music, whose own slider sets its volume); a spatial
/// source is further attenuated by its distance from the listener.

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/reflect/enum_names.h"
#include "engine/reflect/type_registry.h"

#include <span>
#include <vector>

namespace ridge {

/// How a spatial source fades with distance.
enum class AudioRolloff {
    /// Inverse distance: full gain up to minDistance, then minDistance / distance, no further
    /// fading beyond maxDistance.
    Logarithmic,
    /// Straight line from full gain at minDistance to silence at maxDistance.
    Linear,
};

class AudioSystem;

class AudioSource : public Behaviour {
public:
    AudioSource() = default;
    AudioSource(const AudioSource& other);
    ~AudioSource() override;
    static void Reflect(TypeInfo<AudioSource>& t);

    // ---- tunables ----
    /// The clip Play() plays; null plays nothing.
    AudioClipPtr clip;
    /// Source volume, 0..1 (values outside are clamped when used).
    float volume = 1;
    /// Playback rate, 0..3 (1 = normal; 0 holds the position; clamped when used).
    float pitch = 1;
    /// Whether Play() repeats the clip until stopped.
    bool loop = false;
    /// Starts the clip each time the source is enabled (scene start, activation).
    bool playOnAwake = true;
    /// Silences the source without stopping it (time keeps running).
    bool mute = false;
    /// Positioned in the world (panned and attenuated by distance) instead of playing flat.
    bool spatial = false;
    /// Distance in metres up to which a spatial source plays at full gain (> 0).
    float minDistance = 1;
    /// Distance in metres at which attenuation ends (Linear: silence), > minDistance.
    float maxDistance = 500;
    /// Fading curve of a spatial source.
    AudioRolloff rolloffMode = AudioRolloff::Logarithmic;
    /// Plays at `volume` regardless of the master volume.
    bool ignoreMasterVolume = false;

    // ---- playing ----
    /// Plays `clip` from the start (restarts it when already playing).
    void Play();
    /// Stops the clip and every one-shot; the play position returns to 0.
    void Stop();
    /// Holds the clip at its position; UnPause() continues. One-shots keep playing.
    void Pause();
    void UnPause();
    /// Plays `oneShot` once over whatever the source plays, at `volume` x `volumeScale`
    /// (volumeScale 0..1, clamped). One-shots do not loop and ignore `clip` and `loop`.
    void PlayOnce(const AudioClipPtr& oneShot, float volumeScale = 1);
    /// True while the clip plays (paused counts as not playing) or a one-shot is sounding.
    bool isPlaying() const;
    /// True while the clip is held by Pause().
    bool isPaused() const { return paused_; }
    /// Play position of the clip in seconds, 0..clip length.
    double time() const { return time_; }
    /// Moves the play position (clamped into the clip).
    void SetTime(double seconds);
    /// Number of one-shots still sounding.
    int oneShotCount() const { return static_cast<int>(oneShots_.size()); }

    // ---- levels ----
    /// Linear gain before distance attenuation: 0 when muted, else volume x master (or volume
    /// alone when ignoring the master volume).
    float Gain() const;
    /// Distance attenuation factor 0..1 at `distance` metres for this source's curve.
    float DistanceAttenuation(float distance) const;
    /// Fills `out` with the source's most recent output samples of `channel` (0 = first; a mono
    /// clip answers every channel), oldest first, ending at the play position: the clip's PCM and
    /// every sounding one-shot, each times its gain. Distance attenuation is not included.
    /// Silent (zeros) while nothing plays.
    void GetOutputData(std::span<float> out, int channel) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AudioSystem;
    struct OneShot {
        AudioClipPtr clip;
        float volumeScale = 1;
        double time = 0;
        VoiceId voice = 0;
    };

    float EffectivePitch() const;
    float EffectiveVolume() const;
    AudioSystem* System() const;
    VoiceParams Params(float volumeScale) const;
    /// Advances play positions by `realSeconds` (called by the AudioSystem once a frame).
    void Advance(double realSeconds);
    /// Pushes gain, pitch and position to the backend.
    void Sync();
    void StopVoices();

    AudioClipPtr playing_;  // the clip being played (a later change of `clip` waits for Play)
    bool paused_ = false;
    double time_ = 0;
    VoiceId voice_ = 0;
    std::vector<OneShot> oneShots_;
    bool warnedNoClip_ = false;
    bool warnedNoSystem_ = false;
};

}  // namespace ridge

RIDGE_ENUM_NAMES(ridge::AudioRolloff, "Logarithmic", "Linear");
