/*
 * Plays nothing but keeps a record: Start hands out rising ids and counts them, Update and
 * SetListener store the latest values, and Stop counts an id only while it is active.
 */
#include "engine/audio/audio_backend.h"

namespace ridge {

VoiceId NullAudioBackend::Start(const AudioClipPtr& clip, double, const VoiceParams& params) {
    if (!clip) return 0;
    ++starts;
    lastParams = params;
    active_.insert(++next_);
    return next_;
}

void NullAudioBackend::Update(VoiceId voice, const VoiceParams& params) {
    if (voice != 0) lastParams = params;
}

void NullAudioBackend::SetPaused(VoiceId, bool) {}

void NullAudioBackend::Seek(VoiceId, double) {}

void NullAudioBackend::Stop(VoiceId voice) {
    if (active_.erase(voice) > 0) ++stops;
}

void NullAudioBackend::SetListener(Vec3 position, Quat) { listenerPosition = position; }

}  // namespace ridge
