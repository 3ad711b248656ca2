#pragma once
/// The game's text formats for numbers shown to the player.

#include <string>

namespace ridge::format {

/// "{0:0}:{1:00}": minutes rounded to a whole number, a colon, seconds rounded to a whole number
/// and padded to at least two digits ("3:07", "12:59", "0:00"). Rounding is to nearest with
/// halves away from zero, so 59.5 seconds reads "60" exactly as the format asks.
std::string MinutesSeconds(double minutes, double seconds);
/// Minutes and seconds of a duration in seconds: MinutesSeconds(floor(s / 60), s mod 60), for
/// the usual timer display.
std::string Duration(double totalSeconds);
/// "{0:N0}": rounded to a whole number with thousands grouped by commas ("1,234,567", "-1,000").
std::string GroupedThousands(double value);
/// "f<decimals>": fixed-point text with that many decimals ("3.14" for f2), halves away from zero.
std::string Fixed(double value, int decimals);
/// Rounds to nearest, halves away from zero (the rounding of the formats above).
double RoundHalfAway(double value);

}  // namespace ridge::format
