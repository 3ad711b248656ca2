/*
 * Converts between UTF-8 bytes and code points. DecodeUtf8 does the checking and moves a byte
 * position past what it read; counting and prefix cutting repeat it, so both count a rejected byte
 * as one code point. AppendUtf8 goes the other way.
 */
#include "engine/core/utf8.h"

namespace ridge {

char32_t DecodeUtf8(std::string_view s, std::size_t& pos) {
    if (pos >= s.size()) return 0;
    const auto b0 = static_cast<unsigned char>(s[pos]);
    int extra = 0;
    char32_t cp = 0;
    // The smallest value that needs the chosen length. A smaller result is overlong: C0 80 decodes
    // to 0, below 0x80, and is rejected.
    char32_t least = 0;
    if (b0 < 0x80) {
        ++pos;
        return b0;
    } else if ((b0 & 0xE0) == 0xC0) {
        extra = 1, cp = b0 & 0x1F, least = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2, cp = b0 & 0x0F, least = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3, cp = b0 & 0x07, least = 0x10000;
    } else {
        ++pos;
        return kReplacementCharacter;
    }
    // With two bytes left and extra at 2, 2 <= 2 rejects the sequence, so the loop below cannot
    // index past the end.
    if (s.size() - pos <= static_cast<std::size_t>(extra)) {  // truncated sequence
        ++pos;
        return kReplacementCharacter;
    }
    for (int i = 1; i <= extra; ++i) {
        const auto b = static_cast<unsigned char>(s[pos + static_cast<std::size_t>(i)]);
        if ((b & 0xC0) != 0x80) {
            ++pos;
            return kReplacementCharacter;
        }
        // Each continuation byte adds six bits: C2 B0 starts at 0x02 and becomes 0x80 | 0x30,
        // which is U+00B0.
        cp = (cp << 6) | (b & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return kReplacementCharacter;
    }
    pos += static_cast<std::size_t>(extra) + 1;
    return cp;
}

std::size_t Utf8Length(std::string_view s) {
    std::size_t n = 0;
    for (std::size_t pos = 0; pos < s.size(); ++n)
        DecodeUtf8(s, pos);
    return n;
}

std::string_view Utf8Prefix(std::string_view s, std::size_t codePoints) {
    std::size_t pos = 0;
    for (std::size_t n = 0; n < codePoints && pos < s.size(); ++n)
        DecodeUtf8(s, pos);
    return s.substr(0, pos);
}

void AppendUtf8(std::string& out, char32_t cp) {
    // Replaced before the length is chosen, so U+FFFD takes the three-byte branch.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacementCharacter;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace ridge
