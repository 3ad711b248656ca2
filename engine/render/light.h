#pragma once
/// `Light`: a directional light (sun; shines along its transform's forward) or a point light
/// (shines in every direction from its position, fading to nothing at `range`). The first
/// enabled directional light with `shadows` casts shadows.

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/reflect/enum_names.h"

namespace ridge {

template <typename T>
class TypeInfo;

enum class LightType : std::uint8_t { Directional, Point };

class Light final : public Behaviour {
public:
    LightType type = LightType::Point;
    /// Colour of the light (sRGB 0..1).
    Color color{1, 1, 1, 1};
    /// Brightness multiplier, >= 0.
    float intensity = 1;
    /// Point lights: distance in metres at which the light has faded out (> 0).
    float range = 10;
    /// Directional lights: throw shadows.
    bool shadows = false;

    Light() = default;
    Light(const Light&) = default;
    static void Reflect(TypeInfo<Light>& t);

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace ridge

RIDGE_ENUM_NAMES(ridge::LightType, "Directional", "Point");
