#pragma once
/// `Texture`: a picture sampled by materials (RGBA8 pixels kept in memory; the backend uploads
/// them to the graphics card and re-uploads after `Apply`).

#include "engine/math/math.h"
#include "engine/render/image.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ridge {

/// How texels between pixel centres are sampled.
enum class TextureFilter : std::uint8_t { Linear, Nearest };
/// What texture coordinates outside 0..1 read.
enum class TextureWrap : std::uint8_t { Repeat, Clamp };

class Texture {
public:
    /// A texture holding `image` (an invalid image gives a 1 × 1 white texture).
    explicit Texture(RgbaImage image, std::string name = {});
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    /// A 1 × 1 texture of one colour.
    static std::shared_ptr<Texture> Solid(Color color);
    /// A square checkerboard of `cells` × `cells` squares over `size` pixels.
    static std::shared_ptr<Texture> Checker(int size, int cells, Color a, Color b);
    /// What stands in for a texture file that cannot be read: a magenta-and-black checkerboard
    /// (64 × 64 pixels, 8 × 8 squares) that no surface shows by design. One shared instance.
    static const std::shared_ptr<Texture>& Placeholder();
    /// Reads a texture from a content-relative path ("textures/stone.png"), through
    /// paths::ResolveContent. Null with `error` (file and reason) when it cannot be read.
    static std::shared_ptr<Texture> Load(const std::string& contentPath, std::string* error);

    int width() const { return image_.width; }
    int height() const { return image_.height; }
    const std::string& name() const { return name_; }
    const RgbaImage& image() const { return image_; }

    /// Colour of pixel (x, y), y = 0 the top row; out-of-range coordinates are clamped.
    Color GetPixel(int x, int y) const;
    /// Sets pixel (x, y) (channels clamped to 0..1); out-of-range coordinates are ignored with
    /// a logged error. Call Apply() to make the change visible.
    void SetPixel(int x, int y, Color c);
    /// Replaces the whole picture (an invalid image is refused with a logged error).
    void SetImage(RgbaImage image);
    /// Marks the pixels changed so the backend uploads them again.
    void Apply() { ++version_; }

    TextureFilter filter = TextureFilter::Linear;
    TextureWrap wrap = TextureWrap::Repeat;

    /// Process-unique id of this texture (backends key their uploads by it).
    std::uint64_t id() const { return id_; }
    /// Increases with every Apply / SetImage.
    std::uint64_t version() const { return version_; }

private:
    RgbaImage image_;
    std::string name_;
    std::uint64_t id_;
    std::uint64_t version_ = 1;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace ridge
