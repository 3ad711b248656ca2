// Recipes of the short sound effects. Each is a few layers of noise, tones and envelopes; the
// seeds give every variant its own character while keeping builds identical.
#include "sounds.h"

#include <algorithm>

namespace synth {
namespace {

// Time in seconds of sample i.
double T(std::size_t i) { return static_cast<double>(i) / kRate; }

// Final step of the recipes here. The level is set before the fades, which can only lower it, so
// the result never exceeds `peak`. The signal goes into the left channel and the right one stays
// empty.
Stereo MonoOut(Mono m, float peak, double fade = 0.02) {
    Normalize(m, peak);
    FadeEdges(m, fade);
    return {std::move(m), {}};
}

/// Filtered noise burst: cutoff in Hz, envelope Env(t, attack, decay).
Mono NoiseBurst(Rng& rng, double seconds, double cutoff, double attack, double decay,
                bool band = false, double q = 0.7) {
    Mono out = Silence(seconds);
    Biquad f;
    if (band)
        f.Bandpass(cutoff, q);
    else
        f.Lowpass(cutoff, q);
    // Takes one random number per sample, so changing a burst's length also shifts what later
    // layers draw from the same generator.
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = f(rng.Signed()) * Env(T(i), attack, decay);
    return out;
}

/// A low "boom": a sine falling from `fromHz` to `toHz`.
Mono Boom(double fromHz, double toHz, double seconds, double decay) {
    Mono out = Silence(seconds);
    double phase = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = T(i);
        // The pitch starts at `fromHz` and closes in on `toHz` with half the loudness decay as its
        // time constant. For 140 to 60 Hz and a decay of 0.06, it has dropped to about 89 Hz after
        // 0.03 s.
        const double hz = toHz + (fromHz - toHz) * std::exp(-t / (decay * 0.5));
        // Phase is summed sample by sample because the frequency moves; computing it as hz * t
        // would bend the pitch wrongly.
        phase += 2 * kPi * hz / kRate;
        out[i] = static_cast<float>(std::sin(phase)) * Env(t, 0.002, decay);
    }
    return out;
}

/// A struck metal bar: inharmonic partials with their own decays.
Mono Metal(Rng& rng, double hz, double seconds, double decay) {
    Mono out = Silence(seconds);
    // Ratios that aren't whole numbers keep the partials from fusing into one musical note. Both
    // tables are indexed by the loop below and must stay the same length as its count.
    const double ratios[] = {1.0, 2.76, 5.40, 8.93, 1.51};
    const double gains[] = {1.0, 0.6, 0.35, 0.2, 0.3};
    for (int p = 0; p < 5; ++p) {
        // Detunes the partial by up to 1 percent, so two strikes at the same pitch still differ.
        const double f = hz * ratios[p] * rng.Range(0.99, 1.01);
        // Later entries die sooner: with a decay of 0.35 s the first partial keeps 0.35 and the
        // fifth gets 0.35 / 3.4, about 0.10 s.
        const double d = decay / (1.0 + 0.6 * p);
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] +=
                static_cast<float>(gains[p] * std::sin(2 * kPi * f * T(i))) * Env(T(i), 0.001, d);
    }
    // Adds the click of the impact. The 0.03 s burst is shorter than the bars made here, so it
    // doesn't lengthen the result.
    MixInto(out, NoiseBurst(rng, 0.03, 6000, 0.0005, 0.006), 0, 0.8f);
    return out;
}

/// A bright tone (sine plus a soft second and third harmonic) for chimes and jingles.
Mono Chime(double hz, double seconds, double decay, double attack = 0.003) {
    Mono out = Silence(seconds);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = T(i), w = 2 * kPi * hz * t;
        // The partials can add up to more than 1; callers rely on MonoOut to bring the level down.
        out[i] = static_cast<float>(std::sin(w) + 0.3 * std::sin(2 * w) + 0.12 * std::sin(3 * w)) *
                 Env(t, attack, decay);
    }
    return out;
}

/// A square-ish tone for fanfares, softened by a low-pass.
Mono Brass(double hz, double seconds, double decay) {
    Mono out = Silence(seconds);
    Biquad f;
    // A square wave holds odd harmonics, so a cutoff at four times the pitch lets the third
    // through and softens the fifth and above.
    f.Lowpass(hz * 4, 0.8);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = T(i);
        const double sq = std::sin(2 * kPi * hz * t) > 0 ? 1.0 : -1.0;
        out[i] = f(static_cast<float>(sq)) * Env(t, 0.01, decay);
    }
    return out;
}

