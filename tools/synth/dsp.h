#pragma once
// Small building blocks for synthesising the game's sounds: a seeded noise source, envelopes,
// filters, plucked strings and buffer helpers. Everything is mono float at kRate unless noted.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace synth {

/// Sample rate of every generated sound, in Hz.
inline constexpr int kRate = 44100;
inline constexpr double kPi = 3.14159265358979323846;

/// A mono signal.
using Mono = std::vector<float>;

/// A stereo signal as two channels of equal length.
struct Stereo {
    Mono left, right;
};

/// Deterministic pseudo-random numbers (xorshift64*), so every build makes the same sounds.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
    /// Uniform in [0, 1).
    double Uniform() {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return static_cast<double>((state_ * 0x2545F4914F6CDD1Dull) >> 11) *
               (1.0 / 9007199254740992.0);
    }
    /// Uniform in [-1, 1).
    float Signed() { return static_cast<float>(Uniform() * 2.0 - 1.0); }
    /// Uniform in [lo, hi).
    double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }

private:
    std::uint64_t state_;
};

/// Number of samples in `seconds`.
inline std::size_t Samples(double seconds) {
    return static_cast<std::size_t>(std::max(0.0, seconds) * kRate);
}
/// A silent signal `seconds` long.
inline Mono Silence(double seconds) { return Mono(Samples(seconds), 0.0f); }

/// Linear attack over `attack` seconds, then exponential decay with time constant `decay`.
inline float Env(double t, double attack, double decay) {
    if (t < 0) return 0;
    if (t < attack) return static_cast<float>(t / attack);
    return static_cast<float>(std::exp(-(t - attack) / decay));
}

/// A smooth bump over [0, length]: 0 at both ends, 1 in the middle.
inline float Bell(double t, double length) {
    if (t <= 0 || t >= length) return 0;
    const double s = std::sin(kPi * t / length);
    return static_cast<float>(s * s);
}

/// Frequency in Hz of MIDI note `n` (69 = A4 = 440 Hz).
inline double NoteHz(double n) { return 440.0 * std::pow(2.0, (n - 69.0) / 12.0); }

/// Second-order filter (the usual cookbook biquad), retunable per sample.
class Biquad {
public:
    void Lowpass(double hz, double q) { Set(hz, q, Kind::Low); }
    void Highpass(double hz, double q) { Set(hz, q, Kind::High); }
    void Bandpass(double hz, double q) { Set(hz, q, Kind::Band); }
    float operator()(float x) {
        const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return static_cast<float>(y);
    }

private:
    enum class Kind { Low, High, Band };
    void Set(double hz, double q, Kind kind) {
        hz = std::clamp(hz, 10.0, kRate * 0.45);
        const double w = 2 * kPi * hz / kRate;
        const double alpha = std::sin(w) / (2 * q);
        const double c = std::cos(w);
        const double a0 = 1 + alpha;
        switch (kind) {
            case Kind::Low:
                b0_ = (1 - c) / 2, b1_ = 1 - c, b2_ = (1 - c) / 2;
                break;
            case Kind::High:
                b0_ = (1 + c) / 2, b1_ = -(1 + c), b2_ = (1 + c) / 2;
                break;
            case Kind::Band:
                b0_ = alpha, b1_ = 0, b2_ = -alpha;
                break;
        }
        b0_ /= a0, b1_ /= a0, b2_ /= a0;
        a1_ = -2 * c / a0;
        a2_ = (1 - alpha) / a0;
    }
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

/// Plucked string (Karplus-Strong): `hz` pitch, `seconds` long, `damping` 0..1 (higher = duller).
Mono Pluck(Rng& rng, double hz, double seconds, double damping);

/// Adds `src` x `gain` into `dst` starting at `at` seconds; `dst` grows when needed.
void MixInto(Mono& dst, const Mono& src, double at, float gain = 1);
/// Like MixInto, but samples past the end of `dst` wrap to its start (seamless loops).
void MixWrapped(Mono& dst, const Mono& src, double at, float gain = 1);
/// Scales so the largest magnitude is `peak`.
void Normalize(Mono& s, float peak);
/// Fades the last `seconds` to silence (and the first 2 ms in, against clicks).
void FadeEdges(Mono& s, double seconds);
/// Makes `s` loop seamlessly: its last `crossfade` seconds are blended into its start with an
/// equal-power curve and then cut off.
void MakeLoop(Mono& s, double crossfade);
/// A sine chirp from `fromHz` to `toHz` over `seconds` with envelope Env(t, attack, decay).
Mono Chirp(double fromHz, double toHz, double seconds, double attack, double decay);

}  // namespace synth
