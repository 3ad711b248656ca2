// The OpenAL Soft backend: one AL source per voice, one AL buffer per clip (16-bit PCM).
// Distance attenuation is computed by the layer above and arrives in the gain, so AL's own
// roll-off is switched off and positions only pan the sound.
#include "engine/audio/audio_backend.h"
#include "engine/core/log.h"

#include <al.h>
#include <alc.h>
#include <alsa/asoundlib.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>
#include <vector>

namespace ridge {
namespace {

// Ids come from ++next_, so 0 is free to mean that no voice started. A voice holds its AL source
// from Start to Stop, even after the sound has run out; Stop then moves the source to freeSources_
// for a later Start. Calls with an id not in voices_ do nothing.
class OpenAlBackend final : public AudioBackend {
public:
    OpenAlBackend(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {}

    // Sources go before buffers because AL refuses to delete a buffer still attached to a source.
    // The context is made non-current before it is destroyed, and the device closes last since the
    // context lives on it.
    ~OpenAlBackend() override {
        for (auto& [id, source] : voices_) {
            alSourceStop(source);
            alDeleteSources(1, &source);
        }
        for (ALuint s : freeSources_)
            alDeleteSources(1, &s);
        for (auto& [clip, buffer] : buffers_)
            alDeleteBuffers(1, &buffer.id);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        alcCloseDevice(device_);
    }

    std::string_view Name() const override { return "OpenAL Soft"; }

    VoiceId Start(const AudioClipPtr& clip, double offsetSeconds,
                  const VoiceParams& params) override {
        if (!clip || clip->frames() == 0) return 0;
        const ALuint buffer = BufferFor(clip);
        if (buffer == 0) return 0;
        ALuint source = 0;
        if (!freeSources_.empty()) {
            source = freeSources_.back();
            freeSources_.pop_back();
        } else {
            // With the free list empty, voices_ holds every source made so far, so this caps the
            // total at 128 sources.
            if (voices_.size() >= kMaxVoices) return 0;
            // Clears any older error, so the check below reports only on alGenSources.
            alGetError();
            alGenSources(1, &source);
            if (alGetError() != AL_NO_ERROR) return 0;
        }
        alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
        alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
        // A reused source still has its previous voice's settings, so gain, pitch, looping and
        // position are all written before it plays.
        Apply(source, params);
        alSourcef(source, AL_SEC_OFFSET, static_cast<ALfloat>(std::max(0.0, offsetSeconds)));
        alSourcePlay(source);
        const VoiceId id = ++next_;
        voices_.emplace(id, source);
        return id;
    }

    void Update(VoiceId voice, const VoiceParams& params) override {
        if (auto it = voices_.find(voice); it != voices_.end()) Apply(it->second, params);
    }

    void SetPaused(VoiceId voice, bool paused) override {
        auto it = voices_.find(voice);
        if (it == voices_.end()) return;
        if (paused)
            alSourcePause(it->second);
        else
            alSourcePlay(it->second);
    }

    // Only voices playing now are paused and remembered, so one already paused through SetPaused
    // stays paused on resume. A repeated PauseAll(true) finds the held voices no longer playing
    // and does not list them twice.
    void PauseAll(bool paused) override {
        if (paused) {
            for (auto& [id, source] : voices_) {
                ALint state = 0;
                alGetSourcei(source, AL_SOURCE_STATE, &state);
                if (state == AL_PLAYING) {
                    alSourcePause(source);
                    heldByPauseAll_.push_back(id);
                }
            }
        } else {
            // Ids are looked up again because a held voice may have been stopped meanwhile, and
            // its source may now serve another voice.
            for (VoiceId id : heldByPauseAll_)
                if (auto it = voices_.find(id); it != voices_.end()) alSourcePlay(it->second);
            heldByPauseAll_.clear();
        }
    }

    void Seek(VoiceId voice, double offsetSeconds) override {
        if (auto it = voices_.find(voice); it != voices_.end())
            alSourcef(it->second, AL_SEC_OFFSET,
                      static_cast<ALfloat>(std::max(0.0, offsetSeconds)));
    }

    void Stop(VoiceId voice) override {
        auto it = voices_.find(voice);
        if (it == voices_.end()) return;
        // AL rejects a buffer change on a playing or paused source, so the stop comes first.
        alSourceStop(it->second);
        alSourcei(it->second, AL_BUFFER, 0);
        freeSources_.push_back(it->second);
        voices_.erase(it);
    }

    void SetListener(Vec3 position, Quat rotation) override {
        // Our axes are x right, y up, z forward; OpenAL's are the same with forward along -z,
        // so mirror z on the way in.
        const Vec3 f = rotation * Vec3(0, 0, 1);
        const Vec3 u = rotation * Vec3(0, 1, 0);
        // AL_ORIENTATION takes the forward vector, then up. With no rotation this gives (0, 0, -1)
        // and (0, 1, 0), AL's default facing.
        const ALfloat orientation[6] = {f.x, f.y, -f.z, u.x, u.y, -u.z};
        alListener3f(AL_POSITION, position.x, position.y, -position.z);
        alListenerfv(AL_ORIENTATION, orientation);
    }

private:
    static constexpr std::size_t kMaxVoices = 128;

    struct Buffer {
        ALuint id = 0;
        AudioClipPtr clip;  // keeps the key's clip alive while the buffer exists
    };

    // Converts a clip once and reuses its AL buffer on later starts; entries stay until the
    // backend is destroyed. On failure it returns 0 and stores nothing, so the next Start tries
    // again.
    ALuint BufferFor(const AudioClipPtr& clip) {
        if (auto it = buffers_.find(clip.get()); it != buffers_.end()) return it->second.id;
        std::vector<ALshort> pcm;
        pcm.reserve(clip->data().size());
        // Clamping first keeps the product within 16 bits: 1.0 gives 32767, 0.5 gives 16384 (from
        // 16383.5) and -1.7 gives -32767.
        for (float s : clip->data())
            pcm.push_back(static_cast<ALshort>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f)));
        ALuint id = 0;
        alGetError();
        alGenBuffers(1, &id);
        alBufferData(id, clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                     static_cast<ALsizei>(pcm.size() * sizeof(ALshort)), clip->sampleRate());
        if (alGetError() != AL_NO_ERROR) {
            Log::Error("audio: OpenAL refused the buffer for clip '{}'", clip->name());
            alDeleteBuffers(1, &id);
            return 0;
        }
        // The key is a raw pointer; holding the clip here stops its address from being reused by
        // another clip, which would then find the wrong buffer.
        buffers_.emplace(clip.get(), Buffer{id, clip});
        return id;
    }