Stereo Footstep(int seed) {
    // Each noise-based recipe starts from its own seed base plus the variant number, so no two
    // share a noise sequence. Changing a base changes how the sound comes out.
    Rng rng(100 + seed);
    const double cutoff = rng.Range(700, 1500);
    Mono s = NoiseBurst(rng, 0.2, cutoff, 0.002, 0.025);
    // A second, quieter and brighter contact follows 30 to 50 ms later. It ends by 0.17 s, inside
    // the 0.2 s of the first burst.
    MixInto(s, NoiseBurst(rng, 0.12, cutoff * 1.6, 0.004, 0.02), rng.Range(0.03, 0.05), 0.4f);
    MixInto(s, Boom(rng.Range(90, 120), 55, 0.12, 0.03), 0, 0.7f);
    return MonoOut(std::move(s), 0.6f);
}

Stereo SwordSwing(int seed) {
    Rng rng(200 + seed);
    const double len = rng.Range(0.32, 0.42);
    const double peakHz = rng.Range(1800, 3000);
    Mono s = Silence(len);
    Biquad f;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = T(i), x = t / len;
        // Sweeps the band from 400 Hz up to 400 + peakHz at the midpoint and back, in step with
        // the loudness bell. Retuning replaces the coefficients but keeps the filter's history, so
        // the sweep runs on without restarting.
        f.Bandpass(400 + peakHz * std::sin(kPi * x), 1.6);
        s[i] = f(rng.Signed()) * Bell(t, len);
    }
    return MonoOut(std::move(s), 0.7f);
}

Stereo SwordHit(int seed) {
    Rng rng(300 + seed);
    Mono s = Metal(rng, rng.Range(480, 720), 0.9, 0.35);
    MixInto(s, NoiseBurst(rng, 0.1, 2500, 0.001, 0.02), 0, 0.6f);
    // The ring is still at about 8 percent when the 0.9 s buffer ends, so it gets a longer fade
    // than the default to hide the cut.
    return MonoOut(std::move(s), 0.8f, 0.1);
}

Stereo PunchHit() {
    Rng rng(310);
    Mono s = Boom(140, 60, 0.25, 0.06);
    MixInto(s, NoiseBurst(rng, 0.1, 900, 0.001, 0.02), 0, 0.7f);
    return MonoOut(std::move(s), 0.75f);
}

/// A hand closing on stone or wood: a soft low knock and a short scrape of grit.
Stereo Grab(int variant) {
    Rng rng(330 + variant);
    // The variant shifts both layers upwards: variant 1 starts at 125 Hz with grit around 3200 Hz,
    // variant 2 at 140 Hz with grit around 3900 Hz.
    Mono s = Boom(110 + 15 * variant, 70, 0.18, 0.035);
    MixInto(s, NoiseBurst(rng, 0.14, 2500 + 700 * variant, 0.002, 0.04, true, 1.2), 0, 0.5f);
    return MonoOut(std::move(s), 0.55f);
}

Stereo BowDraw() {
    Rng rng(400);
    Mono s = Silence(0.6);
    Biquad f;
    f.Bandpass(700, 3);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = T(i);
        // A creak is a fast train of tiny ticks whose rate rises as the string tightens.
        const double rate = 25 + 40 * t;
        // The twelfth power flattens all but the crests of the sine, leaving narrow ticks. As the
        // rate itself grows with t, the ticks really come at 25 + 80t per second, from 25 at the
        // start to 73 at 0.6 s.
        const double tick = std::pow(std::fabs(std::sin(kPi * rate * t)), 12.0);
        // The bell is wider than the buffer and shifted by 0.05 s, so the sound begins and ends at
        // about 5 percent loudness rather than zero; the edge fades in MonoOut take care of the
        // rest.
        s[i] = f(rng.Signed() * static_cast<float>(tick)) * Bell(t + 0.05, 0.7);
    }
    return MonoOut(std::move(s), 0.5f);
}

Stereo BowShot() {
    Rng rng(410);
    Mono s = Pluck(rng, 98, 0.6, 0.6);
    // Shortens the string's natural ring to a quick twang with a 0.15 s decay.
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] *= Env(T(i), 0.001, 0.15);
    Biquad f;
    Mono whoosh = Silence(0.25);
    for (std::size_t i = 0; i < whoosh.size(); ++i) {
        // The centre falls from 3000 to 1000 Hz over the 0.25 s. The slope is tied to that length:
        // at 0.375 s it would reach zero.
        f.Bandpass(3000 - 8000 * T(i), 2);
        whoosh[i] = f(rng.Signed()) * Bell(T(i), 0.25);
    }
    MixInto(s, whoosh, 0.01, 0.5f);
    return MonoOut(std::move(s), 0.7f);
}

Stereo ArrowHit() {
    Rng rng(420);
    Mono s = Boom(260, 140, 0.25, 0.04);
    MixInto(s, NoiseBurst(rng, 0.05, 3000, 0.0005, 0.008), 0, 0.8f);
    return MonoOut(std::move(s), 0.7f);
}

