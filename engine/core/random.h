#pragma once
/// The game's random numbers: one seedable generator (xoshiro128**), so a run with a given
/// `--seed` is reproducible on every platform.

#include "engine/core/errors.h"

#include <cstdint>
#include <vector>

namespace ridge {

class Random {
public:
    /// Reseeds the generator; the same seed gives the same sequence.
    static void Seed(std::uint64_t seed);
    /// Uniform integer in [a, b); returns a when b <= a.
    static int Range(int a, int b);
    /// Uniform float in [a, b], both ends included; works for a > b as well.
    static float Range(float a, float b);
    /// Uniform float in [0, 1].
    static float Value();
    /// Raw 32 random bits.
    static std::uint32_t Next();

    /// A random element of a non-empty list; throws IndexOutOfRange for an empty one.
    template <typename T>
    static const T& Pick(const std::vector<T>& list) {
        if (list.empty()) throw IndexOutOfRange("Random::Pick from an empty list");
        return list[static_cast<std::size_t>(Range(0, static_cast<int>(list.size())))];
    }
    /// A random index into a list of `count` elements, or -1 when count <= 0.
    static int Index(int count) { return count > 0 ? Range(0, count) : -1; }
};

}  // namespace ridge
