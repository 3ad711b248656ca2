/*
 * Implements the buffer-level synthesis that sound recipes are layered from: tone generators that
 * return a new signal, and helpers that change one in place. Times are given in seconds and turned
 * into sample counts at kRate. Mixing doesn't limit the level, so sums may exceed 1 until
 * Normalize scales them.
 */
#include "dsp.h"

#include <algorithm>

namespace synth {

Mono Pluck(Rng& rng, double hz, double seconds, double damping) {
    Mono out = Silence(seconds);
    // The delay line's length sets the pitch: 44100 / 98 Hz gives 450 samples. At least two are
    // needed to have a neighbour to average.
    const auto period = std::max<std::size_t>(2, static_cast<std::size_t>(kRate / hz));
    // The initial burst, low-passed more for a duller (more damped) string.
    std::vector<float> line(period);
    Biquad tone;
    // The cutoff runs from 22 times the pitch at damping 0 down to 2 times at damping 1.
    tone.Lowpass(hz * (2.0 + 20.0 * (1.0 - damping)), 0.7);
    for (float& v : line)
        v = tone(rng.Signed());
    // Averaging neighbours is the string's loss; rho shortens the ring for damped strings.
    const auto rho = static_cast<float>(1.0 - 0.02 * damping);
    std::size_t i = 0;
    for (float& s : out) {
        const std::size_t j = (i + 1) % period;
        s = line[i];
        line[i] = rho * 0.5f * (line[i] + line[j]);
        i = j;
    }
    return out;
}

void MixInto(Mono& dst, const Mono& src, double at, float gain) {
    const std::size_t start = Samples(at);
    if (dst.size() < start + src.size()) dst.resize(start + src.size(), 0.0f);
    for (std::size_t i = 0; i < src.size(); ++i)
        dst[start + i] += src[i] * gain;
}

void MixWrapped(Mono& dst, const Mono& src, double at, float gain) {
    if (dst.empty()) return;
    const std::size_t start = Samples(at);
    for (std::size_t i = 0; i < src.size(); ++i)
        dst[(start + i) % dst.size()] += src[i] * gain;
}

void Normalize(Mono& s, float peak) {
    float m = 0;
    for (float v : s)
        m = std::max(m, std::fabs(v));
    // A silent signal is left alone, which also avoids dividing by zero.
    if (m <= 0) return;
    const float k = peak / m;
    for (float& v : s)
        v *= k;
}

void FadeEdges(Mono& s, double seconds) {
    const std::size_t in = std::min(s.size(), Samples(0.002));
    for (std::size_t i = 0; i < in; ++i)
        s[i] *= static_cast<float>(i) / static_cast<float>(in);
    const std::size_t n = std::min(s.size(), Samples(seconds));
    // Counts back from the end, so the very last sample is multiplied by 0.
    for (std::size_t i = 0; i < n; ++i)
        s[s.size() - 1 - i] *=
            static_cast<float>(i) / static_cast<float>(std::max<std::size_t>(1, n));
}

void MakeLoop(Mono& s, double crossfade) {
    // Capping at half the length keeps the blended head and the removed tail from overlapping.
    const std::size_t n = std::min(s.size() / 2, Samples(crossfade));
    if (n == 0) return;
    const std::size_t keep = s.size() - n;
    for (std::size_t i = 0; i < n; ++i) {
        const double x = static_cast<double>(i) / static_cast<double>(n);
        const auto in = static_cast<float>(std::sin(0.5 * kPi * x));
        const auto out = static_cast<float>(std::cos(0.5 * kPi * x));
        // At i = 0 this is purely s[keep], the sample that followed the new last one, so the wrap
        // continues the original signal.
        s[i] = s[i] * in + s[keep + i] * out;
    }
    s.resize(keep);
}

Mono Chirp(double fromHz, double toHz, double seconds, double attack, double decay) {
    Mono out = Silence(seconds);
    double phase = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double hz = fromHz + (toHz - fromHz) * (t / seconds);
        // Accumulating phase keeps the sine continuous while its frequency changes.
        phase += 2 * kPi * hz / kRate;
        out[i] = static_cast<float>(std::sin(phase)) * Env(t, attack, decay);
    }
    return out;
}

}  // namespace synth
