// ridge_synth: writes the game's sound set as 16-bit PCM WAV files into a folder, plus
// sounds.txt listing the clip names. Run by the build; `ridge_synth <output folder>`.
#include "sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Renders the effect and loop recipes and saves each as a WAV file in the folder named on the
// command line. The main function makes and writes one sound at a time, gathers the names for the
// list, and stops with exit code 1 at the first failure it sees. WriteWav sends header fields and
// samples through Put16 and Put32, which emit the low byte first, as WAV needs, whatever the
// host's byte order.
void Put16(std::ofstream& f, std::uint16_t v) {
    f.put(static_cast<char>(v & 0xff));
    f.put(static_cast<char>(v >> 8));
}
void Put32(std::ofstream& f, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        f.put(static_cast<char>((v >> (8 * i)) & 0xff));
}

// Clamping first keeps loud samples from wrapping round: 1.5 becomes 32767, and -1 becomes -32767,
// so -32768 never occurs.
std::int16_t ToPcm(float v) {
    return static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
}

bool WriteWav(const std::filesystem::path& file, const synth::Stereo& s) {
    const bool stereo = !s.right.empty();
    const std::uint16_t channels = stereo ? 2 : 1;
    // With channels of unequal length the longer tail is dropped, so the loop below can index
    // both.
    const std::size_t frames = stereo ? std::min(s.left.size(), s.right.size()) : s.left.size();
    const auto bytes = static_cast<std::uint32_t>(frames * channels * 2);
    std::ofstream f(file, std::ios::binary);
    if (!f) return false;
    f.write("RIFF", 4);
    // The RIFF size excludes its own 8-byte header: 4 for WAVE, 24 for the format chunk and 8 for
    // the data header make 36.
    Put32(f, 36 + bytes);
    f.write("WAVEfmt ", 8);
    Put32(f, 16);
    Put16(f, 1);  // PCM
    Put16(f, channels);
    Put32(f, synth::kRate);
    Put32(f, static_cast<std::uint32_t>(synth::kRate * channels * 2));
    Put16(f, static_cast<std::uint16_t>(channels * 2));
    Put16(f, 16);
    f.write("data", 4);
    Put32(f, bytes);
    for (std::size_t i = 0; i < frames; ++i) {
        Put16(f, static_cast<std::uint16_t>(ToPcm(s.left[i])));
        if (stereo) Put16(f, static_cast<std::uint16_t>(ToPcm(s.right[i])));
    }
    return static_cast<bool>(f);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: ridge_synth <output folder>\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::error_code ec;
    // A folder that already exists is not an error here, so reruns overwrite the files in place.
    std::filesystem::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "ridge_synth: cannot create '%s': %s\n", out.c_str(),
                     ec.message().c_str());
        return 1;
    }
    auto recipes = synth::EffectRecipes();
    auto loops = synth::LoopRecipes();
    recipes.insert(recipes.end(), loops.begin(), loops.end());
    std::string names;
    for (const auto& r : recipes) {
        const auto file = out / (r.name + ".wav");
        if (!WriteWav(file, r.make())) {
            std::fprintf(stderr, "ridge_synth: cannot write '%s'\n", file.c_str());
            return 1;
        }
        names += r.name + "\n";
    }
    // The list is written last: its presence means the whole set is complete.
    std::ofstream list(out / "sounds.txt");
    list << names;
    if (!list) {
        std::fprintf(stderr, "ridge_synth: cannot write '%s'\n", (out / "sounds.txt").c_str());
        return 1;
    }
    std::printf("ridge_synth: %zu sounds in %s\n", recipes.size(), out.c_str());
    return 0;
}
