#pragma once
/// `AudioClip`: a decoded sound held in memory as 32-bit float PCM, shared by every source that
/// plays it. Clips are immutable once made; sources hold them through `AudioClipPtr`.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ridge {

struct FieldCodec;
class AudioClip {
public:
    /// Makes a clip from interleaved samples in [-1, 1] (`channels` values per frame).
    /// `sampleRate` in Hz (> 0), `channels` 1 or 2; a trailing partial frame is dropped.
    /// Returns null, with `error` set, when the rate or channel count is out of range.
    static std::shared_ptr<AudioClip> FromSamples(std::string name, int sampleRate, int channels,
                                                  std::vector<float> interleaved,
                                                  std::string* error = nullptr);

    /// The clip's name (the file name without extension for loaded clips).
    const std::string& name() const { return name_; }
    /// Samples per second per channel.
    int sampleRate() const { return sampleRate_; }
    /// 1 (mono) or 2 (stereo).
    int channels() const { return channels_; }
    /// Number of frames (one sample per channel each).
    std::int64_t frames() const { return frames_; }
    /// Length in seconds.
    double length() const { return static_cast<double>(frames_) / sampleRate_; }
    /// Sample of `channel` at `frame`; 0 for a frame or channel outside the clip.
    float Sample(std::int64_t frame, int channel) const;
    /// Every sample, interleaved.
    std::span<const float> data() const { return samples_; }

private:
    AudioClip() = default;
    std::string name_;
    int sampleRate_ = 44100;
    int channels_ = 1;
    std::int64_t frames_ = 0;
    std::vector<float> samples_;
};

/// A shared handle to a clip; null means "no clip". Scene files write a clip by its name
/// ("sword_swing_1", or null): it is looked up through the running world's audio system when
/// the file is read, and a name no clip directory has is reported with the file and field.
class AudioClipPtr {
public:
    AudioClipPtr() = default;
    AudioClipPtr(std::nullptr_t) {}
    AudioClipPtr(std::shared_ptr<const AudioClip> clip) : clip_(std::move(clip)) {}
    AudioClipPtr(std::shared_ptr<AudioClip> clip) : clip_(std::move(clip)) {}

    /// The clip, or nullptr.
    const AudioClip* get() const { return clip_.get(); }
    const AudioClip* operator->() const { return clip_.get(); }
    const AudioClip& operator*() const { return *clip_; }
    explicit operator bool() const { return clip_ != nullptr; }
    /// The shared pointer itself.
    const std::shared_ptr<const AudioClip>& shared() const { return clip_; }
    /// Name the handle was read with from a file when no audio system could load it (empty
    /// otherwise); kept so the field writes back as it was read.
    const std::string& unresolvedName() const { return name_; }

    friend bool operator==(const AudioClipPtr& a, const AudioClipPtr& b) {
        return a.clip_ == b.clip_;
    }
    friend bool operator==(const AudioClipPtr& a, std::nullptr_t) { return !a.clip_; }

    /// Reads and writes clip fields in scene files.
    static const FieldCodec* Codec();
    /// A null handle that remembers the name it was read with (files read without audio).
    static AudioClipPtr Unresolved(std::string name);

private:
    std::shared_ptr<const AudioClip> clip_;
    std::string name_;
};

/// Decodes a sound file (WAV, OGG Vorbis, FLAC) into a clip named after the file's stem.
/// Files with more than two channels keep their first two. Returns null and sets `error` (which
/// names the file and the reason) when the file cannot be read.
AudioClipPtr LoadAudioClipFile(const std::filesystem::path& file, std::string* error = nullptr);

/// True when `name` can name a clip: not empty, no folders, not starting with a dot.
bool IsPlainClipName(std::string_view name);
/// The file of the clip called `name` (a plain file name without extension): the first of
/// <dir>/<name>.wav, .ogg, .flac over `directories`, then content/audio/; empty when there is
/// none or the name has folders in it.
std::filesystem::path FindAudioClipFile(std::string_view name,
                                        const std::vector<std::filesystem::path>& directories);

}  // namespace ridge
