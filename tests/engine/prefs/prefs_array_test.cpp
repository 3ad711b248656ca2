// Integer arrays under one key: the exact stored text, and what a malformed text reads as.

#include "engine/prefs/prefs_array.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

namespace ridge {
namespace {

// Checks the integer-array codec in both directions, first on plain text and then through the
// settings store. Fixture rows pin the exact encoded form, random arrays cover values nobody would
// list by hand, and each malformed row pairs a rejected text with a fragment of the error it must
// give. The store tests run on a new in-memory store and show that a text the codec refuses
// reaches the caller as an empty array plus a warning.
struct Fixture {
    std::vector<std::int32_t> values;
    const char* text;
};

TEST(PrefsArrayCodec, EncodesExactlyTheStoredFormat) {
    // Each text is the Base64 form of a type byte 1 followed by four bytes per element: {1, 0}
    // makes 9 bytes and so 12 characters without padding, while {} is the lone type byte, "AQ==".
    const Fixture fixtures[] = {
        {{1, 0}, "AQEAAAAAAAAA"},
        {{-1}, "Af////8="},
        {{}, "AQ=="},
        {{0}, "AQAAAAA="},
        {{1}, "AQEAAAA="},
        {{0x01020304}, "AQQDAgE="},  // least significant byte first
        {{std::numeric_limits<std::int32_t>::min()}, "AQAAAIA="},
        {{std::numeric_limits<std::int32_t>::max(), 2}, "Af///38CAAAA"},
    };
    for (const Fixture& f : fixtures) {
        SCOPED_TRACE(f.text);
        EXPECT_EQ(PrefsArray::Encode(f.values), f.text);
        // The result is an optional, so a rejected text fails here too: an optional without a
        // value never equals a vector, not even an empty one.
        EXPECT_EQ(PrefsArray::Decode(f.text), f.values);
    }
}

TEST(PrefsArrayCodec, RandomArraysRoundTrip) {
    // The fixed seed makes a failure repeat with the same arrays.
    std::mt19937 random(7);
    std::uniform_int_distribution<std::int32_t> value(std::numeric_limits<std::int32_t>::min(),
                                                      std::numeric_limits<std::int32_t>::max());
    for (int length = 0; length < 60; ++length) {
        std::vector<std::int32_t> values(static_cast<std::size_t>(length));
        for (auto& v : values)
            v = value(random);
        const std::string text = PrefsArray::Encode(values);
        // Base64 writes 4 characters for every started group of 3 bytes. Two elements make 9
        // bytes, and (9 + 2) / 3 * 4 = 12.
        EXPECT_EQ(text.size(), (1 + 4 * values.size() + 2) / 3 * 4);
        EXPECT_EQ(PrefsArray::Decode(text), values) << text;
    }
}

struct Malformed {
    // Held as a std::string because one row has a zero byte inside, where a C string would end.
    std::string text;
    const char* reason;  // part of the error message
};

TEST(PrefsArrayCodec, MalformedTextIsRejectedWithAReason) {
    const Malformed cases[] = {
        {"", "no type byte"},
        {"AQEAAAAAAAA", "not a multiple of 4"},    // padding missing
        {"AQEAAAAAAAAA=", "not a multiple of 4"},  // padding too long
        {"AgEAAAA=", "type byte is 2"},            // not an integer array
        {"AQEA", "do not make whole"},             // 1 type byte + 2 element bytes
        {"AQEAAA==", "do not make whole"},         // 1 + 3
        {"AQ=A", "not Base64"},                    // padding inside
        {"A===", "not Base64"},
        {"AQEAAAAA AAA", "not Base64"},  // whitespace
        {"AQEAAAAA\nAAA", "not Base64"},
        {"AQEA-AAAAAAA", "not Base64"},  // URL-safe alphabet
        {std::string("AQ\0=", 4), "not Base64"},
        {"AR==", "unused bits"},  // non-canonical padding bits
        {"Af////9=", "unused bits"},
        {"plain text", "not a multiple of 4"},
    };
    for (const Malformed& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(PrefsArray::Decode(c.text, &error).has_value());
        EXPECT_NE(error.find(c.reason), std::string::npos) << "error: " << error;
    }
}

class PrefsArrayStore : public ::testing::Test {
protected:
    void SetUp() override { Prefs::OpenInMemory(); }
    void TearDown() override { Prefs::Close(); }
};

TEST_F(PrefsArrayStore, StoresTheEncodedTextUnderOneKey) {
    const std::int32_t owned[] = {1, 0};
    PrefsArray::SetIntArray("bowsPole", owned);
    EXPECT_EQ(Prefs::TypeOf("bowsPole"), PrefsType::String);
    EXPECT_EQ(Prefs::GetString("bowsPole"), "AQEAAAAAAAAA");
    EXPECT_EQ(PrefsArray::GetIntArray("bowsPole"), (std::vector<std::int32_t>{1, 0}));
    PrefsArray::SetIntArray("bowsPole", {});
    EXPECT_TRUE(PrefsArray::GetIntArray("bowsPole").empty());
    // An empty array is stored as a value of its own, so the key stays present, unlike after a
    // deletion.
    EXPECT_TRUE(Prefs::HasKey("bowsPole"));
}

TEST_F(PrefsArrayStore, AbsentWrongTypeOrMalformedReadsAsEmpty) {
    LogCapture log;
    EXPECT_TRUE(PrefsArray::GetIntArray("missing").empty());
    EXPECT_EQ(log.Lines().size(), 0u);  // an absent key is normal, not an error

    Prefs::SetString("garbled", "AQEAAAAAAAA");
    EXPECT_TRUE(PrefsArray::GetIntArray("garbled").empty());
    EXPECT_EQ(log.Count("'garbled' does not hold an integer array", LogLevel::Warn), 1);

    Prefs::SetInt("number", 5);
    EXPECT_TRUE(PrefsArray::GetIntArray("number").empty());
    EXPECT_EQ(log.Count("'number' holds an int", LogLevel::Warn), 1);
}

}  // namespace
}  // namespace ridge
