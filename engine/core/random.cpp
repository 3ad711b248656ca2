/*
 * Produces random integers and floats from a single generator shared by the whole process. Seeded
 * expands a 64-bit seed into the four state words, Next advances them, and the other draws are
 * built on Next. Because callers share one sequence, an added or removed draw shifts the results
 * after it.
 */
#include "engine/core/random.h"

namespace ridge {
namespace {

struct State {
    std::uint32_t s[4];
};

std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

State Seeded(std::uint64_t seed) {
    State st;
    for (int i = 0; i < 4; i += 2) {
        // SplitMix advances the seed in place, and its mixing maps distinct inputs to distinct
        // outputs. The two draws therefore cannot both be 0, which matters because an all-zero
        // state would stay zero forever.
        const std::uint64_t v = SplitMix(seed);
        st.s[i] = static_cast<std::uint32_t>(v);
        st.s[i + 1] = static_cast<std::uint32_t>(v >> 32);
    }
    return st;
}

State& Gen() {
    // Until Seed is called, every run yields the same sequence.
    static State st = Seeded(0x5eed);
    return st;
}

// Needs k from 1 to 31; a shift by 32 would be undefined.
std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

}  // namespace

void Random::Seed(std::uint64_t seed) { Gen() = Seeded(seed); }

std::uint32_t Random::Next() {
    auto& s = Gen().s;
    const std::uint32_t result = Rotl(s[1] * 5, 7) * 9;
    const std::uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
}

int Random::Range(int a, int b) {
    if (b <= a) return a;
    // Widened to 64 bits first, since b - a can overflow an int.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
    // Rejection sampling keeps every value equally likely.
    const std::uint64_t limit = (std::uint64_t{1} << 32) - ((std::uint64_t{1} << 32) % span);
    std::uint64_t r;
    do {
        r = Next();
    } while (r >= limit);
    return static_cast<int>(a + static_cast<std::int64_t>(r % span));
}

float Random::Value() {
    // 24 random bits over 2^24 - 1 steps reaches both 0 and 1 exactly.
    return static_cast<float>(Next() >> 8) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float a, float b) { return a + (b - a) * Value(); }

}  // namespace ridge
