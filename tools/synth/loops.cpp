// Recipes of the ambient loops and the menu music. Steady beds are rendered a little longer and
// cross-faded into their start; events (birds, drips, notes) are mixed with wrap-around so a
// note near the end rings on into the start: every loop repeats without a seam.
#include "sounds.h"

#include <algorithm>
#include <array>

namespace synth {
namespace {

double T(std::size_t i) { return static_cast<double>(i) / kRate; }

Stereo Finish(Mono m, float peak) {
    Normalize(m, peak);
    return {std::move(m), {}};
}

/// Noise through a low-pass whose cutoff and level follow functions of time.
template <typename Cutoff, typename Level>
Mono NoiseBed(Rng& rng, double seconds, Cutoff cutoff, Level level, bool band = false,
              double q = 0.7) {
    Mono out = Silence(seconds);
    Biquad f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = T(i);
        if (i % 32 == 0) {
            if (band)
                f.Bandpass(cutoff(t), q);
            else
                f.Lowpass(cutoff(t), q);
        }
        out[i] = f(rng.Signed()) * static_cast<float>(level(t));
    }
    return out;
}

Mono BirdCall(Rng& rng) {
    Mono call;
    const int notes = 2 + static_cast<int>(rng.Uniform() * 3);
    const double base = rng.Range(2400, 3800);
    for (int n = 0; n < notes; ++n) {
        const double hz = base * rng.Range(0.9, 1.15);
        MixInto(call, Chirp(hz, hz * rng.Range(1.1, 1.4), rng.Range(0.05, 0.1), 0.005, 0.03),
                n * rng.Range(0.09, 0.14));
    }
    return call;
}

Stereo AmbientForest() {
    Rng rng(1000);
    const double len = 12;
    Mono bed = NoiseBed(
        rng, len + 1, [](double) { return 420.0; },
        [](double t) { return 0.25 + 0.1 * std::sin(2 * kPi * t / 6.0); });
    MakeLoop(bed, 1.0);
    Normalize(bed, 0.25f);
    for (int b = 0; b < 9; ++b)
        MixWrapped(bed, BirdCall(rng), rng.Range(0, len), 0.3f);
    return Finish(std::move(bed), 0.5f);
}

Stereo AmbientWind() {
    Rng rng(1010);
    const double len = 10;
    Mono bed = NoiseBed(
        rng, len + 1, [](double t) { return 500 + 300 * std::sin(2 * kPi * t / 5.0); },
        [](double t) { return 0.6 + 0.4 * std::sin(2 * kPi * t / 10.0 + 1.0); }, true, 1.3);
    MakeLoop(bed, 1.0);
    return Finish(std::move(bed), 0.5f);
}

Stereo AmbientSea() {
    Rng rng(1020);
    const double len = 12;
    // One wave every 4 s: a 1.5 s surge and a 2.5 s wash back.
    auto wave = [](double t) {
        const double p = std::fmod(t, 4.0);
        return p < 1.5 ? p / 1.5 : std::exp(-(p - 1.5) / 0.9);
    };
    Mono bed = NoiseBed(
        rng, len + 1, [&](double t) { return 300 + 1500 * wave(t); },
        [&](double t) { return 0.15 + 0.85 * wave(t); });
    MakeLoop(bed, 1.0);
    return Finish(std::move(bed), 0.5f);
}

Stereo AmbientCave() {
    Rng rng(1030);
    const double len = 10;
    Mono bed = NoiseBed(
        rng, len + 1, [](double) { return 140.0; }, [](double) { return 1.0; });
    MakeLoop(bed, 1.0);
    Normalize(bed, 0.2f);
    for (int d = 0; d < 7; ++d) {
        const double hz = rng.Range(900, 1700);
        Mono drip = Chirp(hz, hz * 1.8, 0.06, 0.001, 0.02);
        const double at = rng.Range(0, len);
        MixWrapped(bed, drip, at, 0.35f);
        MixWrapped(bed, drip, at + 0.19, 0.12f);  // the cave's echo
    }
    return Finish(std::move(bed), 0.45f);
}

// ---------------------------------------------------------------- menu music

constexpr double kBeat = 0.625;  // 96 beats a minute
constexpr double kBar = 4 * kBeat;
constexpr int kBars = 8;

struct Chord {
    int root;                  // bass note (MIDI)
    std::array<int, 3> pad;    // pad voicing (MIDI)
    std::array<int, 3> tones;  // melody notes that fit the chord (MIDI)
};

// A minor: Am F C G | Am F G Am, the last bar turning back to the first.
const Chord kChords[kBars] = {
    {45, {57, 60, 64}, {69, 72, 76}}, {41, {57, 60, 65}, {69, 72, 77}},
    {48, {55, 60, 64}, {72, 76, 79}}, {43, {55, 59, 62}, {74, 79, 71}},
    {45, {57, 60, 64}, {69, 72, 76}}, {41, {57, 60, 65}, {69, 72, 77}},
    {43, {55, 59, 62}, {71, 74, 79}}, {45, {57, 60, 64}, {69, 72, 76}},
};
const int kPentatonic[] = {69, 72, 74, 76, 79, 81};

/// A soft pad note: two detuned saws, low-passed, slow attack.
Mono PadNote(double hz, double seconds, double detune) {
    Mono out = Silence(seconds + 0.8);
    Biquad f;
    f.Lowpass(1100, 0.7);
    double p1 = 0, p2 = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = T(i);
        p1 = std::fmod(p1 + hz * (1 + detune) / kRate, 1.0);
        p2 = std::fmod(p2 + hz * (1 - detune) / kRate, 1.0);
        const double saw = (2 * p1 - 1) + (2 * p2 - 1);
        const double level =
            std::min(1.0, t / 0.4) * (t < seconds ? 1.0 : std::exp(-(t - seconds) / 0.25));
        out[i] = f(static_cast<float>(saw * level));
    }
    return out;
}

