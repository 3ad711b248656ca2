#pragma once
/// Smooth value noise for the scenery's colour variation: deterministic from a seed, no state.

#include "engine/math/math.h"

#include <cmath>
#include <cstdint>

namespace ridge::scenery_noise {

/// A well-mixed 32-bit hash of a lattice point and a seed.
inline std::uint32_t Hash(std::int32_t x, std::int32_t z, std::uint32_t seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8da6b343u ^
                      static_cast<std::uint32_t>(z) * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    return h;
}

/// Value noise in -1..1 at `p` (one lattice cell per unit), smoothly interpolated.
inline float Value2(Vec2 p, std::uint32_t seed) {
    const float fx = std::floor(p.x), fz = std::floor(p.y);
    const auto x = static_cast<std::int32_t>(fx), z = static_cast<std::int32_t>(fz);
    const float u = p.x - fx, v = p.y - fz;
    const float su = u * u * (3 - 2 * u), sv = v * v * (3 - 2 * v);
    const auto corner = [&](std::int32_t dx, std::int32_t dz) {
        return static_cast<float>(Hash(x + dx, z + dz, seed) & 0xffffu) / 32767.5f - 1.0f;
    };
    const float a = corner(0, 0) + (corner(1, 0) - corner(0, 0)) * su;
    const float b = corner(0, 1) + (corner(1, 1) - corner(0, 1)) * su;
    return a + (b - a) * sv;
}

}  // namespace ridge::scenery_noise
