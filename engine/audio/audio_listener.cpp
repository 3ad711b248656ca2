/*
 * Forwards the master volume to the current world's audio system and keeps each enabled listener
 * in that system's list. Listeners are appended as they are enabled and the system uses the first
 * live one, so a second listener takes over only once the earlier one is disabled or gone.
 */
#include "engine/audio/audio_listener.h"

#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace ridge {

void AudioListener::Reflect(TypeInfo<AudioListener>&) {}

float AudioListener::masterVolume() {
    World* w = World::Current();
    AudioSystem* s = w ? w->System<AudioSystem>() : nullptr;
    return s ? s->masterVolume() : 1.0f;
}

void AudioListener::SetMasterVolume(float volume) {
    World* w = World::Current();
    AudioSystem* s = w ? w->System<AudioSystem>() : nullptr;
    if (!s) {
        Log::Error(
            "AudioListener::SetMasterVolume({}): no audio system is installed (InstallAudio)",
            volume);
        return;
    }
    s->SetMasterVolume(volume);
}

void AudioListener::OnEnable() {
    if (AudioSystem* s = world().System<AudioSystem>()) s->listeners_.emplace_back(this);
}

void AudioListener::OnDisable() {
    // Dead references are swept out in the same pass.
    if (AudioSystem* s = world().System<AudioSystem>())
        std::erase_if(s->listeners_,
                      [this](const Ref<AudioListener>& r) { return r.Get() == this || !r; });
}

}  // namespace ridge