Stereo Shot(int seed, double tail, double boomHz) {
    Rng rng(500 + seed);
    // The opening crack decays in 0.03 s whatever the weapon; `tail` scales the boom and the
    // rumble. A tail of 0.12 gives a sound of about 0.36 s.
    Mono s = NoiseBurst(rng, tail * 3, 7000, 0.0005, 0.03);
    MixInto(s, Boom(boomHz * 2, boomHz, tail * 2, tail * 0.5), 0, 0.9f);
    // Starting 5 ms late, this layer runs past the end of the crack, and MixInto extends the
    // buffer to hold it.
    MixInto(s, NoiseBurst(rng, tail * 3, 900, 0.005, tail), 0.005, 0.5f);
    return MonoOut(std::move(s), 0.9f, tail);
}

Stereo Splash(int seed, double scale) {
    Rng rng(600 + seed);
    const double len = 0.9 * scale;
    Mono s = Silence(len);
    Biquad f;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = T(i);
        // The cutoff drops from 4900 Hz towards 400 Hz, so the splash darkens as it fades; a
        // smaller scale makes it darken faster.
        f.Lowpass(4500 * std::exp(-t / (0.3 * scale)) + 400, 0.8);
        s[i] = f(rng.Signed()) * Env(t, 0.01, 0.22 * scale);
    }
    const int bubbles = static_cast<int>(10 * scale);
    for (int b = 0; b < bubbles; ++b) {
        const double hz = rng.Range(500, 1400);
        // Bubbles are short rising chirps. Their start stops at 80 percent of the length, which
        // leaves room for the 0.04 s chirp at both scales in use: at 0.5 the latest ends at 0.40 s
        // of 0.45 s.
        MixInto(s, Chirp(hz, hz * 1.6, 0.04, 0.002, 0.015), rng.Range(0.05, len * 0.8), 0.25f);
    }
    return MonoOut(std::move(s), 0.75f, 0.1);
}

Stereo Explosion(int seed, double len) {
    Rng rng(700 + seed);
    Mono s = Silence(len);
    Biquad f;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = T(i);
        // The noise dulls from 1650 Hz towards 150 Hz at a fixed pace, while its loudness decay
        // follows `len`.
        f.Lowpass(150 + 1500 * std::exp(-t / 0.4), 0.9);
        s[i] = f(rng.Signed()) * Env(t, 0.004, len * 0.28);
    }
    MixInto(s, Boom(90, 35, len * 0.6, len * 0.18), 0, 0.9f);
    // Grains of 10 ms at random times and gains; for a length of 2.5 s they fall between 0.05 and
    // 1 s.
    for (int c = 0; c < 40; ++c)  // debris crackle
        MixInto(s, NoiseBurst(rng, 0.01, 5000, 0.0005, 0.002), rng.Range(0.05, len * 0.4),
                static_cast<float>(rng.Range(0.05, 0.25)));
    return MonoOut(std::move(s), 0.95f, 0.3);
}

Stereo Jingle(const std::vector<double>& notes, double step, double hold, bool brass) {
    Mono s;
    for (std::size_t n = 0; n < notes.size(); ++n) {
        const bool last = n + 1 == notes.size();
        // Notes last two steps but start one step apart, so neighbours overlap; the last rings for
        // `hold`. With two notes, a step of 0.07 and a hold of 0.35, the result lasts 0.42 s.
        const double len = last ? hold : step * 2;
        Mono note = brass ? Brass(NoteHz(notes[n]), len, last ? hold * 0.4 : step)
                          : Chime(NoteHz(notes[n]), len, last ? hold * 0.35 : step * 1.5);
        // The buffer starts empty and grows as notes are added; an empty list yields an empty
        // sound.
        MixInto(s, note, step * static_cast<double>(n), 0.6f);
    }
    return MonoOut(std::move(s), 0.7f, 0.05);
}

Stereo Ratchet() {
    Rng rng(800);
    Mono s = Silence(0.7);
    // Eight clicks from 0.05 to 0.47 s, 60 ms apart, lead up to the closing thud at 0.55 s, which
    // stretches the buffer from 0.7 to 0.75 s.
    for (int c = 0; c < 8; ++c)
        MixInto(s, Metal(rng, 2200, 0.05, 0.01), 0.05 + 0.06 * c, 0.6f);
    MixInto(s, Boom(120, 70, 0.2, 0.05), 0.55, 0.8f);
    return MonoOut(std::move(s), 0.6f);
}

