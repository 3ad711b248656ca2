#pragma once
/// `AudioListener`: the ears of the scene (usually on the main camera), and the master volume.

#include "engine/core/component.h"
#include "engine/reflect/type_registry.h"

namespace ridge {

class AudioListener : public Behaviour {
public:
    static void Reflect(TypeInfo<AudioListener>& t);

    /// Master volume 0..1 of the running world (1 when no audio is installed). Every source's
    /// gain is multiplied by it unless the source ignores the master volume.
    static float masterVolume();
    /// Sets the master volume of the running world, clamped to 0..1; non-finite values are
    /// refused with a logged error.
    static void SetMasterVolume(float volume);

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace ridge
