/*
 * Tracks what a source is playing, one main clip plus a list of overlapping one-shots, and mirrors
 * it to backend voices. Play and PlayOnce start sounds, Advance moves their time and removes those
 * that have run out, and Sync sends current gain, pitch and position to the voices. Play state
 * doesn't depend on a voice: id 0 means unheard, and time still runs. Enabling registers the
 * source with the audio system, and disabling stops its sounds and unregisters it.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_system.h"
#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

#include <algorithm>
#include <cmath>

namespace ridge {

void AudioSource::Reflect(TypeInfo<AudioSource>& t) {
    t.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("mute", &AudioSource::mute)
        .field("spatial", &AudioSource::spatial)
        .field("minDistance", &AudioSource::minDistance)
        .field("maxDistance", &AudioSource::maxDistance)
        .field("rolloffMode", &AudioSource::rolloffMode)
        .field("ignoreMasterVolume", &AudioSource::ignoreMasterVolume)
        .method("Play", &AudioSource::Play)
        .method("Stop", &AudioSource::Stop)
        .method("Pause", &AudioSource::Pause)
        .method("UnPause", &AudioSource::UnPause);
}

// A copy (Spawn) carries the tunables; play state, voices and warnings start fresh.
AudioSource::AudioSource(const AudioSource& other)
    : Behaviour(other),
      clip(other.clip),
      volume(other.volume),
      pitch(other.pitch),
      loop(other.loop),
      playOnAwake(other.playOnAwake),
      mute(other.mute),
      spatial(other.spatial),
      minDistance(other.minDistance),
      maxDistance(other.maxDistance),
      rolloffMode(other.rolloffMode),
      ignoreMasterVolume(other.ignoreMasterVolume) {}

AudioSource::~AudioSource() = default;

// Null when the world has no audio system, so callers test the result before using it.
AudioSystem* AudioSource::System() const { return world().System<AudioSystem>(); }

float AudioSource::EffectivePitch() const {
    // std::clamp would let NaN through, hence the test first. A non-finite pitch falls back to the
    // normal rate, whereas a non-finite volume falls back to silence.
    return std::isfinite(pitch) ? std::clamp(pitch, 0.0f, 3.0f) : 1.0f;
}

float AudioSource::EffectiveVolume() const {
    return std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}

// ignoreMasterVolume skips the master volume but not the system's mute. Distance is left out here;
// Params() adds it.
float AudioSource::Gain() const {
    if (mute) return 0;
    const AudioSystem* s = System();
    if (s && s->muted()) return 0;
    float master = 1;
    if (!ignoreMasterVolume && s) master = s->masterVolume();
    return EffectiveVolume() * master;
}

// With distances 2 and 10, the non-linear curve gives 1 at distance 1, 0.5 at 4 and 0.2 at 50: it
// levels off at lo / hi and does not reach silence. Linear gives 0.5 at 6. The floor on lo
// prevents 0 / 0 when both minDistance and distance are 0.
float AudioSource::DistanceAttenuation(float distance) const {
    if (!std::isfinite(distance)) return 0;
    const float lo = std::max(minDistance, 1e-3f);
    const float hi = std::max(maxDistance, lo);
    if (rolloffMode == AudioRolloff::Linear) return 1.0f - math::InverseLerp(lo, hi, distance);
    return lo / std::clamp(distance, lo, hi);
}

VoiceParams AudioSource::Params(float volumeScale) const {
    VoiceParams p;
    p.pitch = EffectivePitch();
    p.loop = loop;
    p.spatial = spatial;
    p.position = transform().position();
    // Stays 1 for flat sources, and for spatial ones while there is no listener to measure from.
    float attenuation = 1;
    if (spatial)
        if (const AudioSystem* s = System())
            if (const AudioListener* l = s->listener())
                attenuation =
                    DistanceAttenuation(glm::length(p.position - l->transform().position()));
    p.gain = Gain() * std::clamp(volumeScale, 0.0f, 1.0f) * attenuation;
    return p;
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Log::Warn("AudioSource on '{}': Play() on a disabled source or inactive object is ignored",
                  entity().name);
        return;
    }
    AudioSystem* s = System();
    // The old voice must end before its id is overwritten, or nothing could stop it later.
    // One-shots keep sounding through a restart.
    if (s && voice_) s->backend().Stop(voice_);
    voice_ = 0;
    paused_ = false;
    time_ = 0;
    // A separate handle, so assigning another clip to the field doesn't change the sound already
    // running.
    playing_ = clip;
    if (!playing_) {
        if (!warnedNoClip_)
            Log::Warn("AudioSource on '{}': Play() without a clip plays nothing", entity().name);
        warnedNoClip_ = true;
        return;
    }
    if (!s) {
        if (!warnedNoSystem_)
            Log::Warn(
                "AudioSource on '{}': no audio system is installed (InstallAudio), so "
                "'{}' never advances",
                entity().name, playing_->name());
        warnedNoSystem_ = true;
        return;
    }
    // May be 0 when no voice is free; the clip then plays on unheard, and later backend calls are
    // skipped by testing voice_.
    voice_ = s->backend().Start(playing_, 0, Params(1));
}

// Ends the voices but leaves clips and times alone; the ids are zeroed even without a system, so
// none is used again.
void AudioSource::StopVoices() {
    if (AudioSystem* s = System()) {
        if (voice_) s->backend().Stop(voice_);
        for (auto& o : oneShots_)
            if (o.voice) s->backend().Stop(o.voice);
    }
    voice_ = 0;
    for (auto& o : oneShots_)
        o.voice = 0;
}

void AudioSource::Stop() {
    // Has to run before the list is cleared, because the one-shot voice ids live in it.
    StopVoices();
    playing_ = nullptr;
    paused_ = false;
    time_ = 0;
    oneShots_.clear();
}

// Holds only the main clip. One-shots run on, so isPlaying() can still be true after this.
void AudioSource::Pause() {
    if (!playing_ || paused_) return;
    paused_ = true;
    if (AudioSystem* s = System(); s && voice_) s->backend().SetPaused(voice_, true);
}

void AudioSource::UnPause() {
    if (!paused_) return;
    paused_ = false;
    if (AudioSystem* s = System(); s && voice_) s->backend().SetPaused(voice_, false);
}

void AudioSource::PlayOnce(const AudioClipPtr& oneShot, float volumeScale) {
    if (!oneShot) {
        Log::Warn("AudioSource on '{}': PlayOnce() without a clip plays nothing", entity().name);
        return;
    }
    if (!isActiveAndEnabled()) {
        Log::Warn(
            "AudioSource on '{}': PlayOnce('{}') on a disabled source or inactive object "
            "is ignored",
            entity().name, oneShot->name());
        return;
    }
    OneShot o;
    o.clip = oneShot;
    o.volumeScale = std::isfinite(volumeScale) ? std::clamp(volumeScale, 0.0f, 1.0f) : 0.0f;
    if (AudioSystem* s = System()) {
        VoiceParams p = Params(o.volumeScale);
        // Params() copies the source's loop flag, which would make a one-shot repeat forever.
        p.loop = false;
        o.voice = s->backend().Start(o.clip, 0, p);
    }
    // Kept even without a voice, so that it counts as playing until Advance() has run through its
    // length.
    oneShots_.push_back(std::move(o));
}

bool AudioSource::isPlaying() const { return (playing_ && !paused_) || !oneShots_.empty(); }

void AudioSource::SetTime(double seconds) {
    // The running clip sets the limit; the clip field does so only when nothing is playing.
    const AudioClipPtr& c = playing_ ? playing_ : clip;
    if (!c || !std::isfinite(seconds)) return;
    time_ = std::clamp(seconds, 0.0, c->length());
    if (AudioSystem* s = System(); s && voice_) s->backend().Seek(voice_, time_);
}

void AudioSource::Advance(double realSeconds) {
    // Converts real time to clip time: 0.5 s at pitch 2 moves 1 s through the clip.
    const double step = realSeconds * EffectivePitch();
    AudioSystem* s = System();
    if (playing_ && !paused_) {
        time_ += step;
        const double len = playing_->length();
        if (time_ >= len) {
            if (loop && len > 0) {
                // The remainder copes with steps longer than the clip: time 4.5 in a 2 s clip
                // becomes 0.5. An empty clip ends instead of looping, since fmod by 0 would give
                // NaN.
                time_ = std::fmod(time_, len);
            } else {
                if (s && voice_) s->backend().Stop(voice_);
                voice_ = 0;
                playing_ = nullptr;
                time_ = 0;
            }
        }
    }
    for (auto& o : oneShots_)
        o.time += step;
    std::erase_if(oneShots_, [&](OneShot& o) {
        if (o.time < o.clip->length()) return false;
        // The voice must be stopped before the entry goes, as the entry holds the only copy of its
        // id.
        if (s && o.voice) s->backend().Stop(o.voice);
        return true;
    });
}

// Sends no play position; that reaches the backend only through Start and Seek.
void AudioSource::Sync() {
    AudioSystem* s = System();
    if (!s) return;
    if (voice_) s->backend().Update(voice_, Params(1));
    for (auto& o : oneShots_)
        if (o.voice) {
            VoiceParams p = Params(o.volumeScale);
            p.loop = false;
            s->backend().Update(o.voice, p);
        }
}

// Computes the latest samples from the clips and play times without asking the backend, so it also
// works for sounds that have no voice. The last element is at the current play position and the
// earlier ones lead up to it. Distance attenuation is not applied.
void AudioSource::GetOutputData(std::span<float> out, int channel) const {
    std::fill(out.begin(), out.end(), 0.0f);
    if (out.empty() || channel < 0) return;
    const float p = EffectivePitch();
    const auto n = static_cast<std::ptrdiff_t>(out.size());
    auto add = [&](const AudioClip& c, double t, float gain, bool looping) {
        if (gain == 0 || c.frames() == 0) return;
        // A mono clip answers for any channel; a stereo clip adds nothing for channel 2 and up.
        const int ch = c.channels() == 1 ? 0 : channel;
        if (ch >= c.channels()) return;
        const double now = t * c.sampleRate();
        for (std::ptrdiff_t k = 0; k < n; ++k) {
            // Steps back by the pitch per element: with now 100, four elements and pitch 2, the
            // frames are 94, 96, 98 and 100.
            auto frame =
                static_cast<std::int64_t>(std::floor(now - static_cast<double>(n - 1 - k) * p));
            // The remainder keeps the sign of the frame, so the length is added and the remainder
            // taken again: -3 in a 10-frame clip becomes 7.
            if (looping) frame = ((frame % c.frames()) + c.frames()) % c.frames();
            out[static_cast<std::size_t>(k)] += c.Sample(frame, ch) * gain;
        }
    };
    const float gain = Gain();
    if (playing_ && !paused_) add(*playing_, time_, gain, loop);
    for (const auto& o : oneShots_)
        add(*o.clip, o.time, gain * o.volumeScale, false);
}

void AudioSource::OnEnable() {
    if (AudioSystem* s = System()) s->Register(*this);
    // Also runs on re-enabling, and starts from the beginning because OnDisable() cleared the play
    // state.
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
    if (AudioSystem* s = System()) s->Unregister(*this);
}

// Harmless after OnDisable(): by then the voice ids are 0 and the one-shot list is empty.
void AudioSource::OnDestroy() { Stop(); }

}  // namespace ridge
