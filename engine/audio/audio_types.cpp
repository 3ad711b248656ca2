/*
 * Puts the two audio component types into the type registry, each under its class name as text.
 */
#include "engine/audio/audio_types.h"

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/reflect/type_registry.h"

namespace ridge {

void RegisterAudioTypes() {
    TypeRegistry::Register<AudioSource>("AudioSource");
    TypeRegistry::Register<AudioListener>("AudioListener");
}

}  // namespace ridge
