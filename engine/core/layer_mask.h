#pragma once
/// `LayerMask`: a set of the layers 0..31 (Entity::layer), as casts, collision filters and
/// cameras take it. In scene files a mask is a list of layer numbers (`[8, 9]`) or the bit mask
/// as a whole number (`768`).

#include <cstdint>
#include <initializer_list>

namespace ridge {

struct LayerMask {
    /// Bit i set: layer i is in the set.
    std::uint32_t bits = 0;

    /// No layer.
    constexpr LayerMask() = default;
    /// The layers whose bits are set in `mask`.
    constexpr explicit LayerMask(std::uint32_t mask) : bits(mask) {}

    /// The mask of the given layers; numbers outside 0..31 are left out.
    static constexpr LayerMask Of(std::initializer_list<int> layers) {
        LayerMask m;
        for (int l : layers)
            if (l >= 0 && l < 32) m.bits |= 1u << l;
        return m;
    }
    /// Every layer.
    static constexpr LayerMask Everything() { return LayerMask(0xFFFFFFFFu); }
    /// No layer.
    static constexpr LayerMask Nothing() { return LayerMask(0u); }

    /// True when `layer` (0..31) is in the set; false for numbers outside 0..31.
    constexpr bool Contains(int layer) const {
        return layer >= 0 && layer < 32 && (bits & (1u << layer)) != 0;
    }
    /// This set with `layer` added (numbers outside 0..31 change nothing).
    constexpr LayerMask With(int layer) const {
        return layer >= 0 && layer < 32 ? LayerMask(bits | (1u << layer)) : *this;
    }
    /// This set without `layer`.
    constexpr LayerMask Without(int layer) const {
        return layer >= 0 && layer < 32 ? LayerMask(bits & ~(1u << layer)) : *this;
    }

    /// Union, intersection and complement of layer sets.
    friend constexpr LayerMask operator|(LayerMask a, LayerMask b) {
        return LayerMask(a.bits | b.bits);
    }
    friend constexpr LayerMask operator&(LayerMask a, LayerMask b) {
        return LayerMask(a.bits & b.bits);
    }
    friend constexpr LayerMask operator~(LayerMask a) { return LayerMask(~a.bits); }
    friend constexpr bool operator==(LayerMask, LayerMask) = default;
};

}  // namespace ridge
