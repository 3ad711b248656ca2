#pragma once
/// `RgbaImage`: 8-bit RGBA pixels in memory, and reading picture files into them. (PNG files
/// are written by the device services' WritePng, engine/platform/device_screenshot.h.)

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace ridge {

/// RGBA pixels, 4 bytes each, rows from the top of the picture down.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    /// An image of the given size filled with one colour (bytes 0..255).
    static RgbaImage Filled(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                            std::uint8_t a = 255);
    /// True when the pixel buffer matches the size (and the size is positive).
    bool IsValid() const;
    /// Pointer to the 4 bytes of pixel (x, y) (y = 0 is the top row); null outside the image.
    std::uint8_t* At(int x, int y);
    const std::uint8_t* At(int x, int y) const;
    /// Reverses the row order (for pixels read bottom row first).
    void FlipRows();
};

/// Reads a PNG, JPEG, BMP or TGA file as RGBA. False with `error` naming the file and the reason.
bool ReadImage(const std::filesystem::path& file, RgbaImage& out, std::string* error);
/// Decodes the bytes of a PNG, JPEG, BMP or TGA picture (one embedded in a model file) as RGBA.
/// False with `error` naming `name` and the reason.
bool DecodeImage(std::string_view bytes, const std::string& name, RgbaImage& out,
                 std::string* error);

}  // namespace ridge
