// Clips: decoding files, finding clips by name, the generated sound set, and the OpenAL backend
// on OpenAL Soft's silent output driver.
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/audio_types.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/reflect/field_codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace ridge {
namespace {

namespace fs = std::filesystem;

// Checks clips from the file up to a playing voice: WAV files with known bytes are written to a
// temporary directory, decoded, found by name through AudioSystem and named in scene values
// through the field codec. The two Put functions write integers low byte first, as WAV requires,
// and WriteWav builds header and samples from them. ClipFiles gives each test its own directory
// and removes it afterwards. The check of the generated sounds is compiled only when their
// directory is defined, and the OpenAL test skips itself when no backend can be created.
void Put16(std::ofstream& f, std::uint16_t v) {
    const char b[2] = {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
    f.write(b, 2);
}
void Put32(std::ofstream& f, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        f.put(static_cast<char>((v >> (8 * i)) & 0xff));
}

/// Writes a 16-bit PCM WAV file by hand, so the decoder is checked against known bytes.
void WriteWav(const fs::path& file, int rate, int channels, const std::vector<std::int16_t>& s) {
    // Binary mode keeps sample bytes that happen to equal a newline from being translated on
    // platforms that do so.
    std::ofstream f(file, std::ios::binary);
    const auto bytes = static_cast<std::uint32_t>(s.size() * 2);
    f.write("RIFF", 4);
    // The RIFF size counts everything after this field: 36 bytes of header and then the samples.
    // Six samples take 12 bytes, which gives 48.
    Put32(f, 36 + bytes);
    f.write("WAVEfmt ", 8);
    // Length of the format block, which is the six fields that follow: 2 + 2 + 4 + 4 + 2 + 2
    // bytes. The first of them, 1, means uncompressed PCM.
    Put32(f, 16);
    Put16(f, 1);
    Put16(f, static_cast<std::uint16_t>(channels));
    Put32(f, static_cast<std::uint32_t>(rate));
    // Bytes per second, then bytes per frame. Stereo at 8000 Hz gives 8000 * 2 * 2 = 32000 and 4.
    Put32(f, static_cast<std::uint32_t>(rate * channels * 2));
    Put16(f, static_cast<std::uint16_t>(channels * 2));
    Put16(f, 16);
    f.write("data", 4);
    Put32(f, bytes);
    for (std::int16_t v : s)
        Put16(f, static_cast<std::uint16_t>(v));
}

class ClipFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the path, so tests of this fixture don't meet each other's
        // files even when they run side by side.
        dir = fs::temp_directory_path() /
              ("ridge_audio_test_" +
               std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(ClipFiles, DecodesPcmWavIntoFloatFrames) {
    // Samples are interleaved, so six values in two channels make three frames: (16384, -16384),
    // (32767, 0) and (-32768, 8192).
    WriteWav(dir / "beep.wav", 8000, 2, {16384, -16384, 32767, 0, -32768, 8192});
    std::string error;
    AudioClipPtr clip = LoadAudioClipFile(dir / "beep.wav", &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->name(), "beep");
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->sampleRate(), 8000);
    EXPECT_EQ(clip->frames(), 3);
    EXPECT_DOUBLE_EQ(clip->length(), 3.0 / 8000);
    // 16384 of a full scale of 32768 is 0.5. The tolerance also admits a decoder that divides by
    // 32767, which gives 0.500015.
    EXPECT_NEAR(clip->Sample(0, 0), 0.5f, 1e-4);
    EXPECT_NEAR(clip->Sample(0, 1), -0.5f, 1e-4);
    EXPECT_NEAR(clip->Sample(2, 0), -1.0f, 1e-4);
    EXPECT_EQ(clip->Sample(3, 0), 0.0f) << "past the end";
    EXPECT_EQ(clip->Sample(0, 2), 0.0f) << "a channel the clip lacks";
}

TEST_F(ClipFiles, UnreadableFilesNameTheFile) {
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // loader opens the file.
    std::ofstream(dir / "broken.wav") << "not a sound";
    std::string error;
    EXPECT_FALSE(LoadAudioClipFile(dir / "broken.wav", &error));
    EXPECT_NE(error.find("broken.wav"), std::string::npos) << error;
    EXPECT_FALSE(LoadAudioClipFile(dir / "absent.ogg", &error));
    EXPECT_NE(error.find("absent.ogg"), std::string::npos) << error;
    std::string why;
    EXPECT_FALSE(AudioClip::FromSamples("bad", 0, 1, {0.0f}, &why));
    EXPECT_NE(why.find("sample rate"), std::string::npos) << why;
}

TEST_F(ClipFiles, SystemFindsClipsByNameOnceAndRefusesPaths) {
    World world;
    auto& audio = world.AddSystem<AudioSystem>();
    audio.clipDirectories = {dir};
    WriteWav(dir / "click.wav", 22050, 1, {0, 1000, -1000});
    AudioClipPtr a = audio.Clip("click");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->frames(), 3);
    EXPECT_EQ(audio.Clip("click"), a) << "kept after the first load";

    LogCapture log;
    EXPECT_FALSE(audio.Clip("nothing_here"));
    // The second lookup must fail quietly: the miss is remembered, and the count below allows a
    // single error for the name.
    EXPECT_FALSE(audio.Clip("nothing_here"));
    EXPECT_EQ(log.Count("'nothing_here' not found", LogLevel::Error), 1) << "one error per name";
    EXPECT_FALSE(audio.Clip("../escape"));
    EXPECT_FALSE(audio.Clip(""));
    EXPECT_TRUE(log.Contains("refused"));

    auto made = AudioClip::FromSamples("nothing_here", 1000, 1, {0.1f, 0.2f});
    // The name has already failed twice above, so this covers replacing a remembered miss and not
    // merely adding a new clip.
    audio.AddClip(made);
    EXPECT_EQ(audio.Clip("nothing_here"), made) << "an added clip replaces a missing one";
}

#ifdef RIDGE_GENERATED_AUDIO_DIR
// The synthesiser's sound set: every clip the game plays exists, decodes, is audible and clean.
TEST(GeneratedSounds, EverySoundOfTheSetLoadsAndIsAudible) {
    const fs::path dir = RIDGE_GENERATED_AUDIO_DIR;
    std::ifstream list(dir / "sounds.txt");
    ASSERT_TRUE(list) << "the build writes the list of generated sounds to " << dir / "sounds.txt";
    std::vector<std::string> names;
    for (std::string line; std::getline(list, line);)
        if (!line.empty()) names.push_back(line);
    // The loop further down would pass on an empty list, so a handful of names is required
    // outright.
    for (const char* expected :
         {"footstep_1", "sword_swing_1", "sword_hit_1", "bow_shot", "gun_shot", "splash",
          "explosion", "pickup_gold", "ui_click", "ambient_forest", "menu_music"})
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
    for (const auto& name : names) {
        std::string error;
        AudioClipPtr clip = LoadAudioClipFile(dir / (name + ".wav"), &error);
        ASSERT_TRUE(clip) << error;
        float peak = 0;
        // The largest absolute value over all channels. It has to lie above 0.05, to be heard, and
        // at most at 1, the full scale.
        for (float s : clip->data())
            peak = std::max(peak, std::fabs(s));
        EXPECT_GT(clip->length(), 0.02) << name;
        EXPECT_GT(peak, 0.05f) << name << " is too quiet to hear";
        EXPECT_LE(peak, 1.0f) << name;
    }
}
#endif

// OpenAL Soft can mix into its "null" output driver, so the real backend runs without speakers.
TEST(OpenAlBackend, PlaysThroughTheSilentDriver) {
    ::setenv("ALSOFT_DRIVERS", "null", 1);
    std::string error;
    auto backend = CreateOpenAlBackend(&error);
    if (!backend) GTEST_SKIP() << "OpenAL Soft has no null driver here: " << error;
    EXPECT_EQ(backend->Name(), "OpenAL Soft");
    // 8000 samples at 8000 Hz last one second, so the start at 0.25 and the seek to 0.5 both fall
    // inside the clip.
    auto clip = AudioClip::FromSamples("tone", 8000, 1, std::vector<float>(8000, 0.25f));
    VoiceParams p;
    p.gain = 0.5f;
    VoiceId a = backend->Start(clip, 0.25, p);
    VoiceId b = backend->Start(clip, 0, p);
    EXPECT_NE(a, 0u);
    EXPECT_NE(b, 0u);
    EXPECT_NE(a, b);
    p.spatial = true;
    p.position = {3, 0, 4};
    backend->Update(a, p);
    backend->SetPaused(a, true);
    backend->SetPaused(a, false);
    backend->Seek(a, 0.5);
    backend->Stop(a);
    backend->Stop(a);  // stopping twice is harmless
    backend->SetListener({1, 2, 3}, math::kIdentity);
    // Without a clip no voice starts and the id is 0, the value the real voices were checked
    // against above.
    EXPECT_EQ(backend->Start(nullptr, 0, p), 0u);

    // The whole layer on top of it.
    World world;
    RegisterAudioTypes();
    // The system takes over the backend here and the local pointer is empty from now on; later
    // access goes through audio.backend().
    auto& audio = world.AddSystem<AudioSystem>(std::move(backend));
    Entity& e = world.CreateEntity("music");
    auto& s = e.Add<AudioSource>();
    s.clip = clip;
    s.Play();
    world.Frames(3, 0.1);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(s.time(), 0.3, 1e-6);
    EXPECT_EQ(audio.backend().Name(), "OpenAL Soft");
}

}  // namespace
}  // namespace ridge

