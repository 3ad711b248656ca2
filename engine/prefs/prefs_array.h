#pragma once
/// Integer arrays stored whole under one settings key.
///
/// The stored text is the Base64 encoding (standard alphabet, with padding) of one type byte, 1
/// for an integer array, followed by every element as a 4-byte two's-complement integer, least
/// significant byte first. [1, 0] is stored as "AQEAAAAAAAAA", [-1] as "Af////8=", [] as "AQ==".

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ridge {

/// Static facade for integer arrays in the settings store.
class PrefsArray {
public:
    PrefsArray() = delete;

    /// Stores `values` under `key` as the encoded text (replacing a value of any type).
    static void SetIntArray(std::string_view key, std::span<const std::int32_t> values);
    /// The array under `key`. An absent key, a key of another type or text that is not an
    /// encoded integer array reads as an empty array (the last two are logged).
    static std::vector<std::int32_t> GetIntArray(std::string_view key);

    /// The stored text for `values`.
    static std::string Encode(std::span<const std::int32_t> values);
    /// The array encoded in `text`, or nothing when `text` is not an encoded integer array; then
    /// `error` (when given) says what is wrong, e.g. "length 7 is not a multiple of 4".
    static std::optional<std::vector<std::int32_t>> Decode(std::string_view text,
                                                           std::string* error = nullptr);

    /// Type byte that starts an encoded integer array.
    static constexpr std::uint8_t kIntArrayType = 1;
};

}  // namespace ridge
