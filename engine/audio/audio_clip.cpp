/*
 * Turns sound files into in-memory float clips and finds the file that belongs to a clip name.
 * Loading reads the file into a string, lets libsndfile decode from that memory through callbacks,
 * keeps at most two channels and passes the samples to FromSamples, so its checks apply to loaded
 * and code-made clips alike. The lookup only returns a path and decodes nothing. Failures come
 * back as a null clip with a message in the optional error string, or as an empty path.
 */
#include "engine/audio/audio_clip.h"

#include "engine/core/paths.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace ridge {
namespace {

/// A sound file read whole, decoded from memory through libsndfile's virtual I/O.
struct MemoryFile {
    // Borrowed, not copied: the string must stay alive and unchanged while libsndfile has the file
    // open.
    const std::string& bytes;
    sf_count_t pos;

    static MemoryFile& Of(void* user) { return *static_cast<MemoryFile*>(user); }
    static SF_VIRTUAL_IO Io() {
        SF_VIRTUAL_IO io{};
        io.get_filelen = [](void* user) { return static_cast<sf_count_t>(Of(user).bytes.size()); };
        io.seek = [](sf_count_t offset, int whence, void* user) {
            MemoryFile& m = Of(user);
            const auto size = static_cast<sf_count_t>(m.bytes.size());
            // Any whence other than SEEK_CUR and SEEK_END counts from the start. In a 100-byte
            // file, SEEK_END with offset -10 gives base 100 and position 90, while offset +5 is
            // cut to 0 and stays at 100.
            const sf_count_t base = whence == SEEK_CUR ? m.pos : whence == SEEK_END ? size : 0;
            // Clamped before adding: an offset read from a damaged header may be near the
            // limits of the type, where base + offset would overflow.
            m.pos = base + std::clamp<sf_count_t>(offset, -base, size - base);
            return m.pos;
        };
        io.read = [](void* ptr, sf_count_t count, void* user) {
            MemoryFile& m = Of(user);
            const auto left = static_cast<sf_count_t>(m.bytes.size()) - m.pos;
            // The seek callback keeps pos within the file, so left is not negative; at the end
            // this yields 0, which libsndfile takes as end of file.
            const sf_count_t n = std::clamp<sf_count_t>(count, 0, left);
            std::memcpy(ptr, m.bytes.data() + m.pos, static_cast<std::size_t>(n));
            m.pos += n;
            return n;
        };
        io.write = [](const void*, sf_count_t, void*) -> sf_count_t { return 0; };
        io.tell = [](void* user) { return Of(user).pos; };
        return io;
    }
};

}  // namespace

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, int sampleRate, int channels,
                                                  std::vector<float> interleaved,
                                                  std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = "audio clip '" + name + "': " + why;
        return std::shared_ptr<AudioClip>{};
    };
    if (sampleRate <= 0 || sampleRate > 384000)
        return fail("sample rate " + std::to_string(sampleRate) + " Hz is outside 1..384000");
    if (channels < 1 || channels > 2)
        return fail(std::to_string(channels) + " channels; a clip has 1 or 2");
    std::shared_ptr<AudioClip> clip(new AudioClip());
    // The fail lambda reads name, so this move has to come after the last check that can fail.
    clip->name_ = std::move(name);
    clip->sampleRate_ = sampleRate;
    clip->channels_ = channels;
    // Integer division drops a partial frame: 7 stereo values give 3 frames and the resize below
    // cuts them to 6. Sample() relies on the vector holding exactly frames_ * channels_ values.
    clip->frames_ = static_cast<std::int64_t>(interleaved.size()) / channels;
    interleaved.resize(static_cast<std::size_t>(clip->frames_) *
                       static_cast<std::size_t>(channels));
    // Non-finite samples would poison every mix they reach.
    for (float& s : interleaved)
        if (!std::isfinite(s)) s = 0;
    clip->samples_ = std::move(interleaved);
    return clip;
}

