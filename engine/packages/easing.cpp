/*
 * Evaluates easing curves looked up by name in one constant table. Ease clamps the progress, finds
 * the function and calls it; FindEase hands out the bare function, so its caller must keep t
 * within 0 to 1. Many Out curves are the In curve turned about the centre, 1 - In(1 - t), and many
 * InOut curves join a half-size In to a half-size Out at t = 0.5. The public name list is derived
 * from the same table at compile time, so the two cannot drift apart.
 */
#include "engine/packages/easing.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ridge {
namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kBack = 1.70158f;  // overshoot of the Back curves (about 10 %)
constexpr float kBackInOut = kBack * 1.525f;

// NaN fails both comparisons, so it reaches the last test and becomes 0.
float Clamp01(float t) { return t < 0 ? 0.0f : (t > 1 ? 1.0f : (std::isnan(t) ? 0.0f : t)); }

float Linear(float t) { return t; }

float InQuad(float t) { return t * t; }
float OutQuad(float t) { return t * (2 - t); }
// The factor makes the halves meet at 0.5: here 2 * 0.5 * 0.5. The 4, 8 and 16 of the higher
// powers do the same, as in 4 * 0.125 for the cubic.
float InOutQuad(float t) { return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t); }

float InCubic(float t) { return t * t * t; }
float OutCubic(float t) { return 1 - InCubic(1 - t); }
float InOutCubic(float t) { return t < 0.5f ? 4 * t * t * t : 1 - 4 * InCubic(1 - t); }

float InQuart(float t) { return t * t * t * t; }
float OutQuart(float t) { return 1 - InQuart(1 - t); }
float InOutQuart(float t) { return t < 0.5f ? 8 * InQuart(t) : 1 - 8 * InQuart(1 - t); }

float InQuint(float t) { return t * t * t * t * t; }
float OutQuint(float t) { return 1 - InQuint(1 - t); }
float InOutQuint(float t) { return t < 0.5f ? 16 * InQuint(t) : 1 - 16 * InQuint(1 - t); }

float InSine(float t) { return 1 - std::cos(t * kPi / 2); }
float OutSine(float t) { return std::sin(t * kPi / 2); }
float InOutSine(float t) { return (1 - std::cos(kPi * t)) / 2; }

// The power alone would give about 0.001 at t = 0, so that end is pinned to exactly 0.
float InExpo(float t) { return t <= 0 ? 0.0f : std::exp2(10 * t - 10); }
float OutExpo(float t) { return t >= 1 ? 1.0f : 1 - std::exp2(-10 * t); }
float InOutExpo(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return t < 0.5f ? std::exp2(20 * t - 10) / 2 : (2 - std::exp2(10 - 20 * t)) / 2;
}

// The max stops rounding or a t above 1 from putting a negative number under the root, which would
// give NaN.
float InCirc(float t) { return 1 - std::sqrt(std::max(0.0f, 1 - t * t)); }
float OutCirc(float t) { return 1 - InCirc(1 - t); }
float InOutCirc(float t) { return t < 0.5f ? InCirc(2 * t) / 2 : (1 + OutCirc(2 * t - 1)) / 2; }

// Negative until t reaches kBack / (kBack + 1), about 0.63; at t = 0.5 it is about -0.088.
float InBack(float t) { return t * t * ((kBack + 1) * t - kBack); }
float OutBack(float t) { return 1 - InBack(1 - t); }
float InOutBack(float t) {
    // Each half is shrunk to half height, which would also halve the overshoot; the larger
    // constant makes up for that.
    auto in = [](float u) { return u * u * ((kBackInOut + 1) * u - kBackInOut); };
    return t < 0.5f ? in(2 * t) / 2 : 1 - in(2 - 2 * t) / 2;
}

float InElastic(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    // The sine repeats every 0.3 of t while its amplitude doubles every 0.1. The 10.75 sets the
    // phase so that the angle at t = 1 is -pi/2 and the curve arrives at 1.
    return -std::exp2(10 * t - 10) * std::sin((10 * t - 10.75f) * (2 * kPi / 3));
}
float OutElastic(float t) { return 1 - InElastic(1 - t); }
float InOutElastic(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    const float s = std::sin((20 * t - 11.125f) * (2 * kPi / 4.5f));
    return t < 0.5f ? -std::exp2(20 * t - 10) * s / 2 : std::exp2(10 - 20 * t) * s / 2 + 1;
}

float OutBounce(float t) {
    // Four parabolic hops of falling height.
    constexpr float k = 7.5625f, w = 2.75f;
    // Since k equals w * w, this hop reaches 1 at t = 1 / w. Each later hop is centred on its low
    // point and also meets its neighbour at 1: the second starts 0.5 / w from its centre, giving
    // 0.25 + 0.75.
    if (t < 1 / w) return k * t * t;
    if (t < 2 / w) {
        t -= 1.5f / w;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / w) {
        t -= 2.25f / w;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / w;
    return k * t * t + 0.984375f;
}
float InBounce(float t) { return 1 - OutBounce(1 - t); }
float InOutBounce(float t) {
    return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
}

struct Named {
    std::string_view name;
    EaseFunction fn;
};

// The size must match the number of entries: a shorter list would still compile and leave empty
// names with null functions.
constexpr std::array<Named, 31> kCurves = {{
    {"linear", Linear},
    {"easeInQuad", InQuad},
    {"easeOutQuad", OutQuad},
    {"easeInOutQuad", InOutQuad},
    {"easeInCubic", InCubic},
    {"easeOutCubic", OutCubic},
    {"easeInOutCubic", InOutCubic},
    {"easeInQuart", InQuart},
    {"easeOutQuart", OutQuart},
    {"easeInOutQuart", InOutQuart},
    {"easeInQuint", InQuint},
    {"easeOutQuint", OutQuint},
    {"easeInOutQuint", InOutQuint},
    {"easeInSine", InSine},
    {"easeOutSine", OutSine},
    {"easeInOutSine", InOutSine},
    {"easeInExpo", InExpo},
    {"easeOutExpo", OutExpo},
    {"easeInOutExpo", InOutExpo},
    {"easeInCirc", InCirc},
    {"easeOutCirc", OutCirc},
    {"easeInOutCirc", InOutCirc},
    {"easeInBack", InBack},
    {"easeOutBack", OutBack},
    {"easeInOutBack", InOutBack},
    {"easeInElastic", InElastic},
    {"easeOutElastic", OutElastic},
    {"easeInOutElastic", InOutElastic},
    {"easeInBounce", InBounce},
    {"easeOutBounce", OutBounce},
    {"easeInOutBounce", InOutBounce},
}};

constexpr std::array<std::string_view, kCurves.size()> Names() {
    std::array<std::string_view, kCurves.size()> names{};
    for (std::size_t i = 0; i < kCurves.size(); ++i)
        names[i] = kCurves[i].name;
    return names;
}
constexpr auto kNames = Names();

}  // namespace

EaseFunction FindEase(std::string_view name) {
    for (const Named& c : kCurves)
        if (c.name == name) return c.fn;
    return nullptr;
}

// The span views a constant with static storage, so it stays valid for the whole run.
std::span<const std::string_view> EaseNames() { return kNames; }

float Ease(std::string_view name, float t) {
    t = Clamp01(t);
    EaseFunction fn = FindEase(name);
    return fn ? fn(t) : t;
}

}  // namespace ridge
