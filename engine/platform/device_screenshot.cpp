/*
 * Works out where a screenshot goes and writes pixels there as a PNG. A name is checked and turned
 * into a path in the screenshots folder without touching the disk; the writer creates the folder
 * when it is needed. Both functions report failure through their return value and fill `error`
 * only if the caller passed one.
 */
#include "engine/platform/device_screenshot.h"

#include "engine/core/paths.h"

#include <stb_image_write.h>

#include <fmt/format.h>

#include <cstring>
#include <system_error>
#include <vector>

namespace ridge {

std::optional<std::filesystem::path> ScreenshotPath(std::string_view name, std::string* error) {
    auto fail = [&](const char* why) -> std::optional<std::filesystem::path> {
        // The name is cut to 200 characters in the message, so an overlong one does not swell it.
        if (error)
            *error = fmt::format("screenshot name '{}' refused: {}", name.substr(0, 200), why);
        return std::nullopt;
    };
    if (name.empty()) return fail("it is empty");
    if (name.size() > 200) return fail("it is longer than 200 characters");
    if (name.front() == '.') return fail("it starts with '.'");
    if (name.find("..") != std::string_view::npos) return fail("it contains '..'");
    for (char c : name) {
        // Where char is signed, bytes of 0x80 and above are negative and would count as control
        // characters; the conversion lets UTF-8 names through.
        const auto u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\')
            return fail("it contains a path separator (a plain file name is valid)");
        if (u < 0x20 || u == 0x7f) return fail("it contains a control character");
    }
    std::string file(name);
    // Only these two spellings count as an extension: "shot" becomes "shot.png", and "shot.Png"
    // becomes "shot.Png.png".
    const bool hasPng = file.size() >= 4 && (file.compare(file.size() - 4, 4, ".png") == 0 ||
                                             file.compare(file.size() - 4, 4, ".PNG") == 0);
    if (!hasPng) file += ".png";
    return paths::DataDirectory() / "screenshots" / file;
}

bool WritePng(const std::filesystem::path& file, int width, int height,
              std::span<const std::uint8_t> rgba, bool bottomUp, std::string* error) {
    if (width < 1 || height < 1 || width > 16384 || height > 16384) {
        if (error)
            *error = fmt::format("{}: image size {} x {} refused (1 to 16384 on each side)",
                                 file.string(), width, height);
        return false;
    }
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    // The buffer must match exactly, with no padding between rows: 1280 x 720 needs 5120 * 720 =
    // 3686400 bytes.
    if (rgba.size() != row * static_cast<std::size_t>(height)) {
        if (error)
            *error =
                fmt::format("{}: {} bytes of pixels for {} x {} RGBA (expected {})", file.string(),
                            rgba.size(), width, height, row * static_cast<std::size_t>(height));
        return false;
    }
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) {
        if (error) *error = fmt::format("{}: folder not created: {}", file.string(), ec.message());
        return false;
    }
    const std::uint8_t* pixels = rgba.data();
    std::vector<std::uint8_t> flipped;
    // PNG stores the top row first, so a bottom-up image is copied in reverse row order: output
    // row 0 comes from row height - 1. `flipped` is declared outside this block because `pixels`
    // points into it until the file is written.
    if (bottomUp) {
        flipped.resize(rgba.size());
        for (int y = 0; y < height; ++y)
            std::memcpy(flipped.data() + static_cast<std::size_t>(y) * row,
                        rgba.data() + static_cast<std::size_t>(height - 1 - y) * row, row);
        pixels = flipped.data();
    }
    // The image is written under a neighbouring name and renamed when complete, so a failed write
    // leaves no half-finished file under the final name.
    std::filesystem::path partial = file;
    partial += ".partial";
    if (!stbi_write_png(partial.string().c_str(), width, height, 4, pixels,
                        static_cast<int>(row))) {
        std::filesystem::remove(partial, ec);
        if (error) *error = fmt::format("{}: the PNG could not be written", file.string());
        return false;
    }
    std::filesystem::rename(partial, file, ec);
    // The message is built before the clean-up, because remove stores its own result in `ec`.
    if (ec) {
        if (error)
            *error = fmt::format("{}: could not be put in place: {}", file.string(), ec.message());
        std::filesystem::remove(partial, ec);
        return false;
    }
    return true;
}

}  // namespace ridge
