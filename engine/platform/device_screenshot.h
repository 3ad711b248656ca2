#pragma once
/// Screenshots: where they go and how their pixels are written.
///
/// Game code asks for a screenshot by file name (DeviceSystem::CaptureScreenshot); the request is
/// recorded and the renderer, at the end of the frame it draws, takes the pending requests and
/// writes its pixels with WritePng.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace ridge {

/// One screenshot asked for.
struct ScreenshotRequest {
    /// Where the PNG goes (inside the data directory's `screenshots` folder).
    std::filesystem::path file;
    /// Frame of the request (Time::frameCount()).
    std::int64_t frame = 0;
};

/// The file a screenshot name maps to: `<data directory>/screenshots/<name>`, with ".png"
/// appended when the name lacks it. Names with path separators, "..", a leading '.', control
/// characters or more than 200 characters are refused: nothing, with `error` saying why.
std::optional<std::filesystem::path> ScreenshotPath(std::string_view name, std::string* error);

/// Writes 8-bit RGBA pixels (`width` × `height`, rows top to bottom unless `bottomUp`, as
/// OpenGL reads them back) to a PNG file, creating its folder. The file appears complete or not
/// at all (written beside it, then renamed). False with `error` naming the file and the cause.
bool WritePng(const std::filesystem::path& file, int width, int height,
              std::span<const std::uint8_t> rgba, bool bottomUp, std::string* error);

}  // namespace ridge
