#pragma once
/// Random draws of the AI, from the game's seedable generator.

#include "engine/core/random.h"

namespace ridge {

/// Uniform in [0, 1): never 1, so int(r x n) is always a valid index below n.
inline float UnitRandom() { return static_cast<float>(Random::Next() >> 8) * (1.0f / 16777216.0f); }

}  // namespace ridge
