/*
 * Reduces two touching surfaces' values to one number, the same whichever surface comes first.
 */
#include "engine/physics/physic_material.h"

#include <algorithm>

namespace ridge {

float CombineMaterialValues(float a, PhysicMaterialCombine modeA, float b,
                            PhysicMaterialCombine modeB) {
    // Compares enumerators by declaration order, so reordering PhysicMaterialCombine changes which
    // mode wins.
    switch (std::max(modeA, modeB)) {
        case PhysicMaterialCombine::Average:
            return (a + b) * 0.5f;
        case PhysicMaterialCombine::Minimum:
            return std::min(a, b);
        case PhysicMaterialCombine::Multiply:
            return a * b;
        case PhysicMaterialCombine::Maximum:
            return std::max(a, b);
    }
    // Reached only with a mode outside the four enumerators.
    return (a + b) * 0.5f;
}

}  // namespace ridge
