#pragma once
/// Reading the numbers given on the command line, with messages that say what is wrong.

#include <cstdint>
#include <string>
#include <string_view>

namespace ridge::app {

/// Reads `text` as a whole number from 0 to `max` into `value`. On failure returns what is
/// wrong followed by `valid`, which says what the flag takes ("'-1' is negative; give a number
/// of frames from 0 ..."); on success returns "".
std::string ReadWholeNumber(std::string_view text, std::uint64_t max, std::string_view valid,
                            std::uint64_t& value);

}  // namespace ridge::app