Stereo AmmoClick() {
    Rng rng(820);
    Mono s = Silence(0.3);
    MixInto(s, Metal(rng, 3100, 0.08, 0.015), 0.0, 0.7f);
    MixInto(s, Metal(rng, 2600, 0.1, 0.02), 0.09, 0.8f);
    // Lands together with the second click to give it more body than the first.
    MixInto(s, NoiseBurst(rng, 0.05, 1500, 0.001, 0.01), 0.09, 0.4f);
    return MonoOut(std::move(s), 0.6f);
}

Stereo Creak(double len) {
    Rng rng(810);
    Mono s = Silence(len);
    Biquad f;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = T(i);
        // A narrow band wanders between 350 and 650 Hz, 0.8 times a second, which keeps the creak
        // from sounding like one steady tone.
        f.Bandpass(500 + 150 * std::sin(2 * kPi * 0.8 * t), 6);
        // The same tick shaping as in BowDraw, but with a wavering rate and a slightly lower
        // power, so the ticks are a little wider.
        const double tick =
            std::pow(std::fabs(std::sin(kPi * (30 + 10 * std::sin(3 * t)) * t)), 10.0);
        s[i] = f(rng.Signed() * static_cast<float>(tick)) * Bell(t, len);
    }
    return MonoOut(std::move(s), 0.5f);
}

Stereo Tick(double hz, double len, float peak) {
    // The pitch picks the seed, so 2000 Hz and 3200 Hz ticks get different noise.
    Rng rng(900 + static_cast<int>(hz));
    // The decay scales with the length: a 0.06 s tick fades with a 9 ms time constant.
    Mono s = Chime(hz, len, len * 0.15, 0.0005);
    MixInto(s, NoiseBurst(rng, 0.01, 8000, 0.0002, 0.002), 0, 0.3f);
    return MonoOut(std::move(s), peak, len * 0.3);
}

}  // namespace

std::vector<Recipe> EffectRecipes() {
    // The list holds functions, so building it synthesises nothing; the work happens when a recipe
    // is called.
    std::vector<Recipe> r;
    // The number is both the name's suffix and the seed. It is captured by value because the
    // recipe runs after the loop variable is gone.
    for (int i = 1; i <= 4; ++i)
        r.push_back({"footstep_" + std::to_string(i), [i] { return Footstep(i); }});
    for (int i = 1; i <= 3; ++i)
        r.push_back({"sword_swing_" + std::to_string(i), [i] { return SwordSwing(i); }});
    for (int i = 1; i <= 3; ++i)
        r.push_back({"sword_hit_" + std::to_string(i), [i] { return SwordHit(i); }});
    r.push_back({"punch_hit", [] { return PunchHit(); }});
    for (int i = 1; i <= 2; ++i)
        r.push_back({"climb_grab_" + std::to_string(i), [i] { return Grab(i); }});
    r.push_back({"bow_draw", [] { return BowDraw(); }});
    r.push_back({"bow_shot", [] { return BowShot(); }});
    r.push_back({"arrow_hit", [] { return ArrowHit(); }});
    // From gun to cannon the tail grows and the boom deepens.
    r.push_back({"gun_shot", [] { return Shot(1, 0.12, 70); }});
    r.push_back({"rifle_shot", [] { return Shot(2, 0.25, 55); }});
    r.push_back({"cannon_shot", [] { return Shot(3, 0.6, 38); }});
    r.push_back({"splash", [] { return Splash(1, 1.0); }});
    r.push_back({"splash_small", [] { return Splash(2, 0.5); }});
    r.push_back({"explosion", [] { return Explosion(1, 2.5); }});
    r.push_back({"explosion_small", [] { return Explosion(2, 1.2); }});
    // The numbers are MIDI notes: 93 is two octaves above 69, so 1760 Hz.
    r.push_back({"pickup_gold", [] { return Jingle({88, 93}, 0.07, 0.35, false); }});
    r.push_back({"pickup_food", [] { return Jingle({72, 76, 79}, 0.05, 0.2, false); }});
    r.push_back({"pickup_star", [] { return Jingle({84, 88, 91, 96}, 0.06, 0.5, false); }});
    r.push_back({"pickup_ammo", [] { return AmmoClick(); }});
    r.push_back({"ui_click", [] { return Tick(2000, 0.06, 0.6f); }});
    r.push_back({"ui_type", [] { return Tick(3200, 0.04, 0.35f); }});
    r.push_back({"level_up", [] { return Jingle({72, 76, 79, 84}, 0.12, 0.6, true); }});
    r.push_back({"level_complete", [] { return Jingle({67, 72, 76, 79, 84}, 0.14, 0.8, true); }});
    // The one falling tune: 67 down to 55 is a full octave.
    r.push_back({"game_over", [] { return Jingle({67, 63, 60, 55}, 0.25, 1.0, true); }});
    r.push_back({"lever_pull", [] { return Ratchet(); }});
    r.push_back({"door_open", [] { return Creak(1.2); }});
    return r;
}

}  // namespace synth
