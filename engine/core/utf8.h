#pragma once
/// UTF-8 helpers. Texts are UTF-8 everywhere; anything that counts letters (typed-out text,
/// visible-character limits) counts code points, so "180°" is four letters, not five bytes.

#include <cstddef>
#include <string>
#include <string_view>

namespace ridge {

/// The replacement character used for bytes that are not valid UTF-8.
inline constexpr char32_t kReplacementCharacter = 0xFFFD;

/// Decodes the code point starting at byte `pos` of `s` and moves `pos` past it. An invalid or
/// truncated sequence decodes as U+FFFD and advances by one byte; never reads past the end.
/// At the end of `s` returns 0 and leaves `pos` unchanged.
char32_t DecodeUtf8(std::string_view s, std::size_t& pos);
/// Number of code points in `s`.
std::size_t Utf8Length(std::string_view s);
/// The first `codePoints` code points of `s` (all of it when it has fewer); never splits a
/// multi-byte sequence.
std::string_view Utf8Prefix(std::string_view s, std::size_t codePoints);
/// Appends the UTF-8 encoding of `cp` (invalid code points append U+FFFD).
void AppendUtf8(std::string& out, char32_t cp);

}  // namespace ridge
