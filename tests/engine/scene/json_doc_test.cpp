// The JSON document of content files: what it accepts, how values read back, and the position
// and wording of every kind of syntax error.
#include "engine/scene/json_doc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace ridge {
namespace {

// EXPECT_TRUE records a failure but does not stop, so a text that fails to parse still returns
// null from here. Callers therefore check the document with ASSERT_TRUE before they touch root().
std::shared_ptr<const JsonDoc> Parse(std::string text) {
    JsonParseError error;
    auto doc = JsonDoc::Parse(std::move(text), error);
    EXPECT_TRUE(doc) << error.ToString();
    return doc;
}

TEST(JsonDoc, ReadsEveryKindOfValueInFileOrder) {
    auto doc = Parse(R"(// a comment
    {"b": true, "n": null, "i": -42, "big": 18446744073709551615, "d": 2.5e-3,
     "s": "caf\u00e9 \"q\" \\ \/ \n\t\ud83d\ude00", "raw": "été",
     /* block
        comment */ "list": [1, [2, []], {}], "rec": {"z": 1, "a": 2}})");
    ASSERT_TRUE(doc);
    const JsonValue root = doc->root();
    ASSERT_TRUE(root.IsRecord());
    std::vector<std::string_view> keys;
    for (std::size_t i = 0; i < root.size(); ++i)
        keys.push_back(root.KeyAt(i));
    EXPECT_EQ(keys, (std::vector<std::string_view>{"b", "n", "i", "big", "d", "s", "raw", "list",
                                                   "rec"}));
    EXPECT_TRUE(root.Find("b").AsBool());
    EXPECT_EQ(root.Find("n").kind(), ValueKind::Null);
    // A member written as null is present with kind Null, while a missing key gives a value that
    // is not present. Code that reads fields depends on telling the two apart.
    EXPECT_TRUE(root.Find("n").present());
    EXPECT_FALSE(root.Find("missing").present());
    std::int64_t i = 0;
    ASSERT_TRUE(root.Find("i").View().AsInteger(i));
    EXPECT_EQ(i, -42);
    // 18446744073709551615 is 2^64 - 1, above the int64 maximum of 9223372036854775807. The kind
    // stays Integer because the text has no fraction or exponent, AsInteger reports false, and
    // AsNumber still gives the nearest double.
    EXPECT_EQ(root.Find("big").kind(), ValueKind::Integer);
    EXPECT_FALSE(root.Find("big").View().AsInteger(i)) << "above the int64 range";
    EXPECT_DOUBLE_EQ(root.Find("big").View().AsNumber(), 18446744073709551615.0);
    EXPECT_DOUBLE_EQ(root.Find("d").View().AsNumber(), 0.0025);
    EXPECT_EQ(root.Find("s").AsString(), "caf\xc3\xa9 \"q\" \\ / \n\t\xf0\x9f\x98\x80");
    EXPECT_EQ(root.Find("raw").AsString(), "\xc3\xa9t\xc3\xa9");
    const JsonValue list = root.Find("list");
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1][1].size(), 0u);
    EXPECT_TRUE(list[1][1].IsList());
    // Index 3 is one past the last of three elements. Reading it gives a value that is not
    // present, the same answer as Find on a missing key.
    EXPECT_FALSE(list[3].present());
    EXPECT_EQ(root.Find("rec").KeyAt(0), "z") << "record members keep file order";
    EXPECT_EQ(root.Find("list").line(), 5);
    EXPECT_EQ(root.line(), 2);
    EXPECT_EQ(root.Find("rec").View().Describe(), "a record with keys \"z\", \"a\"");
}

TEST(JsonDoc, EverySyntaxErrorSaysWhereAndWhatWasExpected) {
    struct Case {
        std::string text;
        int line, column;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"", 1, 1, "expected a value, found the end of the text"},
        {"{\"a\": 1,, }", 1, 9, "expected a key in double quotes, found ','"},
        {"{\"a\": 1,\n}", 2, 1, "a record ends after a comma; remove the comma before '}'"},
        {"[1, 2,]", 1, 7, "a list ends after a comma; remove the comma before ']'"},
        {"[1 2]", 1, 4, "expected ',' or ']' after a list element, found '2'"},
        {"{\"a\" 1}", 1, 6, "expected ':' after the key, found '1'"},
        {"{\"a\": 1} x", 1, 10, "expected the end of the text after the value, found 'x'"},
        {"{'a': 1}", 1, 2, "expected a key in double quotes, found '''"},
        {"[tru]", 1, 2, "expected a value, found 't'"},
        {"[01]", 1, 2, "a number may not start with 0 followed by more digits"},
        {"[1.]", 1, 4, "expected a digit after the decimal point, found ']'"},
        {"[1e400]", 1, 2, "the number 1e400 is outside the range of numbers"},
        {"[-]", 1, 3, "expected a digit in a number, found ']'"},
        {"\"abc", 1, 1, "a string is never closed with '\"'"},
        {"[\"a\nb\"]", 1, 4, "a string runs past the end of its line (write \\n for a line break)"},
        {"[\"\\x\"]", 1, 4,
         "unknown escape \\x in a string (valid: \\\" \\\\ \\/ \\b \\f \\n \\r \\t \\uXXXX)"},
        {"[\"\\u12g4\"]", 1, 7, "expected 4 hex digits after \\u, found 'g'"},
        {"[\"\\udc00\"]", 1, 9, "a low surrogate \\u escape without a high one before it"},
        {"[\"\xff\"]", 1, 3, "a string holds bytes that are not valid UTF-8"},
        {"[\"\xc0\xaf\"]", 1, 3, "a string holds bytes that are not valid UTF-8"},
        {"{\"k\": 1,\n \"k\": 2}", 2, 2, "the key \"k\" appears twice in one record"},
        {"/* never closed", 1, 1, "a comment opened with /* is never closed"},
        {std::string(600, '['), 1, 513, "lists and records are nested deeper than 512 levels"},
    };
    for (const Case& c : cases) {
        // The nesting case is 600 characters long, so the trace shows just the first 40.
        SCOPED_TRACE(c.text.substr(0, 40));
        JsonParseError error;
        EXPECT_EQ(JsonDoc::Parse(c.text, error), nullptr);
        EXPECT_EQ(error.message, c.message);
        EXPECT_EQ(error.line, c.line);
        EXPECT_EQ(error.column, c.column);
    }
}

TEST(JsonDoc, LargeRecordsAreCheckedForRepeatedKeysToo) {
    std::string text = "{";
    // Each member ends with a comma, which is valid because one more member follows the loop. That
    // last member repeats k17 at index 200, 183 members after its first use, far from the
    // two-member repeat in the table above.
    for (int k = 0; k < 200; ++k)
        text += "\"k" + std::to_string(k) + "\": " + std::to_string(k) + ",";
    text += "\"k17\": 0}";
    JsonParseError error;
    EXPECT_EQ(JsonDoc::Parse(text, error), nullptr);
    EXPECT_EQ(error.message, "the key \"k17\" appears twice in one record");
    // rfind picks the appended member, the last place where "k17" occurs. Renaming it leaves 201
    // distinct keys, so the same text now has to parse.
    text.replace(text.rfind("k17"), 3, "new");
    auto doc = Parse(text);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->root().size(), 201u);
    EXPECT_EQ(doc->root().Find("k199").View().AsNumber(), 199);
}

}  // namespace
}  // namespace ridge