float AudioClip::Sample(std::int64_t frame, int channel) const {
    // Returning 0 outside the clip lets callers read before the start or past the end, as
    // AudioSource::GetOutputData does for sounds that don't loop.
    if (frame < 0 || frame >= frames_ || channel < 0 || channel >= channels_) return 0;
    return samples_[static_cast<std::size_t>(frame * channels_ + channel)];
}

AudioClipPtr LoadAudioClipFile(const std::filesystem::path& file, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = "audio file '" + file.string() + "': " + why;
        return AudioClipPtr{};
    };
    std::string bytes, unread;
    if (!paths::ReadWholeFile(file, paths::kSoundFile, bytes, unread)) {
        // The reader's own message is passed on as it is, without the prefix that fail would add.
        if (error) *error = unread;
        return AudioClipPtr{};
    }
    // libsndfile gets the address of this object as user data, so it must outlive the handle up to
    // sf_close.
    MemoryFile memory{bytes, 0};
    SF_VIRTUAL_IO io = MemoryFile::Io();
    SF_INFO info{};
    SNDFILE* sf = sf_open_virtual(&io, SFM_READ, &info, &memory);
    // No handle exists after a failed open, so the reason is asked for with a null one.
    if (!sf) return fail(sf_strerror(nullptr));
    if (info.channels < 1 || info.samplerate <= 0 || info.frames < 0) {
        sf_close(sf);
        return fail("unsupported layout (" + std::to_string(info.channels) + " channels, " +
                    std::to_string(info.samplerate) + " Hz)");
    }
    std::vector<float> raw(static_cast<std::size_t>(info.frames) *
                           static_cast<std::size_t>(info.channels));
    // The count from the header sizes the buffer, but the frames really decoded set the length
    // from here on, so a file that ends early gives a shorter clip.
    const sf_count_t got = sf_readf_float(sf, raw.data(), info.frames);
    sf_close(sf);
    if (got < 0) return fail("decoding failed");
    const int kept = std::min(info.channels, 2);
    std::vector<float> samples;
    if (kept == info.channels) {
        raw.resize(static_cast<std::size_t>(got) * static_cast<std::size_t>(kept));
        samples = std::move(raw);
    } else {
        samples.reserve(static_cast<std::size_t>(got) * static_cast<std::size_t>(kept));
        // Picks the first two values of every frame: with 6 channels, frame 2 starts at index 12,
        // so 12 and 13 are kept and 14 to 17 skipped.
        for (sf_count_t f = 0; f < got; ++f)
            for (int c = 0; c < kept; ++c)
                samples.push_back(raw[static_cast<std::size_t>(f * info.channels + c)]);
    }
    std::string why;
    auto clip = AudioClip::FromSamples(file.stem().string(), info.samplerate, kept,
                                       std::move(samples), &why);
    if (!clip) return fail(why);
    return clip;
}

}  // namespace ridge

namespace ridge {

bool IsPlainClipName(std::string_view name) {
    // Refusing a leading dot also rules out "." and ".."; both slash kinds are refused on every
    // platform.
    if (name.empty() || name.front() == '.') return false;
    return name.find_first_of("/\\") == std::string_view::npos;
}

std::filesystem::path FindAudioClipFile(std::string_view name,
                                        const std::vector<std::filesystem::path>& directories) {
    if (!IsPlainClipName(name)) return {};
    static constexpr const char* kExtensions[] = {".wav", ".ogg", ".flac"};
    // With an error code, is_regular_file returns false instead of throwing, so a missing or
    // unreadable directory is just passed over.
    std::error_code ec;
    for (const auto& dir : directories)
        for (const char* ext : kExtensions) {
            // Directory order outranks extension order: a .flac in the first directory wins over a
            // .wav in the second.
            auto file = dir / (std::string(name) + ext);
            if (std::filesystem::is_regular_file(file, ec)) return file;
        }
    // content/audio/ goes through ResolveContent, so no clip can reach outside content/.
    for (const char* ext : kExtensions) {
        auto file = paths::ResolveContent("audio/" + std::string(name) + ext);
        if (!file.empty() && std::filesystem::is_regular_file(file, ec)) return file;
    }
    return {};
}

}  // namespace ridge
