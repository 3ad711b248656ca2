/*
 * Fills, addresses, flips and decodes 8-bit RGBA pixel buffers. ReadImage loads a picture from
 * disk and passes its bytes to DecodeImage, which also accepts bytes already in memory and has stb
 * turn them into pixels. Pixel access and row flipping check IsValid first, since the public size
 * and buffer can fall out of step.
 */
#include "engine/render/image.h"

#include "engine/core/paths.h"

// stb's single-file image reader: this file holds its implementation.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_FAILURE_USERMSG
#define STB_IMAGE_STATIC  // private to this file: no clash with another user of stb
#include <stb_image.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace ridge {

RgbaImage RgbaImage::Filled(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                            std::uint8_t a) {
    RgbaImage img;
    // A negative size becomes 0, giving an empty buffer that IsValid reports as false.
    img.width = std::max(w, 0);
    img.height = std::max(h, 0);
    img.rgba.resize(static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height) * 4);
    for (std::size_t i = 0; i + 3 < img.rgba.size(); i += 4) {
        img.rgba[i] = r;
        img.rgba[i + 1] = g;
        img.rgba[i + 2] = b;
        img.rgba[i + 3] = a;
    }
    return img;
}

bool RgbaImage::IsValid() const {
    return width > 0 && height > 0 &&
           rgba.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
}

std::uint8_t* RgbaImage::At(int x, int y) {
    if (!IsValid() || x < 0 || y < 0 || x >= width || y >= height) return nullptr;
    // The offset is worked out in std::size_t so the product cannot overflow int. In an image 10
    // wide, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
    return rgba.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                          static_cast<std::size_t>(x)) *
                             4;
}

const std::uint8_t* RgbaImage::At(int x, int y) const {
    return const_cast<RgbaImage*>(this)->At(x, y);
}

void RgbaImage::FlipRows() {
    if (!IsValid()) return;
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> tmp(row);
    // Stopping at half the height swaps each pair once and leaves an odd middle row in place: of 5
    // rows, 0 swaps with 4 and 1 with 3.
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* a = rgba.data() + static_cast<std::size_t>(y) * row;
        std::uint8_t* b = rgba.data() + static_cast<std::size_t>(height - 1 - y) * row;
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
}

bool ReadImage(const std::filesystem::path& file, RgbaImage& out, std::string* error) {
    std::string bytes, why;
    if (!paths::ReadWholeFile(file, paths::kImageFile, bytes, why)) {
        if (error) *error = why;
        return false;
    }
    return DecodeImage(bytes, file.string(), out, error);
}

bool DecodeImage(std::string_view bytes, const std::string& name, RgbaImage& out,
                 std::string* error) {
    if (bytes.empty() || bytes.size() > paths::kImageFile.maxBytes) {
        if (error)
            *error = "image '" + name + "': " + std::to_string(bytes.size()) +
                     " bytes is no picture (PNG, JPEG, BMP or TGA files are read)";
        return false;
    }
    int w = 0, h = 0, channels = 0;
    // The final 4 makes stb convert to RGBA whatever the file holds; `channels` only receives the
    // file's own count.
    unsigned char* pixels =
        stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                              static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!pixels) {
        if (error)
            *error = "image '" + name + "': " + stbi_failure_reason() +
                     " (PNG, JPEG, BMP or TGA files are read)";
        return false;
    }
    // The output is first touched here, so a failed decode leaves the caller's image as it was.
    out.width = w;
    out.height = h;
    out.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(pixels);
    return true;
}

}  // namespace ridge
