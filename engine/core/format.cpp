/*
 * Turns numbers into display text. Whole numbers are printed through WholeNumber, and halves round
 * away from zero, where fmt alone would round exact ties to even.
 */
#include "engine/core/format.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace ridge::format {
namespace {

std::string WholeNumber(double value, int minDigits) {
    const double r = RoundHalfAway(value);
    if (!std::isfinite(r)) return std::isnan(r) ? "NaN" : (r > 0 ? "Infinity" : "-Infinity");
    // Tested after rounding, so -0.4 becomes 0 without a minus sign. Padding goes in before the
    // sign: -5 with two digits gives -05.
    const bool negative = r < 0;
    std::string digits = fmt::format("{:.0f}", std::fabs(r));
    if (static_cast<int>(digits.size()) < minDigits)
        digits.insert(0, static_cast<std::size_t>(minDigits) - digits.size(), '0');
    return negative ? "-" + digits : digits;
}

}  // namespace

double RoundHalfAway(double value) { return std::round(value); }

std::string MinutesSeconds(double minutes, double seconds) {
    return WholeNumber(minutes, 1) + ":" + WholeNumber(seconds, 2);
}

std::string Duration(double totalSeconds) {
    // 125.4 seconds split into 2 minutes and 5.4 seconds, shown as 2:05.
    const double minutes = std::floor(totalSeconds / 60.0);
    return MinutesSeconds(minutes, totalSeconds - minutes * 60.0);
}

std::string GroupedThousands(double value) {
    std::string s = WholeNumber(value, 1);
    const bool negative = !s.empty() && s[0] == '-';
    std::string digits = negative ? s.substr(1) : s;
    // Infinity and NaN contain letters and are returned ungrouped.
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return s;
    std::string out;
    const int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        // A comma goes in where a multiple of three digits remains: 1234567 gets them at i = 1 and
        // i = 4.
        if (i > 0 && (n - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[static_cast<std::size_t>(i)]);
    }
    return negative ? "-" + out : out;
}

std::string Fixed(double value, int decimals) {
    decimals = std::clamp(decimals, 0, 15);
    const double scale = std::pow(10.0, decimals);
    // With 2 decimals, 0.125 becomes 12.5, then 13, then 0.13; fmt alone would print 0.12.
    const double r = RoundHalfAway(value * scale) / scale;
    return fmt::format("{:.{}f}", r, decimals);
}

}  // namespace ridge::format
