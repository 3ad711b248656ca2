/*
 * Stores arrays of 32-bit integers as Base64 text in ordinary string settings. Encode writes a
 * type byte, then four bytes per integer with the lowest first, and turns them into text; Decode
 * reverses this and rejects text that Encode could not have produced. SetIntArray and GetIntArray
 * join the two to Prefs, so arrays share its saving and its transactions. Unreadable data comes
 * back as an empty array with a warning in the log.
 */
#include "engine/prefs/prefs_array.h"

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"

#include <algorithm>
#include <array>

namespace ridge {
namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

/// Value of a Base64 character, or -1 for a character outside the standard alphabet.
constexpr std::array<int, 256> MakeDecodeTable() {
    std::array<int, 256> table{};
    for (int& v : table)
        v = -1;
    for (std::size_t i = 0; i < kAlphabet.size(); ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int>(i);
    return table;
}
// Computed at compile time. It has 256 entries so that any character, converted to unsigned char
// first because plain char may be negative, is a valid index.
constexpr std::array<int, 256> kDecode = MakeDecodeTable();

bool Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}

/// Standard Base64 with padding, strictly: whole quads, no whitespace, padding only at the end,
/// unused bits zero (so every array has exactly one text).
bool DecodeBase64(std::string_view text, std::vector<std::uint8_t>& bytes, std::string* error) {
    if (text.size() % 4 != 0)
        return Fail(error, fmt::format("length {} is not a multiple of 4", text.size()));
    std::size_t padding = 0;
    // Reading the last but one character is in range, since a non-empty text has at least 4 here.
    // An '=' anywhere else is looked up like other characters and fails, as it is not in the
    // alphabet.
    if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
    bytes.clear();
    bytes.reserve(text.size() / 4 * 3);
    for (std::size_t quad = 0; quad < text.size(); quad += 4) {
        const bool last = quad + 4 == text.size();
        const std::size_t used = last ? 4 - padding : 4;
        std::uint32_t bits = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            const char c = text[quad + i];
            int v = 0;
            if (i < used) {
                v = kDecode[static_cast<unsigned char>(c)];
                if (v < 0)
                    return Fail(error, fmt::format("character '{}' at {} is not Base64",
                                                   std::string(1, c), quad + i));
            }
            // Padding positions add six zero bits, so each quad fills 24 bits and the bytes sit at
            // the same shifts.
            bits = (bits << 6) | static_cast<std::uint32_t>(v);
        }
        // Two characters carry 12 bits, of which one byte uses 8. "AA==" is the byte 0, while
        // "AB==" would give the same byte with a stray bit set (0x1000), so it is refused.
        if (last && padding == 2 && (bits & 0xffffu) != 0)
            return Fail(error, "unused bits before the padding are not zero");
        // Three characters carry 18 bits for two bytes; the 2 left over must be zero, so "AAB="
        // (0x40) is refused.
        if (last && padding == 1 && (bits & 0xffu) != 0)
            return Fail(error, "unused bits before the padding are not zero");
        bytes.push_back(static_cast<std::uint8_t>(bits >> 16));
        if (used >= 3) bytes.push_back(static_cast<std::uint8_t>(bits >> 8));
        if (used == 4) bytes.push_back(static_cast<std::uint8_t>(bits));
    }
    return true;
}

}  // namespace

// An empty array still yields the type byte, hence four characters, and so differs from an empty
// string. One integer makes 5 bytes and 8 characters, the last of them '='.
std::string PrefsArray::Encode(std::span<const std::int32_t> values) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(1 + values.size() * 4);
    bytes.push_back(kIntArrayType);
    for (const std::int32_t value : values) {
        // Unsigned, so the bytes are the two's complement pattern: -2 becomes FE FF FF FF.
        const auto u = static_cast<std::uint32_t>(value);
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<std::uint8_t>(u >> shift));
    }
    std::string text;
    // Rounds up to whole groups of three: 5 bytes give (5 + 2) / 3 = 2 groups, 8 characters.
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t bits = std::uint32_t{bytes[i]} << 16;
        if (n > 1) bits |= std::uint32_t{bytes[i + 1]} << 8;
        if (n > 2) bits |= bytes[i + 2];
        text.push_back(kAlphabet[(bits >> 18) & 63]);
        text.push_back(kAlphabet[(bits >> 12) & 63]);
        text.push_back(n > 1 ? kAlphabet[(bits >> 6) & 63] : '=');
        text.push_back(n > 2 ? kAlphabet[bits & 63] : '=');
    }
    return text;
}

std::optional<std::vector<std::int32_t>> PrefsArray::Decode(std::string_view text,
                                                            std::string* error) {
    std::vector<std::uint8_t> bytes;
    if (!DecodeBase64(text, bytes, error)) return std::nullopt;
    // Empty text is valid Base64 for zero bytes, so it gets this far and is refused here.
    if (bytes.empty()) {
        Fail(error, "no type byte");
        return std::nullopt;
    }
    if (bytes[0] != kIntArrayType) {
        Fail(error,
             fmt::format("type byte is {}, an integer array has {}", bytes[0], kIntArrayType));
        return std::nullopt;
    }
    // Six bytes, for instance, leave 5 after the type byte: one integer and a stray byte. The
    // whole text is refused rather than cut short.
    if ((bytes.size() - 1) % 4 != 0) {
        Fail(error,
             fmt::format("{} element byte(s) do not make whole 4-byte integers", bytes.size() - 1));
        return std::nullopt;
    }
    std::vector<std::int32_t> values((bytes.size() - 1) / 4);
    for (std::size_t i = 0; i < values.size(); ++i) {
        std::uint32_t u = 0;
        for (std::size_t b = 0; b < 4; ++b)
            u |= std::uint32_t{bytes[1 + i * 4 + b]} << (8 * b);
        values[i] = static_cast<std::int32_t>(u);  // two's complement (guaranteed since C++20)
    }
    return values;
}

void PrefsArray::SetIntArray(std::string_view key, std::span<const std::int32_t> values) {
    Prefs::SetString(key, Encode(values));
}

std::vector<std::int32_t> PrefsArray::GetIntArray(std::string_view key) {
    if (Prefs::TypeOf(key) != PrefsType::String) {
        // An absent key gives an empty array silently. For a wrong type the result of GetString is
        // dropped; the call is made for its warning.
        if (Prefs::HasKey(key)) Prefs::GetString(key);  // logs the wrong type (once per key)
        return {};
    }
    const std::string text = Prefs::GetString(key);
    std::string error;
    auto values = Decode(text, &error);
    if (!values) {
        // Unlike the wrong-type warning, this one is logged at each read until the key is
        // rewritten.
        Log::Warn("prefs: '{}' does not hold an integer array ({}); reading it as empty", key,
                  error);
        return {};
    }
    return std::move(*values);
}

}  // namespace ridge
