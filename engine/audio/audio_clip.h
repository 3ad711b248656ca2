#pragma once
/// `AudioClip`: a decoded sound held in memory as 32-bit float PCM, shared by every source that
/// plays it. Clips are immutable once made; sources hold them through `AudioClipPtr`.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace ridge {

class AudioClip;
/// Shared, immutable handle to a clip; null means "no clip". Scene files write a clip by name.
using AudioClipPtr = std::shared_ptr<const AudioClip>;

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

/// Decodes a sound file (WAV, OGG Vorbis, FLAC) into a clip named after the file's stem.
/// Files with more than two channels keep their first two. Returns null and sets `error` (which
/// names the file and the reason) when the file cannot be read.
AudioClipPtr LoadAudioClipFile(const std::filesystem::path& file, std::string* error = nullptr);

}  // namespace ridge
