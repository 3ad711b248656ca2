#pragma once
/// Camera effects the game switches on and off: a bloom glow and a desaturating (grey) filter.
/// Put them on a camera's object; the effect is on while the component is enabled and its
/// object active (`isActiveAndEnabled()`), which is what the renderer reads.
///
///     if (auto* bloom = mainCamera.Get<BloomEffect>()) bloom->SetEnabled(false);

#include "engine/core/component.h"
#include "engine/core/entity.h"
#include "engine/reflect/type_registry.h"

namespace ridge {

/// Glow around bright parts of the image.
class BloomEffect : public Behaviour {
public:
    /// Strength of the glow added, 0..4.
    float intensity = 0.8f;
    /// Brightness (0..1 in display range) above which pixels glow.
    float threshold = 0.8f;

    static void Reflect(TypeInfo<BloomEffect>& t);
};

/// Draws the picture with less colour.
class DesaturateEffect : public Behaviour {
public:
    /// How much colour is removed: 0 none, 1 fully grey.
    float amount = 1;

    static void Reflect(TypeInfo<DesaturateEffect>& t);
};

/// Switches the effect of type E on the camera object `camera` on or off; false when the
/// object has no such effect.
template <typename E>
bool SetCameraEffect(Entity& camera, bool on) {
    E* effect = camera.Get<E>();
    if (!effect) return false;
    effect->SetEnabled(on);
    return true;
}

/// True when the camera object has an effect of type E that is on.
template <typename E>
bool CameraEffectOn(const Entity& camera) {
    const E* effect = camera.Get<E>();
    return effect && effect->isActiveAndEnabled();
}

}  // namespace ridge