namespace ridge {
namespace {

/// Collects what a codec reports.
class RecordingContext final : public ReadContext {
public:
    void Mismatch(const ValueView& found, std::string_view valid) override {
        problems.push_back(found.Describe() + " is not " + std::string(valid));
    }
    void Problem(std::string message) override { problems.push_back(std::move(message)); }
    void Enter(std::string) override {}
    void Leave() override {}
    void Reference(const ValueView&, const RefTarget&) override {}
    // Agrees to whatever it is asked, so a refusal in the test below comes from the codec and not
    // from this context.
    bool Resource(std::string_view, std::string_view) override { return true; }
    std::vector<std::string> problems;
};

TEST_F(ClipFiles, SceneFilesNameClipsThroughTheAudioSystem) {
    World world;
    auto& audio = world.AddSystem<AudioSystem>();
    audio.clipDirectories = {dir};
    WriteWav(dir / "door_creak.wav", 8000, 1, {100, 200});
    const FieldCodec* codec = CodecFor<AudioClipPtr>();
    ASSERT_NE(codec, nullptr);

    AudioClipPtr clip;
    RecordingContext ctx;
    // The codec is handed only the name and the context, not the audio system. Getting the very
    // same clip pointer shows that it goes through the system's lookup.
    EXPECT_TRUE(codec->Read(Value("door_creak").View(), &clip, ctx));
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip, audio.Clip("door_creak")) << "the same clip the system hands out";
    PathWriteContext out;
    // Writing gives back the bare name that was read, without directory or extension.
    EXPECT_EQ(codec->Write(&clip, out), Value("door_creak"));

    EXPECT_FALSE(codec->Read(Value("no_such_sound").View(), &clip, ctx));
    EXPECT_FALSE(codec->Read(Value("../door_creak").View(), &clip, ctx));
    EXPECT_FALSE(codec->Read(Value(3).View(), &clip, ctx));
    // An unknown name, a path and a number are each refused with exactly one problem. The
    // successful read before them added none, so index 0 belongs to the unknown name.
    ASSERT_EQ(ctx.problems.size(), 3u);
    EXPECT_NE(ctx.problems[0].find("no_such_sound"), std::string::npos) << ctx.problems[0];
    // Null is a valid value meaning no clip: the read succeeds and leaves the pointer empty.
    EXPECT_TRUE(codec->Read(Value(nullptr).View(), &clip, ctx));
    EXPECT_FALSE(clip);
}

}  // namespace
}  // namespace ridge
