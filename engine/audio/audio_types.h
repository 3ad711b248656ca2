#pragma once
/// Registration of the audio component types with the type registry.

namespace ridge {

/// Registers AudioSource and AudioListener (idempotent).
void RegisterAudioTypes();

}  // namespace ridge
