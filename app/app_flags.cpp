/*
 * Turns flag text into a number or an error message built from the caller's `valid` text.
 */
#include "app/app_flags.h"

#include <fmt/format.h>

#include <charconv>

namespace ridge::app {

std::string ReadWholeNumber(std::string_view text, std::uint64_t max, std::string_view valid,
                            std::uint64_t& value) {
    const std::string shown =
        text.size() <= 40 ? std::string(text) : std::string(text.substr(0, 40)) + "…";
    if (text.empty()) return fmt::format("no value; {}", valid);
    if (text.front() == '-') return fmt::format("'{}' is negative; {}", shown, valid);
    std::uint64_t parsed = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // With `max` 100, "250" is too large but "250x" falls through to the whole-number message,
    // because the limit only applies once all the text was read.
    if (ec == std::errc::result_out_of_range ||
        (ec == std::errc() && parsed > max && end == text.data() + text.size()))
        return fmt::format("'{}' is too large (at most {}); {}", shown, max, valid);
    if (ec != std::errc() || end != text.data() + text.size())
        return fmt::format("'{}' is not a whole number; {}", shown, valid);
    // Written only on success, so a refused text leaves the caller's number as it was.
    value = parsed;
    return {};
}

}  // namespace ridge::app
