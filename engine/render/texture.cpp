/*
 * Keeps a picture in memory with an id and a version that tell users of the pixels when they
 * changed. The factories build or read an image and pass it to the constructor. SetPixel edits in
 * place and leaves the version alone, so many edits can share one Apply, while SetImage calls
 * Apply itself.
 */
#include "engine/render/texture.h"

#include "engine/core/log.h"
#include "engine/core/paths.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace ridge {
namespace {

// Atomic, so textures created on several threads still get different ids; counting starts at 1.
std::uint64_t NextTextureId() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

std::uint8_t ToByte(float v) {
    // NaN and both infinities become 0, so positive infinity gives 0 and not 255. Finite values
    // are clamped, then rounded: 0.5 × 255 = 127.5 becomes 128.
    if (!std::isfinite(v)) v = 0;
    return static_cast<std::uint8_t>(std::lround(math::Clamp01(v) * 255.0f));
}

}  // namespace

Texture::Texture(RgbaImage image, std::string name)
    : image_(image.IsValid() ? std::move(image) : RgbaImage::Filled(1, 1, 255, 255, 255)),
      name_(std::move(name)),
      id_(NextTextureId()) {}

std::shared_ptr<Texture> Texture::Solid(Color c) {
    return std::make_shared<Texture>(
        RgbaImage::Filled(1, 1, ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)), "Solid");
}

std::shared_ptr<Texture> Texture::Checker(int size, int cells, Color a, Color b) {
    size = std::clamp(size, 1, 4096);
    // No more cells than pixels, so each square is at least one pixel wide.
    cells = std::clamp(cells, 1, size);
    RgbaImage img = RgbaImage::Filled(size, size, 0, 0, 0);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Integer division gives the square's column and row. With size 64 and cells 8, pixel
            // (8, 0) is in column 1, row 0; the sum 1 is odd, so it takes colour b.
            const bool odd = ((x * cells / size) + (y * cells / size)) % 2 == 1;
            const Color& c = odd ? b : a;
            std::uint8_t* p = img.At(x, y);
            p[0] = ToByte(c.r);
            p[1] = ToByte(c.g);
            p[2] = ToByte(c.b);
            p[3] = ToByte(c.a);
        }
    }
    return std::make_shared<Texture>(std::move(img), "Checker");
}

const std::shared_ptr<Texture>& Texture::Placeholder() {
    static const std::shared_ptr<Texture> placeholder = [] {
        // Textures cannot be copied, so the checkerboard's image is copied into a new texture that
        // carries its own name.
        auto t = std::make_shared<Texture>(Checker(64, 8, {1, 0, 1, 1}, {0, 0, 0, 1})->image(),
                                           "Placeholder");
        t->filter = TextureFilter::Nearest;
        return t;
    }();
    return placeholder;
}

std::shared_ptr<Texture> Texture::Load(const std::string& contentPath, std::string* error) {
    std::string why;
    const std::filesystem::path file = paths::ResolveContent(contentPath, &why);
    if (file.empty()) {
        if (error) *error = "texture '" + contentPath + "': " + why;
        return nullptr;
    }
    RgbaImage img;
    if (!ReadImage(file, img, error)) return nullptr;
    return std::make_shared<Texture>(std::move(img), contentPath);
}

Color Texture::GetPixel(int x, int y) const {
    x = std::clamp(x, 0, image_.width - 1);
    y = std::clamp(y, 0, image_.height - 1);
    const std::uint8_t* p = image_.At(x, y);
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture::SetPixel(int x, int y, Color c) {
    std::uint8_t* p = image_.At(x, y);
    // Unlike GetPixel, coordinates are not clamped here: a write past the edge would otherwise
    // change a border pixel.
    if (!p) {
        Log::Error("texture '{}': pixel ({}, {}) is outside its {} × {} pixels", name_, x, y,
                   image_.width, image_.height);
        return;
    }
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
}

void Texture::SetImage(RgbaImage image) {
    // Checked before anything is assigned, so a refused image leaves both the pixels and the
    // version as they were.
    if (!image.IsValid()) {
        Log::Error(
            "texture '{}': the new picture of {} × {} pixels is empty or does not match its "
            "pixel buffer; the texture was not changed",
            name_, image.width, image.height);
        return;
    }
    image_ = std::move(image);
    Apply();
}

}  // namespace ridge
