#pragma once
/// `PhysicMaterial`: how a collider's surface rubs and bounces against others.

#include "engine/reflect/enum_names.h"
#include "engine/reflect/field_codec.h"

namespace ridge {

/// How the values of two touching surfaces are combined. When the two colliders ask for
/// different modes, the one later in this list wins (Maximum beats Multiply beats Minimum beats
/// Average).
enum class PhysicMaterialCombine { Average, Minimum, Multiply, Maximum };

}  // namespace ridge

RIDGE_ENUM_NAMES(ridge::PhysicMaterialCombine, "Average", "Minimum", "Multiply", "Maximum");

namespace ridge {

/// Surface properties of a collider.
struct PhysicMaterial {
    /// Coulomb friction coefficient, >= 0 (0: ice; 0.6: the default; above 1: very grippy).
    float friction = 0.6f;
    /// Restitution 0..1 (0: no bounce; 1: bounces back with the speed it arrived with).
    float bounciness = 0.0f;
    /// How this surface's friction combines with the other surface's.
    PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
    /// How this surface's bounciness combines with the other surface's.
    PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;

    friend bool operator==(const PhysicMaterial&, const PhysicMaterial&) = default;

    /// Scene files write a material as {"friction": 0.2, "bounciness": 0.5, ...}.
    static void Reflect(RecordInfo<PhysicMaterial>& r) {
        r.field("friction", &PhysicMaterial::friction)
            .field("bounciness", &PhysicMaterial::bounciness)
            .field("frictionCombine", &PhysicMaterial::frictionCombine)
            .field("bounceCombine", &PhysicMaterial::bounceCombine);
    }
};

/// Combines the values `a` and `b` of two touching surfaces with their modes (see
/// PhysicMaterialCombine for which mode wins).
float CombineMaterialValues(float a, PhysicMaterialCombine modeA, float b,
                            PhysicMaterialCombine modeB);

}  // namespace ridge