    static void Apply(ALuint source, const VoiceParams& p) {
        alSourcef(source, AL_GAIN, std::clamp(p.gain, 0.0f, 1.0f));
        // AL needs a positive pitch; 0 holds the layer's clock, the voice crawls.
        alSourcef(source, AL_PITCH, std::clamp(p.pitch, 0.01f, 3.0f));
        alSourcei(source, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
        if (p.spatial) {
            alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
            alSource3f(source, AL_POSITION, p.position.x, p.position.y, -p.position.z);
        } else {
            // Placed on the listener itself, the sound stays centred wherever the listener moves.
            alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
            alSource3f(source, AL_POSITION, 0, 0, 0);
        }
    }

    ALCdevice* device_;
    ALCcontext* context_;
    VoiceId next_ = 0;
    std::unordered_map<VoiceId, ALuint> voices_;
    std::vector<VoiceId> heldByPauseAll_;
    std::vector<ALuint> freeSources_;
    std::unordered_map<const AudioClip*, Buffer> buffers_;
};

/// The sound library's complaints while it looks for a device ("cannot find card '0'", ten
/// lines of them on a machine without sound) go to our log at debug level, not to stderr.
__attribute__((format(printf, 5, 6))) void LogAlsaMessage(const char* file, int line,
                                                          const char* function, int err,
                                                          const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    Log::Debug("audio driver: {} ({}:{} {}{}{})", text, file ? file : "?", line,
               function ? function : "?", err != 0 ? ": " : "", err != 0 ? snd_strerror(err) : "");
}

/// Keeps the audio libraries quiet on stderr before the first device is opened; what matters
/// reaches our log (the device found, or the reason none was).
void QuietAudioDrivers() {
    // OpenAL Soft reads its log level when first used; a level the player set stays.
    ::setenv("ALSOFT_LOGLEVEL", "0", 0);
    snd_lib_error_set_handler(&LogAlsaMessage);
}

}  // namespace

std::unique_ptr<AudioBackend> CreateOpenAlBackend(std::string* error) {
    QuietAudioDrivers();
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        if (error) *error = "alcOpenDevice found no output device";
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        if (error) *error = "alcCreateContext failed on the default device";
        return nullptr;
    }
    alDistanceModel(AL_NONE);
    return std::make_unique<OpenAlBackend>(device, context);
}

}  // namespace ridge