/// A round bass note: sine with a touch of its octave, plucked envelope.
Mono BassNote(double hz, double seconds) {
    Mono out = Silence(seconds);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = T(i), w = 2 * kPi * hz * t;
        out[i] = static_cast<float>(std::sin(w) + 0.25 * std::sin(2 * w)) * Env(t, 0.005, 0.35);
    }
    return out;
}

Mono Kick() {
    Mono out = Silence(0.3);
    double phase = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = T(i);
        phase += 2 * kPi * (50 + 90 * std::exp(-t / 0.03)) / kRate;
        out[i] = static_cast<float>(std::sin(phase)) * Env(t, 0.001, 0.09);
    }
    return out;
}

Mono Shaker(Rng& rng) {
    Mono out = Silence(0.06);
    Biquad f;
    f.Highpass(6000, 0.7);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = f(rng.Signed()) * Env(T(i), 0.002, 0.012);
    return out;
}

void Pan(Stereo& out, const Mono& src, double at, float gain, double pan) {
    // pan -1 left .. +1 right, equal power
    const double a = (pan + 1) * 0.25 * kPi;
    MixWrapped(out.left, src, at, gain * static_cast<float>(std::cos(a)));
    MixWrapped(out.right, src, at, gain * static_cast<float>(std::sin(a)));
}

Stereo MenuMusic() {
    Rng rng(2000);
    Stereo out{Silence(kBar * kBars), Silence(kBar * kBars)};
    // The melody: a two-bar phrase of eighth notes, repeated with small changes.
    std::vector<int> phrase(16, -1);
    for (int e = 0; e < 16; ++e)
        if (e % 4 == 0 || rng.Uniform() < 0.55) phrase[e] = static_cast<int>(rng.Uniform() * 6);
    for (int bar = 0; bar < kBars; ++bar) {
        const Chord& c = kChords[bar];
        const double at = bar * kBar;
        for (int v = 0; v < 3; ++v) {
            const double hz = NoteHz(c.pad[v]);
            Pan(out, PadNote(hz, kBar - 0.1, 0.004), at, 0.09f, -0.6);
            Pan(out, PadNote(hz, kBar - 0.1, 0.006), at, 0.09f, 0.6);
        }
        const double bassBeats[] = {0, 1.5, 2, 3};
        for (int b = 0; b < 4; ++b) {
            const int note = b == 1 ? c.root + 7 : c.root;
            Pan(out, BassNote(NoteHz(note), 0.6), at + bassBeats[b] * kBeat, 0.35f, 0);
        }
        Pan(out, Kick(), at, 0.45f, 0);
        Pan(out, Kick(), at + 2 * kBeat, 0.4f, 0);
        for (int e = 0; e < 8; ++e)
            Pan(out, Shaker(rng), at + e * kBeat / 2, e % 2 ? 0.12f : 0.06f, 0.3);
        for (int e = 0; e < 8; ++e) {
            const int slot = phrase[(bar % 2) * 8 + e];
            if (slot < 0 || (bar >= 4 && bar % 2 == 1 && e >= 6)) continue;
            // Strong beats take a chord tone, the rest walk the pentatonic scale.
            const int note =
                e % 4 == 0 ? c.tones[static_cast<std::size_t>(slot) % 3] : kPentatonic[slot];
            Mono pluck = Pluck(rng, NoteHz(bar >= 4 ? note + 12 * (e == 0) : note), 0.7, 0.35);
            Pan(out, pluck, at + e * kBeat / 2, 0.28f, 0.25);
        }
    }
    float peak = 0;
    for (float v : out.left)
        peak = std::max(peak, std::fabs(v));
    for (float v : out.right)
        peak = std::max(peak, std::fabs(v));
    if (peak > 0)
        for (Mono* ch : {&out.left, &out.right})
            for (float& v : *ch)
                v *= 0.8f / peak;
    return out;
}

}  // namespace

std::vector<Recipe> LoopRecipes() {
    return {
        {"ambient_forest", [] { return AmbientForest(); }},
        {"ambient_wind", [] { return AmbientWind(); }},
        {"ambient_sea", [] { return AmbientSea(); }},
        {"ambient_cave", [] { return AmbientCave(); }},
        {"menu_music", [] { return MenuMusic(); }},
    };
}

}  // namespace synth
