// Audio sources on the null backend: play state, time, one-shots, gain and the output samples
// the enemies' hearing reads.
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/audio_types.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace ridge {
namespace {

// Drives audio sources frame by frame on a null backend, so play state, gain and timing can be
// checked without a sound device. The fixture hands the backend to the world's audio system and
// keeps raw pointers to both. Tests build short clips in memory, call the source, run frames of
// known length, then read the source's own state or the voice counts and last parameters the
// backend recorded. Output samples are requested straight from the source, with no frame needed in
// between. At 1000 frames a second, one clip frame lasts one millisecond.
constexpr int kRate = 1000;  // a slow rate keeps sample arithmetic readable

/// A mono clip of `seconds` whose sample at frame i is f(i).
template <typename F>
AudioClipPtr MakeClip(const char* name, double seconds, F f, int channels = 1) {
    std::vector<float> s;
    const int frames = static_cast<int>(seconds * kRate);
    // The channel loop sits inside the frame loop, so samples come out interleaved: a stereo clip
    // is laid out as frame 0 left, frame 0 right, frame 1 left and so on.
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            s.push_back(f(i, c));
    return AudioClip::FromSamples(name, kRate, channels, std::move(s));
}

// A constant level is enough where a test cares about a clip's length and not its content.
AudioClipPtr Tone(const char* name, double seconds) {
    return MakeClip(name, seconds, [](int, int) { return 0.5f; });
}

class AudioTest : public ::testing::Test {
protected:
    AudioTest() {
        RegisterAudioTypes();
        auto backend = std::make_unique<NullAudioBackend>();
        // The raw pointer has to be taken before the move on the next line, which leaves `backend`
        // empty.
        null = backend.get();
        audio = &world.AddSystem<AudioSystem>(std::move(backend));
    }

    // Builds the entity inactive because adding a component to an active one enables it at once.
    // The clip and the play-on-awake flag must be in place before activation, or a source meant to
    // start by itself would be enabled without them.
    AudioSource& Source(AudioClipPtr clip = nullptr, bool playOnAwake = false) {
        Entity& e = world.CreateEntity("speaker");
        e.SetActive(false);
        auto& s = e.Add<AudioSource>();
        s.clip = std::move(clip);
        s.playOnAwake = playOnAwake;
        e.SetActive(true);
        return s;
    }

    // Holds the audio system, so `audio` and `null` below are borrowed pointers that are good for
    // as long as this world lives.
    World world;
    NullAudioBackend* null = nullptr;
    AudioSystem* audio = nullptr;
};

TEST_F(AudioTest, PlayAdvancesOnRealTimeAndStopsAtTheEnd) {
    auto& s = Source(Tone("one_second", 1.0));
    EXPECT_FALSE(s.isPlaying());
    s.Play();
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(null->starts, 1);
    world.Frames(5, 0.1);
    EXPECT_NEAR(s.time(), 0.5, 1e-6);
    // A paused game keeps its sounds going.
    world.time().timeScale = 0;
    // Game time stands still here, yet four more frames of 0.1 s move the source from 0.5 to 0.9:
    // playback follows the real frame length, not the scaled one.
    world.Frames(4, 0.1);
    EXPECT_NEAR(s.time(), 0.9, 1e-6);
    EXPECT_TRUE(s.isPlaying());
    // Two frames would take the position from 0.9 to 1.1, past the end of the 1.0 s clip, so the
    // source stops, rewinds to 0 and gives up its voice.
    world.Frames(2, 0.1);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.time(), 0.0);
    EXPECT_EQ(null->activeVoices(), 0);
}

TEST_F(AudioTest, BackgroundHoldsEverySoundWhereItWasAndResumesIt) {
    auto& s = Source(Tone("one_second", 1.0));
    s.Play();
    world.Frames(3, 0.1);
    audio->SetInBackground(true);
    EXPECT_TRUE(null->allPaused);
    world.Frames(20, 0.1);  // two seconds in the background: longer than the clip
    // Had time run on, 0.3 + 2.0 s would have passed the end and stopped the source. It still
    // counts as playing while held, unlike a source stopped by Pause.
    EXPECT_NEAR(s.time(), 0.3, 1e-6);
    EXPECT_TRUE(s.isPlaying());
    audio->SetInBackground(false);
    EXPECT_FALSE(null->allPaused);
    world.Frames(2, 0.1);
    // Resuming continues from the held position: 0.3 plus two frames of 0.1 s.
    EXPECT_NEAR(s.time(), 0.5, 1e-6);
}

TEST_F(AudioTest, LoopWrapsPitchScalesPauseHoldsAndPlayRestarts) {
    auto& s = Source(Tone("loop", 1.0));
    s.loop = true;
    s.pitch = 2;
    s.Play();
    world.Frames(6, 0.1);  // 1.2 s of clip time
    EXPECT_TRUE(s.isPlaying());
    // Six frames of 0.1 s at pitch 2 cover 1.2 s, which wraps in the 1.0 s clip to 0.2.
    EXPECT_NEAR(s.time(), 0.2, 1e-6);
    s.Pause();
    EXPECT_FALSE(s.isPlaying());
    world.Frames(3, 0.1);
    EXPECT_NEAR(s.time(), 0.2, 1e-6);
    s.UnPause();
    world.Frames(1, 0.1);
    // One frame of 0.1 s at pitch 2 adds 0.2 to the held 0.2, so the pause lost neither the
    // position nor the pitch.
    EXPECT_NEAR(s.time(), 0.4, 1e-6);
    s.Play();
    EXPECT_EQ(s.time(), 0.0);
    EXPECT_EQ(null->activeVoices(), 1) << "a restart replaces the voice";
    s.Stop();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(null->activeVoices(), 0);
}

TEST_F(AudioTest, PlayOnAwakeStartsOnEnableAndDisablingStops) {
    auto& s = Source(Tone("music", 3.0), /*playOnAwake=*/true);
    EXPECT_TRUE(s.isPlaying());
    world.Frames(2, 0.1);
    s.entity().SetActive(false);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(null->activeVoices(), 0);
    s.entity().SetActive(true);
    EXPECT_TRUE(s.isPlaying());
    // The source had reached 0.2 s before it was disabled; enabling it again starts from the
    // beginning and does not resume.
    EXPECT_EQ(s.time(), 0.0);
}

TEST_F(AudioTest, PlayWithoutClipOrOnDisabledSourceIsRefusedWithAWarning) {
    LogCapture log;
    auto& s = Source();
    s.Play();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(log.Contains("without a clip"));
    s.clip = Tone("t", 1.0);
    s.SetEnabled(false);
    s.Play();
    s.PlayOnce(s.clip);
    EXPECT_FALSE(s.isPlaying());
    // One warning for Play and one for PlayOnce: each call is refused separately, even though a
    // clip is now set.
    EXPECT_EQ(log.Count("disabled source"), 2);
}

TEST_F(AudioTest, OneShotsOverlapTheClipAndEndOnTheirOwn) {
    auto& s = Source(Tone("ambient", 5.0));
    s.loop = true;
    s.Play();
    auto swing = Tone("swing", 0.25);
    auto hit = Tone("hit", 0.45);
    s.PlayOnce(swing);
    world.Frames(1, 0.1);
    s.PlayOnce(hit, 0.5f);
    EXPECT_EQ(s.oneShotCount(), 2);
    // One voice for the looping clip and one for each of the two one-shots.
    EXPECT_EQ(null->activeVoices(), 3);
    // The swing had already played one frame before the hit began, so after these two the swing
    // stands at 0.3 s and the hit at 0.2 s.
    world.Frames(2, 0.1);  // swing at 0.3 s of its 0.25: done
    EXPECT_EQ(s.oneShotCount(), 1);
    world.Frames(3, 0.1);  // hit at 0.5 s of its 0.45: done
    EXPECT_EQ(s.oneShotCount(), 0);
    EXPECT_TRUE(s.isPlaying()) << "one-shots leave the clip playing";
    EXPECT_EQ(null->activeVoices(), 1);

    // Without a clip, a source is playing exactly while a one-shot sounds; Stop ends one-shots.
    auto& sfx = Source();
    sfx.PlayOnce(hit);
    EXPECT_TRUE(sfx.isPlaying());
    sfx.Stop();
    EXPECT_FALSE(sfx.isPlaying());
    EXPECT_EQ(sfx.oneShotCount(), 0);
}

TEST_F(AudioTest, MasterVolumeScalesEverySourceButTheOneThatIgnoresIt) {
    auto& effect = Source(Tone("fx", 1.0));
    auto& music = Source(Tone("music", 1.0));
    effect.volume = 0.8f;
    music.volume = 0.6f;
    music.ignoreMasterVolume = true;
    AudioListener::SetMasterVolume(0.5f);
    EXPECT_FLOAT_EQ(AudioListener::masterVolume(), 0.5f);
    // 0.8 times the master volume of 0.5 gives 0.4, while the music keeps its own 0.6.
    EXPECT_FLOAT_EQ(effect.Gain(), 0.4f);
    EXPECT_FLOAT_EQ(music.Gain(), 0.6f);

    effect.Play();
    music.Play();
    world.Frame(0.1);
    EXPECT_FLOAT_EQ(null->lastParams.gain, 0.6f) << "the last source synced is the music";

    AudioListener::SetMasterVolume(2.0f);
    // A master volume above the range is clamped to 1, whereas the NaN below is refused and leaves
    // the previous value standing.
    EXPECT_FLOAT_EQ(audio->masterVolume(), 1.0f);
    {
        LogCapture log;
        AudioListener::SetMasterVolume(std::nanf(""));
        EXPECT_TRUE(log.Contains("refused"));
    }
    EXPECT_FLOAT_EQ(audio->masterVolume(), 1.0f);
    AudioListener::SetMasterVolume(0);
    EXPECT_EQ(effect.Gain(), 0.0f);
    EXPECT_FLOAT_EQ(music.Gain(), 0.6f);
    music.mute = true;
    // A source's own mute also silences one that ignores the master volume.
    EXPECT_EQ(music.Gain(), 0.0f);
}

TEST_F(AudioTest, TheMasterMuteSilencesEverySourceAndKeepsEveryVolume) {
    auto& effect = Source(Tone("fx", 1.0));
    auto& music = Source(Tone("music", 1.0));
    effect.volume = 0.8f;
    music.volume = 0.6f;
    music.ignoreMasterVolume = true;
    AudioListener::SetMasterVolume(0.5f);
    music.Play();
    world.Frame(0.1);
    audio->SetMuted(true);
    world.Frame(0.1);
    EXPECT_EQ(effect.Gain(), 0.0f);
    // The master mute reaches the music too, although it ignores the master volume. The mute is
    // kept apart from the volumes, so lifting it brings back the old gains.
    EXPECT_EQ(music.Gain(), 0.0f);
    EXPECT_EQ(null->lastParams.gain, 0.0f);  // the playing voice is silenced at once
    EXPECT_NEAR(music.time(), 0.2, 1e-6);    // unheard, but it plays on
    EXPECT_FLOAT_EQ(audio->masterVolume(), 0.5f);
    EXPECT_FLOAT_EQ(music.volume, 0.6f);
    audio->SetMuted(false);
    world.Frame(0.1);
    EXPECT_FLOAT_EQ(effect.Gain(), 0.4f);
    EXPECT_FLOAT_EQ(null->lastParams.gain, 0.6f);
}

TEST_F(AudioTest, OutputSamplesAreTheClipAtThePlayPositionTimesTheGain) {
    // Frame i holds i / 1000, so each read sample names the frame it came from.
    auto ramp = MakeClip("ramp", 1.0, [](int i, int) { return static_cast<float>(i) / 1000.0f; });
    auto& s = Source(ramp);
    s.volume = 0.5f;
    // Filled with nines so that the zeros expected below must have been written by the call.
    std::array<float, 2> out{9, 9};
    s.GetOutputData(out, 0);
    EXPECT_EQ(out, (std::array<float, 2>{0, 0})) << "silent before playing";

    s.Play();
    // The window ends at the frame being played, oldest sample first, so two samples at 250.5 are
    // frames 249 and 250. Aiming at the middle of a frame keeps rounding from picking a neighbour.
    s.SetTime(0.2505);  // half-way into frame 250
    s.GetOutputData(out, 0);
    EXPECT_NEAR(out[0], 0.249f * 0.5f, 1e-6);
    EXPECT_NEAR(out[1], 0.250f * 0.5f, 1e-6);

    AudioListener::SetMasterVolume(0.5f);
    s.GetOutputData(out, 0);
    EXPECT_NEAR(out[1], 0.250f * 0.25f, 1e-6);

    // A one-shot adds its own samples at its own position and volume scale.
    auto dc = MakeClip("dc", 1.0, [](int, int) { return 0.4f; });
    s.PlayOnce(dc, 0.5f);
    s.GetOutputData(out, 0);
    // The ramp gives 0.25 × 0.25 = 0.0625 and the one-shot 0.4 × 0.25 × 0.5 = 0.05, so the sum is
    // 0.1125. The source's gain applies to both; the 0.5 scale applies to the one-shot alone.
    EXPECT_NEAR(out[1], 0.25f * 0.25f + 0.4f * 0.25f * 0.5f, 1e-6);

    // Paused and stopped sources are silent.
    s.Stop();
    s.GetOutputData(out, 0);
    EXPECT_EQ(out, (std::array<float, 2>{0, 0}));
}

TEST_F(AudioTest, OutputSamplesPickTheChannelAndWrapALoop) {
    // The clip has 100 frames. The left channel repeats 0 to 0.9 every ten frames, while the right
    // is a constant -0.5, so a mixed-up channel shows at once.
    auto stereo = MakeClip(
        "stereo", 0.1, [](int i, int c) { return c == 0 ? 0.1f * (i % 10) : -0.5f; }, 2);
    auto& s = Source(stereo);
    s.loop = true;
    s.Play();
    s.SetTime(0.0005);  // half-way into frame 0: the two samples before it are the loop's end
    std::array<float, 3> left{}, right{};
    s.GetOutputData(left, 0);
    s.GetOutputData(right, 1);
    EXPECT_NEAR(left[0], 0.8f, 1e-6) << "frame 98, before the wrap";
    EXPECT_NEAR(left[1], 0.9f, 1e-6);
    EXPECT_NEAR(left[2], 0.0f, 1e-6);
    EXPECT_EQ(right, (std::array<float, 3>{-0.5f, -0.5f, -0.5f}));
    std::array<float, 1> none{7};
    s.GetOutputData(none, 2);
    EXPECT_EQ(none[0], 0.0f) << "a channel the clip lacks is silent";
}

TEST_F(AudioTest, SpatialSourcesFadeWithListenerDistance) {
    Entity& ears = world.CreateEntity("camera");
    ears.Add<AudioListener>();
    EXPECT_EQ(audio->listener(), ears.Get<AudioListener>());

    auto& s = Source(Tone("drum", 2.0));
    s.spatial = true;
    s.minDistance = 2;
    s.maxDistance = 12;
    struct Case {
        AudioRolloff mode;
        float distance;
        float expected;
    };
    // Linear fades from 1 at 2 m to 0 at 12 m, so 7 m gives 1 - 5/10 = 0.5. Logarithmic is minimum
    // over distance, 2/4 = 0.5 at 4 m, and stops falling at the maximum distance, so 50 m gives
    // 2/12.
    const Case cases[] = {
        {AudioRolloff::Linear, 1, 1.0f},      {AudioRolloff::Linear, 7, 0.5f},
        {AudioRolloff::Linear, 20, 0.0f},     {AudioRolloff::Logarithmic, 1, 1.0f},
        {AudioRolloff::Logarithmic, 4, 0.5f}, {AudioRolloff::Logarithmic, 50, 2.0f / 12.0f},
    };
    for (const Case& c : cases) {
        s.rolloffMode = c.mode;
        EXPECT_NEAR(s.DistanceAttenuation(c.distance), c.expected, 1e-6)
            << "mode " << static_cast<int>(c.mode) << " at " << c.distance << " m";
    }
    s.rolloffMode = AudioRolloff::Linear;
    // The listener was left at the origin, so the source is 7 m away and the gain sent to the
    // backend should match the linear 0.5 above.
    s.transform().SetPosition({0, 0, 7});
    s.Play();
    world.Frame(0.01);
    EXPECT_NEAR(null->lastParams.gain, 0.5f, 1e-6);
    EXPECT_TRUE(null->lastParams.spatial);
}

TEST_F(AudioTest, SpawnedCopiesCarryTunablesButNotPlayState) {
    auto& s = Source(Tone("t", 1.0));
    s.volume = 0.3f;
    s.Play();
    world.Frames(3, 0.1);
    Entity& copy = world.Spawn(s.entity());
    auto* c = copy.Get<AudioSource>();
    ASSERT_NE(c, nullptr);
    EXPECT_FLOAT_EQ(c->volume, 0.3f);
    // The original is 0.3 s into its clip when copied. Play-on-awake is off, so a playing copy
    // could only have taken that state from the original.
    EXPECT_FALSE(c->isPlaying());
    EXPECT_EQ(c->time(), 0.0);
}

}  // namespace
}  // namespace ridge
